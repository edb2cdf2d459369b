// A progress bar as the page routines' progress indicator; yielding lets
// the event loop run, without the player's input.
#pragma once

#include "pages/file/pagefile.h"
#include "platform/widgets/busyyield.h"

#include <QPointer>
#include <QProgressBar>

namespace qx {

class BarProgress : public PageProgress {
public:
    explicit BarProgress(QProgressBar *bar) : m_bar(bar) {}
    void setMaximum(int32_t m) override
    {
        if (m_bar)
            m_bar->setMaximum(m);
    }
    void setValue(int32_t v) override
    {
        if (m_bar)
            m_bar->setValue(v);
    }
    int32_t value() const override { return m_bar ? m_bar->value() : 0; }
    int32_t maximum() const override { return m_bar ? m_bar->maximum() : 0; }
    void setVisible(bool v) override
    {
        if (m_bar)
            m_bar->setVisible(v);
    }
    // The page is half read or written: input waits until it is done.
    void yield() override { YieldWithoutInput(); }

private:
    QPointer<QProgressBar> m_bar;
};

} // namespace qx

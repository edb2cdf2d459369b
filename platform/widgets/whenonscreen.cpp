/*
 * Runs a piece of work once after a window is first on the screen, through a watcher object
 * parented to the window. The watcher filters the window handle's expose events, queues the work
 * after an expose, and falls back to a timer; whichever comes first runs the work, and the rest do
 * nothing. Deleting the window deletes the watcher and its pending timers, so the work then never
 * runs.
 */
#include "platform/widgets/whenonscreen.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qx {

namespace {

// Lives on the window until the work has run.
class OnScreenWatch : public QObject {
public:
    OnScreenWatch(QWidget *window, std::function<void()> work, int latestMs)
        : QObject(window), m_work(std::move(work))
    {
        if (QWindow *handle = window->windowHandle()) {
            m_handle = handle;
            handle->installEventFilter(this);
            if (handle->isExposed())
                runSoon();
        } else {
            runSoon();
        }
        QTimer::singleShot(latestMs, this, [this] { run(); });
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_handle && e->type() == QEvent::Expose && m_handle->isExposed())
            runSoon();
        return false;
    }

private:
    // After the expose has been painted: the window handles it after this
    // filter has seen it.
    void runSoon() { QTimer::singleShot(0, this, [this] { run(); }); }

    void run()
    {
        if (m_ran)
            return;
        m_ran = true;
        if (m_handle)
            m_handle->removeEventFilter(this);
        // The work is moved out before deleteLater, so it stays alive while it runs; the deletion
        // waits for the event loop.
        const std::function<void()> work = std::move(m_work);
        deleteLater();
        work();
    }

    std::function<void()> m_work;
    QPointer<QWindow> m_handle;
    bool m_ran = false;
};

} // namespace

void WhenOnScreen(QWidget *window, std::function<void()> work, int latestMs)
{
    if (!window || !work)
        return;
    new OnScreenWatch(window, std::move(work), latestMs);
}

} // namespace qx

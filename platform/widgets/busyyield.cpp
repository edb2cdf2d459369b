#include "platform/widgets/busyyield.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace qx {

namespace {

bool IsUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

bool Within(const QWidget *outer, const QObject *o)
{
    for (; o; o = o->parent())
        if (o == outer)
            return true;
    return false;
}

// Refuses input to widgets and actions while it is installed. Window-level
// events pass, so that the window can hand a click on to the stop button;
// a modal dialog that opens during the yield keeps its own input.
class InputRefuser : public QObject {
public:
    explicit InputRefuser(QWidget *cancel) : m_cancel(cancel), m_modalBefore(QApplication::activeModalWidget())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputRefuser() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputRefuser(const InputRefuser &) = delete;
    InputRefuser &operator=(const InputRefuser &) = delete;

    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!IsUserInput(event->type()) || receiver->isWindowType())
            return false;
        if (m_cancel && Within(m_cancel, receiver))
            return false;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != m_modalBefore && Within(modal, receiver))
            return false;
        return true;
    }

private:
    QPointer<QWidget> m_cancel;
    QPointer<QWidget> m_modalBefore;
};

} // namespace

void YieldWithoutInput()
{
    YieldWithoutInput(nullptr);
}

void YieldWithoutInput(QWidget *cancel)
{
    if (!QCoreApplication::instance())
        return;
    InputRefuser refuser(cancel);
    // A stop button needs the input queue read; everything else it holds is
    // refused above instead of kept.
    QCoreApplication::processEvents(cancel ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

} // namespace qx

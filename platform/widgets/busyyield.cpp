#include "platform/widgets/busyyield.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// What the player typed or clicked is kept; hovering is not worth keeping,
// a drag's answer cannot wait, and touch and tablet input come again as
// mouse events when refused.
bool WorthKeeping(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu: return true;
    case QEvent::MouseMove: return static_cast<const QMouseEvent *>(e)->buttons() != Qt::NoButton;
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

// An input event held for later, or (no event) a close held for the
// receiver.
// The number tells the order of arrival. Input held behind a click that
// opened a modal window was meant for that window (`modal`).
struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
    unsigned long long number = 0;
    bool behindModal = false;
    QPointer<QWidget> modal;
};
using HeldList = std::vector<Held>;

// One yield under way: its stop button, and the modal dialog that was open
// when it began (a dialog opened during the yield keeps its own input).
struct YieldFrame {
    QPointer<QWidget> stop;
    QPointer<QWidget> modalBefore;
};

class InputHolder;

struct BusyState {
    int runs = 0;
    std::vector<YieldFrame> yields;
    HeldList held;
    unsigned long long arrivals = 0;
    std::unique_ptr<InputHolder> holder;

    bool idle() const { return runs == 0 && yields.empty(); }
    void hold(QObject *receiver, std::unique_ptr<QEvent> event)
    {
        held.push_back({receiver, std::move(event), ++arrivals, false, nullptr});
    }
};

BusyState &Busy()
{
    static BusyState state;
    return state;
}

// An event filter on the whole application for as long as it lives.
class AppWideFilter : public QObject {
public:
    AppWideFilter() { QCoreApplication::instance()->installEventFilter(this); }
    ~AppWideFilter() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    AppWideFilter(const AppWideFilter &) = delete;
    AppWideFilter &operator=(const AppWideFilter &) = delete;
};

// Holds input meant for widgets and actions while a yield is under way.
// Window-level events pass, so that the window can hand a click on to the
// stop button.
class InputHolder : public AppWideFilter {
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!IsUserInput(event->type()) || receiver->isWindowType())
            return false;
        const BusyState &busy = Busy();
        for (const YieldFrame &y : busy.yields)
            if (y.stop && Within(y.stop, receiver))
                return false;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !busy.yields.empty() && modal != busy.yields.back().modalBefore && Within(modal, receiver))
            return false;
        if (WorthKeeping(event))
            Busy().hold(receiver, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }
};

// A held click moves the focus as the click itself would have.
void FocusForClick(QObject *receiver)
{
    for (auto *w = qobject_cast<QWidget *>(receiver); w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
    }
}

bool IsKey(QEvent::Type t)
{
    return t == QEvent::KeyPress || t == QEvent::KeyRelease;
}

// Where held input goes now, or nowhere. A modal window blocks what lies
// outside it; keys held behind the click that opened it go to it.
QObject *ReceiverNow(const Held &h)
{
    if (h.behindModal) {
        QWidget *modal = h.modal.data();
        if (!modal || !modal->isVisible())
            return nullptr;
        if (Within(modal, h.receiver))
            return h.receiver;
        if (IsKey(h.event->type()))
            return modal->focusWidget() ? modal->focusWidget() : modal;
        return nullptr;
    }
    if (QWidget *modal = QApplication::activeModalWidget(); modal && !Within(modal, h.receiver))
        return nullptr;
    return h.receiver;
}

// Watches, while one held event is delivered, for a modal window it opens.
class ModalWatch : public AppWideFilter {
public:
    explicit ModalWatch(std::function<void(QWidget *)> opened) : m_opened(std::move(opened)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_opened) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->isWindow() && w->isModal())
                std::exchange(m_opened, nullptr)(w);
        }
        return false;
    }

private:
    std::function<void(QWidget *)> m_opened;
};

void Deliver(HeldList &batch);

void DeliverLater(std::shared_ptr<HeldList> batch)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [batch] { Deliver(*batch); }, Qt::QueuedConnection);
}

void Deliver(HeldList &batch)
{
    BusyState &busy = Busy();
    for (size_t k = 0; k < batch.size(); ++k) {
        // Busy again (this came through a yield): the rest waits once more,
        // in its place among what arrived since.
        if (!busy.idle()) {
            for (; k < batch.size(); ++k)
                busy.held.push_back(std::move(batch[k]));
            std::stable_sort(busy.held.begin(), busy.held.end(),
                             [](const Held &a, const Held &b) { return a.number < b.number; });
            return;
        }
        Held &h = batch[k];
        if (!h.receiver)
            continue;
        if (!h.event) {
            if (auto *w = qobject_cast<QWidget *>(h.receiver.data()))
                w->close();
            continue;
        }
        QObject *receiver = ReceiverNow(h);
        if (!receiver)
            continue;
        if (h.event->type() == QEvent::MouseButtonPress && receiver == h.receiver)
            FocusForClick(receiver);
        // What was held after this event and the modal window it opens (a
        // click on Save As): delivered from inside that window's loop, to it.
        const size_t next = k + 1;
        ModalWatch watch([&batch, next](QWidget *modal) {
            if (next >= batch.size())
                return;
            auto rest = std::make_shared<HeldList>();
            for (size_t r = next; r < batch.size(); ++r) {
                batch[r].behindModal = true;
                batch[r].modal = modal;
                rest->push_back(std::move(batch[r]));
            }
            batch.resize(next);
            DeliverLater(rest);
        });
        QCoreApplication::sendEvent(receiver, h.event.get());
    }
}

// Once nothing busy is under way, what was held goes out from the event
// loop, after the work has returned.
void ReleaseWhenIdle()
{
    BusyState &busy = Busy();
    if (!busy.idle() || busy.held.empty() || !QCoreApplication::instance())
        return;
    auto batch = std::make_shared<HeldList>(std::move(busy.held));
    busy.held.clear();
    DeliverLater(batch);
}

class YieldScope {
public:
    explicit YieldScope(QWidget *stop)
    {
        BusyState &busy = Busy();
        busy.yields.push_back({stop, QApplication::activeModalWidget()});
        if (!busy.holder)
            busy.holder = std::make_unique<InputHolder>();
    }
    ~YieldScope()
    {
        BusyState &busy = Busy();
        busy.yields.pop_back();
        if (busy.yields.empty())
            busy.holder.reset();
        ReleaseWhenIdle();
    }
    YieldScope(const YieldScope &) = delete;
    YieldScope &operator=(const YieldScope &) = delete;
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
    const YieldScope scope(cancel);
    // A stop button needs the input queue read; without one the window
    // system's input stays queued, and input already posted is held.
    QCoreApplication::processEvents(cancel ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

// Watches closes of the run's window. Without a stop button a close is
// refused and remembered; with one the run is stopped and the window closes
// at once, but it is deleted only after the run.
class BusyRun::CloseGuard : public QObject {
public:
    explicit CloseGuard(QWidget *stopButton) : stop(stopButton) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!closeRequested) {
            closeRequested = true;
            if (auto *button = qobject_cast<QAbstractButton *>(stop.data()); button && button->isEnabled())
                button->click();
        }
        if (stop) {
            if (window && window->testAttribute(Qt::WA_DeleteOnClose)) {
                window->setAttribute(Qt::WA_DeleteOnClose, false);
                deleteAfter.emplace_back(window);
            }
            return false;
        }
        event->ignore();
        if (!closeAfter)
            closeAfter = window;
        return true;
    }

    QPointer<QWidget> stop;
    bool closeRequested = false;
    QPointer<QWidget> closeAfter;
    std::vector<QPointer<QWidget>> deleteAfter;
};

BusyRun::BusyRun(QWidget *window, QWidget *stop) : m_guard(std::make_unique<CloseGuard>(stop))
{
    ++Busy().runs;
    if (!window)
        return;
    window->installEventFilter(m_guard.get());
    if (QWidget *top = window->window(); top != window)
        top->installEventFilter(m_guard.get());
}

BusyRun::~BusyRun()
{
    BusyState &busy = Busy();
    if (m_guard->closeAfter)
        busy.hold(m_guard->closeAfter.data(), nullptr);
    for (const QPointer<QWidget> &w : m_guard->deleteAfter) {
        // A window that refused the close keeps its way of closing.
        if (w && w->isVisible())
            w->setAttribute(Qt::WA_DeleteOnClose, true);
        else if (w)
            w->deleteLater();
    }
    --busy.runs;
    ReleaseWhenIdle();
}

bool BusyRun::closeRequested() const
{
    return m_guard->closeRequested;
}

void BusyRun::yield() const
{
    YieldWithoutInput(m_guard->stop);
}

} // namespace qx

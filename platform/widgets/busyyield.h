// Long work on the UI thread that lets the event loop run (repaints, timers,
// transfers) while the player's input waits: a click or key in that moment
// would run a handler in the middle of the work.
#pragma once

#include <QPointer>

#include <memory>

class QWidget;

namespace qx {

// Runs pending events except the player's input. Clicks, keys and wheel
// turns meant for a widget are held and delivered, in order, once no yield
// and no BusyRun is under way any more (from the event loop, never from
// inside the work); hovering, drags and touch are dropped.
void YieldWithoutInput();

// The same for work that has a stop button: clicks and keys reach `cancel`
// (and what lies inside it) at once; other input in that moment is held. A
// null cancel is YieldWithoutInput.
void YieldWithoutInput(QWidget *cancel);

// One run of busy work on a window, for as long as the object lives. Input
// held during its yields waits for the outermost run to end. A close of the
// window (or of its top-level window) that arrives meanwhile, from the
// window manager or from code, never deletes the window under the run:
// without a stop button the close is refused and done once the run has
// ended; with one the run is stopped (the button is clicked), the window
// closes at once and is deleted after the run.
class BusyRun {
public:
    explicit BusyRun(QWidget *window, QWidget *stop = nullptr);
    ~BusyRun();
    BusyRun(const BusyRun &) = delete;
    BusyRun &operator=(const BusyRun &) = delete;

    // A close arrived during the run: work that would start over should not.
    bool closeRequested() const;
    // YieldWithoutInput with the run's stop button.
    void yield() const;

private:
    // What a close changes lives apart from the run, which callers keep
    // const.
    class CloseGuard;
    const std::unique_ptr<CloseGuard> m_guard;
};

} // namespace qx

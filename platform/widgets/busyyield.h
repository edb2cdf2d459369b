// Long work on the UI thread that lets the event loop run (repaints, timers,
// transfers) while the player's input waits: a click or key in that moment
// would run a handler in the middle of the work.
#pragma once

class QWidget;

namespace qx {

// Runs pending events except the player's input: window-system input stays
// queued until the work ends (QEventLoop::ExcludeUserInputEvents), and input
// events already on their way to a widget are refused while this runs.
void YieldWithoutInput();

// The same for work that has a stop button: clicks and keys reach `cancel`
// (and what lies inside it) and nothing else; other input in that moment is
// refused, as a modal dialog refuses it. A null cancel is YieldWithoutInput.
void YieldWithoutInput(QWidget *cancel);

} // namespace qx

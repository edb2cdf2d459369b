// The Windows menu's arrangement commands, the reverse lookup opener and
// the desktop shortcut.
#pragma once

#include "shell/programwindows.h"

#include <string>

class QWidget;

namespace qx {

struct AppContext;

void CascadeWindows(AppContext &ctx);
void MinimizeAllWindows(AppContext &ctx);
void MinimizeOtherWindows(AppContext &ctx);
void RestoreAllWindows(AppContext &ctx);
void ShowReverseLookup(AppContext &ctx);
// The launcher on the desktop starts the program by its path, whole; one
// that cannot be made is said to the player, naming it and why, and logged.
void CreateShortcut(AppContext &ctx);

// The program file in the program folder, which the desktop shortcut starts.
inline constexpr char kProgramFileName[] = "quexel4";

// What a command says of a window or service this build does not have yet.
inline constexpr char kNotAvailable[] = "not available in this version";
// The tool tip of a command that waits for such a window or service.
inline constexpr char kNotAvailableTip[] = "Not available in this version";
// Logs (object "QXMain", the caller's procedure) that a command needs a
// window or service that does not exist yet.
void LogNotAvailable(AppContext &ctx, const std::string &what, const std::string &procedure);
// The loaded window of that name, loading it first when needed; null, and
// logged as above, when the window does not exist in this build or its
// loading failed.
QWidget *OpenWindow(AppContext &ctx, const std::string &name, const std::string &procedure);
inline QWidget *OpenWindow(AppContext &ctx, WindowKey key, const std::string &procedure)
{
    return OpenWindow(ctx, windowName(key), procedure);
}

// Puts a minimised window back to normal (only a loaded one) and, when
// front is set, brings it to the front.
void RestoreAndFront(QWidget *window, bool front);

} // namespace qx

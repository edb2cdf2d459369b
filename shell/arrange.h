// The Windows menu's arrangement commands, the reverse lookup opener and
// the desktop shortcut.
#pragma once

class QWidget;

namespace qx {

struct AppContext;

void CascadeWindows(AppContext &ctx);
void MinimizeAllWindows(AppContext &ctx);
void MinimizeOtherWindows(AppContext &ctx);
void RestoreAllWindows(AppContext &ctx);
void ShowReverseLookup(AppContext &ctx);
void CreateShortcut(AppContext &ctx);

// Puts a minimised window back to normal (only a loaded one) and, when
// front is set, brings it to the front.
void RestoreAndFront(QWidget *window, bool front);

} // namespace qx

// The message boxes and common dialogs as Qt windows, behind the seams of
// platform/dialogs.h.
#pragma once

namespace qx::dialogs {

// Makes the seams show Qt's boxes when nobody answers them.
void installQtDialogs();

} // namespace qx::dialogs

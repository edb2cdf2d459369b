// The message boxes and common dialogs as Qt windows, behind the seams of
// platform/dialogs.h.
#pragma once

#include "platform/dialogs.h"

namespace qx::dialogs {

// Makes the seams show Qt's boxes when nobody answers them.
void installQtDialogs();

// Qt's boxes themselves. A test answers a seam with one to drive the real
// dialog where the seam alone would not show it (the offscreen platform).
Boxes qtBoxes();

} // namespace qx::dialogs

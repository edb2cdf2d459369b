// Window geometry is given in twips (1440 per inch) at the screen's logical dpi.
#pragma once

#include <QRect>

namespace qx {

// Logical dpi of the primary screen (96 when there is none); a test may fix it.
double screenDpi();
void setScreenDpiOverride(double dpi); // 0 removes the override

int twipsToPixels(double twips, double dpi = 0); // dpi 0: the screen's
double pixelsToTwips(double pixels, double dpi = 0);
QRect twipsRect(double left, double top, double width, double height, double dpi = 0);

} // namespace qx

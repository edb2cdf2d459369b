/*
 * Converts twips to pixels and back at the primary screen's logical dpi, or at a dpi the caller
 * passes. A process-wide override, when above zero, takes the screen's place.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace qx {

static double g_dpiOverride = 0;

double screenDpi()
{
    if (g_dpiOverride > 0)
        return g_dpiOverride;
    // primaryScreen needs a QGuiApplication; with a plain QCoreApplication or none, 96 is used.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *s = QGuiApplication::primaryScreen())
            return s->logicalDotsPerInch();
    return 96.0;
}

void setScreenDpiOverride(double dpi)
{
    g_dpiOverride = dpi;
}

int twipsToPixels(double twips, double dpi)
{
    // 1440 twips at 96 dpi gives 96 px, and 15 twips gives 1; lround rounds halves away from zero.
    return static_cast<int>(std::lround(twips * (dpi > 0 ? dpi : screenDpi()) / 1440.0));
}

double pixelsToTwips(double pixels, double dpi)
{
    return pixels * 1440.0 / (dpi > 0 ? dpi : screenDpi());
}

// Each value is rounded on its own, so the right edge can be a pixel off from rounding left plus
// width.
QRect twipsRect(double left, double top, double width, double height, double dpi)
{
    return QRect(twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
                 twipsToPixels(height, dpi));
}

} // namespace qx

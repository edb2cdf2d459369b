// Captions fitted into the room they were laid out in.
#include "platform/widgets/fitcaptions.h"

#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

namespace qx {
namespace {

// A text too wide for its label steps its font down until it fits, whether
// the font is sized in points or in pixels (a pixel-sized font has no point
// size to step).
TEST(FitLabelText, AWideTextStepsDownInPointsOrPixels)
{
    struct Case {
        const char *what;
        bool pixels;
    };
    for (const Case c : {Case{"points", false}, Case{"pixels", true}}) {
        SCOPED_TRACE(c.what);
        QLabel label(QStringLiteral("Bbb"));
        QFont font = label.font();
        if (c.pixels)
            font.setPixelSize(16);
        else
            font.setPointSizeF(12);
        label.setFont(font);
        const int full = QFontMetrics(font).horizontalAdvance(label.text());
        label.resize(full * 3 / 4, 40);
        FitLabelText(&label);
        const QFont fitted = label.font();
        if (c.pixels)
            EXPECT_LT(fitted.pixelSize(), 16);
        else
            EXPECT_LT(fitted.pointSizeF(), 12);
        EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(label.text()), label.contentsRect().width());
    }
}

} // namespace
} // namespace qx

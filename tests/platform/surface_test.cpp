/*
 * Checks that PainterSurface turns twip coordinates (1440 to the inch) into pixels of a QImage at
 * 96 and 120 dpi for circles, boxes, arcs, text and pictures, and that RecordingSurface keeps each
 * drawing call as an operation carrying the colours, width and font then set. Pixel tests either
 * end the surface in an inner scope or call flush() before reading the image. Expected pixels are
 * derived from the dpi, so one formula serves both resolutions.
 */
#include "platform/paintersurface.h"
#include "platform/recordingsurface.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

using qx::PainterSurface;
using qx::RecordingSurface;

// The image's resolution is the only input PainterSurface has for the dpi, stored as dots per
// metre: 96 dpi gives lround(3779.53) = 3780 and 120 dpi gives 4724. The white fill is the
// background that the "outside" checks compare against.
static QImage imageAt(double dpi, int w = 200, int h = 200)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    return img;
}

class PainterDpi : public ::testing::TestWithParam<double> {};

TEST_P(PainterDpi, FilledCircleLandsOnTheTwipsPosition)
{
    const double dpi = GetParam();
    QImage img = imageAt(dpi);
    {
        // The braces end the surface before any pixel is read, so everything it drew is in the
        // image by then.
        PainterSurface s(&img);
        s.setFillStyle(qx::FillSolid);
        s.setFillColor(255); // red
        s.setForeColor(255);
        s.circle(1440, 720, 150); // one inch right, half an inch down, radius 150 twips
    }
    // One inch is dpi pixels, so at 96 dpi the centre is (96, 48) and r = 150 * 96 / 1440 = 10 px;
    // at 120 dpi r = 12.5 px.
    const double cx = dpi, cy = dpi / 2, r = 150 * dpi / 1440;
    EXPECT_EQ(img.pixelColor(int(cx), int(cy)), QColor(255, 0, 0));
    // Probes sit 2 px inside the edge and 3 px outside it, keeping clear of antialiased edge
    // pixels.
    EXPECT_EQ(img.pixelColor(int(cx + r - 2), int(cy)), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(int(cx), int(cy - r + 2)), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(int(cx + r + 3), int(cy)), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(int(cx), int(cy + r + 3)), QColor(Qt::white));
    // Colour numbers are red + 256 green + 65536 blue.
    EXPECT_EQ(qx::vbColor(65536 * 200 + 256 * 100 + 50), QColor(50, 100, 200));
}

TEST_P(PainterDpi, FilledBoxCoversItsCornersInclusive)
{
    const double dpi = GetParam();
    QImage img = imageAt(dpi);
    {
        PainterSurface s(&img);
        s.filledBox(720, 720, 1440, 1080, 65280); // green
    }
    // Twips scale to pixels by dpi / 1440: at 96 dpi the box spans x 48..96 and y 48..72; at 120
    // dpi x 60..120 and y 60..90. Both corner pixels must be filled, and the pixels one step
    // beyond must not.
    const int l = int(std::lround(720 * dpi / 1440)), r = int(std::lround(1440 * dpi / 1440));
    const int t = int(std::lround(720 * dpi / 1440)), b = int(std::lround(1080 * dpi / 1440));
    EXPECT_EQ(img.pixelColor(l, t), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(r, b), QColor(0, 255, 0));
    EXPECT_EQ(img.pixelColor(l - 1, t), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(r + 1, b), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(l, b + 1), QColor(Qt::white));
}

TEST_P(PainterDpi, ArcDrawsOnlyTheHalfBetweenItsAngles)
{
    const double dpi = GetParam();
    QImage img = imageAt(dpi);
    {
        PainterSurface s(&img);
        s.setForeColor(255);
        s.setDrawWidth(3);
        // Angles run from pi to 2 pi, which lands below the centre in image coordinates; with dpi
        // 96 the centre is (96, 96) and r = 48 px.
        s.arc(1440, 1440, 720, 3.14159265358979, 2 * 3.14159265358979); // lower half
    }
    const double c = dpi, r = 720 * dpi / 1440;
    // Searches a 5x5 block for a strongly red pixel, so antialiasing and the 3-pixel pen width
    // cannot make the check miss.
    auto redNear = [&](double x, double y) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (img.pixelColor(int(x) + dx, int(y) + dy).red() > 200 &&
                    img.pixelColor(int(x) + dx, int(y) + dy).green() < 80)
                    return true;
        return false;
    };
    EXPECT_TRUE(redNear(c, c + r));  // bottom of the circle
    EXPECT_FALSE(redNear(c, c - r)); // top left out
    // The point at angle 0.25 below the centre lies on the drawn half; its mirror above the centre
    // must stay blank.
    EXPECT_TRUE(redNear(c + r * std::cos(0.25), c + r * std::sin(0.25)));
    EXPECT_FALSE(redNear(c + r * std::cos(0.25), c - r * std::sin(0.25)));
}

TEST_P(PainterDpi, TextIsMeasuredInTwipsIndependentOfDpi)
{
    QImage img = imageAt(GetParam());
    PainterSurface s(&img);
    s.setFontSize(10);
    const double h = s.textHeight("Am7");
    // A 10 point font is about 200 twips high plus its descent and leading.
    EXPECT_GT(h, 180);
    EXPECT_LT(h, 320);
    // Six characters must be wider than 1.8 times three, which leaves slack for kerning and
    // rounding.
    EXPECT_GT(s.textWidth("Am7Am7"), s.textWidth("Am7") * 1.8);
    // A newline doubles the height exactly, so textHeight counts lines and multiplies by one
    // line's height.
    EXPECT_DOUBLE_EQ(s.textHeight("a\nb"), 2 * h);
}

INSTANTIATE_TEST_SUITE_P(ScreenResolutions, PainterDpi, ::testing::Values(96.0, 120.0));

TEST(PainterSurface, PrintPutsTheTextTopLeftAtTheCurrentPosition)
{
    QImage img = imageAt(96, 300, 100);
    PainterSurface s(&img);
    s.setFontSize(12);
    s.setFontBold(true);
    // At 96 dpi one pixel is 1440 / 96 = 15 twips, so 300 twips is pixel 20.
    s.setCurrentX(300);
    s.setCurrentY(300);
    const double h = s.textHeight("M");
    s.print("MMM");
    // After print, X returns to 0 and Y moves down by one text line, as on a new line.
    EXPECT_DOUBLE_EQ(s.currentX(), 0);
    EXPECT_DOUBLE_EQ(s.currentY(), 300 + h);
    s.flush();
    int minX = 1000, minY = 1000;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
            }
    // 300 twips is 20 pixels at 96 dpi; ink starts at or just after it.
    EXPECT_GE(minX, 20);
    EXPECT_LE(minX, 23);
    EXPECT_GE(minY, 20);
    // h / 15 converts the line height to pixels, bounding how far below the top the first ink may
    // begin.
    EXPECT_LE(minY, 20 + int(h / 15));
}

TEST(PainterSurface, PixelScaleWidensPensAndPictures)
{
    QImage img = imageAt(96);
    // The second argument scales pixel sizes: a 4-pixel picture is 4 * 2 * 15 = 120 twips wide, so
    // placed at 150 twips (10 px) it covers pixels 10..17 and pixel 18 stays white.
    PainterSurface s(&img, 2.0);
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    EXPECT_DOUBLE_EQ(s.pictureWidth(pic), 4 * 2 * 15.0);
    s.paintPicture(pic, 150, 150); // 10 px
    s.flush();
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(17, 17), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(18, 18), QColor(Qt::white));
}

// Only circle, print and line add operations; setters only change the state that later operations
// copy.
TEST(RecordingSurface, RecordsOperationsWithTheStateInForce)
{
    RecordingSurface s;
    s.setForeColor(255);
    s.setDrawWidth(3);
    s.setFillStyle(qx::FillSolid);
    s.setFillColor(65280);
    s.circle(100, 200, 60);
    s.setFontSize(10);
    s.setFontBold(true);
    s.setCurrentX(50);
    s.setCurrentY(70);
    s.print("C", false);
    // The recording surface measures 100 twips per character, so printing "C" without a newline
    // advances X from 50 to 150; "ABC" measures 300.
    EXPECT_DOUBLE_EQ(s.currentX(), 50 + 100);
    s.line(0, 0, 10, 20);
    // line() leaves the current position on its end point.
    EXPECT_DOUBLE_EQ(s.currentX(), 10);
    EXPECT_DOUBLE_EQ(s.currentY(), 20);

    // Three operations: the circle, the text and the line.
    ASSERT_EQ(s.ops.size(), 3u);
    const auto circles = s.of(qx::DrawOp::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].foreColor, 255);
    EXPECT_EQ(circles[0].fillColor, 65280);
    EXPECT_EQ(circles[0].drawWidth, 3);
    EXPECT_DOUBLE_EQ(circles[0].r, 60);
    const qx::DrawOp *c = s.findText("C");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->bold);
    EXPECT_DOUBLE_EQ(c->x1, 50);
    EXPECT_DOUBLE_EQ(c->y1, 70);
    EXPECT_DOUBLE_EQ(s.textWidth("ABC"), 300);
    EXPECT_DOUBLE_EQ(s.textHeight("A"), 240);
    EXPECT_EQ(s.texts(), std::vector<std::string>{"C"});
}

TEST(RecordingSurface, RecordsArcsWithTheirAngles)
{
    RecordingSurface s;
    s.setForeColor(215);
    s.setDrawWidth(2);
    s.arc(100, 200, 30, 0, 3.5);
    const auto arcs = s.of(qx::DrawOp::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_DOUBLE_EQ(arcs[0].x1, 100);
    EXPECT_DOUBLE_EQ(arcs[0].y1, 200);
    EXPECT_DOUBLE_EQ(arcs[0].r, 30);
    EXPECT_DOUBLE_EQ(arcs[0].start, 0);
    EXPECT_DOUBLE_EQ(arcs[0].end, 3.5);
    EXPECT_EQ(arcs[0].foreColor, 215);
    EXPECT_EQ(arcs[0].drawWidth, 2);
}

TEST(RecordingSurface, DrawWidthNeverFallsBelowOnePixel)
{
    RecordingSurface s;
    s.setDrawWidth(0);
    EXPECT_EQ(s.drawWidth(), 1);
}

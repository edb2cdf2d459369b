// The cell geometry the neck and ruler pictures are drawn to, checked against
// the twips of the windows' layout.
#include "resources/neckgeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qx::neck;

namespace {

// One pixel is 15 twips at 96 dpi and 12 at 120; the layout rounds each value.
int px96(double twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}
int px120(double twips)
{
    return static_cast<int>(std::lround(twips / 12.0));
}

} // namespace

TEST(NeckGeometry, PictureAndCellsAtBothResolutions)
{
    const NeckPixels n96(6, 22, Hand::Right, Order::Up, 96);
    EXPECT_EQ(n96.width(), 608); // 9120 x 4440 twips
    EXPECT_EQ(n96.height(), 296);
    const NeckPixels n120(6, 22, Hand::Right, Order::Up, 120);
    EXPECT_EQ(n120.width(), 760);
    EXPECT_EQ(n120.height(), 370);

    // Open-string cell at 2430, fret 1 at 2850, 360 twips per fret; the picture at 2370.
    struct Case {
        int fret;
        double twips;
    };
    for (const Case c : {Case{0, 2430}, Case{1, 2850}, Case{2, 3210}, Case{12, 6810}, Case{22, 10410}}) {
        EXPECT_EQ(n96.cellColumn(c.fret).start, px96(c.twips) - px96(2370)) << c.fret;
        EXPECT_EQ(n120.cellColumn(c.fret).start, px120(c.twips) - px120(2370)) << c.fret;
        EXPECT_EQ(n96.cellColumn(c.fret).size, 17);
        EXPECT_EQ(n120.cellColumn(c.fret).size, 21);
    }
    // String rows 360 twips apart from 870, each cell 20 twips below its row.
    for (int s = 1; s <= 6; ++s) {
        const double top = 870 + 360.0 * (s - 1) + 20;
        EXPECT_EQ(n96.stringRow(s).start, px96(top) - px96(780)) << s;
        EXPECT_EQ(n120.stringRow(s).start, px120(top) - px120(780)) << s;
    }
}

TEST(NeckGeometry, FlipsMirrorColumnsAndSwapRows)
{
    // Left-handed, 22 frets: fret f takes the column of fret 22 - f.
    const NeckPixels right(6, 22, Hand::Right, Order::Up, 96);
    const NeckPixels left(6, 22, Hand::Left, Order::Up, 96);
    for (int f = 0; f <= 22; ++f)
        EXPECT_EQ(left.cellColumn(f).start, right.cellColumn(22 - f).start) << f;
    // Reversed order: string 1 on the bottom row of the instrument's strings. The flip
    // puts each cell on the top of its string's note box, 20 twips above where the
    // panel's own layout has it.
    for (double dpi : {96.0, 120.0}) {
        const NeckPixels up(6, 22, Hand::Right, Order::Up, dpi);
        const NeckPixels down(6, 22, Hand::Right, Order::Down, dpi);
        const auto px = [dpi](double t) { return static_cast<int>(std::lround(t * dpi / 1440)); };
        for (int s = 1; s <= 6; ++s) {
            const double boxTop = 870 + 360.0 * (6 - s); // the row of string 7 - s
            EXPECT_EQ(down.stringRow(s).start, px(boxTop) - px(780)) << s;
            EXPECT_EQ(up.stringRow(7 - s).start, px(boxTop + 20) - px(780)) << s;
        }
    }
    // Twelve strings reach the bottom of the picture.
    const NeckPixels twelve(12, 24, Hand::Right, Order::Up, 96);
    EXPECT_EQ(twelve.stringRow(12).start, px96(870 + 360 * 11 + 20) - px96(780));
    EXPECT_LE(twelve.stringRow(12).end(), twelve.height());
    EXPECT_LE(twelve.cellColumn(24).end(), twelve.width());
}

TEST(NeckGeometry, WiresLieBetweenTheDotPictures)
{
    // A 16-pixel dot shows at the top left of its cell; a fret wire must clear the
    // dots on both sides of it, at both resolutions and for both hands.
    for (Hand hand : {Hand::Right, Hand::Left}) {
        for (double dpi : {96.0, 120.0}) {
            const NeckPixels n(6, 22, hand, Order::Up, dpi);
            for (int k = 0; k <= 22; ++k) {
                const double wire = n.wireCentre(k);
                for (int f = 0; f <= 22; ++f) {
                    const int dot = n.cellColumn(f).start;
                    EXPECT_FALSE(wire > dot - 2 && wire < dot + 16 + 2) << k << " on the dot of fret " << f;
                }
                if (k < 22) {
                    // Between the dots of frets k and k + 1, with as much room on either side.
                    const double a = n.cellColumn(k).start + 8.0, b = n.cellColumn(k + 1).start + 8.0;
                    EXPECT_DOUBLE_EQ(wire, (a + b) / 2) << k;
                }
            }
            // The last fret's wire lies on the far side of its dot, half a fret on.
            const double last = n.wireCentre(22);
            const double pitch = 360 * dpi / 1440;
            const double lastDot = n.cellColumn(22).start + 8.0;
            EXPECT_DOUBLE_EQ(last, hand == Hand::Right ? lastDot + pitch / 2 : lastDot - pitch / 2);
        }
    }
    // Right-handed at 96 dpi, the nut lies halfway between the open-string dot (cell at
    // 2430 twips) and the first fret's (2850), the picture's left edge at 2370.
    const NeckPixels n(6, 22, Hand::Right, Order::Up, 96);
    EXPECT_DOUBLE_EQ(n.wireCentre(0), (px96(2430) + px96(2850)) / 2.0 + 8 - px96(2370));
}

TEST(NeckGeometry, RulerColumnsRowsAndLines)
{
    // Packed layout: the ruler at 150, 1920; the last string's capo piece at 150,
    // columns 360 apart, cells centred in the 375-twips capo pieces.
    const RulerPixels r(6, Hand::Right, 96);
    EXPECT_EQ(r.width(), px96(150 + 2175) - px96(150));
    EXPECT_EQ(r.height(), 184); // 2760 twips
    EXPECT_EQ(r.stringColumn(6).start, px96(210) - px96(150));
    EXPECT_EQ(r.stringColumn(1).start, px96(210 + 1800) - px96(150));
    const RulerPixels lefty(6, Hand::Left, 96);
    EXPECT_EQ(lefty.stringColumn(1).start, r.stringColumn(6).start);
    EXPECT_EQ(lefty.stringColumn(6).start, r.stringColumn(1).start);
    // Nut cell at 2040, fret rows from 2460, 360 apart.
    EXPECT_EQ(r.row(0).start, px96(2040) - px96(1920));
    for (int a = 1; a <= 6; ++a)
        EXPECT_EQ(r.row(a).start, px96(2460 + 360.0 * (a - 1)) - px96(1920)) << a;
    // Lines clear the 16-pixel markers at the top left of the cells.
    for (int line = 0; line < 6; ++line) {
        EXPECT_GT(r.lineCentre(line), r.row(line).start + 16 + 1) << line;
        EXPECT_LT(r.lineCentre(line), r.row(line + 1).start - 1) << line;
    }
    EXPECT_LT(r.lineCentre(6), r.height());
    const RulerPixels twelve(12, Hand::Right, 120);
    EXPECT_EQ(twelve.width(), px120(150 + 360 * 11 + 375) - px120(150));
    EXPECT_EQ(twelve.height(), 230);
}

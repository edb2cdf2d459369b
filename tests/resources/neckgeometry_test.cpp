// The cell geometry the neck and ruler pictures are drawn to, checked against
// the twips of the windows' layout.
#include "resources/neckgeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qx::neck;

namespace {

// One pixel is 15 twips at 96 dpi and 12 at 120; the layout rounds each value.
int px96(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }
int px120(double twips) { return static_cast<int>(std::lround(twips / 12.0)); }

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
    // Reversed order: string 1 on the bottom row of the instrument's strings.
    const NeckPixels down(6, 22, Hand::Right, Order::Down, 96);
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(down.stringRow(s).start, right.stringRow(7 - s).start) << s;
    // Twelve strings reach the bottom of the picture.
    const NeckPixels twelve(12, 24, Hand::Right, Order::Up, 96);
    EXPECT_EQ(twelve.stringRow(12).start, px96(870 + 360 * 11 + 20) - px96(780));
    EXPECT_LE(twelve.stringRow(12).end(), twelve.height());
    EXPECT_LE(twelve.cellColumn(24).end(), twelve.width());
}

TEST(NeckGeometry, WiresLieInTheGapsBetweenCells)
{
    for (Hand hand : {Hand::Right, Hand::Left}) {
        for (double dpi : {96.0, 120.0}) {
            const NeckPixels n(6, 22, hand, Order::Up, dpi);
            for (int k = 0; k <= 22; ++k) {
                const double wire = n.wireCentre(k);
                // Not inside any cell, and between the cells of frets k and k + 1.
                for (int f = 0; f <= 22; ++f)
                    EXPECT_FALSE(wire > n.cellColumn(f).start && wire < n.cellColumn(f).end())
                        << k << " in cell " << f;
                if (k < 22) {
                    const double a = n.cellColumn(k).centre(), b = n.cellColumn(k + 1).centre();
                    EXPECT_GT(wire, std::min(a, b)) << k;
                    EXPECT_LT(wire, std::max(a, b)) << k;
                }
            }
            // The last fret's wire lies on the far side of its cell.
            const double last = n.wireCentre(22);
            if (hand == Hand::Right)
                EXPECT_GT(last, n.cellColumn(22).end());
            else
                EXPECT_LT(last, n.cellColumn(22).start);
        }
    }
    // Right-handed, the nut lies in the wider gap after the open-string cell (2685 to 2850).
    const NeckPixels n(6, 22, Hand::Right, Order::Up, 96);
    EXPECT_DOUBLE_EQ(n.wireCentre(0), (px96(2685) + px96(2850)) / 2.0 - px96(2370));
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
    for (int line = 0; line < 6; ++line) {
        EXPECT_GT(r.lineCentre(line), r.row(line).end()) << line;
        EXPECT_LT(r.lineCentre(line), r.row(line + 1).start) << line;
    }
    EXPECT_LT(r.lineCentre(6), r.height());
    const RulerPixels twelve(12, Hand::Right, 120);
    EXPECT_EQ(twelve.width(), px120(150 + 360 * 11 + 375) - px120(150));
    EXPECT_EQ(twelve.height(), 230);
}

// The multi-column list's geometry: tab unit, stops and header height.
#include "pages/file/listlayout.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(ListLayout, TabUnitIsAQuarterOfTheRoundedAverageWidth)
{
    struct Case {
        double width62, unit;
    };
    // 403 / 62 = 6.5 -> 6 (halves to even); 434 / 62 = 7; 465 / 62 = 7.5 -> 8.
    const Case cases[] = {{403, 1.5}, {434, 1.75}, {465, 2.0}, {372, 1.5}, {0, 1.5}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(TabUnit(c.width62), c.unit) << c.width62;
}

TEST(ListLayout, HeaderHeightIsOneAndAHalfLinesHalvesToEven)
{
    EXPECT_EQ(HeaderHeight(13), 20); // 19.5
    EXPECT_EQ(HeaderHeight(15), 22); // 22.5
    EXPECT_EQ(HeaderHeight(14), 21);
}

TEST(ListLayout, ChordPageColumnsGiveALeftAndARightAlignedStop)
{
    HeaderLayout h;
    h.setHeaderHeight(20);
    h.addHeader(388, 0, "Chord Page Name", 1.5);
    h.addHeader(80, 2, "Number Chords ", 1.5);
    ASSERT_EQ(h.headersCount(), 2);
    const auto &c = h.cells();
    EXPECT_EQ(c[1].left, 0);
    EXPECT_EQ(c[1].right, 388);
    EXPECT_EQ(c[2].left, 388);
    EXPECT_EQ(c[2].right, 468);
    EXPECT_EQ(c[1].textLeft, 2);
    EXPECT_EQ(c[1].textRight, 386);
    EXPECT_EQ(c[2].textLeft, 390);
    EXPECT_EQ(c[2].textRight, 466);
    EXPECT_EQ(c[2].bottom, 20);
    // 2 / 1.5 = 1.33 -> 1; -467 / 1.5 = -311.33 -> -311.
    EXPECT_EQ(h.tabStops(), (std::vector<int32_t>{1, -311}));
    // The number's right edge: 311 units of 1.5 pixels, about x = 466.
    EXPECT_NEAR(StopPixels(h.tabStops()[1], 1.5), 466, 1);
}

TEST(ListLayout, ACentredColumnKeepsItsStopAndClearingKeepsTheStops)
{
    HeaderLayout h;
    h.addHeader(100, 1, "Mid", 1.5);
    h.addHeader(50, 0, "Left", 1.5);
    EXPECT_EQ(h.tabStops(), (std::vector<int32_t>{0, 68})); // 102 / 1.5
    h.clearHeaders();
    EXPECT_EQ(h.headersCount(), 0);
    EXPECT_EQ(h.tabStops(), (std::vector<int32_t>{0, 68}));
}

TEST(ListLayout, EachTabGoesToTheFirstStopBeyondTheTextSoFar)
{
    const std::vector<int32_t> stops = {1, -311}; // the chord page columns at a unit of 1.5
    struct Case {
        const char *what;
        std::vector<int32_t> widths;
        std::vector<int32_t> xs;
    };
    const Case cases[] = {
        // The name passes stop 1: the count ends at 311 x 1.5 = 466.
        {"name and count", {60, 12}, {0, 454}},
        // An empty first field: the tab stops at 1 x 1.5 = 1.
        {"empty name", {0, 12, 10}, {0, 1, 456}},
        // Past the last stop: on by 8 average characters (48 pixels).
        {"beyond the stops", {60, 12, 5}, {0, 454, 480}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FieldPositions(c.widths, stops, 1.5), c.xs) << c.what;
}

} // namespace
} // namespace qx

// The instrument panel's geometry: the layout for 6 and 12 strings, the
// flips in all four orientations, the chord generation window's rectangle,
// its snapping, the fret slider and the capo's placing.
#include "mainwindow/layout.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(PanelLayout, FiguresForSixAndTwelveStrings)
{
    const struct {
        int strings;
        double slider, fretNumbers, frame, lookupTop, window, capoColumn;
    } cases[] = {
        {6, 3135, 3195, 3610, 4000, 7270, 2475},
        {12, 5295, 5355, 5770, 6160, 9430, 4635},
    };
    for (const auto &c : cases) {
        PanelLayout l = DesignLayout();
        LayOutInstrument(l, c.strings, 22);
        SCOPED_TRACE(c.strings);
        EXPECT_DOUBLE_EQ(l.Image8.Top, c.slider);
        EXPECT_DOUBLE_EQ(l.lblFretPos[1].Top, c.fretNumbers);
        EXPECT_DOUBLE_EQ(l.lblFretPos[22].Top, c.fretNumbers);
        EXPECT_DOUBLE_EQ(l.fraInstrument.Height, c.frame);
        EXPECT_DOUBLE_EQ(l.frmChordLookup.Top, c.lookupTop);
        EXPECT_DOUBLE_EQ(l.WindowHeight, c.window);
        EXPECT_DOUBLE_EQ(l.shpCapo[1].Height, c.capoColumn);
        EXPECT_DOUBLE_EQ(l.shpCGW.Top, 870);
        EXPECT_DOUBLE_EQ(l.Image9.Top, 870);
    }
}

TEST(PanelLayout, RowsForEveryStringAndCellsUpToTheNeck)
{
    PanelLayout l = DesignLayout();
    // Rows are taken from wherever the note boxes stand, in string order.
    std::swap(l.Text1[2].Top, l.Text1[9].Top);
    l.lblFretPos[24].Top = 1234;
    l.imgStr[3][24].Top = 4321;
    LayOutInstrument(l, 1, 22);
    for (size_t s = 1; s <= 12; ++s) {
        const double row = 870 + 360.0 * static_cast<double>(s - 1);
        EXPECT_DOUBLE_EQ(l.Text1[s].Top, row);
        EXPECT_DOUBLE_EQ(l.cmdTuning[s].Top, row - 30);
        EXPECT_DOUBLE_EQ(l.udFBTuner[s].Top, row);
        EXPECT_DOUBLE_EQ(l.imgUp[s].Top, row + 15);
        EXPECT_DOUBLE_EQ(l.imgDown[s].Top, row + 165);
        EXPECT_DOUBLE_EQ(l.imgStr[s][22].Top, row + 20);
    }
    // One string: the slider 465 below the row; frets above the neck untouched.
    EXPECT_DOUBLE_EQ(l.Image8.Top, 870 + 465);
    EXPECT_DOUBLE_EQ(l.lblFretPos[24].Top, 1234);
    EXPECT_DOUBLE_EQ(l.imgStr[3][24].Top, 4321);
}

TEST(Orientation, FlipTables)
{
    const struct {
        const char *code, *tb, *lr;
    } cases[] = {{"RU", "RD", "LU"}, {"RD", "RU", "LD"}, {"LU", "LD", "RU"}, {"LD", "LU", "RD"}, {"XX", "XX", "XX"}};
    for (const auto &c : cases) {
        EXPECT_EQ(FlipTBCode(c.code), c.tb);
        EXPECT_EQ(FlipLRCode(c.code), c.lr);
    }
}

TEST(Orientation, RowsSwapTopToBottom)
{
    PanelLayout l = DesignLayout();
    LayOutInstrument(l, 5, 22);
    const PanelLayout before = l;
    FlipRows(l, 5, 22);
    EXPECT_DOUBLE_EQ(l.Text1[1].Top, before.Text1[5].Top);
    EXPECT_DOUBLE_EQ(l.Text1[5].Top, before.Text1[1].Top);
    EXPECT_DOUBLE_EQ(l.Text1[2].Top, before.Text1[4].Top);
    EXPECT_DOUBLE_EQ(l.Text1[3].Top, before.Text1[3].Top); // the middle string stays
    EXPECT_DOUBLE_EQ(l.cmdTuning[1].Top, before.cmdTuning[5].Top);
    EXPECT_DOUBLE_EQ(l.imgCapo[1][1].Top, before.imgCapo[1][5].Top);
    EXPECT_DOUBLE_EQ(l.imgDown[1].Top, l.imgUp[1].Top + l.imgUp[1].Height);
    // Cells follow the note boxes; the tuner of the far row ends on the box.
    for (size_t s = 1; s <= 12; ++s)
        EXPECT_DOUBLE_EQ(l.imgStr[s][7].Top, l.Text1[s].Top);
    EXPECT_DOUBLE_EQ(l.udFBTuner[5].Top, before.Text1[1].Top);
    // Twice: the string boxes are back.
    FlipRows(l, 5, 22);
    for (size_t s = 1; s <= 5; ++s)
        EXPECT_DOUBLE_EQ(l.Text1[s].Top, before.Text1[s].Top);
}

TEST(Orientation, ColumnsMirrorLeftToRight)
{
    PanelLayout l = DesignLayout();
    const PanelLayout before = l;
    MirrorColumns(l, 22);
    EXPECT_DOUBLE_EQ(l.imgStr[1][0].Left, before.imgStr[1][22].Left);
    EXPECT_DOUBLE_EQ(l.imgStr[6][22].Left, before.imgStr[1][0].Left);
    EXPECT_DOUBLE_EQ(l.imgStr[1][11].Left, before.imgStr[1][11].Left); // middle fret of an even neck
    for (size_t f = 0; f <= 22; ++f)
        EXPECT_DOUBLE_EQ(l.lblFretPos[f].Left, l.imgStr[1][f].Left) << f;
    // Fret 0's label was 60 twips right of its cell: it moves by that much.
    MirrorColumns(l, 22);
    EXPECT_DOUBLE_EQ(l.imgStr[1][0].Left, before.imgStr[1][0].Left);
    EXPECT_DOUBLE_EQ(l.lblFretPos[0].Left, before.imgStr[1][0].Left);
    EXPECT_DOUBLE_EQ(l.lblFretPos[5].Left, before.lblFretPos[5].Left);
}

TEST(Orientation, CaposFollowTheMirror)
{
    PanelLayout l = DesignLayout();
    MirrorColumns(l, 22);
    PlaceCaposAfterMirror(l, "LU", 6, {0, 5, 0, 0});
    const double x = l.lblFretPos[5].Left;
    EXPECT_DOUBLE_EQ(l.shpCapo[1].Left, x - 60);
    EXPECT_DOUBLE_EQ(l.imgCapo[1][0].Left, x - 60);
    EXPECT_DOUBLE_EQ(l.imgCapo[1][3].Left, x - 60);
    PlaceCaposAfterMirror(l, "RU", 6, {0, 5, 0, 0});
    EXPECT_DOUBLE_EQ(l.imgCapo[1][3].Left, x + 195);
    // A capo at home is not moved.
    const double home = l.shpCapo[2].Left;
    PlaceCaposAfterMirror(l, "RU", 6, {0, 5, 0, 0});
    EXPECT_DOUBLE_EQ(l.shpCapo[2].Left, home);
}

class Window : public ::testing::Test {
protected:
    Window()
    {
        l = DesignLayout();
        LayOutInstrument(l, 6, 22);
    }
    PanelLayout l;
};

TEST_F(Window, RectangleRightHanded)
{
    PlaceCgw(l, {1, 4, 6, 1}, "RU", 0, 22);
    // From 60 twips left of fret 1's dot to half a dot past fret 4's.
    EXPECT_DOUBLE_EQ(l.shpCGW.Left, 2850 - 60);
    EXPECT_DOUBLE_EQ(l.shpCGW.Width, (2850 + 3 * 360 + 255) - 2850 + 127.5);
    EXPECT_DOUBLE_EQ(l.shpCGW.Top, 870 - 142.5);
    EXPECT_DOUBLE_EQ(l.shpCGW.Height, (870 + 5 * 360) + 285 - 870 + 240);
    EXPECT_DOUBLE_EQ(l.Image9.Left, l.shpCGW.Left - 80);
    EXPECT_DOUBLE_EQ(l.Image9.Width, l.shpCGW.Width + 60);
    EXPECT_DOUBLE_EQ(l.Image9.Top, l.shpCGW.Top);
    EXPECT_DOUBLE_EQ(l.Image8.Left, 2850 - 80);
}

TEST_F(Window, CapoOnTheLastFretWidensTheRectangle)
{
    PlaceCgw(l, {2, 4, 6, 1}, "RU", 0, 22);
    const double plain = l.shpCGW.Width;
    PlaceCgw(l, {2, 4, 6, 1}, "RU", 5, 22);
    EXPECT_DOUBLE_EQ(l.shpCGW.Width - plain, 0.2 * 255);
    EXPECT_DOUBLE_EQ(l.Image9.Width, l.shpCGW.Width + 120);
}

TEST_F(Window, BeyondTheNeckOnlyTheLeftEdgeMoves)
{
    PlaceCgw(l, {1, 4, 6, 1}, "RU", 0, 22);
    const double width = l.shpCGW.Width;
    PlaceCgw(l, {20, 4, 6, 1}, "RU", 0, 22);
    EXPECT_DOUBLE_EQ(l.shpCGW.Left, l.imgStr[1][20].Left - 60);
    EXPECT_DOUBLE_EQ(l.shpCGW.Width, width);
}

TEST_F(Window, StringOrderDownAndLeftHanded)
{
    FlipRows(l, 6, 22);
    PlaceCgw(l, {1, 4, 6, 1}, "RD", 0, 22);
    // String 6 is on top now.
    EXPECT_DOUBLE_EQ(l.shpCGW.Top, l.Text1[6].Top - 142.5);
    EXPECT_DOUBLE_EQ(l.shpCGW.Height, l.Text1[1].Top + 285 - l.Text1[6].Top + 240);
    MirrorColumns(l, 22);
    PlaceCgw(l, {1, 4, 6, 1}, "LD", 0, 22);
    EXPECT_DOUBLE_EQ(l.shpCGW.Left, l.imgStr[1][4].Left - 60);
    EXPECT_DOUBLE_EQ(l.shpCGW.Width, l.imgStr[1][1].Left + 255 - l.imgStr[1][4].Left + 127.5);
    EXPECT_DOUBLE_EQ(l.Image8.Left, l.imgStr[1][4].Left - 80);
}

TEST_F(Window, AllFourOrientations)
{
    // Window over strings 5..2, frets 3..6; each orientation reached by its flips.
    const struct {
        const char *code;
        bool flipRows, mirror;
        int topString, bottomString, leftFret;
    } cases[] = {
        {"RU", false, false, 2, 5, 3},
        {"RD", true, false, 5, 2, 3},
        {"LU", false, true, 2, 5, 6},
        {"LD", true, true, 5, 2, 6},
    };
    for (const auto &c : cases) {
        PanelLayout o = l;
        if (c.flipRows)
            FlipRows(o, 6, 22);
        if (c.mirror)
            MirrorColumns(o, 22);
        PlaceCgw(o, {3, 4, 5, 2}, c.code, 0, 22);
        SCOPED_TRACE(c.code);
        // The string of the top row is the one higher up on the panel.
        EXPECT_LT(o.Text1[static_cast<size_t>(c.topString)].Top, o.Text1[static_cast<size_t>(c.bottomString)].Top);
        EXPECT_DOUBLE_EQ(o.shpCGW.Top, o.Text1[static_cast<size_t>(c.topString)].Top - 142.5);
        EXPECT_DOUBLE_EQ(o.shpCGW.Bottom(), o.Text1[static_cast<size_t>(c.bottomString)].Bottom() + 240 - 142.5);
        EXPECT_DOUBLE_EQ(o.shpCGW.Left, o.imgStr[1][static_cast<size_t>(c.leftFret)].Left - 60);
        // The rectangle covers the dots of its four frets and no others.
        for (int f = 1; f <= 22; ++f) {
            const TwipsRect &d = o.imgStr[1][static_cast<size_t>(f)];
            const bool inside = d.Left >= o.shpCGW.Left && d.Right() <= o.shpCGW.Right();
            EXPECT_EQ(inside, f >= 3 && f <= 6) << f;
        }
    }
}

TEST_F(Window, ClampKeepsTheWindowOnTheNeck)
{
    const struct {
        int16_t first, span;
        int neck;
        int16_t wantFirst, wantSpan;
    } cases[] = {
        {0, 4, 22, 1, 4}, {21, 4, 22, 19, 4}, {20, 6, 22, 17, 6}, {5, 9, 22, 5, 6}, {3, 6, 4, 1, 4}, {-3, 0, 22, 1, 1},
    };
    for (const auto &c : cases) {
        int16_t first = c.first, span = c.span;
        ClampCgw(first, span, c.neck, 6);
        EXPECT_EQ(first, c.wantFirst) << c.first << "+" << c.span;
        EXPECT_EQ(span, c.wantSpan) << c.first << "+" << c.span;
    }
}

TEST_F(Window, HoverBands)
{
    const double w = 1500, h = 2300;
    EXPECT_EQ(CgwHoverMode(700, 30, w, h), "T");
    EXPECT_EQ(CgwHoverMode(700, h - 30, w, h), "B");
    EXPECT_EQ(CgwHoverMode(w - 30, 700, w, h), "LE");
    EXPECT_EQ(CgwHoverMode(30, 700, w, h), "TE");
    EXPECT_EQ(CgwHoverMode(700, 700, w, h), "");
    EXPECT_EQ(CgwHoverMode(20, 20, w, h), "T"); // corners belong to the top band
}

TEST_F(Window, DragLimits)
{
    PlaceCgw(l, {1, 4, 6, 1}, "RU", 0, 22);
    const std::array<int16_t, 2> limits{6, 1};
    const double h = l.Image9.Height;
    EXPECT_TRUE(CgwDragStep(l, "T", "RU", 500, h - 480, 22, limits).shape);
    EXPECT_FALSE(CgwDragStep(l, "T", "RU", 500, h - 479, 22, limits).shape);
    EXPECT_TRUE(CgwDragStep(l, "LE", "RU", 2259, 500, 22, limits).shape);
    EXPECT_FALSE(CgwDragStep(l, "LE", "RU", 2260, 500, 22, limits).shape);
    EXPECT_FALSE(CgwDragStep(l, "LE", "RU", 459, 500, 22, limits).shape);
    const auto top = CgwDragStep(l, "T", "RU", 500, 400, 22, limits);
    ASSERT_TRUE(top.shape);
    EXPECT_DOUBLE_EQ(top.shape->Top, l.Image9.Top + 400);
    EXPECT_DOUBLE_EQ(top.shape->Height, h - 400);
}

TEST_F(Window, TopEdgeSnapsToStringRows)
{
    const std::array<int16_t, 2> limits{6, 1};
    auto rowmid = [&](int s) { return l.Text1[static_cast<size_t>(s)].Top + 142.5; };
    // Between the middles of rows 2 and 3: string 3 becomes the to-string.
    l.shpCGW.Top = (rowmid(2) + rowmid(3)) / 2;
    auto r = SnapCgwRelease(l, "T", "RU", 6, 22, 1, limits);
    ASSERT_FALSE(r.spinnerSets.empty());
    EXPECT_EQ(r.spinnerSets.back(), (std::pair<int, int>{2, 3}));
    l.shpCGW.Top = rowmid(1) - 10;
    r = SnapCgwRelease(l, "T", "RU", 6, 22, 1, limits);
    EXPECT_EQ(r.spinnerSets.back(), (std::pair<int, int>{2, 1}));
    // The bottom edge picks the last row whose middle lies above it.
    l.shpCGW.Top = 700;
    l.shpCGW.Height = (rowmid(4) + rowmid(5)) / 2 - 700;
    r = SnapCgwRelease(l, "B", "RU", 6, 22, 1, limits);
    EXPECT_EQ(r.spinnerSets.back(), (std::pair<int, int>{1, 4}));
}

TEST_F(Window, RightEdgeSnapsToFrets)
{
    const std::array<int16_t, 2> limits{6, 1};
    PlaceCgw(l, {2, 3, 6, 1}, "RU", 0, 22);
    auto mid = [&](int f) { return l.imgStr[1][static_cast<size_t>(f)].Left + 127.5; };
    // Just past the middle of the column after the last fret (5): fret 5 added.
    l.shpCGW.Width = mid(5) + 5 - l.shpCGW.Left;
    auto r = SnapCgwRelease(l, "LE", "RU", 6, 22, 2, limits);
    ASSERT_TRUE(r.firstFret);
    EXPECT_EQ(*r.firstFret, 2);
    EXPECT_EQ(r.span, 4);
    EXPECT_EQ(r.spinnerSets.back(), (std::pair<int, int>{0, 4}));
    // Beyond the end of the neck's last dot: the rest of the neck, at most six.
    PlaceCgw(l, {19, 3, 6, 1}, "RU", 0, 22);
    l.shpCGW.Width = l.imgStr[1][22].Left + 300 - l.shpCGW.Left;
    r = SnapCgwRelease(l, "LE", "RU", 6, 22, 19, limits);
    EXPECT_EQ(r.span, 4);
}

TEST_F(Window, LeftEdgeSnapsTheFirstFret)
{
    const std::array<int16_t, 2> limits{6, 1};
    PlaceCgw(l, {5, 3, 6, 1}, "RU", 0, 22);
    // The left edge dragged near fret 3's label, the right edge kept.
    const double right = l.shpCGW.Right();
    l.shpCGW.Left = l.lblFretPos[3].Left + 50;
    l.shpCGW.Width = right - l.shpCGW.Left;
    const auto r = SnapCgwRelease(l, "TE", "RU", 6, 22, 5, limits);
    ASSERT_TRUE(r.firstFret);
    EXPECT_EQ(*r.firstFret, 3);
    ASSERT_TRUE(r.shapeLeft);
    EXPECT_DOUBLE_EQ(*r.shapeLeft, l.imgStr[1][3].Left - 60);
    EXPECT_EQ(r.span, 5);
}

TEST_F(Window, SliderStepsOneFretWithinTheNeck)
{
    PlaceCgw(l, {1, 4, 6, 1}, "RU", 0, 22);
    l.Image8.Width = 1440;
    EXPECT_EQ(SliderStep(l, "RU", 1420, 1440, 1, 4, 22), 1);
    EXPECT_EQ(SliderStep(l, "RU", 30, 1440, 1, 4, 22), 0); // fret 1 is the first
    EXPECT_EQ(SliderStep(l, "RU", 700, 1440, 1, 4, 22), 0);
    PlaceCgw(l, {19, 4, 6, 1}, "RU", 0, 22);
    EXPECT_EQ(SliderStep(l, "RU", 1420, 1440, 19, 4, 22), 0); // the last fret is the neck's
    EXPECT_EQ(SliderStep(l, "RU", 30, 1440, 19, 4, 22), -1);
}

TEST(Capo, DraggingOverTheFretLabels)
{
    PanelLayout l = DesignLayout();
    LayOutInstrument(l, 6, 22);
    const double handle = l.imgCapo[1][0].Left;
    auto overFret = [&](int f) { return l.lblFretPos[static_cast<size_t>(f)].Left + 50 - l.imgCapo[1][0].Left; };
    CapoMove m = MoveCapoTo(l, 1, overFret(5), "RU", 6, 22, 0, 0, 0, 96);
    EXPECT_TRUE(m.changed);
    EXPECT_EQ(m.fret, 5);
    EXPECT_DOUBLE_EQ(l.imgCapo[1][0].Left, l.lblFretPos[5].Left - 60);
    EXPECT_DOUBLE_EQ(l.shpCapo[1].Left, l.lblFretPos[5].Left - 60);
    EXPECT_DOUBLE_EQ(l.imgCapo[1][6].Left, l.lblFretPos[5].Left + 195);
    // Between two labels: nothing moves.
    const double between = l.lblFretPos[6].Left + 250 - l.imgCapo[1][0].Left;
    EXPECT_FALSE(MoveCapoTo(l, 1, between, "RU", 6, 22, 5, 0, 0, 96).changed);
    // A fret another capo holds is passed over.
    EXPECT_FALSE(MoveCapoTo(l, 1, overFret(7), "RU", 6, 22, 5, 7, 0, 96).changed);
    // Less than 90 twips left of fret 1's label keeps the capo; more takes it home.
    const double nearNut = l.lblFretPos[1].Left - 80 - l.imgCapo[1][0].Left;
    EXPECT_FALSE(MoveCapoTo(l, 1, nearNut, "RU", 6, 22, 5, 0, 0, 96).changed);
    const double farLeft = l.lblFretPos[1].Left - 100 - l.imgCapo[1][0].Left;
    m = MoveCapoTo(l, 1, farLeft, "RU", 6, 22, 5, 0, 0, 96);
    EXPECT_TRUE(m.changed);
    EXPECT_EQ(m.fret, 0);
    EXPECT_DOUBLE_EQ(l.imgCapo[1][0].Left, handle);
    EXPECT_DOUBLE_EQ(l.imgCapo[1][1].Left, 96 + 375 - 120);
}

} // namespace
} // namespace qx

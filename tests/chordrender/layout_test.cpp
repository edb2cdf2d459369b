// Cell measurement and the page grid, and that what is drawn fits the cell.
#include "chord/diagrampage.h"
#include "chord/layout.h"
#include "chord/render.h"
#include "rendertest.h"

namespace qx {
namespace {

using test::th;
using test::tw;

class Layout : public test::RenderFixture {
protected:
    struct Result {
        float cw = 0, ch = 0, ox = 0, oy = 0;
        int16_t nameLines = 0;
    };
    Result measure(const std::string &name = "", int frets = 5, float ss = 300, float fs = 300,
                   const std::string &fretText = "1")
    {
        MeasureInput in;
        in.ChordName = name;
        in.Intervals = "X:1:3:5:1:3:";
        in.TuningNames = ":E':B:G:D:A,:E,";
        in.FretSpacing = fs;
        in.StringSpacing = ss;
        in.FretsShown = static_cast<int16_t>(frets);
        in.GridWidth = 5 * ss;
        in.UserLabel1 = user1;
        in.UserLabel2 = user2;
        in.StringCount = 6;
        in.FretPositionText = fretText;
        const CellMeasure m = MeasureChordDiagram(env, surface, params, in);
        return Result{m.CellWidth, m.CellHeight, m.OffsetX, m.OffsetY, m.NameLines};
    }
    // A page of five-fret six-string cells with 300 twip spacings.
    static LayoutInput page(double w, double h, const std::string &intervals, const std::string &tuningNames,
                            const std::string &name)
    {
        LayoutInput in;
        in.FretsShown = 5;
        in.StringCount = 6;
        in.SurfaceWidth = w;
        in.SurfaceHeight = h;
        in.StringSpacing = 300;
        in.FretSpacing = 300;
        in.Intervals = intervals;
        in.TuningNames = tuningNames;
        in.ChordName = name;
        in.FretPositionText = "1";
        return in;
    }
    DiagramParams params;
    std::string user1, user2;
};

TEST_F(Layout, EverythingOffGivesTheBareCell)
{
    for (float ss : {200.f, 300.f, 420.f}) {
        const Result r = measure("", 5, ss, 360);
        EXPECT_FLOAT_EQ(r.ox, 66 + 0.325f * ss);
        EXPECT_FLOAT_EQ(r.oy, 1.5f * 360);
        EXPECT_FLOAT_EQ(r.ch, (5 + 2.5f) * 360);
        EXPECT_FLOAT_EQ(r.cw, 5 * ss + r.ox + 0.675f * ss);
    }
}

TEST_F(Layout, OnlyExactlyMinusOneSwitchesAddHeight)
{
    params.ShowIntervals = 1;
    params.LabelFontSize = 10;
    params.ShowUserLabel1 = -1;
    params.UserLabel1FontSize = 0;
    user1 = "verse";
    const Result plain = measure();
    EXPECT_FLOAT_EQ(plain.ch, 7.5f * 300);
    EXPECT_FLOAT_EQ(plain.oy, 1.5f * 300);
    params.ShowIntervals = -1;
    EXPECT_FLOAT_EQ(measure().ch, 7.5f * 300 + th(10));
}

TEST_F(Layout, RowsAboveAndBelowAddTheirHeights)
{
    params.ShowChordName = -1;
    params.ChordNameFontSize = 20;
    params.ShowTuningName = -1;
    params.ShowCapo = -1;
    params.TuningFontSize = 10;
    params.CapoFontSize = 12;
    params.ShowNotes = -1;
    params.ShowAsciiTab = -1;
    params.LabelFontSize = 10;
    const Result r = measure("C");
    EXPECT_EQ(r.nameLines, 1);
    EXPECT_FLOAT_EQ(r.oy, th(20) + th(10) + th(12) + 450);
    EXPECT_FLOAT_EQ(r.ch, r.oy + 300 + 5 * 300 + 2 * th(10));
    // An empty name adds no lines.
    EXPECT_EQ(measure("").nameLines, 0);
}

// The fingering line is a label row of its own and gets its height; the
// finger digits drawn in the dots keep the row they always had.
TEST_F(Layout, FingeringRowIsReservedOnce)
{
    params.LabelFontSize = 10;
    const float bare = measure().ch;
    params.ShowFingeringLine = -1;
    EXPECT_FLOAT_EQ(measure().ch, bare + th(10));
    params.ShowFingering = -1;
    EXPECT_FLOAT_EQ(measure().ch, bare + th(10));
    params.ShowFingeringLine = 0;
    EXPECT_FLOAT_EQ(measure().ch, bare + th(10));
}

TEST_F(Layout, LeftColumnTakesTheWiderOfFretNumberAndLabel)
{
    params.ShowFretPosition = -1;
    params.FretPositionFontSize = 20;
    Result r = measure("", 5, 300, 300, "12");
    // Room for the number a quarter digit clear of the dots (radius 90),
    // a tenth of its width from the cell's edge.
    EXPECT_FLOAT_EQ(r.ox, 1.1f * tw("12", 20) + 90 + tw("0", 20) / 4);
    params.ShowIntervals = -1;
    params.LabelFontSize = 50;
    r = measure("", 5, 300, 300, "12");
    EXPECT_FLOAT_EQ(r.ox, 1.1f * tw("W", 50) + 0.325f * 300);
}

TEST_F(Layout, RelativeTuningWidthGoesLeftOrRight)
{
    params.ShowRelTuning = -1;
    params.LabelFontSize = 10;
    // Wider than the left column (60): it becomes the left column.
    Result r = measure();
    const float wRel = 300 + tw("E,", 10); // the lowest string's name
    EXPECT_FLOAT_EQ(r.ox, 1.1f * wRel + 0.325f * 300);
    EXPECT_FLOAT_EQ(r.cw, 5 * 300 + r.ox + 0.675f * 300);
    // Mirrored: the left column keeps its width and the room goes right.
    state.LeftHandedDiagram = true;
    r = measure();
    EXPECT_FLOAT_EQ(r.ox, 66 + 0.325f * 300);
    EXPECT_FLOAT_EQ(r.cw, 5 * 300 + r.ox + 0.675f * 300 + wRel);
}

TEST_F(Layout, ZeroFontSizesAreRepairedByMeasuring)
{
    params.ShowFretPosition = -1;
    params.FretPositionFontSize = 0;
    measure();
    EXPECT_EQ(params.FretPositionFontSize, 10);
}

TEST_F(Layout, GridOfCellsAndNormalisedIntervals)
{
    struct Case {
        const char *in, *out;
    };
    for (const Case c : {Case{":1:3:5", "1:3:5:"}, Case{"1:3:5", "1:3:5:"}, Case{"", ":"}}) {
        const LayoutResult r = CalcDiagramLayout(env, surface, params, page(100, 100, c.in, ":E':B:G:D:A,:E,", ""));
        const int16_t rows = r.Layout.Rows, cols = r.Layout.Columns;
        const float gw = r.Layout.GridWidth, gh = r.Layout.GridHeight, ox = r.Layout.OffsetX;
        EXPECT_EQ(r.Intervals, c.out);
        EXPECT_EQ(rows, 1); // a surface smaller than a cell still holds one
        EXPECT_EQ(cols, 1);
        EXPECT_FLOAT_EQ(gw, 1500);
        EXPECT_FLOAT_EQ(gh, 1500);
        EXPECT_FLOAT_EQ(ox, state.DiagramOffsetX);
    }
}

// Frets a tenth of a twip apart make a cell less than one twip high: its
// rows cannot be counted in whole twips. The failure is logged under the
// routine and the grid it would have set stays as it was.
TEST_F(Layout, AFailureIsLoggedAndLeavesTheGrid)
{
    LayoutInput in;
    in.FretsShown = 5;
    in.StringCount = 6;
    in.SurfaceWidth = 100;
    in.SurfaceHeight = 100;
    in.StringSpacing = 300;
    in.FretSpacing = 0.1f;
    in.Intervals = "1:3:5";
    in.TuningNames = ":E':B:G:D:A,:E,";
    in.FretPositionText = "1";
    in.InForce.Rows = 7;
    in.InForce.Columns = 9;
    in.InForce.OffsetX = -1;
    in.InForce.OffsetY = -1;
    const DiagramLayout L = CalcDiagramLayout(env, surface, params, in).Layout;
    ASSERT_GT(L.CellHeight, 0) << "the cell must have a height";
    ASSERT_LT(L.CellHeight, 1) << "the cell must be under a twip high";
    EXPECT_EQ(L.Rows, 7);
    EXPECT_EQ(L.Columns, 9);
    EXPECT_FLOAT_EQ(L.OffsetX, -1);
    EXPECT_FLOAT_EQ(L.OffsetY, -1);
    EXPECT_NE(log().find(",mQX_Routines,CalcDiagramLayout:,, 11,Division by zero\""), std::string::npos) << log();
}

// Measures a realistic cell, fits a surface with it and draws the page: every
// mark and text lies inside its own cell and inside the surface, and one
// more column or row would not fit. The second set shows every per-string
// row under the grid, the fingering line included, in a large label font.
TEST_F(Layout, WhatIsDrawnFitsTheMeasuredCells)
{
    for (int set = 0; set < 2; ++set) {
        SCOPED_TRACE(set);
        params = DiagramParams::editorDefaults();
        params.LabelFontSize = set == 0 ? 9 : 18;
        params.ChordNameFontSize = 14;
        params.FretPositionFontSize = 12;
        params.ShowIntervals = -1;
        params.ShowNotes = -1;
        params.ShowCaptions = 0;
        params.GridColor = "8421504";
        if (set == 1) {
            params.ShowAsciiTab = -1;
            params.ShowFingeringLine = -1;
            params.AutoFingering = -1;
        }
        env.formulaBar.entries = {{"", "", "E"}, {"1", "1", "C"}, {"3", "1", "E"}, {"5", "1", "G"}};
        const double W = 12000, H = 11000;
        const DiagramLayout L =
            CalcDiagramLayout(env, surface, params, page(W, H, ":X:1:3:5:1:3", current.TuningNames.trimmed(), "C"))
                .Layout;
        const int16_t rows = L.Rows, cols = L.Columns;
        const float gw = L.GridWidth, gh = L.GridHeight, cw = L.CellWidth, ch = L.CellHeight, ox = L.OffsetX,
                    oy = L.OffsetY;
        ASSERT_GT(cw, 0);
        ASSERT_GE(rows * cols, 4) << cw << " x " << ch;
        EXPECT_EQ(cols, static_cast<int>(std::floor(std::floor(W - ox) / cw)));
        EXPECT_EQ(rows, static_cast<int>(std::floor((H - oy) / std::floor(ch))));
        EXPECT_GT((cols + 1) * cw, W - ox);
        EXPECT_GT((rows + 1) * std::floor(ch), H - oy);

        std::vector<ChordDiagramRecord> records(1);
        for (int i = 0; i < rows * cols; ++i) {
            ChordDiagramRecord r;
            r.Voicing = ":6-1:53:42:30:21:10";
            r.IntervalsShown = ":X:1:3:5:1:3";
            r.ChordName = "C";
            r.TuningNotes = current.TuningNotes;
            r.StringCount = 6;
            r.FretsShown = 5;
            r.StartFret = 1;
            records.push_back(r);
        }
        ChordBoxTable boxes(static_cast<size_t>(rows * cols + 1));
        surface.ops.clear();
        RecordPageInput in;
        in.RangeBottomString = 1;
        in.FretsShown = 5;
        in.Columns = cols;
        in.StringSpacing = 300;
        in.FretSpacing = 300;
        in.GridWidth = gw;
        in.GridHeight = gh;
        in.CellWidth = cw;
        in.CellHeight = ch;
        in.OffsetX = ox;
        in.OffsetY = oy;
        in.FirstIndex = 1;
        in.LastIndex = static_cast<int16_t>(rows * cols);
        const int16_t lastDrawn = gDrawChord(env, boxes, records, surface, params, in).LastDrawn;
        EXPECT_EQ(lastDrawn, rows * cols);
        if (set == 1) {
            // The first cell's fingering line: the fourth row under its grid.
            int fingers = 0;
            for (const DrawOp &op : surface.of(DrawOp::Print))
                fingers += op.y1 == oy + 1500 + 3 * th(18) && op.x1 < ox + gw + 300;
            EXPECT_EQ(fingers, 6);
        }

        // The extent of every op, and the cell it belongs to by its middle.
        for (const DrawOp &op : surface.ops) {
            double l = op.x1, t = op.y1, r = op.x2, b = op.y2;
            if (op.kind == DrawOp::Circle) {
                l = op.x1 - op.r, r = op.x1 + op.r, t = op.y1 - op.r, b = op.y1 + op.r;
            } else if (op.kind == DrawOp::Print) {
                r = op.x1 + tw(op.text, op.fontSize);
                b = op.y1 + th(op.fontSize);
            }
            if (l > r)
                std::swap(l, r);
            if (t > b)
                std::swap(t, b);
            EXPECT_GE(l, 0) << op.text;
            EXPECT_GE(t, 0) << op.text;
            EXPECT_LE(r, W) << op.text;
            EXPECT_LE(b, H) << op.text;
            const double cx = std::floor(((l + r) / 2) / cw), cy = std::floor(((t + b) / 2) / ch);
            EXPECT_GE(l, cx * cw - 1) << op.text << " " << op.kind;
            EXPECT_LE(r, (cx + 1) * cw + 1) << op.text << " " << op.kind;
            EXPECT_GE(t, cy * ch - 1) << op.text << " " << op.kind;
            EXPECT_LE(b, (cy + 1) * ch + 1) << op.text << " " << op.kind;
        }
    }
}

} // namespace
} // namespace qx

// A five-string banjo chord drawn whole (grid and marks) as a chord record:
// the short fifth string starts at the fifth fret, with its own small nut.
#include "chord/diagrampage.h"
#include "rendertest.h"

namespace qx {
namespace {

using test::tw;

// Grid at (1000, 2000), strings 300 apart, five fret rows of 300.
constexpr double X0 = 1000, Y0 = 2000, Q = 300, D = 300;
// The dot radius of a 300 x 300 cell and its lift.
constexpr double R = 90, LIFT = 18;

class Banjo : public test::RenderFixture {
protected:
    Banjo()
    {
        foundation.NumStrings = 5;
        foundation.CurrentInstrument = "Banjo - 5 String";
        params.LabelFontSize = 10;
        params.FretPositionFontSize = 16;
        params.NutLineWeight = 6;
        params.LineWeight = 1;
        params.ShowDots = -1;
        params.ShowFretPosition = -1;
        params.ShowIntervals = -1;
        params.GridColor = "8421504";
        params.NutColor = "0";
    }

    // Open G tuning g' D G B D (string 5 first), the fifth string from fret 5.
    static ChordDiagramRecord chord(const std::string &voicing, const std::string &intervals, int startFret)
    {
        ChordDiagramRecord r;
        r.Voicing = voicing;
        r.IntervalsShown = intervals;
        r.TuningNotes = "67:50:55:59:62:";
        r.TuningNames = ":D':B:G:D:G'";
        r.StringCount = 5;
        r.FretsShown = 5;
        r.StartFret = static_cast<int16_t>(startFret);
        r.StringFirstFret[5] = 5;
        return r;
    }

    void draw(const ChordDiagramRecord &r)
    {
        std::vector<ChordDiagramRecord> records{ChordDiagramRecord{}, r};
        ChordBoxTable boxes(2);
        boxes[1] = ChordBox{static_cast<float>(X0), static_cast<float>(Y0), static_cast<float>(X0 + 4 * Q),
                            static_cast<float>(Y0 + 5 * D), 1};
        gDrawSingleChord(env, boxes, records, 1, 1, surface, 5, 1, params, 5, Q, D, 4 * Q, 5 * D, false);
    }

    // Right-handed: string 5 is the left-most column.
    static double x(int s) { return X0 + (5 - s) * Q; }

    std::vector<DrawOp> nutsOfTheShortString() const
    {
        // Filled boxes over the gap of strings 5 and 4 only (the main nut spans more).
        return test::drawn(surface, DrawOp::FilledBox, [](const DrawOp &op) {
            return std::max(op.x1, op.x2) <= x(4) + 1 && std::min(op.x1, op.x2) >= x(5) - 1;
        });
    }

    // Prints of the start-fret number: right-aligned a quarter digit clear of
    // the left-most string's dots, its top at the nut, in its own font size.
    int startFretPrints(const std::string &text) const
    {
        int n = 0;
        for (const DrawOp &op : printsOf(text))
            n += op.x1 == X0 - R - tw("0", 16) / 4 - tw(text, 16) && op.y1 == Y0 && op.fontSize == 16;
        return n;
    }

    DiagramParams params;
};

TEST_F(Banjo, OpenCChordFromTheNut)
{
    // C: the fifth string open (g'), D string at 2 (E), G open, B at 1 (C), D at 2 (E).
    draw(chord(":50:42:30:21:12", ":5:3:5:1:3", 1));

    // The short string's nut sits on fret line 5, (6 - 1) x 10 high; its gap
    // has no fret segments above it, and the line there is drawn.
    const auto nuts = nutsOfTheShortString();
    ASSERT_EQ(nuts.size(), 1u);
    EXPECT_DOUBLE_EQ(std::max(nuts[0].y1, nuts[0].y2), Y0 + 5 * D);
    EXPECT_DOUBLE_EQ(std::min(nuts[0].y1, nuts[0].y2), Y0 + 5 * D - 50);
    for (const DrawOp &op : surface.of(DrawOp::Line)) {
        const bool inGap = std::min(op.x1, op.x2) >= x(5) && std::max(op.x1, op.x2) <= x(4);
        if (inGap && op.y1 == op.y2) {
            EXPECT_DOUBLE_EQ(op.y1, Y0 + 5 * D) << "fret segment above the fifth fret";
        }
        if (op.x1 == x(5) && op.x2 == x(5)) { // the fifth string starts at its own fret
            EXPECT_DOUBLE_EQ(std::min(op.y1, op.y2), Y0 + 5 * D);
        }
    }

    // Rings of the open strings 5 and 3 above the nut; dots at their frets.
    const auto circles = surface.of(DrawOp::Circle);
    ASSERT_EQ(circles.size(), 5u);
    struct Mark {
        int string, rel;
        long colour;
    };
    const Mark marks[] = {{5, 0, 0}, {4, 2, 0}, {3, 0, 0}, {2, 1, 215}, {1, 2, 0}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(marks[i].string);
        EXPECT_DOUBLE_EQ(circles[i].x1, x(marks[i].string));
        const double y = marks[i].rel == 0 ? Y0 - LIFT - 1.825 * R : Y0 - LIFT + marks[i].rel * D - 1.3 * R;
        EXPECT_DOUBLE_EQ(circles[i].y1, y);
        EXPECT_EQ(circles[i].fillStyle, marks[i].rel == 0 ? FillTransparent : FillSolid);
        EXPECT_EQ(circles[i].foreColor, marks[i].colour);
    }

    // Start fret 1 left of string 5, top at the nut; the interval row under the grid.
    EXPECT_EQ(startFretPrints("1"), 1);
    const char *labels[] = {"5", "3", "5", "1", "3"};
    for (int s = 5; s >= 1; --s) {
        const std::string text = labels[5 - s];
        bool found = false;
        for (const DrawOp &op : printsOf(text))
            found |= op.y1 == Y0 + 5 * D && op.x1 == x(s) - tw(text, 10) / 2;
        EXPECT_TRUE(found) << s;
    }
    EXPECT_TRUE(log().empty()) << log();
}

TEST_F(Banjo, DChordAtTheFifthFretFretsTheShortString)
{
    // D at the fifth position: every string at fret 7 (a, a, d', f#', a').
    draw(chord(":57:47:37:27:17", ":5:5:1:3:5", 5));

    // With the grid starting at fret 5 the short string's nut lies on fret
    // line 1; it starts there and its gap's segments start at line 2.
    const auto nuts = nutsOfTheShortString();
    ASSERT_GE(nuts.size(), 1u);
    for (const DrawOp &n : nuts)
        EXPECT_DOUBLE_EQ(std::max(n.y1, n.y2), Y0 + D);
    std::vector<double> segments;
    for (const DrawOp &op : surface.of(DrawOp::Line)) {
        if (op.y1 == op.y2 && std::min(op.x1, op.x2) >= x(5) && std::max(op.x1, op.x2) <= x(4))
            segments.push_back(op.y1);
        if (op.x1 == x(5) && op.x2 == x(5)) {
            EXPECT_DOUBLE_EQ(std::min(op.y1, op.y2), Y0 + D);
        }
    }
    // The gap's top line at line 1, then the segments of lines 2 to 5.
    EXPECT_EQ(segments, (std::vector<double>{Y0 + D, Y0 + 2 * D, Y0 + 3 * D, Y0 + 4 * D, Y0 + 5 * D}));

    // Every string fretted on row 3; the root (string 3) red.
    const auto circles = surface.of(DrawOp::Circle);
    ASSERT_EQ(circles.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const int s = 5 - i;
        EXPECT_DOUBLE_EQ(circles[static_cast<size_t>(i)].x1, x(s));
        EXPECT_DOUBLE_EQ(circles[static_cast<size_t>(i)].y1, Y0 - LIFT + 3 * D - 1.3 * R);
        EXPECT_EQ(circles[static_cast<size_t>(i)].fillColor, s == 3 ? 215 : 0);
    }
    EXPECT_EQ(startFretPrints("5"), 1);
}

} // namespace
} // namespace qx

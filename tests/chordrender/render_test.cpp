// The chord diagram renderer on the recording surface: every mark and text
// row is checked against the placement rules, written out here.
#include "theory/fingering.h"
#include "chord/layout.h"
#include "chord/render.h"
#include "rendertest.h"

namespace qx {
namespace {

using test::th;
using test::tw;

constexpr long kRed = 215, kDarkBlue = 8388608, kDarkGreen = 32768, kBrown = 16512, kCapo = 8388736;

// The arguments of one renderer call, with a 300 x 300 twip grid of five
// frets at (1000, 2000).
struct Call {
    std::string voicing, intervals, chordName;
    int16_t voicingNumber = 0, startFret = 1, rangeTop = 6, rangeBottom = 1, fretsShown = 5, stringCount = 6;
    float ss = 300, fs = 300;
    float gridWidth = 1500, gridHeight = 1500;
    bool incomplete = false;
    float ox = 1000, oy = 2000;
    std::string noteNames;
    int16_t labelRowStart = 0;
    std::string user1, user2, caller = "test", fingering;
};

class Renderer : public test::RenderFixture {
protected:
    Renderer()
    {
        params.LabelFontSize = 10;
        params.ChordNameFontSize = 20;
        params.FretPositionFontSize = 16;
        params.TuningFontSize = 10;
        params.CapoFontSize = 10;
        params.CapoLabelFontSize = 8;
        params.FormIdFontSize = 8;
        params.ShowDots = -1;
        params.ShowCaptions = -1;
        params.ShowChordName = -1;
        env.formulaBar.entries = {{"", "", "E"}, {"1", "1", "C"}, {"3", "1", "E"}, {"5", "1", "G"}};
    }

    void draw(Call &c)
    {
        DiagramInput in;
        in.Voicing = c.voicing;
        in.Intervals = c.intervals;
        in.ChordName = c.chordName;
        in.VoicingNumber = c.voicingNumber;
        in.StartFret = c.startFret;
        in.RangeTopString = c.rangeTop;
        in.RangeBottomString = c.rangeBottom;
        in.FretsShown = c.fretsShown;
        in.StringCount = c.stringCount;
        in.StringSpacing = c.ss;
        in.FretSpacing = c.fs;
        in.GridWidth = c.gridWidth;
        in.GridHeight = c.gridHeight;
        in.IncompleteChords = c.incomplete;
        in.OriginX = c.ox;
        in.OriginY = c.oy;
        in.NoteNames = c.noteNames;
        in.LabelRowStart = c.labelRowStart;
        in.UserLabel1 = c.user1;
        in.UserLabel2 = c.user2;
        in.CallerName = c.caller;
        in.Fingering = c.fingering;
        const DiagramResult out = gDrawDiagram(env, surface, params, in);
        c.voicing = out.Voicing;
        c.intervals = out.Intervals;
        c.labelRowStart = out.LabelRowStart;
        c.user1 = out.UserLabel1;
        c.user2 = out.UserLabel2;
        c.fingering = out.Fingering;
    }

    // Open C major: string 6 muted, then C E G C E.
    static Call openC()
    {
        Call c;
        c.voicing = ":6-1:53:42:30:21:10";
        c.intervals = ":X:1:3:5:1:3";
        c.chordName = "C";
        return c;
    }

    DiagramParams params;
};

// x of string s in a right-handed six-string grid at 1000 with spacing 300.
double xr(int s)
{
    return 1000 + (6 - s) * 300.0;
}
double xl(int s)
{
    return 1000 + (s - 1) * 300.0;
}

TEST_F(Renderer, OpenCMajorMarksSitWhereTheRulesPutThem)
{
    params.ShowFretPosition = -1;
    Call c = openC();
    draw(c);

    // r = 0.325 x 300 down to a multiple of 15 = 90; the lift 0.2 r = 18.
    const double r = 90, lift = 18, h = 300, X0 = 1000, Y0 = 2000;
    EXPECT_EQ(state.DotRadius, 90);
    const auto circles = surface.of(DrawOp::Circle);
    ASSERT_EQ(circles.size(), 5u);
    struct Mark {
        int string;
        bool ring;
        int rel;
        long colour;
    };
    // Root dots red (slot 0 "215"), other tones black (slot 2 "0").
    const Mark marks[] = {{5, false, 3, 215}, {4, false, 2, 0}, {3, true, 0, 0}, {2, false, 1, 215}, {1, true, 0, 0}};
    for (size_t i = 0; i < 5; ++i) {
        const Mark &m = marks[i];
        SCOPED_TRACE(m.string);
        EXPECT_DOUBLE_EQ(circles[i].x1, xr(m.string));
        EXPECT_DOUBLE_EQ(circles[i].r, r);
        if (m.ring) {
            EXPECT_DOUBLE_EQ(circles[i].y1, Y0 - lift - 1.825 * r);
            EXPECT_EQ(circles[i].fillStyle, FillTransparent);
        } else {
            EXPECT_DOUBLE_EQ(circles[i].y1, Y0 - lift + m.rel * h - 1.3 * r);
            EXPECT_EQ(circles[i].fillStyle, FillSolid);
            EXPECT_EQ(circles[i].fillColor, m.colour);
        }
        EXPECT_EQ(circles[i].foreColor, m.colour);
    }

    // The muted string: a bold "X" of 0.15 r points centred over string 6.
    const auto x = printsOf("X");
    ASSERT_EQ(x.size(), 1u);
    const double xpt = 0.15 * r;
    EXPECT_DOUBLE_EQ(x[0].fontSize, xpt);
    EXPECT_DOUBLE_EQ(x[0].x1, xr(6) - tw("X", xpt) / 2);
    EXPECT_DOUBLE_EQ(x[0].y1, Y0 - th(xpt) - 20);
    EXPECT_TRUE(x[0].bold);
    EXPECT_EQ(x[0].foreColor, 0);

    // The start fret, right-aligned a quarter digit clear of string 6's dots,
    // top at the nut.
    const auto one = printsOf("1");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].x1, X0 - r - tw("0", 16) / 4 - tw("1", 16));
    EXPECT_DOUBLE_EQ(one[0].y1, Y0);
    EXPECT_EQ(one[0].foreColor, 0);

    // The name, bold-free here, centred over the grid one row above the fret
    // spacing and a third of r over the nut.
    const auto name = printsOf("C");
    ASSERT_EQ(name.size(), 1u);
    const double above = std::nearbyint(Y0 - 300 - r / 3) - std::nearbyint(th(20));
    EXPECT_DOUBLE_EQ(name[0].y1, above);
    EXPECT_DOUBLE_EQ(name[0].x1, X0 + 5 * 300 / 2.0 - tw("C", 20) / 2);
    EXPECT_TRUE(log().empty()) << log();
}

TEST_F(Renderer, LabelRowsOfOpenCFollowTheStringsAndAlternateColours)
{
    params.ShowIntervals = -1;
    params.ShowNotes = -1;
    Call c = openC();
    draw(c);

    const double rowTop = 2000 + 5 * 300; // LabelRowStart 0 becomes FretsShown
    EXPECT_EQ(c.labelRowStart, 5);
    const double lineH = th(10);
    // Strings 6 to 1: intervals X 1 3 5 1 3, notes - C E G C E.
    const char *intervals[] = {"X", "1", "3", "5", "1", "3"};
    const char *notes[] = {"-", "C", "E", "G", "C", "E"};
    // Root strings red, the others dark blue and dark green in turn from string 6.
    const long colours[] = {kDarkBlue, kRed, kDarkGreen, kDarkBlue, kRed, kDarkGreen};
    std::vector<DrawOp> row0, row1;
    for (const DrawOp &op : surface.of(DrawOp::Print)) {
        if (op.y1 == rowTop && op.x1 > 900)
            row0.push_back(op);
        if (op.y1 == rowTop + lineH && op.x1 > 900)
            row1.push_back(op);
    }
    ASSERT_EQ(row0.size(), 6u);
    ASSERT_EQ(row1.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const int s = 6 - i;
        SCOPED_TRACE(s);
        EXPECT_EQ(row0[i].text, intervals[i]);
        EXPECT_DOUBLE_EQ(row0[i].x1, xr(s) - tw(intervals[i], 10) / 2);
        EXPECT_EQ(row0[i].foreColor, colours[i]);
        EXPECT_EQ(row1[i].text, notes[i]);
        EXPECT_DOUBLE_EQ(row1[i].x1, xr(s) - tw(notes[i], 10) / 2);
        EXPECT_EQ(row1[i].foreColor, colours[i]);
    }
    // Captions "i" and "n" in brown left of the grid, at their rows.
    const double capX = 1000 - tw("C.", 10) - 1.05 * 90;
    const auto i = printsOf("i"), n = printsOf("n");
    ASSERT_EQ(i.size(), 1u);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_DOUBLE_EQ(i[0].x1, capX);
    EXPECT_DOUBLE_EQ(i[0].y1, rowTop);
    EXPECT_EQ(i[0].foreColor, kBrown);
    EXPECT_DOUBLE_EQ(n[0].y1, rowTop + lineH);
}

TEST_F(Renderer, AsciiAndFingeringRowsShowEachColumnsOwnString)
{
    params.ShowAsciiTab = -1;
    params.ShowFingeringLine = -1;
    params.UserFingering = -1;
    params.ShowCaptions = 0;
    Call c = openC();
    c.fingering = "-1-23-"; // strings 1..6: 2 index, 4 middle, 5 ring
    draw(c);
    const double rowTop = 3500, lineH = th(10);
    // Column d (0 = left-most) shows string 6 - d: X 3 2 0 1 0 and - 3 2 - 1 -.
    const char *frets[] = {"X", "3", "2", "0", "1", "0"};
    const char *fingers[] = {"-", "3", "2", "-", "1", "-"};
    for (int d = 0; d < 6; ++d) {
        const double cx = 1000 + d * 300.0;
        bool fretFound = false, fingerFound = false;
        for (const DrawOp &op : surface.of(DrawOp::Print)) {
            if (op.y1 == rowTop && op.text == frets[d] && op.x1 == cx - tw(frets[d], 10) / 2)
                fretFound = true;
            if (op.y1 == rowTop + lineH && op.text == fingers[d] && op.x1 == cx - tw(fingers[d], 10) / 2)
                fingerFound = true;
        }
        EXPECT_TRUE(fretFound) << d;
        EXPECT_TRUE(fingerFound) << d;
    }
}

TEST_F(Renderer, BarreAtFifthFretWithUserFingeringDigits)
{
    // A minor barre at fret 5 (E shape): 5 7 7 5 5 5 from string 6, fingered
    // index barre, ring on string 5, little finger on string 4.
    params.ShowFretPosition = -1;
    params.ShowFingering = -1;
    params.UserFingering = -1;
    Call c;
    c.voicing = ":65:57:47:35:25:15";
    c.intervals = ":1:5:1:b3:5:1";
    c.startFret = 5;
    c.fingering = std::string("111431") + std::string(8, '\0');
    draw(c);
    EXPECT_EQ(c.fingering, "111431");

    // The finger font: 72 / Int(1440 / 300) = 18 points.
    const double pt = std::nearbyint(72.0 / std::floor(1440.0 / 300));
    const int frets[] = {0, 5, 5, 5, 7, 7, 5};
    for (int s = 1; s <= 6; ++s) {
        const std::string f(1, c.fingering[static_cast<size_t>(s - 1)]);
        const int rel = frets[s] - 5 + 1;
        bool found = false;
        for (const DrawOp &op : printsOf(f))
            if (op.x1 == xr(s) - tw(f, pt) / 2 - 15 && op.y1 == 2000 + rel * 300.0 - 0.9 * th(pt) + 15) {
                found = true;
                EXPECT_TRUE(op.bold && op.italic);
                EXPECT_DOUBLE_EQ(op.fontSize, pt);
            }
        EXPECT_TRUE(found) << s;
    }
    EXPECT_TRUE(surface.of(DrawOp::Circle).empty()); // digits take the dots' place
    const auto five = printsOf("5");
    ASSERT_EQ(five.size(), 1u);
    // Half a digit clear of string 6's finger digit, which reaches further
    // left than its dot would.
    EXPECT_DOUBLE_EQ(five[0].x1, 1000 - (tw("1", pt) / 2 + 15) - tw("0", 16) / 4 - tw("5", 16));
}

// The start-fret number beside the left-most string, at the chord diagram
// window's three sizes, either hand, with dots or finger digits: its box
// keeps at least a pixel (15 twips) from every dot and digit and stays
// inside the cell that the layout measured.
TEST_F(Renderer, StartFretNumberStandsClearOfDotsAndDigits)
{
    const struct Size {
        const char *name;
        float ss, fs;
        double fretPt;
    } sizes[] = {{"Lg", 233, 256, 14}, {"Med", 166, 183, 9}, {"Sm", 116, 128, 6}};
    struct Box {
        double l, t, r, b;
    };
    auto apart = [](const Box &a, const Box &b) {
        const double gap = 15;
        return a.r + gap <= b.l || b.r + gap <= a.l || a.b + gap <= b.t || b.b + gap <= a.t;
    };
    for (const Size &size : sizes)
        for (bool lefty : {false, true})
            for (bool digits : {false, true})
                for (int start : {1, 5, 12}) {
                    SCOPED_TRACE(std::string(size.name) + (lefty ? " left-handed" : " right-handed") +
                                 (digits ? " digits" : " dots") + " from fret " + std::to_string(start));
                    state.LeftHandedDiagram = lefty;
                    params.ShowFretPosition = -1;
                    params.FretPositionFontSize = static_cast<int16_t>(size.fretPt);
                    params.ShowFingering = digits ? -1 : 0;
                    params.UserFingering = -1;
                    // A barre on the first row: both outer strings fretted there
                    // with the first finger, string 1 first in the fingering.
                    const std::string f0 = std::to_string(start), f1 = std::to_string(start + 1),
                                      f2 = std::to_string(start + 2);
                    Call c;
                    c.voicing = ":6" + f0 + ":5" + f2 + ":4" + f2 + ":3" + f1 + ":2" + f0 + ":1" + f0;
                    c.intervals = ":1:5:1:3:5:1";
                    c.fingering = "112341";
                    c.startFret = static_cast<int16_t>(start);
                    c.ss = size.ss;
                    c.fs = size.fs;
                    c.gridWidth = 5 * size.ss;
                    c.gridHeight = 5 * size.fs;
                    // The cell as the window measures it, drawn at x = 0.
                    MeasureInput in;
                    in.Intervals = c.intervals.substr(1);
                    in.TuningNames = ":E':B:G:D:A,:E,";
                    in.FretSpacing = c.fs;
                    in.StringSpacing = c.ss;
                    in.FretsShown = 5;
                    in.GridWidth = c.gridWidth;
                    in.StringCount = 6;
                    in.FretPositionText = f0;
                    const CellMeasure m = MeasureChordDiagram(env, surface, params, in);
                    const float ox = m.OffsetX, oy = m.OffsetY;
                    c.ox = ox;
                    c.oy = oy;
                    surface.ops.clear();
                    draw(c);

                    const auto number = printsOf(f0);
                    const DrawOp *n = nullptr;
                    for (const DrawOp &op : number)
                        if (op.fontSize == size.fretPt && op.y1 == oy)
                            n = &op;
                    ASSERT_NE(n, nullptr);
                    const Box nb{n->x1, n->y1, n->x1 + tw(f0, size.fretPt), n->y1 + th(size.fretPt)};
                    EXPECT_GE(nb.l, 0.1 * tw(f0, size.fretPt) - 0.01); // inside its cell
                    int marks = 0;
                    for (const DrawOp &op : surface.of(DrawOp::Circle)) {
                        ++marks;
                        EXPECT_TRUE(apart(nb, {op.x1 - op.r, op.y1 - op.r, op.x1 + op.r, op.y1 + op.r}))
                            << "dot at " << op.x1 << "," << op.y1;
                    }
                    for (const DrawOp &op : surface.ops)
                        if (op.kind == DrawOp::Print && op.italic) {
                            ++marks;
                            EXPECT_TRUE(
                                apart(nb, {op.x1, op.y1, op.x1 + tw(op.text, op.fontSize), op.y1 + th(op.fontSize)}))
                                << "digit " << op.text << " at " << op.x1 << "," << op.y1;
                        }
                    EXPECT_EQ(marks, 6); // a dot or a digit on every string
                }
}

TEST_F(Renderer, AutoFingeringUsesTheEngineAndDashHidesTheDot)
{
    params.ShowFingering = -1;
    params.AutoFingering = -1;
    Call c = openC();
    draw(c);
    EXPECT_EQ(c.fingering, AssignFingering(6, "6-1:53:42:30:21:10:"));
    // Open strings keep their rings; fretted strings show digits only.
    EXPECT_EQ(surface.of(DrawOp::Circle).size(), 2u);
}

TEST_F(Renderer, LeftHandedMirrorsMarksAndAddsTheMark)
{
    state.LeftHandedDiagram = true;
    params.ShowFingering = -1; // no digits in the left-handed layout
    params.AutoFingering = -1;
    Call c = openC();
    draw(c);
    const auto circles = surface.of(DrawOp::Circle);
    ASSERT_EQ(circles.size(), 5u);
    EXPECT_DOUBLE_EQ(circles[0].x1, xl(5));
    EXPECT_DOUBLE_EQ(circles[0].y1, 2000 - 18 + 3 * 300 - 1.3 * 90);
    EXPECT_DOUBLE_EQ(circles[4].x1, xl(1));
    const auto x = printsOf("X");
    ASSERT_EQ(x.size(), 1u);
    EXPECT_DOUBLE_EQ(x[0].x1, xl(6) - tw("X", 13.5) / 2);
    const auto L = printsOf("L");
    ASSERT_EQ(L.size(), 1u);
    EXPECT_DOUBLE_EQ(L[0].x1, 1000 - tw("L.", 10) - 90);
    EXPECT_DOUBLE_EQ(L[0].y1, 2000 + 5 * 300 - th(10));
    EXPECT_EQ(L[0].foreColor, kBrown);
    EXPECT_TRUE(L[0].bold);
}

TEST_F(Renderer, OutOfRangeStringsGetDarkBlueCrosses)
{
    Call c;
    c.voicing = ":6-1:53:42:30:21:1-1";
    c.intervals = ":X:1:3:5:1:X";
    c.rangeTop = 5;
    c.rangeBottom = 2;
    draw(c);
    std::vector<DrawOp> blue;
    for (const DrawOp &op : printsOf("X"))
        if (op.foreColor == kDarkBlue)
            blue.push_back(op);
    ASSERT_EQ(blue.size(), 2u);
    EXPECT_DOUBLE_EQ(blue[0].x1, xr(6) - tw("X", 13.5) / 2);
    EXPECT_DOUBLE_EQ(blue[1].x1, xr(1) - tw("X", 13.5) / 2);
}

TEST_F(Renderer, AddedBassTakesSlotOneAndShowsSlashB)
{
    params.ShowIntervals = -1;
    Call c;
    c.voicing = ":63:53:42:30:21:10";
    c.intervals = ":/3:1:3:5:1:3";
    draw(c);
    const auto circles = surface.of(DrawOp::Circle);
    ASSERT_FALSE(circles.empty());
    EXPECT_EQ(circles[0].fillColor, 1418480); // slot 1
    const auto b = printsOf("/B");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].foreColor, 1418480);
    EXPECT_DOUBLE_EQ(b[0].x1, xr(6) - tw("/B", 10) / 2);
}

TEST_F(Renderer, CapoBarIsFilledInTheCapoColour)
{
    // Capo at fret 2, chord shapes above it; the last string is an open ring
    // so the fill left by the dots is transparent.
    for (int s = 1; s <= 6; ++s)
        env.CapoFretOffset[static_cast<size_t>(s)] = 2;
    params.ShowCapoGraphic = -1;
    params.ShowCapoGraphicLabels = -1;
    Call c = openC();
    draw(c);
    const auto boxes = surface.of(DrawOp::Box);
    ASSERT_EQ(boxes.size(), 6u);
    for (const DrawOp &b : boxes) {
        EXPECT_EQ(b.fillStyle, FillSolid);
        EXPECT_EQ(b.fillColor, kCapo);
        EXPECT_EQ(b.foreColor, kCapo);
        EXPECT_DOUBLE_EQ(b.y1, 2000 - 0.25 * 300 + 2 * 300);
        EXPECT_DOUBLE_EQ(b.y2, 2000 - 0.667 * 300 + 2 * 300);
    }
    // String 6 is left-most, string 1 right-most: the bar ends a sixth of a
    // spacing beyond them.
    EXPECT_DOUBLE_EQ(boxes[5].x1, xr(6) - 0.167 * 300);
    EXPECT_DOUBLE_EQ(boxes[5].x2, xr(6) + 0.65 * 300);
    EXPECT_DOUBLE_EQ(boxes[0].x1, xr(1) - 0.65 * 300);
    EXPECT_DOUBLE_EQ(boxes[0].x2, xr(1) + 0.167 * 300);
    EXPECT_DOUBLE_EQ(boxes[2].x1, xr(3) - 150);
    // The label: the capo's fret, right of the grid at the top of its row.
    const auto label = printsOf("2");
    ASSERT_EQ(label.size(), 6u);
    EXPECT_DOUBLE_EQ(label[0].x1, 1000 + 5.5 * 300);
    EXPECT_DOUBLE_EQ(label[0].y1, 2000 - 300 + 2 * 300);
}

TEST_F(Renderer, RelativeTuningTuningAndCapoRowsStackUpwards)
{
    params.ShowRelTuning = -1;
    params.ShowTuning = -1;
    params.ShowTuningName = -1;
    params.ShowCapo = -1;
    params.ShowChordName = 0;
    Call c = openC();
    draw(c);
    const double step = std::nearbyint(th(10));
    double y = std::nearbyint(2000 - 300 - 30.0);
    // Relative tuning: E A D G B E rises 5 5 5 4 5, each over the lower
    // string of its pair (strings 6 to 2).
    y -= step;
    const char *rel[] = {"5", "5", "5", "4", "5"};
    for (int i = 1; i <= 5; ++i) {
        bool found = false;
        for (const DrawOp &op : printsOf(rel[i - 1]))
            found |= op.y1 == y && op.x1 == 1000 + (i - 1) * 300.0 - tw(rel[i - 1], 10) / 2;
        EXPECT_TRUE(found) << i;
    }
    const auto low = printsOf("E,");
    ASSERT_GE(low.size(), 1u);
    EXPECT_DOUBLE_EQ(low[0].y1, y);
    EXPECT_DOUBLE_EQ(low[0].x1, 1000 - 1.05 * 90 - tw("C.", 10) - tw("5", 10));
    EXPECT_EQ(low[0].foreColor, 1418480);
    // The tuning row: the note names of the tuning over their strings.
    y -= step;
    ASSERT_EQ(low.size(), 2u);
    EXPECT_DOUBLE_EQ(low[1].y1, y);
    EXPECT_DOUBLE_EQ(low[1].x1, xr(6) - tw("E,", 10) / 2);
    // The tuning name, then the capo row with its caption.
    y -= step;
    const auto tn = printsOf("Standard");
    ASSERT_EQ(tn.size(), 1u);
    EXPECT_DOUBLE_EQ(tn[0].y1, y);
    y -= step;
    const auto cap = printsOf("c");
    ASSERT_EQ(cap.size(), 1u);
    EXPECT_DOUBLE_EQ(cap[0].y1, y);
    EXPECT_DOUBLE_EQ(cap[0].x1, 1000 - 1.05 * 90 - tw("C.", 10));
    EXPECT_EQ(printsOf("0").size(), 6u); // no capo: fret 0 on every string
}

TEST_F(Renderer, ReEntrantTuningPrintsTheNameOfStringIInPlaceOfANegativeStep)
{
    params.ShowRelTuning = -1;
    current.TuningNotes = "67:62:55:59:62:"; // banjo-like: string 5 high
    current.TuningNames = ":D':B:G:D:G'";
    foundation.NumStrings = 5;
    Call c;
    c.voicing = ":50:42:30:21:12";
    c.intervals = ":5:3:5:1:3";
    c.stringCount = 5;
    c.rangeTop = 5;
    c.gridWidth = 1200;
    draw(c);
    // Steps: 62-67 < 0 -> name of string 1 ("D'"), then 55-62 < 0 -> "B", 59-55 = 4, 62-59 = 3.
    EXPECT_EQ(printsOf("D'").size(), 1u);
    EXPECT_EQ(printsOf("B").size(), 1u);
    EXPECT_EQ(printsOf("4").size(), 1u);
    EXPECT_EQ(printsOf("3").size(), 1u);
}

TEST_F(Renderer, WrappedNamePrintsItsSecondLineFirstAndTheFormNumberRaised)
{
    params.ShowFormId = -1;
    params.ChordNameBold = -1;
    Call c = openC();
    c.chordName = "Cmaj7(add13) over long bass";
    c.voicingNumber = 3;
    draw(c);
    std::vector<DrawOp> lines;
    for (const DrawOp &op : surface.of(DrawOp::Print))
        if (op.fontSize == 20)
            lines.push_back(op);
    ASSERT_GE(lines.size(), 2u);
    // Drawn from the last line up: each one a name line higher.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_DOUBLE_EQ(lines[i].y1, lines[i - 1].y1 - th(20));
    EXPECT_TRUE(lines.back().bold);
    const auto form = printsOf("3");
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form[0].foreColor, 1418480);
    EXPECT_DOUBLE_EQ(form[0].y1, lines.back().y1 - th(8) / 2);
    EXPECT_DOUBLE_EQ(form[0].x1, 1000 + 750 + tw(lines.back().text, 20) / 2);
}

TEST_F(Renderer, UserLabelsStackUnderTheNameAndAreHandedBackTrimmed)
{
    params.ShowUserLabel1 = -1;
    params.ShowUserLabel2 = -1;
    params.UserLabel1FontSize = 10;
    params.UserLabel2FontSize = 12;
    params.UserLabel1Bold = -1;
    Call c = openC();
    c.user1 = "  verse ";
    c.user2 = "capo 2";
    draw(c);
    EXPECT_EQ(c.user1, "verse");
    const auto l1 = printsOf("verse"), l2 = printsOf("capo 2"), name = printsOf("C");
    ASSERT_EQ(l1.size(), 1u);
    ASSERT_EQ(l2.size(), 1u);
    ASSERT_EQ(name.size(), 1u);
    const double start = std::nearbyint(2000 - 300 - 30.0);
    EXPECT_DOUBLE_EQ(l2[0].y1, start - th(12));
    EXPECT_DOUBLE_EQ(l1[0].y1, start - th(12) - th(10));
    EXPECT_TRUE(l1[0].bold);
    EXPECT_FALSE(l2[0].bold);
    EXPECT_DOUBLE_EQ(name[0].y1, l1[0].y1 - th(20));
}

TEST_F(Renderer, InstrumentNameFollowsTheLastLabelRow)
{
    params.ShowNotes = -1;
    params.ShowInstrumentName = -1;
    Call c = openC();
    draw(c);
    const auto name = printsOf("Guitar - 6 String");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_DOUBLE_EQ(name[0].y1, 3500 + th(10));
    EXPECT_DOUBLE_EQ(name[0].x1, 1000 + 750 - tw("Guitar - 6 String", 10) / 2);
}

TEST_F(Renderer, LabelFontSizeZeroIsRepairedToTen)
{
    params.LabelFontSize = 0;
    params.ShowIntervals = -1;
    Call c = openC();
    draw(c);
    EXPECT_EQ(params.LabelFontSize, 10);
}

TEST_F(Renderer, TenStringDecimalTokenReadsAsStringTen)
{
    foundation.NumStrings = 10;
    Call c;
    c.voicing = ":10-1:93:82:70:60:50:40:30:20:10";
    c.intervals = ":X:1:3:5:1:3:5:1:3:5";
    c.stringCount = 10;
    c.rangeTop = 10;
    c.gridWidth = 2700;
    draw(c);
    const auto x = printsOf("X");
    ASSERT_EQ(x.size(), 1u);
    EXPECT_DOUBLE_EQ(x[0].x1, 1000 - tw("X", 13.5) / 2); // string 10 is left-most
    EXPECT_EQ(c.voicing.substr(0, 4), "A-1:");
}

TEST_F(Renderer, ColourTextThatIsNoNumberKeepsTheColourInForce)
{
    state.DiagramColors[0] = "";
    Call c = openC();
    draw(c);
    const auto circles = surface.of(DrawOp::Circle);
    ASSERT_EQ(circles.size(), 5u);
    EXPECT_EQ(circles[0].fillColor, 0); // the preparation's fill colour stays
    EXPECT_TRUE(log().empty());
}

TEST_F(Renderer, EntryTestsAndFailures)
{
    {
        Call c = openC();
        c.ss = 0;
        draw(c);
        EXPECT_TRUE(surface.ops.empty());
    }
    {
        Call c = openC();
        c.voicing = std::string(1, '\0') + "junk";
        draw(c);
        EXPECT_TRUE(surface.ops.empty());
        EXPECT_TRUE(log().empty());
    }
    {
        Call c = openC();
        c.voicing.clear();
        c.caller = "EmptyVoicing";
        draw(c);
        EXPECT_TRUE(surface.ops.empty());
        EXPECT_NE(log().find("mQX_Routines,gDrawDiagram:EmptyVoicing,EmptyVoicing, 5,"), std::string::npos) << log();
    }
    {
        Call c = openC();
        c.fs = 0;
        c.caller = "ZeroFret";
        draw(c);
        EXPECT_TRUE(surface.ops.empty());
        EXPECT_NE(log().find("ZeroFret, 11,"), std::string::npos) << log();
    }
    {
        Call c = openC();
        c.intervals = ":X:1:3";
        c.caller = "ShortIntervals";
        draw(c);
        EXPECT_NE(log().find("ShortIntervals, 5,"), std::string::npos) << log();
        EXPECT_EQ(surface.of(DrawOp::Circle).size(), 2u); // strings 5 and 4 were drawn
    }
}

TEST_F(Renderer, FretsShownZeroStopsAtTheFirstMark)
{
    Call c = openC();
    c.fretsShown = 0;
    c.caller = "NoFrets";
    draw(c);
    EXPECT_TRUE(surface.of(DrawOp::Circle).empty());
    EXPECT_NE(log().find("NoFrets, 11,"), std::string::npos) << log();
}

TEST_F(Renderer, DotRadiusFollowsTheSmallerSpacing)
{
    EXPECT_EQ(ChordDotRadius(200, 300), 60);
    EXPECT_EQ(ChordDotRadius(300, 300), 90);
    EXPECT_EQ(ChordDotRadius(340, 360), 15 * static_cast<int>(0.325 * 340 / 15));
}

// A name measured on the drawing surface leaves the surface at the name's
// font size whenever the name is laid out, also when no text is left to wrap
// after a lookup; at font size 0 or for an empty name the surface keeps its
// own size.
TEST_F(Renderer, NameMeasuredOnTheSurfaceLeavesItAtTheNameSize)
{
    struct Case {
        const char *name, *intervals;
        bool incomplete;
        int16_t fontSize;
        double after;
    };
    const Case cases[] = {
        {"C7(no 5th)", "1:3:5:b7", false, 10, 10},
        {"C", "X:1:3:X:b7:1", true, 12, 12}, // the formula table names nothing
        {"C7", "1:3:5:b7", false, 0, 7},
        {" (all varients)", "1:3:5", false, 10, 7},
    };
    params.ShowFretPosition = kTrue; // its "." is measured at 16
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        surface.setFontSize(7);
        ChordLabelInput in = LabelInputOf(params);
        in.ChordName = c.name;
        in.Intervals = c.intervals;
        in.IncompleteChords = c.incomplete;
        in.GridWidth = 450;
        in.FontSize = c.fontSize;
        in.ToneCount = 3;
        SurfaceLabelText(env.naming(), surface, in);
        EXPECT_EQ(surface.fontSize(), c.after);
    }
}

} // namespace
} // namespace qx

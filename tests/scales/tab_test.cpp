// The tablature engine on a recording surface: 10 twips per point per
// character, 24 twips per point per line of text.
#include "tests/common/recordeddrawing.h"
#include "tests/common/testsupport.h"
#include "platform/recordingsurface.h"
#include "scales/tab/tabdraw.h"
#include "scales/tab/tablayout.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace qx;
using qx::test::printsOf;
using qx::test::th;
using qx::test::tw;

namespace {

// Tab bundles a layout, its band table and a recording surface. The constructor runs InitTabLayout
// and then one LayoutTabBands pass for the given string count, so each test starts from the bands
// as InitTabLayout leaves them, already measured on this surface.
struct Tab {
    TabLayout layout;
    TabBands bands;
    RecordingSurface pic;
    Tab(int strings = 6)
    {
        InitTabLayout(layout, bands);
        LayoutTabBands(layout, bands, pic, strings);
    }
    // relayout re-runs only LayoutTabBands, so the Open flags and layout fields a test changed
    // between calls are laid out again instead of being reset by InitTabLayout.
    void relayout(int strings = 6) { LayoutTabBands(layout, bands, pic, strings); }
};

// Builds one NoteStep. The value defaults to 8, and the measure and beat default to 1. String,
// fret, measure and beat are narrowed to int16_t, so arguments must fit that range.
NoteStep step(int stepNo, int string, int fret, float value = 8, int measure = 1, int beat = 1)
{
    NoteStep s;
    s.Step = stepNo;
    s.StringNumber = static_cast<int16_t>(string);
    s.Fret = static_cast<int16_t>(fret);
    s.NoteValue = value;
    s.Measure = static_cast<int16_t>(measure);
    s.Beat = static_cast<int16_t>(beat);
    return s;
}

} // namespace

// With the default bands the meter runs from 300 for 280 twips and the annotations start at 580.
// The staff follows the annotations and is 8 string spacings of 210 plus one 10-point line tall.
TEST(TabLayout, DefaultBandsStackMeterAnnotationsAndStaff)
{
    Tab t;
    EXPECT_DOUBLE_EQ(t.layout.MeterTop, 300);
    EXPECT_DOUBLE_EQ(t.layout.MeterHeight, 280);
    // MeterLeft lies two and a half 370-twip columns right of the 300 margin: 925 + 300 = 1225.
    EXPECT_DOUBLE_EQ(t.layout.MeterLeft, 370 * 2.5 + 300);
    EXPECT_DOUBLE_EQ(t.layout.AnnotationsTop, 580);
    EXPECT_DOUBLE_EQ(t.layout.AnnotationsHeight, th(7));
    EXPECT_DOUBLE_EQ(t.layout.TabTop, 580 + th(7));
    EXPECT_DOUBLE_EQ(t.layout.TabLeft, 300);
    EXPECT_DOUBLE_EQ(t.layout.TabHeight, 8 * 210 + th(10));
    // Closed rows report a zero top in the layout's own fields and a zero height in the band
    // table, whatever the band table's Top holds.
    for (double top : {t.layout.ChordNamesTop, t.layout.ChordDiagramsTop, t.layout.ControlBarTop, t.layout.LyricsTop})
        EXPECT_EQ(top, 0);
    for (int b : {BandChordNames, BandChordDiagrams, BandControlBar, BandLyrics})
        EXPECT_EQ(t.bands[b].Height, 0) << b;
    // A closed row keeps the running top: the next open band's.
    EXPECT_DOUBLE_EQ(t.bands[BandChordNames].Top, 580);
    // Lyrics is the last row and is closed, so its Top is the running total after the staff, which
    // is the staff's bottom edge.
    EXPECT_DOUBLE_EQ(t.bands[BandLyrics].Top, t.layout.TabTop + t.layout.TabHeight);
    EXPECT_EQ(t.bands[BandTabStaff].Name, "TAB Staff");
    EXPECT_TRUE(t.bands[BandTabStaff].FontBold);
    // Measuring left the surface's font size alone.
    EXPECT_DOUBLE_EQ(t.pic.fontSize(), 8.25);
}

TEST(TabLayout, OpeningAndClosingBandsMovesTheOnesBelow)
{
    Tab t;
    const double staffTop = t.layout.TabTop;
    // Closing the meter takes its full 280 twips out of the stack, and the staff rises by that
    // amount.
    t.bands[BandMeter].Open = false;
    t.relayout();
    EXPECT_EQ(t.layout.MeterTop, 0);
    EXPECT_DOUBLE_EQ(t.layout.TabTop, staffTop - 280);
    // The sentinel -7 only has to be something other than BandMeter. The check is that none of
    // three y values inside the meter's old span still finds the meter, whatever TabBandAt writes
    // otherwise.
    int band = -7;
    for (double y : {301.0, 450.0, 579.0})
        TabBandAt(t.layout, 0, y, band);
    EXPECT_NE(band, BandMeter);

    // Reopening the meter and opening chord names inserts a row one 12-point line tall directly
    // under the meter at 580. Every band below, the staff included, moves down by exactly that
    // height.
    t.bands[BandMeter].Open = true;
    t.bands[BandChordNames].Open = true;
    t.relayout();
    EXPECT_DOUBLE_EQ(t.layout.ChordNamesTop, 580);
    EXPECT_DOUBLE_EQ(t.layout.TabTop, staffTop + th(12));
    band = 0;
    // The probe is the midpoint of the new chord-name row, clear of both exclusive edges.
    TabBandAt(t.layout, 0, 580 + th(12) / 2, band);
    EXPECT_EQ(band, BandChordNames);
}

// A y equal to a band's top or bottom belongs to no band. For example 300 and 580 bound the meter,
// so only 301 to 579 find it, and likewise for the staff's edges. The x of 12345 shows that only y
// decides the band here.
TEST(TabLayout, BandAtEdgesIsExclusive)
{
    Tab t;
    const double staffTop = t.layout.TabTop, staffBottom = staffTop + t.layout.TabHeight;
    struct Case {
        double y;
        int expected;
    } cases[] = {
        {299, -1},
        {300, -1},
        {301, BandMeter},
        {579, BandMeter},
        {580, -1},
        {581, BandAnnotations},
        {staffTop, -1},
        {staffTop + 1, BandTabStaff},
        {staffBottom - 1, BandTabStaff},
        {staffBottom, -1},
        {staffBottom + 5, -1},
    };
    for (const Case &c : cases) {
        // band is reset to -1 before each call, so a case expecting -1 passes whether TabBandAt
        // writes -1 or leaves band untouched.
        int band = -1;
        TabBandAt(t.layout, 12345, c.y, band);
        EXPECT_EQ(band, c.expected) << "y " << c.y;
    }
}

// Columns are counted from MeterLeft at ColumnWidth each, eight per measure. Column 9, at x0 + 8w,
// gives measure 2 division 1, and column 17 gives measure 3 division 1.
TEST(TabLayout, PointToMeasureCountsColumnsFromTheFirst)
{
    Tab t;
    const double w = t.layout.ColumnWidth, x0 = t.layout.MeterLeft;
    for (int col = 1; col <= 17; ++col) {
        int m = -9, d = -9;
        TabPointToMeasure(t.layout, x0 + (col - 1) * w, 0, m, d);
        EXPECT_EQ(m, (col - 1) / 8 + 1) << col;
        EXPECT_EQ(d, (col - 1) % 8 + 1) << col;
    }
    // Two columns left of the first column yields measure 0 or below; the result is not clamped to
    // 1.
    int m = 9, d = 9;
    TabPointToMeasure(t.layout, x0 - 2 * w, 0, m, d);
    EXPECT_LE(m, 0);
}

// Each field of the chord string is a string number followed by its fret, and the -1 on string 6
// is the X of the comment above.
TEST(TabDraw, ChordColumnPutsTheLowestStringOnTheBottomLine)
{
    Tab t;
    // X 3 2 0 1 0 from the lowest string up: strings 6..1.
    DrawChordAsTab(t.layout, t.pic, 6, ":6-1:53:42:30:21:10");
    // The column is three string spacings right of TabLeft: 300 + 630 = 930.
    const double x = t.layout.TabLeft + 3 * 210;
    // Slot 0 is unused, and the -1 for string 6 marks the muted string, which the loop skips.
    const int frets[7] = {0, 0, 1, 0, 2, 3, -1}; // by string, 1 = top line
    std::size_t printed = 0;
    for (int s = 1; s <= 6; ++s) {
        if (frets[s] < 0)
            continue;
        // String s lies at TabTop + s·210. A print whose top is half a 10-point line above that y
        // is centred on the string line.
        const double y = t.layout.TabTop + s * 210 - th(10) / 2;
        bool found = false;
        for (const DrawOp &op : printsOf(t.pic, std::to_string(frets[s])))
            found = found || (op.x1 == x && op.y1 == y);
        EXPECT_TRUE(found) << "string " << s;
        ++printed;
    }
    // Five prints for six strings confirms that the muted string draws nothing at all.
    EXPECT_EQ(t.pic.of(DrawOp::Print).size(), printed);
    for (const DrawOp &op : t.pic.of(DrawOp::Print)) {
        EXPECT_EQ(op.foreColor, t.layout.FretColor);
        EXPECT_TRUE(op.bold);
        EXPECT_LT(op.y1, t.layout.TabTop + 6 * 210 - th(10)); // nothing on the bottom line
    }
}

// This runs for 4, 6 and 7 strings. Each string gets exactly one horizontal line from the 300
// margin to xe, and the clef letters and the time signature are printed once per surface.
TEST(TabDraw, StaffHasOneLinePerStringAClefAndTheTimeSignature)
{
    for (int n : {4, 6, 7}) {
        Tab t(n);
        RecordingSurface second;
        DrawTabStaff(t.layout, t.pic, 9000, &second, n);
        // xe counts whole 8-column measures of 2960 twips in the 8700 twips past the margin:
        // floor(8700 / 2960) = 2. Then 5920 + 740 + 300 − 100 = 6860.
        const double xe = std::floor((9000 - 300) / (8 * 370.0)) * 8 * 370 + 2 * 370 + 300 - 100;
        for (int s = 1; s <= n; ++s) {
            const auto across = qx::test::linesAcrossAt(t.pic, t.layout.TabTop + s * 210);
            ASSERT_EQ(across.size(), 1u) << s;
            EXPECT_DOUBLE_EQ(across[0].x1, 300);
            EXPECT_DOUBLE_EQ(across[0].x2, xe);
        }
        EXPECT_EQ(qx::test::linesDownAt(t.pic, 300).size(), 1u);
        EXPECT_EQ(qx::test::linesDownAt(t.pic, 325).size(), 1u);
        for (const char *letter : {"T", "A", "B"}) {
            ASSERT_EQ(printsOf(t.pic, letter).size(), 1u) << letter;
            EXPECT_DOUBLE_EQ(printsOf(t.pic, letter)[0].x1, 480);
            EXPECT_EQ(printsOf(t.pic, letter)[0].fontSize, 18);
        }
        EXPECT_LT(printsOf(t.pic, "T")[0].y1, printsOf(t.pic, "A")[0].y1);
        EXPECT_LT(printsOf(t.pic, "A")[0].y1, printsOf(t.pic, "B")[0].y1);
        // " 4" is printed twice, and afterwards both the main surface and the second one are left
        // at 10 points.
        EXPECT_EQ(printsOf(t.pic, " 4").size(), 2u);
        EXPECT_EQ(t.pic.fontSize(), 10);
        EXPECT_EQ(second.fontSize(), 10);
    }
    Tab t;
    // A zero TimeSignatureFontSize suppresses the time signature, and a null second surface is
    // accepted.
    t.layout.TimeSignatureFontSize = 0;
    DrawTabStaff(t.layout, t.pic, 9000, nullptr, 6);
    EXPECT_TRUE(printsOf(t.pic, " 4").empty());
}

TEST(TabDraw, NotesGetCentredFretsAndAStemOrAnOvalPerGroup)
{
    Tab t;
    const double s = 210, top = t.layout.TabTop;
    const double bandBottom = t.bands[BandTabStaff].Top + t.bands[BandTabStaff].Height;
    // colX gives a column's centre as 1.5 columns in from the margin; for example colX(2) = 300 +
    // 3.5·370 = 1595.
    auto colX = [&](int c) { return 300 + (c + 1.5) * 370; };

    // All three eighths share step 2, so they form one chord group with one stem.
    NoteSequence eighths;
    eighths.add(step(2, 3, 5));
    eighths.add(step(2, 1, 12));
    eighths.add(step(2, 5, 7));
    // The font is set to 10 because the expected centring uses tw(…, 10).
    t.pic.setFontSize(10);
    DrawTabNotes(t.layout, t.bands, t.pic, eighths, 1, 3);
    ASSERT_EQ(printsOf(t.pic, "12").size(), 1u);
    EXPECT_DOUBLE_EQ(printsOf(t.pic, "12")[0].x1, colX(2) - tw("12", 10) / 2);
    EXPECT_DOUBLE_EQ(printsOf(t.pic, "12")[0].y1, top + 1 * s - th(10) / 2);
    auto lines = t.pic.of(DrawOp::Line);
    ASSERT_EQ(lines.size(), 1u); // one stem for the chord
    // The stem's x uses the width of "24" rather than the fret printed, so it does not move with
    // the fret digits.
    EXPECT_DOUBLE_EQ(lines[0].x1, colX(2) - tw("24", 10) / 2);
    EXPECT_DOUBLE_EQ(lines[0].y1, top + 3.5 * s); // half a string below the group's first step
    // The stem stops half a string spacing above the staff band's bottom.
    EXPECT_DOUBLE_EQ(lines[0].y2, bandBottom - s / 2);
    EXPECT_TRUE(t.pic.of(DrawOp::Arc).empty());

    RecordingSurface oval;
    oval.setFontSize(10);
    // Half notes (value 2) get an oval instead of a stem-only mark. One lower half-arc from π to
    // 2π sits a quarter spacing below string 5 (5.25·s), and one upper half-arc sits a quarter
    // spacing above string 1 (0.75·s).
    NoteSequence halves;
    halves.add(step(1, 3, 5, 2));
    halves.add(step(1, 1, 12, 2));
    halves.add(step(1, 5, 7, 2));
    DrawTabNotes(t.layout, t.bands, oval, halves, 1, 3);
    const double w = tw("77", 10);
    const auto arcs = oval.of(DrawOp::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_DOUBLE_EQ(arcs[0].y1, top + 5.25 * s); // below the bottom note
    EXPECT_NEAR(arcs[0].start, M_PI, 1e-9);
    EXPECT_NEAR(arcs[0].end, 2 * M_PI, 1e-9);
    EXPECT_DOUBLE_EQ(arcs[1].y1, top + 0.75 * s); // above the top note
    EXPECT_NEAR(arcs[1].end, M_PI, 1e-9);
    for (const DrawOp &a : arcs) {
        // The oval's x and radius come from the width of "77" plus 10, not from the frets printed,
        // so every oval is the same width.
        EXPECT_DOUBLE_EQ(a.x1, colX(1) - 10);
        EXPECT_DOUBLE_EQ(a.r, w / 2 + 10);
    }
    EXPECT_EQ(oval.of(DrawOp::Line).size(), 3u); // stem, left side, right side

    RecordingSurface none;
    // A range whose first step comes after its last draws nothing, not even a clear.
    DrawTabNotes(t.layout, t.bands, none, halves, 2, 1);
    EXPECT_TRUE(none.ops.empty());
}

// Steps 1, 2, 2 and 3 make three groups, the middle one holding two notes. That gives four fret
// prints but only three stems.
TEST(TabDraw, GroupsFollowOneAnotherOnlyWhileStepsRise)
{
    Tab t;
    NoteSequence seq;
    seq.add(step(1, 2, 1));
    seq.add(step(2, 2, 3));
    seq.add(step(2, 3, 2));
    seq.add(step(3, 4, 0));
    t.pic.setFontSize(10);
    DrawTabNotes(t.layout, t.bands, t.pic, seq, 1, 4);
    EXPECT_EQ(t.pic.of(DrawOp::Print).size(), 4u);
    EXPECT_EQ(t.pic.of(DrawOp::Line).size(), 3u); // one stem per group
}

TEST(TabDraw, ViewOfAnEmptySequenceDrawsStaffAndMeasureOne)
{
    Tab t;
    NoteSequence seq;
    const auto notes = NewTabAnnotationList();
    DrawTabView(t.layout, t.bands, t.pic, 9000, seq, notes, 1, 0, 6);
    ASSERT_EQ(printsOf(t.pic, "1").size(), 1u);
    // For an empty sequence, measure number 1 is still printed 21 twips above the staff band's
    // top, and each open band is shaded once.
    EXPECT_DOUBLE_EQ(printsOf(t.pic, "1")[0].y1, t.bands[BandTabStaff].Top - 21);
    EXPECT_EQ(t.pic.of(DrawOp::FilledBox).size(), 3u); // the three open bands shaded
    EXPECT_EQ(qx::test::linesAcrossAt(t.pic, t.layout.TabTop + 210).size(), 1u);
    // Meter: baseline plus one tick per visible column.
    const int columns = TabVisibleColumns(t.layout, 9000);
    // A 9000-twip view shows 16 columns, two 8-column measures.
    EXPECT_EQ(columns, 16);
    EXPECT_EQ(qx::test::linesAcrossAt(t.pic, 300).size(), 1u);
}

TEST(TabDraw, AnnotationsKeepDescendingStartsAndDrawInsideTheirWindow)
{
    // A new list holds two records. After three adds the size is 5, with the added records at
    // indices 1 to 3 ordered by descending StartMeasure whatever the insertion order, and the
    // list's empty record pushed to the end.
    auto list = NewTabAnnotationList();
    for (int m : {3, 1, 2})
        AddTabAnnotation(list, 99, "m" + std::to_string(m), m, m, 1, 2, 0, 0);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1].StartMeasure, 3);
    EXPECT_EQ(list[2].StartMeasure, 2);
    EXPECT_EQ(list[3].StartMeasure, 1);
    EXPECT_EQ(list[4].Text, ""); // the empty record moved down
    // A start below every record goes last, where drawing finds it.
    AddTabAnnotation(list, 99, "neg", -1, 1, 1, 2, 0, 0);
    EXPECT_EQ(list.back().Text, "neg");

    Tab t;
    // FirstMeasure 1 puts measure 1 at the origin that the X formula below assumes.
    t.layout.FirstMeasure = 1;
    auto notes = NewTabAnnotationList();
    AddTabAnnotation(notes, 14, "P.M.", 1, 1, 2, 6, 0, 0);
    AddTabAnnotation(notes, 21, "P.H.", 2, 2, 1, 3, 0, 0);
    AddTabAnnotation(notes, 16, "tr", 2, 2, 4, 8, 0, 0);
    // late starts in measure 2 but ends in measure 5, outside the drawn measures 1 to 3, so none
    // of it is drawn.
    AddTabAnnotation(notes, 99, "late", 2, 5, 1, 2, 0, 0); // ends outside measures 1..3
    DrawTabAnnotations(t.layout, t.bands, t.pic, notes, 8421504, 1, 3, 1, 8, 0, 0);
    EXPECT_EQ(printsOf(t.pic, "P.M.").size(), 1u);
    EXPECT_EQ(printsOf(t.pic, "P.H.").size(), 1u);
    EXPECT_EQ(printsOf(t.pic, "tr").size(), 1u);
    EXPECT_TRUE(printsOf(t.pic, "late").empty());
    // P.M.: text centred on measure 1 division 2, a dotted extension to 6.5.
    auto X = [&](double m, double d) { return 8 * 370 * (m - 1) + 1.5 * 370 + 300 + 370 * d; };
    EXPECT_DOUBLE_EQ(printsOf(t.pic, "P.M.")[0].x1, X(1, 2) - tw("P.M.", 7) / 2);
    // Only P.M. draws a dotted line, and its extension ends at division 6.5.
    const auto dotted = qx::test::drawn(t.pic, DrawOp::Line, [](const DrawOp &o) { return o.drawStyle == DrawDot; });
    ASSERT_EQ(dotted.size(), 1u);
    EXPECT_DOUBLE_EQ(dotted[0].x2, X(1, 6.5));
    // P.H.: a wavy line of half circles from the end of its text to division 3.
    const auto arcs = t.pic.of(DrawOp::Arc);
    ASSERT_FALSE(arcs.empty());
    // The P.H. wave is made of half circles, so its arcs come out in an even count.
    EXPECT_EQ(arcs.size() % 2, 0u);
    EXPECT_FALSE(t.pic.of(DrawOp::Print).empty());
    EXPECT_FALSE(printsOf(t.pic, "~").empty());

    RecordingSurface closed;
    t.bands[BandAnnotations].Open = false;
    // With the annotation band closed, DrawTabAnnotations draws nothing at all.
    DrawTabAnnotations(t.layout, t.bands, closed, notes, 0, 1, 3, 1, 8, 0, 0);
    EXPECT_TRUE(closed.ops.empty());
}

TEST(TabDraw, RepeatSignsSitAtTheMeasureEdges)
{
    Tab t;
    RecordingSurface fwd, back;
    DrawForwardRepeat(t.layout, t.bands, fwd, 2, 6, 1);
    DrawBackwardRepeat(t.layout, t.bands, back, 2, 6, 1);
    // Measure 2 starts 8 columns after measure 1, whose first column's left edge is LeftMargin + 2 w.
    const double x = 8 * 370 + 300 + 2 * 370;
    const double xEnd = 16 * 370 + 300 + 2 * 370;
    ASSERT_EQ(fwd.of(DrawOp::FilledBox).size(), 1u);
    EXPECT_DOUBLE_EQ(fwd.of(DrawOp::FilledBox)[0].x1, x);
    EXPECT_DOUBLE_EQ(fwd.of(DrawOp::FilledBox)[0].x2, x + 35);
    EXPECT_DOUBLE_EQ(back.of(DrawOp::FilledBox)[0].x1, xEnd - 35);
    const auto dots = fwd.of(DrawOp::Circle);
    ASSERT_EQ(dots.size(), 2u);
    // y1 is string 1's line. For six strings the middle is 2.5 spacings below it, between strings
    // 3 and 4, and the two dots sit one spacing either side of that middle.
    const double y1 = t.bands[BandTabStaff].Top + 210;
    EXPECT_DOUBLE_EQ(dots[0].x1, x + 150);
    EXPECT_DOUBLE_EQ(dots[0].y1, y1 + 2.5 * 210 - 210); // even string count: a whole string either side
    EXPECT_DOUBLE_EQ(dots[1].y1, y1 + 2.5 * 210 + 210);
    EXPECT_EQ(back.of(DrawOp::Circle)[0].x1, xEnd - 150);
    // Drawing the repeat leaves the surface's fill style transparent.
    EXPECT_EQ(fwd.fillStyle(), FillTransparent);
}

TEST(TabText, ThreeMeasuresPerLineWithBarsAndFrets)
{
    TabLayout layout;
    TabBands bands;
    InitTabLayout(layout, bands);
    NoteSequence seq;
    seq.add(step(1, 1, 12, 8, 3, 8)); // two digits at beat 8 of measure 3: positions 96, 97
    seq.add(step(1, 2, 5, 8, 1, 1));  // position 4
    seq.add(step(1, 2, 7, 8, 4, 1));  // measure 4: left out
    seq.add(step(1, 3, 9, 8, 3, 30)); // beyond the line: clipped
    const std::string text = TabText(layout, seq, 3);
    // Each line is 100 characters, with bars at indices 0, 33, 65 and 99. The "12" at beat 8 of
    // measure 3 lands at indices 95 and 96, and the 5 at beat 1 of measure 1 lands at index 3.
    const std::string plain =
        "|" + std::string(32, '-') + "|" + std::string(31, '-') + "|" + std::string(33, '-') + "|";
    ASSERT_EQ(plain.size(), 100u);
    std::string l1 = plain, l2 = plain;
    l1[95] = '1', l1[96] = '2';
    l2[3] = '5';
    // Every line, the last included, ends in CRLF.
    EXPECT_EQ(text, l1 + "\r\n" + l2 + "\r\n" + plain + "\r\n");

    qx::test::TempFolders tmp;
    std::filesystem::create_directories(tmp.user());
    const auto target = tmp.user() / "text.tab";
    // The exported file holds exactly TabText's string, and the export fails when the target's
    // parent folders do not exist.
    ASSERT_TRUE(ExportTabText(layout, seq, 3, target));
    EXPECT_EQ(qx::test::readFile(target), text);
    EXPECT_FALSE(ExportTabText(layout, seq, 3, tmp.user() / "missing" / "deeper" / "text.tab"));
}

// The chord page's window-free logic: visible range, cells, insertion
// places of a drag, moving, adding and deleting chords, common information.
#include "pages/pageview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

// Builds a five-fret diagram with the given name, voicing, start fret and string count.
ChordDiagramRecord chord(const std::string &name, const std::string &voicing, int16_t startFret = 1,
                         int16_t strings = 6)
{
    ChordDiagramRecord c;
    c.ChordName = name;
    c.Voicing = voicing;
    c.StartFret = startFret;
    c.StringCount = strings;
    c.FretsShown = 5;
    return c;
}

// A page whose chords carry their original position in UserLabel1.
PageModel numberedPage(int n)
{
    // Chords fill slots 1..n; the page keeps its slot 0 unused, as order() and the tests index
    // from 1.
    PageModel p;
    for (int i = 1; i <= n; ++i) {
        ChordDiagramRecord c = chord("C", ":" + std::to_string(i));
        c.UserLabel1 = std::to_string(i);
        p.PageChords.push_back(c);
    }
    p.NumChords = static_cast<int16_t>(n);
    return p;
}

std::vector<int> order(const PageModel &p)
{
    std::vector<int> out;
    // Reads the labels back in page order; slot 0 is skipped.
    for (int i = 1; i <= p.NumChords; ++i)
        out.push_back(std::stoi(p.PageChords[static_cast<size_t>(i)].UserLabel1.trimmed()));
    return out;
}

TEST(PageView, VisibleRangeAndScrollBar)
{
    struct Case {
        int16_t chords, rows, cols, first;
        int16_t wantFirst, wantLast;
        bool scroll;
    };
    // Each case gives chords, rows, columns, the requested first chord, the expected first and
    // last and whether the scroll bar shows. With 3 × 4 = 12 cells, 30 chords from 25 show 25..30,
    // and a requested first of 0 is raised to 1.
    const Case cases[] = {
        {6, 2, 4, 1, 1, 6, false},   // fits: cells 7 and 8 stay empty
        {12, 3, 4, 5, 1, 12, false}, // exactly one screen
        {30, 3, 4, 25, 25, 30, true}, {30, 3, 4, 1, 1, 12, true}, {30, 3, 4, 0, 1, 12, true},
    };
    for (const Case &c : cases) {
        const VisibleRange r = ComputeVisibleRange(c.chords, c.rows, c.cols, c.first);
        EXPECT_EQ(r.First, c.wantFirst) << c.chords << " from " << c.first;
        EXPECT_EQ(r.Last, c.wantLast) << c.chords << " from " << c.first;
        EXPECT_EQ(r.ScrollVisible, c.scroll) << c.chords;
        // With a scroll bar, a large step is one screen (rows × columns) and a small step one row
        // (columns).
        if (c.scroll) {
            EXPECT_EQ(r.ScrollMin, 1);
            EXPECT_EQ(r.ScrollMax, c.chords);
            EXPECT_EQ(r.LargeChange, c.rows * c.cols);
            EXPECT_EQ(r.SmallChange, c.cols);
            EXPECT_EQ(r.ScrollValue, c.wantFirst);
        }
    }
    EXPECT_EQ(RangeText(1, 12, 30), " 1 -  12 of  30");
    EXPECT_EQ(RangeText(25, 30, 30), " 25 -  30 of  30");
}

TEST(PageView, CellsFitAndPlace)
{
    // 10000 wide less a 255 bar and 100 offset holds 4 cells of 2400.
    GridFit f = FitCells(10000, 5000, 255, 100, 2400, 2400);
    // (10000 − 255 − 100) / 2400 = 4.02, so four whole columns.
    EXPECT_EQ(f.Columns, 4);
    EXPECT_EQ(f.Rows, 2);
    // A canvas narrower than one cell still shows one column and row.
    f = FitCells(1000, 500, 255, 100, 2400, 2400);
    EXPECT_EQ(f.Columns, 1);
    EXPECT_EQ(f.Rows, 1);
    // Chord k of the shown range: row k div columns, column k mod columns;
    // 2.5 x 1 rounds to 2 and 2.5 x 3 to 8 (halves to even).
    EXPECT_EQ(CellOriginAt(1, 4, 2.5F, 10, 100, 50).Left, 102);
    EXPECT_EQ(CellOriginAt(3, 4, 2.5F, 10, 100, 50).Left, 108);
    EXPECT_EQ(CellOriginAt(5, 4, 2.5F, 10, 100, 50).Top, 60);
    EXPECT_EQ(CellOriginAt(5, 4, 2.5F, 10, 100, 50).Left, 102);
}

TEST(PageView, ScrollKeepsTheCurrentCellOnAChord)
{
    int16_t cell = 9, previous = 1;
    // With first chord 25 of 30, cell 9 is past the last shown chord, so it drops to 6 and the
    // previous cell takes the old 9; cell 3 is on a chord and nothing changes.
    ScrollCurrentCell(30, 25, cell, previous); // six chords shown
    EXPECT_EQ(cell, 6);
    EXPECT_EQ(previous, 9);
    cell = 3;
    previous = 1;
    ScrollCurrentCell(30, 25, cell, previous);
    EXPECT_EQ(cell, 3);
    EXPECT_EQ(previous, 1);
}

// Two rows of three cells, chords 1..5 (cell 6 empty); grids 600 wide and
// 1000 high, cells 1000 apart across and 2000 down, starting at 200,100.
ChordBoxTable sampleTable()
{
    // Entry k holds left, top, right, bottom and the chord number. Rows run 100..1100 and
    // 2100..3100; columns run 200..800, 1200..1800 and 2200..2800.
    ChordBoxTable t(301);
    for (int k = 1; k <= 5; ++k) {
        const float left = 200 + 1000.0F * ((k - 1) % 3), top = 100 + 2000.0F * ((k - 1) / 3);
        t[static_cast<size_t>(k)] = {left, top, left + 600, top + 1000, static_cast<int16_t>(k)};
    }
    return t;
}

TEST(PageView, DropPlacesOverTheFourPlaces)
{
    const ChordBoxTable t = sampleTable();
    const double W = 3500;
    struct Case {
        const char *what;
        double x, y;
        int16_t after, cell;
        float markerX;
    };
    // Between cells 1 (right edge 800) and 2 (left edge 1200) the marker sits at 1000, the middle
    // of the gap. Right of column 3 it is midway between 2800 and the width W. After chord 5 it is
    // 1800 plus twice the last argument, 2032.
    const Case cases[] = {
        {"before the first cell of row 2", 100, 2500, 3, 3, 100},
        {"before the first cell of row 1", 50, 500, 0, 0, 100},
        {"between cells 1 and 2", 1000, 500, 1, 1, 1000},
        {"right of the last column", 2900, 500, 3, 3, (3500 + 2800) / 2.0F},
        {"after the last chord", 1900, 2500, 5, 5, 1800 + 2 * 116.0F},
    };
    for (const Case &c : cases) {
        const DropPlace p = FindDropPlace(t, 2, 3, c.x, c.y, W, 116);
        ASSERT_TRUE(p.found) << c.what;
        EXPECT_EQ(p.DropAfterChord, c.after) << c.what;
        EXPECT_EQ(p.DropCell, c.cell) << c.what;
        EXPECT_FLOAT_EQ(p.MarkerX, c.markerX) << c.what;
    }
    // The marker covers the middle three fifths of the grid.
    const DropPlace p = FindDropPlace(t, 2, 3, 1000, 500, W, 116);
    EXPECT_FLOAT_EQ(p.MarkerTop, 300);
    EXPECT_FLOAT_EQ(p.MarkerBottom, 900);
    EXPECT_TRUE(p.betweenCells);
    // Over a grid, or between the rows: no place.
    EXPECT_FALSE(FindDropPlace(t, 2, 3, 1500, 500, W, 116).found);
    EXPECT_FALSE(FindDropPlace(t, 2, 3, 1000, 1500, W, 116).found);
    // A table shorter than the grid of cells: nothing.
    EXPECT_FALSE(FindDropPlace(ChordBoxTable(4), 2, 3, 1000, 500, W, 116).found);
}

TEST(PageView, RightOfTheLastCellOfAFullGrid)
{
    ChordBoxTable t = sampleTable();
    // Chord 6 fills the last cell, so the right of its edge at 2800 places a drop after it.
    t[6] = {2200, 2100, 2800, 3100, 6};
    const DropPlace p = FindDropPlace(t, 2, 3, 3000, 2500, 3500, 116);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.DropAfterChord, 6);
    EXPECT_EQ(p.DropCell, 6);
}

TEST(PageView, SingleColumnDropsRightOfEveryCell)
{
    ChordBoxTable t(301);
    t[1] = {200, 100, 800, 1100, 1};
    t[2] = {200, 2100, 800, 3100, 2};
    // Left of a grid is no place with one column; right of it is.
    EXPECT_FALSE(FindDropPlace(t, 2, 1, 100, 500, 2000, 116).found);
    const DropPlace p = FindDropPlace(t, 2, 1, 900, 500, 2000, 116);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.DropAfterChord, 1);
}

TEST(PageView, MoveChordKeepsTheOthersInOrder)
{
    struct Case {
        int16_t s, e;
        std::vector<int> want;
        bool moved;
        int16_t cellGrowth;
    };
    // Each case moves chord s to just after chord e, with e = 0 meaning the front. The current
    // cell of 4 grows by one in exactly the cases where e is less than s, including source 7,
    // which moves nothing.
    const Case cases[] = {
        {5, 2, {1, 2, 5, 3, 4, 6}, true, 1},  {2, 5, {1, 3, 4, 5, 2, 6}, true, 0},  {4, 0, {4, 1, 2, 3, 5, 6}, true, 1},
        {2, 6, {1, 3, 4, 5, 6, 2}, true, 0},  {3, 3, {1, 2, 3, 4, 5, 6}, false, 0}, // right after itself
        {3, 2, {1, 2, 3, 4, 5, 6}, true, 1},                                        // right before itself: modified
        {0, 3, {1, 2, 3, 4, 5, 6}, false, 0},                                       // no source
        {7, 3, {1, 2, 3, 4, 5, 6}, false, 1},
    };
    for (const Case &c : cases) {
        // Each case starts again from a fresh six-chord page.
        PageModel p = numberedPage(6);
        int16_t cell = 4;
        EXPECT_EQ(MoveChord(p.PageChords, p.NumChords, c.s, c.e, cell), c.moved) << c.s << " after " << c.e;
        EXPECT_EQ(order(p), c.want) << c.s << " after " << c.e;
        EXPECT_EQ(cell, 4 + c.cellGrowth) << c.s << " after " << c.e;
    }
}

PageInstrument sixStrings()
{
    PageInstrument v;
    for (int s = 1; s <= 6; ++s) {
        v.StringLineWeights[static_cast<size_t>(s)] = static_cast<int16_t>(10 * s);
        // String s weighs 10 × s, and only string 5 starts at fret 5, so a reversal of either
        // shows.
        v.StringFirstFret[static_cast<size_t>(s)] = static_cast<int16_t>(s == 5 ? 5 : 0);
    }
    v.DiagramFrets = 5;
    return v;
}

TEST(PageView, AddChordRefusesOnlyTheExactChord)
{
    PageModel p;
    ChordDiagramRecord c = chord("C", ":6-1:53:42:30:21:10", 1);
    ASSERT_EQ(AddChordToPage(p, c, sixStrings()), AddOutcome::Added);
    struct Case {
        const char *name;
        int16_t startFret;
        AddOutcome want;
    };
    const Case cases[] = {
        {"C", 1, AddOutcome::Duplicate},     {"  C  ", 1, AddOutcome::Duplicate}, // blanks around the name do not count
        {"C", 3, AddOutcome::Added},                                              // another start fret
        {"C(no 3rd)", 1, AddOutcome::Added}, {"c", 1, AddOutcome::Added},         // letter case counts
    };
    for (const Case &k : cases) {
        // The page is restored after each case, so each case is judged against the single chord C
        // at fret 1.
        PageModel before = p;
        ChordDiagramRecord r = chord(k.name, ":6-1:53:42:30:21:10", k.startFret);
        // A refused chord must not have its voicing number rewritten, so the number is set
        // beforehand to a value no numbering would give.
        r.VoicingNumber = 77;
        EXPECT_EQ(AddChordToPage(p, r, sixStrings()), k.want) << k.name << " at " << k.startFret;
        if (k.want == AddOutcome::Duplicate) {
            EXPECT_EQ(p.NumChords, before.NumChords);
            EXPECT_EQ(p.PageChords, before.PageChords);
            EXPECT_EQ(r.VoicingNumber, 77);
        }
        p = before; // each case against the one-chord page
    }
}

TEST(PageView, AddChordNumbersVoicingsOfOneName)
{
    PageModel p;
    const char *voicings[] = {":6-1:53:42:30:21:10", ":6-1:53:45:35:25:13", ":68:5A:4A:39:28:18"};
    ChordDiagramRecord g = chord("G", ":63:52:40:30:20:13");
    ASSERT_EQ(AddChordToPage(p, g, sixStrings()), AddOutcome::Added);
    for (const char *v : voicings) {
        ChordDiagramRecord c = chord("C", v);
        ASSERT_EQ(AddChordToPage(p, c, sixStrings()), AddOutcome::Added);
    }
    ASSERT_EQ(p.NumChords, 4);
    // Repeated names are numbered 1, 2, 3 in the order they were added; a name that occurs once
    // keeps 0.
    EXPECT_EQ(p.PageChords[1].VoicingNumber, 0); // a name that occurs once
    EXPECT_EQ(p.PageChords[2].VoicingNumber, 1);
    EXPECT_EQ(p.PageChords[3].VoicingNumber, 2);
    EXPECT_EQ(p.PageChords[4].VoicingNumber, 3);
}

TEST(PageView, AddChordStoresTheLineWeightsReversed)
{
    PageModel p;
    ChordDiagramRecord c = chord("D", ":6-1:5-1:40:32:23:12");
    c.CapoPerString[2] = 4;
    ASSERT_EQ(AddChordToPage(p, c, sixStrings()), AddOutcome::Added);
    const ChordDiagramRecord &r = p.PageChords[1];
    // Positions 1..6 hold strings 6..1.
    for (int pos = 1; pos <= 6; ++pos)
        EXPECT_EQ(r.StringLineWeight[static_cast<size_t>(pos)], 10 * (7 - pos)) << pos;
    // Unlike the weights, the first frets keep their string order: string 5 still holds 5.
    EXPECT_EQ(r.StringFirstFret[5], 5);
    EXPECT_EQ(r.StringFirstFret[1], 0);
    EXPECT_EQ(r.CapoPerString[2], 4);
    EXPECT_EQ(r.Voicing, c.Voicing);
}

TEST(PageView, PageMaxima)
{
    // Slot 0 is the unused leading entry; chords 1 and 2 follow.
    std::vector<ChordDiagramRecord> page(1);
    page.push_back(chord("A", ":1", 1, 6));
    page.push_back(chord("B", ":2", 1, 4));
    page[2].FretsShown = 7;
    // Six strings is the larger count. Seven frets beat the diagram frets of 5, but when both
    // chords show 3 the result stays 5.
    PageMaxima m = ComputePageMaxima(page, 2, 5);
    EXPECT_EQ(m.MaxStringCount, 6);
    EXPECT_EQ(m.MaxFretsShown, 7);
    page[2].FretsShown = 3;
    page[1].FretsShown = 3;
    m = ComputePageMaxima(page, 2, 5);
    EXPECT_EQ(m.MaxFretsShown, 5); // never below the diagram frets
}

TEST(PageView, DeleteKeepsTheSelectionOnThePage)
{
    PageModel p = numberedPage(5);
    int16_t current = 3, cell = 3, previous = 1;
    DeleteChordAt(p, current, cell, previous);
    EXPECT_EQ(order(p), (std::vector<int>{1, 2, 4, 5}));
    // Deleting chord 3 of 5 keeps the selection at position 3, which now holds the old chord 4,
    // and the previous cell becomes 3.
    EXPECT_EQ(current, 3); // the old chord 4
    EXPECT_EQ(previous, 3);
    current = 4;
    cell = 4;
    DeleteChordAt(p, current, cell, previous);
    EXPECT_EQ(order(p), (std::vector<int>{1, 2, 4}));
    // Deleting the last chord on the page moves both the current chord and the cell back by one.
    EXPECT_EQ(current, 3);
    EXPECT_EQ(cell, 3);
    PageModel one = numberedPage(1);
    current = cell = 1;
    DeleteChordAt(one, current, cell, previous);
    EXPECT_EQ(one.NumChords, 0);
    // Deleting the only chord leaves just the unused slot 0, and with it no current chord.
    EXPECT_EQ(one.PageChords.size(), 1u);
    EXPECT_EQ(current, 0);
}

ChordDiagramRecord withCapo(std::initializer_list<int> capo, int16_t instrument = 12)
{
    // The string count follows the length of the capo list, so four- and six-string chords can be
    // mixed on one page.
    ChordDiagramRecord c = chord("C", ":1", 1, static_cast<int16_t>(capo.size()));
    int s = 1;
    for (int v : capo)
        c.CapoPerString[static_cast<size_t>(s++)] = static_cast<int16_t>(v);
    c.InstrumentID = instrument;
    c.TuningNames = ":E:A:D:G:B:E";
    return c;
}

TEST(PageView, CommonCapo)
{
    struct Case {
        const char *what;
        std::vector<ChordDiagramRecord> chords;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"no capo anywhere", {withCapo({0, 0, 0, 0, 0, 0}), withCapo({0, 0, 0, 0})}, "None"},
        {"capo 2 everywhere", {withCapo({2, 2, 2, 2, 2, 2}), withCapo({2, 2, 2, 2, 2, 2})}, " 2 2 2 2 2 2"},
        {"capo 2 then 3", {withCapo({2, 2, 2, 2, 2, 2}), withCapo({3, 3, 3, 3, 3, 3})}, "Mixed"},
        {"only the second has one", {withCapo({0, 0, 0, 0, 0, 0}), withCapo({2, 2, 2, 2, 2, 2})}, "Mixed"},
        {"only the first has one", {withCapo({0, 2, 2, 2, 2, 2}), withCapo({0, 0, 0, 0, 0, 0})}, "Mixed"},
    };
    for (const Case &c : cases) {
        // The chords go after an unused slot 0 to match the page layout.
        std::vector<ChordDiagramRecord> page(1);
        page.insert(page.end(), c.chords.begin(), c.chords.end());
        EXPECT_EQ(GetCommonCapo(page, static_cast<int16_t>(c.chords.size())), c.want) << c.what;
    }
    // An empty page yields the empty string rather than "None". A single chord's capo text has no
    // leading blank, unlike the common text.
    EXPECT_EQ(GetCommonCapo(std::vector<ChordDiagramRecord>(1), 0), "");
    EXPECT_EQ(CurrentCapoText(withCapo({0, 0, 0, 0, 0, 0})), "0 0 0 0 0 0");
}

TEST(PageView, CommonTuningAndInstrument)
{
    std::vector<ChordDiagramRecord> page(1);
    page.push_back(withCapo({0, 0, 0, 0, 0, 0}, 12));
    page.push_back(withCapo({0, 0, 0, 0, 0, 0}, 12));
    page.push_back(withCapo({0, 0, 0, 0, 0, 0}, 12));
    // Turns an instrument ID into a name, so the result shows which ID was found to be common.
    const auto name = [](int16_t id) { return "instrument " + std::to_string(id); };
    // Standard tuning, string 1 first, one blank between names.
    EXPECT_EQ(GetCommonTuning(page, 3), "E A D G B E");
    EXPECT_EQ(GetCommonInstrument(page, 3, name), "instrument 12");
    page[3].TuningNames = ":D:A:D:G:B:E";
    page[3].InstrumentID = 16;
    // Changing only the third chord is enough to make both results "Mixed".
    EXPECT_EQ(GetCommonTuning(page, 3), "Mixed");
    EXPECT_EQ(GetCommonInstrument(page, 3, name), "Mixed");
    EXPECT_EQ(GetCommonTuning(page, 0), "");
}

TEST(PageView, FingeringFromTheStringCaptions)
{
    // "3" chosen for the third of six labels "-", "1", "T", "2", "-", "-".
    const std::vector<std::string> captions = {"", "-", "1", "3", "2", "-", "-", " 4 ", "4"};
    // Caption 0 is unused, " 4 " is trimmed to "4", and the result is padded with blanks to 14
    // characters.
    EXPECT_EQ(FingeringFromCaptions(captions, 6), "-132--        ");
    EXPECT_EQ(FingeringFromCaptions(captions, 8), "-132--44      ");
    // Fourteen captions of "12" would make 28 characters; the result is cut to 14.
    EXPECT_EQ(FingeringFromCaptions(std::vector<std::string>(20, "12"), 14), "12121212121212");
}

TEST(PageView, PopUpBesideOrAboveTheCell)
{
    // n icon heights below the grid when two more fit, else above.
    EXPECT_EQ(PopUpTop(1000, 255, 2, 5000), 1510);
    // 1000 + 2 × 255 = 1510 leaves room below 5000; from 4500 it does not, so the pop-up goes to
    // 4500 − 2 × 255 = 3990.
    EXPECT_EQ(PopUpTop(4500, 255, 2, 5000), 3990);
}

} // namespace
} // namespace qx

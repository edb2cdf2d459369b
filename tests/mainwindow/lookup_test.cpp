// The formula list under filters, modes and "Complete Only"; the formula
// bar's cells, toggles, the user-modified formula and its matches.
#include "theory/encoding.h"
#include "mainwindow/lookup.h"
#include "tests/mainwindow/fixture.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Nine records, numbered in the trailing comments; the expected lists in the filter cases are
// these record numbers. Record 9 carries category 99, and it appears in every case's result, even
// when no other record passes. Record 7 carries both 10 and 99.
FormulaTable FilterTable()
{
    return MakeFormulas({
        {4, 1, "1", "maj", "Major", "1:3:5", ""},                    // 1
        {4, 1, "2", "m", "Minor", "1:b3:5", ""},                     // 2
        {3, 1, "1:2", "5", "Power chord", "1:5", ""},                // 3
        {4, 2, "2", "m9", "Minor 9th", "1:b3:5:b7:9", "5"},          // 4
        {5, 3, "7", "7#9#5", "Altered", "1:3:#5:b7:#9", ""},         // 5
        {10, 1, "10", "Major Scale", "Major", "1:2:3:4:5:6:7", ""},  // 6
        {10, 2, "10:99", "Lydian", "Lydian", "1:2:3:#4:5:6:7", ""},  // 7
        {2, 1, "9", "b3", "Minor third", "1:b3", ""},                // 8
        {4, 1, "99", "User Modified", "User Modified", "1:3:5", ""}, // 9
    });
}

// Eleven flags, indexed directly by category number so that Boxes({10}) sets the Scales box; the
// cases only pass numbers from 1 to 10.
std::vector<bool> Boxes(std::initializer_list<int> on)
{
    std::vector<bool> b(11, false);
    for (int i : on)
        b[static_cast<size_t>(i)] = true;
    return b;
}

// Mode caps the level: mode 1 lists level 1 only and mode 2 adds level 2, so the level-3 record 5
// appears only in mode 3. For example, beginner with box 7 keeps nothing but the 99 record,
// because record 5 is filtered by its level.
TEST(FormulaList, FiltersModesAndCompleteOnly)
{
    const FormulaTable table = FilterTable();
    const struct {
        const char *what;
        int16_t mode;
        std::vector<bool> boxes;
        bool complete;
        std::vector<int> listed;
    } cases[] = {
        {"no box, advanced", 3, Boxes({}), false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"no box, beginner", 1, Boxes({}), false, {1, 2, 3, 6, 8, 9}},
        {"no box, intermediate", 2, Boxes({}), false, {1, 2, 3, 4, 6, 7, 8, 9}},
        {"Major: category 1 only, not 10", 3, Boxes({1}), false, {1, 3, 9}},
        {"minor", 3, Boxes({2}), false, {2, 3, 4, 9}},
        {"Scales: 10 and the 10:99 list", 3, Boxes({10}), false, {6, 7, 9}},
        {"a box nobody carries leaves the 99 records", 3, Boxes({6}), false, {9}},
        {"complete only drops types 3 and 5", 3, Boxes({}), true, {1, 2, 4, 6, 7, 8, 9}},
        {"two boxes", 3, Boxes({7, 9}), false, {5, 8, 9}},
        {"beginner with Alt", 1, Boxes({7}), false, {9}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormulaListRecords(table, c.mode, c.boxes, c.complete), c.listed) << c.what;
}

class Bar : public ::testing::Test {
protected:
    NoteTables t = BuiltTables();
    // The interval spellings are set first, then the root's major scale is read, and the formula's
    // notes are taken from that scale with slot 1 holding the root itself.
    FormulaScale notesOf(const std::string &root, const std::string &intervals)
    {
        SetFormulaIntervalSpellings(t, intervals);
        MajorScale scale{};
        GetMajorScale(t, root, scale);
        FormulaScale notes{};
        notes[1] = root;
        GetFormulaScale(t, scale, notes);
        return notes;
    }
    // Bar cells are indexed by semitones above the root plus one: 1 is the root, 4 the minor
    // third, 8 the fifth, 13 the octave and 15 the ninth. Cell 0 holds the added bass.
    FormulaBar bar;
    // Tones start at index 1; toneCount says how many are filled.
    std::array<std::string, 27> tones{};
    int16_t toneCount = 0;
};

TEST_F(Bar, CellsOfAChord)
{
    // Tag "1" marks a required interval, "2" an optional one and "" one that is off. Cell 3 is
    // off, but its note caption still shows the scale note B.
    FillFormulaBar(t, "1:b3:5:b7", "5", true, notesOf("A", "1:b3:5:b7"), "", bar, tones, toneCount);
    // A minor seventh: A C E G.
    EXPECT_EQ(toneCount, 4);
    EXPECT_EQ(std::vector<std::string>(tones.begin() + 1, tones.begin() + 5),
              (std::vector<std::string>{"A", "C", "E", "G"}));
    EXPECT_EQ(bar.interval[4].tag, "1");
    EXPECT_EQ(bar.interval[4].color, CellColor::ToolTip);
    EXPECT_EQ(bar.note[4].color, CellColor::Required);
    EXPECT_TRUE(bar.note[4].bold);
    // The optional fifth with Corewise on.
    EXPECT_EQ(bar.interval[8].tag, "2");
    EXPECT_EQ(bar.note[8].color, CellColor::Optional);
    EXPECT_EQ(bar.interval[3].tag, "");
    EXPECT_EQ(bar.note[3].color, CellColor::ButtonFace);
    EXPECT_EQ(bar.note[3].caption, "B");
    // Without Corewise the fifth is required.
    FillFormulaBar(t, "1:b3:5:b7", "5", false, notesOf("A", "1:b3:5:b7"), "", bar, tones, toneCount);
    EXPECT_EQ(bar.interval[8].tag, "1");
}

TEST_F(Bar, AlternateNameIsShownWhereverTheListNamesIt)
{
    // Cell 4 takes its interval caption from the formula's "#2", while its note caption keeps the
    // row's own spelling.
    FillFormulaBar(t, "1:3:5:#2", "", false, notesOf("C", "1:3:5:#2"), "", bar, tones, toneCount);
    EXPECT_EQ(bar.interval[4].caption, "#2");
    EXPECT_EQ(bar.interval[4].tag, "1");
    EXPECT_EQ(bar.note[4].caption, "Eb"); // the row's own spelling stays
}

TEST_F(Bar, AddedBassEndsTheTones)
{
    // The bass E comes after the three chord tones, so toneCount is 4. Without a bass, cell 0's
    // caption is cleared.
    FillFormulaBar(t, "1:3:5", "", false, notesOf("C", "1:3:5"), "E", bar, tones, toneCount);
    EXPECT_EQ(toneCount, 4);
    EXPECT_EQ(tones[4], "E");
    EXPECT_EQ(bar.interval[0].caption, "/B");
    EXPECT_EQ(bar.note[0].caption, "E");
    EXPECT_EQ(bar.interval[0].tag, "1");
    FillFormulaBar(t, "1:3:5", "", false, notesOf("C", "1:3:5"), "", bar, tones, toneCount);
    EXPECT_EQ(bar.interval[0].caption, "");
    EXPECT_EQ(toneCount, 3);
}

TEST_F(Bar, TogglesAndOctaveTwins)
{
    // Cells 3 and 15 are the same tone an octave apart, so switching either one on clears the
    // other.
    FillFormulaBar(t, "1:2:5", "", false, notesOf("C", "1:2:5"), "", bar, tones, toneCount);
    // Switching on the 9th switches off the 2nd.
    ToggleIntervalTag(bar, 15, false);
    EXPECT_EQ(bar.interval[15].tag, "1");
    EXPECT_EQ(bar.interval[3].tag, "");
    // And the other way round.
    ToggleIntervalTag(bar, 3, false);
    EXPECT_EQ(bar.interval[3].tag, "1");
    EXPECT_EQ(bar.interval[15].tag, "");
    // Off, on, off without Corewise; off, on, optional, off with it.
    ToggleIntervalTag(bar, 11, false);
    EXPECT_EQ(bar.interval[11].tag, "1");
    ToggleIntervalTag(bar, 11, false);
    EXPECT_EQ(bar.interval[11].tag, "");
    ToggleIntervalTag(bar, 11, true);
    ToggleIntervalTag(bar, 11, true);
    EXPECT_EQ(bar.interval[11].tag, "2");
    ToggleIntervalTag(bar, 11, true);
    EXPECT_EQ(bar.interval[11].tag, "");
    // The root, octave and bass cells are not toggled.
    EXPECT_FALSE(IsTogglableCell(1));
    EXPECT_FALSE(IsTogglableCell(13));
    EXPECT_FALSE(IsTogglableCell(0));
    EXPECT_TRUE(IsTogglableCell(2));
    EXPECT_TRUE(IsTogglableCell(22));
}

TEST_F(Bar, UserFormulaFromTheCells)
{
    // A C major bar with the ninth switched on, and the b7 toggled twice under Corewise so that it
    // ends up optional.
    FillFormulaBar(t, "1:3:5", "", true, notesOf("C", "1:3:5"), "", bar, tones, toneCount);
    ToggleIntervalTag(bar, 15, true);
    ToggleIntervalTag(bar, 11, true);
    ToggleIntervalTag(bar, 11, true);
    std::string intervals, optional;
    // The intervals come out in cell order; the optional list names only the cells tagged "2".
    ASSERT_TRUE(UserFormulaFromBar(bar, intervals, optional));
    EXPECT_EQ(intervals, "1:3:5:b7:9");
    EXPECT_EQ(optional, "b7");
    // A bar with no interval on gives no formula.
    FormulaBar empty;
    EXPECT_FALSE(UserFormulaFromBar(empty, intervals, optional));
}

TEST(Matches, SameEncodingChordsOnly)
{
    // Only the first record should match C6. The pentatonic has the same intervals but is type 10,
    // the user formula is category 99, and the other two have other intervals.
    const FormulaTable table = MakeFormulas({
        {4, 1, "1", "6", "Major 6th", "1:3:5:6", ""},
        {4, 1, "2", "m7", "Minor 7th", "1:b3:5:b7", ""},
        {10, 1, "10", "Pentatonic", "Pentatonic", "1:3:5:6", ""},
        {4, 1, "1", "maj", "Major", "1:3:5", ""},
        {4, 1, "99", "User Modified", "User Modified", "1:3:5:6", ""},
    });
    std::string c6;
    gEncryptSglFormula("1:3:5:6", c6);
    const auto lines = FormulaMatches(table, "C", c6);
    ASSERT_EQ(lines.size(), 1u); // not the scale, not the user formula
    // One line per match: the symbol part, then " : " with the root and long name, then the
    // intervals in brackets.
    EXPECT_EQ(lines[0].symbolPart + lines[0].namePart + lines[0].intervalPart, "C 6   :   C Major 6th   [1:3:5:6]");
    EXPECT_EQ(lines[0].namePart.rfind(" :", 0), 0u);
    std::string none;
    gEncryptSglFormula("1:b2:4", none);
    EXPECT_TRUE(FormulaMatches(table, "C", none).empty());
}

TEST(Summary, RootNamesAndSlash)
{
    FormulaRecord r;
    r.NameCount = 2;
    r.Names[1] = "maj";
    r.Names[2] = "M";
    // The first line is the root, the long name and the bass text. It is followed by one line per
    // name, each with the slash and bass appended, all joined by CRLF.
    EXPECT_EQ(ChordSummaryText("C", "Major", " w/ E Bass", r, "/", "E"), "C Major w/ E Bass\r\nCmaj/E\r\nCM/E");
    EXPECT_EQ(ChordSummaryText("D", "Major", "", r, "", ""), "D Major\r\nDmaj\r\nDM");
}

TEST(ListKeys, LetterKeysCycleThroughTheSpellings)
{
    std::vector<std::string> roots;
    for (std::string_view r : RootSpellings())
        roots.emplace_back(r);
    // Index 7 is C in RootSpellings. Pressing 'd' moves forward to the next spelling that starts
    // with D, whatever the letter's case, and wraps back to Db after D#.
    int at = 7; // C
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        at = NextItemWithLetter(roots, at, 'd');
        seen.push_back(roots[static_cast<size_t>(at)]);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Db", "D", "D#", "Db"}));
    // When no item starts with the letter, the result is -1.
    EXPECT_EQ(NextItemWithLetter({"", "E", "F"}, 2, 'X'), -1);
}

} // namespace
} // namespace qx::test

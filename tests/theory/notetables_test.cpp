/*
 * Tests the note, spelling and interval tables filled by the three Build functions, the lookups
 * into them, the fixed list of root spellings, and ReadPatchList reading the patch list file.
 * Table tests share built(), which fills one NoteTables in a fixed order; the spelling checks
 * recompute pitch classes here rather than trusting the tables. Patch tests write dat/mil.txt into
 * fresh temporary folders, read it through a StepRunner or a failure callback, and inspect the
 * items and the error log in the user folder.
 */
#include "theory/notetables.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace qx;

namespace {

// Pitch class of a spelling: letter plus accidentals (theory).
int pitchClass(const std::string &name)
{
    // Letters map to semitones above C; each "#" then adds one and each "b" takes one away. An
    // empty name or an unknown letter throws through at().
    static const std::map<char, int> letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    int pc = letters.at(name.at(0));
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '#')
            ++pc;
        else if (name[i] == 'b')
            --pc;
    }
    // Wraps into 0 to 11 even below zero: "Cb" gives -1, and since -1 % 12 is -1 in C++, adding 12
    // and taking % 12 again gives 11.
    return ((pc % 12) + 12) % 12;
}

std::string withoutMarks(const std::string &name)
{
    // Drops the octave marks ' and , so that only letter and accidentals reach pitchClass: "C''"
    // becomes "C".
    std::string out;
    for (char c : name)
        if (c != '\'' && c != ',')
            out += c;
    return out;
}

NoteTables built()
{
    // Spelling table first, then notes, then intervals: the one order every test below uses.
    NoteTables t;
    BuildSpellingTable(t);
    BuildNoteTable(t);
    BuildIntervalTable(t);
    return t;
}

} // namespace

TEST(NoteTable, TellingEntries)
{
    const NoteTables t = built();
    const struct {
        int index;
        const char *name;
        int number;
    } cases[] = {{0, "C,,,,", 0}, {19, "B#,,,,", 12}, {21, "C,,,", 12}, {84, "C", 48},
                 {102, "B", 59},  {103, "B#", 60},    {104, "Cb", 59},  {105, "C'", 60},
                 {111, "E'", 64}, {112, "E#'", 65},   {126, "C''", 72}, {230, "Cb''''''", 131}};
    // Each comma lowers and each apostrophe raises an octave of 12: C,,,, is 0, C,,, is 12, C is
    // 48, C' is 60 and C'' is 72.
    for (const auto &c : cases) {
        EXPECT_EQ(t.NoteTable[c.index].NoteName, c.name) << c.index;
        EXPECT_EQ(t.NoteTable[c.index].NoteNumber, c.number) << c.index;
    }
    // Entries 231 to 240 stay empty with number 0.
    for (int i = 231; i <= 240; ++i) {
        EXPECT_EQ(t.NoteTable[i].NoteName, "");
        EXPECT_EQ(t.NoteTable[i].NoteNumber, 0);
    }
}

TEST(NoteTable, EveryNameSpellsItsNumberAndEveryNumberIsThere)
{
    const NoteTables t = built();
    std::set<int> numbers;
    // Every filled entry's spelling must agree with its number modulo 12, and together the entries
    // must cover each number from 0 to 132.
    for (int i = 0; i <= 230; ++i) {
        const NoteEntry &e = t.NoteTable[i];
        EXPECT_EQ(pitchClass(withoutMarks(e.NoteName)), e.NoteNumber % 12) << i << " " << e.NoteName;
        numbers.insert(e.NoteNumber);
    }
    for (int n = 0; n <= 132; ++n)
        EXPECT_TRUE(numbers.count(n)) << n;
    EXPECT_EQ(*numbers.rbegin(), 132);
}

TEST(NoteTable, FirstEntryOfANumber)
{
    const NoteTables t = built();
    // The first index with a number wins: 60 is found at B# (103) before C' (105), and 59 at B
    // (102) before Cb (104).
    const std::pair<int, int> cases[] = {{60, 103}, {65, 112}, {64, 111}, {59, 102}, {12, 19}, {0, 0}};
    for (const auto &[number, index] : cases)
        EXPECT_EQ(NoteEntryOfNumber(t, number), index) << number;
    // A number with no entry gives -1.
    EXPECT_EQ(NoteEntryOfNumber(t, 133), -1);
}

TEST(SpellingTable, RowsSpellTheirPitchClassAndRepeat)
{
    const NoteTables t = built();
    // Row 1 is A (9), counting up by semitone.
    for (int row = 1; row <= 72; ++row) {
        const SpellingRow &r = t.SpellingTable[row];
        // Row 1 is A, so row r has pitch class (9 + r - 1) % 12: row 4 gives (9 + 3) % 12 = 0,
        // which is C.
        const int pc = (9 + (row - 1)) % 12;
        // Each name that is present must spell the row's pitch class; sharp and flat names are
        // required, the far and natural ones may be empty.
        for (const std::string *s : {&r.FarSharpName, &r.SharpName, &r.FarFlatName, &r.FlatName, &r.NaturalName})
            if (!s->empty()) {
                EXPECT_EQ(pitchClass(*s), pc) << row << " " << *s;
            }
        EXPECT_FALSE(r.SharpName.empty());
        EXPECT_FALSE(r.FlatName.empty());
        // A natural name only for a white key.
        const bool white = pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11;
        // A natural name exists on exactly the seven white-key pitch classes.
        EXPECT_EQ(r.NaturalName.empty(), !white) << row;
    }
    // Rows repeat every twelve from row 1, so rows 13, 25, 37, 49 and 61 spell the same as row 1.
    for (int row : {13, 25, 37, 49, 61}) {
        EXPECT_EQ(t.SpellingTable[row].SharpName, t.SpellingTable[1].SharpName);
        EXPECT_EQ(t.SpellingTable[row].FarFlatName, t.SpellingTable[1].FarFlatName);
    }
    // Row 0 and the rows past 72 hold no spellings at all.
    for (int row : {0, 73, 84}) {
        const SpellingRow &r = t.SpellingTable[row];
        EXPECT_TRUE(r.FarSharpName.empty() && r.SharpName.empty() && r.FarFlatName.empty() && r.FlatName.empty() &&
                    r.NaturalName.empty())
            << row;
    }
    // Telling spellings: C is B# or Dbb; E# is F; no four accidentals.
    EXPECT_EQ(t.SpellingTable[4].SharpName, "B#");
    EXPECT_EQ(t.SpellingTable[4].FlatName, "Dbb");
    EXPECT_EQ(t.SpellingTable[4].FarFlatName, "");
    EXPECT_EQ(t.SpellingTable[9].SharpName, "E#");
}

TEST(SpellingTable, RowOfANoteName)
{
    const NoteTables t = built();
    // Plain, sharp and flat names all find their row: A# and Bb both give 2, while B# and C both
    // give 4.
    EXPECT_EQ(SpellingRowOfName(t, "A"), 1);
    EXPECT_EQ(SpellingRowOfName(t, "Bb"), 2);
    EXPECT_EQ(SpellingRowOfName(t, "A#"), 2);
    EXPECT_EQ(SpellingRowOfName(t, "C"), 4);
    EXPECT_EQ(SpellingRowOfName(t, "B#"), 4);
    EXPECT_EQ(SpellingRowOfName(t, "Gb"), 10);
    EXPECT_EQ(SpellingRowOfName(t, "G###"), -1); // a far spelling is not searched
    // An empty name matches no row, even though many spellings in the table are empty.
    EXPECT_EQ(SpellingRowOfName(t, ""), -1);
}

TEST(IntervalTable, RowsBySemitones)
{
    const NoteTables t = built();
    // Each row's Slot equals its index, and a row carries a main name and an alternative that is
    // empty for some rows.
    EXPECT_EQ(t.IntervalCount, 22);
    const std::map<int, std::pair<const char *, const char *>> rows = {
        {1, {"1", ""}},      {2, {"b2", "#1"}},   {4, {"b3", "#2"}},  {5, {"3", "b4"}}, {7, {"#4", "b5"}},
        {8, {"5", ""}},      {10, {"6", "bb7"}},  {11, {"b7", "#6"}}, {12, {"7", ""}},  {13, {"8", "#7"}},
        {16, {"#9", "b10"}}, {17, {"b11", "10"}}, {22, {"13", ""}},   {23, {"#13", ""}}};
    for (const auto &[row, names] : rows) {
        EXPECT_EQ(t.IntervalTable[row].Slot, row);
        EXPECT_EQ(t.IntervalTable[row].IntervalName, names.first) << row;
        EXPECT_EQ(t.IntervalTable[row].AltIntervalName, names.second) << row;
    }
    // Row 0 and the rows past 23 are empty with slot 0.
    for (int row : {0, 24, 25}) {
        EXPECT_EQ(t.IntervalTable[row].IntervalName, "");
        EXPECT_EQ(t.IntervalTable[row].Slot, 0);
    }
    ASSERT_NE(IntervalRowOfSlot(t, 23), nullptr);
    EXPECT_EQ(IntervalRowOfSlot(t, 23)->IntervalName, "#13");
    // A slot with no row, such as 26, gives null.
    EXPECT_EQ(IntervalRowOfSlot(t, 26), nullptr);
}

TEST(IntervalTable, FormulaChoosesTheSpellingOfAmbiguousRows)
{
    NoteTables t = built();
    // The calls share one table; row 7 reads "b5" after each formula here that does not list "#4",
    // and reads "#4" after the one that does.
    SetFormulaIntervalSpellings(t, "1:3:#5:b7"); // augmented seventh
    EXPECT_EQ(t.IntervalTable[7].IntervalName, "b5");
    EXPECT_EQ(t.IntervalTable[9].IntervalName, "#5");
    EXPECT_EQ(t.IntervalTable[10].IntervalName, "6");
    SetFormulaIntervalSpellings(t, "1:b3:b5:bb7"); // diminished seventh
    EXPECT_EQ(t.IntervalTable[10].IntervalName, "bb7");
    SetFormulaIntervalSpellings(t, "1:2:3:#4:5:6:7"); // lydian
    EXPECT_EQ(t.IntervalTable[7].IntervalName, "#4");
    SetFormulaIntervalSpellings(t, "1:b3:5:b6"); // "b6" is a whole item, not part of "bb6"
    EXPECT_EQ(t.IntervalTable[9].IntervalName, "b6");
    SetFormulaIntervalSpellings(t, "1:#11"); // "#11" is not "#4"
    EXPECT_EQ(t.IntervalTable[7].IntervalName, "b5");
    EXPECT_EQ(t.IntervalTable[7].AltIntervalName, "b5");
}

TEST(RootSpellings, TwentyOneItemsWithCAtSeven)
{
    const auto &roots = RootSpellings();
    ASSERT_EQ(roots.size(), 21u);
    EXPECT_EQ(roots[7], "C");
    EXPECT_EQ(roots[0], "Ab");
    EXPECT_EQ(roots[20], "G#");
    // The set keeps its size only if no spelling repeats.
    std::set<std::string_view> distinct(roots.begin(), roots.end());
    EXPECT_EQ(distinct.size(), 21u);
}

// Each test gets fresh temporary user and program folders, so no patch file or error log carries
// over from another test.
class PatchListTest : public ::testing::Test {
protected:
    qx::test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    std::vector<PatchItem> list;

    void read()
    {
        // The StepRunner names form QXMain, routine fMnLoad and step 40, and that is the
        // "fMnLoad:40" a failure writes into the log.
        int32_t step = 40;
        StepRunner runner(ctx, "QXMain", "fMnLoad", &step);
        ReadPatchList(ctx.folders, list, runner);
    }
    std::string log() const { return qx::test::readFile(tf.user() / "dat" / "QXerror.log"); }
    static int lines(const std::string &text)
    {
        // Counts the newline characters in the text, so a final line without one is not counted.
        int n = 0;
        for (char c : text)
            n += c == '\n';
        return n;
    }
};

TEST_F(PatchListTest, PairsInFileOrderWithQuotedNames)
{
    // The file is read from the program folder; quoted names may hold commas, and lines may end in
    // CR LF or in LF alone.
    tf.writeProgramFile("dat/mil.txt", "0,\"Acoustic Grand Piano\"\r\n1,Bright Acoustic Piano\r\n"
                                       "24,\"Guitar, nylon\"\r\n127,Gunshot\r\n");
    read();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Name, "Acoustic Grand Piano");
    EXPECT_EQ(list[0].Number, 0);
    EXPECT_EQ(list[1].Name, "Bright Acoustic Piano");
    EXPECT_EQ(list[2].Name, "Guitar, nylon");
    EXPECT_EQ(list[2].Number, 24);
    EXPECT_EQ(list[3].Number, 127);
    // A clean read writes nothing to the log.
    EXPECT_EQ(log(), "");
}

TEST_F(PatchListTest, ANumberOutsideTheRangeEndsTheList)
{
    // The number 128 ends the list: the items after it, even a valid 4, are dropped.
    tf.writeProgramFile("dat/mil.txt", "0,a\n1,b\n2,c\n3,d\n128,e\n4,f\n");
    read();
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(PatchListTest, MissingFileLogsOpenAndFirstRead)
{
    read();
    EXPECT_TRUE(list.empty());
    const std::string text = log();
    // With no file there are no items, and the log holds a header and two error lines, for the
    // open and for the first read.
    EXPECT_EQ(lines(text), 3) << text; // header and two error lines
    EXPECT_NE(text.find("fMnLoad:40"), std::string::npos);
    EXPECT_NE(text.find(" 53,File not found"), std::string::npos);
}

TEST_F(PatchListTest, FailuresAreReportedToTheCaller)
{
    tf.writeProgramFile("dat/mil.txt", "0,a\n1");
    std::vector<int32_t> numbers;
    // Given a callback instead of a StepRunner, ReadPatchList hands each failure to it.
    ReadPatchList(ctx.folders, list, [&](const PatchListFailure &e) { numbers.push_back(e.number); });
    // The last pair has no name: the read fails past the end, and the item
    // keeps the name read before.
    EXPECT_EQ(numbers, std::vector<int32_t>{62});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Number, 1);
}

TEST_F(PatchListTest, UnreadableNumberKeepsThePreviousNumber)
{
    // "xx" is no number: the second item takes its name from the line but keeps 5 from the line
    // before, and the type mismatch is logged.
    tf.writeProgramFile("dat/mil.txt", "5,five\nxx,after\n");
    read();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Name, "after");
    EXPECT_EQ(list[1].Number, 5);
    EXPECT_NE(log().find(" 13,Type mismatch"), std::string::npos);
}

/*
 * Checks the text helpers for voicings: turning a per-string voicing or fret list into spaced fret
 * text, counting distinct interval labels in a colon list, spotting non-printable characters,
 * mapping interval labels to note names through a formula bar, muting one-character voicing
 * fields, and converting hex digits. Table-driven tests stream the input after each expectation,
 * so a failing row names itself.
 */
#include "theory/voicingtext.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(FormatVoicingText, FretsFromTheHighestStringDown)
{
    // Each voicing field is a string number as one hex digit followed by its fret; "-1" prints as
    // X, and strings absent from the text also print as X.
    const struct {
        const char *voicing;
        int strings;
        const char *text;
    } cases[] = {
        {":6-1:53:42:30:21:10", 6, "X 3 2 0 1 0"}, // open C major
        {"6-1:53:42:30:21:10:", 6, "X 3 2 0 1 0"},
        {":42:30:21:10", 6, "X X 2 0 1 0"},       // strings 5 and 6 missing
        {":63:52:40:30:20:13", 6, "3 2 0 0 0 3"}, // open G major
        {":610:512:412:311:210:110", 6, "10 12 12 11 10 10"},
        {":4-1:30:22:13", 4, "X 0 2 3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatVoicingText(c.voicing, c.strings), c.text) << c.voicing;
}

TEST(FormatVoicingText, FretListText)
{
    EXPECT_EQ(FormatVoicingText2(":-1:3:2:0:1:0:"), "X 3 2 0 1 0");
    EXPECT_EQ(FormatVoicingText2("-1:-1:0:2:3:2"), "X X 0 2 3 2");
    EXPECT_EQ(FormatVoicingText2(""), "");
}

TEST(CountFretPositions, DistinctLabelsCompareWhole)
{
    // Labels are compared as whole fields and X is not counted, so "1:b3:5:b7:1" gives 1, b3, 5
    // and b7, which is 4.
    const struct {
        const char *list;
        int count;
    } cases[] = {
        {"X:1:3:5:1:3", 3}, {":X:1:3:5:1:3", 3}, {"13:1", 2}, // "1" is not part of "13"
        {"13:3", 2},        {"b9:9", 2},                      // "9" is not part of "b9"
        {"9:b9:#9", 3},     {"1:b3:5:b7:1", 4},  {"X:X:X", 0}, {"", 0},
        {"1::3", 1}, // the list ends at the first empty field
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountFretPositions(c.list, ":"), c.count) << c.list;
}

TEST(HasNonPrintableChars, DamagedAndCleanTexts)
{
    std::string zeros(":6-1:53" + std::string(5, '\0'));
    EXPECT_TRUE(HasNonPrintableChars(zeros));
    // The call takes the text by reference and strips the trailing spaces, as the next expectation
    // shows.
    std::string padded = ":6-1:53:42:30:21:10     ";
    EXPECT_FALSE(HasNonPrintableChars(padded));
    EXPECT_EQ(padded, ":6-1:53:42:30:21:10");
    // A byte above the ASCII printable range counts, while "~" and the space at the range ends do
    // not.
    std::string latin = "C\xe9";
    EXPECT_TRUE(HasNonPrintableChars(latin));
    std::string tilde = "~ !";
    EXPECT_FALSE(HasNonPrintableChars(tilde));
}

TEST(VoicingToNoteNames, NotesFromTheFormulaBar)
{
    // C7: C E G Bb over 1 3 5 b7; added bass E.
    FormulaBarView bar;
    // The entry with an empty label carries the added bass note E.
    bar.entries = {{"", "", "E"}, {"1", "1", "C"}, {"3", "1", "E"}, {"5", "1", "G"}, {"b7", "1", "Bb"}};
    // Each field maps to the bar's note for its label, and X becomes "-".
    EXPECT_EQ(VoicingToNoteNames(":X:1:3:b7:1:5", bar, 6), ":-:C:E:Bb:C:G");
    EXPECT_EQ(VoicingToNoteNames("/3:1:b7:3:X:X", bar, 6), ":E:C:Bb:E:-:-");
    // A label the bar does not show adds nothing; only numStrings fields are read.
    EXPECT_EQ(VoicingToNoteNames(":9:1:3", bar, 2), ":C");
}

TEST(NormaliseVoicingFields, OneCharacterFieldsBecomeMuted)
{
    // Fields "6" and "3" hold only a string digit, so "-1" is appended to mute them.
    std::string v = "6:53:42:3:21:10";
    NormaliseVoicingFields(v, 6);
    EXPECT_EQ(v, "6-1:53:42:3-1:21:10");
    std::string led = ":6:53:42:30:21:1";
    NormaliseVoicingFields(led, 6); // field 1 is empty, field 7 ("1") is within 1..7
    EXPECT_EQ(led, ":6-1:53:42:30:21:1-1");
    std::string clean = ":6-1:53:42:30:21:10";
    NormaliseVoicingFields(clean, 6);
    EXPECT_EQ(clean, ":6-1:53:42:30:21:10");
}

TEST(HexDigits, BothWays)
{
    EXPECT_EQ(HexDigitValue('A'), 10);
    EXPECT_EQ(HexDigitValue('c'), 12);
    EXPECT_EQ(HexDigitValue('9'), 9);
    // A character that is not a hex digit gives 0.
    EXPECT_EQ(HexDigitValue('X'), 0);
    EXPECT_EQ(HexDigitOf(12), 'C');
    EXPECT_EQ(HexDigitOf(1), '1');
}

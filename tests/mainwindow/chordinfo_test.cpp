// The chord record's main-window fields, the chord information block, the
// scales a chord is derived from, and the block's formatting.
#include "foundation/fields.h"
#include "mainwindow/chordinfo.h"
#include "tests/mainwindow/fixture.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

TEST(ChordRecord, TuningNotesFromTheLowestString)
{
    const TuningRecord standard = MakeTuning("Standard", {64, 59, 55, 50, 45, 40});
    EXPECT_EQ(TuningNotesText(standard, 6), "40:45:50:55:59:64:");
}

TEST(ChordRecord, FramesShownAreTheLargerOfTheDiagramAndTheWindow)
{
    const struct {
        int16_t width, diagram, shown;
    } cases[] = {{4, 5, 5}, {6, 5, 6}, {5, 5, 5}};
    for (const auto &c : cases) {
        ChordDiagramRecord r;
        r.VoicingNumber = 7;
        RecordFrame f;
        f.cgwWidth = c.width;
        f.diagramFrets = c.diagram;
        f.capo1.fill(2);
        f.capo1[0] = 9;
        FillRecordFrame(r, f);
        EXPECT_EQ(r.FretsShown, c.shown);
        EXPECT_EQ(r.VoicingNumber, 0);
        EXPECT_EQ(r.Capo1[1], 2);
        EXPECT_EQ(r.Capo1[6], 2);
        EXPECT_EQ(r.Capo1[0], 0); // element 0 is not copied
    }
}

TEST(ChordInformation, TheSevenLines)
{
    ChordDiagramRecord r;
    r.ChordName = "Cmaj";
    r.SpareText = "1:3:5";
    r.TuningName = "Standard";
    r.TuningNames = ":E':B:G:D:A,:E,";
    r.StartFret = 3;
    r.Voicing = ":65:53:42:30:21:10";
    const std::string text = ChordInformationText(r, 6);
    const std::vector<std::string> lines = SplitText(text, "\r\n");
    ASSERT_EQ(lines.size(), 8u); // seven lines, each ending in CR LF
    EXPECT_EQ(lines[0], "Chord Information");
    EXPECT_EQ(lines[1], "\tChord Symbol: \tCmaj" + std::string(46, ' '));
    EXPECT_EQ(lines[2].substr(0, 20), "\tFormula: \t1  3  5  ");
    EXPECT_EQ(lines[3].substr(0, 23), "\tTuning Name: \tStandard");
    // From the lowest string up; a name with the "'" mark in lower case.
    EXPECT_EQ(lines[4], "\tTuning: \t\t E, A, D G B e'");
    EXPECT_EQ(lines[5], "\tFret Position: \t3");
    EXPECT_EQ(lines[6], "\tAscii Diagram: \t5 3 2 0 1 0");
    EXPECT_EQ(lines[7], "");
}

TEST(MatchScales, ItemsAreTheSimpleIntervals)
{
    EXPECT_EQ(NormaliseFormulaText(" 1:3:5 "), "1:3:5:");
    EXPECT_EQ(NormaliseFormulaText("1:3:5:"), "1:3:5:");
    EXPECT_EQ(ScaleMatchItems("1:3:5:"), (std::vector<std::string>{":1:", ":3:", ":5:"}));
    // A ninth is compared as the second.
    EXPECT_EQ(ScaleMatchItems("1:3:5:b7:9:"), (std::vector<std::string>{":1:", ":3:", ":5:", ":b7:", ":2:"}));
}

TEST(MatchScales, ScalesHoldingEveryInterval)
{
    const FormulaTable table = MakeFormulas({
        {10, 1, "10", "Major", "Major", "1:2:3:4:5:6:7", ""},
        {10, 1, "10", "Mixolydian", "Mixolydian", "1:2:3:4:5:6:b7", ""},
        {10, 1, "10", "Chromatic", "Chromatic", "1:b2:2:b3:3:4:b5:5:b6:6:b7:7", ""},
        {10, 1, "10:2", "Minor pentatonic", "Minor pentatonic", "1:b3:4:5:b7", ""},
        {10, 1, "10", "Dorian", "Dorian", "1:2:b3:4:5:6:b7", ""},
        {4, 1, "3", "9", "Dominant 9th", "1:3:5:b7:9", ""},
    });
    // A dominant ninth: 1 3 5 b7 2.
    EXPECT_EQ(MatchingScaleNames(table, ScaleMatchItems("1:3:5:b7:9:")), (std::vector<std::string>{"Mixolydian"}));
    // A minor triad: Dorian only (the pentatonic row carries another category).
    EXPECT_EQ(MatchingScaleNames(table, ScaleMatchItems("1:b3:5:")), (std::vector<std::string>{"Dorian"}));
    EXPECT_EQ(DerivedScalesText({"Dorian", "Aeolian"}), "\r\nDerived From Scale(s)\r\n\tDorian\r\n\tAeolian");
}

TEST(ChordInformation, Formatting)
{
    const std::string text = "Chord Information\n\tChord Symbol: \tC\n\tFret Position: \t1\n\nDerived From Scale(s)\n\t"
                             "Major\n\nPoly Chord Analysis\n\t3-tone Chords= C Em";
    const auto runs = ChordInformationFormats(text);
    auto covering = [&](size_t pos, auto pred) {
        for (const TextRun &r : runs)
            if (static_cast<int>(pos) >= r.start && static_cast<int>(pos) < r.start + r.length && pred(r))
                return true;
        return false;
    };
    auto bold = [](const TextRun &r) { return r.setBold && r.bold; };
    auto blue = [](const TextRun &r) { return r.color == 0x0000FF; };
    EXPECT_TRUE(covering(0, bold));
    EXPECT_TRUE(covering(text.find("\tC\n") + 1, blue));
    EXPECT_FALSE(covering(text.find("Chord Symbol"), blue));
    EXPECT_TRUE(covering(text.find("Derived"), bold));
    EXPECT_TRUE(covering(text.find("Major"), blue));
    EXPECT_TRUE(covering(text.find("Poly"), bold));
    EXPECT_TRUE(covering(text.find(" C Em") + 1, blue));
    // A value on a last line without a line end is coloured to the end.
    EXPECT_TRUE(covering(text.size() - 1, blue));
}

} // namespace
} // namespace qx::test

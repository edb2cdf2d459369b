// The poly-chord analysis checked against the chords theory finds inside
// seventh, ninth, eleventh and thirteenth chords.
#include "harmony/theory/harmonise.h"
#include "harmony/theory/polychords.h"
#include "tests/harmony/harmonytables.h"
#include "tests/mainwindow/fixture.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

class PolyChords : public ::testing::Test {
protected:
    FormulaTable formulas = HarmonyFormulas();
    NoteTables tables = HarmonyTables();
    std::string text(const char *intervals, const char *root) const
    {
        return PolyChordText(formulas, tables, intervals, root);
    }
};

// C7 = C E G Bb: C major on the root, E diminished on the third.
// C9 adds D: G minor on the fifth; C E G Bb is C7 and E G Bb D Em7b5.
// C11 adds F: Bb major on the seventh, G minor seventh, and C9 inside.
// C13 adds A: D minor and Bb major seventh on top; the six lowest tones are C11.
TEST_F(PolyChords, ExtendedChords)
{
    struct Case {
        const char *intervals;
        const char *root;
        std::string lines;
    };
    const std::vector<Case> cases{
        {"1:3:5:b7:", "C", "\n\t3-tone Chords= \tCmaj\tEdim\t"},
        {"1:3:5:b7:9:", "C", "\n\t3-tone Chords= \tCmaj\tEdim\tGm\t\n\t4-tone Chords= \tC7\tEm7b5\t"},
        {"1:3:5:b7:9:11:", "C",
         "\n\t3-tone Chords= \tCmaj\tEdim\tGm\tBbmaj\t\n\t4-tone Chords= \tC7\tEm7b5\tGm7\t\n\t5-tone Chords= \tC9\t"},
        {"1:3:5:b7:9:11:13:", "C",
         "\n\t3-tone Chords= \tCmaj\tEdim\tGm\tBbmaj\tDm\t\n\t4-tone Chords= \tC7\tEm7b5\tGm7\tBbmaj7\t\n\t5-tone "
         "Chords= \tC9\t\n\t6-tone Chords= \tC11\t"},
        // A minor seventh from F#: F# A C# E holds A major.
        {"1:b3:5:b7:", "F#", "\n\t3-tone Chords= \tF#m\tAmaj\t"},
        // Eb maj7: Eb G Bb D holds G minor.
        {"1:3:5:7:", "Eb", "\n\t3-tone Chords= \tEbmaj\tGm\t"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.intervals, c.root), "\n\nPoly Chord Analysis" + c.lines) << c.intervals << " " << c.root;
}

// A triad has no window smaller than itself, an empty list nothing; a
// 6-tone pass that finds nothing adds no line while the others keep theirs.
TEST_F(PolyChords, ShortListsAndEmptyPasses)
{
    EXPECT_EQ(text("1:3:5:", "C"), "\n\nPoly Chord Analysis");
    EXPECT_EQ(text("", "C"), "\n\nPoly Chord Analysis");
    // C D E F# G# A#: whole tones hold no chord of the table.
    EXPECT_EQ(text("1:2:3:#4:#5:b7:", "C"),
              "\n\nPoly Chord Analysis\n\t3-tone Chords= \t\n\t4-tone Chords= \t\n\t5-tone Chords= \t");
    // C13#11: neither six-tone window is a chord of the table.
    const std::string sharpEleven = text("1:3:5:b7:9:#11:13:", "C");
    EXPECT_NE(sharpEleven.find("\n\t5-tone Chords= \tC9\t"), std::string::npos);
    EXPECT_EQ(sharpEleven.find("6-tone"), std::string::npos);
}

// A window of 2 and 9 from the root holds the same tone twice: its key
// names no chord, while the other windows still do.
TEST_F(PolyChords, RepeatedSlotMatchesNothing)
{
    EXPECT_EQ(ListWindowChords(formulas, tables, "1:3:5:9:", "D", 3), "Dmaj:");
    const FormulaTable repeated = MakeFormulas({
        {4, 1, "4", "sus2", "Suspended 2nd", "1:2:5", ""},
        {4, 99, "99", "User Modified", "User Modified", "1:3:5", ""},
    });
    // 1 2 5 is Dsus2; 2 5 9 from E is E A E: the values 1 6 1 repeat.
    EXPECT_EQ(ListWindowChords(repeated, tables, "1:2:5:9:", "D", 3), "Dsus2:");
}

// "User Modified", the last record, never names a window.
TEST_F(PolyChords, UserModifiedNeverNamesAChord)
{
    const FormulaTable table = MakeFormulas({
        {4, 1, "1", "maj", "Major", "1:3:5", ""},
        {4, 99, "99", "User Modified", "User Modified", "1:b3:b5", ""},
    });
    EXPECT_EQ(ListWindowChords(table, tables, "1:3:5:b7:", "C", 3), "Cmaj:");
}

// The major degrees from a root and the accidentals of an interval.
TEST_F(PolyChords, DegreesAndAccidentals)
{
    const MajorDegrees c = SpellMajorDegrees(tables, "C");
    EXPECT_EQ(c[3], "E");
    EXPECT_EQ(c[7], "B");
    EXPECT_EQ(c[9], "D");
    EXPECT_EQ(c[13], "A");
    EXPECT_TRUE(c[17].empty());
    const MajorDegrees fs = SpellMajorDegrees(tables, "F#");
    EXPECT_EQ(fs[7], "E#");
    EXPECT_EQ(fs[11], "B");

    struct Case {
        const char *interval, *note, *result;
    };
    for (const Case &k : std::vector<Case>{{"b3", "E", "Eb"},
                                           {"#5", "G", "G#"},
                                           {"bb7", "B", "Bbb"},
                                           {"b7", "D#", "D"},
                                           {"#11", "Fb", "F"},
                                           {"5", "G", "G"}})
        EXPECT_EQ(ApplyIntervalAccidentals(k.interval, k.note), k.result) << k.interval << " " << k.note;
    EXPECT_EQ(CountChar("1:3:5:b7:", ':'), 4);
    EXPECT_EQ(CountChar("Bbb", 'b'), 2);
}

} // namespace
} // namespace qx::test

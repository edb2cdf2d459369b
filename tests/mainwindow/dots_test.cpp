// The dots of one string: which frets carry a chord tone, their pictures in
// each label mode and place, and the records the voicing search reads.
#include "mainwindow/dots.h"
#include "tests/mainwindow/fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace qx::test {
namespace {

class Dots : public ::testing::Test {
protected:
    Dots()
    {
        // C major: C (root, row 1), E (major third, row 5), G (fifth, row 8).
        setChord({"C", "E", "G"}, {1, 5, 8});
        intervals[1] = "1";
        intervals[5] = "3";
        intervals[8] = "5";
        intervals[3] = "2";
        notes[1] = "C";
        notes[5] = "E";
        notes[8] = "G";
        notes[3] = "D";
        in.tones = &tones;
        in.toneFlags = &flags;
        in.intervalCaptions = &intervals;
        in.noteCaptions = &notes;
        in.neckFrets = 22;
        // The high E string; window over strings 1..6, frets 1..4.
        in.string = 1;
        in.pitchRow = StringNoteRow(t, "E");
        in.cgwFrom = 6;
        in.cgwTo = 1;
        in.cgwFirst = 1;
        in.cgwSpan = 4;
    }
    void setChord(const std::vector<std::string> &names, const std::vector<int16_t> &rows)
    {
        tones = {};
        flags = {};
        for (size_t i = 0; i < names.size(); ++i) {
            tones[i + 1] = names[i];
            flags[i + 1] = rows[i];
        }
        in.toneCount = static_cast<int>(names.size());
    }
    std::map<int, FretDot> byFret()
    {
        std::map<int, FretDot> m;
        for (const FretDot &d : StringDots(t, in))
            m[d.fret] = d;
        return m;
    }
    NoteTables t = BuiltTables();
    std::array<std::string, 27> tones{};
    std::array<int16_t, 27> flags{};
    std::array<std::string, 24> intervals{}, notes{};
    StringDotsInput in;
};

TEST_F(Dots, ChordTonesOfTheWholeString)
{
    // On an E string: E at 0 and 12, G at 3 and 15, C at 8 and 20.
    const auto dots = byFret();
    std::vector<std::pair<int, std::string>> got;
    for (const auto &[fret, dot] : dots)
        got.emplace_back(fret, dot.label);
    EXPECT_EQ(
        got, (std::vector<std::pair<int, std::string>>{{0, "3"}, {3, "5"}, {8, "1"}, {12, "3"}, {15, "5"}, {20, "1"}}));
}

TEST_F(Dots, PicturesByLabelModeAndPlace)
{
    // Fret 0: an open string of the window (inside); fret 3: inside; fret 8:
    // outside, the root.
    const struct {
        int mode;
        const char *open, *inside, *outside;
    } cases[] = {
        {0, "dot3.bmp", "dot5.bmp", "htdot1.bmp"},
        {1, "dotE.bmp", "dotG.bmp", "rhtdotC.bmp"},
        {2, "dot3.bmp", "dot5.bmp", "rhtdotC.bmp"},
        {3, "dotE.bmp", "dotG.bmp", "htdot1.bmp"},
    };
    for (const auto &c : cases) {
        in.labelMode = c.mode;
        auto dots = byFret();
        EXPECT_EQ(dots[0].picture, c.open) << "mode " << c.mode;
        EXPECT_EQ(dots[3].picture, c.inside) << "mode " << c.mode;
        EXPECT_EQ(dots[8].picture, c.outside) << "mode " << c.mode;
    }
}

TEST_F(Dots, RootInsideTheWindowCarriesTheRootMark)
{
    in.string = 2; // B string: C at fret 1
    in.pitchRow = StringNoteRow(t, "B");
    in.labelMode = 1;
    EXPECT_EQ(byFret()[1].picture, "rdotC.bmp");
    in.labelMode = 0;
    EXPECT_EQ(byFret()[1].picture, "dot1.bmp");
}

TEST_F(Dots, CapoHidesLowerFretsAndShowsItsFretFull)
{
    in.effectiveCapo = 3;
    in.cgwFirst = 9;
    in.cgwSpan = 4;
    for (int mode = 0; mode <= 3; ++mode) {
        in.labelMode = mode;
        auto dots = byFret();
        EXPECT_EQ(dots.count(0), 0u);
        // The capo fret outside the window: full dot, labelled as outside.
        EXPECT_EQ(dots[3].picture, (mode == 1 || mode == 2) ? "dotG.bmp" : "dot5.bmp") << mode;
        EXPECT_EQ(dots[8].picture.substr(0, mode == 1 || mode == 2 ? 6 : 5),
                  mode == 1 || mode == 2 ? "rhtdot" : "htdot");
    }
}

TEST_F(Dots, ShortStringStartsAtItsFirstFret)
{
    // The banjo's fifth string: G sounding at fret 5, nothing below.
    in.string = 5;
    in.firstFret = 5;
    in.pitchRow = StringNoteRow(t, "G") - 5;
    const auto dots = byFret();
    ASSERT_FALSE(dots.empty());
    EXPECT_EQ(dots.begin()->first, 5);
    EXPECT_EQ(dots.begin()->second.label, "5");
    EXPECT_EQ(dots.count(10), 1u); // C at fret 10
}

TEST_F(Dots, AddedBassOnTheBassStringsOnly)
{
    // C/D: D is no chord tone; it stands on the bass strings alone.
    setChord({"C", "E", "G", "D"}, {1, 5, 8, 3});
    in.addedBassActive = true;
    in.bassIsChordTone = false;
    in.string = 6;
    in.pitchRow = StringNoteRow(t, "E");
    in.onBassString = true;
    auto dots = byFret();
    ASSERT_EQ(dots.count(10), 1u); // D on the low E string
    EXPECT_EQ(dots[10].picture, "htdotAddB.bmp");
    EXPECT_EQ(dots[10].prefix, "/");
    in.cgwFirst = 9;
    EXPECT_EQ(byFret()[10].picture, "dotAddB.bmp");
    in.onBassString = false;
    dots = byFret();
    EXPECT_EQ(dots.count(10), 0u);
    EXPECT_EQ(dots.count(8), 1u); // the chord's own tones stay
}

TEST_F(Dots, AddedBassThatIsAChordTone)
{
    // C/E: every E is the bass on a bass string, an ordinary third elsewhere.
    setChord({"C", "E", "G", "E"}, {1, 5, 8, 5});
    in.addedBassActive = true;
    in.bassIsChordTone = true;
    in.bassToneIndex = 5;
    in.onBassString = true;
    auto dots = byFret();
    EXPECT_EQ(dots[12].picture, "htdotAddB.bmp");
    EXPECT_EQ(dots[12].prefix, "/");
    EXPECT_EQ(dots[3].prefix, "");
    in.onBassString = false;
    dots = byFret();
    EXPECT_EQ(dots[12].picture, "htdot3.bmp");
    EXPECT_EQ(dots[12].prefix, "");
    // With an added bass the open string is no longer counted inside.
    EXPECT_EQ(dots[0].picture, "dot3.bmp"); // fret 0 is the capo fret (none)
}

TEST(StringNote, TheBoxTextWithoutOctaveMarks)
{
    const NoteTables t = BuiltTables();
    EXPECT_EQ(StringNoteOfText(" E' "), "E");
    EXPECT_EQ(StringNoteOfText("Bb,,"), "BB");
    EXPECT_EQ(StringNoteRow(t, "BB"), 2);
    EXPECT_EQ(StringNoteRow(t, "E"), 8);
    // Far spellings are not among the rows looked at.
    EXPECT_EQ(StringNoteRow(t, "B##"), 0);
}

} // namespace
} // namespace qx::test

// The fretboard arithmetic of the reverse lookup: pitches under capos and
// on short strings, the shape texts, the per-string capos, the dropped
// voicing's reader, the apply step's width and first fret, the export.
#include "reverselookup/revshape.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

RevMarks marksOf(std::initializer_list<std::pair<int, int>> stringMark)
{
    RevMarks m;
    m.fill(kRevUnmarked);
    for (const auto &[s, mark] : stringMark)
        m[static_cast<size_t>(s)] = mark;
    return m;
}

} // namespace

TEST(RevShape, PitchesOnShortStringsAndUnderCapos)
{
    // MIDI: E2 40; a short string tuned to G4 67 at its first fret 5.
    const struct {
        const char *what;
        RevStringState st;
        int mark, startFret, pitch;
    } cases[] = {
        {"open", {40, 0, 0}, kRevOpen, 1, 40},
        {"row 3 from fret 1", {40, 0, 0}, 3, 1, 43},
        {"row 2 from fret 5", {40, 0, 0}, 2, 5, 46},
        {"open under a capo at 3", {40, 0, 3}, kRevOpen, 1, 43},
        {"a row the capo hides sounds open at the capo", {40, 0, 4}, 2, 1, 44},
        {"a row above the capo", {40, 0, 2}, 4, 1, 44},
        {"short string open", {67, 5, 0}, kRevOpen, 1, 67},
        {"short string at fret 7", {67, 5, 0}, 3, 5, 69},
        {"a capo below a short string's first fret leaves it open", {67, 5, 3}, kRevOpen, 1, 67},
        {"muted", {40, 0, 0}, kRevMuted, 1, -1},
        {"unmarked", {40, 0, 0}, kRevUnmarked, 1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RevMarkPitch(c.mark, c.startFret, c.st), c.pitch) << c.what;
}

TEST(RevShape, VoicingAndApplyTexts)
{
    // Six strings, string 6 muted, 5, 4, 2 on frets 3, 2, 1, strings 3 and 1 open.
    const RevMarks m = marksOf({{6, kRevMuted}, {5, 3}, {4, 2}, {3, kRevOpen}, {2, 1}, {1, kRevOpen}});
    const RevShapeText t = RevShapeVoicing(m, 6, 1);
    EXPECT_EQ(t.voicing, ":6-1:53:42:30:21:10");
    EXPECT_EQ(t.shownIntervals, ":X:2:2:2:2:2");
    // Start fret 3: rows move with it.
    EXPECT_EQ(RevApplyShapeText(marksOf({{6, kRevMuted}, {5, 2}, {4, kRevOpen}, {3, 1}, {2, 1}, {1, kRevMuted}}), 6, 3),
              ":6-1:54:40:33:23:1-1");
    // String 10 is written A; strings above the count and unmarked ones are left out.
    EXPECT_EQ(RevApplyShapeText(marksOf({{10, 1}, {7, kRevOpen}, {1, kRevMuted}}), 10, 2), ":A2:70:1-1");
    EXPECT_EQ(RevShapeVoicing(marksOf({{7, 1}, {1, 1}}), 6, 1).voicing, ":11");
    EXPECT_EQ(RevShapeVoicing(marksOf({}), 6, 1).voicing, "");
    // Under a capo at 4 a dot on fret 3 is hidden and sounds open; fret 5 stays.
    std::array<int16_t, 13> capo{};
    capo[1] = capo[2] = 4;
    EXPECT_EQ(RevApplyShapeText(marksOf({{2, 3}, {1, 5}}), 6, 1, capo), ":20:15");
    EXPECT_EQ(RevShapeVoicing(marksOf({{2, 3}, {1, 5}}), 6, 1, capo).voicing, ":20:15");
}

TEST(RevShape, ApplyWidthAndFirstFret)
{
    EXPECT_EQ(RevApplyWidth(3, marksOf({{1, 5}})), 5);
    EXPECT_EQ(RevApplyWidth(4, marksOf({{1, 1}, {2, kRevOpen}})), 4);
    EXPECT_EQ(RevApplyWidth(1, marksOf({{1, 1}})), 1);
    EXPECT_EQ(RevApplyFirstFret(20, 5, 22), 18);
    EXPECT_EQ(RevApplyFirstFret(3, 5, 22), 3);
    EXPECT_EQ(RevApplyFirstFret(18, 5, 22), 18);
}

TEST(RevShape, CaposHoldOnlyTheStringsThatReachThem)
{
    std::array<int16_t, 13> firstFret{};
    firstFret[5] = 5; // a five-string whose fifth string starts at the fifth fret
    for (const int capo : {3, 7}) {
        RevCapos c;
        c.frets3[0] = static_cast<int16_t>(capo);
        for (int s = 1; s <= 5; ++s)
            c.cover3[static_cast<size_t>(s)] = true;
        ComputeRevLookupCapos(c, 5, firstFret);
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(c.effective[static_cast<size_t>(s)], capo) << s;
        // Capo 3 does not reach the short string; with capo 1 at 0 it gets none.
        EXPECT_EQ(c.effective[5], capo == 3 ? 0 : 7);
        EXPECT_EQ(c.effective[6], 0);
    }
    // Capo 1 holds a covered string that reaches it; the effective capo is the highest.
    RevCapos c;
    c.frets1[0] = 2;
    c.frets2[0] = 4;
    c.cover1[1] = c.cover1[2] = true;
    c.cover2[2] = true;
    ComputeRevLookupCapos(c, 6, firstFret);
    EXPECT_EQ(c.effective[1], 2);
    EXPECT_EQ(c.effective[2], 4);
    EXPECT_EQ(c.effective[3], 0);
    // Strings above the count keep what they held.
    c.effective[8] = 9;
    ComputeRevLookupCapos(c, 6, firstFret);
    EXPECT_EQ(c.effective[8], 9);
}

TEST(RevDrop, AVoicingIsReadStrictly)
{
    const auto items = ReadRevDrop(":6-1:55:44:33:23:10", 3, 22);
    ASSERT_TRUE(items);
    const std::vector<std::tuple<int, int, int>> want = {{6, -1, -1}, {5, 5, 3}, {4, 4, 2},
                                                         {3, 3, 1},   {2, 3, 1}, {1, 0, 0}};
    ASSERT_EQ(items->size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(std::make_tuple((*items)[i].string, (*items)[i].fret, (*items)[i].row), want[i]) << i;
    // With and without the leading ":" alike.
    const auto bare = ReadRevDrop("6-1:55:44:33:23:10:", 3, 22);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->size(), 6u);
    // A start fret outside the list refuses the drop.
    EXPECT_FALSE(ReadRevDrop(":10", 0, 22));
    EXPECT_FALSE(ReadRevDrop(":10", 23, 22));
    // Bad items are skipped: no fret, string 0, lower case, D, not a whole fret.
    const auto some = ReadRevDrop(":1:03:a3:D3:C2:1x:2 3:3:41.5:B+2:A12", 1, 22);
    ASSERT_TRUE(some);
    ASSERT_EQ(some->size(), 2u);
    EXPECT_EQ((*some)[0].string, 12);
    EXPECT_EQ((*some)[0].fret, 2);
    EXPECT_EQ((*some)[1].string, 10);
    EXPECT_EQ((*some)[1].fret, 12);
}

TEST(RevExport, LinesLoseTheirBlanksAndGetTwoBeforeTheIntervals)
{
    EXPECT_EQ(RevExportLine("Cmaj7        [1:3:5:7]"), "Cmaj7  [1:3:5:7]");
    EXPECT_EQ(RevExportLine("Am7/C      [1:b3:5:b7] over C"), "Am7/C  [1:b3:5:b7]overC");
    EXPECT_EQ(RevExportLine("No chord found."), "Nochordfound.");
    EXPECT_EQ(RevExportText({"C (note)  [1]", "No chord found."}), "C(note)  [1]\r\nNochordfound.\r\n");
    EXPECT_EQ(RevExportText({}), "");
}

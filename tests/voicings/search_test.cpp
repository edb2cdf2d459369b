// Voicing sets and their order for small cases worked out by hand from the
// instruments' open strings and the chords' intervals.
#include "voicingtest.h"

#include <gtest/gtest.h>

#include <set>

namespace qx::test {
namespace {

using Strings = std::vector<std::string>;

Strings voicingsOf(Rig &s)
{
    Outputs run;
    generate(s.in, run);
    return run.list();
}

// Standard guitar, C major, frets 1 to 3 (with the open strings):
//   string 6 E: 0 = E (3), 3 = G (5)     string 3 G: 0 = G (5)
//   string 5 A: 3 = C (1)                string 2 B: 1 = C (1)
//   string 4 D: 2 = E (3)                string 1 E: 0 = E (3), 3 = G (5)
TEST(VoicingSearch, OpenCInFirstPositionOnGuitar)
{
    Rig s = setup(guitar(), chord("C", "1:3:5"), 1, 3);
    s.in.options.Muted = false;
    Outputs run;
    generate(s.in, run);
    EXPECT_EQ(run.list(),
              (Strings{":60:53:42:30:21:10", ":60:53:42:30:21:13", ":63:53:42:30:21:10", ":63:53:42:30:21:13"}));
    EXPECT_EQ(run.intervals(), (Strings{":3:1:3:5:1:3", ":3:1:3:5:1:5", ":5:1:3:5:1:3", ":5:1:3:5:1:5"}));
}

TEST(VoicingSearch, MutedPassFindsTheFiveStringC)
{
    Rig s = setup(guitar(), chord("C", "1:3:5"), 1, 3);
    const Strings all = voicingsOf(s);
    // x32010 needs string 6 muted; it comes after every set that mutes a
    // lower string, so it is not among the first four.
    const auto at = std::find(all.begin(), all.end(), ":6-1:53:42:30:21:10");
    ASSERT_NE(at, all.end());
    EXPECT_GT(at - all.begin(), 4);
    EXPECT_EQ(Strings(all.begin(), all.begin() + 4),
              (Strings{":60:53:42:30:21:10", ":60:53:42:30:21:13", ":63:53:42:30:21:10", ":63:53:42:30:21:13"}));
    // x3201x holds the whole triad; x32xxx lacks the 5th.
    EXPECT_NE(std::find(all.begin(), all.end(), ":6-1:53:42:30:21:1-1"), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), ":6-1:53:42:3-1:2-1:1-1"), all.end());
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
}

// Ukulele G4 C4 E4 A4, C major, frets 1 to 3:
//   string 4 G: 0 = G (5)   string 3 C: 0 = C (1)
//   string 2 E: 0 = E (3), 3 = G (5)   string 1 A: 3 = C (1)
// Two combinations; with muted strings (three tones, so at most one of the
// four strings muted) the sets {1}, {2}, {3}, {4} follow in that order.
TEST(VoicingSearch, UkuleleCWithMutedStrings)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
    Outputs run;
    generate(s.in, run);
    EXPECT_EQ(run.list(), (Strings{":40:30:20:13", ":40:30:20:1-1", ":40:3-1:20:13"}));
    EXPECT_EQ(run.intervals(), (Strings{":5:1:3:1", ":5:1:3:X", ":5:X:3:1"}));
}

TEST(VoicingSearch, UkuleleCIncompleteListsEveryCombinationOnce)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
    s.in.options.CompleteChords = false;
    s.in.options.IncompleteChords = true;
    // At least two strings sound: sets of up to two muted strings.
    EXPECT_EQ(voicingsOf(s), (Strings{":40:30:20:13", ":40:30:23:13",      // main pass
                                      ":40:30:20:1-1", ":40:30:23:1-1",    // {1}
                                      ":40:30:2-1:1-1",                    // {1,2}
                                      ":40:3-1:20:1-1", ":40:3-1:23:1-1",  // {1,3}
                                      ":4-1:30:20:1-1", ":4-1:30:23:1-1",  // {1,4}
                                      ":40:30:2-1:13",                     // {2}
                                      ":40:3-1:2-1:13",                    // {2,3}
                                      ":4-1:30:2-1:13",                    // {2,4}
                                      ":40:3-1:20:13", ":40:3-1:23:13",    // {3}
                                      ":4-1:3-1:20:13", ":4-1:3-1:23:13",  // {3,4}
                                      ":4-1:30:20:13", ":4-1:30:23:13"})); // {4}
}

TEST(VoicingSearch, UkuleleCFilters)
{
    struct Case {
        const char *name;
        bool noRoot, no3rd, no5th;
        Strings expected;
    } cases[] = {
        // The only C's are the open 3rd string and string 1 at fret 3.
        {"no root", true, false, false, {":40:3-1:20:1-1", ":40:3-1:23:1-1"}},
        {"no 3rd",
         false,
         true,
         false,
         {":40:30:23:13", ":40:30:23:1-1", ":40:30:2-1:13", ":40:3-1:23:13", ":4-1:30:23:13"}},
        // The G's: string 4 open and string 2 at fret 3.
        {"no 5th", false, false, true, {":4-1:30:20:13"}},
        {"no 3rd and no 5th", false, true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
        s.in.options.CompleteChords = false;
        s.in.options.NoRoot = c.noRoot;
        s.in.options.No3rd = c.no3rd;
        s.in.options.No5th = c.no5th;
        EXPECT_EQ(voicingsOf(s), c.expected);
    }
}

// Ukulele C major, frets 3 to 5:
//   string 4 G: 0 = G (5), 5 = C (1)   string 3 C: 0 = C (1), 4 = E (3)
//   string 2 E: 0 = E (3), 3 = G (5)   string 1 A: 3 = C (1)
TEST(VoicingSearch, OpenStringsOnAndOff)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 3, 3);
    s.in.options.Muted = false;
    EXPECT_EQ(voicingsOf(s), (Strings{":40:30:20:13", ":40:34:20:13", ":40:34:23:13", ":45:34:23:13"}));
    s.in.options.Open = false;
    EXPECT_EQ(voicingsOf(s), (Strings{":45:34:23:13"}));
}

// The ukulele's lowest string is string 3 (C4) and its highest string 1
// (A4): the inversion and the lead note go by open pitch, not by number.
TEST(VoicingSearch, InversionTakesTheLowestPitchedString)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 3, 3);
    s.in.options.Muted = false;
    s.in.options.BassRoot[1] = true;
    s.in.options.BassInterval = "3";
    EXPECT_EQ(voicingsOf(s), (Strings{":40:34:20:13", ":40:34:23:13", ":45:34:23:13"}));
    // With string 3 muted no bass string sounds (one bass string): nothing.
    s.in.options.Muted = true;
    for (const std::string &v : voicingsOf(s))
        EXPECT_EQ(v.find(":3-1"), std::string::npos) << v;
}

TEST(VoicingSearch, LeadNoteTakesTheHighestPitchedSoundingString)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 3, 3);
    s.in.options.LeadTone[0] = true;
    s.in.options.LeadInterval = "1";
    // With string 1 muted the lead is string 4 (G4), which must play C.
    EXPECT_EQ(voicingsOf(s), (Strings{":40:30:20:13", ":40:34:20:13", ":40:34:23:13", ":45:34:23:13", ":45:34:23:1-1",
                                      ":40:34:2-1:13", ":40:3-1:20:13", ":4-1:34:23:13"}));
    s.in.options.LeadInterval = "5";
    // String 1 plays C whenever it sounds; muted, string 4 leads with its
    // open G, and C and E must come from strings 3 and 2.
    EXPECT_EQ(voicingsOf(s), (Strings{":40:30:20:1-1"}));
}

TEST(VoicingSearch, GuitarLeadAndBass)
{
    Rig s = setup(guitar(), chord("C", "1:3:5"), 1, 3);
    s.in.options.Muted = false;
    s.in.options.LeadTone[2] = true;
    s.in.options.LeadInterval = "5";
    EXPECT_EQ(voicingsOf(s), (Strings{":60:53:42:30:21:13", ":63:53:42:30:21:13"}));
    s.in.options.LeadTone[2] = false;
    s.in.options.BassRoot[1] = true;
    s.in.options.BassInterval = "3";
    EXPECT_EQ(voicingsOf(s), (Strings{":60:53:42:30:21:10", ":60:53:42:30:21:13"}));
}

// Capo at fret 2 and D major in frets 3 to 5: the C shape two frets up.
// The strings held at the capo are written as open.
TEST(VoicingSearch, CapoFretCountsAsOpen)
{
    Rig s = setup(guitar(), chord("D", "1:3:5"), 3, 3);
    s.capo.fill(2);
    s.capo[0] = 0;
    s.refresh();
    s.in.options.Muted = false;
    EXPECT_EQ(voicingsOf(s),
              (Strings{":60:55:44:30:23:10", ":60:55:44:30:23:15", ":65:55:44:30:23:10", ":65:55:44:30:23:15"}));
    // Without open strings string 3 has only the capo fret: nothing.
    s.in.options.Open = false;
    EXPECT_EQ(voicingsOf(s), (Strings{}));
}

TEST(VoicingSearch, PartialCapoLeavesTheSixthStringFree)
{
    Rig s = setup(guitar(), chord("D", "1:3:5"), 3, 3);
    for (int str = 1; str <= 5; ++str)
        s.capo[static_cast<size_t>(str)] = 2;
    s.refresh();
    s.in.options.Muted = false;
    // String 6's F# at fret 2 lies below the window and is no capo fret.
    EXPECT_EQ(voicingsOf(s), (Strings{":65:55:44:30:23:10", ":65:55:44:30:23:15"}));
}

// Five-string banjo in open G, frets 1 to 4: the short fifth string starts
// at fret 5, where it sounds G and counts as open.
//   string 5 G: 5 = G (1)   string 4 D: 0 = D (5)   string 3 G: 0 (1), 4 = B (3)
//   string 2 B: 0 (3), 3 = D (5)   string 1 D: 0 (5)
TEST(VoicingSearch, BanjoFifthStringOpensAtItsFirstFret)
{
    Rig s = setup(banjo5(), chord("G", "1:3:5"), 1, 4);
    s.in.options.Muted = false;
    EXPECT_EQ(voicingsOf(s), (Strings{":50:40:30:20:10", ":50:40:34:20:10", ":50:40:34:23:10"}));
    // Frets 7 to 10: the fifth string's B at fret 9 and its open G.
    Rig up = setup(banjo5(), chord("G", "1:3:5"), 7, 4, 5, 5);
    up.in.options.CompleteChords = false;
    up.in.options.IncompleteChords = true;
    up.in.options.Muted = false;
    EXPECT_EQ(voicingsOf(up), (Strings{":50:4-1:3-1:2-1:1-1", ":59:4-1:3-1:2-1:1-1"}));
}

// A twelve-string instrument of single strings: strings 12 to 10 are
// written C, B and A, also outside the window.
TEST(VoicingSearch, TwelveStringsUseHexadecimalDigits)
{
    TestInstrument inst = instrument("E2 E3 A2 A3 D3 D4 G3 G4 B3 B3 E4 E4", 22, 2);
    Rig s = setup(inst, chord("E", "1:3:5"), 1, 2, 9, 1);
    s.in.options.Muted = false;
    const Strings all = voicingsOf(s);
    ASSERT_FALSE(all.empty());
    for (const std::string &v : all)
        EXPECT_EQ(v.rfind(":C-1:B-1:A-1:9", 0), 0u) << v;
    // String 9 (A3) has B at fret 2 only; strings 2 and 1 (E4) are open.
    EXPECT_EQ(all.front(), ":C-1:B-1:A-1:92:82:72:61:51:40:30:20:10");
}

} // namespace
} // namespace qx::test

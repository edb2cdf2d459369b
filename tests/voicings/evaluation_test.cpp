// The rules a combination must pass, one combination at a time: each string
// of the window carries one chord tone (or none), so the search makes
// exactly one combination and either keeps it or not.
#include "voicingtest.h"

#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace qx::test {
namespace {

// "1@3 3@2 5@0 x": per string from the highest number down to string 1,
// label and fret, or "x" for a string without chord tones. The window is
// frets 1 to 3 over every string; string N is the lowest-pitched string,
// string 1 the highest.
struct OneShape {
    ChordDataTables tables;
    VoicingSearchInputs in;

    OneShape(const std::string &shape, const std::string &formula, const std::string &optional = "")
    {
        std::vector<std::string> items;
        std::istringstream is(shape);
        for (std::string t; is >> t;)
            items.push_back(t);
        const int n = static_cast<int>(items.size());
        for (int k = 0; k < n; ++k) {
            const int s = n - k;
            tables.clearString(s);
            const std::string &t = items[static_cast<size_t>(k)];
            if (t == "x")
                continue;
            const size_t at = t.find('@');
            tables.ChordDataCount[static_cast<size_t>(s)] = 1;
            tables.ChordDataLabel[static_cast<size_t>(s)][1] = t.substr(0, at);
            tables.ChordDataFret[static_cast<size_t>(s)][1] = t.substr(at + 1);
        }
        in.ChordData = &tables;
        in.NumStrings = static_cast<int16_t>(n);
        in.HighString = static_cast<int16_t>(n);
        in.LowString = 1;
        in.FirstFret = 1;
        in.Span = 3;
        in.options.Muted = false;
        in.FormulaSelected = true;
        in.FormulaIntervals = formula;
        in.OptionalIntervals = optional;
        std::istringstream fs(formula);
        for (std::string l; std::getline(fs, l, ':');)
            in.FretboardIntervals.push_back(l);
        in.BassStringCount = 2;
        for (int j = 1; j <= n; ++j)
            in.LowToHighStrings[static_cast<size_t>(j)] = static_cast<int16_t>(n + 1 - j);
    }

    bool accepted()
    {
        Outputs run;
        generate(in, run);
        return run.voicings.VoicingCount == 1;
    }
};

using Options = std::function<void(VoicingSearchInputs &)>;

struct Case {
    const char *name;
    const char *shape;
    const char *formula;
    const char *optional;
    Options options;
    bool expected;
};

void complete(VoicingSearchInputs &) {}
void incomplete(VoicingSearchInputs &in)
{
    in.options.CompleteChords = false;
    in.options.IncompleteChords = true;
}
void noRoot(VoicingSearchInputs &in)
{
    in.options.CompleteChords = false;
    in.options.NoRoot = true;
}
void no3rd(VoicingSearchInputs &in)
{
    in.options.CompleteChords = false;
    in.options.No3rd = true;
}
void no5th(VoicingSearchInputs &in)
{
    in.options.CompleteChords = false;
    in.options.No5th = true;
}
void no3rdNo5th(VoicingSearchInputs &in)
{
    no3rd(in);
    in.options.No5th = true;
}

const Case kCases[] = {
    // Complete chords need every tone of the formula.
    {"C major, all three tones", "1@3 3@2 5@0 1@1", "1:3:5", "", complete, true},
    {"root doubled, 5th missing", "1@3 3@2 1@1 3@0", "1:3:5", "", complete, false},
    {"root doubled, 5th missing, incomplete", "1@3 3@2 1@1 3@0", "1:3:5", "", incomplete, true},
    {"no complete, no other box", "1@3 3@2 5@0 1@1", "1:3:5", "",
     [](VoicingSearchInputs &in) { in.options.CompleteChords = false; }, false},
    // Corewise: the formula's optional tones may be left out.
    {"C7 without its optional 5th", "1@3 3@2 b7@3 1@1", "1:3:5:b7", "5", complete, true},
    {"C7 without 5th, Corewise off", "1@3 3@2 b7@3 1@1", "1:3:5:b7", "5",
     [](VoicingSearchInputs &in) { in.options.Corewise = false; }, false},
    {"C7 without 5th, no formula selected", "1@3 3@2 b7@3 1@1", "1:3:5:b7", "5",
     [](VoicingSearchInputs &in) { in.FormulaSelected = false; }, false},
    {"C7 without its 3rd, which is not optional", "1@3 5@2 b7@3 1@1", "1:3:5:b7", "5", complete, false},
    // No root: the root must be silent, whatever else is missing.
    {"rootless C7", "3@2 5@0 b7@3 x", "1:3:5:b7", "", noRoot, true},
    {"rootless, only the 3rd", "x 3@2 x x", "1:3:5:b7", "", noRoot, true},
    {"no root with the root sounding", "1@3 3@2 5@0 x", "1:3:5", "", noRoot, false},
    {"no root, the octave is a root", "8@3 3@2 5@0 x", "8:3:5", "", noRoot, false},
    {"no root, 11 is no root", "11@3 3@2 b7@0 13@1", "1:3:b7:11:13", "", noRoot, true},
    // No 3rd: every 3rd silent, every other tone sounding. Degrees decide:
    // 13 is no 3rd, b3 and 10 are.
    {"C13 without the 3rd keeps the 13th", "1@3 b7@3 9@2 13@0 5@1", "1:3:5:b7:9:13", "", no3rd, true},
    {"C13 with the 3rd", "1@3 3@2 b7@3 9@2 13@0 5@1", "1:3:5:b7:9:13", "", no3rd, false},
    {"minor 3rd sounding", "1@3 b3@1 5@0", "1:b3:5", "", no3rd, false},
    {"no 3rd, 5th missing", "1@3 1@1 x", "1:3:5", "", no3rd, false},
    // No 5th: b5 and #5 are fifths too; 11 is none.
    {"C7 without its 5th", "1@3 3@2 b7@3 1@1", "1:3:5:b7", "", no5th, true},
    {"C7 with the 5th", "1@3 3@2 b7@3 5@0", "1:3:5:b7", "", no5th, false},
    {"diminished without b5", "1@3 b3@1 1@1", "1:b3:b5", "", no5th, true},
    {"augmented with #5", "1@3 3@2 #5@1", "1:3:#5", "", no5th, false},
    {"C11 without 5th keeps the 11th", "1@3 3@2 b7@3 11@1", "1:3:5:b7:11", "", no5th, true},
    // Both: only the other tones.
    {"root and 7th only", "1@3 b7@3 1@1 x", "1:3:5:b7", "", no3rdNo5th, true},
    {"root, 7th and 5th", "1@3 b7@3 5@0 x", "1:3:5:b7", "", no3rdNo5th, false},
    // Open strings.
    {"open string refused without w/Open", "1@3 3@2 5@0 1@1", "1:3:5", "",
     [](VoicingSearchInputs &in) { in.options.Open = false; }, false},
    {"no open string, w/Open off", "1@3 3@2 5@2 3@1", "1:3:5", "",
     [](VoicingSearchInputs &in) { in.options.Open = false; }, true},
};

TEST(VoicingEvaluation, Rules)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        OneShape s(c.shape, c.formula, c.optional);
        c.options(s.in);
        EXPECT_EQ(s.accepted(), c.expected);
    }
}

// The voicing text keeps fret 10 as "110" for string 1: no open string.
TEST(VoicingEvaluation, FretTenIsNotOpen)
{
    OneShape s("1@8 3@7 5@9 1@10", "1:3:5");
    s.in.FirstFret = 7;
    s.in.Span = 4;
    s.in.options.Open = false;
    Outputs run;
    generate(s.in, run);
    EXPECT_EQ(run.list(), (std::vector<std::string>{":48:37:29:110"}));
}

// Inversions: the lowest-pitched sounding string among the bass strings
// (here the two lowest, string N and N-1) must carry the chosen interval.
TEST(VoicingEvaluation, InversionByBassString)
{
    struct C {
        const char *shape;
        int bassStrings;
        const char *interval;
        bool expected;
    } cases[] = {
        {"3@2 1@3 5@0 1@1", 2, "3", true},                                  // 3rd lowest
        {"1@3 3@2 5@0 1@1", 2, "3", false},                                 // root lowest
        {"x 3@2 5@2 1@1", 2, "3", true},                                    // string 4 silent: string 3 decides
        {"x 1@3 3@2 5@0", 2, "3", false},   {"x x 3@2 5@0", 2, "3", false}, // both bass strings silent
        {"x 3@2 5@0 1@1", 1, "3", false},                                   // the one bass string silent
        {"5@0 1@3 3@2 1@1", 2, "5", true},                                  // second inversion
        {"3@2 1@3 5@0 1@1", 0, "3", false},                                 // no bass strings: every inversion fails
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.shape);
        OneShape s(c.shape, "1:3:5");
        s.in.options.CompleteChords = false;
        s.in.options.IncompleteChords = true;
        s.in.BassStringCount = static_cast<int16_t>(c.bassStrings);
        s.in.options.BassRoot[1] = true;
        s.in.options.BassInterval = c.interval;
        EXPECT_EQ(s.accepted(), c.expected);
    }
}

TEST(VoicingEvaluation, LeadToneOnTheHighestSoundingString)
{
    struct C {
        const char *shape;
        const char *lead;
        bool expected;
    } cases[] = {
        {"1@3 3@2 1@1 5@0", "5", true}, {"1@3 3@2 5@0 1@1", "5", false},
        {"1@3 3@2 5@0 x", "5", true},                            // string 1 silent: string 2 leads
        {"1@3 3@2 5@0 x", "3", false},  {"x x x x", "1", false}, // nothing sounds
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.shape);
        OneShape s(c.shape, "1:3:5");
        s.in.options.CompleteChords = false;
        s.in.options.IncompleteChords = true;
        s.in.options.LeadTone[4] = true;
        s.in.options.LeadInterval = c.lead;
        EXPECT_EQ(s.accepted(), c.expected);
    }
}

// An added bass note must sound on the lowest sounding bass string; its
// label "/x" counts as the tone x.
TEST(VoicingEvaluation, AddedBass)
{
    struct C {
        const char *shape;
        const char *formula;
        bool expected;
    } cases[] = {
        {"/3@2 1@3 5@0 1@1", "1:3:5", true},  // C/E: the only E is the bass
        {"x /3@2 5@0 1@1", "1:3:5", true},    // lowest string silent
        {"1@3 /3@2 5@0 1@1", "1:3:5", false}, // the lowest string plays the root
        {"x x /3@2 1@1 5@0", "1:3:5", false}, // bass on the third-lowest string only
        {"x x 1@1 5@0", "1:3:5", false},      // both bass strings silent
        {"/b7@2 1@3 3@2 5@0", "1:3:5", true}, // a bass note outside the chord
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.shape);
        OneShape s(c.shape, c.formula);
        s.in.AddedBassActive = true;
        EXPECT_EQ(s.accepted(), c.expected);
    }
}

// The textbook C/E, x75588: E only in the bass, on string 5 at fret 7.
TEST(VoicingEvaluation, CoverEFromTheFretboardTables)
{
    TestChord c = chord("C", "1:3:5");
    c.bassLabel = "3";
    c.bassPitch = 4;
    Rig s = setup(guitar(), c, 5, 4, 5, 1);
    Outputs run;
    generate(s.in, run);
    const std::vector<std::string> all = run.list();
    const auto at = std::find(all.begin(), all.end(), ":6-1:57:45:35:28:18");
    ASSERT_NE(at, all.end());
    EXPECT_EQ(run.intervals()[static_cast<size_t>(at - all.begin())], ":X:/3:5:1:5:1");
}

} // namespace
} // namespace qx::test

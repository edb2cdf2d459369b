// The order of the readings, against theory written here: each chord's tones
// are spelled from its root by letter and size, and the reading the player
// names first stands first.
#include "tests/factory/theory.h"
#include "tests/reverselookup/revfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace qx;
using namespace qx::test::rev;
namespace th = qx::test::theory;

namespace {

// A shape given as the pitches it sounds, lowest first, each on an open
// string of an instrument tuned to it.
RevSearchInput soundingInput(const std::vector<int> &lowFirst, RevSearchOptions options = {})
{
    std::vector<int> openNotes(lowFirst.rbegin(), lowFirst.rend());
    return shapeInput(openNotes, std::vector<int>(lowFirst.size(), 0), options, 1);
}

// The pitches of a chord on a root, rising from the MIDI note given.
std::vector<int> chordPitches(int rootMidi, const char *intervals)
{
    std::vector<int> out;
    for (const std::string &n : th::splitList(intervals))
        out.push_back(rootMidi + *th::semitones(n));
    return out;
}

size_t indexOf(const std::vector<std::string> &all, const std::string &label)
{
    return static_cast<size_t>(std::find(all.begin(), all.end(), label) - all.begin());
}

struct RankCase {
    std::vector<int> pitches; // lowest first
    const char *root;         // the root as theory spells it
    const char *intervals;
    const char *first; // the first line's label
    const char *later; // a rival reading of the same sound that stands after it ("" none)
};

void expectRanked(const RankCase &c)
{
    // The case itself: the chord spelled from its root sounds exactly these pitch classes.
    std::set<int> spelled, heard;
    for (const std::string &n : th::splitList(c.intervals))
        spelled.insert(*th::pitchClassOfName(th::noteAbove(c.root, n)));
    for (int p : c.pitches)
        heard.insert(p % 12);
    EXPECT_EQ(spelled, heard) << c.first;
    EXPECT_EQ(*th::pitchClassOfName(c.root), c.pitches.front() % 12) << c.first;

    const RevSearchResult r = rankedSearch(soundingInput(c.pitches));
    ASSERT_FALSE(r.rows.empty()) << c.first;
    const std::vector<std::string> all = labels(r);
    EXPECT_EQ(all.front(), c.first);
    EXPECT_EQ(r.rows.front().rec.Root, c.root) << c.first;
    EXPECT_EQ(r.rows.front().rec.Intervals, c.intervals) << c.first;
    if (*c.later) {
        const size_t at = indexOf(all, c.later);
        EXPECT_LT(at, all.size()) << c.later << " is not listed for " << c.first;
        EXPECT_GT(at, 0u) << c.later;
    }
}

// Accidentals of a chord spelled from its root, by theory.
int accidentalsOf(const std::string &root, const char *intervals)
{
    int count = 0;
    for (const std::string &n : th::splitList(intervals)) {
        const std::string note = th::noteAbove(root, n);
        count += static_cast<int>(note.size()) - 1;
    }
    return count;
}

} // namespace

TEST(RevRanking, ChordTonesAreSpelledAsTheFormulaSpellsThemFromTheRoot)
{
    const RankCase cases[] = {
        // C# E G against Db Fb Abb.
        {{61, 64, 67}, "C#", "1:b3:b5", "C#dim", "Dbdim"},
        // D# F# A C against Eb Gb Bbb Dbb.
        {{63, 66, 69, 72}, "D#", "1:b3:b5:bb7", "D#dim7", "Ebdim7"},
        // C Eb Gb Bbb against B# D# F# A: fewer accidentals, but B# is no plain root.
        {{60, 63, 66, 69}, "C", "1:b3:b5:bb7", "Cdim7", "B#dim7"},
        // F Ab Cb against E# G# B: as many accidentals; F is the plain root.
        {{65, 68, 71}, "F", "1:b3:b5", "Fdim", "E#dim"},
        // G# B D# against Ab Cb Eb.
        {{56, 59, 63}, "G#", "1:b3:5", "G#m", "Abm"},
        // Db F Ab against C# E# G#.
        {{61, 65, 68}, "Db", "1:3:5", "Dbmaj", "C#maj"},
    };
    for (const RankCase &c : cases)
        expectRanked(c);
}

TEST(RevRanking, TwoNotesReadAsTheCommonNameOfTheirInterval)
{
    const RankCase cases[] = {
        {{52, 55}, "E", "1:b3", "E(min 3rd)", ""},
        {{48, 58}, "C", "1:b7", "C(min 7th)", "C(aug 6th)"},
        {{48, 51}, "C", "1:b3", "C(min 3rd)", ""},
        {{48, 56}, "C", "1:b6", "C(min 6th)", ""},
        {{52, 60}, "E", "1:b6", "E(min 6th)", ""},
        {{57, 60}, "A", "1:b3", "A(min 3rd)", ""},
        {{50, 60}, "D", "1:b7", "D(min 7th)", ""},
        {{54, 57}, "F#", "1:b3", "F#(min 3rd)", ""},
        {{55, 65}, "G", "1:b7", "G(min 7th)", ""},
        {{48, 57}, "C", "1:6", "C(maj 6th)", ""},
        // A compound third is read as the third.
        {{48, 63}, "C", "1:b3", "C(min 3rd)", ""},
    };
    for (const RankCase &c : cases)
        expectRanked(c);
}

TEST(RevRanking, TheDiminishedChordsOfEveryRootReadInTheirPlainSpelling)
{
    // Per pitch class from C: the plain spelling of the root and its rival
    // spelling ("" where the pitch has no other usable one).
    const struct {
        const char *plain;
        const char *rival;
    } roots[12] = {{"C", "B#"},  {"C#", "Db"}, {"D", ""},    {"D#", "Eb"}, {"E", "Fb"},  {"F", "E#"},
                   {"F#", "Gb"}, {"G", ""},    {"G#", "Ab"}, {"A", ""},    {"A#", "Bb"}, {"B", "Cb"}};
    const struct {
        const char *symbol;
        const char *intervals;
    } chords[] = {{"dim", "1:b3:b5"}, {"dim7", "1:b3:b5:bb7"}};
    for (int pc = 0; pc < 12; ++pc) {
        const auto &root = roots[pc];
        for (const auto &chord : chords) {
            const std::string first = std::string(root.plain) + chord.symbol;
            const std::string later = *root.rival ? std::string(root.rival) + chord.symbol : std::string();
            // The table's own premise: the plain root is no odd spelling and
            // spells the chord with no more accidentals than its rival.
            if (*root.rival && std::string(root.rival) != "B#" && std::string(root.rival) != "E#") {
                EXPECT_LT(accidentalsOf(root.plain, chord.intervals), accidentalsOf(root.rival, chord.intervals))
                    << first;
            }
            expectRanked(
                {chordPitches(48 + pc, chord.intervals), root.plain, chord.intervals, first.c_str(), later.c_str()});
        }
    }
}

TEST(RevRanking, TheRankingReordersEveryRowOnceAndKeepsRootlessReadingsLast)
{
    // Sparse shapes with every option give the most rows.
    const std::vector<std::vector<int>> shapes = {
        {4, -1, -1, 1, -1, 4}, {-1, 2, 2, -1, -1, 2}, {0, -1, -1, -1, -1, -1}, {0, 2, 2, 1, 0, 0}, {-1, 3, 2, 0, 1, 0}};
    for (const auto &shape : shapes) {
        const RevSearchInput in = shapeInput(kGuitar, shape, {true, true, true}, 2);
        const RevSearchResult found = RevSearch(shippedTable(), noteTables(), in);
        RevSearchResult ranked = found;
        RankRevRows(shippedTable(), noteTables(), in, ranked);
        ASSERT_EQ(ranked.rows.size(), found.rows.size());
        std::vector<int> seen(found.rows.size(), 0);
        bool rootless = false;
        for (const RevRow &row : ranked.rows) {
            ASSERT_GE(row.find, 0);
            ASSERT_LT(static_cast<size_t>(row.find), found.rows.size());
            ++seen[static_cast<size_t>(row.find)];
            const RevRow &was = found.rows[static_cast<size_t>(row.find)];
            EXPECT_EQ(row.rec.Root, was.rec.Root);
            EXPECT_EQ(row.rec.Intervals, was.rec.Intervals);
            EXPECT_EQ(row.formula, was.formula);
            EXPECT_FALSE(rootless && !row.noRoot) << "a plain reading after a rootless one";
            rootless = rootless || row.noRoot;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size()));
    }
}

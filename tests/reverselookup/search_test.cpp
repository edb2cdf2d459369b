// The first reading of guitar shapes, checked against the theory written
// here: each case's notes are the chord's tones above its root (the shape is
// checked to sound exactly them), and the first line names that chord.
#include "tests/factory/theory.h"
#include "tests/reverselookup/revfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace qx;
using namespace qx::test::rev;
namespace th = qx::test::theory;

namespace {

struct FirstCase {
    std::vector<int> frets; // low E string first, -1 not played
    const char *root;
    const char *intervals; // the chord as theory spells it
    const char *label;     // the first line's label
    RevSearchOptions options{};
};

std::set<int> pitchClassesOf(const std::vector<int> &frets)
{
    std::set<int> out;
    for (size_t i = 0; i < frets.size(); ++i)
        if (frets[i] >= 0)
            out.insert((kGuitar[kGuitar.size() - 1 - i] + frets[i]) % 12);
    return out;
}

// The chord's tones above the root, optional fifths left to the caller.
std::set<int> chordClasses(const char *root, const char *intervals)
{
    std::set<int> out;
    for (const std::string &n : th::splitList(intervals))
        out.insert((*th::pitchClassOfName(root) + *th::semitones(n)) % 12);
    return out;
}

void expectFirst(const FirstCase &c)
{
    const std::set<int> heard = pitchClassesOf(c.frets);
    const std::set<int> chord = chordClasses(c.root, c.intervals);
    // The case itself: every heard note is a chord tone.
    EXPECT_TRUE(std::includes(chord.begin(), chord.end(), heard.begin(), heard.end())) << c.label;
    const RevSearchResult r = rankedSearch(shapeInput(kGuitar, c.frets, c.options));
    ASSERT_FALSE(r.rows.empty()) << c.label;
    EXPECT_EQ(RevLineLabel(noteTables(), r.rows[0], r), c.label);
    EXPECT_EQ(r.rows[0].rec.Intervals, c.intervals) << c.label;
    EXPECT_EQ(r.rows[0].rec.Root, c.root) << c.label;
}

} // namespace

TEST(RevFirstReading, OpenAndBarreTriads)
{
    const FirstCase cases[] = {
        {{-1, 3, 2, 0, 1, 0}, "C", "1:3:5", "Cmaj"},
        {{-1, 0, 2, 2, 2, 0}, "A", "1:3:5", "Amaj"},
        {{-1, 0, 2, 2, 1, 0}, "A", "1:b3:5", "Am"},
        {{0, 2, 2, 1, 0, 0}, "E", "1:3:5", "Emaj"},
        {{0, 2, 2, 0, 0, 0}, "E", "1:b3:5", "Em"},
        {{-1, -1, 0, 2, 3, 2}, "D", "1:3:5", "Dmaj"},
        {{-1, -1, 0, 2, 3, 1}, "D", "1:b3:5", "Dm"},
        {{3, 2, 0, 0, 0, 3}, "G", "1:3:5", "Gmaj"},
        {{1, 3, 3, 2, 1, 1}, "F", "1:3:5", "Fmaj"},
        {{-1, 2, 4, 4, 3, 2}, "B", "1:b3:5", "Bm"},
        // A barre on A# sounds Bb major: the spelling with fewer accidentals.
        {{-1, 1, 3, 3, 3, 1}, "Bb", "1:3:5", "Bbmaj"},
        {{2, 4, 4, 2, 2, 2}, "F#", "1:b3:5", "F#m"},
        {{4, 6, 6, 5, 4, 4}, "Ab", "1:3:5", "Abmaj"},
        {{-1, 2, 3, 4, 3, -1}, "B", "1:b3:b5", "Bdim"},
        {{-1, 3, 3, 0, 1, 1}, "C", "1:4:5", "Csus4"},
        {{-1, 0, 2, 2, 0, 0}, "A", "1:2:5", "Asus2"},
        {{-1, 3, 2, 1, 1, 0}, "C", "1:3:#5", "Caug"},
        {{-1, 3, 5, 5, -1, -1}, "C", "1:5", "C(perf 5th)"},
    };
    for (const FirstCase &c : cases)
        expectFirst(c);
}

TEST(RevFirstReading, SeventhsSixthsNinthsSuspendedAndAltered)
{
    const FirstCase cases[] = {
        {{3, 2, 0, 0, 0, 1}, "G", "1:3:5:b7", "G7"},
        {{-1, 3, 2, 3, 1, 0}, "C", "1:3:5:b7", "C7"},
        {{-1, 3, 2, 0, 0, 0}, "C", "1:3:5:7", "Cmaj7"},
        {{-1, 0, 2, 0, 1, 0}, "A", "1:b3:5:b7", "Am7"},
        {{-1, -1, 0, 2, 1, 1}, "D", "1:b3:5:b7", "Dm7"},
        {{-1, 2, 3, 2, 3, -1}, "B", "1:b3:b5:b7", "Bm7b5"},
        {{0, 2, 0, 1, 0, 0}, "E", "1:3:5:b7", "E7"},
        // C E G A: the sixth on its root, not A minor 7th over C.
        {{-1, 3, 5, 5, 5, 5}, "C", "1:3:5:6", "C6"},
        {{-1, 3, 2, 3, 3, 3}, "C", "1:3:5:b7:9", "C9"},
        {{-1, 3, 5, 3, 6, 3}, "C", "1:4:5:b7", "C7sus4"},
        {{-1, 3, 2, 3, 4, -1}, "C", "1:3:5:b7:#9", "C7#9"},
        {{-1, 3, 2, 3, 2, -1}, "C", "1:3:5:b7:b9", "C7b9"},
        // Fifthless shells.
        {{-1, 3, -1, 3, 5, -1}, "C", "1:3:5:b7", "C7"},
        {{-1, 3, -1, 4, 5, -1}, "C", "1:3:5:7", "Cmaj7"},
        {{-1, 3, -1, 3, 4, -1}, "C", "1:b3:5:b7", "Cm7"},
    };
    for (const FirstCase &c : cases)
        expectFirst(c);
}

TEST(RevFirstReading, InversionsReadOnTheirRootAndAsSlashChordsWithAddedBass)
{
    const RevSearchOptions bass{true, false, false};
    const FirstCase cases[] = {
        // First and second inversions without the option: the root's name.
        {{0, 3, 2, 0, 1, 0}, "C", "1:3:5", "Cmaj"},
        {{3, 3, 2, 0, 1, 0}, "C", "1:3:5", "Cmaj"},
        {{0, 3, 2, 0, 1, 0}, "C", "1:3:5", "Cmaj/E", bass},
        {{3, 3, 2, 0, 1, 0}, "C", "1:3:5", "Cmaj/G", bass},
        // C/E whose only E is the bass: the bass counts as the third.
        {{0, 3, 5, 5, -1, -1}, "C", "1:3:5", "Cmaj/E", bass},
        // C under B, the C taken as added bass: a major seventh, never a minor
        // second (whose digits "12" are those of the lone slot 12).
        {{-1, 3, -1, 4, -1, -1}, "C", "1:7", "C(maj 7th)", bass},
        // A bass that is the root is no slash chord.
        {{-1, 3, 2, 0, 1, 0}, "C", "1:3:5", "Cmaj", bass},
        {{-1, 0, 2, 0, 1, 3}, "A", "1:b3:5:b7", "Am7", bass},
    };
    for (const FirstCase &c : cases)
        expectFirst(c);
}

TEST(RevFirstReading, SymmetricChordsDyadsAndSingleNotesRootOnTheLowestNote)
{
    const FirstCase cases[] = {
        {{-1, 3, 2, 1, 1, -1}, "C", "1:3:#5", "Caug"},       {{-1, -1, 1, 2, 1, 2}, "D#", "1:b3:b5:bb7", "D#dim7"},
        {{-1, 3, 3, -1, -1, -1}, "C", "1:4", "C(perf 4th)"}, {{-1, -1, -1, 5, -1, -1}, "C", "1", "C (note)"},
        {{-1, 3, -1, 6, -1, -1}, "C", "1:b2", "C(min 2nd)"},
    };
    for (const FirstCase &c : cases)
        expectFirst(c);
}

TEST(RevReadings, RootlessVoicingsComeAfterThePlainOnesWithTheirImaginedRoot)
{
    // E Bb D: a C ninth without its root (and fifth).
    const RevSearchInput in = shapeInput(kGuitar, {-1, -1, 2, 3, 3, -1}, {false, true, false});
    const RevSearchResult r = rankedSearch(in);
    const std::vector<std::string> all = labels(r);
    EXPECT_NE(std::find(all.begin(), all.end(), "C9 (no root)"), all.end());
    bool seenNoRoot = false;
    for (const RevRow &row : r.rows) {
        if (row.noRoot) {
            seenNoRoot = true;
            // The imagined root is a pitch nobody plays.
            EXPECT_EQ(pitchClassesOf({-1, -1, 2, 3, 3, -1}).count(*th::pitchClassOfName(row.rec.Root)), 0u)
                << row.rec.Root;
        } else {
            EXPECT_FALSE(seenNoRoot) << "a plain reading after a no-root one";
        }
    }
    // Without the option no row is rootless.
    const RevSearchResult plain = rankedSearch(shapeInput(kGuitar, {-1, -1, 2, 3, 3, -1}));
    for (const RevRow &row : plain.rows)
        EXPECT_FALSE(row.noRoot);
}

TEST(RevReadings, IncompleteChordsAreListedOnlyWithTheirOption)
{
    // C G Bb: a seventh without its third.
    const std::vector<int> shape = {-1, 3, 5, 3, -1, -1};
    auto has = [](const RevSearchResult &r, const std::string &intervals) {
        return std::any_of(r.rows.begin(), r.rows.end(), [&](const RevRow &row) {
            return row.rec.Root == "C" && row.rec.Intervals == intervals && row.rec.Type == 3;
        });
    };
    EXPECT_FALSE(has(rankedSearch(shapeInput(kGuitar, shape)), "1:5:b7"));
    const RevSearchResult with = rankedSearch(shapeInput(kGuitar, shape, {false, false, true}));
    EXPECT_TRUE(has(with, "1:5:b7"));
    for (const RevRow &row : rankedSearch(shapeInput(kGuitar, shape)).rows)
        EXPECT_NE(row.rec.Type, 3);
}

TEST(RevReadings, WholeItemsOnlyAndTheMultiplicityOfSpellings)
{
    // C Db: never a major seventh (its encoding ends with the same digits).
    const RevSearchResult dyad = rankedSearch(shapeInput(kGuitar, {-1, 3, -1, 6, -1, -1}));
    for (const RevRow &row : dyad.rows)
        EXPECT_EQ(th::splitList(row.rec.Intervals).size(), 2u) << row.rec.Intervals;
    // B over an added bass C: the C-rooted readings are sevenths, never a
    // minor second (the lone slot 12 and the dyad {1, 2} share the digits "12").
    const RevSearchResult under = rankedSearch(shapeInput(kGuitar, {-1, 3, -1, 4, -1, -1}, {true, false, false}));
    for (const RevRow &row : under.rows)
        EXPECT_FALSE(row.rec.Root == "C" && row.rec.Intervals == "1:b2") << RevLineLabel(noteTables(), row, under);
    // One C: one line for C and one for B#, single notes only.
    const RevSearchResult one = RevSearch(shippedTable(), noteTables(), shapeInput(kGuitar, {-1, 3, -1, -1, -1, -1}));
    ASSERT_EQ(one.rows.size(), 2u);
    EXPECT_EQ(one.rows[0].rec.Root, "C");
    EXPECT_EQ(one.rows[1].rec.Root, "B#");
    EXPECT_EQ(one.rows[0].rec.Type, 1);
    // Every muted: nothing at all.
    EXPECT_TRUE(RevSearch(shippedTable(), noteTables(), shapeInput(kGuitar, {-1, -1, -1, -1, -1, -1})).rows.empty());
}

TEST(RevReadings, TheAddedBassIsTheLowestSoundingBassString)
{
    RevSearchOptions bass{true, false, false};
    // Low E muted: the A string's C is the bass.
    RevSearchResult r = RevSearch(shippedTable(), noteTables(), shapeInput(kGuitar, {-1, 3, 2, 0, 1, 0}, bass));
    EXPECT_EQ(r.bassNote, "C");
    EXPECT_EQ(r.bassString, 5);
    // No bass string sounds: as without the option.
    r = RevSearch(shippedTable(), noteTables(), shapeInput(kGuitar, {-1, -1, -1, 0, 1, 0}, bass));
    EXPECT_EQ(r.bassNote, "");
    EXPECT_EQ(r.bassString, -1);
    // No bass strings at all (BassStringCount 0).
    r = RevSearch(shippedTable(), noteTables(), shapeInput(kGuitar, {0, 3, 2, 0, 1, 0}, bass, 0));
    EXPECT_EQ(r.bassString, -1);
}

TEST(RevLines, LabelPaddingAndRightPart)
{
    // Each character 100 twips wide.
    const TextWidth width = [](std::string_view s) { return static_cast<int>(s.size()) * 100; };
    RevSearchResult r = rankedSearch(shapeInput(kGuitar, {0, 3, 2, 0, 1, 0}, {true, false, false}));
    ASSERT_FALSE(r.rows.empty());
    const RevRow &first = r.rows[0];
    // "Cmaj/E" + "[1:3:5] over E": 20 characters; 4000 - 2000 - 1.4 * 250 = 1650: 16 blanks.
    EXPECT_EQ(RevResultLine(noteTables(), first, r, 4000, 250, width),
              "Cmaj/E" + std::string(16, ' ') + "[1:3:5] over E");
    // Too narrow: two blanks.
    EXPECT_EQ(RevResultLine(noteTables(), first, r, 1000, 250, width), "Cmaj/E  [1:3:5] over E");
    // A note or an interval name follows its root after a blank; no slash on the bass's own pitch.
    RevRow note = first;
    note.rec.Root = "Fb";
    note.rec.Names[1] = "(note)";
    note.noRoot = true;
    EXPECT_EQ(RevLineLabel(noteTables(), note, r), "Fb (note) (no root)");
    EXPECT_EQ(RevLineRight(noteTables(), note, r), "[1:3:5]");
}

TEST(RevLabels, StringsAreLabelledNaturallyByTheirSoundingPitch)
{
    const struct {
        int midi;
        const char *label;
    } cases[] = {{60, "C"}, {61, "C#"}, {62, "D"}, {63, "D#"}, {64, "E"}, {65, "F"}, {66, "F#"},
                 {67, "G"}, {68, "G#"}, {69, "A"}, {70, "A#"}, {71, "B"}, {24, "C"}, {-1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(RevPitchLabel(noteTables(), c.midi), c.label) << c.midi;
}

TEST(RevProgress, TheMaximumGrowsByATenthBeforeTheValuePassesIt)
{
    RevProgress p;
    EXPECT_EQ(p.value, 1);
    EXPECT_EQ(p.maximum, 5000);
    p.value = 4999;
    p.step(); // reaches the maximum, no further
    EXPECT_EQ(p.value, 5000);
    EXPECT_EQ(p.maximum, 5000);
    p.step();
    EXPECT_EQ(p.value, 5001);
    EXPECT_DOUBLE_EQ(p.maximum, 5500);
    // Near the end: 90 % of the maximum not above the value plus 1 grows it.
    RevProgress near;
    near.value = 4498;
    near.growNearEnd(); // 4500 > 4499
    EXPECT_EQ(near.maximum, 5000);
    near.value = 4499;
    near.growNearEnd(); // 4500 is not above 4500
    EXPECT_DOUBLE_EQ(near.maximum, 5500);
}

TEST(RevProgress, ALongSearchReportsAsItGoesAndFindsTheSameRows)
{
    // Five pitches with a second spelling and all options: thousands of steps.
    const RevSearchOptions all{true, true, true};
    const RevSearchInput in = shapeInput(kGuitar, {0, 1, 3, 1, 2, 1}, all);
    RevProgress p;
    p.reportEvery = 100;
    int reports = 0, last = 0;
    p.report = [&](const RevProgress &now) {
        ++reports;
        EXPECT_GT(now.value, last);
        EXPECT_LE(now.value, now.maximum);
        last = now.value;
    };
    const RevSearchResult with = RevSearch(shippedTable(), noteTables(), in, &p);
    const RevSearchResult without = RevSearch(shippedTable(), noteTables(), in);
    EXPECT_GT(p.value, 5000);
    EXPECT_GT(p.maximum, 5000);
    EXPECT_LE(p.value, p.maximum);
    EXPECT_GE(reports, p.value / 100 - 1);
    ASSERT_EQ(with.rows.size(), without.rows.size());
    for (size_t k = 0; k < with.rows.size(); ++k) {
        EXPECT_EQ(with.rows[k].formula, without.rows[k].formula);
        EXPECT_EQ(with.rows[k].rec.Root, without.rows[k].rec.Root);
    }
}

// The harmonisation checked against theory: spelled degrees, qualities,
// numerals and the chords each mode holds.
#include "harmony/theory/harmonise.h"
#include "tests/harmony/harmonytables.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx::test {
namespace {

using Chords = std::vector<std::string>;

class Harmonise : public ::testing::Test {
protected:
    FormulaTable formulas = HarmonyFormulas();
    NoteTables tables = HarmonyTables();

    int scale(const std::string &name) const
    {
        for (int i = 1; i <= formulas.FormulaCount; ++i)
            if (formulas.record(i).Names[1] == name)
                return i;
        return 0;
    }
    Harmonisation run(const std::string &name, const std::string &root, bool incomplete = false) const
    {
        return HarmoniseScale(formulas, tables, scale(name), root, incomplete);
    }
    static std::vector<std::string> Column(const DegreeTexts &texts, int count)
    {
        return {texts.begin() + 1, texts.begin() + 1 + count};
    }
};

// The diatonic triads and sevenths of the major scale: I maj7, ii m7,
// iii m7, IV maj7, V7, vi m7, vii m7b5; sus4 wherever the fourth above is
// in the key, 6 and add9 on I, IV and V; 9 and 11 only on V.
TEST_F(Harmonise, MajorScaleInC)
{
    const Harmonisation h = run("Major scale", "C");
    ASSERT_EQ(h.degreeCount, 7);
    EXPECT_EQ(Column(h.notes, 7), (std::vector<std::string>{"C", "D", "E", "F", "G", "A", "B"}));
    EXPECT_EQ(Column(h.numerals, 7), (std::vector<std::string>{"I", "ii", "iii", "IV", "V7", "vi", "vii"}));
    EXPECT_EQ(Column(h.qualities, 7),
              (std::vector<std::string>{"Major", "minor", "minor", "Major", "Dominant", "minor", "Half-Diminished"}));
    const std::vector<Chords> chords{
        {"maj", "maj7", "sus4", "6", "add9"},
        {"m", "m7", "sus4"},
        {"m", "m7", "sus4"},
        {"maj", "maj7", "6", "add9"},
        {"maj", "7", "sus4", "6", "add9", "9", "11"},
        {"m", "m7", "sus4"},
        {"dim", "m7b5"},
    };
    for (size_t d = 1; d <= 7; ++d)
        EXPECT_EQ(h.chords[d], chords[d - 1]) << "degree " << d;
}

// The same scale in other keys: one letter per degree, the key signature's
// accidentals (Eb: three flats, F#: six sharps, C#: seven, Cb: seven flats).
TEST_F(Harmonise, MajorScaleInOtherKeys)
{
    struct Case {
        const char *root;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases{
        {"Eb", {"Eb", "F", "G", "Ab", "Bb", "C", "D"}},     {"F#", {"F#", "G#", "A#", "B", "C#", "D#", "E#"}},
        {"C#", {"C#", "D#", "E#", "F#", "G#", "A#", "B#"}}, {"Cb", {"Cb", "Db", "Eb", "Fb", "Gb", "Ab", "Bb"}},
        {"A", {"A", "B", "C#", "D", "E", "F#", "G#"}},
    };
    for (const Case &c : cases) {
        const Harmonisation h = run("Major scale", c.root);
        EXPECT_EQ(Column(h.notes, 7), c.notes) << c.root;
        // Qualities and numerals do not depend on the key.
        EXPECT_EQ(Column(h.numerals, 7), (std::vector<std::string>{"I", "ii", "iii", "IV", "V7", "vi", "vii"}));
    }
}

// Harmonic minor: i(maj7) ii-half-diminished III+ iv V7 VI vii-diminished;
// melodic minor: i(maj7) ii IIIaug IV7 V7 vi-half-dim vii-half-dim. Modes
// whose tones read as both names (mMaj7, augmented, #2) are "Ambiguous".
TEST_F(Harmonise, MinorScalesAndTheirModes)
{
    const Harmonisation harmonic = run("Harmonic Minor scale", "A");
    EXPECT_EQ(Column(harmonic.notes, 7), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G#"}));
    EXPECT_EQ(Column(harmonic.qualities, 7),
              (std::vector<std::string>{"Ambiguous", "Half-Diminished", "Ambiguous", "minor", "Dominant", "Ambiguous",
                                        "Diminished"}));
    EXPECT_EQ(Column(harmonic.numerals, 7), (std::vector<std::string>{"i", "ii", "iii", "iv", "V7", "vi", "vii"}));
    EXPECT_EQ(harmonic.chords[1], (Chords{"m", "sus4", "mMaj7"}));
    // B D F G# is the diminished seventh B D F Ab.
    EXPECT_EQ(harmonic.chords[2], (Chords{"dim", "m7b5", "dim7"}));
    EXPECT_EQ(harmonic.chords[3], (Chords{"aug"}));
    EXPECT_EQ(harmonic.chords[5], (Chords{"maj", "7", "sus4", "aug"}));
    EXPECT_EQ(harmonic.chords[7], (Chords{"dim", "aug", "dim7"}));

    const Harmonisation melodic = run("Melodic Minor scale", "C");
    EXPECT_EQ(Column(melodic.notes, 7), (std::vector<std::string>{"C", "D", "Eb", "F", "G", "A", "B"}));
    EXPECT_EQ(Column(melodic.qualities, 7),
              (std::vector<std::string>{"Ambiguous", "minor", "Ambiguous", "Dominant", "Dominant", "Half-Diminished",
                                        "Half-Diminished"}));
    EXPECT_EQ(Column(melodic.numerals, 7), (std::vector<std::string>{"i", "ii", "iii", "IV7", "V7", "vi", "vii"}));
    EXPECT_EQ(melodic.chords[4], (Chords{"maj", "7", "6", "add9", "9"}));
    EXPECT_EQ(melodic.chords[7], (Chords{"dim", "aug", "m7b5"}));

    const Harmonisation natural = run("Natural Minor scale", "E");
    EXPECT_EQ(Column(natural.notes, 7), (std::vector<std::string>{"E", "F#", "G", "A", "B", "C", "D"}));
    EXPECT_EQ(Column(natural.numerals, 7), (std::vector<std::string>{"i", "ii", "III", "iv", "v", "VI", "VII7"}));
}

// Five- and six-note scales, and the whole-tone scale whose every degree is
// the same mode (an augmented triad on each).
TEST_F(Harmonise, PentatonicBluesAndSymmetricScales)
{
    const Harmonisation pent = run("Major Pentatonic scale", "G");
    ASSERT_EQ(pent.degreeCount, 5);
    EXPECT_EQ(Column(pent.notes, 5), (std::vector<std::string>{"G", "A", "B", "D", "E"}));
    EXPECT_EQ(pent.qualities[1], "Major");
    EXPECT_EQ(pent.numerals[1], "I");
    // Degree 5 is the sixth of the key: the relative minor pentatonic.
    EXPECT_EQ(pent.qualities[5], "minor");
    EXPECT_EQ(pent.numerals[5], "vi");
    // Degree 4 is the fifth of the key.
    EXPECT_EQ(pent.numerals[4], "v");

    const Harmonisation blues = run("Blues scale", "C");
    ASSERT_EQ(blues.degreeCount, 6);
    EXPECT_EQ(Column(blues.notes, 6), (std::vector<std::string>{"C", "Eb", "F", "Gb", "G", "Bb"}));
    EXPECT_EQ(blues.qualities[1], "minor");
    EXPECT_EQ(blues.numerals[1], "i");

    const Harmonisation whole = run("Whole Tone scale", "C");
    ASSERT_EQ(whole.degreeCount, 6);
    EXPECT_EQ(Column(whole.notes, 6), (std::vector<std::string>{"C", "D", "E", "F#", "G#", "Bb"}));
    for (size_t d = 1; d <= 6; ++d) {
        EXPECT_EQ(whole.qualities[d], "Ambiguous") << d;
        EXPECT_EQ(whole.chords[d], (Chords{"aug"})) << d;
    }
}

// Every root of the list: the major and natural minor scales take one
// letter per degree, in order, at the pitches theory gives.
TEST_F(Harmonise, EveryRootSpelledWithOneLetterPerDegree)
{
    const std::string letters = "ABCDEFGABCDEFG";
    const std::vector<std::pair<std::string, std::vector<int>>> scales{
        {"Major scale", {0, 2, 4, 5, 7, 9, 11}},
        {"Natural Minor scale", {0, 2, 3, 5, 7, 8, 10}},
        {"Lydian scale", {0, 2, 4, 6, 7, 9, 11}},
    };
    for (std::string_view root : RootSpellings()) {
        for (const auto &[name, steps] : scales) {
            const DegreeTexts notes = SpellScale(tables, root, formulas.record(scale(name)).Intervals + ":");
            const size_t first = letters.find(root[0]);
            for (size_t d = 1; d <= 7; ++d) {
                const std::string &note = notes[d];
                ASSERT_FALSE(note.empty()) << root << " " << name << " " << d;
                EXPECT_EQ(note[0], letters[first + d - 1]) << root << " " << name << " " << note;
                EXPECT_EQ(PitchOf(note), (PitchOf(root) + steps[d - 1]) % 12) << root << " " << name << " " << note;
            }
        }
    }
    // The spelling goes up to three accidentals: B# Lydian has E## for its #4.
    EXPECT_EQ(SpellScale(tables, "B#", "1:2:3:#4:5:6:7:")[4], "E##");
    EXPECT_EQ(SpellScale(tables, "Fb", "1:2:b3:4:b5:b6:bb7:")[7], "Ebbb");
}

// A transposition is the same spelling from another root.
TEST_F(Harmonise, Transposition)
{
    const std::string dorian = "1:2:b3:4:5:6:b7:";
    EXPECT_EQ(Column(SpellScale(tables, "D", dorian), 7),
              (std::vector<std::string>{"D", "E", "F", "G", "A", "B", "C"}));
    EXPECT_EQ(Column(SpellScale(tables, "Bb", dorian), 7),
              (std::vector<std::string>{"Bb", "C", "Db", "Eb", "F", "G", "Ab"}));
    EXPECT_EQ(Column(SpellScale(tables, "G#", dorian), 7),
              (std::vector<std::string>{"G#", "A#", "B", "C#", "D#", "E#", "F#"}));
}

// The shared interval table renamed by a formula choice ("b5", "b6",
// "bb7" in rows 7, 9, 10) does not change the harmony's own.
TEST_F(Harmonise, OwnIntervalTableIgnoresTheMainWindowsRenaming)
{
    NoteTables renamed = HarmonyTables();
    SetFormulaIntervalSpellings(renamed, "1:b3:b5:bb7");
    ASSERT_EQ(renamed.IntervalTable[7].IntervalName, "b5");
    const std::string lydian = "1:2:3:#4:5:6:7:";
    std::string rotated, slots;
    BuildModeIntervals(renamed, lydian, 1, rotated, slots);
    BuildModeIntervals(tables, lydian, 1, rotated, slots);
    EXPECT_EQ(slots, "1:3:5:7:8:10:12:");
    EXPECT_EQ(SpellScale(tables, "F", lydian)[4], "B");
    EXPECT_EQ(HarmoniseScale(formulas, tables, scale("Lydian scale"), "F", false).qualities[1], "Major");
}

// The quality rules; degree 1 reads the scale's own names, later degrees
// read both names of each slot, so the harmonic major scale is "Major" on
// its first degree and "Ambiguous" as the second mode of Locrian bb7.
TEST_F(Harmonise, QualitiesAndNumerals)
{
    struct Case {
        const char *list;
        const char *quality;
    };
    const std::vector<Case> cases{
        {"1:2:3:4:5:6:7:", "Major"},
        {"1:2:3:4:5:6:b7:", "Dominant"},
        {"1:2:b3:4:5:6:b7:", "minor"},
        {"1:b2:b3:4:b5:b6:b7:", "Half-Diminished"},
        {"1:2:b3:4:b5:b6:bb7:7:", "Diminished"},
        {"1:b3:b5:6:", "Diminished"},
        {"1:2:3:5:6:", "Major"},
        {"1:2:3:#4:#5:6:7:", "Ambiguous"},
        {"1:3:5:7:b3:", "Ambiguous"},
        {"1:2:4:", "Ambiguous"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassifyChordQuality(c.list), c.quality) << c.list;
    EXPECT_EQ(DegreeNumeral("1:2:3:4:5:6:b7:", 1, "Dominant"), "I7");
    EXPECT_EQ(DegreeNumeral("1:2:b3:4:5:b6:b7:", 3, "Major"), "III");
    EXPECT_EQ(DegreeNumeral("1:2:b3:4:5:b6:b7:", 6, "Major"), "VI");
    // A compound degree takes its simple numeral.
    EXPECT_EQ(DegreeNumeral("1:3:5:13:", 4, "minor"), "vi");

    EXPECT_EQ(run("Harmonic Major scale", "C").qualities[1], "Major");
    EXPECT_EQ(run("Locrian bb7 scale", "B").qualities[2], "Ambiguous");
}

// The category gate admits lists that begin with 1 to 4 and "5" alone;
// "Include Incomplete Chords" adds the separator, then the incomplete chords.
TEST_F(Harmonise, CategoryGateAndIncompleteChords)
{
    struct Gate {
        const char *categories;
        bool admitted;
    };
    for (const Gate &g : std::vector<Gate>{{"1", true},
                                           {"1:6", true},
                                           {"2:8", true},
                                           {"3:6:7", true},
                                           {"4:1", true},
                                           {"5", true},
                                           {"5:7", false},
                                           {"6", false},
                                           {"8", false},
                                           {"10", false},
                                           {"99", false},
                                           {"", false}})
        EXPECT_EQ(DegreeCategoryAdmits(g.categories), g.admitted) << g.categories;

    // B Locrian holds the diminished triad under both its entries; only
    // the one in category "5" is listed.
    const Harmonisation locrian = run("Major scale", "C", true);
    EXPECT_EQ(locrian.chords[7], (Chords{"dim", "m7b5", kChordListSeparator}));
    EXPECT_EQ(locrian.chords[1], (Chords{"maj", "maj7", "sus4", "6", "add9", kChordListSeparator, "5", "no5"}));
    EXPECT_EQ(run("Major scale", "C", false).chords[1], (Chords{"maj", "maj7", "sus4", "6", "add9"}));
}

// An interval the table does not know adds no slot; a root the spelling
// table does not know leaves degrees unspelled.
TEST_F(Harmonise, UnknownIntervalsAndRoots)
{
    std::string rotated, slots;
    BuildModeIntervals(tables, "1:3:x:5:", 1, rotated, slots);
    EXPECT_EQ(rotated, "1:3:x:5:");
    EXPECT_EQ(slots, "1:5:8:");
    EXPECT_EQ(SemitonesToIntervals(tables, "1:4:9:"), "1:b3:#2:#5:b6:");
    const DegreeTexts notes = SpellScale(tables, "H", "1:2:3:");
    EXPECT_EQ(notes[1], "H");
    EXPECT_TRUE(notes[2].empty());
}

TEST(KeyQuality, ByScalePosition)
{
    EXPECT_EQ(KeyQualityForScalePosition(0), 1);
    EXPECT_EQ(KeyQualityForScalePosition(5), 2);
    EXPECT_EQ(KeyQualityForScalePosition(6), 2);
    for (int p : {1, 2, 3, 4, 7, 20})
        EXPECT_EQ(KeyQualityForScalePosition(p), 0) << p;
}

// A degree's note that a list lacks is handed over as the list's spelling
// of the same pitch: naturally where it can be, else with its own kind of
// accidental.
TEST(SamePitch, ItemOfTheRootList)
{
    std::vector<std::string> roots(RootSpellings().begin(), RootSpellings().end());
    auto item = [&](const char *note) {
        const int i = SamePitchItem(roots, note);
        return i < 0 ? std::string("-") : roots[static_cast<size_t>(i)];
    };
    EXPECT_EQ(item("F#"), "F#");
    EXPECT_EQ(item("F##"), "G");
    EXPECT_EQ(item("Bbb"), "A");
    EXPECT_EQ(item("Fbb"), "Eb");
    EXPECT_EQ(item("E##"), "F#");
    EXPECT_EQ(item("Gbbb"), "E");
    EXPECT_EQ(item("X"), "-");
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

// The key root follows the root, or its other spelling when the key's
// list lacks it (no A# major key: Bb; no Cb minor key: B).
TEST(KeyRoot, EnharmonicFallback)
{
    const NoteTables t = HarmonyTables();
    auto key = [&](const std::vector<std::string> &list, const char *root) {
        const int i = KeyRootItem(t, list, root);
        return i < 0 ? std::string("-") : list[static_cast<size_t>(i)];
    };
    EXPECT_EQ(key(MajorKeyRoots(), "C"), "C");
    EXPECT_EQ(key(MajorKeyRoots(), "A#"), "Bb");
    EXPECT_EQ(key(MajorKeyRoots(), "D#"), "Eb");
    EXPECT_EQ(key(MajorKeyRoots(), "E#"), "F");
    EXPECT_EQ(key(MajorKeyRoots(), "B#"), "C");
    EXPECT_EQ(key(MinorKeyRoots(), "Cb"), "B");
    EXPECT_EQ(key(MinorKeyRoots(), "Fb"), "E");
    EXPECT_EQ(key(MinorKeyRoots(), "Gb"), "F#");
    EXPECT_EQ(key(MinorKeyRoots(), "Db"), "C#");
    EXPECT_EQ(key(MajorKeyRoots(), "X"), "-");
}

} // namespace
} // namespace qx::test

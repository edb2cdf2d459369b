/*
 * Checks the chord-formula encoding against music theory. Each interval name maps to a slot equal
 * to its semitones above the root modulo 12, plus one, with #7 on slot 13. A formula's encoding is
 * its distinct slots written in rising order. The local semitone table drives the per-name tests
 * and the expectation built for each fixture formula. Fixed examples pin down folding, root
 * reading and whole-item matching in encoded lists.
 */
#include "theory/encoding.h"

#include "tests/theory/formula_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace qx;

namespace {

// Interval names and the semitones they lie above the root (music theory).
const std::map<std::string, int> &semitones()
{
    // Built once on the first call and kept for the whole run. The 37 names cover the simple
    // intervals, their sharps and flats, and the compounds up to #13.
    static const std::map<std::string, int> t = {
        {"1", 0},   {"#1", 1},   {"b2", 1},   {"2", 2},    {"#2", 3},   {"b3", 3},  {"3", 4},    {"#3", 5},
        {"b4", 4},  {"4", 5},    {"#4", 6},   {"b5", 6},   {"5", 7},    {"#5", 8},  {"b6", 8},   {"6", 9},
        {"#6", 10}, {"bb7", 9},  {"b7", 10},  {"7", 11},   {"#7", 12},  {"8", 12},  {"b9", 13},  {"9", 14},
        {"#9", 15}, {"b10", 15}, {"10", 16},  {"#10", 17}, {"b11", 16}, {"11", 17}, {"#11", 18}, {"b12", 18},
        {"12", 19}, {"#12", 20}, {"b13", 20}, {"13", 21},  {"#13", 22},
    };
    return t;
}

// The slot of a name: semitones within the octave + 1; the octave "8" is the
// root's slot, while "#7" keeps a slot of its own (13).
int theorySlot(const std::string &name)
{
    // #7 is 12 semitones and would otherwise fold onto the root's slot 1. For other names, b13 =
    // 20 semitones gives 20 % 12 + 1 = 9, and 8 = 12 gives slot 1.
    if (name == "#7")
        return 13;
    return semitones().at(name) % 12 + 1;
}

} // namespace

TEST(FormulaEncoding, EveryIntervalNameHasItsTheorySlot)
{
    // Guards the table itself, so a dropped entry cannot quietly shrink the loop below.
    ASSERT_EQ(semitones().size(), 37u);
    for (const auto &[name, st] : semitones()) {
        EXPECT_EQ(IntervalSlot(name), theorySlot(name)) << name;
        std::string enc;
        // A single name encodes to the decimal text of its slot, so #7 yields "13" and b9 (13
        // semitones) yields "2".
        gEncryptSglFormula(name, enc);
        EXPECT_EQ(enc, std::to_string(theorySlot(name))) << name;
    }
}

TEST(FormulaEncoding, SimpleFormsFoldCompoundIntervalsIntoTheOctave)
{
    for (const auto &[name, st] : semitones()) {
        const std::string simple(IntervalSimpleForm(name));
        ASSERT_FALSE(simple.empty()) << name;
        if (name == "8") {
            EXPECT_EQ(simple, "8"); // the octave keeps its name
            continue;
        }
        // Whatever spelling comes back must lie within an octave of the root, so #7 at 12
        // semitones is allowed. It must also share the name's pitch class.
        EXPECT_LT(semitones().at(simple), 13) << name;
        EXPECT_EQ(semitones().at(simple) % 12, st % 12) << name;
        // Only names below the octave must come back unchanged. A compound such as 9 (14
        // semitones) may come back as any spelling of 2 semitones.
        if (st < 12) {
            EXPECT_EQ(simple, name);
        }
    }
}

TEST(FormulaEncoding, NonIntervalTextsAreSkipped)
{
    // Anything that is not exactly a table name yields slot 0. That covers an empty text, marker
    // tokens such as X and /3, and names with a space before or after.
    for (const char *t : {"", "X", "/3", "B3", "9b", "#", " 3", "3 ", "m"})
        EXPECT_EQ(IntervalSlot(t), 0) << t;
}

struct EncodingCase {
    const char *intervals;
    const char *encoding;
};

class EncodingExamples : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingExamples, Encodes)
{
    // Preset so the test shows the output is overwritten, including by an empty text for empty
    // input.
    std::string enc = "unchanged";
    gEncryptSglFormula(GetParam().intervals, enc);
    EXPECT_EQ(enc, GetParam().encoding) << GetParam().intervals;
}

// Order, repeats and the octave (8 shares slot 1) vanish from the encoding. Slots are written in
// rising number, so 13 comes after 12, and non-interval tokens and stray colons are skipped.
// Example: in 1:#9:b13, #9 = 15 semitones gives slot 4 and b13 = 20 gives slot 9, hence 149.
INSTANTIATE_TEST_SUITE_P(Examples, EncodingExamples,
                         ::testing::Values(EncodingCase{"1:3:5", "158"}, EncodingCase{"5:3:1", "158"},
                                           EncodingCase{"1:1:5:8", "18"}, EncodingCase{"1:b3:#5", "149"},
                                           EncodingCase{"1:#9:b13", "149"}, EncodingCase{"1:3:5:#7", "15813"},
                                           EncodingCase{"1:3:5:8", "158"}, EncodingCase{":X:1:/3:5", "18"},
                                           EncodingCase{"", ""}, EncodingCase{":1:3:5:", "158"},
                                           // C major C E G = 0 4 7; Cmaj7 adds B = 11; C7 adds Bb = 10; Cm7 Eb = 3.
                                           EncodingCase{"1:3:5:7", "15812"}, EncodingCase{"1:3:5:b7", "15811"},
                                           EncodingCase{"1:b3:5:b7", "14811"},
                                           // dim7: 0 3 6 9; C9: 0 4 7 10 14 -> 2; C13: 0 4 7 10 14 21 -> 2, 9.
                                           EncodingCase{"1:b3:b5:bb7", "14710"}, EncodingCase{"1:3:5:b7:9", "135811"},
                                           EncodingCase{"1:3:5:b7:9:13", "13581011"}, EncodingCase{"1:4:5", "168"}));

TEST(FormulaEncoding, FoldedListKeepsOrderAndRepeats)
{
    std::string out = "unchanged";
    // Unlike the encoding, the folded list keeps order and duplicates. Here 9 becomes 2, #11
    // becomes #4 and 13 becomes 6, and every kept item is followed by a colon.
    gEncFormulaDelim("1:3:5:b7:9:#11:13", out);
    EXPECT_EQ(out, "1:3:5:b7:2:#4:6:");
    // The octave keeps its name 8 here, while b9 folds to b2.
    gEncFormulaDelim("1:8:b9", out);
    EXPECT_EQ(out, "1:8:b2:");
    // X and /3 are dropped, and both 9s stay.
    gEncFormulaDelim("1:X:9:9:/3", out);
    EXPECT_EQ(out, "1:2:2:");
    gEncFormulaDelim("", out);
    EXPECT_EQ(out, "");
}

TEST(FormulaEncoding, RootReadingOfEncodingTexts)
{
    struct Case {
        const char *enc;
        bool root;
    } cases[] = {{"158", true}, {"1", true},   {"1512", true},  {"58", false}, {"", false},
                 {"10", false}, {"11", false}, {"1011", false}, {"13", true},  {"5811", false}};
    // These cases show a leading 1 counting as the root unless the text starts with slot 10 or 11,
    // as in 10, 11 and 1011. The text 13 still reads as holding the root.
    for (const auto &c : cases)
        EXPECT_EQ(EncodingHasRoot(c.enc), c.root) << c.enc;
}

TEST(FormulaEncoding, MatchesWholeItemsOnly)
{
    // A C-Db dyad (slots 1, 2 -> "12") is no major seventh ("15812" ends in 12).
    EXPECT_FALSE(EncodingMatchesList("12", true, "15812"));
    EXPECT_FALSE(EncodingMatchesList("12", false, "15812"));
    // An item is a whole colon-separated entry, and empty entries from stray colons do not prevent
    // a match.
    EXPECT_TRUE(EncodingMatchesList("158", true, "148:158"));
    EXPECT_TRUE(EncodingMatchesList("158", true, ":158:"));
    EXPECT_FALSE(EncodingMatchesList("15", true, "158"));
    // Without its root the set matches the item with "1" in front.
    EXPECT_TRUE(EncodingMatchesList("58", false, "158"));
    EXPECT_FALSE(EncodingMatchesList("58", true, "158"));
    // So an empty rootless set matches the item 1, while the empty item in 18::5 matches nothing.
    EXPECT_TRUE(EncodingMatchesList("", false, "18:1"));
    EXPECT_FALSE(EncodingMatchesList("", true, "18:1"));
    EXPECT_FALSE(EncodingMatchesList("", false, "18::5"));
}

TEST(FormulaEncoding, EveryFixtureChordEncodesAsTheoryGives)
{
    for (const auto &f : qx::test::fixtureFormulas()) {
        std::set<int> slots;
        std::string list = std::string(f.intervals) + ":";
        // Splits the interval list on colons by appending a final colon and erasing each token
        // once read. The std::set keeps the slots distinct and in numeric order.
        for (size_t p; (p = list.find(':')) != std::string::npos; list.erase(0, p + 1))
            slots.insert(theorySlot(list.substr(0, p)));
        std::string expected;
        // Concatenating the sorted slots gives the expected text, for example 1:3:5:b7 → {1, 5, 8,
        // 11} → 15811.
        for (int slot : slots)
            expected += std::to_string(slot);
        EXPECT_EQ(expected, f.encoding) << f.longName;
        std::string enc;
        gEncryptSglFormula(f.intervals, enc);
        EXPECT_EQ(enc, expected) << f.longName;
    }
}

// The formula table checked against music theory: chord spellings from
// their symbols, interval names, encodings, filter categories, the scales
// and the order the program relies on.
#include "tests/factory/factorytest.h"
#include "tests/factory/theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace qx::test {
namespace {

using factory::FormulaSource;
namespace th = theory;

// All formula tests read the one cached factory source, so they see the same list in file order.
const std::vector<FormulaSource> &formulas()
{
    return factorySource().formulas;
}

// The user-modified record is left out of every chord check even though its type may be a chord
// type.
bool isChord(const FormulaSource &f)
{
    return (f.type == 3 || f.type == 4) && f.names[0] != "User Modified";
}

// A linear search on the first name only, returning the earliest match, or null when no formula
// has that first name.
const FormulaSource *bySymbol(const std::string &symbol)
{
    for (const FormulaSource &f : formulas())
        if (f.names[0] == symbol)
            return &f;
    return nullptr;
}

// Stable sort by semitones above the root, so names of equal size keep their input order. Every
// name must be readable, because semitones is dereferenced without a check; spellSymbol checks
// each name before it calls this.
std::vector<std::string> sortedByPitch(std::vector<std::string> names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string &a, const std::string &b) { return *th::semitones(a) < *th::semitones(b); });
    return names;
}

// A quartal chord: n tones a perfect 4th apart (five semitones, three
// degrees), each named by its degree and the accidental its size needs.
std::vector<std::string> quartalStack(int tones)
{
    std::vector<std::string> out;
    for (int k = 0; k < tones; ++k) {
        const int degree = 1 + 3 * k;
        // Worked for k = 2: degree 7, and 10 semitones less the major 7th's size gives the
        // accidental; the expected "quartal" spelling 1:4:b7 needs that to be -1, giving "b7".
        const int accidental = 5 * k - th::majorDegreeSemitones(degree);
        // The accidental's size gives the count of '#' or 'b' signs; zero gives a bare degree, as
        // for the root and the 4th.
        out.push_back(std::string(static_cast<size_t>(std::abs(accidental)), accidental > 0 ? '#' : 'b') +
                      std::to_string(degree));
    }
    return out;
}

// The intervals a chord symbol spells, read the way chord symbols are read:
// a quality (maj, m, mMaj, dim, aug), a number (5, 6, 6/9, 7, 9, 11, 13:
// thirds stacked to it; a dominant or major 13th leaves the 11th out, a
// minor one keeps it), then suspensions, additions, alterations (which
// replace the natural tone of their degree when the chord has it) and
// omissions. "quartal" with a tone count (3 when none) stacks 4ths.
std::optional<std::vector<std::string>> spellSymbol(std::string s)
{
    // Parentheses are dropped, so "aug(add#9)" is read as "augadd#9".
    std::string stripped;
    for (char c : s)
        if (c != '(' && c != ')')
            stripped += c;
    s = stripped;
    // rfind at position 0 is a prefix test. Anything after "quartal" must be all digits; an empty
    // tail means three tones.
    if (s.rfind("quartal", 0) == 0) {
        const std::string count = s.substr(7);
        const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
        if (!std::all_of(count.begin(), count.end(), digit))
            return std::nullopt;
        return quartalStack(count.empty() ? 3 : std::stoi(count));
    }
    // The defaults spell a major triad; the quality, number and suffixes below change these
    // strings and flags, and the interval list is assembled only at the end.
    std::string third = "3", fifth = "5";
    bool seventh = false, majorSeventh = false, dim = false, power = false, six = false;
    bool noThird = false, noFifth = false;
    std::vector<std::string> ext, adds;
    size_t i = 0;
    // starts tests for a prefix at the current position without moving it; a tail shorter than the
    // prefix simply fails to match.
    auto starts = [&](const char *p) { return s.compare(i, std::strlen(p), p) == 0; };
    // readInterval takes any run of '#' and 'b' and then a run of digits from the current
    // position, advances past them and returns them, e.g. "b9" from the tail of "7b9". It can
    // return an empty string when neither follows.
    auto readInterval = [&]() -> std::string {
        size_t j = i;
        while (j < s.size() && (s[j] == '#' || s[j] == 'b'))
            ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j;
        std::string name = s.substr(i, j - i);
        i = j;
        return name;
    };

    // Order matters: "mMaj" and "maj" both begin with 'm', so they are tried before "m", which
    // would otherwise take their first letter.
    if (starts("mMaj")) {
        third = "b3";
        majorSeventh = true;
        i += 4;
    } else if (starts("maj")) {
        // maj only marks any seventh as major; a seventh appears only when a number or suffix asks
        // for one, so bare "maj" stays a triad.
        majorSeventh = true;
        i += 3;
    } else if (starts("m")) {
        third = "b3";
        i += 1;
    } else if (starts("dim")) {
        third = "b3";
        fifth = "b5";
        dim = true;
        i += 3;
    } else if (starts("aug")) {
        fifth = "#5";
        i += 3;
    }

    // "6/9" is tried before the number reader, which would stop at "6" and leave "/9" unreadable.
    if (starts("6/9")) {
        six = true;
        ext = {"9"};
        i += 3;
    } else if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        // Only reached on a digit, so the name read here has no accidental and stoi sees plain
        // digits.
        const int n = std::stoi(readInterval());
        switch (n) {
        // A power chord drops the third at assembly but keeps the fifth: "5" gives 1:5.
        case 5: power = true; break;
        case 6: six = true; break;
        case 7: seventh = true; break;
        case 9:
            seventh = true;
            ext = {"9"};
            break;
        case 11:
            seventh = true;
            ext = {"9", "11"};
            break;
        // A 13th stacks 9 and 13 and keeps the 11 only after a minor third: "13" gives
        // 1:3:5:b7:9:13, while "m13" adds the 11.
        case 13:
            seventh = true;
            ext = {"9", "13"};
            if (third == "b3")
                ext.push_back("11");
            break;
        // Other numbers, such as 2 or 4, are no chord number here, so the symbol is unreadable.
        default: return std::nullopt;
        }
    }

    // Suffixes that share a beginning are tried longest first: sus24 before sus4 and sus2, addmaj7
    // before add.
    while (i < s.size()) {
        // A maj7 suffix after a quality adds a major seventh: "m(maj7)" reads as "mmaj7" and gives
        // 1:b3:5:7.
        if (starts("maj7")) {
            seventh = majorSeventh = true;
            i += 4;
        } else if (starts("sus24")) {
            third = "2";
            adds.push_back("4");
            i += 5;
        } else if (starts("sus4")) {
            third = "4";
            i += 4;
        } else if (starts("sus2")) {
            third = "2";
            i += 4;
        } else if (starts("addmaj7")) {
            adds.push_back("7");
            i += 7;
        } else if (starts("add")) {
            i += 3;
            adds.push_back(readInterval());
        } else if (starts("no3")) {
            noThird = true;
            i += 3;
        } else if (starts("no5")) {
            noFifth = true;
            i += 3;
        } else if (starts("alt")) {
            fifth = "b5";
            adds.insert(adds.end(), {"#5", "b9", "#9"});
            i += 3;
        } else if (s[i] == '#' || s[i] == 'b') {
            const std::string alt = readInterval();
            const int degree = th::degreeOf(alt);
            auto natural = std::find(ext.begin(), ext.end(), std::to_string(degree));
            if (degree == 5)
                fifth = alt;
            else if (natural != ext.end())
                *natural = alt;
            else
                adds.push_back(alt);
        } else {
            // Any other character makes the symbol unreadable.
            return std::nullopt;
        }
    }

    // Assembly order: root, third unless omitted or a power chord, fifth unless omitted, sixth,
    // seventh, extensions, additions; the final sort by pitch puts additions in place.
    std::vector<std::string> out{"1"};
    if (!noThird && !power)
        out.push_back(third);
    if (!noFifth)
        out.push_back(fifth);
    if (six)
        out.push_back("6");
    if (seventh)
        out.push_back(dim ? "bb7" : majorSeventh ? "7" : "b7");
    out.insert(out.end(), ext.begin(), ext.end());
    out.insert(out.end(), adds.begin(), adds.end());
    // A name semitones cannot size, such as the empty name a bare "add" leaves, makes the whole
    // symbol unreadable.
    for (const std::string &n : out)
        if (!th::semitones(n))
            return std::nullopt;
    return sortedByPitch(out);
}

// The reader is checked on symbols whose spelling is agreed before it serves as the reference for
// the factory chords.
TEST(FactoryFormulas, TheSymbolReaderSpellsTextbookChords)
{
    // The reader above is itself checked on chords every book spells alike.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"maj", "1:3:5"},
        {"m", "1:b3:5"},
        {"dim", "1:b3:b5"},
        {"aug", "1:3:#5"},
        {"7", "1:3:5:b7"},
        {"maj7", "1:3:5:7"},
        {"m7", "1:b3:5:b7"},
        {"m7b5", "1:b3:b5:b7"},
        {"dim7", "1:b3:b5:bb7"},
        {"mMaj7", "1:b3:5:7"},
        {"7#9", "1:3:5:b7:#9"},
        {"7b9", "1:3:5:b7:b9"},
        {"9", "1:3:5:b7:9"},
        {"m9", "1:b3:5:b7:9"},
        {"maj9", "1:3:5:7:9"},
        {"11", "1:3:5:b7:9:11"},
        {"m11", "1:b3:5:b7:9:11"},
        {"13", "1:3:5:b7:9:13"},
        {"m13", "1:b3:5:b7:9:11:13"},
        {"6", "1:3:5:6"},
        {"m6", "1:b3:5:6"},
        {"6/9", "1:3:5:6:9"},
        {"add9", "1:3:5:9"},
        {"sus4", "1:4:5"},
        {"sus2", "1:2:5"},
        {"7sus4", "1:4:5:b7"},
        {"7#5", "1:3:#5:b7"},
        {"7b5", "1:3:b5:b7"},
        {"maj7#11", "1:3:5:7:#11"},
        {"5", "1:5"},
        {"13#11", "1:3:5:b7:9:#11:13"},
        {"7alt", "1:3:b5:#5:b7:b9:#9"},
        // Added tones past the seventh, and stacks of perfect 4ths.
        {"7add6", "1:3:5:6:b7"},
        {"13add11", "1:3:5:b7:9:11:13"},
        {"aug(add#9)", "1:3:#5:#9"},
        {"m11b9", "1:b3:5:b7:b9:11"},
        {"quartal", "1:4:b7"},
        {"quartal5", "1:4:b7:b10:b13"}};
    for (const auto &[symbol, intervals] : cases) {
        const auto spelled = spellSymbol(symbol);
        // ASSERT stops at an unreadable symbol, since the next line dereferences the optional.
        ASSERT_TRUE(spelled) << symbol;
        EXPECT_EQ(th::joinList(*spelled), intervals) << symbol;
    }
}

TEST(FactoryFormulas, EveryChordIsSpelledAsItsSymbolSays)
{
    // More than 100 chords must be checked, so an emptied or mis-typed table fails instead of
    // passing with nothing compared.
    int chords = 0;
    for (const FormulaSource &f : formulas()) {
        if (!isChord(f))
            continue;
        ++chords;
        const auto spelled = spellSymbol(f.names[0]);
        ASSERT_TRUE(spelled) << "unreadable symbol " << f.names[0];
        EXPECT_EQ(th::joinList(*spelled), f.intervals) << f.names[0] << " (" << f.longName << ")";
    }
    EXPECT_GT(chords, 100);
}

TEST(FactoryFormulas, CommonChordsHaveTheirTextbookIntervals)
{
    const std::map<std::string, std::string> book = {
        {"maj", "1:3:5"},        {"m", "1:b3:5"},        {"7", "1:3:5:b7"},         {"maj7", "1:3:5:7"},
        {"m7", "1:b3:5:b7"},     {"m7b5", "1:b3:b5:b7"}, {"dim", "1:b3:b5"},        {"dim7", "1:b3:b5:bb7"},
        {"aug", "1:3:#5"},       {"sus2", "1:2:5"},      {"sus4", "1:4:5"},         {"7sus4", "1:4:5:b7"},
        {"6", "1:3:5:6"},        {"m6", "1:b3:5:6"},     {"9", "1:3:5:b7:9"},       {"maj9", "1:3:5:7:9"},
        {"m9", "1:b3:5:b7:9"},   {"add9", "1:3:5:9"},    {"7#9", "1:3:5:b7:#9"},    {"7b9", "1:3:5:b7:b9"},
        {"7#5", "1:3:#5:b7"},    {"mMaj7", "1:b3:5:7"},  {"6/9", "1:3:5:6:9"},      {"11", "1:3:5:b7:9:11"},
        {"13", "1:3:5:b7:9:13"}, {"5", "1:5"},           {"maj7#11", "1:3:5:7:#11"}};
    // Each common symbol must exist and carry exactly these intervals.
    for (const auto &[symbol, intervals] : book) {
        const FormulaSource *f = bySymbol(symbol);
        ASSERT_NE(f, nullptr) << symbol << " is missing";
        EXPECT_EQ(f->intervals, intervals) << symbol;
    }
}

// One row of the spelling table: expected semitone sizes, and the notes on C and on a second root,
// each in the order of the interval list.
struct SpelledChord {
    const char *symbol;
    const char *intervals;
    std::vector<int> semitones; // above the root, compound tones past the octave
    const char *onC;            // the notes on C, in interval order
    const char *root;           // a second root
    const char *onRoot;         // and its notes
};

TEST(FactoryFormulas, LaterQualitiesAreSpelledAsTheoryBuildsThem)
{
    // Sizes: 4th 5, #5 8, b6 8, 6 9, b7 10, 7 11, b9 13, 9 14, #9 15, b10 15,
    // 11 17, #11 18, b13 20, 13 21. Letters follow the degree: the #5 of E is
    // B#, the b5 of F is Cb, the #9 of Ab is B.
    const std::vector<SpelledChord> book = {
        {"7#5sus4", "1:4:#5:b7", {0, 5, 8, 10}, "C F G# Bb", "E", "E A B# D"},
        {"maj7#5sus4", "1:4:#5:7", {0, 5, 8, 11}, "C F G# B", "Bb", "Bb Eb F# A"},
        {"maj9#5sus4", "1:4:#5:7:9", {0, 5, 8, 11, 14}, "C F G# B D", "F", "F Bb C# E G"},
        {"maj7b9", "1:3:5:7:b9", {0, 4, 7, 11, 13}, "C E G B Db", "A", "A C# E G# Bb"},
        {"mMaj7b6", "1:b3:5:b6:7", {0, 3, 7, 8, 11}, "C Eb G Ab B", "A", "A C E F G#"},
        {"mMaj9b6", "1:b3:5:b6:7:9", {0, 3, 7, 8, 11, 14}, "C Eb G Ab B D", "D", "D F A Bb C# E"},
        {"m9#5", "1:b3:#5:b7:9", {0, 3, 8, 10, 14}, "C Eb G# Bb D", "E", "E G B# D F#"},
        {"m11#5", "1:b3:#5:b7:9:11", {0, 3, 8, 10, 14, 17}, "C Eb G# Bb D F", "A", "A C E# G B D"},
        {"m11b9", "1:b3:5:b7:b9:11", {0, 3, 7, 10, 13, 17}, "C Eb G Bb Db F", "E", "E G B D F A"},
        {"m7b5b9", "1:b3:b5:b7:b9", {0, 3, 6, 10, 13}, "C Eb Gb Bb Db", "B", "B D F A C"},
        {"13add11", "1:3:5:b7:9:11:13", {0, 4, 7, 10, 14, 17, 21}, "C E G Bb D F A", "G", "G B D F A C E"},
        {"maj13add11", "1:3:5:7:9:11:13", {0, 4, 7, 11, 14, 17, 21}, "C E G B D F A", "F", "F A C E G Bb D"},
        {"13b5", "1:3:b5:b7:9:13", {0, 4, 6, 10, 14, 21}, "C E Gb Bb D A", "F", "F A Cb Eb G D"},
        {"maj9b5", "1:3:b5:7:9", {0, 4, 6, 11, 14}, "C E Gb B D", "G", "G B Db F# A"},
        {"9#5#11", "1:3:#5:b7:9:#11", {0, 4, 8, 10, 14, 18}, "C E G# Bb D F#", "D", "D F# A# C E G#"},
        {"7#11b13", "1:3:5:b7:#11:b13", {0, 4, 7, 10, 18, 20}, "C E G Bb F# Ab", "Bb", "Bb D F Ab E Gb"},
        {"7b9#9#11", "1:3:5:b7:b9:#9:#11", {0, 4, 7, 10, 13, 15, 18}, "C E G Bb Db D# F#", "G", "G B D F Ab A# C#"},
        {"7b9#9b13", "1:3:5:b7:b9:#9:b13", {0, 4, 7, 10, 13, 15, 20}, "C E G Bb Db D# Ab", "A", "A C# E G Bb B# F"},
        {"7b9#11b13", "1:3:5:b7:b9:#11:b13", {0, 4, 7, 10, 13, 18, 20}, "C E G Bb Db F# Ab", "D", "D F# A C Eb G# Bb"},
        {"7#9#11b13",
         "1:3:5:b7:#9:#11:b13",
         {0, 4, 7, 10, 15, 18, 20},
         "C E G Bb D# F# Ab",
         "Eb",
         "Eb G Bb Db F# A Cb"},
        {"7add6", "1:3:5:6:b7", {0, 4, 7, 9, 10}, "C E G A Bb", "G", "G B D E F"},
        {"maj7add6", "1:3:5:6:7", {0, 4, 7, 9, 11}, "C E G A B", "Ab", "Ab C Eb F G"},
        {"m7add6", "1:b3:5:6:b7", {0, 3, 7, 9, 10}, "C Eb G A Bb", "D", "D F A B C"},
        {"aug(add#9)", "1:3:#5:#9", {0, 4, 8, 15}, "C E G# D#", "Ab", "Ab C E B"},
        {"quartal", "1:4:b7", {0, 5, 10}, "C F Bb", "D", "D G C"},
        {"quartal4", "1:4:b7:b10", {0, 5, 10, 15}, "C F Bb Eb", "A", "A D G C"},
        {"quartal5", "1:4:b7:b10:b13", {0, 5, 10, 15, 20}, "C F Bb Eb Ab", "E", "E A D G C"},
    };
    // notesOn joins noteAbove for each interval with single spaces: root "E" and 1:4:#5:b7 give "E
    // A B# D".
    auto notesOn = [](const std::string &root, const std::vector<std::string> &intervals) {
        std::string out;
        for (const std::string &n : intervals)
            out += (out.empty() ? "" : " ") + th::noteAbove(root, n);
        return out;
    };
    for (const SpelledChord &c : book) {
        const FormulaSource *f = bySymbol(c.symbol);
        ASSERT_NE(f, nullptr) << c.symbol << " is missing";
        EXPECT_EQ(f->intervals, c.intervals) << c.symbol;
        const auto names = th::splitList(f->intervals);
        std::vector<int> sizes;
        for (const std::string &n : names)
            sizes.push_back(th::semitones(n).value_or(-1));
        EXPECT_EQ(sizes, c.semitones) << c.symbol;
        EXPECT_EQ(notesOn("C", names), c.onC) << c.symbol;
        EXPECT_EQ(notesOn(c.root, names), c.onRoot) << c.symbol << " on " << c.root;
    }
}

TEST(FactoryFormulas, IntervalsAreValidNamesRisingFromTheRoot)
{
    // Each formula must start at 1, rise strictly in semitones, and name each pitch class once.
    for (const FormulaSource &f : formulas()) {
        const auto names = th::splitList(f.intervals);
        ASSERT_FALSE(names.empty()) << f.names[0];
        EXPECT_EQ(names[0], "1") << f.names[0];
        int last = -1;
        std::set<int> pcs;
        for (const std::string &n : names) {
            const auto st = th::semitones(n);
            ASSERT_TRUE(st) << f.names[0] << ": " << n;
            EXPECT_GT(*st, last) << f.names[0] << ": intervals must rise";
            last = *st;
            // Pitch classes are taken modulo 12, so b3 and #9 (3 and 15 semitones) count as one
            // pitch and may not share a formula.
            EXPECT_TRUE(pcs.insert(*st % 12).second) << f.names[0] << ": two names for one pitch";
            if (isChord(f)) {
                // The fretboard never labels a tone "8" or "#13", so a chord
                // holding them could never be found complete.
                EXPECT_NE(n, "8") << f.names[0];
                EXPECT_NE(n, "#13") << f.names[0];
            }
        }
        // Each optional tone must be one of the formula's own intervals, and never the root.
        for (const std::string &o : th::splitList(f.optional)) {
            EXPECT_NE(o, "1") << f.names[0] << ": the root is never optional";
            EXPECT_NE(std::find(names.begin(), names.end(), o), names.end()) << f.names[0];
        }
    }
}

TEST(FactoryFormulas, OptionalTonesAreThoseAPlayerLeavesOut)
{
    // The fifth of a seventh chord (when unaltered) may go; altered fifths
    // and the tones a chord is named for stay.
    for (const FormulaSource &f : formulas()) {
        // Only type 4 chords are held to these rules.
        if (!isChord(f) || f.type != 4)
            continue;
        const auto names = th::splitList(f.intervals);
        const auto optional = th::splitList(f.optional);
        // count returns a number, which || turns into a bool.
        const bool hasSeventh = std::count(names.begin(), names.end(), "b7") ||
                                std::count(names.begin(), names.end(), "7");
        const bool plainFifth = std::count(names.begin(), names.end(), "5") > 0;
        // Chords with "alt" in the symbol are excused from the optional-fifth rule.
        if (hasSeventh && plainFifth && f.names[0].find("alt") == std::string::npos) {
            EXPECT_NE(std::find(optional.begin(), optional.end(), "5"), optional.end())
                << f.names[0] << ": the fifth of a seventh chord is optional";
        }
        for (const std::string &o : optional) {
            // Only these tones may be optional; a 7th or 13th a chord is named for never is.
            EXPECT_TRUE(o == "3" || o == "5" || o == "9" || o == "11" || o == "b5" || o == "#5" || o == "b9")
                << f.names[0] << ": " << o;
        }
        // Enough tones stay for a voicing.
        EXPECT_GE(names.size() - optional.size(), 3u) << f.names[0];
    }
    // Fixed examples: 11 may drop its 3, 5 and 9; m7b5 may drop nothing, its flat fifth being an
    // altered fifth.
    EXPECT_EQ(bySymbol("11")->optional, "3:5:9");
    EXPECT_EQ(bySymbol("13")->optional, "5:9");
    EXPECT_EQ(bySymbol("m7b5")->optional, "");
}

TEST(FactoryFormulas, SymbolsAreUniqueAndReadableAfterARoot)
{
    std::set<std::string> first;
    for (const FormulaSource &f : formulas()) {
        // insert reports false on a repeat, which flags a first symbol used twice.
        EXPECT_TRUE(first.insert(f.names[0]).second) << f.names[0] << " is used twice";
        // A symbol beginning with "#" or "b" would be read as part of the root.
        EXPECT_NE(f.names[0][0], '#') << f.names[0];
        EXPECT_NE(f.names[0][0], 'b') << f.names[0];
        // At most five names per formula, and no name may hold a comma, a closing bracket or a
        // double quote.
        EXPECT_LE(f.names.size(), 5u);
        for (const std::string &n : f.names) {
            EXPECT_EQ(n.find_first_of(",]\""), std::string::npos) << n;
        }
    }
    // No further symbol of one formula is the first symbol of another.
    for (const FormulaSource &f : formulas())
        for (size_t i = 1; i < f.names.size(); ++i) {
            // first holds every first symbol, so a later symbol of one formula equal to another's
            // first symbol is flagged.
            EXPECT_EQ(first.count(f.names[i]), 0u) << f.names[i] << " of " << f.names[0];
        }
}

TEST(FactoryFormulas, IntervalRecordsAreNamedForTheirInterval)
{
    // "(min 3rd)": quality and number; perfect intervals are 1, 4, 5, 8, 11, 12.
    std::set<int> sizes;
    for (const FormulaSource &f : formulas()) {
        if (f.type != 2)
            continue;
        const auto names = th::splitList(f.intervals);
        // An interval record holds the root and exactly one interval.
        ASSERT_EQ(names.size(), 2u) << f.names[0];
        sizes.insert(*th::semitones(names[1]));
        const std::string sym = f.names[0];
        ASSERT_EQ(sym.front(), '(');
        // For "(min 3rd)", the quality runs from after '(' to the space, "min", and stoi reads
        // "3rd)" up to the letters, giving 3.
        const size_t sp = sym.find(' ');
        const std::string quality = sym.substr(1, sp - 1);
        const int number = std::stoi(sym.substr(sp + 1));
        const bool perfect = number == 1 || number == 4 || number == 5 || number == 8 || number == 11 || number == 12;
        std::string accidental;
        // min takes b, aug #, dim b on a perfect interval and bb on another; perf or maj takes
        // none. So "(dim 7th)" must be "bb7" and "(dim 5th)" "b5".
        if (quality == "min")
            accidental = "b";
        else if (quality == "aug")
            accidental = "#";
        else if (quality == "dim")
            accidental = perfect ? "b" : "bb";
        else
            EXPECT_TRUE(quality == (perfect ? "perf" : "maj")) << sym;
        EXPECT_EQ(names[1], accidental + std::to_string(number)) << sym;
    }
    // Every simple interval and the compound ones up to the 13th.
    for (int s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
        EXPECT_EQ(sizes.count(s), 1u) << s << " semitones";
    }
    // The single-note record is type 1 and holds only the root.
    const FormulaSource *note = bySymbol("(note)");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->type, 1);
    EXPECT_EQ(note->intervals, "1");
}

// ---- Filter categories and levels ----------------------------------------

std::set<std::string> categoriesOf(const FormulaSource &f)
{
    // The category list as a set, so membership tests ignore order.
    const auto list = th::splitList(f.categories);
    return std::set<std::string>(list.begin(), list.end());
}

TEST(FactoryFormulas, ChordCategoriesFollowTheirTones)
{
    for (const FormulaSource &f : formulas()) {
        if (!isChord(f))
            continue;
        const auto names = th::splitList(f.intervals);
        auto has = [&](const char *n) { return std::find(names.begin(), names.end(), n) != names.end(); };
        const std::set<std::string> c = categoriesOf(f);
        auto in = [&](const char *cat) { return c.count(cat) == 1; };
        const bool noThird = !has("3") && !has("b3");
        const std::string what = f.names[0] + " [" + f.categories + "]";
        // Every category of a chord is one digit from 1 to 8; the size check makes the string
        // comparison exact.
        for (const std::string &x : c) {
            EXPECT_TRUE(x >= "1" && x <= "8" && x.size() == 1) << what;
        }
        // Each rule requires a category when the tones imply it, but none forbids extra ones: m7b5
        // must be in 5, and its b5 exempts it from the minor rule.
        if (has("b3") && !has("b5")) {
            EXPECT_TRUE(in("2")) << what << ": minor";
        }
        if (has("b3") && has("b5")) {
            EXPECT_TRUE(in("5")) << what << ": diminished";
        }
        if (has("3") && has("b7")) {
            EXPECT_TRUE(in("3")) << what << ": dominant";
        }
        // A chord without a third but with a b7, such as 7sus4, counts as dominant too.
        if (noThird && has("b7")) {
            EXPECT_TRUE(in("3")) << what << ": dominant";
        }
        if (has("3") && has("#5")) {
            EXPECT_TRUE(in("6")) << what << ": augmented";
        }
        if (has("b3") && has("7") && !has("bb7")) {
            EXPECT_TRUE(in("8")) << what << ": minor-major";
        }
        if (has("3") && !has("b7") && !has("#5")) {
            EXPECT_TRUE(in("1")) << what << ": major";
        }
        // The suspended rule applies to type 4 records only.
        if (noThird && (has("2") || has("4")) && f.type == 4) {
            EXPECT_TRUE(in("4")) << what << ": suspended";
        }
        // Any altered fifth or tension on a dominant, or on a seventh chord without a third,
        // requires the altered-dominant category.
        if ((has("3") || noThird) && has("b7") &&
            (has("b5") || has("#5") || has("b9") || has("#9") || has("#11") || has("b13"))) {
            EXPECT_TRUE(in("7")) << what << ": altered dominant";
        }
    }
}

TEST(FactoryFormulas, EveryChordCanStandInTheScalesWindowDegreeLists)
{
    // A degree's chord list admits a chord when ":" + categories + ":" lies
    // between ":1:" and ":5:" in character order.
    for (const FormulaSource &f : formulas()) {
        if (!isChord(f))
            continue;
        // The comparison is on the whole colon-wrapped string: categories "1:3" give ":1:3:",
        // inside the range, while ":5:7:" sorts after ":5:" and fails even though ":5:" alone
        // passes.
        const std::string key = ":" + f.categories + ":";
        EXPECT_TRUE(key >= ":1:" && key <= ":5:") << f.names[0] << " [" << f.categories << "]";
    }
}

TEST(FactoryFormulas, LevelsAndCategoriesOfNotesIntervalsAndScales)
{
    int scales = 0;
    for (const FormulaSource &f : formulas()) {
        // Every formula's level lies from 1 to 3.
        EXPECT_GE(f.level, 1);
        EXPECT_LE(f.level, 3);
        if (f.type == 10) {
            ++scales;
            EXPECT_EQ(f.categories, "10") << f.names[0];
        } else {
            EXPECT_NE(f.categories, "10") << f.names[0];
            // Counting in the set also catches 10 inside a list such as "3:10".
            EXPECT_EQ(categoriesOf(f).count("10"), 0u) << f.names[0];
        }
        if (f.type == 1 || f.type == 2) {
            EXPECT_EQ(f.categories, "9") << f.names[0];
        }
    }
    // At least 90 scales must ship.
    EXPECT_GE(scales, 90);
    // The beginner's list offers the everyday chords and scales.
    for (const char *s : {"maj", "m", "7", "maj7", "m7", "sus4", "sus2", "dim", "aug", "5", "Major scale",
                          "Natural Minor scale", "Minor Pentatonic scale", "Major Pentatonic scale", "Blues scale"})
        EXPECT_EQ(bySymbol(s)->level, 1) << s;
}

// ---- Order ---------------------------------------------------------------

std::vector<const FormulaSource *> scaleList()
{
    // Scales are chosen by category "10", not by type, and keep file order; the scale tests then
    // check that each is also type 10.
    std::vector<const FormulaSource *> out;
    for (const FormulaSource &f : formulas())
        if (f.categories == "10")
            out.push_back(&f);
    return out;
}

TEST(FactoryFormulas, TheOrderTheProgramReliesOn)
{
    const auto &all = formulas();
    // The program starts on the first formula: the plain major triad.
    EXPECT_EQ(all.front().type, 4);
    EXPECT_EQ(all.front().intervals, "1:3:5");
    // The user-modified formula is last, listed under every filter, at the
    // lowest level, of a type "Complete Only" keeps.
    const FormulaSource &last = all.back();
    EXPECT_EQ(last.names[0], "User Modified");
    EXPECT_EQ(last.categories, "99");
    EXPECT_EQ(last.level, 1);
    EXPECT_TRUE(last.type == 1 || last.type == 2 || last.type == 4 || last.type == 10);
    // The last record is skipped; no other record may carry category 99.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_NE(all[i].categories, "99") << all[i].names[0];
    }

    const auto scales = scaleList();
    // Scales 0, 5 and 6 are read by position, so at least seven are needed.
    ASSERT_GE(scales.size(), 7u);
    EXPECT_EQ(scales[0]->intervals, "1:2:3:4:5:6:7");    // key quality "Major"
    EXPECT_EQ(scales[6]->intervals, "1:2:b3:4:5:b6:b7"); // key quality "Minor"
    // The sixth also means "Minor": a seven-tone scale with a minor third and a perfect fifth.
    const auto sixth = th::splitList(scales[5]->intervals);
    EXPECT_EQ(sixth.size(), 7u);
    EXPECT_NE(std::find(sixth.begin(), sixth.end(), "b3"), sixth.end());
    EXPECT_NE(std::find(sixth.begin(), sixth.end(), "5"), sixth.end());
    EXPECT_NE(scales[5]->intervals, scales[6]->intervals);
}

// ---- Scales --------------------------------------------------------------

int expectedToneCount(const std::string &name)
{
    // The tone count a scale should have, decided by name: listed names or words pick 5, 6, 8 or
    // 12 tones, tried in that order, and any other name expects seven. "Half-Whole Diminished
    // scale" contains "Diminished scale" and so expects eight, matching its 1:b2:#2:3:#4:5:6:b7.
    static const std::set<std::string> pentatonic = {
        "Egyptian scale", "Man Gong scale", "Ritsu scale", "Hirajoshi scale", "Kumoi scale",    "In scale",
        "Insen scale",    "Iwato scale",    "Pelog scale", "Ryukyu scale",    "Scriabin scale", "Hamsadhwani scale"};
    static const std::set<std::string> hexatonic = {
        "Blues scale",     "Major Blues scale",          "Whole Tone scale",
        "Augmented scale", "Prometheus scale",           "Prometheus Neapolitan scale",
        "Tritone scale",   "Two-Semitone Tritone scale", "Six-Tone Symmetrical scale"};
    if (name.find("Pentatonic") != std::string::npos || pentatonic.count(name))
        return 5;
    if (name.find("Hexatonic") != std::string::npos || hexatonic.count(name))
        return 6;
    if (name.find("Bebop") != std::string::npos || name.find("Diminished scale") != std::string::npos ||
        name.find("8-Tone") != std::string::npos)
        return 8;
    if (name.find("Chromatic") != std::string::npos)
        return 12;
    return 7;
}

TEST(FactoryFormulas, ScalesHaveTheToneCountOfTheirKindAndAreSpelledByDegree)
{
    int chromatic = 0;
    // Sets of pitch classes, so two scales with the same pitches under different spellings still
    // count as a repeat.
    std::set<std::set<int>> pitchSets;
    for (const FormulaSource *f : scaleList()) {
        const std::string &name = f->names[0];
        EXPECT_EQ(f->type, 10) << name;
        EXPECT_NE(name.find("scale"), std::string::npos) << name;
        // No scale name may contain "(s)", and no scale has optional tones.
        EXPECT_EQ(name.find("(s)"), std::string::npos) << name;
        EXPECT_EQ(f->optional, "") << name;
        const auto names = th::splitList(f->intervals);
        EXPECT_EQ(static_cast<int>(names.size()), expectedToneCount(name)) << name;
        EXPECT_TRUE(pitchSets.insert(th::pitchClasses(names)).second) << name << " repeats another scale";
        if (name.find("Chromatic") != std::string::npos)
            ++chromatic;
        std::multiset<int> degrees;
        for (const std::string &n : names)
            degrees.insert(th::degreeOf(n));
        // A seven-tone scale names degrees 1 to 7 once each; the altered scale, spelled
        // 1:b2:#2:3:b5:#5:b7, names 2 and 5 twice and 4 and 6 not at all, so it is excused.
        if (names.size() == 7 && name != "Altered scale")
            for (int d = 1; d <= 7; ++d) {
                EXPECT_EQ(degrees.count(d), 1u) << name << ": a seven-tone scale names each degree once";
            }
        // An eight-tone scale must name each degree at least once: Whole-Half Diminished,
        // 1:2:b3:4:b5:b6:bb7:7, names 7 twice.
        if (names.size() == 8)
            for (int d = 1; d <= 7; ++d) {
                EXPECT_GE(degrees.count(d), 1u) << name << ": an eight-tone scale names every degree";
            }
    }
    // Exactly one chromatic scale ships.
    EXPECT_EQ(chromatic, 1);
    // The altered scale is spelled on its dominant: b9, #9, 3, b5, #5, b7.
    EXPECT_EQ(bySymbol("Altered scale")->intervals, "1:b2:#2:3:b5:#5:b7");
}

TEST(FactoryFormulas, WellKnownScalesHaveTheirTextbookIntervals)
{
    const std::map<std::string, std::string> book = {{"Major scale", "1:2:3:4:5:6:7"},
                                                     {"Natural Minor scale", "1:2:b3:4:5:b6:b7"},
                                                     {"Harmonic Minor scale", "1:2:b3:4:5:b6:7"},
                                                     {"Melodic Minor scale", "1:2:b3:4:5:6:7"},
                                                     {"Major Pentatonic scale", "1:2:3:5:6"},
                                                     {"Minor Pentatonic scale", "1:b3:4:5:b7"},
                                                     {"Blues scale", "1:b3:4:b5:5:b7"},
                                                     {"Whole Tone scale", "1:2:3:#4:#5:b7"},
                                                     {"Half-Whole Diminished scale", "1:b2:#2:3:#4:5:6:b7"},
                                                     {"Whole-Half Diminished scale", "1:2:b3:4:b5:b6:bb7:7"},
                                                     {"Bebop Dominant scale", "1:2:3:4:5:6:b7:7"},
                                                     {"Chromatic scale", "1:b2:2:b3:3:4:#4:5:b6:6:b7:7"},
                                                     {"Phrygian Dominant scale", "1:b2:3:4:5:b6:b7"},
                                                     {"Hungarian Minor scale", "1:2:b3:#4:5:b6:7"},
                                                     {"Hirajoshi scale", "1:2:b3:5:b6"}};
    for (const auto &[name, intervals] : book) {
        const FormulaSource *f = bySymbol(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->intervals, intervals) << name;
    }
}

// Rotates a parent scale, given as semitones from 0, to start on degree mode (counted from 1, up
// to the parent's size), and measures each tone from there modulo 12. Major {0,2,4,5,7,9,11} in
// mode 2 has base 2 and gives {0,2,3,5,7,9,10}.
std::vector<int> modeOf(const std::vector<int> &parent, int mode)
{
    std::vector<int> out;
    const int base = parent[static_cast<size_t>(mode - 1)];
    for (size_t k = 0; k < parent.size(); ++k)
        out.push_back((parent[(static_cast<size_t>(mode - 1) + k) % parent.size()] - base + 12) % 12);
    return out;
}

TEST(FactoryFormulas, ModesAreRotationsOfTheirParentScales)
{
    const std::map<std::string, std::vector<int>> parents = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},           {"melodic minor", {0, 2, 3, 5, 7, 9, 11}},
        {"harmonic minor", {0, 2, 3, 5, 7, 8, 11}},  {"harmonic major", {0, 2, 4, 5, 7, 8, 11}},
        {"double harmonic", {0, 1, 4, 5, 7, 8, 11}}, {"neapolitan major", {0, 1, 3, 5, 7, 9, 11}},
        {"neapolitan minor", {0, 1, 3, 5, 7, 8, 11}}};
    struct Mode {
        const char *parent;
        int mode;
        const char *name;
    };
    const Mode modes[] = {{"major", 1, "Major scale"},
                          {"major", 2, "Dorian scale"},
                          {"major", 3, "Phrygian scale"},
                          {"major", 4, "Lydian scale"},
                          {"major", 5, "Mixolydian scale"},
                          {"major", 6, "Natural Minor scale"},
                          {"major", 7, "Locrian scale"},
                          {"melodic minor", 1, "Melodic Minor scale"},
                          {"melodic minor", 2, "Dorian b2 scale"},
                          {"melodic minor", 3, "Lydian Augmented scale"},
                          {"melodic minor", 4, "Lydian Dominant scale"},
                          {"melodic minor", 5, "Mixolydian b6 scale"},
                          {"melodic minor", 6, "Locrian #2 scale"},
                          {"melodic minor", 7, "Altered scale"},
                          {"harmonic minor", 1, "Harmonic Minor scale"},
                          {"harmonic minor", 2, "Locrian #6 scale"},
                          {"harmonic minor", 3, "Ionian #5 scale"},
                          {"harmonic minor", 4, "Dorian #4 scale"},
                          {"harmonic minor", 5, "Phrygian Dominant scale"},
                          {"harmonic minor", 6, "Lydian #2 scale"},
                          {"harmonic minor", 7, "Ultralocrian scale"},
                          {"harmonic major", 1, "Harmonic Major scale"},
                          {"harmonic major", 2, "Dorian b5 scale"},
                          {"harmonic major", 3, "Phrygian b4 scale"},
                          {"harmonic major", 4, "Lydian b3 scale"},
                          {"harmonic major", 5, "Mixolydian b2 scale"},
                          {"harmonic major", 6, "Lydian Augmented #2 scale"},
                          {"harmonic major", 7, "Locrian bb7 scale"},
                          {"double harmonic", 1, "Double Harmonic scale"},
                          {"double harmonic", 2, "Lydian #2 #6 scale"},
                          {"double harmonic", 3, "Ultraphrygian scale"},
                          {"double harmonic", 4, "Hungarian Minor scale"},
                          {"double harmonic", 5, "Oriental scale"},
                          {"double harmonic", 6, "Ionian #2 #5 scale"},
                          {"neapolitan major", 1, "Neapolitan Major scale"},
                          {"neapolitan major", 2, "Leading Whole Tone scale"},
                          {"neapolitan major", 3, "Lydian Augmented Dominant scale"},
                          {"neapolitan major", 4, "Lydian Minor scale"},
                          {"neapolitan major", 5, "Major Locrian scale"},
                          {"neapolitan major", 6, "Half-Diminished b4 scale"},
                          {"neapolitan minor", 1, "Neapolitan Minor scale"},
                          {"neapolitan minor", 2, "Lydian #6 scale"},
                          {"neapolitan minor", 3, "Mixolydian Augmented scale"},
                          {"neapolitan minor", 4, "Hungarian Gypsy scale"},
                          {"neapolitan minor", 5, "Locrian Dominant scale"},
                          {"neapolitan minor", 6, "Ionian #2 scale"}};
    for (const Mode &m : modes) {
        const FormulaSource *f = bySymbol(m.name);
        ASSERT_NE(f, nullptr) << m.name;
        std::vector<int> got;
        // The factory intervals are reduced modulo 12 to compare with the rotation, in the order
        // the interval list gives them.
        for (const std::string &n : th::splitList(f->intervals))
            got.push_back(*th::semitones(n) % 12);
        // parents.at throws on a parent name missing from the map.
        EXPECT_EQ(got, modeOf(parents.at(m.parent), m.mode)) << m.name;
    }
}

// ---- Encodings and naming order --------------------------------------------

TEST(FactoryFormulas, EncodingsAreThePitchSetsTheFormulaNames)
{
    // Records and source formulas are paired by index, so FormulaRecords must give one record per
    // formula in the same order.
    const std::vector<FormulaRecord> records = factory::FormulaRecords(factorySource());
    ASSERT_EQ(records.size(), formulas().size());
    for (size_t i = 0; i < records.size(); ++i) {
        const FormulaSource &f = formulas()[i];
        const FormulaRecord &r = records[i];
        const auto names = th::splitList(f.intervals);
        EXPECT_EQ(r.Encoding, th::encodingOf(names)) << f.names[0];
        // Its own encoding first, then every set with optional tones left out.
        std::set<std::string> expected;
        const auto optional = th::splitList(f.optional);
        // Each bitmask picks a subset of optional tones to drop: with optional 3:5:9, as on 11,
        // masks 0 to 7 give eight sets, the full chord at mask 0.
        for (unsigned mask = 0; mask < (1u << optional.size()); ++mask) {
            std::vector<std::string> kept;
            for (const std::string &n : names) {
                bool dropped = false;
                for (size_t b = 0; b < optional.size(); ++b)
                    dropped = dropped || ((mask >> b) & 1u && optional[b] == n);
                if (!dropped)
                    kept.push_back(n);
            }
            expected.insert(th::encodingOf(kept));
        }
        const auto items = th::splitList(r.Encodings);
        ASSERT_FALSE(items.empty()) << f.names[0];
        // The record's own encoding comes first in its list.
        EXPECT_EQ(items.front(), r.Encoding) << f.names[0];
        EXPECT_EQ(std::set<std::string>(items.begin(), items.end()), expected) << f.names[0];
        // Set equality hides repeats, so the set's size must also equal the list's.
        EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size()) << f.names[0];
    }
}

// Chords whose whole sound another reading names first, with that reading:
// a thirteenth before the seventh with an added sixth, a Lydian #11 before
// a flat fifth, a chord in thirds before a stack of 4ths.
const std::map<std::string, std::string> &secondReadings()
{
    // Keys are the later symbols; values are the earlier chords expected to take their complete
    // sound.
    static const std::map<std::string, std::string> readings = {
        {"7add6", "13"},         // C E G A Bb: C13 without its 9th
        {"maj7add6", "maj13"},   // C E G A B: Cmaj13 without its 9th
        {"m7add6", "m13"},       // C Eb G A Bb: Cm13 without 9th and 11th
        {"13b5", "13#11"},       // C E Gb Bb D A: C13#11 without its 5th
        {"maj9b5", "maj9#11"},   // C E Gb B D: Cmaj9#11 without its 5th
        {"quartal", "7sus4"},    // C F Bb: C7sus4 without its 5th
        {"quartal4", "m7add11"}, // C F Bb Eb: Cm7add11 without its 5th
        {"quartal5", "m11#5"},   // C F Bb Eb Ab: Cm11#5 without its 9th
    };
    return readings;
}

TEST(FactoryFormulas, EveryChordNamesItsOwnCompleteVoicings)
{
    // A voicing is named by the first chord record whose encodings hold its
    // pitch set; no earlier record may take a chord's own complete sound,
    // except the reading players name first for a second reading.
    const std::vector<FormulaRecord> records = factory::FormulaRecords(factorySource());
    // i + 1 < size leaves out the last record, the user-modified one.
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        if (!isChord(formulas()[i]))
            continue;
        const auto second = secondReadings().find(formulas()[i].names[0]);
        std::string takenBy;
        // Only earlier chord records are scanned, stopping at the first whose encodings hold
        // record i's own encoding.
        for (size_t j = 0; j < i && takenBy.empty(); ++j) {
            if (!isChord(formulas()[j]))
                continue;
            const auto items = th::splitList(records[j].Encodings);
            if (std::find(items.begin(), items.end(), records[i].Encoding) != items.end())
                takenBy = formulas()[j].names[0];
        }
        // A chord without a second reading must be untaken; a listed one must be taken by exactly
        // its reading, as 13 takes the sound of 7add6.
        if (second == secondReadings().end()) {
            EXPECT_EQ(takenBy, "") << takenBy << " takes the sound of " << formulas()[i].names[0];
        } else {
            EXPECT_EQ(takenBy, second->second) << formulas()[i].names[0];
        }
    }
}

TEST(FactoryFormulas, SecondReadingsSoundAsTheReadingThatNamesThem)
{
    // From the symbols alone: the second reading's pitches are the first
    // reading's with some of its optional tones left out.
    for (const auto &[later, first] : secondReadings()) {
        const auto laterTones = spellSymbol(later);
        const auto firstTones = spellSymbol(first);
        ASSERT_TRUE(laterTones && firstTones) << later;
        const std::set<int> laterPcs = th::pitchClasses(*laterTones);
        const FormulaSource *f = bySymbol(first);
        ASSERT_NE(f, nullptr) << first;
        ASSERT_NE(bySymbol(later), nullptr) << later;
        const auto optional = th::splitList(f->optional);
        // Each tone of the first reading must sound in the later one by pitch class, or be
        // optional in the first reading's record.
        for (const std::string &n : *firstTones) {
            const bool kept = laterPcs.count(*th::semitones(n) % 12) == 1;
            const bool mayGo = std::find(optional.begin(), optional.end(), n) != optional.end();
            EXPECT_TRUE(kept || mayGo) << later << " lacks the " << n << " of " << first;
        }
        EXPECT_TRUE(std::includes(th::pitchClasses(*firstTones).begin(), th::pitchClasses(*firstTones).end(),
                                  laterPcs.begin(), laterPcs.end()))
            << later << " holds a tone " << first << " lacks";
    }
}

TEST(FactoryFormulas, CommonReadingsWinSharedPitchSets)
{
    // Pitch sets two chords share once optional tones are left out: the
    // simpler reading names them.
    const std::vector<FormulaRecord> records = factory::FormulaRecords(factorySource());
    // Names a pitch set as the program does: the first chord record, the last record left out,
    // whose encodings hold the set's encoding; empty when none does.
    auto namer = [&](const std::vector<std::string> &intervals) -> std::string {
        const std::string enc = th::encodingOf(intervals);
        for (size_t i = 0; i + 1 < records.size(); ++i) {
            if (!isChord(formulas()[i]))
                continue;
            const auto items = th::splitList(records[i].Encodings);
            if (std::find(items.begin(), items.end(), enc) != items.end())
                return formulas()[i].names[0];
        }
        return std::string();
    };
    EXPECT_EQ(namer({"1", "3", "b5", "b7"}), "7b5");       // not 7#11 without its fifth
    EXPECT_EQ(namer({"1", "3", "#5", "b7"}), "7#5");       // not 7b13 without its fifth
    EXPECT_EQ(namer({"1", "4", "5", "b7"}), "7sus4");      // not 11 without 3rd and 9th
    EXPECT_EQ(namer({"1", "4", "5", "b7", "9"}), "9sus4"); // not 11 without its 3rd
    EXPECT_EQ(namer({"1", "3", "b7"}), "7");               // the shell voicing
    EXPECT_EQ(namer({"1", "b3", "b7"}), "m7");
    EXPECT_EQ(namer({"1", "3", "b7", "9"}), "9");
    EXPECT_EQ(namer({"1", "3", "b7", "13"}), "13");
    // The power chord names the bare root and fifth.
    EXPECT_EQ(namer({"1", "5"}), "5");
    // An altered fifth before a tension on a chord whose fifth is left out.
    EXPECT_EQ(namer({"1", "3", "b5", "b7", "9", "13"}), "13#11"); // the Lydian sounds keep their #11
    EXPECT_EQ(namer({"1", "3", "b7", "b5", "13"}), "13#11");
    EXPECT_EQ(namer({"1", "3", "b5", "7", "9"}), "maj9#11");
    EXPECT_EQ(namer({"1", "b3", "b6", "7"}), "mMaj7#5");                 // not mMaj7b6 without its fifth
    EXPECT_EQ(namer({"1", "3", "b7", "b9", "#9", "#11"}), "7alt");       // b5 b9 #9: not 7b9#9#11 without its fifth
    EXPECT_EQ(namer({"1", "3", "b7", "b9", "#11", "b13"}), "7b9#11b13"); // no reading with an altered fifth
    // Thirteenths before sevenths with an added sixth, thirds before 4ths.
    EXPECT_EQ(namer({"1", "3", "5", "6", "b7"}), "13");
    EXPECT_EQ(namer({"1", "3", "5", "6", "7"}), "maj13");
    EXPECT_EQ(namer({"1", "b3", "5", "6", "b7"}), "m13");
    EXPECT_EQ(namer({"1", "4", "b7"}), "7sus4");
    EXPECT_EQ(namer({"1", "4", "b7", "b10"}), "m7add11");
    EXPECT_EQ(namer({"1", "4", "b7", "b10", "b13"}), "m11#5");
    // The eleventh with a thirteenth is no longer nameless.
    EXPECT_EQ(namer({"1", "3", "b7", "9", "11", "13"}), "13add11");
    EXPECT_EQ(namer({"1", "3", "7", "9", "11", "13"}), "maj13add11");
}

} // namespace
} // namespace qx::test

// A small formula table for tests and benchmarks, written by hand from
// music theory: each formula's intervals, its encoding (slot = semitones
// above the root + 1, the octave on slot 1) and the encodings it names.
#pragma once

#include "theory/formula.h"

#include <string>
#include <vector>

namespace qx::test {

struct FixtureFormula {
    int16_t type;
    const char *longName;
    const char *symbol;
    const char *intervals;
    const char *encoding;
    const char *encodings;
};

// Semitones: b2 1, 2 2, b3 3, 3 4, 4 5, b5 6, 5 7, #5 8, 6 9, bb7 9, b7 10,
// 7 11; 9 = 2, #9 = b3, 11 = 4, #11 = b5, 13 = 6 one octave up.
inline const std::vector<FixtureFormula> &fixtureFormulas()
{
    static const std::vector<FixtureFormula> table = {
        {1, "Single Note", "", "1", "1", "1"},
        {2, "Minor 2nd", "b2", "1:b2", "12", "12"},
        {2, "Perfect 5th", "5", "1:5", "18", "18"},
        {4, "Major", "", "1:3:5", "158", "158"},
        {4, "minor", "m", "1:b3:5", "148", "148"},
        {4, "Diminished", "dim", "1:b3:b5", "147", "147"},
        {4, "Augmented", "+", "1:3:#5", "159", "159"},
        {4, "Suspended 4th", "sus4", "1:4:5", "168", "168"},
        {4, "Suspended 2nd", "sus2", "1:2:5", "138", "138"},
        {4, "Major 6th", "6", "1:3:5:6", "15810", "15810"},
        {4, "minor 6th", "m6", "1:b3:5:6", "14810", "14810"},
        {4, "Dominant 7th", "7", "1:3:5:b7", "15811", "15811"},
        // Listed with its usual shell voicing, so the shell is named without a marker.
        {4, "Major 7th", "maj7", "1:3:5:7", "15812", "15812:1512"},
        {4, "minor 7th", "m7", "1:b3:5:b7", "14811", "14811"},
        // Says "no root" itself: a rootless half-diminished voicing gets no second marker.
        {3, "Half-diminished (no root)", "m7b5 (no root)", "b3:b5:b7", "4711", "14711"},
        {4, "Half-diminished", "m7b5", "1:b3:b5:b7", "14711", "14711"},
        {4, "Diminished 7th", "dim7", "1:b3:b5:bb7", "14710", "14710"},
        {4, "minor/Major 7th", "mMaj7", "1:b3:5:7", "14812", "14812"},
        {4, "Dominant 9th", "9", "1:3:5:b7:9", "135811", "135811"},
        {4, "Added 9th", "add9", "1:3:5:9", "1358", "1358"},
        {4, "Dominant 7th sharp 9th", "7#9", "1:3:5:b7:#9", "145811", "145811"},
        {4, "Dominant 13th", "13", "1:3:5:b7:9:13", "13581011", "13581011"},
        {4, "Dominant 11th", "11", "1:3:5:b7:9:11", "1356811", "1356811"},
        {10, "Major (Ionian)", "", "1:2:3:4:5:6:7", "135681012", "135681012"},
        // The last record stands for the user-modified formula: never named by encoding.
        {4, "User Modified", "User Modified", "1:b2:4:7", "12612", "12612"},
    };
    return table;
}

inline FormulaRecord toRecord(const FixtureFormula &f)
{
    FormulaRecord r;
    r.Type = f.type;
    r.LongName = f.longName;
    r.NameCount = 1;
    r.Names[1] = f.symbol;
    r.Intervals = f.intervals;
    r.Encoding = f.encoding;
    r.Level = 1;
    r.Categories = f.type == 10 ? "10" : "1";
    r.Encodings = f.encodings;
    return r;
}

inline void loadFixtureTable(FormulaTable &table)
{
    std::vector<FormulaRecord> records(1);
    for (const FixtureFormula &f : fixtureFormulas())
        records.push_back(toRecord(f));
    const auto count = static_cast<int16_t>(records.size() - 1);
    table.assign(std::move(records), count);
}

} // namespace qx::test

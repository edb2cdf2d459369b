// Chord-tone tables as the main window's fretboard fills them, written from
// theory: for the tests and the benchmarks.
#pragma once

#include "theory/chorddata.h"

#include <map>
#include <string>
#include <vector>

namespace qx::test {

// The main window's chord-tone tables: every fret of every string whose
// pitch lies the formula's semitones above the root, in fret order.
inline ChordDataTables ChordTones(const std::vector<int> &open, int frets, int rootPitchClass,
                                  const std::map<int, std::string> &formula)
{
    ChordDataTables data;
    for (int s = 1; s <= static_cast<int>(open.size()); ++s) {
        int count = 0;
        for (int f = 0; f <= frets && count < kChordDataEntries; ++f) {
            const int above = ((open[static_cast<size_t>(s - 1)] + f - rootPitchClass) % 12 + 12) % 12;
            const auto it = formula.find(above);
            if (it == formula.end())
                continue;
            ++count;
            data.ChordDataFret[static_cast<size_t>(s)][static_cast<size_t>(count)] = std::to_string(f);
            data.ChordDataLabel[static_cast<size_t>(s)][static_cast<size_t>(count)] = it->second;
        }
        data.ChordDataCount[static_cast<size_t>(s)] = static_cast<int16_t>(count);
    }
    return data;
}

} // namespace qx::test

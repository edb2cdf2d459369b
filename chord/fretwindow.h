// The chord tones of the whole neck that the fretboard and scale diagram
// window shows for its fret range, markers and Range option.
#pragma once

#include "theory/chorddata.h"
#include "foundation/instruments.h"

#include <string>

namespace qx {

struct TuningRecord;

// What the collection reads of the other windows, filled by the caller.
struct FretWindowContext {
    const ChordDataTables &chordData;
    int16_t NumStrings = 6;
    int16_t NeckFretCount = 22;
    bool ScaleDiagramFlipped = false;
    // The tuning the main window's tuning list selects (its open-string notes).
    const TuningRecord *tuning = nullptr;
};

// Range options: 0 "1 Octave", 1 "2 Octave", 2 hidden, 3 "Root - Any",
// 4 (and any other value) "All Notes".
enum RangeModeValue { RangeOneOctave = 0, RangeTwoOctaves = 1, RangeHidden = 2, RangeRootAny = 3, RangeAllNotes = 4 };

// Appends ":" + string digit + fret to Voicing and ":" + label to Intervals
// for each entry taken, strings RangeTopString down to RangeBottomString,
// within a string in table order. The fifth and sixth arguments are not read.
void CollectFretWindowNotes(const FretWindowContext &ctx, int RangeTopString, int RangeBottomString, int StartFret,
                            int EndFret, int, int, const StringTable &FromMarkers, const StringTable &ToMarkers,
                            int RangeMode, std::string &Voicing, std::string &Intervals);

} // namespace qx

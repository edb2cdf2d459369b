// The chord engine's module state, one instance owned by the application
// context (tests make their own).
#pragma once

#include "theory/chorddata.h"
#include "theory/formula.h"
#include "theory/notetables.h"

#include <array>

namespace qx {

struct ChordEngineState {
    // FormulaTable with FormulaCount and its encoding index.
    FormulaTable Formulas;
    // Position 1: the formula chosen in the main window's formula list.
    std::array<FormulaRecord, 2> CurrentFormulaRecord{};
    // NoteTable, SpellingTable, IntervalTable and IntervalCount.
    NoteTables Tables;
    // The chord tones the fretboard panel found, per string.
    ChordDataTables ChordData;
    // The notes of the voicing to sound: NoteList, NoteCount, NoteDoubling.
    NoteListState Notes;
};

} // namespace qx

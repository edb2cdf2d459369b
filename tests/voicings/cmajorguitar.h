// A guitar in standard tuning showing C major, as the main window hands it
// to the chord diagram window: the tuning and formula tables and the
// chord's tone tables in the context, the chord selection, and the fret
// window from fret 1 over `span` frets.
#pragma once

#include "tests/voicings/voicingtest.h"

#include "shell/appcontext.h"
#include "voicings/mainlink.h"

#include <algorithm>

namespace qx::test {

inline void showCMajorOnStandardGuitar(AppContext &ctx, ChordSelection &chord, FretWindowView &fret, int span)
{
    FoundationContext &f = ctx.foundation;
    f.NumStrings = 6;
    f.DiagramFrets = 5;
    f.BassStringCount = 2;
    TuningRecord standard;
    standard.Name = "Standard";
    standard.StringCount = 6;
    const char *names[] = {"", "E'", "B", "G", "D", "A,", "E,"};
    const int16_t notes[] = {0, 64, 59, 55, 50, 45, 40};
    for (int s = 1; s <= 6; ++s) {
        standard.NoteNames[static_cast<size_t>(s)] = names[s];
        standard.Notes[static_cast<size_t>(s)] = notes[s];
    }
    f.TuningTable = {standard};
    f.TuningCount = 1;

    FormulaRecord major;
    major.Type = 4;
    major.NameCount = 1;
    major.Names[1] = "maj";
    major.Intervals = "1:3:5";
    ctx.chord.Formulas.assign({FormulaRecord{}, major}, 1);
    ctx.chord.CurrentFormulaRecord[1] = major;
    ctx.chord.ChordData = chordTables(guitar(), test::chord("C", "1:3:5"), StringTable{});

    fret.firstFret = 1;
    fret.span = static_cast<int16_t>(span);
    const StringTable order = lowToHigh(guitar());
    std::copy(order.begin(), order.end(), fret.lowToHighStrings.begin());
    chord.intervalList[1] = "1";
    chord.intervalList[2] = "3";
    chord.intervalList[3] = "5";
    chord.intervalCount = 3;
    chord.root = "C";
    chord.chordSymbol = "maj";
}

} // namespace qx::test

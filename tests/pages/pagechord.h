// A chord for the chord page tests: the open C shape moved up the neck, so
// that chord k differs from the others by its start fret and carries k in a
// spare field (who is who after a move).
#pragma once

#include "theory/chordrecord.h"

#include <string>

namespace qx::test {

inline ChordDiagramRecord CShapeChord(int k, const std::string &name = "C")
{
    ChordDiagramRecord c;
    c.ChordName = name;
    c.Voicing = ":6-1:53:42:30:21:10";
    c.Intervals = ":X:1:3:5:1:3";
    c.IntervalsShown = ":X:1:3:5:1:3";
    c.TuningNames = ":E:A:D:G:B:E";
    c.TuningNotes = "64:59:55:50:45:40:";
    c.NoteNames = ":-:C:E:G:C:E";
    c.UserLabel1 = "";
    c.UserLabel2 = "";
    c.StringCount = 6;
    c.FretsShown = 5;
    c.StartFret = static_cast<int16_t>(k);
    c.InstrumentID = 12;
    c.SpareText14[1] = std::to_string(k);
    return c;
}

} // namespace qx::test

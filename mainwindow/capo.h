// The capo arrays without any window: the fold of the three capos into
// per-string frets, the effective capo and its offset in a diagram, the
// partial-capo choices, and the note each string sounds at the capo.
#pragma once

#include "theory/notetables.h"

#include <array>
#include <cstdint>
#include <string>

namespace qx {

using CapoArray = std::array<int16_t, 13>; // 0 the capo's fret, 1..12 per string

struct CapoFold {
    std::array<CapoArray *, 4> capos{}; // 1..3
    // Whether capo k covers string s (the segment's tag "1").
    std::array<std::array<bool, 13>, 4> covers{};
};

// CollapseCapo: elements 1..numStrings of the three arrays, the effective
// capo (the highest per string) and its offset from the window's first
// fret. A capo at or below a shortened string's first fret leaves it free.
void CollapseCapoArrays(CapoFold &fold, int numStrings, const std::array<int16_t, 13> &stringFirstFret,
                        int16_t cgwFirstFret, std::array<int16_t, 13> &effective, std::array<int16_t, 13> &offset);

// The partial-capo choice of a right-button release on the handle: the
// item 0..3 under (x, y) (relative to the handle, menu at menuTop below the
// handle's top), -1 outside the menu.
int CapoMenuItem(double x, double y, double handleWidth, double menuTop);
// Which strings the item covers: 0 all, 1 all but the first, 2 all but the
// last, 3 all but both outer ones.
bool CapoItemCovers(int item, int string, int numStrings);

// The transpose label: every spelling the note table holds for the pitch
// the open string sounds at the capo (its tuning note, a note table row,
// sounds at its first fret), joined by "/", without octave marks.
std::string TransposeLabelText(const NoteTables &t, int tunerValue, int capoFret, int firstFret = 0);

} // namespace qx

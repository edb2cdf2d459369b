// The poly-chord analysis: the smaller chords inside a chord's formula,
// found by sliding a window of 3 to 6 consecutive intervals along it.
#pragma once

#include "theory/formula.h"
#include "theory/notetables.h"

#include <array>
#include <string>
#include <string_view>

namespace qx {

// Entries 1..22: the major-scale degrees spelled from the root (empty
// where no spelling has the degree's letter).
using MajorDegrees = std::array<std::string, 23>;
MajorDegrees SpellMajorDegrees(const NoteTables &t, std::string_view root);

// The note raised by each "#" and lowered by each "b" of the interval name.
std::string ApplyIntervalAccidentals(std::string_view interval, std::string_view note);

int CountChar(std::string_view text, char c);

// The chords of every window of n intervals, each as its spelled root and
// symbol followed by ":".
std::string ListWindowChords(const FormulaTable &formulas, const NoteTables &t, std::string_view intervals,
                             std::string_view root, int n);

// The analysis as it is appended to the information text ("\n" line ends):
// the heading, then a line per window size.
std::string PolyChordText(const FormulaTable &formulas, const NoteTables &t, std::string_view intervals,
                          std::string_view root);

} // namespace qx

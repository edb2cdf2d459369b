// Formula tables for the harmony tests, written from theory, and the pitch
// of a note name worked out by the tests themselves.
#pragma once

#include "theory/formula.h"

#include <string>
#include <string_view>

namespace qx::test {

// Chords (each with the categories the factory file gives it), two that
// the degree lists' category gate shuts out, two incomplete chords, the
// scales, and "User Modified" last.
FormulaTable HarmonyFormulas();

// Semitones above C (0..11) of a note name: letter, then any "#" and "b".
int PitchOf(std::string_view note);

} // namespace qx::test

// A suggested fingering for a chord diagram: one character per string, "-"
// not fretted, "1".."4" index to little finger, "T" the thumb.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// Sorted working arrays: positions 1..string count used, position 0 stays 0.
using FingerArray = std::array<int16_t, 15>;

// The labels of strings 1..stringCount run together. The voicing's field i
// (":"-separated, no leading ":") is the token of the i-th note: the string
// number as one hexadecimal digit, then the fret (-1 muted, 0 open).
std::string AssignFingering(int stringCount, std::string_view voicing);

// Whether a finger lies flat at the fret: more than one sorted note at that
// fret and a note between them (by the positions' numbers) fretted above 1
// and below the fret; distance receives the difference of the two frets.
bool FindBarre(const FingerArray &frets, const FingerArray &strings, int fret, int stringCount, int16_t &distance);

} // namespace qx

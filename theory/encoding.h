// Formula encoding: the pitch slots an interval list occupies within one
// octave, written as a digit string, and the octave-folded interval list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// Bit s (1..13) set for each slot present; bit 0 is never set.
using SlotMask = uint16_t;

// The slot (1..13) of one of the 37 interval names, 0 for any other text.
// Names compare exactly, letter case included.
int IntervalSlot(std::string_view name);

// The simple (octave-folded) form of an interval name; empty for a text
// that is no interval name.
std::string_view IntervalSimpleForm(std::string_view name);

// The slots of a ":"-separated interval list (a leading or trailing ":" is
// allowed; unrecognised pieces are skipped).
SlotMask EncodeSlots(std::string_view intervals);

// The digit string of a slot set: each slot in ascending order, in decimal.
std::string EncodingText(SlotMask slots);

// `FormulaEncoding` of an interval list. The name is historical: nothing is
// enciphered.
void gEncryptSglFormula(std::string_view intervals, std::string &encoding);

// The list with every recognised name replaced by its simple form, each
// followed by ":"; unrecognised pieces leave no trace.
void gEncFormulaDelim(std::string_view intervals, std::string &folded);

// Whether an encoding text can be read as a set that holds slot 1: it begins
// with "1" and the rest reads as ascending slots 2..13. The digit string is
// ambiguous for a few sets ("12" is {1,2} or {12}); the reading with the root
// wins, which is what a voicing that sounds its root gives.
bool EncodingHasRoot(std::string_view encoding);

// Whether an encoding matches a formula's `Encodings` list: it equals one
// whole item; when the set holds no root, "1" followed by it may equal one
// whole item as well (an empty encoding then matches "1"). Never a part of
// an item.
bool EncodingMatchesList(std::string_view encoding, bool hasRoot, std::string_view encodings);

} // namespace qx

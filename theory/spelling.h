// The chord lookup panel's musical logic, without any window: spelling the
// root's major scale and the formula's notes, the interval rows a formula
// names, the chord tones tied to interval rows, and the open-string order.
#pragma once

#include "theory/notetables.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

using MajorScale = std::array<std::string, 27>;   // degrees 1..16
using FormulaScale = std::array<std::string, 24>; // interval rows 1..23
using IntervalFlags = std::array<bool, 25>;       // rows 1..24

// The root's major scale by degree: 1 the root, 8 the root again, 9..15
// repeat 2..8 and 16 repeats 2, each spelled on its own letter. A degree
// whose pitch has no spelling on its letter keeps its former value; a root
// whose letter is not A..G changes nothing.
void GetMajorScale(const NoteTables &t, const std::string &root, MajorScale &notes);

// The note of each interval row above the root (row names as the interval
// table holds them now), from the major scale: the degree's note with the
// row's accidental added. Rows whose sum of accidentals leaves -3..+3 keep
// their former value. Element 1 is left to the caller (the root).
void GetFormulaScale(const NoteTables &t, const MajorScale &major, FormulaScale &notes);

// The interval rows an interval list names ("1:b3:5:9" gives 1, 4, 8, 15);
// a name outside the table is skipped.
IntervalFlags ParseFormulaIntervals(std::string_view intervals);

// The spelling row 1..12 (A = 1) of a MIDI note.
int SpellingRowOfMidi(int midiNote);

// What SpellChordTones reads.
struct ToneSpellingInput {
    int16_t formulaIndex = 0; // CurrentFormulaIndex
    int16_t formulaType = 0;  // type of the current formula
    std::string formulaIntervals;
    std::string root; // FormulaScaleNotes(1)
    const std::array<std::string, 27> *tones = nullptr;
    int16_t toneCount = 0;
    std::string bassCaption; // the formula bar's bass note cell
    bool addedBassActive = false;
};

// What it writes (the module values of the same names).
struct ToneSpelling {
    std::array<int16_t, 27> ChordToneFlags{};
    IntervalFlags IntervalPresent{};
    int16_t AddedBassSlot = 0;
    int16_t BassToneIndex = 0;
    std::string BassToneName;
    bool BassIsChordTone = false;
};

// Ties each chord tone to its interval row above the root, walking the
// spelling table upward so that a tone after a higher one lands in the
// next octave, and resolves the added bass against the chord. Does nothing
// when the formula index is below 1. The flags are cleared at the start.
void SpellChordTones(const NoteTables &t, const ToneSpellingInput &in, ToneSpelling &out);

// The tuner row one arrow step away from row `value` (direction +1 up, -1
// down) within min..max: the nearest row that way whose pitch moves the
// same way, so that spellings of the same pitch (C#, Db) and the
// spellings that go back (E# then Fb) are passed over. `value` itself
// when no such row lies inside the range.
int TunerStep(const NoteTables &t, int value, int direction, int min, int max);

// The strings ordered by the pitch of their open notes, lowest first; equal
// notes keep ascending string order. Entries 1..numStrings are written.
void OrderStringsLowToHigh(const std::array<int16_t, 13> &notes, int numStrings, std::array<int16_t, 13> &lowToHigh);
// The first bassCount entries of the order (at most 12), the rest 0.
void BassStringsOf(const std::array<int16_t, 13> &lowToHigh, int bassCount, std::array<int16_t, 13> &bass);

} // namespace qx

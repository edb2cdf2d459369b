// The fretboard dots of one string without any window: which frets carry a
// tone of the chord, the picture each dot shows in each label mode, and the
// chord-tone records the voicing search reads.
#pragma once

#include "theory/notetables.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// Everything the dots of one string depend on.
struct StringDotsInput {
    int string = 1;
    int pitchRow = 0;      // StringPitchRow: the spelling row of fret 0
    int firstFret = 0;     // StringFirstFret(s)
    int effectiveCapo = 0; // EffectiveCapo(s)
    int neckFrets = 22;
    int labelMode = 0; // DotLabelMode 0..3
    // The chord: tones 1..toneCount with their interval rows, and the
    // formula bar's captions by row (interval cells and note cells).
    const std::array<std::string, 27> *tones = nullptr;
    const std::array<int16_t, 27> *toneFlags = nullptr;
    int toneCount = 0;
    const std::array<std::string, 24> *intervalCaptions = nullptr;
    const std::array<std::string, 24> *noteCaptions = nullptr;
    // The chord generation window: strings toString..fromString, frets
    // firstFret..firstFret + span - 1.
    int cgwFrom = 6, cgwTo = 1, cgwFirst = 1, cgwSpan = 4;
    // The added bass.
    bool addedBassActive = false;
    bool bassIsChordTone = false;
    int bassToneIndex = 0;
    bool onBassString = false;
};

struct FretDot {
    int fret = 0;
    std::string picture; // resource name, empty for no picture
    std::string label;   // the record: interval caption
    std::string prefix;  // "/" for the added bass
};

// The position class of a fret: inside the window, at the capo, outside.
enum class DotPlace { Inside, AtCapo, Outside };

// The string's dots over the whole string (frets firstFret..neckFrets, none
// below the capo), in fret order.
std::vector<FretDot> StringDots(const NoteTables &t, const StringDotsInput &in);

// The spelling row of a string's note name without octave marks, searched
// by its flat, natural and sharp spellings in rows 1..12; 0 when none.
int StringNoteRow(const NoteTables &t, const std::string &note);

// The note box's text as the dots read it: trimmed, cut before the first
// "'" (else before the first ","), trimmed and upper-cased.
std::string StringNoteOfText(const std::string &text);

} // namespace qx

// The current chord record as the main window fills it, the chord
// information block, and the scales a chord can be derived from, without
// any window.
#pragma once

#include "theory/chordrecord.h"
#include "theory/formula.h"
#include "foundation/tunings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// The main window's part of a chord record: window, tuning, instrument and
// capos (the fields cd2SCD and CopyChordToRTB write alike).
struct RecordFrame {
    int16_t cgwFirstFret = 1;
    int16_t diagramFrets = 5;
    int16_t cgwWidth = 4;
    int16_t numStrings = 6;
    std::string tuningName;
    int16_t tuningIndex = 0;
    int16_t instrumentId = 0;
    std::array<int16_t, 13> capo1{}, capo2{}, capo3{}, effectiveCapo{}, stringFirstFret{};
};
void FillRecordFrame(ChordDiagramRecord &r, const RecordFrame &f);

// The seven lines of the chord information block (each ending in CR LF).
std::string ChordInformationText(const ChordDiagramRecord &r, int numStrings);

// MatchScales: the formula text trimmed and ending in ":" (returned), its
// simple intervals as items ":x:" (at most 14), and the scales (category
// exactly 10, no "Chromatic" in the name) holding every item.
std::string NormaliseFormulaText(const std::string &formula);
std::vector<std::string> ScaleMatchItems(const std::string &normalisedFormula);
std::vector<std::string> MatchingScaleNames(const FormulaTable &table, const std::vector<std::string> &items);
// The text MatchScales appends: CR LF, the heading, then CR LF, tab and a
// scale name per scale.
std::string DerivedScalesText(const std::vector<std::string> &names);

// The formatting of the chord information text (line ends are single "\n"
// characters here, as the text box holds them).
struct TextRun {
    int start = 0;
    int length = 0;
    bool bold = false;
    bool setBold = false; // false: the run leaves the weight as it is
    int color = -1;       // 0xRRGGBB, -1 leaves the colour
};
std::vector<TextRun> ChordInformationFormats(const std::string &text);

} // namespace qx

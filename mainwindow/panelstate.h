// The main window's panel state: what the load sequence presets through
// the panels' operations and the panels' handlers keep. Other folders read
// it through the snapshots of MainPanels.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qx {

struct PanelState {
    std::string FretboardOrientation = "RU";
    std::array<bool, 4> CapoDragging{};      // 1..3
    std::array<int32_t, 4> CapoHomeLeft{};   // 1..3, twips
    std::array<int16_t, 4> CapoPosition{};   // 1..3
    std::array<int16_t, 13> EffectiveCapo{}; // 0..12
    int16_t CgwHomeHeight = 0;
    int16_t CgwHomeTop = 0;
    int16_t CgwFirstFret = 1;
    int16_t CgwSpan = 4;
    int16_t DotLabelMode = 0;
    bool AddedBassActive = false;
    int16_t AddedBassIndex = 0;
    bool TunerEditEnabled = false;
    // The main window's public NumFrets.
    int16_t NumFrets = 0;

    // The capos: element 0 the fret the capo stands on (0 = home), element
    // s the fret it holds on string s; CapoFretOffset(s) places the capo in
    // a diagram that starts at CgwFirstFret.
    std::array<int16_t, 13> CapoFrets1{};
    std::array<int16_t, 13> CapoFrets2{};
    std::array<int16_t, 13> CapoFrets3{};
    std::array<int16_t, 13> CapoFretOffset{};
    // Width in twips of the fret slider picture.
    int16_t CgwSliderWidth = 0;
    // The strings by open-string pitch, lowest first (1..NumStrings), and
    // the first BassStringCount of them (1..12, 0 for none).
    std::array<int16_t, 13> LowToHighStrings{};
    std::array<int16_t, 13> BassStrings{};
    // The chord in the chord lookup panel.
    std::string CurrentRoot;
    std::string CurrentFormulaName;
    std::string CurrentChordSymbol;
    int16_t CurrentFormulaIndex = 0;
    std::array<std::string, 27> MajorScaleNotes{};   // degrees 1..16
    std::array<std::string, 24> FormulaScaleNotes{}; // interval rows 1..23
    // Spelled tones of the chord in interval order, the added bass last.
    std::array<std::string, 27> ChordTones{};
    int16_t ChordToneCount = 0;
    std::array<int16_t, 27> ChordToneFlags{}; // interval row of each tone
    std::array<bool, 25> IntervalPresent{};   // rows 1..24
    // The added bass note.
    std::string AddedBassNote;
    std::string AddedBassText;
    std::string SlashText;
    int16_t AddedBassSlot = 0;
    int16_t BassToneIndex = 0;
    std::string BassToneName;
    bool BassIsChordTone = false;
    // The interval list the dots were drawn for, split for the voicing
    // evaluation (items 1..ChordIntervalCount; found flags its working state).
    std::string DotIntervals;
    std::array<std::string, 14> ChordIntervalList{};
    int16_t ChordIntervalCount = 0;
    std::array<bool, 14> ChordIntervalFound{};
    // False while a tuning button repeats its note; every play sets it True.
    bool StopTuningNote = true;
    // The string count the play commands hand to GetNoteList.
    int16_t PlayStringCount = 0;
    // False while a tuning is applied to the string rows: a retune does not redraw.
    bool UpdateDisplay = true;
};

} // namespace qx

// Test instruments and chords written from music theory: open-string
// pitches, interval semitones, and the chord-tone tables the fretboard
// panel fills (every fret of the string from its first usable fret, none
// below the capo, the added bass marked "/" on the bass strings).
#pragma once

#include "voicings/voicingsearch.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qx::test {

// MIDI note of a pitch name in scientific notation ("E2", "Bb3", "F#4").
int midiOf(const std::string &name);
// Semitones above the root of an interval label ("b3" 3, "5" 7, "13" 9).
int semitonesOf(const std::string &label);

struct TestInstrument {
    int strings = 6;
    // Open-string MIDI notes, index = string number (1 = highest string).
    std::vector<int> open;
    StringTable firstFret{};
    int frets = 22;
    int bassStrings = 2;
};

// Pitches from the highest string number down to string 1, as players
// write a tuning ("E2 A2 D3 G3 B3 E4").
TestInstrument instrument(const std::string &tuning, int frets = 22, int bassStrings = 2);
TestInstrument guitar();
TestInstrument ukulele(); // G4 C4 E4 A4, re-entrant
TestInstrument banjo5();  // G4 D3 G3 B3 D4, fifth string from fret 5

struct TestChord {
    int root = 0;                       // pitch class, 0 = C
    std::vector<std::string> intervals; // formula order
    std::string optional;               // ":"-list
    // The added bass: its label as the bass strings carry it (without
    // "/") and its pitch class; empty label for none.
    std::string bassLabel;
    int bassPitch = -1;
};

TestChord chord(const std::string &root, const std::string &intervals, const std::string &optional = "");

// Strings from the lowest open pitch up (equal pitches keep the lower
// string number first).
StringTable lowToHigh(const TestInstrument &inst);

// The tables the fretboard panel would fill for this chord and capo.
ChordDataTables chordTables(const TestInstrument &inst, const TestChord &c, const StringTable &capo);

// A whole search set up from an instrument and chord; owns the tables.
struct Rig {
    TestInstrument inst;
    TestChord chordTones;
    StringTable capo{};
    std::shared_ptr<ChordDataTables> tables;
    VoicingSearchInputs in;

    // Rebuilds the tables and the inputs that follow from the chord.
    void refresh();
};

Rig setup(const TestInstrument &inst, const TestChord &c, int firstFret, int span, int hi = 0, int lo = 1);

// A search's results in one place.
struct Outputs {
    GeneratedVoicings voicings;
    int16_t cacheCount = 0;
    ScratchStore store;
    bool cancel = false;
    bool findMatch = false;
    std::string findStr;
    int32_t findIndex = 0;
    VoicingResults results{voicings, cacheCount, store, cancel, findMatch, findStr, findIndex};
    Outputs() { store.reset(ChordDiagramRecord{}); }
    Outputs(const Outputs &) = delete;

    // The stored voicings 1..VoicingCount, and their interval texts.
    std::vector<std::string> list() const;
    std::vector<std::string> intervals() const;
};

// Runs the real generator.
void generate(const VoicingSearchInputs &in, Outputs &run);

} // namespace qx::test

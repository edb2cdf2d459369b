// The voicing search without a window: every combination of chord tones
// inside the chord generation window, filtered by the option boxes, stored
// in the scratch store and the list of the newest voicings.
#pragma once

#include "theory/chorddata.h"
#include "theory/chordrecord.h"
#include "chord/diagramstate.h"
#include "foundation/instruments.h"
#include "foundation/tunings.h"
#include "voicings/scratchstore.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qx {

inline constexpr int kOptionBoxCount = 12;
// The newest voicings a generation keeps in memory, and how many go at once
// when the list is full.
inline constexpr int kVoicingCacheSize = 250;
inline constexpr int kVoicingCacheDrop = 10;

// The option boxes of the chord diagram window that steer a search.
struct VoicingOptions {
    bool CompleteChords = true; // "Complete Chords"
    bool Corewise = true;       // "Corewise"
    bool IncompleteChords = false;
    bool NoRoot = false;
    bool No3rd = false;
    bool No5th = false;
    bool Open = true;                             // "w/Open"
    bool Muted = true;                            // "with Muted Strings"
    std::array<bool, kOptionBoxCount> BassRoot{}; // inversion boxes
    std::array<bool, kOptionBoxCount> LeadTone{}; // lead-note boxes
    std::string BassInterval;
    std::string LeadInterval;
};

// Everything one search reads, taken from the windows when it starts.
struct VoicingSearchInputs {
    int16_t NumStrings = 6;
    int16_t HighString = 6; // udCGW(1)
    int16_t LowString = 1;  // udCGW(2)
    int16_t FirstFret = 1;  // CgwFirstFret
    int16_t Span = 4;       // CgwSpan
    // The per-string chord tones; must outlive the search.
    const ChordDataTables *ChordData = nullptr;
    StringTable EffectiveCapo{};
    StringTable StringFirstFret{};
    VoicingOptions options;
    // The formula list's selected record: its intervals and optional tones.
    bool FormulaSelected = false;
    std::string FormulaIntervals;
    std::string OptionalIntervals;
    // The chord tones as the fretboard labels them, in formula order.
    std::vector<std::string> FretboardIntervals;
    bool AddedBassActive = false;
    int16_t BassStringCount = 0;
    // String numbers from the lowest open pitch up, positions 1..NumStrings.
    StringTable LowToHighStrings{};
    // The page grid; it fixes the voicing cap of a run.
    int16_t DiagramRows = 1;
    int16_t DiagramCols = 5;

    int16_t lastFret() const { return static_cast<int16_t>(FirstFret + Span - 1); }
};

// Where a search leaves its results: the shared list of the newest
// voicings and count, and the chord diagram window's own state.
struct VoicingResults {
    GeneratedVoicings &voicings;
    int16_t &VoicingCacheCount;
    ScratchStore &store;
    bool &CancelCG;
    // A pending request of the reverse lookup for one voicing.
    bool &FindChordMatch;
    const std::string &FindChordMatchStr;
    int32_t &FindChordMatchIndex;
};

// How a run gives the message loop its turn. yield runs about every
// interval while the search works; progress gets the accepted count then.
struct SearchHooks {
    std::function<void()> yield;
    std::function<void(int32_t accepted)> progress;
    std::chrono::milliseconds interval{25};
};

// The product over the window's strings of one plus their candidates in
// the window (fret 0 or F..L, counting stops above L).
int64_t EstimateCombinations(const VoicingSearchInputs &in);

// The fewest strings a voicing of the muted pass may sound.
int16_t MinimumSoundingStrings(const VoicingSearchInputs &in);

// The largest count a run reaches before it stops: the run ends when the
// count gets there, without storing that voicing.
int32_t VoicingCap(int16_t rows, int16_t cols);

// One run: the main pass, then the muted pass. Accepted voicings are
// counted, written to the store as record VoicingCount and kept as the
// newest voicings. Stops when CancelCG is set (by a yield or at the cap).
// A failure ends the run where it happened and is rethrown; the voicings
// accepted so far stay.
void GenerateVoicings(const VoicingSearchInputs &in, VoicingResults &out, const SearchHooks &hooks);

// What a generation reads of the main window besides the search inputs.
struct ChordRequest {
    bool TuningSelected = false;
    TuningRecord Tuning;
    std::string CurrentRoot;
    std::string CurrentChordSymbol;
    std::string SlashText;
    std::string AddedBassNote;
};

// What a generation shows while it runs.
struct GenerationView {
    // The run starts: clear the canvas, progress 0 of estimate, STOP shown.
    std::function<void(int64_t estimate)> started;
    // The run is over: progress bar and STOP hidden.
    std::function<void()> finished;
};

// A whole generation as the window's CreateChords runs it once the gate has
// let it through: counts cleared, chord title and tuning names set, the
// store renewed, the search, and the check that drops damaged records at
// the end of the store. Failures of a step are logged and the next step
// runs.
void RunGeneration(FoundationContext &ctx, const ChordRequest &request, const VoicingSearchInputs &in,
                   VoicingResults &out, std::string &CurrentTuningNames, int64_t &Estimate, const SearchHooks &hooks,
                   const GenerationView &view);

} // namespace qx

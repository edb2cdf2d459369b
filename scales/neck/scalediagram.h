// The drawing core of the fretboard and scale diagram: the record of what
// is shown, the window's state that the drawing reads, and the full,
// grid-only and notes-only redraws on any surface. The window feeds it a
// snapshot of the other windows (ScaleDiagramInputs).
#pragma once

#include "chord/diagramstate.h"
#include "scales/neck/fretrange.h"
#include "scales/neck/markers.h"
#include "scales/neck/spannet.h"

#include <array>
#include <vector>
#include <string>

namespace qx {

class DrawSurface;
struct TuningRecord;

struct FretboardDiagramRecord {
    std::string Voicing, Intervals, SpareText, TuningNames, TuningNotes, SpareText2, TuningName;
    std::string ChordName; // 30 characters, blank padded
    std::string SpareText3, SpareText4;
    int16_t StringCount = 0, LastFret = 0, StartFret = 0, VoicingNumber = 0, TuningIndex = 0, InstrumentID = 0;
    StringTable SpareArray1{}, SpareArray2{}, SpareArray3{}, SpareArray4{};
    StringTable StringFirstFret{}, StringLineWeight{};
};

// What the diagram reads of the other windows, taken fresh for each drawing.
struct ScaleDiagramInputs {
    const ChordDataTables *chordData = nullptr; // the main window's chord tones
    const TuningRecord *tuning = nullptr;       // the tuning list's selection
    std::string tuningName;
    int16_t tuningIndex = 0;
    std::string chordTitle;                     // the chord diagram window's title
    std::string firstVoicing, firstIntervals;   // the first generated voicing
    std::array<std::string, 13> stringLabels{}; // open-string names, strings 1..12
    StringTable effectiveCapo{};
    int cgwFirstFret = 1;
    int cgwSpan = 4;
    int cgwWidth = 4;
    int cgwHighString = 6, cgwLowString = 1;
    // The chord in hand, for the scale pattern search.
    std::string chordName;                 // root, symbol, slash and added bass
    std::vector<std::string> formulaTones; // the formula's interval labels
    std::string optionalIntervals;
    bool addedBassActive = false;
};

enum ScaleFormat : int16_t {
    FormatDots = 0,
    FormatIntervalsHalf = 1,
    FormatIntervalsBold = 2,
    FormatCircles = 3,
    FormatNotesBold = 4,
    FormatNotesHalf = 5,
    FormatCommonRing = 99
};

struct ScaleDiagramModel {
    FretRange range;
    FretMarkers markers;
    int16_t area = AreaFullFretboard; // the fret range option
    int16_t rangeMode = 4;            // "Range": 0 1 Octave, 1 2 Octave, 3 Root - Any, 4 All Notes
    bool stringLabels = true;         // "String Labels"
    int span = 0;                     // "Span" frets

    FretboardDiagramRecord CurrentSCD, OverlaySCD;
    std::string ScaleVoicing, ScaleIntervals;
    std::string OverlayVoicing, OverlayIntervals;
    std::string CommonVoicing, CommonIntervals;
    bool OverlayOn = false;
    bool OverlaySwapped = false;
    std::string IntervalListText;
    std::string Title; // of the last full redraw

    // The window's own layout (never the chord diagram window's).
    float FretWidth = 340, StringSpacing = 355;
    int32_t LeftMargin = 340;
    float OffsetX = 300, OffsetY = 400;
    float GridLeft = 0, GridTop = 0, GridWidth = 0, GridHeight = 0;
};

// Fills CurrentSCD from the inputs (voicing, names, tuning, range).
void BuildSCD(const DiagramEnv &env, ScaleDiagramModel &m, const ScaleDiagramInputs &in);

// Collects the notes of the range into ScaleVoicing/ScaleIntervals.
void CollectScaleNotes(const DiagramEnv &env, ScaleDiagramModel &m, const ScaleDiagramInputs &in);

// The full picture: clear, collect, string labels, grid, overlay behind,
// the formula with the capo, the span net, the formula again over it,
// common-note rings and the title. The renderer's shared colours and the
// chord diagram window's layout are left as they were.
void DrawFretboard2(DiagramEnv &env, DrawSurface &surface, ScaleDiagramModel &m, const ScaleDiagramInputs &in);

// Clear, collect and the grid alone at the top of the picture.
void DrawFretboardGridOnly(DiagramEnv &env, DrawSurface &surface, ScaleDiagramModel &m, const ScaleDiagramInputs &in);
// The last collected notes over what is drawn, at the top of the picture.
void DrawFretboardNotesOnly(DiagramEnv &env, DrawSurface &surface, ScaleDiagramModel &m, const ScaleDiagramInputs &in);

// The span net inputs for the model's present state.
SpanNetInput SpanInputs(const DiagramEnv &env, const ScaleDiagramModel &m, const ScaleDiagramInputs &in);

// The chord name as the title is measured: trimmed.
std::string TrimmedName(const std::string &name);

} // namespace qx

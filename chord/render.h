// The chord diagram renderer: everything of one diagram except its grid
// (string marks, finger digits, out-of-range marks, start-fret number,
// left-hand mark, capo graphic) and the text rows under and above the grid.
#pragma once

#include "chord/diagramstate.h"

#include <string>

namespace qx {

class DrawSurface;

// One diagram cell: the voicing, its labels and where the grid lies.
struct DiagramInput {
    std::string Voicing;
    std::string Intervals;
    std::string ChordName;
    int16_t VoicingNumber = 0;
    int16_t StartFret = 1;
    int16_t RangeTopString = 0;
    int16_t RangeBottomString = 0;
    int16_t FretsShown = 0;
    int16_t StringCount = 0;
    float StringSpacing = 0;
    float FretSpacing = 0;
    float GridWidth = 0;
    float GridHeight = 0;
    bool IncompleteChords = false;
    float OriginX = 0;
    float OriginY = 0;
    std::string NoteNames;
    // 0 puts the label rows right under the grid (FretsShown).
    int16_t LabelRowStart = 0;
    std::string UserLabel1;
    std::string UserLabel2;
    std::string CallerName;
    std::string Fingering;
    // The record whose tuning rows are drawn; null means the env's
    // CurrentChordRecord. Its tuning texts come back trimmed.
    ChordDiagramRecord *TuningRecord = nullptr;
};

// What drawing did to the cell's texts, as far as it got.
struct DiagramResult {
    std::string Voicing;   // normalised
    std::string Intervals; // normalised
    int16_t LabelRowStart = 0;
    std::string UserLabel1; // trimmed when drawn
    std::string UserLabel2;
    std::string Fingering; // as computed
};

// Draws over a grid drawn with the same origin and spacings. A type
// mismatch (a colour text that is no number) skips its statement; any other
// failure is logged under "mQX_Routines" / "gDrawDiagram" with CallerName as
// the step and ends the drawing. Params gets its zero label font size
// repaired.
DiagramResult gDrawDiagram(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, const DiagramInput &In);

// ChordLabelText measuring on the surface in the font in force, which is
// left at the label's font size, as the code drawing the label expects.
ChordLabel SurfaceLabelText(const NamingContext &ctx, DrawSurface &Surface, ChordLabelInput In);

// The wrapping values of a label drawn with these options.
ChordLabelInput LabelInputOf(const DiagramParams &P);

// The dot radius of a cell: 0.325 of the smaller spacing, rounded down to a
// multiple of 15 twips.
int16_t ChordDotRadius(float StringSpacing, float FretSpacing);

// The font size of the finger digits: from the fret spacing, or from the
// string spacing when a "T" is wider than that. Leaves the surface's font
// size changed.
double FingerFontSize(DrawSurface &s, float StringSpacing, float FretSpacing);

// How far left of the left-most string the start-fret number ends: clear of
// that string's dots and, where digits take the dots' place, of its finger
// digits, with a quarter of a digit of the number's font between. The renderer
// places the number by it and the layout keeps room for it. Leaves the
// surface at the number's font size.
double StartFretNumberClearance(DrawSurface &s, const DiagramParams &P, float StringSpacing, float FretSpacing,
                                bool LeftHanded);

} // namespace qx

// The chord diagram renderer: everything of one diagram except its grid
// (string marks, finger digits, out-of-range marks, start-fret number,
// left-hand mark, capo graphic) and the text rows under and above the grid.
#pragma once

#include "chord/diagramstate.h"

#include <string>

namespace qx {

class DrawSurface;

// Draws over a grid drawn with the same origin and spacings. Voicing and
// Intervals come back normalised, LabelRowStart 0 becomes FretsShown,
// Fingering as computed, the user labels trimmed when drawn. The tuning
// rows come from TuningRecord (the record being drawn); null means the
// env's CurrentChordRecord. A type mismatch (a colour text that is no
// number) skips its statement; any other failure is logged under
// "mQX_Routines" / "gDrawDiagram" with CallerName as the step and ends the
// drawing.
void gDrawDiagram(DiagramEnv &env, DrawSurface &Surface, std::string &Voicing, std::string &Intervals,
                  const std::string &ChordName, int16_t VoicingNumber, int16_t StartFret,
                  int16_t RangeTopString, int16_t RangeBottomString, DiagramParams &Params, int16_t FretsShown,
                  int16_t StringCount, float StringSpacing, float FretSpacing, float GridWidth, float GridHeight,
                  bool IncompleteChords, float &OriginX, float &OriginY, std::string &NoteNames,
                  int16_t &LabelRowStart, std::string &UserLabel1, std::string &UserLabel2,
                  const std::string &CallerName, std::string &Fingering, ChordDiagramRecord *TuningRecord = nullptr);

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

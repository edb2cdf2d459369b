// The whole neck lying on its side, for the fretboard and scale window: the
// empty grid, and the tones of a chord or scale drawn over it as dots,
// rings or small labelled disc pictures.
#pragma once

#include "chord/diagramstate.h"

#include <string>

namespace qx {

class DrawSurface;

// Draws panel, nut, fret lines with their numbers and string lines for
// frets StartFret..EndFret. The mirrored view (env.ScaleDiagramFlipped)
// moves the panel with the grid. Calls env.showFretboardWindow first.
// Failures are logged under "mQX_Routines" / "gDrawChordGrid".
void gDrawFretboardGrid(DiagramEnv &env, DrawSurface &Surface, std::string &Voicing, DiagramParams &Params,
                        int16_t EndFret, int16_t StartFret, int16_t StringCount, float FretSpacing, float StringSpacing,
                        float GridWidth, float GridHeight, float &OriginX, float &OriginY);

// Draws the tones of Voicing / Intervals (normalised in place) in the dot
// style Params.ShowDots (0 dots, 1 half-tone interval pictures, 2 bold
// interval pictures, 3 circles, 4 bold note pictures, 5 half-tone note
// pictures, 99 green rings), then the name line and the capo marks. The
// pictures come from env.dotPictures, or else from env.state.DotPictures. A
// picture that does not exist draws a plain disc in the label's colour and
// the drawing goes on; the first miss of a name is logged. Failures are
// logged under "mQX_Routines" / "gDrawFretboardDiagram".
void gDrawFretboardDiagram(DiagramEnv &env, DrawSurface &Surface, std::string &Voicing, std::string &Intervals,
                           std::string &ChordName, int16_t VoicingNumber, int16_t StartFret, int16_t RangeTopString,
                           int16_t RangeBottomString, DiagramParams &Params, int16_t FretsShown, int16_t StringCount,
                           float FretSpacing, float StringSpacing, float GridWidth, float GridHeight,
                           bool IncompleteChords, float &OriginX, float &OriginY);

// The picture name of a tone in a picture style (1, 2, 4, 5); empty when
// the style names none (a note style with no note for the label).
std::string DotPictureName(int style, const std::string &label, const FormulaBarView &formulaBar);

} // namespace qx

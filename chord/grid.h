// The empty grid of one chord diagram: nut (or top line), fret lines and
// string lines, with strings that start at a first fret of their own.
#pragma once

#include "chord/diagramstate.h"

namespace qx {

class DrawSurface;

// Draws the grid with the nut at the top and string StringCount left-most
// (string 1 left-most in the left-handed layout). Repairs LineWeight 0 and
// empty GridColor / NutColor in Params. A failure is logged under
// "mQX_Routines" / "gDrawChordGrid" and ends the drawing.
void gDrawChordGrid(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, int16_t FretsShown, int16_t StartFret,
                    int16_t StringCount, float StringSpacing, float FretSpacing, float GridWidth, float GridHeight,
                    float &OriginX, float &OriginY, const StringTable &FirstFrets, const StringTable &LineWeights);

} // namespace qx

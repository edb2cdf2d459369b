// Picking a diagram of a page with the mouse: the box that holds a point is
// framed in blue, the previous one unframed and redrawn.
#pragma once

#include "chord/diagrampage.h"

namespace qx {

class DrawSurface;

// The first of boxes 1..Columns x Rows that holds the point (edges count);
// 0 when none does. Unfilled boxes and boxes past the end of the table hold
// nothing.
int ChordBoxAt(const ChordBoxTable &Boxes, int Columns, int Rows, double x, double y);

// The four frame lines of a box, pen width 3, in the colour given.
void DrawChordBoxFrame(DrawSurface &Surface, const ChordBox &box, long color);

// The chord diagram window's selection: generated voicings, redrawn with
// DrawSingleChord. Failures are logged under "gDrawChordBox".
void gDrawChordBox(DiagramEnv &env, ChordBoxTable &Boxes, DrawSurface &Surface, int16_t Columns, int16_t Rows,
                   int16_t &HighlightIndex, int16_t &ChordIndex, DiagramParams &Params, int16_t FretsShown,
                   int16_t StringCount, int16_t RangeTopString, int16_t RangeBottomString, float GridWidth,
                   float GridHeight, float StringSpacing, float FretSpacing, bool IncompleteChords, float x, float y);

// The chord page's selection: chord records, redrawn with gDrawSingleChord
// except that CurrentChordRecord is left alone. Failures are logged under
// "gDrawChordBox2".
void gDrawChordBox2(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records,
                    DrawSurface &Surface, int16_t Columns, int16_t Rows, int16_t &HighlightIndex,
                    int16_t &ChordIndex, DiagramParams &Params, int16_t FretsShown, int16_t RangeTopString,
                    int16_t RangeBottomString, float GridWidth, float GridHeight, float StringSpacing,
                    float FretSpacing, bool IncompleteChords, float x, float y);

} // namespace qx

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

// A click on a page of diagrams, the selection in force and how to redraw
// the diagram it leaves.
struct ChordBoxInput {
    int16_t Columns = 0;
    int16_t Rows = 0;
    int16_t HighlightIndex = 0; // the box framed now
    int16_t ChordIndex = 0;     // its voicing or record
    int16_t FretsShown = 0;
    int16_t StringCount = 0; // generated voicings only
    int16_t RangeTopString = 0;
    int16_t RangeBottomString = 0;
    float GridWidth = 0;
    float GridHeight = 0;
    float StringSpacing = 0;
    float FretSpacing = 0;
    bool IncompleteChords = false;
    float x = 0;
    float y = 0;
};

// The selection after the click: as it was when no box holds the point.
struct ChordBoxSelection {
    int16_t HighlightIndex = 0;
    int16_t ChordIndex = 0;
};

// The chord diagram window's selection: generated voicings, redrawn with
// DrawSingleChord. Failures are logged under "gDrawChordBox".
ChordBoxSelection gDrawChordBox(DiagramEnv &env, ChordBoxTable &Boxes, DrawSurface &Surface, DiagramParams &Params,
                                const ChordBoxInput &In);

// The chord page's selection: chord records, redrawn with gDrawSingleChord
// except that CurrentChordRecord is left alone. Failures are logged under
// "gDrawChordBox2".
ChordBoxSelection gDrawChordBox2(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records,
                                 DrawSurface &Surface, DiagramParams &Params, const ChordBoxInput &In);

} // namespace qx

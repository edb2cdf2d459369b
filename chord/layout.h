// Diagram cells: the size of a cell holding the text rows, the grid and the
// label rows, the grid origin inside it, and how many cells fit a surface.
#pragma once

#include "chord/diagramstate.h"

#include <string>

namespace qx {

class DrawSurface;

// The height of one text row of an element: 0 unless the switch is exactly
// -1 and the font size above 0; otherwise TextHeight("W") at that size.
float DiagramTextHeight(DrawSurface &Surface, int16_t Switch, int16_t FontSize);

// The width of an element's text ("W" for an empty text): 0 unless the
// switch is exactly -1. A font size not above 0 is first set to 10.
float DiagramTextWidth(DrawSurface &Surface, int16_t Switch, int16_t &FontSize, const std::string &Text);

// Measures one diagram cell. Every step runs even when an earlier one
// failed; an output whose step failed keeps its value.
void MeasureChordDiagram(DiagramEnv &env, DrawSurface &Surface, std::string &ChordName, const std::string &Intervals,
                         const std::string &TuningNames, float &CellWidth, float &CellHeight, float &OffsetX,
                         float &OffsetY, int16_t &NameLines, float FretSpacing, float StringSpacing,
                         int16_t FretsShown, float GridWidth, DiagramParams &Params, const std::string &UserLabel1,
                         int16_t &UserLabel1Lines, const std::string &UserLabel2, int16_t &UserLabel2Lines,
                         int16_t StringCount, const std::string &FretPositionText);

// The grid, the cell and how many columns and rows of cells fit a surface
// of SurfaceWidth x SurfaceHeight twips. Leaves the origin offsets in
// DiagramOffsetX/Y too. Ends at the first failure, without a log line.
void CalcDiagramLayout(DiagramEnv &env, int16_t FretsShown, int16_t StringCount, int16_t &Rows, int16_t &Columns,
                       DrawSurface &Surface, double SurfaceWidth, double SurfaceHeight, float StringSpacing,
                       float FretSpacing, float &GridWidth, float &GridHeight, float &CellWidth, float &CellHeight,
                       float &OffsetX, float &OffsetY, DiagramParams &Params, std::string &Intervals,
                       const std::string &TuningNames, std::string &ChordName, const std::string &UserLabel1,
                       int16_t &UserLabel1Lines, const std::string &UserLabel2, int16_t &UserLabel2Lines,
                       const std::string &FretPositionText);

} // namespace qx

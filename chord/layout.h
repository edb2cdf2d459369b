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

// What a diagram cell holds, for measuring it.
struct MeasureInput {
    std::string ChordName;
    std::string Intervals;
    std::string TuningNames;
    float FretSpacing = 0;
    float StringSpacing = 0;
    int16_t FretsShown = 0;
    float GridWidth = 0;
    std::string UserLabel1;
    std::string UserLabel2;
    int16_t StringCount = 0;
    std::string FretPositionText;
};

// The size of a cell and where its grid lies in it.
struct CellMeasure {
    std::string ChordName; // cleaned, or the name derived from the intervals
    float CellWidth = 0;
    float CellHeight = 0;
    float OffsetX = 0;
    float OffsetY = 0;
    int16_t NameLines = 0;
    int16_t UserLabel1Lines = 0;
    int16_t UserLabel2Lines = 0;
};

// Measures one diagram cell. Every step runs even when an earlier one
// failed; an output whose step failed stays as a fresh result has it (the
// name as given). Params gets its zero font sizes repaired.
CellMeasure MeasureChordDiagram(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, const MeasureInput &In);

// The largest chord-name size, from the one Params holds down to 1, at which
// the name wraps only where a name may break: a single picture never shows
// "Fmaj" over "7".
int16_t FitChordNameFontSize(DiagramEnv &env, DrawSurface &Surface, const DiagramParams &Params,
                             const MeasureInput &In);

// The grid, the cell and the page of cells.
struct DiagramLayout {
    int16_t Rows = 0;
    int16_t Columns = 0;
    float GridWidth = 0;
    float GridHeight = 0;
    float CellWidth = 0;
    float CellHeight = 0;
    float OffsetX = 0;
    float OffsetY = 0;
};

struct LayoutInput {
    int16_t FretsShown = 0;
    int16_t StringCount = 0;
    double SurfaceWidth = 0;
    double SurfaceHeight = 0;
    float StringSpacing = 0;
    float FretSpacing = 0;
    std::string Intervals;
    std::string TuningNames;
    std::string ChordName;
    std::string UserLabel1;
    std::string UserLabel2;
    std::string FretPositionText;
    // The layout in force: what a failure keeps the calculation from
    // reaching stays as it is here.
    DiagramLayout InForce;
};

struct LayoutResult {
    DiagramLayout Layout;
    std::string Intervals; // without a leading ":", ending with one
    std::string ChordName; // as the cell's name row shows it
    int16_t UserLabel1Lines = 0;
    int16_t UserLabel2Lines = 0;
};

// The grid, the cell and how many columns and rows of cells fit a surface
// of SurfaceWidth x SurfaceHeight twips. Leaves the origin offsets in
// DiagramOffsetX/Y too. Ends at the first failure, without a log line.
LayoutResult CalcDiagramLayout(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, const LayoutInput &In);

} // namespace qx

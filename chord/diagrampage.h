// The diagram drawing entry points: a page of cells or one cell again, from
// the generated voicings or from chord records, each diagram a grid and the
// renderer over it, with a box table for hit tests.
#pragma once

#include "chord/diagramstate.h"

#include <vector>

namespace qx {

class DrawSurface;

using ChordBoxTable = std::vector<ChordBox>;

// Sets every entry of the table to -1 (all five fields).
void ResetChordBoxes(ChordBoxTable &Boxes);

// A page of generated voicings FirstIndex..LastIndex (LastIndex lowered to
// VoicingCount when above it), cell by cell in rows of DiagramCols. Logs
// failures under "DrawChord".
void DrawChord(DiagramEnv &env, ChordBoxTable &Boxes, DrawSurface &Surface, int16_t RangeTopString,
               int16_t RangeBottomString, DiagramParams &Params, int16_t FretsShown, float StringSpacing,
               float FretSpacing, float GridWidth, float GridHeight, float CellWidth, float CellHeight,
               bool IncompleteChords, float OffsetX, float OffsetY, int16_t FirstIndex, int16_t &LastIndex,
               const StringTable &FirstFrets);

// One generated voicing again, in box BoxIndex; leaves its notes in the
// env's note list.
void DrawSingleChord(DiagramEnv &env, ChordBoxTable &Boxes, DrawSurface &Surface, int16_t BoxIndex,
                     int16_t VoicingIndex, int16_t RangeTopString, int16_t RangeBottomString, DiagramParams &Params,
                     int16_t FretsShown, int16_t StringCount, float StringSpacing, float FretSpacing, float GridWidth,
                     float GridHeight, bool IncompleteChords);

// A page of chord records and where its cells lie.
struct RecordPageInput {
    int16_t RangeBottomString = 0;
    int16_t FretsShown = 0;
    int16_t Columns = 0;
    float StringSpacing = 0;
    float FretSpacing = 0;
    float GridWidth = 0;
    float GridHeight = 0;
    float CellWidth = 0;
    float CellHeight = 0;
    bool IncompleteChords = false;
    float OffsetX = 0;
    float OffsetY = 0;
    int16_t FirstIndex = 0;
    int16_t LastIndex = 0;
};

struct RecordPageResult {
    int16_t LastDrawn = -1; // the last record drawn; -1 when none was
};

// A page of chord records FirstIndex..LastIndex in rows of Columns. Each
// cell's capo offsets and tuning rows come from its own record;
// CurrentChordRecord is not touched.
RecordPageResult gDrawChord(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records,
                            DrawSurface &Surface, DiagramParams &Params, const RecordPageInput &In);

// One chord record again, in box BoxIndex. The record drawn becomes the
// env's CurrentChordRecord (the image editor, the chord information
// window, the reverse lookup and the chord page hand it on); its notes go
// to the env's note list.
void gDrawSingleChord(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records, int16_t BoxIndex,
                      int16_t RecordIndex, DrawSurface &Surface, int16_t RangeTopString, int16_t RangeBottomString,
                      DiagramParams &Params, int16_t FretsShown, float StringSpacing, float FretSpacing,
                      float GridWidth, float GridHeight, bool IncompleteChords);

namespace diagram {
// gDrawSingleChord with the choice whether the record becomes current.
void drawSingleRecord(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records, int16_t BoxIndex,
                      int16_t RecordIndex, DrawSurface &Surface, int16_t RangeTopString, int16_t RangeBottomString,
                      DiagramParams &Params, int16_t FretsShown, float StringSpacing, float FretSpacing,
                      float GridWidth, float GridHeight, bool IncompleteChords, bool makeCurrent);
} // namespace diagram

} // namespace qx

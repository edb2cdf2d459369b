// The chord page's window-free logic: the visible range and its text, the
// grid that fits the canvas, the cell table, the insertion places of a drag,
// moving, adding and deleting chords, and the common page information.
#pragma once

#include "chord/diagrampage.h"
#include "pages/file/pagefile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qx {

// The three diagram sizes ("Lg", "Med", "Sm").
struct PageSize {
    float StringSpacing;
    float FretSpacing;
    int16_t LabelFontSize;
    int16_t ChordNameFontSize;
    int16_t ChordNameFontSizeWide; // when chord 1's name is too wide
    int16_t FretPositionFontSize;
    int16_t AuxFontSize;
    int16_t FormIdFontSize;
};
const PageSize &PageSizeOption(int index);

// Rows and columns of cells on a canvas; each at least 1.
struct GridFit {
    int16_t Rows = 1;
    int16_t Columns = 1;
};
GridFit FitCells(double canvasWidth, double canvasHeight, double scrollWidth, double offsetX, float cellWidth,
                 float cellHeight);

// Which chords show and how the scroll bar stands.
struct VisibleRange {
    int16_t First = 1;
    int16_t Last = 0;
    bool ScrollVisible = false;
    int32_t ScrollMin = 1;
    int32_t ScrollMax = 1;
    int32_t ScrollValue = 1;
    int32_t LargeChange = 1;
    int32_t SmallChange = 1;
};
VisibleRange ComputeVisibleRange(int16_t numChords, int16_t rows, int16_t columns, int16_t firstVisible);

// " 1 -  12 of  30": each number with a leading blank when not negative.
std::string RangeText(int16_t first, int16_t last, int16_t count);

// Where chord k (0-based in the shown range) lies: the grid's left and top.
struct CellOrigin {
    float Left = 0;
    float Top = 0;
};
CellOrigin CellOriginAt(int k, int16_t columns, float cellWidth, float cellHeight, float offsetX, float offsetY);

// The scroll bar's change: the current cell never lies beyond the last chord.
void ScrollCurrentCell(int16_t numChords, int32_t value, int16_t &currentCell, int16_t &previousCell);

// Where a drag would insert the chord.
struct DropPlace {
    bool found = false;
    int16_t DropAfterChord = -1;
    int16_t DropCell = -1;
    float MarkerX = 0;
    float MarkerTop = 0;
    float MarkerBottom = 0;
    // Only the place between two cells keeps the old marker when no marker
    // is shown yet.
    bool betweenCells = false;
};
DropPlace FindDropPlace(const ChordBoxTable &table, int16_t rows, int16_t columns, double x, double y,
                        double canvasWidth, float stringSpacing);

// Moves chord s to just after chord e (0: before the first). dropCell grows
// by one when the chord moves towards the start. True when the page changed
// (it is then modified).
bool MoveChord(std::vector<ChordDiagramRecord> &chords, int16_t count, int16_t s, int16_t e, int16_t &dropCell);

// What addChord reads of the instrument.
struct PageInstrument {
    StringTable StringFirstFret{};
    StringTable StringLineWeights{};
    int16_t DiagramFrets = 5;
};

enum class AddOutcome { Added, Duplicate };
// Appends the current record (its VoicingNumber set first) unless the page
// holds the exact chord; completes its first frets and reversed line weights
// from the instrument and renumbers the page.
AddOutcome AddChordToPage(PageModel &page, ChordDiagramRecord &current, const PageInstrument &instrument);

struct PageMaxima {
    int16_t MaxStringCount = 0;
    int16_t MaxFretsShown = 0;
};
// Over chords 1..count; frets start at floorFrets.
PageMaxima ComputePageMaxima(const std::vector<ChordDiagramRecord> &chords, int16_t count, int16_t floorFrets);

// Deletes chord `current` of several (the only chord is the caller's); the
// current chord and cell stay within the page.
void DeleteChordAt(PageModel &page, int16_t &current, int16_t &currentCell, int16_t &previousCell);

// The common page information; empty on an empty page.
std::string GetCommonCapo(const std::vector<ChordDiagramRecord> &chords, int16_t count);
std::string GetCommonTuning(const std::vector<ChordDiagramRecord> &chords, int16_t count);
std::string GetCommonInstrument(const std::vector<ChordDiagramRecord> &chords, int16_t count,
                                const std::function<std::string(int16_t)> &instrumentName);
// The current chord's capo text: per string the value and a blank, trimmed.
std::string CurrentCapoText(const ChordDiagramRecord &chord);

// The fingering of a chord from its per-string captions (string 1 first):
// each caption trimmed, joined, left-aligned in 14 characters.
std::string FingeringFromCaptions(const std::vector<std::string> &captions, int stringCount);

// A name saved with the chord diagram window's "(all varients)" subtitle
// shows without it (the name trimmed).
void DropAllVariantsText(ChordDiagramRecord &chord);

// The pop-up icon's top beside a cell of bottom B: n icon heights below it,
// or above it when it would not fit the canvas.
int PopUpTop(float bottom, int iconHeight, int textRows, double canvasHeight);

} // namespace qx

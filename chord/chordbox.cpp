/*
 * Hit-tests a page of diagram boxes and moves the selection frame. ChordBoxAt finds the 1-based
 * box under the point. selectBox unframes the previous box, redraws its diagram through a callback
 * the caller supplies, frames the new box and records it. gDrawChordBox redraws generated voicings
 * and gDrawChordBox2 redraws chord records. Both start from the caller's selection, which is
 * returned unchanged when no box is hit.
 */
#include "chord/chordbox.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "platform/surface.h"

namespace qx {

namespace {

constexpr long kSelected = 16711680; // blue
constexpr long kErase = 16777215;    // white

// Bounds-checked read. An index outside the table throws RuntimeError(ErrSubscript), which ends
// the current selection call.
const ChordBox &boxAt(const ChordBoxTable &Boxes, long i)
{
    if (i < 0 || static_cast<size_t>(i) >= Boxes.size())
        throw RuntimeError(ErrSubscript);
    return Boxes[static_cast<size_t>(i)];
}

// The common part of both selections; redraw draws box h's diagram again.
template <class Redraw>
void selectBox(ChordBoxTable &Boxes, DrawSurface &s, int Columns, int Rows, ChordBoxSelection &sel, float x, float y,
               Redraw redraw)
{
    const int i = ChordBoxAt(Boxes, Columns, Rows, x, y);
    // 0 means no box holds the point, so the selection and frames stay as they were.
    if (i == 0)
        return;
    const int h = sel.HighlightIndex;
    // The old frame is removed only when these all hold: a highlight is set, the new box's
    // ChordIndex is 0 or more, and the old box's ChordIndex is at least 1. For example, an old box
    // with ChordIndex 0 keeps its frame.
    if (h >= 0 && boxAt(Boxes, i).ChordIndex >= 0 && boxAt(Boxes, h).ChordIndex >= 1) {
        DrawChordBoxFrame(s, boxAt(Boxes, h), kErase);
        // After the width-3 white erase, the pen goes back to width 1 and black, so the redraw
        // uses that pen.
        s.setDrawWidth(1);
        s.setForeColor(0);
        redraw(h, boxAt(Boxes, h).ChordIndex);
    }
    DrawChordBoxFrame(s, boxAt(Boxes, i), kSelected);
    s.setForeColor(0);
    s.setDrawWidth(1);
    sel.HighlightIndex = static_cast<int16_t>(i);
    sel.ChordIndex = boxAt(Boxes, i).ChordIndex;
}

} // namespace

int ChordBoxAt(const ChordBoxTable &Boxes, int Columns, int Rows, double x, double y)
{
    // Boxes are numbered from 1, so entry 0 is never tested. The loop also stops at the end of the
    // table when the table has fewer than Columns x Rows cells.
    const long n = static_cast<long>(Columns) * Rows;
    for (long i = 1; i <= n && static_cast<size_t>(i) < Boxes.size(); ++i) {
        const ChordBox &b = Boxes[static_cast<size_t>(i)];
        // An unfilled box is no cell, also for a point at its -1 corner.
        if (b.ChordIndex == -1 && b.Left == -1 && b.Top == -1 && b.Right == -1 && b.Bottom == -1)
            continue;
        // When boxes overlap, the lowest-numbered match wins.
        if (x >= b.Left && y >= b.Top && x <= b.Right && y <= b.Bottom)
            return static_cast<int>(i);
    }
    return 0;
}

void DrawChordBoxFrame(DrawSurface &s, const ChordBox &b, long color)
{
    s.setDrawWidth(3);
    s.setForeColor(color);
    s.line(b.Left, b.Top, b.Right, b.Top);
    s.line(b.Right, b.Top, b.Right, b.Bottom);
    s.line(b.Right, b.Bottom, b.Left, b.Bottom);
    s.line(b.Left, b.Bottom, b.Left, b.Top);
}

ChordBoxSelection gDrawChordBox(DiagramEnv &env, ChordBoxTable &Boxes, DrawSurface &Surface, DiagramParams &Params,
                                const ChordBoxInput &In)
{
    // Starts as the caller's selection, so a miss returns it unchanged.
    ChordBoxSelection out{In.HighlightIndex, In.ChordIndex};
    runLogged(env.foundation, "mQX_Routines", "gDrawChordBox", [&] {
        selectBox(Boxes, Surface, In.Columns, In.Rows, out, In.x, In.y, [&](int h, int16_t index) {
            DrawSingleChord(env, Boxes, Surface, static_cast<int16_t>(h), index, In.RangeTopString,
                            In.RangeBottomString, Params, In.FretsShown, In.StringCount, In.StringSpacing,
                            In.FretSpacing, In.GridWidth, In.GridHeight, In.IncompleteChords);
        });
    });
    return out;
}

ChordBoxSelection gDrawChordBox2(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records,
                                 DrawSurface &Surface, DiagramParams &Params, const ChordBoxInput &In)
{
    ChordBoxSelection out{In.HighlightIndex, In.ChordIndex};
    runLogged(env.foundation, "mQX_Routines", "gDrawChordBox2", [&] {
        // This version rejects an out-of-range highlight before anything is drawn. gDrawChordBox
        // skips a negative highlight and lets boxAt throw on one past the table's end.
        if (In.HighlightIndex < 0 || static_cast<size_t>(In.HighlightIndex) >= Boxes.size())
            return;
        selectBox(Boxes, Surface, In.Columns, In.Rows, out, In.x, In.y, [&](int h, int16_t index) {
            diagram::drawSingleRecord(env, Boxes, Records, static_cast<int16_t>(h), index, Surface, In.RangeTopString,
                                      In.RangeBottomString, Params, In.FretsShown, In.StringSpacing, In.FretSpacing,
                                      In.GridWidth, In.GridHeight, In.IncompleteChords, false);
        });
    });
    return out;
}

} // namespace qx

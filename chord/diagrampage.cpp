/*
 * Lays out and draws pages of chord diagrams into a ChordBoxTable of 1-based cells. DrawChord
 * draws generated voicings from env.voicings, gDrawChord draws stored ChordDiagramRecords, and two
 * single-cell redraws repeat either kind in one existing box. Each cell's box is written before
 * its grid and diagram are drawn, so chordbox's hit test reads the same table. An out-of-range
 * index throws, which stops the rest of that call inside runLogged. gDrawDiagram's results are
 * written back into the voicing lists or records, so drawing also updates the stored text.
 */
#include "chord/diagrampage.h"

#include "chord/diagramutil.h"
#include "chord/grid.h"
#include "chord/render.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"

namespace qx {

namespace {

// Checked read that never grows the table, unlike pageBox. It is used for the single-cell redraws
// of boxes a page has already laid out.
ChordBox &boxAt(ChordBoxTable &Boxes, long i)
{
    if (i < 0 || static_cast<size_t>(i) >= Boxes.size())
        throw RuntimeError(ErrSubscript);
    return Boxes[static_cast<size_t>(i)];
}

// The entry of a page cell; the table grows to hold it.
ChordBox &pageBox(ChordBoxTable &Boxes, long b)
{
    // A negative cell throws. A cell past the end grows the table, and the new entries are default
    // ChordBoxes.
    if (b < 0)
        throw RuntimeError(ErrSubscript);
    if (static_cast<size_t>(b) >= Boxes.size())
        Boxes.resize(static_cast<size_t>(b) + 1);
    return Boxes[static_cast<size_t>(b)];
}

// Checked element access for vectors. Out of range throws ErrSubscript.
template <class T>
T &itemAt(std::vector<T> &v, long i)
{
    if (i < 0 || static_cast<size_t>(i) >= v.size())
        throw RuntimeError(ErrSubscript);
    return v[static_cast<size_t>(i)];
}

// The same check for fixed arrays, such as CapoFretOffset.
template <class T, size_t N>
T &itemAt(std::array<T, N> &v, long i)
{
    if (i < 0 || static_cast<size_t>(i) >= N)
        throw RuntimeError(ErrSubscript);
    return v[static_cast<size_t>(i)];
}

// Generated voicings are reached only through this function, so a null pointer throws
// ErrObjectNotSet instead of being dereferenced.
GeneratedVoicings &voicingsOf(DiagramEnv &env)
{
    if (!env.voicings)
        throw RuntimeError(ErrObjectNotSet);
    return *env.voicings;
}

// The record's per-string weights in string order (it holds them reversed).
StringTable weightsInStringOrder(const ChordDiagramRecord &R)
{
    // Slots past StringCount and slot 0 stay 0. With StringCount 6, string 1 takes
    // StringLineWeight entry 6 and string 6 takes entry 1.
    StringTable w{};
    for (int s = 1; s <= R.StringCount && s <= kMaxStrings; ++s)
        w[static_cast<size_t>(s)] = diagram::at(R.StringLineWeight, R.StringCount - s + 1);
    return w;
}

void setCapoOffsets(DiagramEnv &env, const ChordDiagramRecord &R)
{
    // There is no kMaxStrings clamp here, so a string number past CapoFretOffset's size throws.
    // Example: CapoPerString 5 with StartFret 3 gives offset 5 - 3 + 1 = 3.
    for (int s = 1; s <= R.StringCount; ++s)
        itemAt(env.CapoFretOffset, s) = static_cast<int16_t>(diagram::at(R.CapoPerString, s) - R.StartFret + 1);
}

// Draws generated voicing j at the origin, as the page and the single cell do.
void drawVoicing(DiagramEnv &env, DrawSurface &Surface, long j, int16_t RangeTopString, int16_t RangeBottomString,
                 DiagramParams &Params, int16_t FretsShown, float StringSpacing, float FretSpacing, float GridWidth,
                 float GridHeight, bool IncompleteChords, float Left, float Top, const char *caller)
{
    GeneratedVoicings &v = voicingsOf(env);
    // These are references into the lists, so the strings that gDrawDiagram returns replace that
    // same entry.
    std::string &voicing = itemAt(v.VoicingList, j);
    std::string &intervals = itemAt(v.VoicingIntervals, j);
    DiagramInput in;
    in.Voicing = voicing;
    in.Intervals = intervals;
    in.ChordName = v.CurrentChordName;
    in.StartFret = env.CgwFirstFret;
    in.RangeTopString = RangeTopString;
    in.RangeBottomString = RangeBottomString;
    in.FretsShown = FretsShown;
    in.StringCount = env.foundation.NumStrings;
    in.StringSpacing = StringSpacing;
    in.FretSpacing = FretSpacing;
    in.GridWidth = GridWidth;
    in.GridHeight = GridHeight;
    in.IncompleteChords = IncompleteChords;
    in.OriginX = Left;
    in.OriginY = Top;
    in.CallerName = caller;
    // CurrentChordRecord may be null, in which case gDrawDiagram gets no tuning record.
    in.TuningRecord = env.CurrentChordRecord;
    DiagramResult out = gDrawDiagram(env, Surface, Params, in);
    voicing = std::move(out.Voicing);
    intervals = std::move(out.Intervals);
}

} // namespace

void ResetChordBoxes(ChordBoxTable &Boxes)
{
    for (ChordBox &b : Boxes)
        b = ChordBox{};
}

void DrawChord(DiagramEnv &env, ChordBoxTable &Boxes, DrawSurface &Surface, int16_t RangeTopString,
               int16_t RangeBottomString, DiagramParams &Params, int16_t FretsShown, float StringSpacing,
               float FretSpacing, float GridWidth, float GridHeight, float CellWidth, float CellHeight,
               bool IncompleteChords, float OffsetX, float OffsetY, int16_t FirstIndex, int16_t &LastIndex,
               const StringTable &FirstFrets)
{
    runLogged(env.foundation, "mQX_Routines", "DrawChord", [&] {
        // The cell size is rounded half-to-even once, so 52.5 becomes 52. Each cell's offset c*cw
        // is then cut to int16 before OffsetX is added.
        const double cw = RoundHalfEven(CellWidth);
        const double ch = RoundHalfEven(CellHeight);
        GeneratedVoicings &v = voicingsOf(env);
        // The clamp is written back to the caller. A page asking for voicings 1 to 20 when 12
        // exist draws 1 to 12 and returns 12.
        if (v.VoicingCount < LastIndex)
            LastIndex = static_cast<int16_t>(v.VoicingCount);
        // Every entry returns to its default first, so cells left from a fuller page no longer
        // carry old voicings.
        ResetChordBoxes(Boxes);
        // Cells are numbered row-major from 1: with 4 columns, row 1 and column 2 (both counted
        // from 0) is box 6.
        const int n = env.state.DiagramCols;
        int c = 0, r = 0;
        for (long j = FirstIndex; j <= LastIndex; ++j) {
            const float Left = static_cast<float>(ToInt16(c * cw) + OffsetX);
            const float Top = static_cast<float>(ToInt16(r * ch) + OffsetY);
            ChordBox &box = pageBox(Boxes, static_cast<long>(r) * n + c + 1);
            box.Left = Left;
            box.Top = Top;
            box.Right = Left + GridWidth;
            box.Bottom = Top + GridHeight;
            box.ChordIndex = static_cast<int16_t>(j);
            float ox = Left, oy = Top;
            gDrawChordGrid(env, Surface, Params, FretsShown, env.CgwFirstFret, env.foundation.NumStrings, StringSpacing,
                           FretSpacing, GridWidth, GridHeight, ox, oy, FirstFrets, env.foundation.StringLineWeights);
            // Set before each cell is drawn. After the loop it holds the last index drawn.
            v.CurrentChordIndex = static_cast<int16_t>(j);
            drawVoicing(env, Surface, j, RangeTopString, RangeBottomString, Params, FretsShown, StringSpacing,
                        FretSpacing, GridWidth, GridHeight, IncompleteChords, Left, Top, "DrawChord4");
            if (++c >= n) {
                c = 0;
                ++r;
            }
        }
    });
}

void DrawSingleChord(DiagramEnv &env, ChordBoxTable &Boxes, DrawSurface &Surface, int16_t BoxIndex,
                     int16_t VoicingIndex, int16_t RangeTopString, int16_t RangeBottomString, DiagramParams &Params,
                     int16_t FretsShown, int16_t StringCount, float StringSpacing, float FretSpacing, float GridWidth,
                     float GridHeight, bool IncompleteChords)
{
    runLogged(env.foundation, "mQX_Routines", "DrawSingleChord", [&] {
        // The box is checked before VoicingIndex, so a bad BoxIndex is logged even for a negative
        // voicing index.
        const ChordBox box = boxAt(Boxes, BoxIndex);
        if (VoicingIndex < 0)
            return;
        float ox = box.Left, oy = box.Top;
        // Unlike DrawChord, this uses the StringCount passed in and the foundation's
        // StringFirstFret.
        gDrawChordGrid(env, Surface, Params, FretsShown, env.CgwFirstFret, StringCount, StringSpacing, FretSpacing,
                       GridWidth, GridHeight, ox, oy, env.foundation.StringFirstFret, env.foundation.StringLineWeights);
        drawVoicing(env, Surface, VoicingIndex, RangeTopString, RangeBottomString, Params, FretsShown, StringSpacing,
                    FretSpacing, GridWidth, GridHeight, IncompleteChords, box.Left, box.Top, "DrawSingleChord");
        // The note list is rebuilt from the list entries after drawVoicing has written them back,
        // and only when a note list is attached.
        if (env.noteList) {
            GeneratedVoicings &v = voicingsOf(env);
            GetNoteList(env.foundation, *env.noteList, env.EffectiveCapo, itemAt(v.VoicingList, VoicingIndex),
                        itemAt(v.VoicingIntervals, VoicingIndex), env.SelectedTuningIndex, std::string(),
                        env.foundation.NumStrings, env.foundation.StringFirstFret);
        }
    });
}

RecordPageResult gDrawChord(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records,
                            DrawSurface &Surface, DiagramParams &Params, const RecordPageInput &In)
{
    RecordPageResult out;
    runLogged(env.foundation, "mQX_Routines", "gDrawChord", [&] {
        // FretsShown 0 would make the per-fret height below a division by zero. Both this case and
        // a negative first index return with LastDrawn left at its default.
        if (In.FretsShown == 0 || In.FirstIndex < 0)
            return;
        // Height per fret. With GridHeight 100 and FretsShown 5 this is 20, so a record showing 4
        // frets gets a box bottom of Top + 80.
        const double h = static_cast<double>(In.GridHeight) / In.FretsShown;
        ResetChordBoxes(Boxes);
        int c = 0, r = 0;
        for (long j = In.FirstIndex; j <= In.LastIndex; ++j) {
            ChordDiagramRecord &R = itemAt(Records, j);
            const float Left = static_cast<float>(ToInt16(In.CellWidth * static_cast<double>(c)) + In.OffsetX);
            const float Top = static_cast<float>(ToInt16(r * static_cast<double>(In.CellHeight)) + In.OffsetY);
            ChordBox &box = pageBox(Boxes, static_cast<long>(r) * In.Columns + c + 1);
            box.Left = Left;
            box.Top = Top;
            // The width comes from the record's own string count: 6 strings at spacing 10 give
            // Right = Left + 50.
            box.Right = Left + (R.StringCount - 1) * In.StringSpacing;
            box.Bottom = static_cast<float>(Top + R.FretsShown * h);
            box.ChordIndex = static_cast<int16_t>(j);
            // Capo offsets are set before the grid is drawn, for the record in this cell.
            setCapoOffsets(env, R);
            // Called once per cell, before that cell is drawn.
            if (env.yield)
                env.yield();
            float ox = Left, oy = Top;
            gDrawChordGrid(env, Surface, Params, R.FretsShown, R.StartFret, R.StringCount, In.StringSpacing,
                           In.FretSpacing, In.GridWidth, static_cast<float>(R.FretsShown * h), ox, oy,
                           R.StringFirstFret, weightsInStringOrder(R));
            // Set once the grid is drawn, so a page that stops early reports the last cell it
            // reached.
            out.LastDrawn = static_cast<int16_t>(j);

            DiagramInput in;
            in.Voicing = R.Voicing.trimmed();
            in.Intervals = R.IntervalsShown.trimmed();
            in.ChordName = R.ChordName.trimmed();
            in.VoicingNumber = R.VoicingNumber;
            in.StartFret = R.StartFret;
            // The top of the range is the record's string count, not the caller's RangeTopString.
            in.RangeTopString = R.StringCount;
            in.RangeBottomString = In.RangeBottomString;
            in.FretsShown = In.FretsShown;
            in.StringCount = R.StringCount;
            in.StringSpacing = In.StringSpacing;
            in.FretSpacing = In.FretSpacing;
            in.GridWidth = In.GridWidth;
            in.GridHeight = In.GridHeight;
            in.IncompleteChords = In.IncompleteChords;
            in.OriginX = ox;
            in.OriginY = oy;
            in.NoteNames = R.NoteNames.str();
            in.UserLabel1 = R.UserLabel1.str();
            in.UserLabel2 = R.UserLabel2.str();
            in.CallerName = "gDrawChord";
            in.Fingering = R.Fingering[1].str();
            // Points into Records, so the vector must not be resized while the page is drawn.
            in.TuningRecord = &R;
            const DiagramResult drawn = gDrawDiagram(env, Surface, Params, in);
            // NoteNames is read back from the input, not from the result, so whatever gDrawDiagram
            // leaves in in.NoteNames is stored.
            R.NoteNames = in.NoteNames;
            R.UserLabel1 = drawn.UserLabel1;
            R.UserLabel2 = drawn.UserLabel2;
            // Only the first fingering entry goes to the diagram and is written back.
            R.Fingering[1] = drawn.Fingering;
            if (++c >= In.Columns) {
                c = 0;
                ++r;
            }
        }
    });
    return out;
}

void gDrawSingleChord(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records, int16_t BoxIndex,
                      int16_t RecordIndex, DrawSurface &Surface, int16_t RangeTopString, int16_t RangeBottomString,
                      DiagramParams &Params, int16_t FretsShown, float StringSpacing, float FretSpacing,
                      float GridWidth, float GridHeight, bool IncompleteChords)
{
    // Same as the chord page's redraw, except that the record is also copied into
    // CurrentChordRecord.
    diagram::drawSingleRecord(env, Boxes, Records, BoxIndex, RecordIndex, Surface, RangeTopString, RangeBottomString,
                              Params, FretsShown, StringSpacing, FretSpacing, GridWidth, GridHeight, IncompleteChords,
                              true);
}

void diagram::drawSingleRecord(DiagramEnv &env, ChordBoxTable &Boxes, std::vector<ChordDiagramRecord> &Records,
                               int16_t BoxIndex, int16_t RecordIndex, DrawSurface &Surface, int16_t RangeTopString,
                               int16_t RangeBottomString, DiagramParams &Params, int16_t FretsShown,
                               float StringSpacing, float FretSpacing, float GridWidth, float GridHeight,
                               bool IncompleteChords, bool makeCurrent)
{
    runLogged(env.foundation, "mQX_Routines", "gDrawSingleChord", [&] {
        // A negative record index returns before BoxIndex is checked.
        if (RecordIndex < 0)
            return;
        ChordDiagramRecord &R = itemAt(Records, RecordIndex);
        setCapoOffsets(env, R);
        const ChordBox box = boxAt(Boxes, BoxIndex);
        float ox = box.Left, oy = box.Top;
        // The copy happens before the FretsShown check, so a record with zero frets still becomes
        // current even though nothing is drawn.
        if (makeCurrent && env.CurrentChordRecord)
            *env.CurrentChordRecord = R;
        if (R.FretsShown == 0)
            return;
        // The caller's FretsShown sets h, which the grid uses both as its fret spacing, in place
        // of FretSpacing, and for its height. With GridHeight 120 and FretsShown 6, h is 20, so a
        // 4-fret record gets a grid height of 80.
        const double h = diagram::divide(GridHeight, FretsShown);
        gDrawChordGrid(env, Surface, Params, R.FretsShown, R.StartFret, R.StringCount, StringSpacing,
                       static_cast<float>(h), GridWidth, static_cast<float>(h * R.FretsShown), ox, oy,
                       R.StringFirstFret, weightsInStringOrder(R));

        DiagramInput in;
        in.Voicing = R.Voicing.trimmed();
        in.Intervals = R.IntervalsShown.trimmed();
        in.ChordName = R.ChordName.trimmed();
        in.VoicingNumber = R.VoicingNumber;
        in.StartFret = R.StartFret;
        in.RangeTopString = RangeTopString;
        in.RangeBottomString = RangeBottomString;
        in.FretsShown = FretsShown;
        in.StringCount = R.StringCount;
        in.StringSpacing = StringSpacing;
        in.FretSpacing = FretSpacing;
        in.GridWidth = GridWidth;
        in.GridHeight = GridHeight;
        in.IncompleteChords = IncompleteChords;
        in.OriginX = ox;
        in.OriginY = oy;
        in.NoteNames = R.NoteNames.str();
        in.LabelRowStart = FretsShown;
        in.UserLabel1 = R.UserLabel1.str();
        in.UserLabel2 = R.UserLabel2.str();
        in.CallerName = "gDrawSingleChord";
        // Unlike gDrawChord, the fingering here is trimmed and is not written back.
        in.Fingering = R.Fingering[1].trimmed();
        in.TuningRecord = &R;
        const DiagramResult drawn = gDrawDiagram(env, Surface, Params, in);
        R.NoteNames = in.NoteNames;
        R.UserLabel1 = drawn.UserLabel1;
        R.UserLabel2 = drawn.UserLabel2;

        if (env.noteList) {
            std::string v = R.Voicing.trimmed();
            std::string iv = R.IntervalsShown.trimmed();
            // GetNoteList receives v and iv as variables, and the record stores them afterwards,
            // so any change it makes to them is kept.
            GetNoteList(env.foundation, *env.noteList, env.EffectiveCapo, v, iv, R.TuningIndex, R.TuningNotes.trimmed(),
                        R.StringCount, env.foundation.StringFirstFret);
            R.Voicing = v;
            R.IntervalsShown = iv;
        }
    });
}

} // namespace qx

// Pages of diagrams, single cells again, the box table and the selection.
#include "chord/chordbox.h"
#include "chord/diagrampage.h"
#include "chord/layout.h"
#include "rendertest.h"

namespace qx {
namespace {

using test::th;
using test::tw;

// A chord record of the fixture's guitar.
ChordDiagramRecord record(const std::string &voicing, const std::string &intervals, const std::string &name,
                          int startFret = 1)
{
    ChordDiagramRecord r;
    r.Voicing = voicing;
    r.Intervals = intervals;
    r.IntervalsShown = intervals;
    r.ChordName = name;
    r.TuningNotes = "40:45:50:55:59:64:";
    r.TuningNames = ":E':B:G:D:A,:E,";
    r.TuningName = "Standard";
    r.StringCount = 6;
    r.FretsShown = 5;
    r.StartFret = static_cast<int16_t>(startFret);
    return r;
}

class Page : public test::RenderFixture {
protected:
    Page()
    {
        params.LabelFontSize = 10;
        params.ChordNameFontSize = 20;
        params.FretPositionFontSize = 16;
        params.TuningFontSize = 10;
        params.ShowDots = -1;
        params.ShowChordName = -1;
        params.ShowFretPosition = -1;
        params.GridColor = "8421504";
        params.NutColor = "0";
        params.NutLineWeight = 6;
        params.LineWeight = 1;
        records.push_back(ChordDiagramRecord{}); // entry 0 unused, as the pages keep it
        records.push_back(record(":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C"));
        records.push_back(record(":6-1:50:42:32:22:10", ":X:1:5:1:3:5", "A"));
        records.push_back(record(":63:52:40:30:20:13", ":1:3:5:1:3:1", "G"));
        records.push_back(record(":65:57:47:35:25:15", ":1:5:1:b3:5:1", "Am", 5));
        boxes.resize(10);
        current.ChordName = "untouched";
    }

    void page(int first, int last, int columns = 2)
    {
        lastDrawn = gDrawChord(env, boxes, records, surface, params,
                               pageInput(5, static_cast<int16_t>(columns), static_cast<int16_t>(first),
                                         static_cast<int16_t>(last)))
                        .LastDrawn;
    }

    // Cells of 3000 x 3500 twips from (700, 1200), grids of 300 twip spacings.
    static RecordPageInput pageInput(int16_t frets, int16_t columns, int16_t first, int16_t last)
    {
        RecordPageInput in;
        in.RangeBottomString = 1;
        in.FretsShown = frets;
        in.Columns = columns;
        in.StringSpacing = 300;
        in.FretSpacing = 300;
        in.GridWidth = 1500;
        in.GridHeight = 1500;
        in.CellWidth = 3000;
        in.CellHeight = 3500;
        in.OffsetX = 700;
        in.OffsetY = 1200;
        in.FirstIndex = first;
        in.LastIndex = last;
        return in;
    }

    // A click at (x, y) on a page of 1500 twip grids with 300 twip spacings,
    // from the selection in force; the selection comes back the same way.
    void select(int16_t columns, int16_t rows, int16_t &hl, int16_t &chord, float x, float y, bool ofRecords = true)
    {
        ChordBoxInput in;
        in.Columns = columns;
        in.Rows = rows;
        in.HighlightIndex = hl;
        in.ChordIndex = chord;
        in.FretsShown = 5;
        in.StringCount = 6;
        in.RangeTopString = 6;
        in.RangeBottomString = 1;
        in.GridWidth = 1500;
        in.GridHeight = 1500;
        in.StringSpacing = 300;
        in.FretSpacing = 300;
        in.x = x;
        in.y = y;
        const ChordBoxSelection sel = ofRecords ? gDrawChordBox2(env, boxes, records, surface, params, in)
                                                : gDrawChordBox(env, boxes, surface, params, in);
        hl = sel.HighlightIndex;
        chord = sel.ChordIndex;
    }

    DiagramParams params;
    std::vector<ChordDiagramRecord> records;
    ChordBoxTable boxes;
    int16_t lastDrawn = -1;
};

TEST_F(Page, RecordPageFillsTheBoxTableRowByRow)
{
    page(1, 3);
    EXPECT_EQ(lastDrawn, 3);
    // Cell k at column k mod 2, row k div 2: Left = 3000 c + 700, Top = 3500 r + 1200.
    const double lefts[] = {700, 3700, 700}, tops[] = {1200, 1200, 4700};
    for (int b = 1; b <= 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_DOUBLE_EQ(boxes[b].Left, lefts[b - 1]);
        EXPECT_DOUBLE_EQ(boxes[b].Top, tops[b - 1]);
        EXPECT_DOUBLE_EQ(boxes[b].Right, lefts[b - 1] + 5 * 300);
        EXPECT_DOUBLE_EQ(boxes[b].Bottom, tops[b - 1] + 5 * 300);
        EXPECT_EQ(boxes[b].ChordIndex, b);
    }
    for (int b : {0, 4, 5, 9}) {
        EXPECT_EQ(boxes[b].ChordIndex, -1) << b;
        EXPECT_EQ(boxes[b].Left, -1) << b;
    }
    // Each diagram's name over its own grid.
    const auto a = surface.findText("A");
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->x1, 3700 + 750 - tw("A", 20) / 2);
    EXPECT_EQ(current.ChordName.trimmed(), "untouched");
}

TEST_F(Page, EachCellShowsItsOwnTuningAndCapoAndLeavesTheCurrentRecord)
{
    params.ShowTuningName = -1;
    records[2].TuningName = "Drop D";
    records[2].CapoPerString.fill(3);
    records[2].StartFret = 1;
    params.ShowCapo = -1;
    params.CapoFontSize = 10;
    const ChordDiagramRecord before = current;
    page(1, 2);
    EXPECT_EQ(current, before);
    EXPECT_NE(surface.findText("Standard"), nullptr);
    EXPECT_NE(surface.findText("Drop D"), nullptr);
    // The second cell's capo row: fret 3 on every string; the first has none.
    int threes = 0;
    for (const DrawOp &op : surface.of(DrawOp::Print))
        threes += op.text == "3" && op.x1 > 3700 - 200;
    EXPECT_EQ(threes, 6);
    EXPECT_EQ(env.CapoFretOffset[1], 3);
}

TEST_F(Page, ZeroFretRowsDrawsNothingAndKeepsTheTable)
{
    boxes[3].ChordIndex = 7;
    gDrawChord(env, boxes, records, surface, params, pageInput(0, 2, 1, 3));
    EXPECT_TRUE(surface.ops.empty());
    EXPECT_EQ(boxes[3].ChordIndex, 7);
}

TEST_F(Page, StoredLineWeightsGoToTheirOwnStrings)
{
    params.ShowStringLineWeights = -1;
    records[1].StringLineWeight[6] = 4; // string 1 (stored reversed)
    records[1].StringLineWeight[1] = 1; // string 6
    for (bool left : {false, true}) {
        for (int16_t full : {int16_t(0), int16_t(-1)}) {
            SCOPED_TRACE(std::to_string(left) + " " + std::to_string(full));
            surface.ops.clear();
            state.LeftHandedDiagram = left;
            params.FullGrid = full;
            page(1, 1);
            const double x1 = left ? 700 : 700 + 1500, x6 = left ? 700 + 1500 : 700;
            int w1 = 0, w6 = 0;
            for (const DrawOp &op : surface.of(DrawOp::Line)) {
                if (op.x1 == op.x2 && op.x1 == x1)
                    w1 = op.drawWidth;
                if (op.x1 == op.x2 && op.x1 == x6)
                    w6 = op.drawWidth;
            }
            EXPECT_EQ(w1, 5);
            EXPECT_EQ(w6, 2);
        }
    }
}

TEST_F(Page, UserFingeringOfAPageEntryIsShown)
{
    params.ShowFingeringLine = -1;
    params.UserFingering = -1;
    records[1].Fingering[1] = "-1-23-";
    page(1, 1);
    // The fingering row under the grid: strings 6..1 left to right.
    const char *fingers[] = {"-", "3", "2", "-", "1", "-"};
    for (int d = 0; d < 6; ++d) {
        bool found = false;
        for (const DrawOp &op : surface.of(DrawOp::Print))
            found |= op.text == fingers[d] && op.y1 == 1200 + 1500 && op.x1 == 700 + d * 300.0 - tw(fingers[d], 10) / 2;
        EXPECT_TRUE(found) << d;
    }
    EXPECT_EQ(records[1].Fingering[1].trimmed(), "-1-23-");
}

TEST_F(Page, SingleChordMakesTheRecordDrawnCurrentAndFillsTheNotes)
{
    NoteListState notes;
    env.noteList = &notes;
    boxes[2] = ChordBox{3700, 1200, 5200, 2700, 1};
    gDrawSingleChord(env, boxes, records, 2, 3, surface, 6, 1, params, 5, 300, 300, 1500, 1500, false);
    // The record drawn (G), not the page's first record.
    EXPECT_EQ(current.ChordName.trimmed(), "G");
    EXPECT_NE(surface.findText("G"), nullptr);
    // G major 320003: G2 B2 D3 G3 B3 G4 = MIDI 43 47 50 55 59 67, string 6 first.
    ASSERT_EQ(notes.NoteCount, 6);
    const int expected[] = {43, 47, 50, 55, 59, 67};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(notes.NoteList[static_cast<size_t>(i + 1)].Note, expected[i]) << i;
}

TEST_F(Page, SingleChordOfZeroFretsSetsCapoAndCurrentButDrawsNothing)
{
    records[3].FretsShown = 0;
    records[3].CapoPerString.fill(2);
    boxes[1] = ChordBox{700, 1200, 2200, 2700, 3};
    gDrawSingleChord(env, boxes, records, 1, 3, surface, 6, 1, params, 5, 300, 300, 1500, 1500, false);
    EXPECT_TRUE(surface.ops.empty());
    EXPECT_EQ(env.CapoFretOffset[6], 2);
    EXPECT_EQ(current.ChordName.trimmed(), "G");
}

TEST_F(Page, HitTestTakesEdgesAndMissesGaps)
{
    page(1, 3);
    EXPECT_EQ(ChordBoxAt(boxes, 2, 2, 700 + 1500, 1200 + 1500), 1);  // right bottom corner
    EXPECT_EQ(ChordBoxAt(boxes, 2, 2, 700, 1200), 1);                // left top corner
    EXPECT_EQ(ChordBoxAt(boxes, 2, 2, 3700, 1200 + 750), 2);         // left edge of box 2
    EXPECT_EQ(ChordBoxAt(boxes, 2, 2, 700 + 1500.5, 1200 + 750), 0); // just right of box 1
    EXPECT_EQ(ChordBoxAt(boxes, 2, 2, 700 + 750, 1200 - 0.5), 0);    // above it, in the name rows
    EXPECT_EQ(ChordBoxAt(boxes, 2, 2, 3700 + 100, 4700 + 100), 0);   // unfilled box 4
    EXPECT_EQ(ChordBoxAt(boxes, 2, 2, -1, -1), 0);                   // the -1 corner of unfilled boxes
}

TEST_F(Page, SelectingOnAPageReframesAndLeavesTheCurrentRecord)
{
    page(1, 3);
    int16_t hl = 1, chord = 1;
    const ChordDiagramRecord before = current;
    surface.ops.clear();
    select(2, 2, hl, chord, 3700 + 10, 1200 + 10);
    EXPECT_EQ(hl, 2);
    EXPECT_EQ(chord, 2);
    EXPECT_EQ(current, before);
    // White frame over box 1, its diagram again, then the blue frame of box 2.
    const auto lines = surface.of(DrawOp::Line);
    ASSERT_GE(lines.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].foreColor, 16777215);
        EXPECT_EQ(lines[i].drawWidth, 3);
    }
    EXPECT_DOUBLE_EQ(lines[0].x1, 700);
    EXPECT_DOUBLE_EQ(lines[0].x2, 2200);
    EXPECT_DOUBLE_EQ(lines[1].y2, 2700);
    EXPECT_NE(surface.findText("C"), nullptr);
    for (size_t i = lines.size() - 4; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].foreColor, 16711680);
        EXPECT_EQ(lines[i].drawWidth, 3);
    }
    EXPECT_DOUBLE_EQ(lines[lines.size() - 4].x1, 3700);
    EXPECT_DOUBLE_EQ(lines.back().y1, 1200 + 1500);
    EXPECT_EQ(surface.foreColor(), 0);
    EXPECT_EQ(surface.drawWidth(), 1);
}

TEST_F(Page, SelectionEdgeCases)
{
    page(1, 3);
    int16_t hl = 2, chord = 2;
    surface.ops.clear();
    // Between diagrams nothing changes.
    select(2, 2, hl, chord, 2200 + 700, 1200);
    EXPECT_TRUE(surface.ops.empty());
    EXPECT_EQ(hl, 2);
    // A highlight outside the table: nothing at all.
    hl = 40;
    select(2, 2, hl, chord, 710, 1210);
    EXPECT_TRUE(surface.ops.empty());
    EXPECT_EQ(hl, 40);
    // A previous box whose chord index is 0 keeps its frame; the new one is framed.
    boxes[3].ChordIndex = 0;
    hl = 3;
    select(2, 2, hl, chord, 710, 1210);
    EXPECT_EQ(surface.of(DrawOp::Line).size(), 4u);
    EXPECT_EQ(hl, 1);
    EXPECT_EQ(chord, 1);
}

TEST_F(Page, GeneratedVoicingsPageAndReselection)
{
    GeneratedVoicings v;
    v.VoicingList[1] = ":6-1:53:42:30:21:10";
    v.VoicingIntervals[1] = ":X:1:3:5:1:3";
    v.VoicingList[2] = ":6-1:55:45:45:35:1-1";
    v.VoicingIntervals[2] = ":X:1:5:1:3:X";
    v.VoicingCount = 2;
    v.CurrentChordName = "C";
    env.voicings = &v;
    NoteListState notes;
    env.noteList = &notes;
    env.CgwFirstFret = 1;
    state.DiagramCols = 3;
    int16_t last = 9;
    DrawChord(env, boxes, surface, 6, 1, params, 5, 300, 300, 1500, 1500, 2999.5f, 3500, false, 700, 1200, 1, last,
              foundation.StringFirstFret);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(v.CurrentChordIndex, 2);
    EXPECT_DOUBLE_EQ(boxes[2].Left, 3000 + 700); // the cell width rounds to 3000
    EXPECT_EQ(boxes[2].ChordIndex, 2);
    EXPECT_EQ(boxes[3].ChordIndex, -1);
    EXPECT_EQ(printsOf("C").size(), 2u);

    int16_t hl = 1, index = 0;
    surface.ops.clear();
    select(3, 1, hl, index, 3700, 1300, false);
    EXPECT_EQ(hl, 2);
    EXPECT_EQ(index, 2);
    // Box 1 was redrawn (its voicing's notes are now the ones to sound): C E G C E.
    ASSERT_EQ(notes.NoteCount, 5);
    EXPECT_EQ(notes.NoteList[1].Note, 48);
    EXPECT_EQ(notes.NoteList[5].Note, 64);
}

} // namespace
} // namespace qx

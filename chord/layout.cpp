/*
 * Measures one chord diagram cell and derives how many cells fit on the drawing surface.
 * CalcDiagramLayout normalises the interval text and wraps the chord name, then calls
 * MeasureChordDiagram. That function sums the heights of the text rows above and below the grid
 * and the widths beside it into offsets and a cell size. Each measuring step is logged on its own,
 * so a failing step leaves its value as it was while the rest still run. The grid offsets are also
 * stored in env.state.
 */
#include "chord/layout.h"

#include "theory/naming.h"
#include "chord/render.h"
#include "theory/voicingtext.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace qx {

namespace {

int16_t toCount(double v)
{
    // Floors before narrowing, so 3.9 counts as 3.
    return ToInt16(std::floor(v));
}

// The chord name of a cell as its wrapping reads it, at a given size.
ChordLabelInput nameLabelInput(const DiagramEnv &env, const DiagramParams &P, const MeasureInput &In,
                               const std::string &name, int16_t size)
{
    ChordLabelInput in = LabelInputOf(P);
    in.ChordName = name;
    in.Intervals = In.Intervals;
    in.IncompleteChords = env.chordWindow.IncompleteChords;
    in.GridWidth = In.GridWidth;
    in.FontSize = size;
    return in;
}

} // namespace

float DiagramTextHeight(DrawSurface &Surface, int16_t Switch, int16_t FontSize)
{
    // Rows that are switched off or have no usable size add no height; otherwise the height of "W"
    // at that size stands for the row.
    if (Switch != kTrue || FontSize <= 0)
        return 0;
    Surface.setFontSize(FontSize);
    return static_cast<float>(Surface.textHeight("W"));
}

float DiagramTextWidth(DrawSurface &Surface, int16_t Switch, int16_t &FontSize, const std::string &Text)
{
    // A size of 0 or less is repaired to 10 through the reference even when the row is off, so the
    // caller's Params keep the repair.
    if (FontSize <= 0)
        FontSize = 10;
    if (Switch != kTrue)
        return 0;
    Surface.setFontSize(FontSize);
    // Empty text is measured as "W", a one-character width.
    return static_cast<float>(Surface.textWidth(Text.empty() ? std::string("W") : Text));
}

int16_t FitChordNameFontSize(DiagramEnv &env, DrawSurface &Surface, const DiagramParams &Params, const MeasureInput &In)
{
    int16_t size = Params.ChordNameFontSize;
    if (Params.ShowChordName == 0 || size <= 1)
        return size;
    const NamingContext naming = env.naming();
    Surface.setFontBold(true);
    // Steps down one point at a time to the first size whose wrapped name breaks no word, stopping
    // at 1. For example, a name that breaks a word at 14 and 13 but not at 12 returns 12.
    for (; size > 1; --size)
        if (!SurfaceLabelText(naming, Surface, nameLabelInput(env, Params, In, In.ChordName, size)).BrokeInsideWord)
            break;
    Surface.setFontBold(false);
    return size;
}

CellMeasure MeasureChordDiagram(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, const MeasureInput &In)
{
    CellMeasure out;
    out.ChordName = In.ChordName;
    const float FretSpacing = In.FretSpacing, StringSpacing = In.StringSpacing, GridWidth = In.GridWidth;
    DrawSurface &s = Surface;
    DiagramParams &P = Params;
    // A failing step is logged and leaves its outputs as they were.
    auto step = [&](const std::function<void()> &body) {
        runLogged(env.foundation, "mQX_Routines", "MeasureChordDiagram", body);
    };
    // Switch 0 skips measuring, and DiagramTextHeight also returns 0 unless the switch is kTrue.
    auto height = [&](int16_t sw, int16_t size) {
        float h = 0;
        if (sw)
            step([&] { h = DiagramTextHeight(s, sw, size); });
        return h;
    };
    const float hFormId = height(P.ShowFormId, P.FormIdFontSize);
    const float hName = height(P.ShowChordName, P.ChordNameFontSize);
    const float hLabel1 = height(P.ShowUserLabel1, P.UserLabel1FontSize);
    const float hLabel2 = height(P.ShowUserLabel2, P.UserLabel2FontSize);
    const float hTuningName = height(P.ShowTuningName, P.TuningFontSize);
    const float hTuning = height(P.ShowTuning, P.TuningFontSize);
    const float hRelTuning = height(P.ShowRelTuning, P.TuningFontSize);
    const float hCapo = height(P.ShowCapo, P.CapoFontSize);
    const float hIntervals = height(P.ShowIntervals, P.LabelFontSize);
    const float hNotes = height(P.ShowNotes, P.LabelFontSize);
    const float hAscii = height(P.ShowAsciiTab, P.LabelFontSize);
    const float hInstrument = height(P.ShowInstrumentName, P.LabelFontSize);
    // The fingering row under the grid is the fingering line's; the digits
    // in the dots need no row, but keep the one they were given.
    const float hFingering = height(P.ShowFingeringLine == kTrue ? kTrue : P.ShowFingering, P.LabelFontSize);

    const NamingContext naming = env.naming();
    step([&] {
        s.setFontBold(true);
        const ChordLabel label =
            SurfaceLabelText(naming, s, nameLabelInput(env, P, In, out.ChordName, P.ChordNameFontSize));
        out.ChordName = label.ChordName;
        out.NameLines = label.LineCount;
    });
    // A hidden user label leaves its line count as CellMeasure starts it.
    auto labelLines = [&](int16_t show, int16_t bold, const std::string &text, int16_t size, int16_t &count) {
        if (!show)
            return;
        step([&] {
            s.setFontBold(bold != 0);
            ChordLabelInput in = LabelInputOf(P);
            in.ChordName = Trim(text);
            in.Intervals = In.Intervals;
            in.GridWidth = GridWidth;
            in.FontSize = size;
            count = SurfaceLabelText(naming, s, std::move(in)).LineCount;
        });
    };
    labelLines(P.ShowUserLabel1, P.UserLabel1Bold, In.UserLabel1, P.UserLabel1FontSize, out.UserLabel1Lines);
    labelLines(P.ShowUserLabel2, P.UserLabel2Bold, In.UserLabel2, P.UserLabel2FontSize, out.UserLabel2Lines);
    step([&] { s.setFontBold(false); });

    step([&] {
        // Everything above the grid plus 1.5 fret spacings. For example, two name lines of 12 with
        // FretSpacing 20 and no other rows give 24 + 30 = 54.
        out.OffsetY = out.NameLines * hName + hFormId + out.UserLabel1Lines * hLabel1 + out.UserLabel2Lines * hLabel2 +
                      hTuningName + hTuning + hRelTuning + hCapo + 1.5f * FretSpacing;
    });
    step([&] {
        // Adds one more fret spacing, the frets shown and the rows under the grid. With the
        // example above and 4 frets this gives 54 + 20 + 80 = 154.
        out.CellHeight = out.OffsetY + FretSpacing + In.FretsShown * FretSpacing + hIntervals + hAscii + hNotes +
                         hInstrument + hFingering;
    });

    float wFret = 0, wLabel = 0, wCapo = 0, wRel = 0;
    step([&] { wFret = DiagramTextWidth(s, P.ShowFretPosition, P.FretPositionFontSize, Trim(In.FretPositionText)); });
    // The start-fret number keeps clear of the left-most string's marks,
    // with a tenth of its width to the cell's edge.
    float fretRoom = 0;
    step([&] {
        if (wFret > 0)
            fretRoom = static_cast<float>(
                1.1 * wFret + StartFretNumberClearance(s, P, StringSpacing, FretSpacing, env.state.LeftHandedDiagram));
    });
    step([&] {
        if (P.ShowAsciiTab || P.ShowFingeringLine || P.ShowIntervals || P.ShowNotes || P.ShowTuning)
            wLabel = DiagramTextWidth(s, kTrue, P.LabelFontSize, std::string());
    });
    step([&] {
        if (P.ShowCapoGraphicLabels)
            wCapo = DiagramTextWidth(s, P.ShowCapoGraphic, P.CapoLabelFontSize, std::string());
    });
    step([&] {
        if (P.ShowRelTuning != kTrue)
            return;
        // Called only for its repair of a LabelFontSize of 0 or less to 10, before that size is
        // set.
        DiagramTextWidth(s, P.ShowRelTuning, P.LabelFontSize, std::string());
        s.setFontSize(P.LabelFontSize);
        // The name printed left of the row is that of the lowest string:
        // field NumStrings of the list without its leading ":".
        std::string names = In.TuningNames;
        if (!names.empty() && names.front() == ':')
            names.erase(0, 1);
        wRel = static_cast<float>(StringSpacing + s.textWidth(Trim(GetField(names, env.foundation.NumStrings, ":"))));
    });

    float c = wFret > wLabel ? wFret : wLabel;
    // When neither fret position nor label rows were measured, 60 units are reserved left of the
    // grid.
    if (c == 0)
        c = 60;
    // Right-handed, a relative-tuning name wider than the left column widens that column and then
    // adds nothing on the right. Left-handed, it stays as extra width on the right.
    if (wRel > c && !env.state.LeftHandedDiagram) {
        c = wRel;
        wRel = 0;
    }
    step([&] {
        // For example, c 60, StringSpacing 20, LeftMargin 10 and no start-fret room give 10 + 66 +
        // 6.5 = 82.5.
        out.OffsetX = P.LeftMargin + std::max(1.1f * c + (0.5f * StringSpacing - 0.175f * StringSpacing), fretRoom);
    });
    step([&] {
        // The 0.325 and 0.675 string spacings on either side sum to one spacing beyond the outer
        // strings.
        out.CellWidth = (In.StringCount - 1) * StringSpacing + out.OffsetX +
                        (0.5f * StringSpacing + 0.175f * StringSpacing) + wCapo + P.RightMargin + wRel;
    });
    return out;
}

LayoutResult CalcDiagramLayout(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, const LayoutInput &In)
{
    LayoutResult out;
    out.Layout = In.InForce;
    out.Intervals = In.Intervals;
    out.ChordName = In.ChordName;
    DiagramLayout &L = out.Layout;
    runLogged(env.foundation, "mQX_Routines", "CalcDiagramLayout", [&] {
        std::string &Intervals = out.Intervals;
        // Leaves one trailing colon and no leading colon: ":1:3:5" becomes "1:3:5:", and empty
        // text becomes ":".
        if (!Intervals.empty() && Intervals.front() == ':')
            Intervals.erase(0, 1);
        if (Intervals.empty() || Intervals.back() != ':')
            Intervals.push_back(':');
        L.GridWidth = (In.StringCount - 1) * In.StringSpacing;
        L.GridHeight = In.FretsShown * In.FretSpacing;
        {
            ChordLabelInput in = LabelInputOf(Params);
            in.ChordName = out.ChordName;
            in.Intervals = Intervals;
            in.GridWidth = L.GridWidth;
            in.FontSize = Params.ChordNameFontSize;
            // This first wrap is given the tone count of the intervals; MeasureChordDiagram wraps
            // its result again, and that name is the one kept.
            in.ToneCount = CountFretPositions(Intervals, ":");
            out.ChordName = SurfaceLabelText(env.naming(), Surface, std::move(in)).ChordName;
        }
        MeasureInput m;
        m.ChordName = out.ChordName;
        m.Intervals = Intervals;
        m.TuningNames = In.TuningNames;
        m.FretSpacing = In.FretSpacing;
        m.StringSpacing = In.StringSpacing;
        m.FretsShown = In.FretsShown;
        m.GridWidth = L.GridWidth;
        m.UserLabel1 = In.UserLabel1;
        m.UserLabel2 = In.UserLabel2;
        m.StringCount = In.StringCount;
        m.FretPositionText = In.FretPositionText;
        const CellMeasure cell = MeasureChordDiagram(env, Surface, Params, m);
        out.ChordName = cell.ChordName;
        L.CellWidth = cell.CellWidth;
        L.CellHeight = cell.CellHeight;
        env.state.DiagramOffsetX = cell.OffsetX;
        env.state.DiagramOffsetY = cell.OffsetY;
        out.UserLabel1Lines = cell.UserLabel1Lines;
        out.UserLabel2Lines = cell.UserLabel2Lines;
        // A zero-sized cell keeps the rows, columns and offsets of the layout in force, although
        // the env.state offsets are already updated.
        if (L.CellWidth == 0 || L.CellHeight == 0)
            return;
        const double ch = std::floor(L.CellHeight);
        // A cell height below 1 floors to 0; the throw is logged and the layout keeps its in-force
        // counts.
        if (ch == 0)
            throw RuntimeError(ErrDivisionByZero);
        // Counts are floored and never drop below 1. For example, width 800 and offset 82.5 give
        // floor 717 / 196 = 3 columns, and height 600, offset 54 and cell 154 give 546 / 154 = 3
        // rows.
        int16_t cols = toCount(std::floor(In.SurfaceWidth - env.state.DiagramOffsetX) / L.CellWidth);
        L.Columns = cols <= 0 ? 1 : cols;
        int16_t rows = toCount((In.SurfaceHeight - env.state.DiagramOffsetY) / ch);
        L.Rows = rows <= 0 ? 1 : rows;
        L.OffsetX = env.state.DiagramOffsetX;
        L.OffsetY = env.state.DiagramOffsetY;
    });
    return out;
}

} // namespace qx

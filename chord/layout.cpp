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
#include <vector>

namespace qx {

namespace {

// Runs a step; a failure leaves its outputs as they were.
template <class F>
void step(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

int16_t toCount(double v)
{
    return ToInt16(std::floor(v));
}

} // namespace

float DiagramTextHeight(DrawSurface &Surface, int16_t Switch, int16_t FontSize)
{
    if (Switch != kTrue || FontSize <= 0)
        return 0;
    Surface.setFontSize(FontSize);
    return static_cast<float>(Surface.textHeight("W"));
}

float DiagramTextWidth(DrawSurface &Surface, int16_t Switch, int16_t &FontSize, const std::string &Text)
{
    if (FontSize <= 0)
        FontSize = 10;
    if (Switch != kTrue)
        return 0;
    Surface.setFontSize(FontSize);
    return static_cast<float>(Surface.textWidth(Text.empty() ? std::string("W") : Text));
}

void MeasureChordDiagram(DiagramEnv &env, DrawSurface &Surface, std::string &ChordName, const std::string &Intervals,
                         const std::string &TuningNames, float &CellWidth, float &CellHeight, float &OffsetX,
                         float &OffsetY, int16_t &NameLines, float FretSpacing, float StringSpacing,
                         int16_t FretsShown, float GridWidth, DiagramParams &Params, const std::string &UserLabel1,
                         int16_t &UserLabel1Lines, const std::string &UserLabel2, int16_t &UserLabel2Lines,
                         int16_t StringCount, const std::string &FretPositionText)
{
    DrawSurface &s = Surface;
    DiagramParams &P = Params;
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
    const float hFingering =
        height(P.ShowFingeringLine == kTrue ? kTrue : P.ShowFingering, P.LabelFontSize);

    const NamingContext naming = env.naming();
    step([&] {
        s.setFontBold(true);
        std::vector<std::string> lines;
        bool derived = false;
        int32_t wrap = 0;
        ChordLabelText(naming, s, P, ChordName, Intervals, lines, derived, NameLines,
                       env.chordWindow.IncompleteChords, GridWidth, wrap, P.ChordNameFontSize, 0);
    });
    auto labelLines = [&](int16_t show, int16_t bold, const std::string &text, int16_t size, int16_t &count) {
        if (!show)
            return;
        step([&] {
            s.setFontBold(bold != 0);
            std::string copy = Trim(text);
            std::vector<std::string> lines;
            bool derived = false;
            int32_t wrap = 0;
            ChordLabelText(naming, s, P, copy, Intervals, lines, derived, count, false, GridWidth, wrap, size, 0);
        });
    };
    labelLines(P.ShowUserLabel1, P.UserLabel1Bold, UserLabel1, P.UserLabel1FontSize, UserLabel1Lines);
    labelLines(P.ShowUserLabel2, P.UserLabel2Bold, UserLabel2, P.UserLabel2FontSize, UserLabel2Lines);
    step([&] { s.setFontBold(false); });

    step([&] {
        OffsetY = NameLines * hName + hFormId + UserLabel1Lines * hLabel1 + UserLabel2Lines * hLabel2 + hTuningName +
                  hTuning + hRelTuning + hCapo + 1.5f * FretSpacing;
    });
    step([&] {
        CellHeight = OffsetY + FretSpacing + FretsShown * FretSpacing + hIntervals + hAscii + hNotes + hInstrument +
                     hFingering;
    });

    float wFret = 0, wLabel = 0, wCapo = 0, wRel = 0;
    step([&] { wFret = DiagramTextWidth(s, P.ShowFretPosition, P.FretPositionFontSize, Trim(FretPositionText)); });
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
        DiagramTextWidth(s, P.ShowRelTuning, P.LabelFontSize, std::string());
        s.setFontSize(P.LabelFontSize);
        // The name printed left of the row is that of the lowest string:
        // field NumStrings of the list without its leading ":".
        std::string names = TuningNames;
        if (!names.empty() && names.front() == ':')
            names.erase(0, 1);
        wRel = static_cast<float>(StringSpacing + s.textWidth(Trim(GetField(names, env.foundation.NumStrings, ":"))));
    });

    float c = wFret > wLabel ? wFret : wLabel;
    if (c == 0)
        c = 60;
    if (wRel > c && !env.state.LeftHandedDiagram) {
        c = wRel;
        wRel = 0;
    }
    step([&] {
        OffsetX = P.LeftMargin + std::max(1.1f * c + (0.5f * StringSpacing - 0.175f * StringSpacing), fretRoom);
    });
    step([&] {
        CellWidth = (StringCount - 1) * StringSpacing + OffsetX + (0.5f * StringSpacing + 0.175f * StringSpacing) +
                    wCapo + P.RightMargin + wRel;
    });
}

void CalcDiagramLayout(DiagramEnv &env, int16_t FretsShown, int16_t StringCount, int16_t &Rows, int16_t &Columns,
                       DrawSurface &Surface, double SurfaceWidth, double SurfaceHeight, float StringSpacing,
                       float FretSpacing, float &GridWidth, float &GridHeight, float &CellWidth, float &CellHeight,
                       float &OffsetX, float &OffsetY, DiagramParams &Params, std::string &Intervals,
                       const std::string &TuningNames, std::string &ChordName, const std::string &UserLabel1,
                       int16_t &UserLabel1Lines, const std::string &UserLabel2, int16_t &UserLabel2Lines,
                       const std::string &FretPositionText)
{
    try {
        if (!Intervals.empty() && Intervals.front() == ':')
            Intervals.erase(0, 1);
        if (Intervals.empty() || Intervals.back() != ':')
            Intervals.push_back(':');
        GridWidth = (StringCount - 1) * StringSpacing;
        GridHeight = FretsShown * FretSpacing;
        {
            std::vector<std::string> lines;
            bool derived = false;
            int16_t count = 0;
            int32_t wrap = 0;
            ChordLabelText(env.naming(), Surface, Params, ChordName, Intervals, lines, derived, count, false,
                           GridWidth, wrap, Params.ChordNameFontSize, CountFretPositions(Intervals, ":"));
        }
        int16_t nameLines = 0;
        MeasureChordDiagram(env, Surface, ChordName, Intervals, TuningNames, CellWidth, CellHeight,
                            env.state.DiagramOffsetX, env.state.DiagramOffsetY, nameLines, FretSpacing, StringSpacing,
                            FretsShown, GridWidth, Params, UserLabel1, UserLabel1Lines, UserLabel2, UserLabel2Lines,
                            StringCount, FretPositionText);
        if (CellWidth == 0 || CellHeight == 0)
            return;
        const double ch = std::floor(CellHeight);
        if (ch == 0)
            throw RuntimeError(ErrDivisionByZero);
        int16_t cols = toCount(std::floor(SurfaceWidth - env.state.DiagramOffsetX) / CellWidth);
        Columns = cols <= 0 ? 1 : cols;
        int16_t rows = toCount((SurfaceHeight - env.state.DiagramOffsetY) / ch);
        Rows = rows <= 0 ? 1 : rows;
        OffsetX = env.state.DiagramOffsetX;
        OffsetY = env.state.DiagramOffsetY;
    } catch (...) {
    }
}

} // namespace qx

/*
 * Renders the fretboard and scale diagram. collect fills ScaleVoicing/ScaleIntervals from the
 * chord tables within the range and markers, then fills the CurrentSCD record. geometry places the
 * grid, and DrawFretboard2 layers labels, grid, overlay, formula, span net, formula again and
 * common-note rings. It does this through one shared renderer whose ShowDots and ShowCapoGraphic
 * settings it switches between layers. ColoursKept holds two shared renderer colours for each
 * drawing and restores them on exit. The grid-only and notes-only redraws use the top-of-picture
 * geometry; notes-only neither clears nor collects.
 */
#include "scales/neck/scalediagram.h"

#include "chord/fretboard.h"
#include "chord/fretwindow.h"
#include "foundation/context.h"
#include "foundation/numbers.h"
#include "foundation/tunings.h"
#include "platform/surface.h"
#include "scales/neck/overlay.h"
#include "theory/chordrecord.h"
#include "theory/naming.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

constexpr long kWhite = 16777215;

// Cuts to 30 characters or pads with spaces to 30; OverlayTitle trims the padding off again.
std::string padded30(const std::string &s)
{
    std::string out = s.substr(0, std::min<size_t>(s.size(), 30));
    out.resize(30, ' ');
    return out;
}

// Copies the marker slots into a StringTable, one per table entry, for CollectFretWindowNotes.
StringTable markerTable(const std::array<int16_t, FretMarkers::kSlots> &a)
{
    StringTable t{};
    for (size_t s = 0; s < t.size(); ++s)
        t[s] = a[s];
    return t;
}

// Keeps the renderer's shared colours as they were around one drawing.
struct ColoursKept {
    DiagramState &state;
    std::string root, other;
    // Saves colours 0 and 2 and sets the diagram's own for the drawing; the destructor puts them
    // back on every exit, early returns included.
    explicit ColoursKept(DiagramState &d) : state(d), root(d.DiagramColors[0]), other(d.DiagramColors[2])
    {
        d.DiagramColors[0] = "215";
        d.DiagramColors[2] = "0";
    }
    ~ColoursKept()
    {
        state.DiagramColors[0] = root;
        state.DiagramColors[2] = other;
    }
};

void setCapoOffsets(DiagramEnv &env, const ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    // Where each capo stands in the columns of this range.
    env.CapoFretOffset = {};
    env.EffectiveCapo = in.effectiveCapo;
    // The capo's column in this range: a capo at fret 3 gives 3 with FromFret 1 and -1, left of
    // the grid, with FromFret 5. Slot 0 and strings past NumStrings keep 0.
    for (int s = 1; s <= env.foundation.NumStrings && s < static_cast<int>(env.CapoFretOffset.size()); ++s)
        env.CapoFretOffset[static_cast<size_t>(s)] =
            static_cast<int16_t>(in.effectiveCapo[static_cast<size_t>(s)] - m.range.FromFret + 1);
}

void drawNotes(DiagramEnv &env, DrawSurface &s, ScaleDiagramModel &m, std::string &voicing, std::string &intervals,
               std::string caption)
{
    const int n = env.foundation.NumStrings;
    float ox = m.GridLeft, oy = m.GridTop;
    // The renderer gets local copies of the grid origin, and the column count is ToFret - FromFret
    // + 1: frets 3 to 7 give 5.
    gDrawFretboardDiagram(env, s, voicing, intervals, caption, 0, m.range.FromFret, static_cast<int16_t>(n), 1,
                          env.state.ScaleWindowParams, static_cast<int16_t>(m.range.ToFret - m.range.FromFret + 1),
                          static_cast<int16_t>(n), m.FretWidth, m.StringSpacing, m.GridWidth, m.GridHeight, false, ox,
                          oy);
}

void drawGrid(DiagramEnv &env, DrawSurface &s, ScaleDiagramModel &m)
{
    float ox = m.GridLeft, oy = m.GridTop;
    std::string v = m.CurrentSCD.Voicing;
    gDrawFretboardGrid(env, s, v, env.state.ScaleWindowParams, m.range.ToFret, m.range.FromFret,
                       env.foundation.NumStrings, m.FretWidth, m.StringSpacing, m.GridWidth, m.GridHeight, ox, oy);
}

void geometry(const DiagramEnv &env, ScaleDiagramModel &m, bool top)
{
    const int n = env.foundation.NumStrings;
    m.FretWidth = 340;
    m.StringSpacing = 355;
    // Fixed twip sizes: six strings make a grid 1700 wide and 2130 high, and LeftMargin 340 puts
    // it at x 640.
    m.GridWidth = static_cast<float>((n - 1) * 340);
    m.GridHeight = static_cast<float>(n * 355);
    m.OffsetX = 300;
    // The full picture leaves 400 twips above the grid for the title printed at y 150; the
    // grid-only and notes-only redraws start at 0.
    m.OffsetY = top ? 0.f : 400.f;
    m.GridLeft = static_cast<float>(m.LeftMargin) + m.OffsetX;
    m.GridTop = m.OffsetY;
}

void prepareRecord(const DiagramEnv &env, ScaleDiagramModel &m)
{
    // collect replaces these intervals, so they last only in the notes-only redraw, which does not
    // collect.
    m.CurrentSCD.Intervals = m.IntervalListText;
    m.CurrentSCD.StartFret = m.range.FromFret;
    for (int s = 1; s <= env.foundation.NumStrings && s <= kMaxStrings; ++s)
        m.CurrentSCD.StringFirstFret[static_cast<size_t>(s)] = env.foundation.StringFirstFret[static_cast<size_t>(s)];
}

} // namespace

// The notes of the range, and the record of what is shown.
static void collect(const DiagramEnv &env, ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    // BuildSCD runs after collecting and sets the first generated voicing; the collected notes
    // then replace it, leaving BuildSCD's names, tuning and counts.
    CollectScaleNotes(env, m, in);
    BuildSCD(env, m, in);
    m.CurrentSCD.Voicing = m.ScaleVoicing;
    m.CurrentSCD.Intervals = m.ScaleIntervals;
    m.CurrentSCD.StartFret = m.range.FromFret;
}

std::string TrimmedName(const std::string &name)
{
    return Trim(name);
}

void BuildSCD(const DiagramEnv &env, ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    FretboardDiagramRecord &r = m.CurrentSCD;
    const int n = env.foundation.NumStrings;
    r.Voicing = in.firstVoicing;
    r.Intervals = in.firstIntervals;
    r.TuningNames = in.tuning ? TuningNamesText(*in.tuning, n) : std::string();
    r.SpareText.clear();
    r.TuningNotes = in.tuning ? TuningNotesText(*in.tuning, n) : std::string();
    std::string name;
    std::string title = in.chordTitle;
    ChordLabelText2(env.naming(), title, name, in.firstIntervals, false);
    // The name ChordLabelText2 gives from the title and the first intervals, held at 30
    // characters.
    r.ChordName = padded30(name);
    r.LastFret = m.range.ToFret;
    r.StringCount = static_cast<int16_t>(n);
    r.TuningName = in.tuningName;
    r.TuningIndex = in.tuningIndex;
    r.VoicingNumber = 0;
    r.InstrumentID = env.foundation.InstrumentID;
}

void CollectScaleNotes(const DiagramEnv &env, ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    m.ScaleVoicing.clear();
    m.ScaleIntervals.clear();
    // Cleared first, so without chord data the diagram shows no notes.
    if (!in.chordData)
        return;
    FretWindowContext fw{*in.chordData};
    fw.NumStrings = env.foundation.NumStrings;
    fw.NeckFretCount = env.foundation.NeckFretCount;
    fw.ScaleDiagramFlipped = env.ScaleDiagramFlipped;
    fw.tuning = in.tuning;
    const int n = env.foundation.NumStrings;
    // The range, the markers' FROM and TO limits per slot and the Range mode all go to
    // CollectFretWindowNotes.
    CollectFretWindowNotes(fw, n, 1, m.range.FromFret, m.range.ToFret, 1, in.chordData->ChordDataCount[1],
                           markerTable(m.markers.FromLimit), markerTable(m.markers.ToLimit), m.rangeMode,
                           m.ScaleVoicing, m.ScaleIntervals);
}

SpanNetInput SpanInputs(const DiagramEnv &env, const ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    SpanNetInput sp;
    sp.span = m.span;
    // Open strings count as on when the window's SpareValue1 is non-zero.
    sp.openStrings = env.state.ScaleWindowParams.SpareValue1 != 0;
    sp.area = m.area;
    sp.flipped = env.ScaleDiagramFlipped;
    sp.cgwWidth = in.cgwWidth;
    sp.cgwFirstFret = in.cgwFirstFret;
    sp.fromFret = m.range.FromFret;
    sp.toFret = m.range.ToFret;
    sp.neckFrets = env.foundation.NeckFretCount;
    sp.fretWidth = m.FretWidth;
    sp.stringSpacing = m.StringSpacing;
    sp.gridLeft = m.GridLeft;
    sp.gridTop = m.GridTop;
    sp.dotSize = env.state.DotRadius;
    sp.tuning = in.tuning;
    return sp;
}

void DrawFretboard2(DiagramEnv &env, DrawSurface &s, ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    ColoursKept colours(env.state);
    DiagramParams &p = env.state.ScaleWindowParams;
    const int n = env.foundation.NumStrings;
    prepareRecord(env, m);
    s.clear(kWhite);

    collect(env, m, in);

    // Overlay notes in the range; an overlay with none there draws as if off.
    bool overlay = m.OverlayOn;
    m.OverlayVoicing.clear();
    m.OverlayIntervals.clear();
    m.CommonVoicing.clear();
    m.CommonIntervals.clear();
    if (overlay) {
        // Filtered against the scale before any swap, so the common lists are the overlay tokens
        // the scale also holds, whichever formula is in front.
        const OverlayNotes o = FilterOverlay(m.OverlaySCD.Voicing, m.OverlaySCD.Intervals, m.ScaleVoicing,
                                             m.range.FromFret, m.range.ToFret);
        m.OverlayVoicing = o.voicing;
        m.OverlayIntervals = o.intervals;
        m.CommonVoicing = o.commonVoicing;
        m.CommonIntervals = o.commonIntervals;
        // An overlay with no note in range means no swap, a plain title and no overlay layers.
        overlay = !o.voicing.empty();
    }
    const bool swapped = overlay && m.OverlaySwapped;
    // With the overlay in front, its notes take the scale's place for the capo, span net and main
    // layers, and the scale is drawn behind.
    if (swapped) {
        std::swap(m.ScaleVoicing, m.OverlayVoicing);
        std::swap(m.ScaleIntervals, m.OverlayIntervals);
    }
    m.Title = OverlayTitle(overlay, swapped, m.CurrentSCD.ChordName, m.OverlaySCD.ChordName);

    setCapoOffsets(env, m, in);
    // geometry must run before the labels, which step down by m.StringSpacing.
    geometry(env, m, false);

    // Open-string names left of the grid, clear of the strings' FROM markers
    // standing beside them: the font steps down until the widest fits.
    constexpr double kLabelLeft = 0, kLabelRoom = FretMarkers::kStringFromHomeLeft - 15 - kLabelLeft;
    s.setFontBold(true);
    s.setFontSize(10);
    s.setCurrentX(kLabelLeft);
    s.setCurrentY(400);
    if (m.stringLabels) {
        s.setForeColor(0);
        double y = std::floor(400 - s.textHeight("O") / 2);
        auto widest = [&] {
            double w = 0;
            for (int str = 1; str <= n && str <= 12; ++str)
                w = std::max(w, s.textWidth(in.stringLabels[static_cast<size_t>(str)]));
            return w;
        };
        // The font drops 0.25 point at a time from 10 until the widest label fits in kLabelRoom,
        // 150 - 15 = 135 twips, stopping at 6 points: at most 16 steps.
        while (widest() > kLabelRoom && s.fontSize() > 6)
            s.setFontSize(std::max(6.0, s.fontSize() - 0.25));
        for (int str = 1; str <= n && str <= 12; ++str) {
            // y advances before each print, so string 1's label stands one string spacing below
            // the starting line.
            y += m.StringSpacing;
            s.setCurrentX(kLabelLeft);
            s.setCurrentY(y);
            s.print(in.stringLabels[static_cast<size_t>(str)], false);
        }
        s.setFontSize(10);
    }
    // With line weights off, every string is drawn at weight 1.
    for (int str = 1; str <= n && str <= kMaxStrings; ++str)
        m.CurrentSCD.StringLineWeight[static_cast<size_t>(str)] =
            p.ShowStringLineWeights != 0 ? env.foundation.FretboardLineWeights[static_cast<size_t>(str)] : 1;

    drawGrid(env, s, m);

    if (overlay) {
        const int16_t mode = p.ShowDots;
        // Formats 0, 2, 3 and 4 become FormatIntervalsHalf for the overlay behind; any other is
        // kept, and the setting is restored after.
        if (mode == 0 || mode == 2 || mode == 3 || mode == 4)
            p.ShowDots = FormatIntervalsHalf;
        drawNotes(env, s, m, m.OverlayVoicing, m.OverlayIntervals, "");
        p.ShowDots = mode;
    }

    // The first pass carries the capo and the title caption. The span net is then worked out on
    // the surface from the same notes. A second pass without capo or caption puts the notes back
    // over the net, and ShowCapoGraphic is left off.
    p.ShowCapoGraphic = kTrue;
    drawNotes(env, s, m, m.ScaleVoicing, m.ScaleIntervals, m.Title);
    ComputeSpanNet(s, m.ScaleVoicing, m.ScaleIntervals, SpanInputs(env, m, in), m.range.FretOffset);
    p.ShowCapoGraphic = kFalse;
    drawNotes(env, s, m, m.ScaleVoicing, m.ScaleIntervals, "");

    if (overlay) {
        const int16_t mode = p.ShowDots;
        // Common notes get the ring format last, on top of every other layer.
        p.ShowDots = FormatCommonRing;
        drawNotes(env, s, m, m.CommonVoicing, m.CommonIntervals, "");
        p.ShowDots = mode;
    }
    // Undoes the swap so the model holds the scale in ScaleVoicing between drawings.
    if (swapped) {
        std::swap(m.ScaleVoicing, m.OverlayVoicing);
        std::swap(m.ScaleIntervals, m.OverlayIntervals);
    }

    // The title is printed last at 14 bold; the size is put back and bold turned off.
    const double size = s.fontSize();
    s.setFontSize(14);
    s.setFontBold(true);
    s.setCurrentX(m.OffsetX);
    s.setCurrentY(150);
    s.setForeColor(0);
    s.print(m.Title, false);
    s.setFontSize(size);
    s.setFontBold(false);
}

void DrawFretboardGridOnly(DiagramEnv &env, DrawSurface &s, ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    ColoursKept colours(env.state);
    prepareRecord(env, m);
    s.clear(kWhite);
    // Clears and collects like the full picture but draws no labels, overlay, net or title.
    collect(env, m, in);
    setCapoOffsets(env, m, in);
    geometry(env, m, true);
    drawGrid(env, s, m);
}

void DrawFretboardNotesOnly(DiagramEnv &env, DrawSurface &s, ScaleDiagramModel &m, const ScaleDiagramInputs &in)
{
    ColoursKept colours(env.state);
    // Neither clears nor collects: the notes left by the last collect are drawn over whatever the
    // surface holds, with no overlay, net or title.
    prepareRecord(env, m);
    setCapoOffsets(env, m, in);
    geometry(env, m, true);
    drawNotes(env, s, m, m.ScaleVoicing, m.ScaleIntervals, "");
}

} // namespace qx

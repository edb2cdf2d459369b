/*
 * Draws the tablature view onto a DrawSurface in the units of a TabLayout, and renders a
 * three-measure plain-text tab for export. DrawTabView sets the order: it lays out and shades the
 * bands, then draws the meter and annotations. Staff, measure lines, fret numbers with stems or
 * brackets, and the measure number follow only when the tab staff band is open. A step's Step
 * value is its column and its StringNumber its row. Annotations live in a list whose slot 0 is
 * never drawn. Repeat signs are drawn through separate entry points.
 */
#include "scales/tab/tabdraw.h"

#include "foundation/numbers.h"
#include "foundation/fields.h"
#include "platform/bytefile.h"
#include "platform/surface.h"
#include "theory/voicingtext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace qx {

namespace {

constexpr double Pi = std::numbers::pi;

// Example: LeftMargin 200, ColumnWidth 100, c 2 gives 550.
double columnX(const TabLayout &l, double c)
{
    return l.LeftMargin + (c + 1.5) * l.ColumnWidth;
}
// String 1 lies one StringSpacing below TabTop.
double stringY(const TabLayout &l, double s)
{
    return l.TabTop + s * l.StringSpacing;
}

void printAt(DrawSurface &p, double x, double y, const std::string &text)
{
    p.setCurrentX(x);
    p.setCurrentY(y);
    p.print(text, false);
}

// A number as the program prints one: a blank before a positive value.
std::string numberText(long v)
{
    // Example: 4 gives " 4" and −1 gives "−1".
    return v >= 0 ? " " + std::to_string(v) : std::to_string(v);
}

// d may be fractional, so +0.5 reaches the middle of a division. Example: DivisionsPerMeasure 16,
// ColumnWidth 100, FirstMeasure 1, LeftMargin 0, m 2, d 4 gives 1600 + 150 + 400 = 2150.
double annotationX(const TabLayout &l, double m, double d)
{
    return l.DivisionsPerMeasure * l.ColumnWidth * (m - l.FirstMeasure) + 1.5 * l.ColumnWidth + l.LeftMargin +
           l.ColumnWidth * d;
}

void drawRepeat(const TabLayout &l, const TabBands &bands, DrawSurface &p, int m, int n, int start, double sign)
{
    const double x = (static_cast<double>(l.DivisionsPerMeasure) / l.BeatUnit) *
                         (static_cast<double>(m - start) * l.BeatsPerMeasure) * l.ColumnWidth +
                     l.LeftMargin + 2 * l.ColumnWidth;
    const double y1 = bands[BandTabStaff].Top + l.StringSpacing;
    const double y2 = y1 + (n - 1) * l.StringSpacing;
    p.setDrawWidth(1);
    p.setForeColor(0);
    p.setDrawStyle(DrawSolid);
    // min and max keep the box corners ordered for either sign.
    p.filledBox(std::min(x, x + sign * 35), y1, std::max(x, x + sign * 35), y2, 0);
    p.line(x + sign * 80, y1, x + sign * 80, y2);
    const double centre = y1 + (n - 1) * l.StringSpacing / 2;
    const double gap = n % 2 == 1 ? l.StringSpacing / 2 : l.StringSpacing;
    p.setFillStyle(FillSolid);
    p.setFillColor(0);
    p.circle(x + sign * 150, centre - gap, 25);
    p.circle(x + sign * 150, centre + gap, 25);
    p.setFillStyle(FillTransparent);
}

} // namespace

TabAnnotationList NewTabAnnotationList()
{
    // The list starts with two default records, and drawing starts at index 1.
    return TabAnnotationList(2);
}

void DrawMeterBar(const TabLayout &l, const TabBands &bands, DrawSurface &p, double width)
{
    if (!bands[BandMeter].Open)
        return;
    const int columns = TabVisibleColumns(l, width);
    const int per = TabColumnsPerMeasure(l);
    // This counts columns per beat, rounded; 0 beats per measure falls back to 1 so nothing
    // divides by zero. Example: 16 / 4 gives 4.
    const int beat =
        l.BeatsPerMeasure == 0
            ? 1
            : static_cast<int>(std::nearbyint(static_cast<double>(l.DivisionsPerMeasure) / l.BeatsPerMeasure));
    p.setDrawWidth(1);
    p.setForeColor(l.MeasureColor);
    p.setFontSize(l.FretFontSize);
    p.line(l.MeterLeft - 20, l.MeterTop, l.MeterLeft + (columns - 1) * l.ColumnWidth, l.MeterTop);
    for (int g = 1; g <= columns; ++g) {
        const double x = l.MeterLeft + (g - 1) * l.ColumnWidth;
        double len;
        // This is true for the first column of each measure (g = 1, 17, 33 for per 16). Using 1 %
        // per keeps the test right when per is 1.
        if (per > 0 && g % per == 1 % per) {
            p.setDrawWidth(l.MeasureTickWidth);
            p.setForeColor(l.MeasureColor);
            len = l.LongTick;
        } else {
            p.setDrawWidth(l.BeatTickWidth);
            p.setForeColor(l.BeatColor);
            // Columns that are multiples of beat get ShortTick; the others get LongTick.
            len = (beat != 0 && g % beat != 0) ? l.LongTick : l.ShortTick;
        }
        p.line(x, l.MeterTop, x, l.MeterTop + len);
    }
}

void DrawMeasureLines(const TabLayout &l, DrawSurface &p, double width, int n)
{
    const int columns = TabVisibleColumns(l, width);
    const int per = TabColumnsPerMeasure(l);
    p.setDrawWidth(1);
    p.setFontSize(l.FretFontSize);
    p.setForeColor(l.StaffColor);
    // The pen and font are still set, but with no columns per measure no line is drawn.
    if (per <= 0)
        return;
    // Example: per 16 draws a line at i = 17, at x = LeftMargin + 18 × ColumnWidth.
    for (int i = 2; i <= columns + 1; ++i) {
        if (i % per != 1 % per)
            continue;
        const double x = l.LeftMargin + (i + 1) * l.ColumnWidth;
        p.line(x, stringY(l, 1), x, stringY(l, 1) + (n - 1) * l.StringSpacing);
    }
}

void DrawTabStaff(const TabLayout &l, DrawSurface &p, double width, DrawSurface *second, int n)
{
    p.setDrawWidth(1);
    p.setForeColor(0);
    p.setDrawStyle(DrawSolid);
    // per is clamped to 1 so the division below cannot be by zero.
    const int per = std::max(1, TabColumnsPerMeasure(l));
    // Example: width 10000, TabLeft 200, per 16, ColumnWidth 100 give m = floor(9800/1600) = 6
    // whole measures, and xe = 9600 + 200 + 200 − RightMargin.
    const double m = std::floor((width - l.TabLeft) / (per * l.ColumnWidth));
    const double xe = m * per * l.ColumnWidth + 2 * l.ColumnWidth + l.TabLeft - l.RightMargin;

    p.setForeColor(l.StaffColor);
    for (int s = 1; s <= n; ++s)
        p.line(l.TabLeft, stringY(l, s), xe, stringY(l, s));
    p.line(l.TabLeft, stringY(l, 1), l.TabLeft, stringY(l, n));
    p.line(l.TabLeft + 25, stringY(l, 1), l.TabLeft + 25, stringY(l, n));

    p.setForeColor(l.ClefColor);
    p.setFontSize(l.ClefFontSize);
    p.setFontBold(true);
    const double mid = l.TabTop + (n / 2.0) * l.StringSpacing;
    const double x = 1.6 * l.TabLeft;
    double h = p.textHeight("T");
    // T sits above mid, A on it and B below. Each letter is raised by half of how far its height
    // exceeds 200.
    printAt(p, x, mid - 1.5 * h / 2 - (h - 200) / 2, "T");
    h = p.textHeight("A");
    printAt(p, x, mid - (h - 200) / 2, "A");
    h = p.textHeight("B");
    printAt(p, x, mid + 1.55 * h / 2 - (h - 200) / 2, "B");

    // The time signature is drawn only with a positive font size, beats above the staff centre and
    // beat unit below.
    if (l.TimeSignatureFontSize > 0) {
        p.setForeColor(l.ClefColor);
        p.setFontSize(l.TimeSignatureFontSize);
        p.setFontBold(true);
        const double ht = p.textHeight("T");
        const double c = l.TabTop + (n - 1) * l.StringSpacing / 2;
        printAt(p, 2 * l.TabLeft, c - 0.33 * ht, numberText(l.BeatsPerMeasure));
        printAt(p, l.LeftMargin + l.TabLeft, c + 0.33 * ht, numberText(l.BeatUnit));
        p.setFontName("Arial");
        p.setFontBold(false);
    }
    // This leaves the fret font set for the notes that follow. second may be the same surface, as
    // in DrawTabView.
    p.setFontSize(l.FretFontSize);
    if (second)
        second->setFontSize(l.FretFontSize);
}

void DrawTabNotes(const TabLayout &l, const TabBands &bands, DrawSurface &p, const NoteSequence &seq, int first,
                  int last)
{
    first = std::max(first, 1);
    last = std::min(last, seq.count());
    for (int i = first; i <= last; ++i) {
        const NoteStep &st = seq.at(i);
        const std::string t = std::to_string(st.Fret);
        // Each fret number is centred on its Step's column and its string's row.
        printAt(p, columnX(l, st.Step) - p.textWidth(t) / 2, stringY(l, st.StringNumber) - p.textHeight(t) / 2, t);
    }
    const double bandBottom = bands[BandTabStaff].Top + bands[BandTabStaff].Height;
    // next marks the first step of the group still to finish, so each group gets one stem or
    // bracket.
    int next = first;
    for (int i = first; i <= last; ++i) {
        if (i != next)
            continue;
        const NoteStep &si = seq.at(i);
        int top = i, bottom = i;
        // Among steps with the same Step, top and bottom track the lowest and highest string
        // numbers. The scan stops at the first later step with a greater Step.
        for (int j = i + 1; j <= last; ++j) {
            const NoteStep &sj = seq.at(j);
            if (sj.Step == si.Step) {
                if (sj.StringNumber < seq.at(top).StringNumber)
                    top = j;
                if (sj.StringNumber > seq.at(bottom).StringNumber)
                    bottom = j;
            } else {
                next = j;
                if (sj.Step > si.Step)
                    break;
            }
        }
        const double x = columnX(l, si.Step);
        const double s = l.StringSpacing;
        const int v = static_cast<int>(si.NoteValue);
        // A whole NoteValue of 4, 8, 16, 32 or 64 gets a single stem down to near the band bottom.
        // Any other value, including the default 0 or 4.5, gets the bracket below.
        if (si.NoteValue == v && (v == 4 || v == 8 || v == 16 || v == 32 || v == 64)) {
            const double xs = x - p.textWidth("24") / 2;
            p.line(xs, l.TabTop + (si.StringNumber + 0.5) * s, xs, bandBottom - s / 2);
        } else {
            const double w = p.textWidth("77");
            const double xl = x - w / 2 - 20, xr = x + w / 2;
            const double ytop = l.TabTop + (seq.at(top).StringNumber - 0.25) * s;
            const double ybot = l.TabTop + (seq.at(bottom).StringNumber + 0.25) * s;
            p.line(xl, ytop + 0.5 * s, xl, bandBottom - s / 3);
            // The bracket spans from just above the group's top string to just below its bottom
            // string, with arcs closing both ends.
            p.line(xl, ytop, xl, l.TabTop + (si.StringNumber + 0.25) * s);
            p.line(xr, ytop, xr, ybot);
            p.arc(x - 10, ybot, w / 2 + 10, Pi, 2 * Pi);
            p.arc(x - 10, ytop, w / 2 + 10, 0, Pi);
        }
    }
}

void DrawChordAsTab(const TabLayout &l, DrawSurface &p, int n, const std::string &voicing)
{
    p.setDrawWidth(1);
    p.setForeColor(0);
    p.setDrawStyle(DrawSolid);
    const std::string t = FormatVoicingText(voicing, n);
    p.setFontSize(l.FretFontSize);
    p.setForeColor(l.FretColor);
    p.setFontBold(true);
    const double x = l.TabLeft + (n / 2.0) * l.StringSpacing;
    const double h = p.textHeight("T");
    for (int b = 1; b <= n; ++b) {
        // Field b goes to row n − b + 1, so with n 6 field 1 lands on string 6. "X" and "x" fields
        // are skipped.
        const std::string f = GetField(t, b, " ");
        if (f == "X" || f == "x")
            continue;
        printAt(p, x, l.TabTop + (n - b + 1) * l.StringSpacing - h / 2, f);
    }
}

double DrawMeasureNumber(const TabLayout &l, const TabBands &bands, DrawSurface &p, long number)
{
    p.setDrawWidth(1);
    p.setForeColor(l.MeasureColor);
    p.setFontSize(l.FretFontSize);
    p.setFontBold(true);
    // y is returned so the caller can place other items against the number.
    const double y = bands[BandTabStaff].Top - 0.1 * l.StringSpacing;
    printAt(p, l.LeftMargin, y, std::to_string(number));
    return y;
}

void DrawTabView(TabLayout &l, TabBands &bands, DrawSurface &layer, double width, const NoteSequence &seq,
                 const TabAnnotationList &annotations, int firstStep, int, int n)
{
    LayoutTabBands(l, bands, layer, n);
    ShadeTabBands(l, bands, layer, width);
    if (bands[BandMeter].Open)
        DrawMeterBar(l, bands, layer, width);
    if (bands[BandAnnotations].Open)
        DrawTabAnnotations(l, bands, layer, annotations, bands[BandAnnotations].ForeColor,
                           static_cast<int>(l.FirstMeasure), static_cast<int>(l.LastMeasure),
                           static_cast<int>(l.FirstDivision), static_cast<int>(l.LastDivision), 0, 0);
    if (!bands[BandTabStaff].Open)
        return;
    DrawTabStaff(l, layer, width, &layer, n);
    DrawMeasureLines(l, layer, width, n);
    layer.setForeColor(bands[BandTabStaff].ForeColor);
    layer.setFontBold(bands[BandTabStaff].FontBold);
    // All steps are drawn; firstStep only chooses the measure number.
    DrawTabNotes(l, bands, layer, seq, 1, seq.count());
    long number = 1;
    // The measure number comes from step firstStep's Measure when that step exists; otherwise it
    // is 1.
    if (seq.count() > 0 && firstStep >= 1 && firstStep <= seq.count())
        number = seq.at(firstStep).Measure;
    DrawMeasureNumber(l, bands, layer, number);
}

std::string TabText(const TabLayout &l, const NoteSequence &seq, int n)
{
    const int per = TabColumnsPerMeasure(l);
    // The text holds three measures of per columns at four characters each. Example: per 4 gives
    // 52 characters, with bars at positions 1, 18, 34 and 52.
    const int len = 4 * (3 * per + 1);
    std::string out;
    for (int s = 1; s <= n; ++s) {
        std::string line(static_cast<size_t>(std::max(len, 2)), '-');
        line.front() = '|';
        line.back() = '|';
        for (int k = 1; k <= 2; ++k) {
            const int pos = 4 * per * k + 2;
            if (pos >= 1 && pos <= len)
                line[static_cast<size_t>(pos - 1)] = '|';
        }
        for (int i = 1; i <= seq.count(); ++i) {
            const NoteStep &st = seq.at(i);
            // Only steps on this row and in measures 1–3 are written.
            if (st.StringNumber != s || st.Measure > 3)
                continue;
            const std::string f = std::to_string(st.Fret);
            // Example: per 4, measure 2, beat 1 gives p = 20, so the fret's first digit lands at
            // position 20.
            const int p = 4 * (per * (st.Measure - 1) + st.Beat);
            for (size_t c = 0; c < f.size(); ++c) {
                const int pos = p + static_cast<int>(c);
                if (pos >= 1 && pos <= len) // a step outside the three measures is left out
                    line[static_cast<size_t>(pos - 1)] = f[c];
            }
        }
        out += line;
        out += "\r\n";
    }
    return out;
}

bool ExportTabText(const TabLayout &l, const NoteSequence &seq, int n, const std::filesystem::path &target,
                   std::string *error)
{
    // This returns whatever saveAtomically reports, and error is passed straight through.
    return saveAtomically(target, TabText(l, seq, n), error);
}

void AddTabAnnotation(TabAnnotationList &list, int kind, const std::string &text, int startMeasure, int endMeasure,
                      int startDivision, int endDivision, long value1, long value2)
{
    // An empty list first gets slot 0, so records start at index 1.
    if (list.empty())
        list.resize(1);
    TabAnnotation a;
    a.Kind = kind;
    a.Text = text;
    a.StartMeasure = startMeasure;
    a.EndMeasure = endMeasure;
    a.StartDivision = startDivision;
    a.EndDivision = endDivision;
    a.Visible = true;
    a.Value1 = value1;
    a.Value2 = value2;
    // Before the first record with a smaller start; a new lowest start goes
    // last, where drawing finds it (slot 0 is never drawn).
    size_t d = list.size();
    // Example: with starts [·, 5, 3], adding 4 goes to index 2, giving [·, 5, 4, 3]. Adding 2 goes
    // last. An equal start goes after the existing records with that start.
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].StartMeasure < startMeasure) {
            d = i;
            break;
        }
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(d), a);
}

void DrawTabAnnotations(const TabLayout &l, const TabBands &bands, DrawSurface &p, const TabAnnotationList &list,
                        long color, int firstMeasure, int lastMeasure, int firstDivision, int lastDivision, int from,
                        int to)
{
    if (!bands[BandAnnotations].Open)
        return;
    // An empty list makes upper −1, so nothing is drawn. to 0 means up to the last record, and
    // from 0 means 1.
    const int upper = static_cast<int>(list.size()) - 1;
    if (to == 0 || to > upper)
        to = upper;
    if (from == 0)
        from = 1;
    for (int r = from; r <= to; ++r) {
        const TabAnnotation &a = list[static_cast<size_t>(r)];
        // Measures and divisions are checked each on their own, and only records wholly inside the
        // window are drawn.
        if (!(a.Visible && a.StartMeasure >= firstMeasure && a.EndMeasure <= lastMeasure &&
              a.StartDivision >= firstDivision && a.EndDivision <= lastDivision))
            continue;
        const std::string text = Trim(a.Text);
        const double y = l.AnnotationsTop;
        p.setForeColor(color);
        switch (a.Kind) {
        // These kinds print text centred on the start, then a dotted line to half a division past
        // the end. It closes with a solid 100-unit stroke and a 50-unit downward tick.
        case 14:
        case 15:
        case 20:
        case 53: {
            p.setFontSize(l.AnnotationFontSize);
            // Centring uses the trimmed text's width, but the untrimmed text is printed.
            const double x0 = annotationX(l, a.StartMeasure, a.StartDivision) - p.textWidth(text) / 2;
            printAt(p, x0, y, a.Text);
            p.setDrawWidth(1);
            const double h = p.textHeight("0");
            const double yl = l.AnnotationsTop + h / 2;
            const double xe = annotationX(l, a.EndMeasure, a.EndDivision + 0.5);
            p.setDrawStyle(DrawDot);
            p.line(x0 + p.textWidth(a.Text), yl, xe, yl);
            p.setDrawStyle(DrawSolid);
            p.line(xe - 100, yl, xe, yl);
            p.line(xe, yl, xe, yl + 50);
            break;
        }
        case 10:
        case 21: {
            p.setFontSize(l.AnnotationFontSize);
            const double x0 = annotationX(l, a.StartMeasure, a.StartDivision) - p.textWidth(text) / 2;
            printAt(p, x0, y, a.Text);
            const double xe = annotationX(l, a.EndMeasure, a.EndDivision);
            const double h = p.textHeight("0");
            const double rad = h / 6, yc = l.AnnotationsTop + h / 3, x1 = x0 + p.textWidth(a.Text);
            // Example: h 180 gives rad 30, and a run of 900 units gives floor(900/90) + 1 = 11 arc
            // pairs.
            const int count = rad > 0 ? static_cast<int>(std::floor((xe - x1) / (3 * rad))) + 1 : 0;
            p.setDrawStyle(DrawSolid);
            p.setDrawWidth(1);
            for (int i = 1; i <= count; ++i) {
                p.arc(x1 + 4 * rad * (i - 1), yc, rad, Pi, 2 * Pi);
                p.arc(x1 + 2 * rad + 4 * rad * (i - 1), yc, rad, 0, Pi);
            }
            break;
        }
        case 16: {
            // Kind 16 centres at size +2, prints italic at +1, then repeats "~" in bold at +3. The
            // count comes from the text's width at +3.
            p.setFontSize(l.AnnotationFontSize + 2);
            const double x0 = annotationX(l, a.StartMeasure, a.StartDivision) - p.textWidth(text) / 2;
            p.setFontSize(l.AnnotationFontSize + 1);
            p.setFontItalic(true);
            printAt(p, x0, y, a.Text);
            p.setFontBold(true);
            p.setFontSize(l.AnnotationFontSize + 3);
            const double w = p.textWidth(text);
            const double h = p.textHeight("0");
            const int count =
                w > 0 ? static_cast<int>(std::floor((annotationX(l, a.EndMeasure, a.EndDivision + 0.5) - x0) / w)) + 1
                      : 0;
            const double yt = l.AnnotationsTop + h / 4;
            const double tw = p.textWidth("~");
            for (int i = 1; i <= count; ++i)
                printAt(p, x0 + tw - 30 + (i - 1) * tw, yt - h / 2, "~");
            p.setDrawWidth(1);
            p.setFontBold(false);
            p.setFontItalic(false);
            break;
        }
        case 99: {
            p.setFontSize(7);
            // Kind 99 centres by the width at size 7 but prints at the annotation size.
            const double x0 = annotationX(l, a.StartMeasure, a.StartDivision) - p.textWidth(text) / 2;
            p.setFontSize(l.AnnotationFontSize);
            printAt(p, x0, y, a.Text);
            break;
        }
        default: break;
        }
    }
}

void DrawForwardRepeat(const TabLayout &l, const TabBands &bands, DrawSurface &p, int m, int n, int start)
{
    drawRepeat(l, bands, p, m, n, start, 1);
}

void DrawBackwardRepeat(const TabLayout &l, const TabBands &bands, DrawSurface &p, int m, int n, int start)
{
    // Passing m + 1 with sign −1 puts the mirrored sign at the end of measure m.
    drawRepeat(l, bands, p, m + 1, n, start, -1);
}

} // namespace qx

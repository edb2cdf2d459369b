/*
 * Sets up and queries the geometry of the tablature view. InitTabLayout restores the defaults and
 * the seven band rows. LayoutTabBands then stacks the bands, writing each band's position both
 * into the layout fields and into its TabBand row. ShadeTabBands and TabBandAt read those results,
 * so they depend on a layout pass made with the current open flags. The column routines turn the
 * time signature and a picture width or an x position into columns, measures and divisions.
 */
#include "scales/tab/tablayout.h"

#include "platform/surface.h"

#include <cmath>

namespace qx {

void InitTabLayout(TabLayout &layout, TabBands &bands)
{
    // Every field goes back to its default before the bands are reset, so settings from an earlier
    // piece do not survive.
    layout = TabLayout{};
    struct Row {
        const char *name;
        bool open;
        long fore;
        int size;
        bool bold;
        long back;
    };
    // Rows in band order 1..7: name, open, fore colour, font size, bold, back colour.
    static const Row rows[7] = {
        {"Meter Bar", true, 8388736, 10, false, 15790320},
        {"Chord Names", false, 12632319, 12, false, 12632319},
        {"Chord Diagrams", false, 16761087, 11, false, 16761087},
        {"Chord Control Bar", false, 11779555, 0, false, 11779555},
        {"Annotations", true, 8421504, 7, false, 12648447},
        {"TAB Staff", true, 16711680, 10, true, 12648447},
        {"Lyrics", false, 0, 10, false, 12648384},
    };
    bands = TabBands{};
    for (int b = 1; b <= 7; ++b) {
        const Row &r = rows[b - 1];
        TabBand &band = bands[b];
        band.Name = r.name;
        band.Open = r.open;
        band.ForeColor = r.fore;
        band.FontSize = r.size;
        band.FontBold = r.bold;
        band.BackColor = r.back;
    }
}

double TabTextHeight(DrawSurface &picture, double fontSize)
{
    // The surface's own size is saved and put back, so measuring never changes the font the caller
    // draws with.
    const double before = picture.fontSize();
    picture.setFontSize(fontSize);
    const double h = picture.textHeight("0");
    picture.setFontSize(before);
    return h;
}

void LayoutTabBands(TabLayout &layout, TabBands &bands, DrawSurface &picture, int stringCount)
{
    layout.RightMargin = 100;
    layout.LeftMargin = 300;
    layout.TopMargin = 300;
    layout.MeterTop = layout.TopMargin;
    double y = 300;
    // With the default ColumnWidth of 370 this is 925 + 300 = 1225, the centre of column 1.
    layout.MeterLeft = layout.ColumnWidth * 2.5 + 300;
    // With the defaults this is 150 + 50 + 30 + 50 = 280, so an open meter bar moves y from 300 to
    // 580.
    layout.MeterHeight = layout.LongTick + 50 + layout.MarkerRadius + 50;

    TabBand &meter = bands[BandMeter];
    meter.Left = layout.MeterLeft;
    meter.Top = y;
    meter.Height = layout.MeterHeight;
    if (meter.Open) {
        y = layout.MeterTop + layout.MeterHeight;
    } else {
        // A closed meter keeps meter.Top at 300 but gets a layout top of 0 and a height of 0, so
        // TabBandAt skips it and the next band starts at 300.
        layout.MeterTop = 0;
        meter.Height = 0;
    }

    // Half a column left of MeterLeft, so these bands start at the left edge of column 1: 1225 -
    // 185 = 1040 with the defaults.
    const double columnLeft = layout.MeterLeft - layout.ColumnWidth / 2;
    struct Slot {
        double *left, *top, *height;
        double h;
    };
    // The order must match the enum from BandChordNames to BandLyrics, because the loop picks
    // slots[b - BandChordNames]. Every height is measured, even for closed bands.
    const Slot slots[] = {
        {&layout.ChordNamesLeft, &layout.ChordNamesTop, &layout.ChordNamesHeight,
         TabTextHeight(picture, layout.ChordNameFontSize)},
        {&layout.ChordDiagramsLeft, &layout.ChordDiagramsTop, &layout.ChordDiagramsHeight, 720},
        {&layout.ControlBarLeft, &layout.ControlBarTop, &layout.ControlBarHeight, TabTextHeight(picture, 8)},
        {&layout.AnnotationsLeft, &layout.AnnotationsTop, &layout.AnnotationsHeight,
         TabTextHeight(picture, layout.AnnotationFontSize)},
        {&layout.TabLeft, &layout.TabTop, &layout.TabHeight,
         (stringCount - 1) * layout.StringSpacing + 3 * layout.StringSpacing +
             TabTextHeight(picture, layout.FretFontSize)},
        {&layout.LyricsLeft, &layout.LyricsTop, &layout.LyricsHeight,
         TabTextHeight(picture, bands[BandLyrics].FontSize)},
    };
    // For six strings the staff band is 5 x 210 + 3 x 210 = 1680 twips plus the fret digit height.
    for (int b = BandChordNames; b <= BandLyrics; ++b) {
        const Slot &s = slots[b - BandChordNames];
        TabBand &band = bands[b];
        const double left = b == BandTabStaff ? layout.LeftMargin : columnLeft;
        *s.left = left;
        *s.top = y;
        *s.height = s.h;
        band.Left = left;
        band.Top = y;
        band.Height = s.h;
        if (band.Open) {
            y += s.h;
        } else {
            *s.top = 0;
            band.Height = 0;
        }
    }
}

void ShadeTabBands(const TabLayout &layout, const TabBands &bands, DrawSurface &picture, double pictureWidth)
{
    for (int b = 1; b <= 7; ++b) {
        const TabBand &band = bands[b];
        if (band.Open)
            picture.filledBox(layout.LeftMargin / 2, band.Top, pictureWidth - 500, band.Top + band.Height,
                              band.BackColor);
    }
}

void TabBandAt(const TabLayout &layout, double, double y, int &band)
{
    const double tops[7] = {layout.MeterTop,       layout.ChordNamesTop, layout.ChordDiagramsTop, layout.ControlBarTop,
                            layout.AnnotationsTop, layout.TabTop,        layout.LyricsTop};
    const double heights[7] = {layout.MeterHeight,      layout.ChordNamesHeight,  layout.ChordDiagramsHeight,
                               layout.ControlBarHeight, layout.AnnotationsHeight, layout.TabHeight,
                               layout.LyricsHeight};
    for (int b = 0; b < 7; ++b) {
        // The comparisons are strict, so a y that lies exactly on a band's top edge falls into no
        // band.
        if (tops[b] > 0 && tops[b] < y && y < tops[b] + heights[b]) {
            band = b + 1;
            return;
        }
    }
}

int TabColumnsPerMeasure(const TabLayout &layout)
{
    // With zero beats the division would be by zero, so the divisions are returned as they stand.
    if (layout.BeatsPerMeasure == 0)
        return layout.DivisionsPerMeasure;
    const double per =
        layout.BeatsPerMeasure * (static_cast<double>(layout.DivisionsPerMeasure) / layout.BeatsPerMeasure);
    // With the defaults this is 4 x (8 / 4) = 8.
    return static_cast<int>(std::nearbyint(per));
}

int TabVisibleColumns(const TabLayout &layout, double pictureWidth)
{
    // For example, a width of 9000 with the margins set by LayoutTabBands (100 and 300) gives
    // floor(8600 / 370) - 1 = 22 columns. With 8 per measure, that becomes 16.
    const int n =
        static_cast<int>(std::floor((pictureWidth - layout.RightMargin - layout.LeftMargin) / layout.ColumnWidth)) - 1;
    const int per = TabColumnsPerMeasure(layout);
    if (per <= 0 || n <= 0)
        return 0;
    return per * (n / per);
}

void TabPointToMeasure(const TabLayout &layout, double x, double, int &measure, int &division)
{
    const double w = layout.ColumnWidth;
    const double x0 = layout.MeterLeft;
    // Adding 0.99 of a column moves x into column 1 just past that column's left edge. With the
    // defaults, x = 1300 gives floor(626.3 / 370) = 1 and x = 4100 gives 9.
    const int c = static_cast<int>(std::floor((x - (x0 - w / 2) + 0.99 * w) / w));
    double n = layout.BeatUnit == 0
                   ? layout.DivisionsPerMeasure
                   : static_cast<double>(layout.DivisionsPerMeasure) / layout.BeatUnit * layout.BeatsPerMeasure;
    if (n <= 0)
        n = 1;
    // (c - 1) / n is a floating division. For c = 9 and n = 8 (defaults), measure = floor(8 / 8) +
    // 1 = 2 and division = 9 - 8 = 1.
    measure = static_cast<int>(std::floor((c - 1) / n)) + 1;
    division = static_cast<int>(std::lround(c - n * (measure - 1)));
}

} // namespace qx

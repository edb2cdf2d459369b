// Geometry of the tablature view: the layout record, the seven stacked bands
// (Meter Bar, Chord Names, Chord Diagrams, Chord Control Bar, Annotations,
// TAB Staff, Lyrics), their stacking, shading and hit test. All positions
// are twips; colours are numbers red + 256 green + 65536 blue.
#pragma once

#include <array>
#include <string>

namespace qx {

class DrawSurface;

enum TabBandIndex {
    BandMeter = 1,
    BandChordNames = 2,
    BandChordDiagrams = 3,
    BandControlBar = 4,
    BandAnnotations = 5,
    BandTabStaff = 6,
    BandLyrics = 7
};

struct TabBand {
    std::string Name;
    bool Open = false;
    double Left = 0;
    double Top = 0; // keeps the running position even when closed
    double Height = 0;
    long ForeColor = 0;
    int FontSize = 0;
    bool FontBold = false;
    long BackColor = 0;
};

// Rows 1..7 (row 0 unused). One table serves every layout of the program.
struct TabBands {
    std::array<TabBand, 8> row;
    TabBand &operator[](int band) { return row.at(static_cast<size_t>(band)); }
    const TabBand &operator[](int band) const { return row.at(static_cast<size_t>(band)); }
};

struct TabLayout {
    long MeasureColor = 8388736;
    long BeatColor = 16711680;
    long FretColor = 16711680;
    long StaffColor = 0;
    long ClefColor = 0;
    int BeatTickWidth = 1;
    int MeasureTickWidth = 2;
    int BeatsPerMeasure = 4;
    int BeatUnit = 4;
    int DivisionsPerMeasure = 8;
    double ColumnWidth = 370;
    double StringSpacing = 210;
    double RightMargin = 0;
    double LeftMargin = 300;
    double TopMargin = 300;
    double AnnotationsLeft = 0, AnnotationsTop = 0;
    double LyricsLeft = 0, LyricsTop = 0;
    double TabLeft = 0, TabTop = 0; // string s lies at TabTop + s x StringSpacing
    double ChordNamesLeft = 0, ChordNamesTop = 0;
    double ChordDiagramsLeft = 0, ChordDiagramsTop = 0;
    double ControlBarLeft = 0, ControlBarTop = 0;
    double MeterLeft = 0, MeterTop = 0; // MeterLeft: centre of column 1
    double MeterHeight = 0, ChordNamesHeight = 0, ChordDiagramsHeight = 0, ControlBarHeight = 0, AnnotationsHeight = 0,
           TabHeight = 0, LyricsHeight = 0;
    double LongTick = 150;
    double ShortTick = 100;
    double MarkerRadius = 30;
    int AnnotationFontSize = 7;
    int ClefFontSize = 18;
    int TimeSignatureFontSize = 18; // 0: no time signature
    int FretFontSize = 10;
    int ChordNameFontSize = 12;
    long FirstMeasure = 0;
    long LastMeasure = 3;
    long FirstDivision = 1;
    long LastDivision = 8;
    std::array<bool, 2> ShadeAreas{false, false};
};

// Fills the layout with its defaults and resets the seven band rows.
void InitTabLayout(TabLayout &layout, TabBands &bands);

// Stacks the open bands from TopMargin down; a closed band gets top field 0.
// The surface only measures text; stringCount sizes the TAB Staff band.
void LayoutTabBands(TabLayout &layout, TabBands &bands, DrawSurface &picture, int stringCount);

// Height of "0" at the font size; the surface's font size is kept.
double TabTextHeight(DrawSurface &picture, double fontSize);

// Each open band shaded in its BackColor up to 500 twips short of the width.
void ShadeTabBands(const TabLayout &layout, const TabBands &bands, DrawSurface &picture, double pictureWidth);

// The first band (1..7) with a top field above 0 and top < y < top + height;
// band is left as it was when none holds y. x is not used.
void TabBandAt(const TabLayout &layout, double x, double y, int &band);

// Columns per measure: BeatsPerMeasure x (DivisionsPerMeasure / BeatsPerMeasure), rounded.
int TabColumnsPerMeasure(const TabLayout &layout);

// Whole measures of columns that fit the picture width.
int TabVisibleColumns(const TabLayout &layout, double pictureWidth);

// Measure and division (from 1) of the column under x.
void TabPointToMeasure(const TabLayout &layout, double x, double y, int &measure, int &division);

} // namespace qx

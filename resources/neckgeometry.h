// Where the fret cells of the main window's fretboard and the marker cells of
// the reverse lookup lie over their neck and ruler pictures, so that the
// pictures are drawn to match. Positions are in pixels of a picture drawn for
// a screen of 96 or 120 dpi, rounded as the window layout rounds twips.
#pragma once

#include <vector>

namespace qx::neck {

enum class Hand { Right, Left }; // "R": nut at the left; "L": mirrored
enum class Order { Up, Down };   // "U": string 1 on top; "D": string 1 at the bottom

constexpr int kMaxStrings = 12;
constexpr int kMaxFrets = 24;

// The neck picture (the main window's Image7) in twips of the panel.
constexpr double kNeckLeft = 2370, kNeckTop = 780, kNeckWidth = 9120, kNeckHeight = 4440;
// Fret cells: column 0 (open string) at 2430, column j at 2850 + 360 (j - 1); rows 360
// apart from 870; cells 255 twips square. The panel lays the cells out 20 twips below
// their row; the top/bottom flip puts them on the tops of the string boxes, that is on
// the rows themselves, so the "D" pictures are drawn for cells without that offset.
double designColumnLeft(int column);
double designRowTop(int row);
constexpr double kCellSize = 255, kCellBelowRow = 20;

// The reverse lookup's ruler picture in twips of its frame after the layout is
// packed: its left edge lies on the capo piece of the last string.
constexpr double kRulerLeft = 150, kRulerTop = 1920, kRulerHeight = 2760;
constexpr double kRulerColumnPitch = 360, kRulerCapoWidth = 375;
constexpr double kRulerNutCellTop = 2040, kRulerFirstRowTop = 2460;
constexpr int kRulerRows = 6;
double rulerWidth(int strings); // twips

// The dot and marker pictures are 16 x 16 pixels at both resolutions and show at
// the top left of their cell (an image control that does not stretch), so a
// 120-dpi cell of 21 pixels holds its picture 2.5 pixels off its middle. Strings,
// frets and inlays are drawn for where the pictures show, not for the cells' middles.
constexpr int kMarkSize = 16;

struct Span {
    int start = 0; // first pixel
    int size = 0;
    double markCentre() const { return start + kMarkSize / 2.0; } // middle of the picture shown
    int end() const { return start + size; }
};

// The fretboard of a neck picture: one cell per fret (0 = open string) along the
// neck and one row per string across it, and the lines between the cells.
class NeckPixels {
public:
    NeckPixels(int strings, int frets, Hand hand, Order order, double dpi);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int strings() const { return m_strings; }
    int frets() const { return m_frets; }
    Hand hand() const { return m_hand; }
    Span cellColumn(int fret) const;  // 0 .. frets
    Span stringRow(int string) const; // 1 .. strings
    // Centre of the nut (wire 0) or of fret wire k (1 .. frets): halfway between the
    // pictures of frets k and k + 1 (half a fret's pitch past the last).
    double wireCentre(int wire) const;

private:
    int m_strings, m_frets;
    Hand m_hand;
    Order m_order;
    int m_width, m_height;
    std::vector<Span> m_columns; // by fret
    std::vector<Span> m_rows;    // by string
    double m_pitch;              // from one fret's cell to the next
};

// The reverse lookup's ruler: strings as columns (right-handed: string 1 at the
// right), a nut cell row and six fret rows below it.
class RulerPixels {
public:
    RulerPixels(int strings, Hand hand, double dpi);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int strings() const { return m_strings; }
    Span stringColumn(int string) const; // 1 .. strings
    Span row(int row) const;             // 0 = nut cell, 1 .. 6 fret rows
    // Line 0 lies between the pictures of the nut cell and row 1; line r (1 .. 6)
    // between those of rows r and r + 1 (half a row's pitch below the last).
    double lineCentre(int line) const;

private:
    int m_strings;
    int m_width, m_height;
    std::vector<Span> m_columns;
    std::vector<Span> m_rows;
    double m_pitch;
};

} // namespace qx::neck

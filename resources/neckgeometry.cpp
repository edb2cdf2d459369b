/*
 * Converts the panel's twip layout into pixel positions on the neck and ruler pictures for a given
 * string count, hand, order and dpi. Each constructor rounds every position on its own through px,
 * then subtracts the rounded picture origin. It stores one Span per fret, string or ruler row,
 * with an empty slot 0 where numbering starts at 1. The accessors use at(), so an index outside
 * the built range throws std::out_of_range. wireCentre and lineCentre take midpoints between the
 * mark centres of neighbouring spans.
 */
#include "resources/neckgeometry.h"

#include <algorithm>
#include <cmath>

namespace qx::neck {

namespace {

// The window layout turns each twips value into whole pixels on its own.
int px(double twips, double dpi)
{
    // 1440 twips make an inch. A 255-twip cell becomes 255 × 120 / 1440 = 21.25, rounded to 21
    // pixels at 120 dpi, and 17 pixels at 96 dpi.
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

constexpr double kPitch = 360; // twips from one fret cell (or ruler row) to the next

} // namespace

double designColumnLeft(int column)
{
    // Column 0 sits 420 twips left of column 1, and later columns step by 360, so column 3 lies at
    // 2850 + 720 = 3570.
    return column == 0 ? 2430 : 2850 + 360.0 * (column - 1);
}

double designRowTop(int row)
{
    return 870 + 360.0 * (row - 1);
}

double rulerWidth(int strings)
{
    // Six strings give 360 × 5 + 375 = 2175 twips.
    return kRulerColumnPitch * (strings - 1) + kRulerCapoWidth;
}

NeckPixels::NeckPixels(int strings, int frets, Hand hand, Order order, double dpi)
    : m_strings(std::clamp(strings, 1, kMaxStrings)), m_frets(std::clamp(frets, 1, kMaxFrets)), m_hand(hand),
      m_order(order)
{
    // Both the cell and the origin are rounded in panel coordinates before subtracting, so a cell
    // lands on the pixel the window gives it. Rounding the difference instead can be off by one.
    const int left = px(kNeckLeft, dpi);
    const int top = px(kNeckTop, dpi);
    m_width = px(kNeckWidth, dpi);
    m_height = px(kNeckHeight, dpi);
    const int cell = px(kCellSize, dpi);
    // Left unrounded because it only places the half step past the last wire or ruler line.
    m_pitch = kPitch * dpi / 1440.0;
    for (int f = 0; f <= m_frets; ++f) {
        // The left/right flip swaps columns f and frets - f.
        const int column = hand == Hand::Right ? f : m_frets - f;
        m_columns.push_back({px(designColumnLeft(column), dpi) - left, cell});
    }
    m_rows.push_back({}); // no string 0
    for (int s = 1; s <= m_strings; ++s) {
        // In Down order string 1 takes the last row; with 6 strings it uses row 6.
        const int row = order == Order::Up ? s : m_strings + 1 - s;
        const double below = order == Order::Up ? kCellBelowRow : 0;
        m_rows.push_back({px(designRowTop(row) + below, dpi) - top, cell});
    }
}

Span NeckPixels::cellColumn(int fret) const
{
    return m_columns.at(static_cast<size_t>(fret));
}

Span NeckPixels::stringRow(int string) const
{
    return m_rows.at(static_cast<size_t>(string));
}

double NeckPixels::wireCentre(int wire) const
{
    const double here = cellColumn(wire).markCentre();
    const double toward = m_hand == Hand::Right ? 1 : -1; // where the frets rise
    // The last wire has no next cell, so it goes half a pitch beyond its own fret, toward the
    // higher frets. That is rightward for a right hand and leftward for a left hand.
    if (wire < m_frets)
        return (here + cellColumn(wire + 1).markCentre()) / 2.0;
    return here + toward * m_pitch / 2;
}

RulerPixels::RulerPixels(int strings, Hand hand, double dpi) : m_strings(std::clamp(strings, 1, kMaxStrings))
{
    const int left = px(kRulerLeft, dpi);
    const int top = px(kRulerTop, dpi);
    // The right edge is rounded in panel coordinates and the rounded left is subtracted, matching
    // how the cells are placed.
    m_width = px(kRulerLeft + rulerWidth(m_strings), dpi) - left;
    m_height = px(kRulerHeight, dpi);
    const int cell = px(kCellSize, dpi);
    m_pitch = kPitch * dpi / 1440.0;
    m_columns.push_back({});
    for (int s = 1; s <= m_strings; ++s) {
        // Right-handed: the last string leftmost; the Lefty layout mirrors the columns.
        const int slot = hand == Hand::Right ? m_strings - s : s - 1;
        const double capoLeft = kRulerLeft + kRulerColumnPitch * slot;
        // Centres the cell on its 375-twip capo piece, 60 twips in from the piece's left.
        m_columns.push_back({px(capoLeft + (kRulerCapoWidth - kCellSize) / 2, dpi) - left, cell});
    }
    // Row 0 is the nut cell, placed by its own top rather than by the 360-twip step.
    m_rows.push_back({px(kRulerNutCellTop, dpi) - top, cell});
    for (int r = 1; r <= kRulerRows; ++r)
        m_rows.push_back({px(kRulerFirstRowTop + 360.0 * (r - 1), dpi) - top, cell});
}

Span RulerPixels::stringColumn(int string) const
{
    return m_columns.at(static_cast<size_t>(string));
}

Span RulerPixels::row(int row) const
{
    return m_rows.at(static_cast<size_t>(row));
}

double RulerPixels::lineCentre(int line) const
{
    if (line < kRulerRows)
        return (row(line).markCentre() + row(line + 1).markCentre()) / 2.0;
    return row(kRulerRows).markCentre() + m_pitch / 2;
}

} // namespace qx::neck

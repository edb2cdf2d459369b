/*
 * Computes the pixel geometry of a multi-column list with a header. TabUnit turns the measured
 * width of 62 characters into a quarter-character unit, and HeaderLayout lines the header cells up
 * one after another, turning each into a tab stop in that unit. FieldPositions then uses those
 * stops to place each field of a row, the way a list box expands tabs.
 */
#include "pages/file/listlayout.h"

#include "foundation/numbers.h"

#include <cmath>

namespace qx {

double TabUnit(double width62)
{
    // Example: width62 = 434 gives an average of 7 and a unit of 1.75. A NaN or non-positive
    // average falls back to 6, which gives 1.5.
    double average = RoundHalfEven(width62 / 62.0);
    if (!(average > 0))
        average = 6;
    return average / 4.0;
}

int32_t HeaderHeight(double textHeight)
{
    // Example: a text height of 13 gives 19.5, which rounds to the even 20.
    return static_cast<int32_t>(RoundHalfEven(textHeight * 1.5));
}

int32_t TabStop(const HeaderCell &cell, double unit, int32_t previous)
{
    switch (cell.alignment) {
    // Example: with unit 1.75, textLeft 102 gives 58.29, so the stop is 58. A right column with
    // textRight 100 gives -(101 / 1.75) = -57.71, so the stop is -58.
    case 0: return static_cast<int32_t>(RoundHalfEven(cell.textLeft / unit));
    case 2: return static_cast<int32_t>(RoundHalfEven(-(cell.textRight + 1) / unit));
    default: return previous;
    }
}

void HeaderLayout::addHeader(int32_t width, int32_t alignment, const std::string &caption, double unit)
{
    HeaderCell c;
    // Element 0 is the all-zero cell, so the first column starts at x = 0 and each later column
    // starts at the right edge of the one before.
    c.left = m_cells.back().right;
    c.top = 0;
    c.right = c.left + width;
    c.bottom = m_headerHeight;
    c.textLeft = c.left + 2;
    c.textRight = c.right - 2;
    c.caption = caption;
    c.alignment = alignment;
    m_cells.push_back(c);
    // A new column's stop starts at 0, so a centred first column keeps a stop of 0.
    m_stops.resize(m_cells.size() - 1, 0);
    for (size_t i = 1; i < m_cells.size(); ++i)
        m_stops[i - 1] = TabStop(m_cells[i], unit, m_stops[i - 1]);
}

void HeaderLayout::setHeaderHeight(int32_t h)
{
    m_headerHeight = h;
    for (HeaderCell &c : m_cells)
        c.bottom = h;
    // Resets element 0 after the loop, so the cell the next column starts from stays all-zero.
    m_cells[0] = HeaderCell{};
}

double StopPixels(int32_t stop, double unit)
{
    return std::abs(stop) * unit;
}

std::vector<int32_t> FieldPositions(const std::vector<int32_t> &widths, const std::vector<int32_t> &stops, double unit)
{
    std::vector<int32_t> out;
    int32_t x = 0;
    size_t next = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            // Stops at or left of the text so far are skipped, as a tab always moves right of the
            // current text.
            while (next < stops.size() && StopPixels(stops[next], unit) <= x)
                ++next;
            if (next < stops.size()) {
                const int32_t stop = stops[next++];
                const auto at = static_cast<int32_t>(StopPixels(stop, unit));
                // A negative stop is the field's right edge, so the field starts its width before
                // that edge.
                x = stop < 0 ? at - widths[i] : at;
            } else {
                // 32 quarter-units is 8 average characters. Example: unit 1.75 gives a step of 56,
                // so x = 70 moves to 112.
                const auto step = static_cast<int32_t>(32 * unit);
                x = step > 0 ? (x / step + 1) * step : x;
            }
        }
        out.push_back(x);
        x += widths[i];
    }
    return out;
}

} // namespace qx

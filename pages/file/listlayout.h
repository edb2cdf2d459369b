// The geometry of the multi-column list: the tab unit, the header cells,
// the tab stops (negative for a right-aligned column) and the header height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// The tab unit from the width of the 62 letters and digits: a quarter of
// the average character width (rounded, halves to even). A width that gives
// no average falls back to an average of 6 pixels.
double TabUnit(double width62);
// The header: one line's text height times 1.5, halves to even.
int32_t HeaderHeight(double textHeight);

struct HeaderCell {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t textLeft = 0, textRight = 0;
    std::string caption;
    int32_t alignment = 0; // 0 left, 1 centred, 2 right
};

// The stop of a column: text-left / unit for a left column, -(text-right +
// 1) / unit for a right one (halves to even); a centred column keeps the
// stop it had.
int32_t TabStop(const HeaderCell &cell, double unit, int32_t previous);

class HeaderLayout {
public:
    // Appends a column and recomputes every stop with the unit.
    void addHeader(int32_t width, int32_t alignment, const std::string &caption, double unit);
    // Removes the columns; the stops given to the list stay as they were.
    void clearHeaders() { m_cells.resize(1); }
    void setHeaderHeight(int32_t h);
    int32_t headerHeight() const { return m_headerHeight; }
    int headersCount() const { return static_cast<int>(m_cells.size()) - 1; }
    // Columns 1..n (element 0 is the all-zero cell).
    const std::vector<HeaderCell> &cells() const { return m_cells; }
    // The stops of columns 1..n, in column order.
    const std::vector<int32_t> &tabStops() const { return m_stops; }

private:
    std::vector<HeaderCell> m_cells = std::vector<HeaderCell>(1);
    std::vector<int32_t> m_stops;
    int32_t m_headerHeight = 0;
};

// Where a field after a tab stop lies in pixels (positive: its left edge;
// from a negative stop: its right edge).
double StopPixels(int32_t stop, double unit);

// The left edge of each field of a row, from the fields' widths in pixels:
// like a list box, each tab moves to the first stop beyond the text so far;
// at a negative stop the field ends there. Past the last stop a tab moves
// on by 8 average characters.
std::vector<int32_t> FieldPositions(const std::vector<int32_t> &widths, const std::vector<int32_t> &stops, double unit);

} // namespace qx

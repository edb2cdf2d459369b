#include "pages/file/listlayout.h"

#include "foundation/numbers.h"

#include <cmath>

namespace qx {

double TabUnit(double width62)
{
    double average = RoundHalfEven(width62 / 62.0);
    if (!(average > 0))
        average = 6;
    return average / 4.0;
}

int32_t HeaderHeight(double textHeight)
{
    return static_cast<int32_t>(RoundHalfEven(textHeight * 1.5));
}

int32_t TabStop(const HeaderCell &cell, double unit, int32_t previous)
{
    switch (cell.alignment) {
    case 0: return static_cast<int32_t>(RoundHalfEven(cell.textLeft / unit));
    case 2: return static_cast<int32_t>(RoundHalfEven(-(cell.textRight + 1) / unit));
    default: return previous;
    }
}

void HeaderLayout::addHeader(int32_t width, int32_t alignment, const std::string &caption, double unit)
{
    HeaderCell c;
    c.left = m_cells.back().right;
    c.top = 0;
    c.right = c.left + width;
    c.bottom = m_headerHeight;
    c.textLeft = c.left + 2;
    c.textRight = c.right - 2;
    c.caption = caption;
    c.alignment = alignment;
    m_cells.push_back(c);
    m_stops.resize(m_cells.size() - 1, 0);
    for (size_t i = 1; i < m_cells.size(); ++i)
        m_stops[i - 1] = TabStop(m_cells[i], unit, m_stops[i - 1]);
}

void HeaderLayout::setHeaderHeight(int32_t h)
{
    m_headerHeight = h;
    for (HeaderCell &c : m_cells)
        c.bottom = h;
    m_cells[0] = HeaderCell{};
}

double StopPixels(int32_t stop, double unit)
{
    return std::abs(stop) * unit;
}

} // namespace qx

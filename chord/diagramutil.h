// Small helpers shared by the diagram routines.
#pragma once

#include "foundation/errorlog.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

class DrawSurface;

namespace diagram {

// A colour held as decimal text; a text that is not a number throws
// RuntimeError 13 "Type mismatch".
long colorOfText(std::string_view text);

// Sets ForeColor (and FillColor) from a colour text; a text that is not a
// number leaves the colour in force, as a skipped statement would.
void setForeText(DrawSurface &s, std::string_view text);
void setFillText(DrawSurface &s, std::string_view text);

// The value of v / d, or RuntimeError 11 "Division by zero" when d is 0.
double divide(double v, double d);

// Element i of a string-indexed table, or RuntimeError 9 outside 0..12.
template <class Table>
auto at(const Table &t, long i) -> decltype(t[0])
{
    if (i < 0 || static_cast<size_t>(i) >= t.size())
        throw RuntimeError(ErrSubscript);
    return t[static_cast<size_t>(i)];
}

// Prints text with its top-left corner at (x, y).
void printAt(DrawSurface &s, double x, double y, const std::string &text);
// Prints text centred on x with its top at y.
void printCentred(DrawSurface &s, double x, double y, const std::string &text);

std::string trim(std::string_view text);

} // namespace diagram
} // namespace qx

/*
 * Helpers for the diagram routines: colour texts parsed to numbers, a division that throws on a
 * zero divisor, and text placed at or centred on a point.
 */
#include "chord/diagramutil.h"

#include "foundation/numbers.h"
#include "platform/surface.h"

namespace qx::diagram {

long colorOfText(std::string_view text)
{
    // Rounds half to even, so a text of 2.5 gives colour 2 and 3.5 gives 4.
    return static_cast<long>(RoundHalfEven(StrictToDouble(text)));
}

void setForeText(DrawSurface &s, std::string_view text)
{
    if (IsNumeric(text))
        s.setForeColor(colorOfText(text));
}

void setFillText(DrawSurface &s, std::string_view text)
{
    if (IsNumeric(text))
        s.setFillColor(colorOfText(text));
}

double divide(double v, double d)
{
    if (d == 0)
        throw RuntimeError(ErrDivisionByZero);
    return v / d;
}

void printAt(DrawSurface &s, double x, double y, const std::string &text)
{
    s.setCurrentX(x);
    s.setCurrentY(y);
    s.print(text);
}

void printCentred(DrawSurface &s, double x, double y, const std::string &text)
{
    printAt(s, x - s.textWidth(text) / 2, y, text);
}

std::string trim(std::string_view text)
{
    return Trim(text);
}

} // namespace qx::diagram

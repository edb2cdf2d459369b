// Where the windows show the 16-pixel dot and marker pictures over the neck and
// ruler pictures, worked out from the windows' own twips (not from the geometry
// the pictures are drawn with), for the tests and the contact sheets.
#pragma once

#include "platform/twips.h"
#include "resources/instrumentfamilies.h"
#include "resources/neckgeometry.h"

#include <QPoint>

namespace placement {

using qx::neck::Hand;
using qx::neck::Order;

// Where the main window shows the dot picture of (string, fret) over the neck
// picture, worked out from the panel's twips as the window lays them out: the
// picture at 2370, 780; cells at 2430 (open string) and 2850 + 360 (j - 1); rows
// 360 apart from 870, cells 20 twips below their row, and on the row itself
// after a top/bottom flip; the left/right flip swaps the columns of f and
// frets - f. A 16-pixel dot shows at its cell's top left.
inline QPoint dotTopLeft(const qx::InstrumentFamily &f, int string, int fret, Hand hand, Order order, double dpi)
{
    const int column = hand == Hand::Right ? fret : f.frets - fret;
    const double left = column == 0 ? 2430 : 2850 + 360.0 * (column - 1);
    const int row = order == Order::Up ? string : f.strings + 1 - string;
    const double top = 870 + 360.0 * (row - 1) + (order == Order::Up ? 20 : 0);
    return {qx::twipsToPixels(left, dpi) - qx::twipsToPixels(2370, dpi),
            qx::twipsToPixels(top, dpi) - qx::twipsToPixels(780, dpi)};
}

// Where the reverse lookup shows the marker picture of (string, cell) over its
// ruler, from the window's twips after it packs its layout: the ruler at 150, 1920
// (on the last string's capo piece); string columns 360 apart, marker cells 60
// twips into their 375-twips capo piece, string 1 on the right (Lefty: on the left);
// the nut cell at 2040, rows 1 to 6 from 2460, 360 apart.
inline QPoint markerTopLeft(int strings, int string, int cell, Hand hand, double dpi)
{
    const int slot = hand == Hand::Right ? strings - string : string - 1;
    const double left = 150 + 360.0 * slot + 60;
    const double top = cell == 0 ? 2040 : 2460 + 360.0 * (cell - 1);
    return {qx::twipsToPixels(left, dpi) - qx::twipsToPixels(150, dpi),
            qx::twipsToPixels(top, dpi) - qx::twipsToPixels(1920, dpi)};
}

} // namespace placement

#include "scales/neck/fretrange.h"

#include <algorithm>
#include <cstdlib>

namespace qx {

bool ApplyFretRange(int area, const RangeInputs &in, FretRange &r)
{
    const int n = in.neckFrets, f = in.fromLimit0, t = in.toLimit0;
    int from, to, offset;
    switch (area) {
    case AreaFullFretboard: from = 1, to = n, offset = 0; break;
    case AreaChordGenWin:
        from = in.cgwFirstFret, to = in.cgwFirstFret + in.cgwSpan - 1, offset = 1 - in.cgwFirstFret;
        break;
    case AreaMarkers:
        if (!in.flipped) {
            from = f == -1 ? 1 : std::abs(f) + 1;
            to = t - 1;
            offset = -f;
        } else {
            if (f == -1) {
                from = n - t + 2;
                to = n;
            } else {
                from = n - t + 1;
                to = n - std::abs(f) - 1;
            }
            // Markers that reach past the nut of a short neck still start
            // the grid at fret 1, as on the normal neck.
            from = std::max(from, 1);
            // Columns count from the first fret shown, as on the normal neck.
            offset = 1 - from;
        }
        break;
    default: return false;
    }
    r.FromFret = static_cast<int16_t>(from);
    r.ToFret = static_cast<int16_t>(to);
    r.FretOffset = static_cast<int16_t>(offset);
    return true;
}

ScalePictureSize SizeScalePicture(double w, int frets, int numStrings, bool openStringsForm)
{
    ScalePictureSize size;
    const double grid = frets * kScaleFretWidth;
    size.wideTitle = w + 500 > grid + 700;
    if (openStringsForm)
        size.width = size.wideTitle ? w + 500 : grid + 1140;
    else
        size.width = size.wideTitle ? w + 500 + 2 * kScaleLeftMargin : grid + 800 + kScaleLeftMargin;
    size.height = numStrings * kScaleStringSpacing + 1000;
    return size;
}

} // namespace qx

/*
 * Tracks the from and to marker images over the fretboard for slot 0, the group, and slots 1..12,
 * one per string. For each it keeps the left position in twips, the home position and the fret
 * limit the marker stands for. load sets the full range and must run first, since it sets the
 * neckFrets that toEndLeft uses. dragFrom and dragTo shift a marker by a drag offset and refuse
 * moves that would cross other markers or limits. The release, double-click and reset calls snap
 * markers to columns and recompute the limits, keeping the group marker in step with the string
 * markers.
 */
#include "scales/neck/markers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qx {

namespace {
int clampSlots(int n)
{
    // Slots exist only for 0..12, so every slot loop is bounded by this.
    return std::clamp(n, 0, 12);
}
} // namespace

void FretMarkers::load(int frets)
{
    neckFrets = frets;
    // The to markers start at whichever is further left: the load position or the end of the neck.
    const double toHome = std::min(kToLoadLeft, toEndLeft());
    // Every slot is zeroed first, so any slot past 12 keeps zero limits.
    for (int s = 0; s < kSlots; ++s) {
        FromLimit[s] = 0;
        ToLimit[s] = 0;
    }
    for (int s = 0; s <= 12; ++s) {
        FromLimit[s] = -1;
        ToLimit[s] = 25;
        // The group's from marker starts at its load spot and each string's at the string home;
        // that start also becomes the home.
        fromLeft[s] = s == 0 ? kFromLoadLeft : kStringFromHomeLeft;
        toLeft[s] = toHome;
        FromHome[s] = static_cast<int32_t>(fromLeft[s]);
        ToHome[s] = static_cast<int32_t>(toHome);
    }
    LastDragX = {0, 0};
}

double FretMarkers::fromColumnLeft(int slot, int column) const
{
    // A string marker at column 0 or less sits at the string home, not at a computed column. With
    // fretWidth 340 and leftMargin 340, column 2 sits at 680 + 85 = 765.
    if (slot >= 1 && column <= 0)
        return kStringFromHomeLeft;
    return column * fretWidth + leftMargin / 4;
}

double FretMarkers::toEndLeft() const
{
    // Column k lies over fret k - 1; the 24-fret layout ends at column 26.
    return std::clamp(neckFrets + 2, 1, 26) * fretWidth + 30;
}

double FretMarkers::imageTop(bool to, int slot)
{
    // String slots step 360 twips down from 660, so slot 2 is at 1020; the to image of slot 3
    // alone sits at 1410 instead of 1380.
    if (slot == 0)
        return 30;
    if (to && slot == 3)
        return 1410;
    return 660 + 360.0 * (slot - 1);
}

bool FretMarkers::dragFrom(int k, double x, int numStrings)
{
    const int n = clampSlots(numStrings);
    const int X = static_cast<int>(std::lround(x));
    // d is the change from the last call's offset, so d >= 0 means the drag has not turned back
    // left.
    const int d = X - LastDragX[0];
    LastDragX[0] = static_cast<int16_t>(X);
    const double W = kImageSize;
    // m is the leftmost to marker over slots 0..n; the group's from image must end left of it.
    double m = toLeft[0];
    for (int s = 0; s <= n; ++s)
        m = std::min(m, toLeft[s]);
    m = std::round(m);
    if (!(X + fromLeft[k] > FromHome[k]))
        return false;
    if (!(fromLeft[0] + W + X < m))
        return false;
    if (k >= 1) {
        // A string's from image must stay left of its own to marker, unless the offset takes it
        // more than one image width to the left.
        if (!(fromLeft[k] + W + x < toLeft[k] || x < -W))
            return false;
    } else if (d >= 0) {
        // Moving the group right is refused when any string's from limit, shifted by the group's
        // position, would reach that string's to limit.
        for (int s = 1; s <= n; ++s) {
            const double v =
                std::floor((fromLeft[0] - leftMargin - FromLimit[0] * fretWidth) / fretWidth + FromLimit[s] + 1);
            if (v >= ToLimit[s])
                return false;
        }
    }
    // Only the position moves while dragging; the limits change on release.
    fromLeft[k] += X;
    return true;
}

bool FretMarkers::dragTo(int k, double x, int numStrings)
{
    const int n = clampSlots(numStrings);
    const int X = static_cast<int>(std::lround(x));
    const int d = X - LastDragX[1];
    LastDragX[1] = static_cast<int16_t>(X);
    const double W = kImageSize;
    // M is the right edge of the rightmost from image; the group's to marker must stay more than
    // 60 twips past it and left of its home.
    double M = fromLeft[0] + W;
    for (int s = 0; s <= n; ++s)
        M = std::max(M, fromLeft[s] + W);
    M = std::round(M);
    if (k == 0) {
        if (!(X + toLeft[0] < ToHome[0] && X + toLeft[0] > M + 60))
            return false;
        if (d <= 0) {
            for (int s = 1; s <= n; ++s) {
                const double v =
                    std::floor((toLeft[0] - leftMargin / 2 - ToLimit[0] * fretWidth) / fretWidth + ToLimit[s]);
                if (v <= FromLimit[s] + 1)
                    return false;
            }
        }
    } else if (!(fromLeft[k] + W + leftMargin / 2 < toLeft[k] + x)) {
        return false;
    }
    toLeft[k] += X;
    return true;
}

void FretMarkers::releaseFrom(int k, int numStrings)
{
    const int n = clampSlots(numStrings);
    // Snaps to the column holding the left edge: with fretWidth 340 and leftMargin 340, 1000 gives
    // floor(660/340 + 1) = 2.
    const int c = static_cast<int>(std::floor((fromLeft[k] - leftMargin) / fretWidth + 1));
    const double L = fromColumnLeft(k, c);
    fromLeft[k] = L;
    if (k >= 1) {
        FromLimit[k] = static_cast<int16_t>(std::floor((L - 2 * leftMargin) / fretWidth) + 1);
        int smallest = 99;
        for (int s = 1; s <= n; ++s) {
            // The group takes the smallest string limit; because the test is strict, the first of
            // several equal strings wins.
            if (FromLimit[s] < smallest) {
                smallest = FromLimit[s];
                FromLimit[0] = FromLimit[s];
                fromLeft[0] = fromColumnLeft(0, FromLimit[s] + 1);
            }
        }
    } else {
        const int old = FromLimit[0];
        FromLimit[0] = static_cast<int16_t>(std::floor((L - leftMargin) / fretWidth));
        for (int s = 1; s <= n; ++s) {
            const int v = FromLimit[s] + FromLimit[0] - old;
            // A group move shifts each string by the same number of frets; a string whose limit
            // would fall below -1 stays where it is.
            if (v >= -1) {
                FromLimit[s] = static_cast<int16_t>(v);
                fromLeft[s] = fromColumnLeft(s, v + 1);
            }
        }
    }
}

void FretMarkers::releaseTo(int k, int numStrings)
{
    const int n = clampSlots(numStrings);
    const int c = static_cast<int>(std::floor((toLeft[k] - leftMargin) / fretWidth + 1));
    const double L = c * fretWidth + 30;
    toLeft[k] = L;
    if (k >= 1) {
        ToLimit[k] = static_cast<int16_t>(std::floor((L - leftMargin) / fretWidth));
        int largest = 0;
        for (int s = 1; s <= n; ++s) {
            // The group's to marker follows the largest string limit and takes that string's
            // position.
            if (ToLimit[s] > largest) {
                largest = ToLimit[s];
                ToLimit[0] = ToLimit[s];
                toLeft[0] = toLeft[s];
            }
        }
    } else {
        const int old = ToLimit[0];
        ToLimit[0] = static_cast<int16_t>(std::floor((L - leftMargin) / fretWidth));
        for (int s = 1; s <= n; ++s) {
            // A group move shifts every string's to limit with no bound, then places each string's
            // marker one column past its limit.
            ToLimit[s] = static_cast<int16_t>(ToLimit[s] + ToLimit[0] - old);
            toLeft[s] = (ToLimit[s] + 1) * fretWidth + 30;
        }
    }
}

void FretMarkers::doubleClickFrom(int k, int numStrings)
{
    // A string's marker and the group's go back to -1 at home; the release then snaps and
    // recomputes them.
    if (k >= 1) {
        FromLimit[k] = -1;
        fromLeft[k] = fromColumnLeft(k, 0);
        FromLimit[0] = -1;
        fromLeft[0] = fromColumnLeft(0, 0);
    } else {
        reset("FROM", numStrings);
    }
    releaseFrom(k, numStrings);
}

void FretMarkers::doubleClickTo(int k, int numStrings)
{
    if (k >= 1) {
        // 26 marks the end of the neck for both the string and the group.
        ToLimit[k] = 26;
        toLeft[k] = toEndLeft();
        ToLimit[0] = 26;
        toLeft[0] = toLeft[k];
    } else {
        reset("TO", numStrings);
    }
    releaseTo(k, numStrings);
}

void FretMarkers::reset(const std::string &which, int numStrings)
{
    std::string w = which;
    for (char &c : w)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The name is matched without regard to case: "FROM" resets only from markers, "TO" only to
    // markers, and any other name resets both.
    const bool from = w != "TO", to = w != "FROM";
    for (int s = 0; s <= clampSlots(numStrings); ++s) {
        if (from) {
            FromLimit[s] = -1;
            fromLeft[s] = fromColumnLeft(s, 0);
        }
        if (to) {
            ToLimit[s] = 26;
            toLeft[s] = toEndLeft();
        }
    }
}

} // namespace qx

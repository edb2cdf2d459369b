/*
 * Computes the instrument panel's control rectangles in twips and turns mouse positions on the
 * chord generation window, its slider and the capo handles into new positions, frets and spinner
 * values. DesignLayout gives the design positions; LayOutInstrument re-stacks string rows and
 * sizes the frames for the string count; FlipRows, MirrorColumns and PlaceCaposAfterMirror then
 * adapt the panel to an orientation code (R or L hand, U or D for string one on top). The window
 * and capo functions read the dot, label and row rectangles these leave, so they see the current
 * orientation only when called after them.
 */
#include "mainwindow/layout.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

double Whole(double v)
{
    return std::round(v);
}

// Clamps a fret index to 0..24 (Str below clamps strings to 0..12), so an out-of-range value reads
// the end slot.
size_t Fret(int f)
{
    return static_cast<size_t>(std::clamp(f, 0, 24));
}

size_t Str(int s)
{
    return static_cast<size_t>(std::clamp(s, 0, 12));
}

} // namespace

PanelLayout DesignLayout()
{
    PanelLayout l;
    l.fraInstrument = {30, 390, 11565, 5770};
    l.frmChordLookup = {30, 6160, 11565, 2445};
    l.WindowHeight = 9430;
    for (int i = 1; i <= 12; ++i) {
        const auto s = static_cast<size_t>(i);
        const double row = 870 + kRowPitch * (i - 1);
        // Strings 1, 11 and 12 sit 30 twips further left; the other controls key off the row's
        // top, capo segments 30 above it and dots 30 below.
        l.Text1[s] = {(i == 1 || i == 11 || i == 12) ? 1890.0 : 1920.0, row, 430, 285};
        l.cmdTuning[s] = {1860, row - 30, 525, 375};
        l.udFBTuner[s] = {1290, row, 255, 315};
        l.imgUp[s] = {1620, row, 225, 150};
        l.imgDown[s] = {1620, row + 150, 225, 150};
        for (size_t k = 1; k <= 3; ++k) {
            l.imgCapo[k][s] = {345, 840 + kRowPitch * (i - 1), 120, 375};
            l.lblCapo[k][s] = {60, row, 435, 285};
        }
        for (int f = 0; f <= 24; ++f)
            l.imgStr[s][Fret(f)] = {f == 0 ? 2430.0 : 2850 + kFretPitch * (f - 1), 900 + kRowPitch * (i - 1), 255, 255};
    }
    for (size_t k = 1; k <= 3; ++k) {
        l.imgCapo[k][0] = {96, 600, 384, 252};
        l.shpCapo[k] = {90, 600, 375, 4635};
        l.imgCapoHome[k] = {96, 600, 384, 252};
    }
    l.lblFretPos[0] = {2490, 3195, 195, 195};
    for (int f = 1; f <= 24; ++f)
        l.lblFretPos[Fret(f)] = {2850 + kFretPitch * (f - 1), 3195, 195, 195};
    l.Image7 = {2370, 780, 9120, 4440};
    l.Image8 = {2760, 3135, 1800, 375};
    l.Image9 = {2610, 870, 1995, 3675};
    l.shpCGW = {2730, 870, 1875, 3675};
    l.picCapoMenu = {480, 750, 960, 1440};
    return l;
}

std::array<double, 13> LayOutInstrument(PanelLayout &l, int numStrings, int neckFrets)
{
    std::array<double, 13> row{};
    std::vector<double> tops;
    // Sorting the current tops gives string i the i-th row from the top, so an earlier FlipRows is
    // undone.
    for (int i = 1; i <= 12; ++i)
        tops.push_back(Whole(l.Text1[Str(i)].Top));
    std::sort(tops.begin(), tops.end());
    for (int r = 1; r <= 12; ++r)
        row[Str(r)] = tops[static_cast<size_t>(r - 1)];

    // The fret strip sits 465 twips under the last string's row: row 1 at 870 with six strings
    // gives 870 + 5 * kRowPitch + 465; the frame, the lookup frame and the window height each
    // stack on the one before.
    l.Image8.Top = row[1] + (numStrings - 1) * kRowPitch + 465;
    l.fraInstrument.Height = l.Image8.Top + l.Image8.Height + 100;
    l.frmChordLookup.Top = l.fraInstrument.Top + l.fraInstrument.Height;
    l.WindowHeight = l.frmChordLookup.Top + l.frmChordLookup.Height + 825;

    l.Image9.Top = row[1];
    l.shpCGW.Top = row[1];

    const TwipsRect &lastSeg = l.imgCapo[1][Str(numStrings)];
    // Only capo 1's outline is stretched, to 60 twips below its segment on the last string.
    l.shpCapo[1].Height = lastSeg.Top + lastSeg.Height + 60 - l.shpCapo[1].Top;

    for (int i = 1; i <= 12; ++i) {
        const auto s = Str(i);
        l.Text1[s].Top = row[s];
        l.cmdTuning[s].Top = l.Text1[s].Top - 30;
        l.udFBTuner[s].Top = row[s];
        l.imgUp[s].Top = row[s] + 15;
        l.imgDown[s].Top = l.imgUp[s].Top + l.imgUp[s].Height;
    }
    // The fret 0 label keeps its top; all twelve strings' dots move, used or not.
    for (int j = 0; j <= std::min(neckFrets, 24); ++j) {
        if (j >= 1)
            l.lblFretPos[Fret(j)].Top = l.Image8.Top + 60;
        for (int s = 1; s <= 12; ++s)
            l.imgStr[Str(s)][Fret(j)].Top = row[Str(s)] + 20;
    }
    return row;
}

std::string FlipTBCode(const std::string &code)
{
    if (code == "RU")
        return "RD";
    if (code == "RD")
        return "RU";
    if (code == "LU")
        return "LD";
    if (code == "LD")
        return "LU";
    return code;
}

std::string FlipLRCode(const std::string &code)
{
    if (code == "RU")
        return "LU";
    if (code == "RD")
        return "LD";
    if (code == "LU")
        return "RU";
    if (code == "LD")
        return "RD";
    return code;
}

bool IsRightHanded(const std::string &code)
{
    return code == "RU" || code == "RD";
}

bool IsLeftHanded(const std::string &code)
{
    return code == "LU" || code == "LD";
}

bool IsStringOneOnTop(const std::string &code)
{
    return code == "RU" || code == "LU";
}

void FlipRows(PanelLayout &l, int numStrings, int neckFrets)
{
    // Pairs string i with numStrings + 1 - i; an odd middle string stays. The partner's capo
    // labels, tuner and up arrow take a's rounded Text1 top rather than their own old tops, and
    // all three capos of the partner take capo 1's top of a.
    for (int i = 1; i <= numStrings / 2; ++i) {
        const auto a = Str(i);
        const auto p = Str(numStrings + 1 - i);
        const double t = Whole(l.Text1[a].Top);
        l.Text1[a].Top = l.Text1[p].Top;
        l.Text1[p].Top = t;
        const double tb = Whole(l.cmdTuning[a].Top);
        l.cmdTuning[a].Top = l.cmdTuning[p].Top;
        l.cmdTuning[p].Top = tb;
        for (size_t k = 1; k <= 3; ++k) {
            l.lblCapo[k][a].Top = l.lblCapo[k][p].Top;
            l.lblCapo[k][p].Top = t;
        }
        l.udFBTuner[a].Top = l.udFBTuner[p].Top;
        l.udFBTuner[p].Top = t;
        l.imgUp[a].Top = l.imgUp[p].Top;
        l.imgDown[a].Top = l.imgUp[a].Top + l.imgUp[a].Height;
        l.imgUp[p].Top = t;
        l.imgDown[p].Top = l.imgUp[p].Top + l.imgUp[p].Height;
        const double capoTop = l.imgCapo[1][a].Top;
        for (size_t k = 1; k <= 3; ++k) {
            l.imgCapo[k][a].Top = l.imgCapo[k][p].Top;
            l.imgCapo[k][p].Top = capoTop;
        }
    }
    // Here the dots take the Text1 tops directly, without the 20-twip drop LayOutInstrument gives
    // them.
    for (int f = 0; f <= std::min(neckFrets, 24); ++f)
        for (int s = 1; s <= 12; ++s)
            l.imgStr[Str(s)][Fret(f)].Top = l.Text1[Str(s)].Top;
}

void MirrorColumns(PanelLayout &l, int neckFrets)
{
    const int n = std::min(neckFrets, 24);
    // Swaps the left edges of fret columns i and n - i: with 22 frets, 0 pairs with 22 and 11
    // swaps with itself; a negative count swaps nothing.
    for (int i = 0; i <= n / 2; ++i) {
        const int q = n - i;
        const double left = Whole(l.imgStr[1][Fret(i)].Left);
        for (int s = 1; s <= 12; ++s) {
            l.imgStr[Str(s)][Fret(i)].Left = l.imgStr[Str(s)][Fret(q)].Left;
            l.imgStr[Str(s)][Fret(q)].Left = left;
        }
        // The labels take the dot columns' new left edges, not their own.
        l.lblFretPos[Fret(i)].Left = l.imgStr[1][Fret(i)].Left;
        l.lblFretPos[Fret(q)].Left = left;
    }
}

void PlaceCaposAfterMirror(PanelLayout &l, const std::string &code, int numStrings,
                           const std::array<int16_t, 4> &capoFret)
{
    for (size_t k = 1; k <= 3; ++k) {
        // A capo at fret 0 or below is off the neck and keeps its place.
        if (capoFret[k] <= 0)
            continue;
        const TwipsRect &label = l.lblFretPos[Fret(capoFret[k])];
        const double x = label.Left;
        l.shpCapo[k].Left = x - 60;
        l.imgCapo[k][0].Left = x - 60;
        for (int s = 1; s <= numStrings; ++s)
            l.imgCapo[k][Str(s)].Left = code.rfind('L', 0) == 0 ? x - 60 : x + label.Width;
    }
}

void ClampCgw(int16_t &firstFret, int16_t &span, int neckFrets, int16_t spanLimit)
{
    const int neck = std::clamp(neckFrets, 1, 24);
    // The span is clamped first so the first fret can keep the window on the neck: neck 22, limit
    // 6, span 9, first 20 become span 6, first 17.
    const int maxSpan = std::max(1, std::min<int>(spanLimit, neck));
    span = static_cast<int16_t>(std::clamp<int>(span, 1, maxSpan));
    firstFret = static_cast<int16_t>(std::clamp<int>(firstFret, 1, neck - span + 1));
}

void PlaceCgw(PanelLayout &l, const CgwState &s, const std::string &code, int16_t capoOnString1, int neckFrets)
{
    const int first = s.firstFret;
    const int last = first + s.span - 1;
    const TwipsRect &df = l.imgStr[1][Fret(first)];
    const TwipsRect &dl = l.imgStr[1][Fret(last)];
    if (IsRightHanded(code)) {
        l.Image8.Left = df.Left - 80;
        l.shpCGW.Left = df.Left - 60;
        // When string 1's capo sits on the window's last fret the outline reaches 0.7 of a dot
        // past the first dot's width, else 0.5; a last fret beyond the neck keeps the old width.
        if (capoOnString1 == last) {
            l.shpCGW.Width = dl.Left + dl.Width - df.Left + 0.7 * df.Width;
            l.Image9.Left = l.shpCGW.Left - 80;
            l.Image9.Width = l.shpCGW.Width + 120;
        } else {
            if (last <= neckFrets)
                l.shpCGW.Width = dl.Left + dl.Width - df.Left + 0.5 * df.Width;
            l.Image9.Left = l.shpCGW.Left - 80;
            l.Image9.Width = l.shpCGW.Width + 60;
        }
    } else if (IsLeftHanded(code)) {
        // Mirrored columns put the last fret on the left, so the left-handed outline starts there
        // and spans to the first fret's right edge.
        l.Image8.Left = dl.Left - 80;
        l.shpCGW.Left = dl.Left - 60;
        if (capoOnString1 == last) {
            // The mirror of the right-handed case: the capo side widened by
            // 0.2 of a dot.
            l.shpCGW.Width = df.Left + df.Width - dl.Left + 0.7 * df.Width;
            l.Image9.Left = l.shpCGW.Left - 80;
            l.Image9.Width = l.shpCGW.Width + 120;
        } else {
            l.shpCGW.Width = df.Left + df.Width - dl.Left + 0.5 * df.Width;
            l.Image9.Left = l.shpCGW.Left - 80;
            l.Image9.Width = l.shpCGW.Width + 60;
        }
    }
    if (IsRightHanded(code) || IsLeftHanded(code)) {
        const bool up = IsStringOneOnTop(code);
        const TwipsRect &top = l.Text1[Str(up ? s.toString : s.fromString)];
        const TwipsRect &bottom = l.Text1[Str(up ? s.fromString : s.toString)];
        // The top row is toString's when string one is on top, else fromString's; the outline
        // starts half a row box above it and ends 240 twips under the bottom row.
        l.shpCGW.Top = top.Top - l.Text1[Str(s.toString)].Height / 2;
        l.shpCGW.Height = bottom.Top + bottom.Height - top.Top + 240;
    }
    // Image9 follows the outline for any code; an unknown code leaves the outline as it was.
    l.Image9.Top = l.shpCGW.Top;
    l.Image9.Height = l.shpCGW.Height;
}

CgwRelease SnapCgwRelease(const PanelLayout &l, const std::string &mode, const std::string &code, int numStrings,
                          int neckFrets, int16_t firstFret, const std::array<int16_t, 2> &spanLimits)
{
    CgwRelease out;
    const int N = std::clamp(numStrings, 1, 12);
    const int neck = std::clamp(neckFrets, 1, 24);
    TwipsRect shape = l.shpCGW;
    int16_t first = firstFret;
    auto D = [&](int f) -> const TwipsRect & { return l.imgStr[1][Fret(f)]; };
    auto T = [&](int s) -> const TwipsRect & { return l.Text1[Str(s)]; };
    auto mid = [&](int f) { return D(f).Left + D(f).Width / 2; };
    auto rowmid = [&](int s) { return T(s).Top + T(s).Height / 2; };
    auto L = [&](int f) { return l.lblFretPos[Fret(f)].Left; };
    auto LW = [&](int f) { return l.lblFretPos[Fret(f)].Width; };
    // Each (k, v) asks for spinner k set to v: 0 takes the span, 1 and 2 the edge strings; one
    // release may yield several sets.
    auto set = [&](int k, int v) { out.spinnerSets.emplace_back(k, v); };
    auto moveShape = [&](double left) {
        shape.Left = left;
        out.shapeLeft = left;
    };
    auto setFirst = [&](int f) {
        first = static_cast<int16_t>(f);
        out.firstFret = first;
    };
    const bool up = IsStringOneOnTop(code);
    const bool right = IsRightHanded(code);

    if (mode == "T") {
        const double top = shape.Top;
        if (up) {
            // Above row 1's middle snaps to string 1; between the middles of rows s and s + 1
            // snaps to s + 1, the next row down; below row N's top also appends N.
            if (top < rowmid(1)) {
                set(2, 1);
            } else {
                for (int s = 1; s <= N - 1; ++s)
                    if (rowmid(s) <= top && top < rowmid(s + 1)) {
                        set(2, s + 1);
                        break;
                    }
                if (top > T(N).Top)
                    set(2, N);
            }
        } else {
            if (top < rowmid(N)) {
                set(1, N);
            } else {
                for (int s = N; s >= 2; --s)
                    if (rowmid(s) <= top && top < rowmid(s - 1)) {
                        set(1, s - 1);
                        break;
                    }
                if (top > T(1).Top)
                    set(1, 1);
            }
        }
    } else if (mode == "B") {
        const double bottom = shape.Bottom();
        if (up) {
            // Past row N's top snaps to N; between middles s and s + 1 to s; above row 1's bottom
            // also appends 1.
            if (bottom > T(N).Top) {
                set(1, N);
            } else {
                for (int s = 1; s <= N - 1; ++s)
                    if (rowmid(s) <= bottom && bottom < rowmid(s + 1)) {
                        set(1, s);
                        break;
                    }
                if (T(1).Top + T(1).Height > bottom)
                    set(1, 1);
            }
        } else {
            if (bottom > T(1).Top) {
                set(2, 1);
            } else {
                for (int s = N; s >= 2; --s)
                    if (rowmid(s) <= bottom && bottom < rowmid(s - 1)) {
                        set(2, s);
                        break;
                    }
                if (T(N).Top + T(N).Height > bottom)
                    set(2, N);
            }
        }
    } else if (mode == "LE" && right) {
        for (int i = 1; i <= neck; ++i)
            if (L(i) - 180 < shape.Left && shape.Left < L(i) + 180) {
                moveShape(D(i).Left - 60);
                setFirst(i);
                break;
            }
        const double r = shape.Right();
        bool done = false;
        for (int j = 1; j <= neck - 1; ++j)
            if (mid(j) <= r && r < mid(j + 1)) {
                // The span runs to the fret whose dot middle the right edge has passed: first 3
                // with the edge between middles 6 and 7 gives 4, unclamped.
                out.span = j - first + 1;
                set(0, out.span);
                done = true;
                break;
            }
        // Past the last dot the span is the rest of the neck, at most spanLimits[0]; an edge
        // matching nothing gives span 0 and no spinner set.
        if (D(neck).Left + D(neck).Width < r) {
            out.span = std::min<int>(neck - first + 1, spanLimits[0]);
            set(0, out.span);
        } else if (!done) {
            out.span = 0;
        }
    } else if (mode == "TE" && right) {
        int found = neck + 1;
        for (int i = 1; i <= neck; ++i)
            if (L(i) - 180 < shape.Left && shape.Left < L(i) + 180) {
                moveShape(D(i).Left - 60);
                setFirst(i);
                found = i;
                break;
            }
        const double r = shape.Right();
        for (int j = 1; j <= neck - 1; ++j)
            if (mid(j) <= r && r < mid(j + 1)) {
                if (j - found + 1 >= spanLimits[1]) {
                    out.span = j - found + 1;
                    set(0, out.span);
                }
                break;
            }
        // A span at or under spanLimits[1] is raised to it.
        if (out.span <= spanLimits[1]) {
            out.span = spanLimits[1];
            set(0, out.span);
        }
    } else if (mode == "LE" && IsLeftHanded(code)) {
        const double r = shape.Right();
        // Left-handed, the right edge near a label's right side picks the first fret and the left
        // edge near a label's left side the last, capped at spanLimits[0].
        for (int i = 1; i <= neck; ++i)
            if (L(i) + LW(i) - 180 < r && r < L(i) + LW(i) + 180) {
                setFirst(i);
                break;
            }
        for (int j = 1; j <= neck; ++j)
            if (L(j) - 180 < shape.Left && shape.Left < L(j) + 180) {
                out.span = std::min<int>(j - first + 1, spanLimits[0]);
                set(0, out.span);
                break;
            }
    } else if (mode == "TE" && IsLeftHanded(code)) {
        int c = neck + 1;
        for (int i = 1; i <= neck; ++i)
            if (L(i) - 180 < shape.Left && shape.Left < L(i) + 180) {
                moveShape(D(i).Left - 60);
                c = i;
                break;
            }
        // Without a matching label c stays neck + 1; a left edge before the last fret's dot then
        // caps the span at the rest of the neck, at most spanLimits[0].
        out.span = c - first + 1;
        set(0, out.span);
        if (shape.Left < D(neck).Left) {
            out.span = std::min<int>(neck - first + 1, spanLimits[0]);
            set(0, out.span);
        }
    }
    return out;
}

std::string CgwHoverMode(double x, double y, double w, double h)
{
    // The top and bottom 50-twip strips win over the sides; a surface under 150 twips high reads a
    // top-strip point as "B" (h 120, y 30).
    if ((0 <= y && y <= 50) || (h - 50 <= y && y <= h))
        return y < h - 100 ? "T" : "B";
    if (w - 100 <= x && x <= w)
        return "LE";
    if (0 <= x && x <= 100)
        return "TE";
    return std::string();
}

CgwDragMove CgwDragStep(const PanelLayout &l, const std::string &mode, const std::string &code, double x, double y,
                        int neckFrets, const std::array<int16_t, 2> &spanLimits)
{
    CgwDragMove out;
    const double H = l.Image9.Height;
    const double W = l.Image9.Width;
    const double lo = spanLimits[1] * kFretPitch;
    const double hi = spanLimits[0] * kFretPitch;
    const TwipsRect &d0 = l.imgStr[1][0];
    const TwipsRect &d1 = l.imgStr[1][1];
    const TwipsRect &dn = l.imgStr[1][Fret(neckFrets)];
    TwipsRect s = l.shpCGW;
    if (mode == "T") {
        // Vertical drags keep at least 480 twips of height; the top edge follows y, the bottom
        // edge sets the height.
        if (H - y >= 480) {
            s.Top = l.Image9.Top + y;
            s.Height = H - y;
            out.shape = s;
        }
    } else if (mode == "B") {
        if (y >= 480) {
            s.Height = y;
            out.shape = s;
        }
    } else if (mode == "LE" && IsRightHanded(code)) {
        // Side drags keep the width between the minimum and maximum span (spanLimits[1] and [0]
        // times kFretPitch) plus a margin; a move outside leaves out.shape unassigned.
        if (lo + 100 <= x && x < hi + 100) {
            s.Width = x;
            out.shape = s;
        }
    } else if (mode == "LE" && IsLeftHanded(code)) {
        if (lo + 60 <= x && x < hi + 60 && l.Image9.Left + x < d1.Left + d1.Width) {
            s.Width = x;
            out.shape = s;
            out.surfaceWidth = x;
        }
    } else if (mode == "TE" && IsRightHanded(code)) {
        // The left edge may not pass fret 0's dot on the right-handed panel, nor go left of the
        // last fret's dot on the left-handed one.
        if (W - x >= lo - 10 && W - x < hi + 100 && l.Image9.Left + x >= d0.Left + d0.Width) {
            s.Left = l.Image9.Left + x;
            s.Width = W - x;
            out.shape = s;
        }
    } else if (mode == "TE" && IsLeftHanded(code)) {
        if (W - x >= lo + 10 && W - x < hi + 100 && l.Image9.Left + x >= dn.Left) {
            s.Left = l.Image9.Left + x;
            s.Width = W - x;
            out.shape = s;
        }
    }
    return out;
}

int SliderStep(const PanelLayout &l, const std::string &code, double x, int16_t sliderWidth, int16_t firstFret,
               int16_t span, int neckFrets)
{
    const TwipsRect &d1 = l.imgStr[1][1];
    const TwipsRect &dn = l.imgStr[1][Fret(neckFrets)];
    const double left = l.Image8.Left;
    if (IsRightHanded(code)) {
        // Within 45 twips of the right end the slider steps up while the window still fits before
        // the last fret; the left end steps down while the slider is past fret 1.
        if (x > sliderWidth - 45 && dn.Left - span * kFretPitch > left)
            return 1;
        if (x < 45 && left > d1.Left)
            return -1;
    } else if (IsLeftHanded(code)) {
        // Left-handed, the ends swap: the right end steps down while the first fret is above 1,
        // the left end up while the slider is right of the last fret's dot.
        if (x > sliderWidth - 45 && d1.Left + d1.Width > left && firstFret > 1)
            return -1;
        if (x < 45 && left > dn.Left)
            return 1;
    }
    return 0;
}

CapoMove MoveCapoTo(PanelLayout &l, int capo, double x, const std::string &code, int numStrings, int neckFrets,
                    int16_t ownFret, int16_t otherA, int16_t otherB, double homeLeft)
{
    CapoMove out;
    out.fret = ownFret;
    if (capo < 1 || capo > 3)
        return out;
    const bool right = IsRightHanded(code);
    if (!right && !IsLeftHanded(code))
        return out;
    auto &pics = l.imgCapo[static_cast<size_t>(capo)];
    TwipsRect &outline = l.shpCapo[static_cast<size_t>(capo)];
    // x is relative to the handle, so absX is in panel twips.
    const double absX = x + pics[0].Left;
    const int neck = std::clamp(neckFrets, 1, 24);
    for (int a = 1; a <= neck; ++a) {
        const TwipsRect &label = l.lblFretPos[Fret(a)];
        if (absX >= label.Left && absX <= label.Left + label.Width) {
            // A fret held by this capo or either other one is skipped and the search goes on;
            // dropping on the capo's own fret changes nothing.
            if (a != out.fret && a != otherA && a != otherB) {
                out.fret = static_cast<int16_t>(a);
                out.changed = true;
                outline.Left = pics[0].Left = label.Left - 60;
                for (int s = 1; s <= numStrings; ++s)
                    pics[Str(s)].Left = right ? label.Left + label.Width : label.Left - 60;
                return out;
            }
            continue;
        }
        // Dropped left of fret 1's label less 90 twips (right-handed) or of the last fret's label
        // (left-handed), a capo on the neck goes home with fret 0, at most once since the fret is
        // then 0.
        const double limit = right ? l.lblFretPos[1].Left - 90 : l.lblFretPos[Fret(neck)].Left;
        if (out.fret > 0 && absX < limit) {
            out.fret = 0;
            out.changed = true;
            outline.Left = pics[0].Left = homeLeft;
            for (int s = 1; s <= numStrings; ++s)
                pics[Str(s)].Left = homeLeft + outline.Width - pics[Str(s)].Width;
        }
    }
    return out;
}

} // namespace qx

/*
 * Draws one chord diagram's empty grid in three passes: the top edge, then the fret lines, then
 * the string lines, all inside a logged guard so that a failure stops the drawing. At start fret 1
 * the top is a filled nut box (N-1)*10 high; otherwise it is a plain line in the grid colour. Each
 * string may begin lower through its FirstFrets entry, and the nut segment, fret segments and
 * string line follow that start unless Params.FullGrid draws full-width lines.
 */
#include "chord/grid.h"

#include "chord/diagramutil.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "platform/surface.h"

namespace qx {

using diagram::at;
using diagram::colorOfText;

void gDrawChordGrid(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, int16_t FretsShown, int16_t StartFret,
                    int16_t StringCount, float StringSpacing, float FretSpacing, float /*GridWidth*/, float GridHeight,
                    float &OriginX, float &OriginY, const StringTable &FirstFrets, const StringTable &LineWeights)
{
    runLogged(env.foundation, "mQX_Routines", "gDrawChordGrid", [&] {
        DrawSurface &s = Surface;
        // These repairs write back into Params, so later calls see the defaults too.
        if (Params.LineWeight == 0)
            Params.LineWeight = 1;
        if (Params.NutColor.empty())
            Params.NutColor = "0";
        if (Params.GridColor.empty())
            Params.GridColor = "0";
        s.setDrawStyle(DrawSolid);

        const int c = StringCount;
        const double q = StringSpacing;
        const double d = FretSpacing;
        const double e = GridHeight;
        const double x0 = OriginX;
        const double y0 = OriginY;
        const int S = StartFret;
        const double LW = Params.LineWeight;
        // Without bold marks a nut weight of 0 means 3, which gives a 20-unit nut; with bold marks
        // 0 stays 0.
        const double N = Params.BoldMarks ? Params.NutLineWeight : (Params.NutLineWeight ? Params.NutLineWeight : 3);
        // A nut never hangs below its line: a bold nut of weight 0 has no height.
        const double nutHeight = std::max(0.0, (N - 1) * 10);
        const bool left = env.state.LeftHandedDiagram;
        const bool full = Params.FullGrid != 0;

        auto x = [&](int str) { return left ? x0 + (str - 1) * q : x0 + (c - str) * q; };
        // Start of string i below y0, in fret spacings: its first fret minus StartFret plus one.
        // For example, FirstFrets 5 with StartFret 3 gives 3*d, and FirstFrets 0 at StartFret 1
        // gives 0.
        auto off = [&](int i) { return RoundHalfEven((at(FirstFrets, i) - S + 1) * d); };
        auto offClamped = [&](int i) { return std::max(0.0, off(i)); };
        const long gridColor = colorOfText(Params.GridColor);
        const long nutColor = Params.BoldMarks ? 0 : colorOfText(Params.NutColor);

        // A filled box in the pen colour in force.
        auto fill = [&](double x1, double y1, double x2, double y2) { s.filledBox(x1, y1, x2, y2, s.foreColor()); };
        // The short nut of a string that begins above the top of the grid.
        auto smallNut = [&](int i) {
            s.setForeColor(nutColor);
            const double xa = x(i), xb = x(i - 1);
            const double right = std::max(xa, xb) - (LW - 1) * 8.5;
            const double leftEnd = std::min(xa, xb) + (LW - 1) * 6.5;
            fill(leftEnd, y0 + off(i), right, y0 + off(i) - nutHeight);
            s.setForeColor(gridColor);
        };

        if (S == 1) {
            s.setForeColor(nutColor);
            s.setDrawWidth(1);
            if (full) {
                // A full grid gets one nut box across all strings, widened by (LW-1)*8.5 on the
                // left and (LW-1)*6.5 on the right.
                fill(x0 - (LW - 1) * 8.5, y0, x0 + (c - 1) * q + (LW - 1) * 6.5, y0 - nutHeight);
            } else {
                // Otherwise each segment between string i and i-1 gets its own box, topped at
                // string i's clamped start. The ends of the outer segments shift by the line
                // weight differently for each handedness.
                for (int i = c; i >= 2; --i) {
                    double a, b;
                    if (left) {
                        if (i == c) {
                            a = x(c) + (LW - 1) * 8.5;
                            b = x(c - 1) - (LW - 1) * 6.5;
                        } else if (i == 2) {
                            a = x(2) + (LW - 1) * 8.5;
                            b = x(1) - (LW - 1) * 8.5;
                        } else {
                            a = x(i) + (LW - 1);
                            b = x(i - 1);
                        }
                    } else {
                        if (i == c) {
                            a = x(c - 1) - (LW - 1) * 8.333;
                            b = x(c) - LW * 8.3333;
                        } else if (i == 2) {
                            a = x(1) - (LW - 1) * 6.333;
                            b = x(2);
                        } else {
                            a = x(i - 1);
                            b = x(i);
                        }
                    }
                    const double top = y0 + offClamped(i);
                    fill(a, top, b, top - nutHeight);
                }
            }
        } else {
            s.setForeColor(gridColor);
            // Above the first fret the top is a line, LW wide only when a nut weight is set.
            s.setDrawWidth(Params.NutLineWeight != 0 ? static_cast<int>(LW) : 1);
            if (full) {
                s.line(x0, y0, x0 + (c - 1) * q, y0);
            } else {
                for (int i = c; i >= 2; --i)
                    s.line(x(i), y0 + offClamped(i), x(i - 1), y0 + offClamped(i));
            }
        }

        s.setDrawWidth(static_cast<int>(LW));
        for (int j = 1; j <= FretsShown; ++j) {
            const double h = e / FretsShown;
            const double y = y0 + j * h;
            s.setForeColor(gridColor);
            if (full) {
                s.line(x0, y, x0 + (c - 1) * q, y);
                continue;
            }
            for (int i = c; i >= 2; --i) {
                const int F = at(FirstFrets, i);
                // Segment i gets fret line j only when its string's first fret differs from
                // StartFret and lies above the line. Where j+S equals that first fret, a short nut
                // is drawn instead. A string starting exactly at StartFret gets the nut, plus
                // lines from the second fret on. A segment whose string starts below line j gets
                // nothing.
                if (F != S && F < j + S) {
                    s.line(x(i), y, x(i - 1), y);
                } else if (F != S && j + S == F) {
                    smallNut(i);
                } else if (F == S) {
                    smallNut(i);
                    if (j >= 2)
                        s.line(x(i), y, x(i - 1), y);
                }
            }
        }

        s.setForeColor(gridColor);
        for (int str = c; str >= 1; --str) {
            // With string weights shown, each string adds its own LineWeights entry to LW; for
            // example, LW 1 with an entry of 2 draws a 3-wide line.
            s.setDrawWidth(Params.ShowStringLineWeights ? static_cast<int>(LW + at(LineWeights, str))
                                                        : static_cast<int>(LW));
            if (full)
                s.line(x(str), y0, x(str), y0 + e);
            else
                s.line(x(str), y0 + offClamped(str), x(str), y0 + e);
        }
    });
}

} // namespace qx

/*
 * Draws a note sequence as a path on a DrawSurface and computes where one step's dot lies on the
 * fretboard picture. DrawSequencePath walks the clipped range of steps. Step 1 gets only a ring.
 * Each later step gets a line from its predecessor, then dots (pictures or coloured circles), then
 * kPathRingColor rings over both ends. The surface is always left at pen width 1 and fore colour
 * 0. SequenceStepPlace is pure arithmetic and shares no state with the drawing.
 */
#include "scales/neck/sequencepath.h"

#include "foundation/numbers.h"
#include "platform/surface.h"

#include <QImage>
#include <algorithm>

namespace qx {

namespace {

void ring(DrawSurface &s, const NoteStep &st)
{
    s.circle(st.X, st.Y, kStepRadius);
}

} // namespace

void DrawSequencePath(DrawSurface &s, const NoteSequence &seq, int first, int last, bool ringsOnly, bool halfTone,
                      const DotPictureLookup &pictures, const std::function<void()> &firstStep)
{
    // Steps are 1-based, so clipping keeps at() in range; an empty sequence or first > last draws
    // nothing.
    first = std::max(first, 1);
    last = std::min(last, seq.count());
    s.setDrawWidth(3);
    for (int k = first; k <= last; ++k) {
        const NoteStep &cur = seq.at(k);
        // Only k == 1 reaches here, because first is at least 1, so the callback runs only when
        // the range starts at step 1.
        if (k < 2) {
            if (firstStep)
                firstStep();
            s.setForeColor(kPathRingColor);
            ring(s, cur);
            continue;
        }
        const NoteStep &prev = seq.at(k - 1);
        if (!ringsOnly) {
            s.line(prev.X, prev.Y, cur.X, cur.Y);
            if (halfTone) {
                // Both ends are painted in each iteration, so an inner step is drawn twice: once
                // as cur and once as prev.
                for (const NoteStep *st : {&prev, &cur}) {
                    // Example: a label " 3" gives "Dot3.bmp".
                    const std::string name = "Dot" + Trim(st->Label) + ".bmp";
                    const QImage *picture = pictures ? pictures(name) : nullptr;
                    if (picture) {
                        s.paintPicture(*picture, st->X - kStepRadius, st->Y - kStepRadius);
                    } else {
                        // No picture for this label: a plain circle, and on.
                        s.setForeColor(st->Label == "1" ? 215 : 0);
                        ring(s, *st);
                    }
                }
            } else {
                // Only prev gets its dot here; cur gets its dot in the next iteration, so the last
                // step of the range ends with just its ring.
                s.setForeColor(prev.Label == "1" ? 215 : 0);
                ring(s, prev);
            }
        }
        // Rings are drawn transparent and last, so they sit over the line and the dots without
        // covering them.
        s.setFillStyle(FillTransparent);
        s.setForeColor(kPathRingColor);
        ring(s, cur);
        ring(s, prev);
    }
    s.setForeColor(0);
    s.setDrawWidth(1);
}

StepPlace SequenceStepPlace(int string, int fret, int fretOffset, double fretWidth, double stringSpacing,
                            double gridLeft, double gridTop, double dotSize, bool flipped, int neckFrets)
{
    // Example: neckFrets 22, fret 5, fretOffset 0 gives column 17 when flipped and 5 otherwise.
    const double column = flipped ? neckFrets - fret + fretOffset : fretOffset + fret;
    return {column * fretWidth - 1.3 * dotSize + gridLeft, gridTop - 7 + stringSpacing * string};
}

} // namespace qx

/*
 * Gathers, for the fretboard window, the chord-table entries inside its fret range and per-string
 * markers, and writes them out as voicing and interval text. The markers first become an exclusive
 * lower and upper bound per string, mirrored across the neck in the flipped view. Strings are then
 * walked from top to bottom, with each string's entries in table order. In the octave Range modes
 * a pitch walk keeps only rising tones that start at a root, and once the walk ends no later
 * string adds anything.
 */
#include "chord/fretwindow.h"

#include "theory/voicingtext.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "foundation/tunings.h"

#include <algorithm>

namespace qx {

void CollectFretWindowNotes(const FretWindowContext &ctx, int RangeTopString, int RangeBottomString, int StartFret,
                            int EndFret, int, int, const StringTable &FromMarkers, const StringTable &ToMarkers,
                            int RangeMode, std::string &Voicing, std::string &Intervals)
{
    StringTable lower{}, upper{};
    const int strings = std::min<int>(ctx.NumStrings, kMaxStrings);
    for (int s = 1; s <= strings; ++s) {
        const auto k = static_cast<size_t>(s);
        if (ctx.ScaleDiagramFlipped) {
            // Mirrored bounds swap roles. With NeckFretCount 22, From 2 and To 5 give lower 17 and
            // upper 20, so frets 18 and 19 pass.
            lower[k] = static_cast<int16_t>(ctx.NeckFretCount - ToMarkers[k]);
            upper[k] = static_cast<int16_t>(ctx.NeckFretCount - FromMarkers[k]);
        } else {
            lower[k] = FromMarkers[k];
            upper[k] = ToMarkers[k];
        }
    }

    const bool octaveModes = RangeMode >= 0 && RangeMode <= 3;
    int lastPitch = -1;
    int roots = -1; // -1 until the first root is taken, then the roots taken after it
    bool finished = false;

    for (int s = RangeTopString; s >= RangeBottomString; --s) {
        if (s < 0 || s >= kChordDataStrings || s > kMaxStrings)
            throw RuntimeError(ErrSubscript);
        const auto k = static_cast<size_t>(s);
        const int count = std::min<int>(ctx.chordData.ChordDataCount[k], kChordDataEntries);
        for (int i = 1; i <= count; ++i) {
            const std::string &fretText = ctx.chordData.ChordDataFret[k][static_cast<size_t>(i)];
            const std::string &label = ctx.chordData.ChordDataLabel[k][static_cast<size_t>(i)];
            const int f = ToInt32(Val(fretText));
            // Both marker bounds are exclusive. An open string (fret 0) passes only when its lower
            // bound is below zero, whatever StartFret is.
            const bool inside = (StartFret <= f && f <= EndFret && lower[k] < f && f < upper[k]) ||
                                (f == 0 && lower[k] < 0);
            if (!inside)
                continue;

            bool take = true;
            if (octaveModes) {
                if (!ctx.tuning)
                    throw RuntimeError(ErrObjectNotSet);
                const int pitch = ctx.tuning->Notes[k] + f;
                const bool root = label == "1";
                const bool rising = pitch > lastPitch;
                take = false;
                if (finished) {
                    // the run has ended
                } else if (roots < 0) {
                    // Before the first root nothing is taken; lastPitch starts at -1, so any
                    // non-negative pitch counts as rising for that root.
                    if (root && rising) {
                        take = true;
                        roots = 0;
                    }
                } else if (RangeMode == RangeRootAny) {
                    take = rising;
                } else if (RangeMode == RangeHidden && root) {
                    // a root counts even when it does not rise; the third is left out
                    ++roots;
                    if (roots >= 2)
                        finished = true;
                    else
                        take = rising;
                } else if (rising) {
                    take = true;
                    if (root) {
                        ++roots;
                        // One Octave ends on the first root taken after the start, and Two Octaves
                        // on the second; that closing root is itself taken. In hidden mode only
                        // non-root tones reach this branch.
                        const int last = RangeMode == RangeOneOctave ? 1 : 2;
                        if (roots >= last)
                            finished = true;
                    }
                }
                // lastPitch moves only on taken tones, so a skipped tone does not change what the
                // next tone must rise above.
                if (take)
                    lastPitch = pitch;
            }
            if (!take)
                continue;
            Voicing += ':';
            Voicing += HexDigitOf(s);
            Voicing += Trim(fretText);
            Intervals += ':';
            Intervals += Trim(label);
        }
    }
}

} // namespace qx

// A note sequence drawn as a path over the fretboard picture: lines from
// step to step, each step's dot (its interval picture in the half-tone
// format, else a circle, red for the root), and magenta rings on top.
#pragma once

#include "chord/diagramstate.h"
#include "scales/tab/notesequence.h"

#include <functional>

namespace qx {

class DrawSurface;

inline constexpr double kStepRadius = 127.5;
inline constexpr long kPathRingColor = 16711935;

// Steps first..last (1-based, clipped). halfTone: the window's format is
// "Intervals (half-tone)". A step's picture that does not exist is drawn as
// a plain circle and the path goes on. firstStep runs when step 1 is drawn.
void DrawSequencePath(DrawSurface &surface, const NoteSequence &sequence, int first, int last, bool ringsOnly,
                      bool halfTone, const DotPictureLookup &pictures, const std::function<void()> &firstStep);

// Where a step's dot lies on the fretboard picture (its X and Y).
struct StepPlace {
    double x, y;
};
StepPlace SequenceStepPlace(int string, int fret, int fretOffset, double fretWidth, double stringSpacing,
                            double gridLeft, double gridTop, double dotSize, bool flipped, int neckFrets);

} // namespace qx

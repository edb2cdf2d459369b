// The span net: orange lines from each note of the diagram to the next
// higher note within a number of frets, on its own string or the string
// numbered one lower.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

class DrawSurface;
struct TuningRecord;

struct SpanNetInput {
    int span = 0;             // frets, 0 draws nothing
    bool openStrings = false; // "Open Strings": open notes take part
    int area = 0;             // fret range option 0, 1, 2
    bool flipped = false;
    int cgwWidth = 0; // the chord generation window's width in frets
    int cgwFirstFret = 1;
    int fromFret = 1, toFret = 22;
    int neckFrets = 22;
    double fretWidth = 340, stringSpacing = 355;
    double gridLeft = 0, gridTop = 0;
    double dotSize = 0; // the renderer's dot radius
    const TuningRecord *tuning = nullptr;
};

struct SpanLine {
    double x1, y1, x2, y2;
};

inline constexpr long kSpanNetColor = 1418480;

// The lines for voicing (":"-separated items of a string digit and a fret),
// with both texts normalised in place (no leading ":", a trailing ":") when
// the span is set. fretOffset is the window's; the unflipped Markers range
// with FromFret 1 sets it to 0. The items are parsed once. An item that is
// empty or names a string outside 0..12 ends the net there.
std::vector<SpanLine> SpanNetLines(std::string &voicing, std::string &intervals, const SpanNetInput &in,
                                   int16_t &fretOffset);

// Draws them 3 pixels wide in orange, then leaves pen width 1 and black.
void ComputeSpanNet(DrawSurface &surface, std::string &voicing, std::string &intervals, const SpanNetInput &in,
                    int16_t &fretOffset);

} // namespace qx

// The overlay formula of the fretboard and scale diagram: which of its
// notes lie in the shown range, which it shares with the current formula,
// and the title that names the formula in front first.
#pragma once

#include <string>

namespace qx {

struct OverlayNotes {
    std::string voicing, intervals;             // overlay notes in the range
    std::string commonVoicing, commonIntervals; // those the current formula has too
};

// overlayVoicing/overlayIntervals and scaleVoicing in the collected form
// (":" before each item). A note is in the range when its fret is 0 or
// fromFret..toFret; markers and the Range option do not thin the overlay.
OverlayNotes FilterOverlay(const std::string &overlayVoicing, const std::string &overlayIntervals,
                           const std::string &scaleVoicing, int fromFret, int toFret);

// "<front> superimposed on <behind>" while the overlay is on, else the
// current name; names are trimmed.
std::string OverlayTitle(bool overlayOn, bool swapped, const std::string &currentName, const std::string &overlayName);

} // namespace qx

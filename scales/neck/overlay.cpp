/*
 * Thins the overlay's collected voicing to the shown fret range. Each kept token is paired with
 * the interval label at the same index. Kept tokens that the scale voicing also holds are copied
 * into the common lists. OverlayTitle puts the formula in front first.
 */
#include "scales/neck/overlay.h"

#include "foundation/numbers.h"
#include <cstdlib>
#include <string_view>
#include <vector>

namespace qx {

namespace {

// Splits a colon list into items, dropping one leading colon and stopping at the first empty
// field: ":35:37::50" gives "35" and "37" only.
std::vector<std::string> items(std::string_view text)
{
    if (!text.empty() && text.front() == ':')
        text.remove_prefix(1);
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t colon = text.find(':', pos);
        const size_t end = colon == std::string_view::npos ? text.size() : colon;
        if (end == pos)
            break; // the list ends at its first empty field
        out.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

} // namespace

OverlayNotes FilterOverlay(const std::string &overlayVoicing, const std::string &overlayIntervals,
                           const std::string &scaleVoicing, int fromFret, int toFret)
{
    OverlayNotes out;
    const auto v = items(overlayVoicing);
    const auto labels = items(overlayIntervals);
    const std::string scale = ":" + scaleVoicing + ":";
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string &token = v[i];
        // The first character is the string digit, so "35" reads as fret 5.
        const int fret = std::atoi(token.c_str() + 1);
        if (!((fret >= fromFret || fret == 0) && fret <= toFret))
            continue;
        const std::string label = i < labels.size() ? labels[i] : std::string();
        out.voicing += ":" + token;
        out.intervals += ":" + label;
        // Wrapping the scale in colons matches whole tokens only, its first and last items
        // included.
        if (scale.find(":" + token + ":") != std::string::npos) {
            out.commonVoicing += ":" + token;
            out.commonIntervals += ":" + label;
        }
    }
    return out;
}

std::string OverlayTitle(bool on, bool swapped, const std::string &current, const std::string &overlay)
{
    if (on && swapped)
        return Trim(overlay) + " superimposed on " + Trim(current);
    if (on)
        return Trim(current) + " superimposed on " + Trim(overlay);
    return Trim(current);
}

} // namespace qx

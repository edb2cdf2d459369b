// What a double click in the chord information text names: a chord of the
// poly-chord analysis, a scale of the matching scales, or a whole line.
#pragma once

#include <string>
#include <string_view>

namespace qx {

enum class InfoItemKind {
    None,  // too short a line: nothing to apply, the window comes to the front
    Stop,  // the scales heading or an empty item: nothing happens at all
    Chord, // an item between tabs
    Scale, // a line that names a scale
    Line,  // a line without a tab after the caret and without "scale"
};

struct InfoItem {
    InfoItemKind kind = InfoItemKind::None;
    std::string item; // trimmed, tabs removed
};

// The item under the caret (0-based position) of the text ("\n" line ends).
InfoItem ReadInfoItem(std::string_view text, int caret);

struct RootAndSymbol {
    std::string root;   // empty unless one of the root list's 21 spellings
    std::string symbol; // the formula name to look up
};

// A chord item is its root followed by the symbol; a scale takes its root
// from the chord's name; any other line is a symbol alone.
RootAndSymbol SplitRootAndSymbol(const InfoItem &item, std::string_view chordName);

} // namespace qx

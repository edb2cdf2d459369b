/*
 * Reads what a double click in the chord information text points at, then splits it into a root
 * and a formula name. ReadInfoItem finds the caret's line and the tab-separated stretch around the
 * caret, and sorts it into a chord, scale, line or stop item. SplitRootAndSymbol takes that item,
 * and for a scale the chord's name, to give the root and the symbol to look up.
 */
#include "harmony/theory/infoclick.h"

#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "theory/notetables.h"

#include <algorithm>

namespace qx {

namespace {

bool HasScaleWord(std::string_view text)
{
    return LowerCase(text).find("scale") != std::string::npos;
}

std::string Slice(std::string_view text, int from, int to)
{
    from = std::clamp(from, 0, static_cast<int>(text.size()));
    to = std::clamp(to, from, static_cast<int>(text.size()));
    return Trim(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

} // namespace

InfoItem ReadInfoItem(std::string_view text, int caret)
{
    const int size = static_cast<int>(text.size());
    const int p = std::clamp(caret, 0, size);
    // The last line has no line end of its own: it ends with the text.
    size_t at = text.find('\n', static_cast<size_t>(p));
    int e = at == std::string_view::npos ? size : static_cast<int>(at);
    int start = 0;
    if (size > 0) {
        // start is just after the nearest tab at or before the caret on the caret's line, else the
        // line's start. Example: in "Cmaj7\tEm\tG" with the caret at 7 (the m of Em), the tab at 5
        // gives start 6, and the text's end gives e 10.
        const size_t tab = text.rfind('\t', static_cast<size_t>(std::min(p, size - 1)));
        // A tab on an earlier line does not start this item.
        const size_t lineStart = p > 0 ? text.rfind('\n', static_cast<size_t>(p - 1)) : std::string_view::npos;
        if (tab != std::string_view::npos && (lineStart == std::string_view::npos || tab > lineStart))
            start = static_cast<int>(tab) + 1;
        else if (lineStart != std::string_view::npos)
            start = static_cast<int>(lineStart) + 1;
    }
    InfoItem result;
    if (e - start < 2)
        return result;
    std::string item = Slice(text, start, e);
    if (!HasScaleWord(item)) {
        // A tab in the rest of the line means the caret sits in one of several tab-separated
        // items, so the end moves back to the next tab. In the example the item becomes "Em"
        // (6..8), a chord.
        if (item.find('\t') != std::string::npos) {
            at = text.find('\t', static_cast<size_t>(p));
            e = at == std::string_view::npos ? size : static_cast<int>(at);
            result.kind = InfoItemKind::Chord;
        } else {
            result.kind = InfoItemKind::Line;
        }
        if (e - start < 1) {
            result.kind = InfoItemKind::Stop;
            return result;
        }
        item = Slice(text, start, e);
    } else if (item.find("(s)") != std::string::npos) {
        result.kind = InfoItemKind::Stop;
        return result;
    } else {
        result.kind = InfoItemKind::Scale;
    }
    result.item = Trim(RemoveChars(item, "\t"));
    if (result.item.empty())
        result.kind = InfoItemKind::Stop;
    return result;
}

RootAndSymbol SplitRootAndSymbol(const InfoItem &item, std::string_view chordName)
{
    const std::string source = item.kind == InfoItemKind::Scale ? Trim(chordName) : item.item;
    std::string root;
    // The root is a leading letter A to G, or an accidental, with every '#' or 'b' that follows
    // it: "F#m7" gives the root "F#" and the symbol "m7".
    if (!source.empty() && ((source[0] >= 'A' && source[0] <= 'G') || source[0] == '#' || source[0] == 'b')) {
        root = source.substr(0, 1);
        for (size_t i = 1; i < source.size() && (source[i] == '#' || source[i] == 'b'); ++i)
            root += source[i];
    }
    RootAndSymbol out;
    out.symbol = item.kind == InfoItemKind::Chord ? item.item.substr(std::min(root.size(), item.item.size()))
                                                  : item.item;
    const auto &roots = RootSpellings();
    if (std::find(roots.begin(), roots.end(), root) != roots.end())
        out.root = root;
    return out;
}

} // namespace qx

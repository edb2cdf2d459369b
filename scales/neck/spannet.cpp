/*
 * Turns a ":"-separated voicing into line segments for the span net and draws them. SpanNetLines
 * normalises both texts in place and parses the voicing once into items holding a string, a fret
 * and a MIDI note. It then links each item to later items that sound the chosen target note and
 * pass the fret, string and open-string tests. Endpoints come from xOf and yOf, and xOf can write
 * the caller's fretOffset. ComputeSpanNet only strokes the result.
 */
#include "scales/neck/spannet.h"

#include "foundation/tunings.h"
#include "platform/surface.h"
#include "theory/voicingtext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace qx {

namespace {

// empty stays true for a blank field and for the field that stopped parsing, so both end the net.
struct Item {
    bool empty = true;
    int string = 0;
    int fret = 0;
    int midi = 0;
};

// Spaces are ignored: "", "   " and " : " all count as blank.
bool blankOrColon(const std::string &t)
{
    std::string s;
    for (char c : t)
        if (c != ' ')
            s += c;
    return s.empty() || s == ":";
}

// Example: ":35:52" becomes "35:52:", and "" becomes ":". Only one leading colon is removed.
void normalise(std::string &t)
{
    if (!t.empty() && t.front() == ':')
        t.erase(0, 1);
    if (t.empty() || t.back() != ':')
        t += ':';
}

} // namespace

std::vector<SpanLine> SpanNetLines(std::string &voicing, std::string &intervals, const SpanNetInput &in,
                                   int16_t &fretOffset)
{
    std::vector<SpanLine> lines;
    // This returns before normalising, so with a blank voicing or span 0 both texts stay
    // untouched.
    if (blankOrColon(voicing) || in.span == 0)
        return lines;
    normalise(voicing);
    normalise(intervals);

    // Parse once: string digit, fret and MIDI note of every item.
    std::vector<Item> items;
    size_t pos = 0;
    bool broken = false; // an item that cannot be read ends the net there
    while (pos < voicing.size()) {
        // The text now ends with ':', so every find succeeds and the last field ends exactly at
        // size().
        const size_t colon = voicing.find(':', pos);
        Item it;
        const std::string field = voicing.substr(pos, colon - pos);
        if (!field.empty()) {
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
            const bool hex = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
            it.string = HexDigitValue(c);
            // Digits D, E and F (13–15) or a missing tuning push an empty item and stop, so the
            // net ends at that item.
            if (!hex || it.string > 12 || !in.tuning) {
                items.push_back(it);
                broken = true;
                break;
            }
            it.empty = false;
            // The rest of the field is the fret: "35" gives string 3, fret 5, and "A12" gives
            // string 10, fret 12. A non-numeric rest gives fret 0.
            it.fret = std::atoi(field.c_str() + 1);
            it.midi = in.tuning->Notes[static_cast<size_t>(it.string)] + it.fret;
        }
        items.push_back(it);
        pos = colon + 1;
    }
    const int n = static_cast<int>(items.size());
    (void)broken;

    // This subtracts 1.3 × dotSize from x, the same offset SequenceStepPlace uses for a dot.
    const double D = 1.3 * in.dotSize, FW = in.fretWidth, L = in.gridLeft;
    // Example: flipped, area 0, neckFrets 22, fretOffset 0, f 3 gives 19·FW − 45 − D + L. The
    // unflipped area 2 case with fromFret 1 also sets the caller's fretOffset to 0.
    auto xOf = [&](int f) -> double {
        if (in.flipped) {
            if (in.area == 1)
                return (in.cgwWidth - f + in.cgwFirstFret - 1) * FW - 45 - D + L;
            if (in.area == 2)
                return (in.toFret - f) * FW - 45 - D + L;
            return (in.neckFrets - f + fretOffset) * FW - 45 - D + L;
        }
        if (in.area == 2) {
            if (fretOffset == 2)
                return (fretOffset + f - 2) * FW - D + L;
            if (in.fromFret == 1)
                fretOffset = 0;
        }
        return (fretOffset + f) * FW - D + L;
    };
    auto yOf = [&](int s) { return in.stringSpacing * s + in.gridTop; };

    // target carries over between items. When nothing follows i, or the next item is empty, the
    // previous target is kept.
    int target = 0;
    for (int i = 0; i < n; ++i) {
        const Item &a = items[static_cast<size_t>(i)];
        // The first empty item ends the whole net, including any items after it.
        if (a.empty)
            return lines;
        // The next higher note after i, else the last item's note.
        bool examined = false;
        int last = 0;
        // Example: MIDI notes 40, 45, 43, 50. For 40 the target is 45; for 45 the scan passes 43
        // and stops at 50.
        for (int j = i + 1; j < n; ++j) {
            const Item &b = items[static_cast<size_t>(j)];
            if (b.empty)
                break;
            examined = true;
            last = b.midi;
            if (b.midi > a.midi)
                break;
        }
        if (examined)
            target = last;
        for (int j = i + 1; j < n; ++j) {
            const Item &b = items[static_cast<size_t>(j)];
            if (b.empty)
                return lines;
            // Unless openStrings is set, both ends must be fretted (fret > 0).
            if (!((a.fret > 0 && b.fret > 0) || in.openStrings))
                continue;
            // A pair is dropped when b's string number is more than one below a's.
            if (a.string - b.string > 1)
                continue;
            // An item with MIDI note 0 always counts as a match.
            if (!(b.midi == target || b.midi == 0))
                continue;
            if (std::abs(a.fret - b.fret) > in.span)
                continue;
            lines.push_back({xOf(a.fret), yOf(a.string), xOf(b.fret), yOf(b.string)});
        }
    }
    return lines;
}

void ComputeSpanNet(DrawSurface &s, std::string &voicing, std::string &intervals, const SpanNetInput &in,
                    int16_t &fretOffset)
{
    const auto lines = SpanNetLines(voicing, intervals, in, fretOffset);
    // With a nonzero span the pen is set and reset even when no line results.
    if (!lines.empty() || in.span != 0) {
        s.setDrawWidth(3);
        s.setForeColor(kSpanNetColor);
        for (const SpanLine &l : lines)
            s.line(l.x1, l.y1, l.x2, l.y2);
        s.setDrawWidth(1);
        s.setForeColor(0);
    }
}

} // namespace qx

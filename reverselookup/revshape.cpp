/*
 * Turns the reverse lookup's per-string marks into frets, sounding pitches and the two voicing
 * texts, folds the three capo bars into one capo per string, reads a dropped voicing back into
 * marker rows and puts result lines into export form. RevMarkFret is the base of the rest:
 * RevMarkPitch, RevShapeVoicing and RevApplyShapeText all turn a mark into a fret through it. A
 * string's effective capo from ComputeRevLookupCapos must therefore be current before any of them
 * runs.
 */
#include "reverselookup/revshape.h"

#include "theory/capopitch.h"
#include "theory/voicing.h"

#include <algorithm>

namespace qx {

int RevMarkFret(int mark, int startFret, const RevStringState &s)
{
    if (mark < 0)
        return -1;
    if (mark == kRevOpen)
        return 0;
    const int fret = startFret + mark - 1;
    // Example: start fret 3 and row 2 give fret 4; with the capo at 5 that fret lies under the
    // capo, so the string counts as open (0).
    return fret < s.capo ? 0 : fret;
}

int RevMarkPitch(int mark, int startFret, const RevStringState &s)
{
    const int fret = RevMarkFret(mark, startFret, s);
    if (fret < 0)
        return -1;
    return SoundingNote(s.tuningNote, fret, s.capo, s.firstFret);
}

namespace {

char stringDigit(int s)
{
    // Indexes 0..9 give their digit and 10, 11 and 12 give A, B and C; the index must lie in
    // 0..12.
    return "0123456789ABC"[s];
}

} // namespace

RevShapeText RevShapeVoicing(const RevMarks &marks, int numStrings, int startFret, const std::array<int16_t, 13> &capo)
{
    RevShapeText out;
    for (int s = 12; s >= 1; --s) {
        if (s > numStrings)
            continue;
        const int mark = marks[static_cast<size_t>(s)];
        if (mark == kRevUnmarked)
            continue;
        out.voicing += ':';
        out.voicing += stringDigit(s);
        if (mark == kRevMuted) {
            out.voicing += "-1";
            out.shownIntervals += ":X";
        } else {
            // Only the capo matters for the fret, so tuning note and first fret stay 0. Example:
            // string 6 muted and string 5 on row 3 at start fret 1 give ":6-1:53" and ":X:2".
            out.voicing += std::to_string(RevMarkFret(mark, startFret, {0, 0, capo[static_cast<size_t>(s)]}));
            out.shownIntervals += ":2";
        }
    }
    return out;
}

void ComputeRevLookupCapos(RevCapos &capos, int numStrings, const std::array<int16_t, 13> &firstFret)
{
    // Each capo bar's fret is read from slot 0 of its array; slots 1..n are overwritten below.
    const int c1 = capos.frets1[0], c2 = capos.frets2[0], c3 = capos.frets3[0];
    const int n = std::clamp(numStrings, 0, 12);
    for (int s = 1; s <= n; ++s) {
        const auto i = static_cast<size_t>(s);
        const int f = firstFret[i];
        capos.frets1[i] = static_cast<int16_t>(capos.cover1[i] && f < c1 ? c1 : 0);
        capos.frets2[i] = static_cast<int16_t>(capos.cover2[i] ? c2 : 0);
        // Example: capo 1 at 2, capo 3 at 5 and a string whose first fret is 6 put fret 2 in capo
        // 3's slot, since that string starts above fret 5.
        capos.frets3[i] = static_cast<int16_t>(capos.cover3[i] ? (f < c3 ? c3 : c1) : 0);
    }
    for (int s = 1; s <= n; ++s) {
        const auto i = static_cast<size_t>(s);
        capos.effective[i] = std::max<int16_t>({0, capos.frets1[i], capos.frets2[i], capos.frets3[i]});
    }
}

std::optional<std::vector<RevDropItem>> ReadRevDrop(std::string_view voicing, int startFret, int startFretCount)
{
    if (startFret < 1 || startFret > startFretCount)
        return std::nullopt;
    std::vector<RevDropItem> items;
    size_t pos = 0;
    // Splits on every colon, so a leading, doubled or trailing colon yields an empty item that the
    // token reader skips; pos passes the end only after the last item.
    while (pos <= voicing.size()) {
        size_t end = voicing.find(':', pos);
        if (end == std::string_view::npos)
            end = voicing.size();
        const std::string_view item = voicing.substr(pos, end - pos);
        pos = end + 1;
        // An item that is no string and fret is skipped.
        const auto token = ReadVoicingToken(item);
        if (!token)
            continue;
        const int s = token->string;
        const int fret = token->fret;
        // Example: start fret 3 and fret 5 give row 3; open (0) and not played (-1) keep their
        // value as the row.
        items.push_back({s, fret, fret <= 0 ? fret : fret - startFret + 1});
    }
    return items;
}

int RevApplyWidth(int savedWidth, const RevMarks &marks)
{
    int highest = 0;
    // Unmarked (-2) and muted (-1) never lift the highest above 0, so only fretted rows count.
    for (int s = 1; s <= 12; ++s)
        highest = std::max(highest, marks[static_cast<size_t>(s)]);
    // Example: saved width 4 and a shape reaching row 5 give 5; a highest row of 1 always keeps
    // the saved width.
    return highest > savedWidth && highest > 1 ? highest : savedWidth;
}

int RevApplyFirstFret(int startFret, int span, int neckFretCount)
{
    // Example: start 20, span 5 and a 22-fret neck give 18, so frets 18..22 stay on the neck.
    return startFret + span > neckFretCount ? neckFretCount - span + 1 : startFret;
}

std::string RevApplyShapeText(const RevMarks &marks, int numStrings, int startFret, const std::array<int16_t, 13> &capo)
{
    std::string out;
    for (int s = std::min(numStrings, 12); s >= 1; --s) {
        const int mark = marks[static_cast<size_t>(s)];
        if (mark == kRevUnmarked)
            continue;
        out += ':';
        out += stringDigit(s);
        out += mark == kRevMuted ? "-1"
                                 : std::to_string(RevMarkFret(mark, startFret, {0, 0, capo[static_cast<size_t>(s)]}));
    }
    return out;
}

std::string RevExportLine(std::string_view line)
{
    std::string out;
    for (const char ch : line) {
        if (ch == ' ')
            continue;
        // Example: "C maj [1 3]" becomes "Cmaj  [13]".
        if (ch == '[')
            out += "  ";
        out += ch;
    }
    return out;
}

std::string RevExportText(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += RevExportLine(l) + "\r\n";
    return out;
}

} // namespace qx

/*
 * Turns voicing texts into display texts, note names and counts, and repairs damaged ones. framed
 * puts a ":" at both ends so that every field, the last one included, can be found by its ":"
 * prefix. finish turns "-1" into "X" and the colons into single blanks. FormatVoicingText and
 * FormatVoicingText2 share these two helpers, while the other functions read fields one at a time
 * through GetField.
 */
#include "theory/voicingtext.h"

#include "theory/listops.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

namespace qx {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

char HexDigitOf(int value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Only the low four bits are used, so 17 gives '1'.
    return digits[value & 15];
}

namespace {

std::string framed(std::string_view text)
{
    std::string t = Trim(text);
    // An empty or blank text becomes ":" and then "::", which finish turns into an empty string.
    if (t.empty() || t.front() != ':')
        t.insert(t.begin(), ':');
    if (t.back() != ':')
        t.push_back(':');
    return t;
}

std::string finish(std::string t)
{
    t = ReplaceAll(t, "-1", "X");
    t = ReplaceAll(t, ":", " ");
    // Removes the doubled blanks left where a ":" sat next to an inserted blank.
    t = ReplaceAll(t, "  ", " ");
    return Trim(t);
}

} // namespace

std::string FormatVoicingText(std::string_view voicing, int stringCount)
{
    std::string t = framed(voicing);
    bool found = false;
    // Each string's ":digit" marker is replaced by a blank, which leaves its fret standing alone.
    // A string with no marker gets " -1 " added at the front once an earlier string was found, or
    // at the end before that.
    for (int b = 1; b <= stringCount; ++b) {
        const std::string key{':', HexDigitOf(b)};
        if (Contains(t, key)) {
            t = ReplaceAll(t, key, " ");
            found = true;
        } else if (found) {
            t = " -1 " + t;
        } else {
            t += " -1 ";
        }
    }
    return finish(std::move(t));
}

std::string FormatVoicingText2(std::string_view frets)
{
    return finish(framed(frets));
}

std::string VoicingToNoteNames(std::string_view intervals, const FormulaBarView &bar, int numStrings)
{
    std::string_view text = intervals;
    if (!text.empty() && text.front() == ':')
        text.remove_prefix(1);
    std::string out;
    for (int i = 1; i <= numStrings; ++i) {
        const std::string label = GetField(text, static_cast<int16_t>(i), ":");
        if (label.empty())
            continue; // no label, no note
        if (label == "X") {
            out += ":-";
        } else if (Contains(label, "/")) {
            out += ':';
            if (!bar.entries.empty())
                out += bar.entries[0].note;
        } else {
            // Only the first entry with an equal label is used, and a label matching no entry adds
            // nothing, not even its ":".
            for (const FormulaBarEntry &e : bar.entries) {
                if (e.interval == label) {
                    out += ':';
                    out += e.note;
                    break;
                }
            }
        }
    }
    return out;
}

int16_t CountFretPositions(std::string_view list, std::string_view)
{
    std::string text(list);
    // A leading ":" is moved to the end, so ":1:3:5" becomes "1:3:5:" and field 1 is the first
    // label.
    if (!text.empty() && text.front() == ':') {
        text.erase(0, 1);
        text.push_back(':');
    }
    const int16_t fields = FieldCount(text, ":");
    std::string counted;
    int16_t n = 0;
    for (int16_t i = 1; i <= fields; ++i) {
        const std::string label = GetField(text, i, ":");
        // Labels already counted are recorded in a ":"-list, so "1:3:1:X" counts 2.
        if (label == "X" || ListContains(counted, label))
            continue;
        counted += label;
        counted += ':';
        ++n;
    }
    return n;
}

bool HasNonPrintableChars(std::string &text)
{
    text = Trim(text);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Only character codes 32 ("blank") through 126 ("~") pass.
        if (u < ' ' || u > '~')
            return true;
    }
    return false;
}

void NormaliseVoicingFields(std::string &voicing, int numStrings)
{
    for (int i = 1; i <= numStrings + 1; ++i) {
        // Reading voicing + ":" closes the last field, so field numStrings + 1 exists even without
        // a trailing separator.
        const std::string field = Trim(GetField(voicing + ":", static_cast<int16_t>(i), ":"));
        // A string number without its fret: the string is not played.
        if (field.size() == 1) {
            int16_t missing = 0;
            SetField(voicing, static_cast<int16_t>(i), ":", field + "-1", missing);
        }
    }
}

} // namespace qx

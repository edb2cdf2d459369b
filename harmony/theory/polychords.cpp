/*
 * Finds the smaller chords inside a chord's interval list for the poly-chord analysis.
 * PolyChordText calls ListWindowChords once for each window size. Each window's intervals become
 * interval-table rows, counted from the window's first interval, joined into an encoding and
 * looked up among the formulas. SpellMajorDegrees and ApplyIntervalAccidentals spell the note that
 * a found chord is written on.
 */
#include "harmony/theory/polychords.h"

#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "harmony/theory/harmonise.h"

#include <algorithm>
#include <vector>

namespace qx {

namespace {

// Rows 1..22 of the interval table: the first that names the interval, 0 for none.
int IntervalRowOf(const NoteTables &t, std::string_view name)
{
    // Empty names are skipped, so an empty query never matches a blank cell.
    for (int r = 1; r <= 22 && r < kIntervalTableSize; ++r) {
        const IntervalRow &row = t.IntervalTable[static_cast<size_t>(r)];
        if ((!row.IntervalName.empty() && row.IntervalName == name) ||
            (!row.AltIntervalName.empty() && row.AltIntervalName == name))
            return r;
    }
    return 0;
}

// The first formula (never the last, "User Modified") whose encoding is the key.
int FormulaOfEncoding(const FormulaTable &formulas, std::string_view key)
{
    for (int i = 1; i < formulas.FormulaCount; ++i)
        if (formulas.record(i).Encoding == key)
            return i;
    return 0;
}

} // namespace

MajorDegrees SpellMajorDegrees(const NoteTables &t, std::string_view root)
{
    // Row offsets above the root's spelling row for degrees 2 to 8. From degree 9 on, (n - 2) % 7
    // starts them over, so degree 9 lands on degree 2's row with the same letter of the walk.
    // Example: for a root D, the third degree takes the row 4 above D's row and the spelling in it
    // that begins with F.
    static constexpr std::array<int, 7> kSteps{2, 4, 5, 7, 9, 11, 12};
    MajorDegrees degrees;
    const std::string walk = LetterWalk(root);
    int rootRow = 0;
    for (int r = 1; r <= 12 && rootRow == 0; ++r) {
        const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
        if (row.SharpName == root || row.NaturalName == root || row.FlatName == root)
            rootRow = r;
    }
    degrees[1] = std::string(root);
    for (int n = 2; n <= 22; ++n) {
        // LetterWalk gives 16 letters, so degrees 17 to 22 stay empty; a row past the table also
        // leaves its degree empty.
        if (n > static_cast<int>(walk.size()))
            break;
        const int at = rootRow + kSteps[static_cast<size_t>((n - 2) % 7)];
        if (at >= kSpellingTableSize)
            continue;
        const SpellingRow &row = t.SpellingTable[static_cast<size_t>(at)];
        const char letter = walk[static_cast<size_t>(n - 1)];
        for (const std::string *s : {&row.SharpName, &row.NaturalName, &row.FlatName})
            if (!s->empty() && (*s)[0] == letter) {
                degrees[static_cast<size_t>(n)] = *s;
                break;
            }
    }
    return degrees;
}

std::string ApplyIntervalAccidentals(std::string_view interval, std::string_view note)
{
    std::string result(note);
    auto lower = [&](char remove, char add) {
        // The letter itself is never an accidental: search after it.
        const size_t at = result.size() > 1 ? result.find(remove, 1) : std::string::npos;
        if (at != std::string::npos)
            result.erase(at, 1);
        else
            result += add;
    };
    // Each sharp cancels a flat of the note or else adds a sharp, and each flat does the reverse:
    // "b3" on "E" gives "Eb", and "b3" on "F#" gives "F".
    for (char c : interval) {
        if (c == '#')
            lower('b', '#');
        else if (c == 'b')
            lower('#', 'b');
    }
    return result;
}

int CountChar(std::string_view text, char c)
{
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

std::string ListWindowChords(const FormulaTable &formulas, const NoteTables &t, std::string_view intervals,
                             std::string_view root, int n)
{
    const MajorDegrees degrees = SpellMajorDegrees(t, root);
    std::vector<std::string> fields;
    const int count = FieldCount(intervals, ":");
    for (int i = 1; i <= count; ++i)
        fields.push_back(Trim(GetField(intervals, i, ":")));
    std::string result;
    int base = 0;
    for (int c = 0; c + n <= count; ++c) {
        const std::string &first = fields[static_cast<size_t>(c)];
        // base changes only when the window's first interval names a row, so an unnamed first
        // interval keeps the previous window's base.
        if (const int r = IntervalRowOf(t, first))
            base = r;
        const int degree = IntervalNumber(first);
        if (degree < 1 || degree > 22)
            continue;
        const std::string sub = ApplyIntervalAccidentals(first, degrees[static_cast<size_t>(degree)]);
        std::vector<int> values;
        for (int h = c; h < c + n; ++h) {
            const int r = IntervalRowOf(t, fields[static_cast<size_t>(h)]);
            if (r == 0)
                continue;
            // Rows are counted from the base, which itself gives 1, and are wrapped into an
            // octave. Example: base row 4 with rows 4, 8 and 11 gives 1, 5, 8 and the key "158"; a
            // row 12 or more above the base loses 12.
            int v = r - base + 1;
            if (v > 12)
                v -= 12;
            values.insert(std::upper_bound(values.begin(), values.end(), v), v);
        }
        std::string key;
        for (int v : values)
            key += std::to_string(v);
        if (const int f = FormulaOfEncoding(formulas, key))
            result += sub + formulas.record(f).Names[1] + ":";
    }
    return result;
}

std::string PolyChordText(const FormulaTable &formulas, const NoteTables &t, std::string_view intervals,
                          std::string_view root)
{
    std::string text = "\n\nPoly Chord Analysis";
    const std::string list = Trim(intervals);
    const int count = FieldCount(list, ":");
    for (int n = 3; n <= 6; ++n) {
        // A window as wide as the whole chord is not analysed. The 6-tone line is left out when it
        // is empty, but the others are written even when empty. Colons become tabs, so each chord
        // is a tab-separated item that ReadInfoItem reads as a chord.
        if (count <= n)
            continue;
        const std::string chords = ListWindowChords(formulas, t, list, root, n);
        if (n == 6 && chords.empty())
            continue;
        text += "\n\t" + std::to_string(n) + "-tone Chords= \t" + ReplaceAll(chords, ":", "\t");
    }
    return text;
}

} // namespace qx

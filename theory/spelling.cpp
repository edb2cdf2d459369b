/*
 * Spells scales and chord tones by walking the spelling table upward from a root row, one row per
 * semitone, and maps the results to interval-table rows. GetMajorScale spells degrees 1..16 by
 * letter. GetFormulaScale then alters those degrees by each interval name of the table, including
 * any names SetFormulaIntervalSpellings respelled. SpellChordTones places each written tone above
 * the previous one to find its interval, records which intervals are present and handles an added
 * bass. The remaining functions step tuner notes and order strings by pitch, all reading a
 * NoteTables built beforehand.
 */
#include "theory/spelling.h"

#include "theory/listops.h"
#include "foundation/numbers.h"

#include <algorithm>

namespace qx {

namespace {

// Rows outside the table read as an empty row, so walks that go past the last row just find no
// spelling.
const SpellingRow &Row(const NoteTables &t, int r)
{
    static const SpellingRow none;
    if (r < 0 || r >= kSpellingTableSize)
        return none;
    return t.SpellingTable[static_cast<size_t>(r)];
}

// Semitones above the root of major-scale degrees 2..16.
constexpr int kDegreeOffsets[17] = {0, 0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24, 26};

// An accidental text as a count: "bbb" -3 .. "###" +3; false for others.
bool AccidentalCount(std::string_view acc, int &count)
{
    if (acc.empty()) {
        count = 0;
        return true;
    }
    // At most three signs, all the same: "bb" gives -2, while "#b" and "x" give false.
    if (acc.size() > 3)
        return false;
    const char c = acc[0];
    if (c != 'b' && c != '#')
        return false;
    for (char x : acc)
        if (x != c)
            return false;
    count = static_cast<int>(acc.size()) * (c == '#' ? 1 : -1);
    return true;
}

// An empty name never matches, which matters because many spelling fields are empty.
bool AnySpelling(const SpellingRow &r, const std::string &name)
{
    if (name.empty())
        return false;
    return r.FarSharpName == name || r.SharpName == name || r.FarFlatName == name || r.FlatName == name ||
           r.NaturalName == name;
}

} // namespace

void GetMajorScale(const NoteTables &t, const std::string &root, MajorScale &notes)
{
    static const std::string letters = "ABCDEFGABCDEFGABCDEFG";
    if (root.empty())
        return;
    // Only the first character is taken as the letter; a root whose first character is not A..G
    // leaves notes untouched.
    const size_t at = letters.find(root[0]);
    if (at == std::string::npos)
        return;
    const std::string run = letters.substr(at, 16);
    int k = 0;
    // k is the first base row whose flat, natural or sharp name is the root, and 0 when there is
    // none.
    for (int r = 1; r <= 12 && k == 0; ++r) {
        const SpellingRow &row = Row(t, r);
        if (row.FlatName == root || row.NaturalName == root || row.SharpName == root)
            k = r;
    }
    notes[1] = root;
    // Each degree takes the row kDegreeOffsets[d] semitones above the root and the spelling that
    // starts with the run's next letter. Far spellings are not tried, and a degree with no match
    // keeps its previous value. Example: root F# is row 10; degree 7 is 11 semitones up, row 21,
    // whose sharp name E# starts with the run's seventh letter, E.
    for (int d = 2; d <= 16; ++d) {
        const SpellingRow &row = Row(t, k + kDegreeOffsets[d]);
        const char letter = run[static_cast<size_t>(d - 1)];
        for (const std::string *s : {&row.FlatName, &row.SharpName, &row.NaturalName})
            if (!s->empty() && (*s)[0] == letter) {
                notes[static_cast<size_t>(d)] = *s;
                break;
            }
    }
}

void GetFormulaScale(const NoteTables &t, const MajorScale &major, FormulaScale &notes)
{
    // Rows beyond IntervalCount, such as 23, are not spelled, and the size of notes also bounds
    // the walk.
    const int count = std::min<int>(t.IntervalCount, static_cast<int>(notes.size()) - 1);
    for (int r = 1; r <= count; ++r) {
        const std::string &name = t.IntervalTable[static_cast<size_t>(r)].IntervalName;
        int alter = 0;
        std::string_view rest = name;
        // A leading "bb" or "##" alters by two and one "b" or "#" by one; the rest is the degree
        // number.
        if (name.rfind("bb", 0) == 0) {
            alter = -2;
            rest.remove_prefix(2);
        } else if (name.rfind("##", 0) == 0) {
            alter = 2;
            rest.remove_prefix(2);
        } else if (!name.empty() && (name[0] == 'b' || name[0] == '#')) {
            alter = name[0] == 'b' ? -1 : 1;
            rest.remove_prefix(1);
        }
        const int n = static_cast<int>(Val(rest));
        if (n < 1 || n > 16)
            continue;
        const std::string &base = major[static_cast<size_t>(n)];
        if (alter == 0) {
            notes[static_cast<size_t>(r)] = base;
            continue;
        }
        // The major degree's own accidentals are added to the alteration, and a result past three
        // signs leaves the row unchanged. Example: in A major, "b3" takes C#, 1 - 1 = 0, giving C;
        // in C major it gives Eb.
        int have = 0;
        if (base.empty() || !AccidentalCount(std::string_view(base).substr(1), have))
            continue;
        const int sum = have + alter;
        if (sum < -3 || sum > 3)
            continue;
        notes[static_cast<size_t>(r)] =
            base.substr(0, 1) + std::string(static_cast<size_t>(sum < 0 ? -sum : sum), sum < 0 ? 'b' : '#');
    }
}

// Items are split at ':' and each known name marks its interval-table row. Several names share a
// row, such as "8" with "1" and "b4" with "3". Unknown and empty items are ignored. Example:
// "1:3:5" marks rows 1, 5 and 8.
IntervalFlags ParseFormulaIntervals(std::string_view intervals)
{
    static const struct {
        const char *name;
        int row;
    } kRows[] = {
        {"1", 1},   {"8", 1},    {"#1", 2},   {"b2", 2},   {"2", 3},    {"#2", 4},  {"b3", 4},   {"3", 5},
        {"b4", 5},  {"#3", 6},   {"4", 6},    {"#4", 7},   {"b5", 7},   {"5", 8},   {"#5", 9},   {"b6", 9},
        {"6", 10},  {"bb7", 10}, {"#6", 11},  {"b7", 11},  {"7", 12},   {"#7", 13}, {"b9", 14},  {"9", 15},
        {"#9", 16}, {"b10", 16}, {"10", 17},  {"b11", 17}, {"#10", 18}, {"11", 18}, {"#11", 19}, {"b12", 19},
        {"12", 20}, {"#12", 21}, {"b13", 21}, {"13", 22},  {"#13", 23},
    };
    IntervalFlags present{};
    size_t start = 0;
    // The <= test lets the last item be read, even an empty one after a final ':'; after it, start
    // passes the end.
    while (start <= intervals.size()) {
        size_t end = intervals.find(':', start);
        if (end == std::string_view::npos)
            end = intervals.size();
        const std::string_view item = intervals.substr(start, end - start);
        for (const auto &r : kRows)
            if (item == r.name) {
                present[static_cast<size_t>(r.row)] = true;
                break;
            }
        start = end + 1;
    }
    return present;
}

// The double modulo keeps notes below 57 in range: 56 gives ((-1 % 12) + 12) % 12 + 1 = 12, the
// G#/Ab row, and 60 gives row 4, C.
int SpellingRowOfMidi(int midiNote)
{
    // MIDI 57 is an A, row 1.
    return ((midiNote - 57) % 12 + 12) % 12 + 1;
}

// Nothing is written when formulaIndex is below 1 or tones is missing. tones is 1-based up to
// toneCount, clamped to its size, and with an added bass its last tone is the bass.
void SpellChordTones(const NoteTables &t, const ToneSpellingInput &in, ToneSpelling &out)
{
    if (in.formulaIndex < 1 || !in.tones)
        return;
    const auto &tones = *in.tones;
    const int count = std::clamp<int>(in.toneCount, 0, static_cast<int>(tones.size()) - 1);
    const int intervalCount = std::min<int>(t.IntervalCount, static_cast<int>(out.IntervalPresent.size()) - 1);
    // Finds the row whose Slot equals slot. With Slot equal to the row number this is the row
    // itself up to intervalCount, and 0 beyond it. A tone 22 or more semitones above the root is
    // therefore skipped.
    auto slotRow = [&](int slot) -> int {
        for (int j = 1; j <= intervalCount; ++j)
            if (t.IntervalTable[static_cast<size_t>(j)].Slot == slot)
                return j;
        return 0;
    };
    auto setPresent = [&](int index) {
        if (index >= 0 && index < static_cast<int>(out.IntervalPresent.size()))
            out.IntervalPresent[static_cast<size_t>(index)] = true;
    };

    // The root row also accepts far-flat names, unlike the other lookups; it is 0 when the root is
    // not found, and the walks then start at row 0.
    int rootRow = 0;
    for (int r = 1; r <= 12 && rootRow == 0; ++r) {
        const SpellingRow &row = Row(t, r);
        if (!in.root.empty() && (row.FlatName == in.root || row.FarFlatName == in.root || row.NaturalName == in.root ||
                                 row.SharpName == in.root))
            rootRow = r;
    }

    // Stale flags of an earlier chord must not survive this one.
    out.IntervalPresent.fill(false);
    out.ChordToneFlags.fill(0);
    out.BassIsChordTone = false;
    // With an added bass, AddedBassSlot leaves the top interval row out of the present-interval
    // walk below.
    if (in.addedBassActive) {
        out.AddedBassSlot = 1;
        out.BassToneIndex = 0;
        out.BassToneName.clear();
    } else {
        out.AddedBassSlot = 0;
    }

    // offset is the last placed tone's row, so each tone is sought at or above it, which puts
    // upper tones in compound intervals. Example: root C is row 4; C is found at 4 (slot 1), E
    // from row 5 at 8 (slot 5), G from row 9 at 11 (slot 8), and D from row 12 at 18 (slot 15, the
    // 9).
    int offset = 0;
    for (int tone = 1; tone <= count; ++tone) {
        const std::string &name = tones[static_cast<size_t>(tone)];
        int found = 0;
        for (int r = rootRow + offset; r <= rootRow + 44; ++r)
            if (AnySpelling(Row(t, r), name)) {
                found = r;
                break;
            }
        // A tone with no spelling in range, or beyond the table's slots, gets no flag and does not
        // move offset.
        if (found == 0)
            continue;
        const int j = slotRow(found - rootRow + 1);
        if (j == 0)
            continue;
        const int16_t slot = t.IntervalTable[static_cast<size_t>(j)].Slot;
        setPresent(slot);
        offset = j;
        out.ChordToneFlags[static_cast<size_t>(tone)] = slot;
        if (tone == count && in.addedBassActive) {
            out.BassToneIndex = slot;
            out.BassToneName = name;
        }
    }

    // For formula types up to 4, the formula's own interval list replaces the presence found from
    // the tones.
    if (in.formulaType <= 4 && !in.formulaIntervals.empty())
        out.IntervalPresent = ParseFormulaIntervals(in.formulaIntervals);

    // Without an added bass, ChordToneFlags is rewritten as the present rows in ascending order,
    // numbered from 1: present rows 1, 5 and 8 give flags 1, 5, 8. Entries past that count keep
    // their per-tone slots.
    int counted = 0;
    for (int j = 1; j <= intervalCount - out.AddedBassSlot; ++j)
        if (out.IntervalPresent[static_cast<size_t>(j)]) {
            ++counted;
            if (!in.addedBassActive && counted < static_cast<int>(out.ChordToneFlags.size()))
                out.ChordToneFlags[static_cast<size_t>(counted)] = static_cast<int16_t>(j);
        }

    if (!in.addedBassActive || count < 1)
        return;
    const std::string bass = Trim(in.bassCaption);
    // A colon-delimited list of the bass's five spellings; the colons make a name match only a
    // whole field and keep empty fields from matching.
    std::string spellings;
    for (int r = 1; r <= 12; ++r) {
        const SpellingRow &row = Row(t, r);
        if (!bass.empty() &&
            (row.FlatName == bass || row.FarFlatName == bass || row.NaturalName == bass || row.SharpName == bass)) {
            spellings = ":" + row.FlatName + ":" + row.FarFlatName + ":" + row.NaturalName + ":" + row.SharpName + ":" +
                        row.FarSharpName + ":";
            break;
        }
    }
    const std::string &last = tones[static_cast<size_t>(count)];
    out.BassToneIndex = -1;
    for (int tone = 1; tone <= count - 1; ++tone) {
        const std::string &name = tones[static_cast<size_t>(tone)];
        // A bass spelled as a chord tone is that tone, however far its
        // spelling lies from its pitch (B## over E# augmented).
        if (!name.empty() && (name == bass || Contains(spellings, ":" + name + ":"))) {
            out.ChordToneFlags[static_cast<size_t>(count)] = out.ChordToneFlags[static_cast<size_t>(tone)];
            out.BassIsChordTone = true;
            break;
        }
    }
    // A bass that is no chord tone is placed by its own spelling within 22 rows above the root; if
    // nothing matches, its flag from the tone loop stays.
    if (!out.BassIsChordTone) {
        for (int r = rootRow; r <= rootRow + 22; ++r) {
            const SpellingRow &row = Row(t, r);
            if (!last.empty() && (row.FlatName == last || row.NaturalName == last || row.SharpName == last)) {
                const int j = slotRow(r - rootRow + 1);
                if (j != 0) {
                    const int16_t slot = t.IntervalTable[static_cast<size_t>(j)].Slot;
                    setPresent(slot);
                    out.ChordToneFlags[static_cast<size_t>(count)] = slot;
                }
                break;
            }
        }
    }
    // The bass's flag, whichever branch set it, becomes its index and is marked present.
    out.BassToneIndex = out.ChordToneFlags[static_cast<size_t>(count)];
    setPresent(out.BassToneIndex);
    out.BassToneName = last;
}

// Bounds are clamped to the note table, and an out-of-range value or a zero direction returns
// value. The walk skips empty entries and any whose number is not strictly past the start, so
// enharmonic twins are stepped over. Example: from C# (index 85, number 49) upward, Db at 86 also
// has 49, so the result is D at 87. With nothing further, value is returned.
int TunerStep(const NoteTables &t, int value, int direction, int min, int max)
{
    min = std::max(min, 0);
    max = std::min(max, kNoteTableSize - 1);
    if (value < min || value > max || direction == 0)
        return value;
    const int step = direction > 0 ? 1 : -1;
    const int from = t.NoteTable[static_cast<size_t>(value)].NoteNumber;
    for (int i = value + step; i >= min && i <= max; i += step) {
        const NoteEntry &e = t.NoteTable[static_cast<size_t>(i)];
        if (!e.NoteName.empty() && (e.NoteNumber - from) * step > 0)
            return i;
    }
    return value;
}

// Insertion sort of notes 1..n that carries string numbers along, so lowToHigh[k] becomes the
// string of the k-th lowest note. The strict > keeps equal notes in string order. Example: notes
// 64, 59, 55 on strings 1..3 give strings 3, 2, 1. Entries of lowToHigh past n are left as they
// were.
void OrderStringsLowToHigh(const std::array<int16_t, 13> &notes, int numStrings, std::array<int16_t, 13> &lowToHigh)
{
    const int n = std::clamp(numStrings, 0, 12);
    std::array<int16_t, 13> work{};
    for (int i = n; i >= 1; --i) {
        work[static_cast<size_t>(i)] = notes[static_cast<size_t>(i)];
        lowToHigh[static_cast<size_t>(i)] = static_cast<int16_t>(i);
    }
    for (int i = 2; i <= n; ++i) {
        for (int j = 1; j <= i - 1; ++j) {
            if (work[static_cast<size_t>(j)] > work[static_cast<size_t>(i)]) {
                const int16_t note = work[static_cast<size_t>(i)];
                const int16_t str = lowToHigh[static_cast<size_t>(i)];
                for (int k = i; k > j; --k) {
                    work[static_cast<size_t>(k)] = work[static_cast<size_t>(k - 1)];
                    lowToHigh[static_cast<size_t>(k)] = lowToHigh[static_cast<size_t>(k - 1)];
                }
                work[static_cast<size_t>(j)] = note;
                lowToHigh[static_cast<size_t>(j)] = str;
                break;
            }
        }
    }
}

// The first bassCount strings from the low end, with bassCount clamped to 0..12; every other entry
// is 0.
void BassStringsOf(const std::array<int16_t, 13> &lowToHigh, int bassCount, std::array<int16_t, 13> &bass)
{
    bass.fill(0);
    const int n = std::clamp(bassCount, 0, 12);
    for (int k = 1; k <= n; ++k)
        bass[static_cast<size_t>(k)] = lowToHigh[static_cast<size_t>(k)];
}

} // namespace qx

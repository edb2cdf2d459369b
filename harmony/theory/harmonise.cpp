/*
 * Spells and harmonises a scale taken from the formula table, working on colon-separated interval
 * lists. HarmoniseScale drives the work: SpellScale names each degree's note from the spelling
 * table, and for each degree BuildModeIntervals rotates the scale to start there and turns its
 * intervals into slot numbers. SemitonesToIntervals names those slots again from the interval
 * table, and the resulting mode is classified for a quality, a numeral and the formula chords it
 * contains. HarmonyTables fills the spelling and interval tables that these lookups read. The
 * key-root lists and KeyRootItem match key roots by spelling, and SamePitchItem, used by the chord
 * lookup hand-off, matches notes by pitch class.
 */
#include "harmony/theory/harmonise.h"

#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "theory/listops.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace qx {

namespace {

// Index 0 is empty so that a degree number indexes its numeral directly; the numerals are
// lowercase here and DegreeNumeral uppercases them.
constexpr std::array<const char *, kMaxDegrees + 1> kDegreeNumerals{"",    "i",    "ii", "iii", "iv", "v",  "vi",
                                                                    "vii", "viii", "ix", "x",   "xi", "xii"};

// Semitones of the major scale by position in a scale list (2..23).
int MajorScaleOffset(int position)
{
    // Positions repeat every seven: 2 gives 2 semitones, 4 gives 5, 8 gives 12, and 9 starts again
    // at 2. Outside 2..23 the offset is 0, which lands on the root's own row.
    static constexpr std::array<int, 7> kSteps{2, 4, 5, 7, 9, 11, 12};
    if (position < 2 || position > 23)
        return 0;
    if (position == 23)
        return 2;
    return kSteps[static_cast<size_t>((position - 2) % 7)];
}

int RootRow(const NoteTables &t, std::string_view root)
{
    // An unknown root falls back to row 0 instead of failing, so the row sums made by the callers
    // never start below zero.
    const int row = SpellingRowOfName(t, root);
    return row < 0 ? 0 : row;
}

char LetterOf(const std::string &walk, int number)
{
    // Numbers are 1-based into the walk: with the walk EFGABCDEFGABCDEF, number 3 gives G. Number
    // 0 (a field that is not a number) or one past the walk gives the null character, for which
    // WithLetter finds nothing.
    if (number < 1 || number > static_cast<int>(walk.size()))
        return '\0';
    return walk[static_cast<size_t>(number - 1)];
}

const SpellingRow *RowAt(const NoteTables &t, int row)
{
    // Callers add a semitone offset to a root row, so the sum can run past the table; nullptr then
    // makes them skip that degree.
    if (row < 0 || row >= kSpellingTableSize)
        return nullptr;
    return &t.SpellingTable[static_cast<size_t>(row)];
}

// The first of the candidates that is written with the letter.
std::string WithLetter(std::initializer_list<const std::string *> candidates, char letter)
{
    // Candidates are tried in the order given, so each caller's order decides which spelling wins;
    // empty candidates are skipped.
    if (letter == '\0')
        return {};
    for (const std::string *s : candidates)
        if (!s->empty() && (*s)[0] == letter)
            return *s;
    return {};
}

// The interval table row (1..25) that names the interval, 0 for none.
int RowOfName(const NoteTables &t, std::string_view name)
{
    // Both the main and the alternative name are accepted, and an empty name never matches, so an
    // empty field gives 0.
    for (int r = 1; r < kIntervalTableSize; ++r) {
        const IntervalRow &row = t.IntervalTable[static_cast<size_t>(r)];
        if ((!row.IntervalName.empty() && row.IntervalName == name) ||
            (!row.AltIntervalName.empty() && row.AltIntervalName == name))
            return r;
    }
    return 0;
}

std::vector<std::string> Fields(std::string_view list)
{
    std::vector<std::string> fields;
    const int count = FieldCount(list, ":");
    for (int i = 1; i <= count; ++i)
        fields.push_back(Trim(GetField(list, i, ":")));
    return fields;
}

} // namespace

NoteTables HarmonyTables()
{
    NoteTables t;
    BuildSpellingTable(t);
    BuildIntervalTable(t);
    return t;
}

std::string LetterWalk(std::string_view root)
{
    // Three runs of the seven letters let the walk from any letter reach sixteen letters (fifteen
    // from G, where the string ends). That is enough for intervals up to 15.
    static const std::string kLetters = "ABCDEFGABCDEFGABCDEFG";
    if (root.empty())
        return {};
    // Only the first character counts, and it is uppercased: "eb" and "Eb" both give
    // EFGABCDEFGABCDEF.
    const size_t at = kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(root[0]))));
    if (at == std::string::npos)
        return {};
    return kLetters.substr(at, 16);
}

int IntervalNumber(std::string_view name)
{
    // Accidentals are stripped before the digits are read: "bb7" gives 7 and "#11" gives 11.
    // Anything else left over, or nothing at all, gives 0.
    const std::string digits = RemoveChars(name, "#b");
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return static_cast<int>(Val(digits));
}

void SpellScaleNotes(const NoteTables &t, std::string_view root, std::string_view scaleList, DegreeTexts &notes)
{
    const std::string walk = LetterWalk(root);
    const int rootRow = RootRow(t, root);
    notes[1] = std::string(root);
    const std::vector<std::string> fields = Fields(scaleList);
    // Degree a takes its letter from the scale's field a but its row from the major scale's offset
    // for position a. SpellScale then overwrites these notes with spellings found from the scale's
    // own slots. Fields past twelve are ignored, and a degree with no fitting spelling keeps its
    // old text.
    for (int a = 2; a <= static_cast<int>(fields.size()) && a <= kMaxDegrees; ++a) {
        const char letter = LetterOf(walk, IntervalNumber(fields[static_cast<size_t>(a - 1)]));
        const SpellingRow *row = RowAt(t, rootRow + MajorScaleOffset(a));
        if (!row)
            continue;
        // Only flat, sharp and natural spellings are tried here; the far spellings are tried in
        // SpellTransposedNotes.
        std::string s = WithLetter({&row->FlatName, &row->SharpName, &row->NaturalName}, letter);
        if (!s.empty())
            notes[static_cast<size_t>(a)] = s;
    }
}

void BuildModeIntervals(const NoteTables &t, std::string_view scaleList, int degree, std::string &rotated,
                        std::string &slots)
{
    rotated.clear();
    slots.clear();
    const std::vector<std::string> fields = Fields(scaleList);
    const int count = static_cast<int>(fields.size());
    bool haveBase = false;
    int base = 0;
    // Each visited field adds its name to rotated, but only names on interval rows 1..24 add a
    // slot. Slots are counted from the first such name, which becomes 1, and wrapped fields are
    // raised by 12 so the mode keeps rising. Example: with slots 1,3,5,6,8,10,12 and degree 2,
    // base is 2 and the slots become 1:3:4:6:8:10:11:.
    auto visit = [&](int f, bool wrapped) {
        const std::string &name = fields[static_cast<size_t>(f - 1)];
        rotated += name + ":";
        const int row = RowOfName(t, name);
        if (row == 0 || row > 24)
            return;
        const int index = t.IntervalTable[static_cast<size_t>(row)].Slot;
        if (!haveBase) {
            haveBase = true;
            base = index - 1;
        }
        slots += std::to_string((wrapped ? 12 : 0) + index - base) + ":";
    };
    // Fields from degree to the end come first, then those before degree; degree 1 leaves the
    // scale unrotated.
    for (int f = degree; f <= count; ++f)
        visit(f, false);
    for (int f = 1; f < degree && f <= count; ++f)
        visit(f, true);
}

std::string SemitonesToIntervals(const NoteTables &t, std::string_view slots)
{
    std::string names;
    for (const std::string &field : Fields(slots)) {
        // Each number takes the first interval row with that slot. A slot of 0, or one with no
        // row, adds nothing; a row with two names adds both, so the result can hold more names
        // than numbers.
        const int slot = static_cast<int>(Val(field));
        for (int r = 1; r < kIntervalTableSize; ++r) {
            const IntervalRow &row = t.IntervalTable[static_cast<size_t>(r)];
            if (row.Slot != slot || row.Slot == 0)
                continue;
            if (!row.IntervalName.empty())
                names += row.IntervalName + ":";
            if (!row.AltIntervalName.empty())
                names += row.AltIntervalName + ":";
            break;
        }
    }
    return names;
}

void SpellTransposedNotes(const NoteTables &t, std::string_view root, std::string_view slots,
                          std::string_view scaleList, DegreeTexts &notes)
{
    const std::string walk = LetterWalk(root);
    const int rootRow = RootRow(t, root);
    const std::vector<std::string> slotFields = Fields(slots);
    const std::vector<std::string> fields = Fields(scaleList);
    for (int c = 2; c <= static_cast<int>(slotFields.size()) && c <= kMaxDegrees; ++c) {
        // Slot 1 is the root, so a slot minus one is the row distance from the root: with slots
        // 1:3:5, degree 3 sits four rows above the root.
        const int semitones = static_cast<int>(Val(slotFields[static_cast<size_t>(c - 1)])) - 1;
        // The letter still comes from the scale's own interval number, so a slot past the scale's
        // fields gets no letter and no spelling.
        const char letter = c <= static_cast<int>(fields.size())
                                ? LetterOf(walk, IntervalNumber(fields[static_cast<size_t>(c - 1)]))
                                : '\0';
        const SpellingRow *row = RowAt(t, rootRow + semitones);
        if (!row)
            continue;
        // Far flat is tried first and natural last. The first candidate starting with the degree's
        // letter wins; if none fits, the note from SpellScaleNotes stays.
        std::string s = WithLetter(
            {&row->FarFlatName, &row->FlatName, &row->SharpName, &row->FarSharpName, &row->NaturalName}, letter);
        if (!s.empty())
            notes[static_cast<size_t>(c)] = s;
    }
}

DegreeTexts SpellScale(const NoteTables &t, std::string_view root, std::string_view scaleList)
{
    DegreeTexts notes;
    SpellScaleNotes(t, root, scaleList, notes);
    std::string rotated, slots;
    // Degree 1 gives the scale's own slots, counted from its first recognised interval.
    BuildModeIntervals(t, scaleList, 1, rotated, slots);
    SpellTransposedNotes(t, root, slots, scaleList, notes);
    return notes;
}

std::string ClassifyChordQuality(std::string_view list)
{
    auto has = [&](std::string_view part) { return Contains(list, part); };
    std::string quality;
    // Order matters: 3, 5 and 7 is Major even if b7 is also present, and b5, b3 and b7 is
    // Half-Diminished before any Diminished test. The colons on both sides keep ":3:" from
    // matching inside ":b3:", while the "7:" tests catch every kind of seventh. Example:
    // 1:2:b3:4:5:6:b7: is minor.
    if (has(":5:") && has(":3:") && has(":7:"))
        quality = "Major";
    else if (has(":5:") && has(":3:") && has(":b7:"))
        quality = "Dominant";
    else if (has(":b3:") && has(":5:") && has(":b7:"))
        quality = "minor";
    else if (has(":b5:") && has(":b3:") && has(":b7:"))
        quality = "Half-Diminished";
    else if (has(":b5:") && has(":b3:") && has(":bb7:"))
        quality = "Diminished";
    else if (has(":b5:") && has(":b3:") && has(":6:") && !has("7:"))
        quality = "Diminished";
    else if (has(":5:") && has(":3:") && !has("7:"))
        quality = "Major";
    else
        quality = "Ambiguous";
    // A Major list that also holds b3 or #5, such as 1:b3:3:5:7:, becomes Ambiguous.
    if (quality == "Major" && (has("b3:") || has("#5:")))
        quality = "Ambiguous";
    return quality;
}

std::string DegreeNumeral(std::string_view scaleList, int degree, std::string_view quality)
{
    // Other degrees take the number of their field in the scale, so 1:2:b3 numbers its third
    // degree iii. Only numbers above twelve fold: 13 becomes (13 - 1) % 7 + 1 = 6, while 9 to 12
    // stay as they are.
    int n = degree == 1 ? 1 : IntervalNumber(GetField(scaleList, degree, ":"));
    // A compound interval takes the numeral of its simple interval.
    if (n > kMaxDegrees)
        n = (n - 1) % 7 + 1;
    if (n < 1)
        return {};
    std::string numeral = kDegreeNumerals[static_cast<size_t>(n)];
    // A Dominant fifth degree reads V7; any other quality, Ambiguous included, stays lowercase.
    if (quality == "Major" || quality == "Dominant")
        std::transform(numeral.begin(), numeral.end(), numeral.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    if (quality == "Dominant")
        numeral += "7";
    return numeral;
}

bool DegreeCategoryAdmits(std::string_view categories)
{
    // The comparison is lexical on the colon-wrapped text. "3" is admitted and "6" is not; "10" is
    // not either, because ":10:" sorts before ":1:". An empty field gives "::", which sorts after
    // ":5:".
    const std::string key = ":" + std::string(categories) + ":";
    return key >= ":1:" && key <= ":5:";
}

std::vector<std::string> DegreeChordList(const FormulaTable &formulas, std::string_view intervals,
                                         bool includeIncomplete)
{
    std::set<std::string> names;
    const std::vector<std::string> fields = Fields(intervals);
    // The first field, the root, enters only as it is. Every other interval also enters an octave
    // up with its accidental: b3 adds b10, 2 adds 9, #4 adds #11 and bb7 adds bb14, with bb tested
    // before b since it contains it. A formula fits when each of its intervals is in this set.
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string &f = fields[i];
        names.insert(f);
        if (i == 0)
            continue;
        // The tensions an octave up: 2 is also 9, 4 is 11, 6 is 13.
        const std::string n = std::to_string(IntervalNumber(f) + 7);
        if (Contains(f, "bb"))
            names.insert("bb" + n);
        else if (Contains(f, "#"))
            names.insert("#" + n);
        else if (!Contains(f, "b"))
            names.insert(n);
        else
            names.insert("b" + n);
    }
    std::vector<std::string> list;
    // Each pass keeps formula table order and takes the record's first name; a record with an
    // empty interval list never fits.
    auto pass = [&](int16_t type) {
        // The last record, "User Modified", is no chord of a scale.
        for (int i = 1; i < formulas.FormulaCount; ++i) {
            const FormulaRecord &r = formulas.record(i);
            if (r.Type != type || !DegreeCategoryAdmits(r.Categories))
                continue;
            const std::vector<std::string> need = Fields(r.Intervals);
            if (!need.empty() &&
                std::all_of(need.begin(), need.end(), [&](const std::string &x) { return names.count(x); }))
                list.push_back(r.Names[1]);
        }
    };
    // Type 4 records come first. With incomplete chords asked for, a separator entry follows and
    // then type 3 records, so the separator is present even when the second pass finds nothing.
    pass(4);
    if (includeIncomplete) {
        list.emplace_back(kChordListSeparator);
        pass(3);
    }
    return list;
}

Harmonisation HarmoniseScale(const FormulaTable &formulas, const NoteTables &t, int scaleIndex, std::string_view root,
                             bool includeIncomplete)
{
    Harmonisation h;
    // An index outside 1..FormulaCount returns a default-constructed harmonisation.
    if (scaleIndex < 1 || scaleIndex > formulas.FormulaCount)
        return h;
    // The appended colon makes the last interval end in a colon too, as the searches in
    // ClassifyChordQuality need.
    h.scaleList = formulas.record(scaleIndex).Intervals + ":";
    h.degreeCount = std::min<int>(FieldCount(h.scaleList, ":"), kMaxDegrees);
    h.notes = SpellScale(t, root, h.scaleList);
    for (int k = 1; k <= h.degreeCount; ++k) {
        std::string mode = h.scaleList;
        // Degree 1 classifies the scale's own text. Every other degree is rotated to slots and
        // named again from the interval table, so its list is relative to that degree.
        if (k > 1) {
            std::string rotated, slots;
            BuildModeIntervals(t, h.scaleList, k, rotated, slots);
            mode = SemitonesToIntervals(t, slots);
        }
        const auto d = static_cast<size_t>(k);
        h.chords[d] = DegreeChordList(formulas, mode, includeIncomplete);
        h.qualities[d] = ClassifyChordQuality(mode);
        h.numerals[d] = DegreeNumeral(h.scaleList, k, h.qualities[d]);
    }
    return h;
}

int KeyQualityForScalePosition(int position)
{
    if (position == 0)
        return 1;
    if (position == 5 || position == 6)
        return 2;
    return 0;
}

const std::vector<std::string> &MajorKeyRoots()
{
    // Fifteen names per list; KeyRootItem returns an index into one of these vectors.
    static const std::vector<std::string> kRoots{"Ab", "A",  "Bb", "B", "Cb", "C",  "C#", "Db",
                                                 "D",  "Eb", "E",  "F", "F#", "Gb", "G"};
    return kRoots;
}

const std::vector<std::string> &MinorKeyRoots()
{
    static const std::vector<std::string> kRoots{"Ab", "A",  "A#", "Bb", "B",  "C", "C#", "D",
                                                 "D#", "Eb", "E",  "F",  "F#", "G", "G#"};
    return kRoots;
}

int KeyRootItem(const NoteTables &t, const std::vector<std::string> &keyRoots, std::string_view root)
{
    auto find = [&](std::string_view name) {
        const auto it = std::find(keyRoots.begin(), keyRoots.end(), name);
        return it == keyRoots.end() ? -1 : static_cast<int>(it - keyRoots.begin());
    };
    // An exact spelling wins. Otherwise only the first row among 1..22 with the root as its flat,
    // natural or sharp name is used, and its other two names are looked up; if neither is listed,
    // the result is -1 without trying later rows. Example: G# is not a major key root, so if its
    // row's flat name is Ab, item 0 is returned.
    if (const int i = find(root); i >= 0)
        return i;
    for (int r = 1; r <= 22; ++r) {
        const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
        const std::string *others[2] = {nullptr, nullptr};
        if (row.FlatName == root)
            others[0] = &row.SharpName, others[1] = &row.NaturalName;
        else if (row.NaturalName == root)
            others[0] = &row.SharpName, others[1] = &row.FlatName;
        else if (row.SharpName == root)
            others[0] = &row.NaturalName, others[1] = &row.FlatName;
        else
            continue;
        for (size_t i = 0; i < keyRoots.size(); ++i)
            if ((!others[0]->empty() && keyRoots[i] == *others[0]) ||
                (!others[1]->empty() && keyRoots[i] == *others[1]))
                return static_cast<int>(i);
        return -1;
    }
    return -1;
}

int PitchClassOfNote(std::string_view note)
{
    // A letter's position in this string is its pitch class, with spaces filling the gaps: A 0, B
    // 2, C 3, D 5, E 7, F 8, G 10.
    static const std::string kLetters = "A BC D EF G";
    if (note.empty())
        return -1;
    const size_t at = kLetters.find(note[0]);
    // A space would be found in the string, so it is rejected here; lowercase letters are not
    // found at all.
    if (at == std::string::npos || note[0] == ' ')
        return -1;
    int pc = static_cast<int>(at);
    // Each # adds one and each b subtracts one; any other character fails. The final fold brings
    // negatives back into range: Abb is 0 - 2 = -2, which gives 10, the pitch of G.
    for (size_t i = 1; i < note.size(); ++i) {
        if (note[i] == '#')
            ++pc;
        else if (note[i] == 'b')
            --pc;
        else
            return -1;
    }
    return ((pc % 12) + 12) % 12;
}

int SamePitchItem(const std::vector<std::string> &items, std::string_view note)
{
    // An exact spelling always wins. Otherwise, among items with the same pitch class, the first
    // natural is preferred, then the first with the note's kind of accidental (# if the note has
    // one, b otherwise), then any other. So F## gives G and Cb gives B.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == note)
            return static_cast<int>(i);
    const int pc = PitchClassOfNote(note);
    if (pc < 0)
        return -1;
    const char kind = Contains(note, "#") ? '#' : 'b';
    int natural = -1, sameKind = -1, any = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (PitchClassOfNote(items[i]) != pc)
            continue;
        const int at = static_cast<int>(i);
        if (items[i].size() == 1 && natural < 0)
            natural = at;
        else if (Contains(items[i], std::string(1, kind)) && sameKind < 0)
            sameKind = at;
        else if (any < 0)
            any = at;
    }
    return natural >= 0 ? natural : sameKind >= 0 ? sameKind : any;
}

} // namespace qx

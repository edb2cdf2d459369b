/*
 * Builds the fixed note, spelling and interval tables into a NoteTables record, offers lookups
 * over them, and reads the patch list. The Build functions fill every entry from constant seeds
 * and must run before any lookup. SetFormulaIntervalSpellings then rewrites three interval names,
 * and a later BuildIntervalTable undoes that. The patch list is read by a small sequential reader.
 * Each of its reads is wrapped as one statement in a runner, so a failing read is reported and
 * reading goes on with the values held so far.
 */
#include "theory/notetables.h"

#include "theory/listops.h"

namespace qx {

namespace {

// A spelling in one octave block and its semitones above that block's C; B# carries 12, the number
// of the next block's C, and Cb carries 11, the number of its own block's B.
struct BlockSpelling {
    const char *name;
    int offset;
};

// One octave block of the note table: 21 spellings with their offsets.
constexpr std::array<BlockSpelling, 21> kBlock{{
    {"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},  {"E", 4},
    {"E#", 5}, {"Fb", 4}, {"F", 5},   {"F#", 6},  {"Gb", 6}, {"G", 7},   {"G#", 8},
    {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}, {"B#", 12}, {"Cb", 11},
}};

// Base rows 1..12 of the spelling table, counted from A, in the order
// FarSharp, Sharp, FarFlat, Flat, Natural.
constexpr std::array<std::array<const char *, 5>, 12> kSpellings{{
    {"", "G##", "Cbbb", "Bbb", "A"},
    {"G###", "A#", "Cbb", "Bb", ""},
    {"", "A##", "Dbbb", "Cb", "B"},
    {"A###", "B#", "", "Dbb", "C"},
    {"B##", "C#", "Ebbb", "Db", ""},
    {"B###", "C##", "Fbbb", "Ebb", "D"},
    {"C###", "D#", "Fbb", "Eb", ""},
    {"", "D##", "Gbbb", "Fb", "E"},
    {"D###", "E#", "", "Gbb", "F"},
    {"E##", "F#", "Abbb", "Gb", ""},
    {"E###", "F##", "", "Abb", "G"},
    {"F###", "G#", "Bbbb", "Ab", ""},
}};

// A primary interval name and its enharmonic alternative; an empty alternative means there is
// none.
struct IntervalSeed {
    const char *name;
    const char *alt;
};

// Rows 1..23: row = semitones + 1.
constexpr std::array<IntervalSeed, 23> kIntervalRows{{
    {"1", ""},      {"b2", "#1"}, {"2", ""},      {"b3", "#2"},  {"3", "b4"},   {"4", "#3"},
    {"#4", "b5"},   {"5", ""},    {"#5", "b6"},   {"6", "bb7"},  {"b7", "#6"},  {"7", ""},
    {"8", "#7"},    {"b9", ""},   {"9", ""},      {"#9", "b10"}, {"b11", "10"}, {"11", "#10"},
    {"#11", "b12"}, {"12", ""},   {"b13", "#12"}, {"13", ""},    {"#13", ""},
}};

// Zero-based, so "C" sits at index 7, after Ab, A, A#, Bb, B, B# and Cb.
constexpr std::array<std::string_view, 21> kRoots{
    "Ab", "A",  "A#", "Bb", "B",  "B#", "Cb", "C",  "C#", "Db", "D",
    "D#", "Eb", "E",  "E#", "Fb", "F",  "F#", "Gb", "G",  "G#",
};

} // namespace

// Row 0 and rows 73..84 stay empty, while rows 1..72 repeat the 12 base rows six times. Row r+12
// therefore spells the same pitch as row r, and lookups can walk upward from a root by semitones
// without wrapping.
void BuildSpellingTable(NoteTables &t)
{
    t.SpellingTable.fill(SpellingRow{});
    for (int m = 0; m < 6; ++m) {
        for (int r = 1; r <= 12; ++r) {
            const auto &b = kSpellings[static_cast<size_t>(r - 1)];
            SpellingRow &row = t.SpellingTable[static_cast<size_t>(12 * m + r)];
            row.FarSharpName = b[0];
            row.SharpName = b[1];
            row.FarFlatName = b[2];
            row.FlatName = b[3];
            row.NaturalName = b[4];
        }
    }
}

// Eleven blocks k = 0..10 of 21 spellings land at index 21k+j, so entries 231..240 stay empty.
// Block 4 has no mark; each block above it adds one apostrophe and each block below it one comma.
// Example: k = 5, j = 0 gives index 105, name C' and number 12*5+0 = 60.
void BuildNoteTable(NoteTables &t)
{
    t.NoteTable.fill(NoteEntry{});
    for (int k = 0; k <= 10; ++k) {
        const int d = k - 4;
        const std::string marks = d > 0 ? std::string(static_cast<size_t>(d), '\'')
                                        : std::string(static_cast<size_t>(d < 0 ? -d : 0), ',');
        for (int j = 0; j < 21; ++j) {
            NoteEntry &e = t.NoteTable[static_cast<size_t>(21 * k + j)];
            e.NoteName = std::string(kBlock[static_cast<size_t>(j)].name) + marks;
            e.NoteNumber = static_cast<int16_t>(12 * k + kBlock[static_cast<size_t>(j)].offset);
        }
    }
}

// Each filled row's Slot equals its row number, which the slot searches in the spelling code rely
// on; rows 0, 24 and 25 keep Slot 0 and empty names.
void BuildIntervalTable(NoteTables &t)
{
    t.IntervalTable.fill(IntervalRow{});
    for (int row = 1; row <= 23; ++row) {
        IntervalRow &r = t.IntervalTable[static_cast<size_t>(row)];
        r.Slot = static_cast<int16_t>(row);
        r.IntervalName = kIntervalRows[static_cast<size_t>(row - 1)].name;
        r.AltIntervalName = kIntervalRows[static_cast<size_t>(row - 1)].alt;
    }
    // Walks over all intervals stop at row 22; row 23 ("#13") is reached by slot only.
    t.IntervalCount = 22;
}

const std::array<std::string_view, 21> &RootSpellings()
{
    return kRoots;
}

// Empty entries also hold number 0, so the name test keeps them from matching. Enharmonic entries
// share a number and the lowest index wins: 60 is found at 103, the B# of block 4, before C' at
// 105.
int NoteEntryOfNumber(const NoteTables &t, int number)
{
    for (int i = 0; i < kNoteTableSize; ++i)
        if (t.NoteTable[static_cast<size_t>(i)].NoteNumber == number &&
            !t.NoteTable[static_cast<size_t>(i)].NoteName.empty())
            return i;
    return -1;
}

// An empty name is refused first because many fields are empty. Far spellings and rows above 12
// are not searched.
int SpellingRowOfName(const NoteTables &t, std::string_view name)
{
    if (name.empty())
        return -1;
    for (int r = 1; r <= 12; ++r) {
        const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
        if (row.FlatName == name || row.NaturalName == name || row.SharpName == name)
            return r;
    }
    return -1;
}

const IntervalRow *IntervalRowOfSlot(const NoteTables &t, int slot)
{
    if (slot < 0 || slot >= kIntervalTableSize)
        return nullptr;
    return &t.IntervalTable[static_cast<size_t>(slot)];
}

// Only IntervalName changes; AltIntervalName keeps its seed. BuildIntervalTable resets these rows,
// so this must be called after it.
void SetFormulaIntervalSpellings(NoteTables &t, std::string_view formulaIntervals)
{
    t.IntervalTable[7].IntervalName = ListContains(formulaIntervals, "#4") ? "#4" : "b5";
    t.IntervalTable[9].IntervalName = ListContains(formulaIntervals, "b6") ? "b6" : "#5";
    t.IntervalTable[10].IntervalName = ListContains(formulaIntervals, "bb7") ? "bb7" : "6";
}

} // namespace qx

// ---- the patch list ----

#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "platform/bytefile.h"
#include "platform/folders.h"

namespace qx {

namespace {

// Sequential input of comma- and line-separated values, quoted texts.
class SequentialInput {
public:
    // Loads the whole file into memory at once. A missing file throws ErrFileNotFound and a failed
    // read throws ErrPathFileAccess; either leaves the reader closed, so every later read throws.
    bool open(const Folders &folders, const char *path)
    {
        const auto found = folders.findExisting(path);
        if (!found)
            throw RuntimeError(ErrFileNotFound);
        if (!readWholeFile(*found, m_bytes))
            throw RuntimeError(ErrPathFileAccess);
        m_open = true;
        return true;
    }

    // True at the end, or when only blanks and line breaks remain.
    bool eof() const
    {
        if (!m_open)
            return true;
        for (size_t p = m_pos; p < m_bytes.size(); ++p)
            if (!isSpace(m_bytes[p]))
                return false;
        return true;
    }

    // Leading blanks and line breaks are skipped, so empty lines between values are passed over. A
    // quoted value runs to the next quote, or to the end of the data when none follows, and keeps
    // its inner blanks. An unquoted value runs to the next comma or line break and loses its
    // trailing blanks. Example: '  12 , "Piano, Grand"' reads as 12, then Piano, Grand.
    std::string readText()
    {
        if (!m_open)
            throw RuntimeError(ErrBadFileNameOrNumber);
        while (m_pos < m_bytes.size() && isSpace(m_bytes[m_pos]))
            ++m_pos;
        if (m_pos >= m_bytes.size())
            throw RuntimeError(ErrInputPastEnd);
        std::string value;
        if (m_bytes[m_pos] == '"') {
            const size_t close = m_bytes.find('"', m_pos + 1);
            const size_t end = close == std::string::npos ? m_bytes.size() : close;
            value = m_bytes.substr(m_pos + 1, end - m_pos - 1);
            m_pos = close == std::string::npos ? end : close + 1;
            // Whatever stands between the closing quote and the separator is skipped.
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\n' && m_bytes[m_pos] != '\r')
                ++m_pos;
        } else {
            const size_t start = m_pos;
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && m_bytes[m_pos] != '\n' && m_bytes[m_pos] != '\r')
                ++m_pos;
            value = m_bytes.substr(start, m_pos - start);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.pop_back();
        }
        // The separator: one comma, or one line break (CR LF, LF or CR).
        if (m_pos < m_bytes.size()) {
            if (m_bytes[m_pos] == ',') {
                ++m_pos;
            } else if (m_bytes[m_pos] == '\r') {
                ++m_pos;
                if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
                    ++m_pos;
            } else if (m_bytes[m_pos] == '\n') {
                ++m_pos;
            }
        }
        return value;
    }

    // A whole number; an empty value reads as 0, anything else that is not
    // a number is a type mismatch (the value is used up all the same).
    int32_t readNumber()
    {
        const std::string text = readText();
        if (Trim(text).empty())
            return 0;
        return StrictToInt32(text);
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    std::string m_bytes;
    size_t m_pos = 0;
    bool m_open = false;
};

using Statement = std::function<void(const std::function<void()> &)>;

// Runs each statement through run, which reports a failure and goes on.
void readPatchList(const Folders &folders, std::vector<PatchItem> &list, const Statement &run)
{
    SequentialInput in;
    run([&] { in.open(folders, PatchListFile); });
    // n starts at -1 so that a failed first read, such as one after a failed open, ends the loop.
    // After a later failed read, n keeps the previous number and the pair goes on with it.
    int32_t n = -1;
    size_t i = 0;
    std::string name;
    for (;;) {
        run([&] { n = in.readNumber(); });
        if (n < 0 || n > 127)
            break;
        // A failed name read leaves name holding the previous pair's name.
        run([&] { name = in.readText(); });
        run([&] {
            // Items go in at position i counted from the front, so entries the list already held
            // stay after the read ones, which keep file order: a list [X] and a file 1 A, 2 B give
            // [A, B, X]. i grows only when the insert succeeded.
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(i, list.size())), PatchItem{name, n});
            ++i;
        });
        // Checked after each pair, so blanks or line breaks at the end of the file stop the
        // reading instead of raising a past-end failure.
        if (in.eof())
            break;
    }
}

} // namespace

void ReadPatchList(const Folders &folders, std::vector<PatchItem> &list,
                   const std::function<void(const PatchListFailure &)> &onFailure)
{
    // Only exceptions derived from std::exception are caught; with no onFailure they are swallowed
    // and reading goes on.
    readPatchList(folders, list, [&](const std::function<void()> &body) {
        try {
            body();
        } catch (const std::exception &) {
            const CaughtError e = describeCurrentException();
            if (onFailure)
                onFailure(PatchListFailure{e.number, e.description});
        }
    });
}

void ReadPatchList(const Folders &folders, std::vector<PatchItem> &list, StepRunner &runner)
{
    // The step is read once, so every statement of the whole reading runs under that same step.
    const int32_t step = runner.step();
    readPatchList(folders, list, [&](const std::function<void()> &body) { runner(step, body); });
}

} // namespace qx

// The fixed musical tables: note names with octave marks and MIDI numbers,
// the enharmonic spelling rows, the interval table, the root spellings, and
// the General MIDI patch list read from "\dat\mil.txt".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class Folders;
class StepRunner;

struct NoteEntry {
    std::string NoteName;
    int16_t NoteNumber = 0;
};

struct SpellingRow {
    std::string FarSharpName;
    std::string SharpName;
    std::string FarFlatName;
    std::string FlatName;
    std::string NaturalName;
};

struct IntervalRow {
    int16_t Slot = 0;
    std::string IntervalName;
    std::string AltIntervalName;
};

inline constexpr int kNoteTableSize = 241;
inline constexpr int kSpellingTableSize = 85;
inline constexpr int kIntervalTableSize = 26;

struct NoteTables {
    std::array<NoteEntry, kNoteTableSize> NoteTable{};
    std::array<SpellingRow, kSpellingTableSize> SpellingTable{};
    std::array<IntervalRow, kIntervalTableSize> IntervalTable{};
    int16_t IntervalCount = 0;
};

void BuildSpellingTable(NoteTables &t);
void BuildNoteTable(NoteTables &t);
void BuildIntervalTable(NoteTables &t);

// The 21 items of the root list (position 7 is "C").
const std::array<std::string_view, 21> &RootSpellings();

// Lookups the readers make on the tables.
// The lowest index whose NoteNumber equals the number, -1 when none does.
int NoteEntryOfNumber(const NoteTables &t, int number);
// The first row among 1..12 whose FlatName, NaturalName or SharpName equals
// the name, -1 when none does.
int SpellingRowOfName(const NoteTables &t, std::string_view name);
// IntervalTable(slot); nullptr outside the table.
const IntervalRow *IntervalRowOfSlot(const NoteTables &t, int slot);

// The spelling of rows 7, 9 and 10 for the chosen formula's intervals:
// "#4" or "b5", "b6" or "#5", "bb7" or "6".
void SetFormulaIntervalSpellings(NoteTables &t, std::string_view formulaIntervals);

// One item of the patch list: the program's name with its number as data.
struct PatchItem {
    std::string Name;
    int32_t Number = 0;
};

inline constexpr const char *PatchListFile = "\\dat\\mil.txt";

// What a failing statement of the patch-list reading reports: the run-time
// error number and its description.
struct PatchListFailure {
    int32_t number = 0;
    std::string description;
};

// Fills the list from the patch list file: pairs of a number and a name,
// separated by commas or line breaks, a name quoted when it holds a comma;
// a number outside 0..127 ends the list. It runs under the caller's error
// handling: each failing statement is reported and the next one runs.
void ReadPatchList(const Folders &folders, std::vector<PatchItem> &list,
                   const std::function<void(const PatchListFailure &)> &onFailure);
// The same under the caller's step runner (logged with its current step).
void ReadPatchList(const Folders &folders, std::vector<PatchItem> &list, StepRunner &runner);

} // namespace qx

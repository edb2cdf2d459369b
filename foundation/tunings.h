// The tuning table of the current instrument and its files: the factory
// tunings "\Tunings.dat" and the user tunings "\udTunings.dat" (scrambled
// field streams), with the ".dbx" RC4 hex mirror of the user file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

struct FoundationContext;

inline constexpr char kUserTuningPrefix[] = "User: ";
inline constexpr char kUserModifiedName[] = "User Modified";
inline constexpr char kMissingFilesMessage[] = "FATAL ERROR! Missing files!  Please reinstall quexel!";
// What the save button tells the user when a tuning cannot be saved.
inline constexpr char kTuningNotSavedMessage[] = "Tuning not saved!";
inline constexpr char kTuningNotSavedTitle[] = "Save Custom Tuning";

struct TuningRecord {
    std::array<std::string, 13> NoteNames{};
    std::array<int16_t, 13> Notes{};
    std::string Name;
    int16_t StringCount = 0;
};

struct TuningState {
    // Factory tunings, then user tunings, then "User Modified" at TuningCount.
    std::vector<TuningRecord> TuningTable;
    int16_t TuningCount = 0;
    int16_t UserTuningCount = 0;
};

// The octave marks of a MIDI note: none for 48..59, one "'" per octave
// above, one "," per octave below.
std::string OctaveMarks(int midiNote);
// A note name without its octave marks.
std::string StripOctaveMarks(const std::string &name);

// Program-relative paths of an instrument's tuning files.
std::string FactoryTuningPath(const std::string &instrument);
std::string UserTuningPath(const std::string &instrument);

// Fills the table from the factory file at path (program-relative), the
// guitar's when it is missing, then the instrument's user file, then the
// "User Modified" entry.
void ReadETuningFile(FoundationContext &ctx, const std::string &path);
// Adds the tunings of one file from index first; TuningCount becomes the
// index after the last one kept. A failure is logged and leaves TuningCount
// as it was before this file.
void ReadTuningRecords(FoundationContext &ctx, const std::string &path, int first);

enum class TuningSaveResult {
    Saved,
    RefusedName, // a name or note name holds "," or "]": nothing written
    Failed,      // logged; the previous files are intact
};
// Writes the entries first..TuningCount-1 to the user file at path
// (program-relative, in the user folder) and its ".dbx" mirror, each
// through a temporary file renamed over the old one.
TuningSaveResult WriteETuningFile(FoundationContext &ctx, const std::string &path, int first);

// The bytes of a tuning file for the given tunings (each with its own
// string count); the factory tool writes "\Tunings.dat" with it.
std::string BuildTuningFile(const std::vector<TuningRecord> &tunings, int firstIndex);

} // namespace qx

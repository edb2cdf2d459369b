// The factory data as authored in plain text under factory/, and the
// program data files built from it. The build tool (tools/qx_factory.cpp)
// and the factory tests share this code; the musical checks of the tests
// stand on their own.
#pragma once

#include "theory/formula.h"
#include "foundation/tunings.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qx::factory {

// A fault in the plain-text sources, with the file and line it was found at.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TuningSource {
    std::string name;
    // Open notes in scientific pitch ("E2", "F#3", "Bb0"), from the highest
    // string number down to string 1, as the source writes them.
    std::vector<std::string> notes;
    int line = 0;
};

struct InstrumentSource {
    std::string stem; // source file name without ".txt"
    std::filesystem::path file;
    // The definition's lines in file order; the first is "FileVersion".
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<TuningSource> tunings;

    // The value of the first line with this key; empty when there is none.
    std::string value(const std::string &key) const;
    // Every value of a key that occurs once per string ("StrFretRange", ...).
    std::vector<std::string> values(const std::string &key) const;
    std::string name() const { return value("InstrName"); }
    int id() const;
    int strings() const;
    int frets() const;
};

struct FormulaSource {
    int type = 0;
    int level = 0;
    std::string categories;
    std::vector<std::string> names; // names[0] is the symbol, Names(1)
    std::string longName;
    std::string intervals;
    std::string optional;
    int line = 0;
};

struct PatchSource {
    int number = 0;
    std::string name;
};

struct MessageSource {
    int number = 0;
    std::string text; // paragraphs separated by CR LF CR LF
};

struct FactorySource {
    std::vector<InstrumentSource> instruments; // in the order of InstList.txt
    std::vector<FormulaSource> formulas;       // in file order
    std::vector<PatchSource> patches;
    std::vector<MessageSource> messages;
};

// Reads every source under dir (the factory/ folder). Throws SourceError.
FactorySource LoadFactorySource(const std::filesystem::path &dir);
// The parts one by one (each throws SourceError).
InstrumentSource LoadInstrument(const std::filesystem::path &file);
std::vector<FormulaSource> LoadFormulas(const std::filesystem::path &file);
std::vector<PatchSource> LoadPatches(const std::filesystem::path &file);
std::vector<MessageSource> LoadMessages(const std::filesystem::path &file);

// A note in scientific pitch: its MIDI number (C4 = 60; the octave number
// belongs to the letter, so B#3 is 60 and Cb4 is 59) and its name without
// the octave ("F#"). Throws SourceError for anything else.
int MidiOfPitch(const std::string &pitch);
std::string NoteNameOfPitch(const std::string &pitch);

// ---- What the program folder receives ----------------------------------

// The plain text of "\Instruments\InstList.dat": a header line, then one
// line per instrument (identifier, name, display name, strings, frets),
// each ended by CR LF.
std::string InstrumentListText(const FactorySource &src);
// The plain text of an instrument's "\Instr.dat": one quoted key and value
// per line, each ended by CR LF.
std::string InstrumentDefinitionText(const InstrumentSource &inst);
// The factory tunings, strings 1..N filled from the source's notes.
std::vector<TuningRecord> InstrumentTunings(const InstrumentSource &inst);

// Every encoding under which a formula names a voicing: its own, then those
// with each non-empty set of its optional tones left out (fewest first),
// without repeats.
std::vector<std::string> FormulaEncodings(const std::string &intervals, const std::string &optional);
// The formula records, with Encoding and Encodings filled.
std::vector<FormulaRecord> FormulaRecords(const FactorySource &src);
// The bytes of "\Dat\qxcf.dat".
std::string FormulaFileBytes(const std::vector<FormulaRecord> &records);

// The text of "\dat\mil.txt": "number,name" lines ended by CR LF.
std::string PatchListText(const FactorySource &src);

// The message set the factory store is written for (MessageSetNumber).
inline constexpr int32_t kFactoryMessageSet = 1;
// The place in the program folder of a message file's program path.
std::filesystem::path MessageFile(const std::string &programPath);

// Writes every data file into the program folder; returns the files
// written, relative to it. Throws on failure.
std::vector<std::filesystem::path> WriteProgramData(const FactorySource &src, const std::filesystem::path &programDir);

} // namespace qx::factory

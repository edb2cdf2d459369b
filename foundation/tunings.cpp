/*
 * Loads an instrument's tunings into ctx.TuningTable, factory file first and then the user file,
 * and saves the user tunings back. Each file is a field stream: a count, then for each tuning its
 * index, name, string count, note names and MIDI notes, enciphered by the scrambler seeded with
 * the context's seed text. Reading goes through ReadDataFileCopy, with readTuningCopy as the
 * parser and whyInvalid as the judge, and ends by adding a scratch entry after the last tuning.
 * Saving writes the user file and, beside it, a mirror of the same field texts, RC4-enciphered and
 * hex-encoded.
 */
#include "foundation/tunings.h"

#include "foundation/context.h"
#include "foundation/datafiles.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "foundation/rc4file.h"
#include "foundation/scrambler.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <optional>

namespace qx {

namespace {

// The object name every log entry of this file carries.
constexpr char kObject[] = "mQX_Routines";

// The field texts of one tuning, each with its ",".
void tuningFields(std::vector<std::string> &out, const TuningRecord &rec, int index, int stringCount)
{
    // Numbers are written with a leading blank, names without one. Note names lose their octave
    // marks, which readTuningCopy rebuilds from the MIDI notes, so a ',' mark never reaches the
    // stream as a terminator. at() throws when stringCount passes the record's arrays.
    out.push_back(" " + NumText(static_cast<long long>(index)) + ",");
    out.push_back(rec.Name + ",");
    out.push_back(" " + NumText(static_cast<long long>(stringCount)) + ",");
    for (int s = 1; s <= stringCount; ++s)
        out.push_back(StripOctaveMarks(rec.NoteNames.at(static_cast<size_t>(s))) + ",");
    for (int s = 1; s <= stringCount; ++s)
        out.push_back(" " + NumText(static_cast<long long>(rec.Notes.at(static_cast<size_t>(s)))) + ",");
}

bool holdsTerminator(const std::string &text)
{
    // Either character would end a field early when it is read back.
    return text.find_first_of(",]") != std::string::npos;
}

// The mirror beside a user file: its extension becomes ".dbx".
std::string mirrorPath(const std::string &path)
{
    // Example: "x.DAT" gives "x.dbx" (the test ignores case) and "x" gives "x.dbx".
    if (path.size() >= 4 && LowerCase(path.substr(path.size() - 4)) == ".dat")
        return path.substr(0, path.size() - 4) + ".dbx";
    return path + ".dbx";
}

} // namespace

std::string OctaveMarks(int midiNote)
{
    // Marks count whole octaves away from 48..59, which has none: 64 gives "'", 72 gives "''", 47
    // gives "," and 35 gives ",,".
    if (midiNote >= 48)
        return std::string(static_cast<size_t>((midiNote - 48) / 12), '\'');
    return std::string(static_cast<size_t>((59 - midiNote) / 12), ',');
}

std::string StripOctaveMarks(const std::string &name)
{
    return RemoveChars(name, ",'");
}

std::string FactoryTuningPath(const std::string &instrument)
{
    return "\\Instruments\\" + instrument + "\\Tunings.dat";
}

std::string UserTuningPath(const std::string &instrument)
{
    return "\\Instruments\\" + instrument + "\\udTunings.dat";
}

namespace {

struct TuningRead {
    std::vector<TuningRecord> entries;
    bool complete = true; // every tuning the file announces is there
    std::optional<CaughtError> error;
};

// One tuning file's records, deciphered with the seed text given; a missing
// file (no path) reads as an empty one.
TuningRead readTuningCopy(FoundationContext &ctx, const std::optional<std::filesystem::path> &path,
                          const std::string &seedText, bool userFile, int first)
{
    TuningRead r;
    try {
        int16_t keyIndex = 0;
        // Seeds the shared generator, so each copy read restarts the stream from its own seed
        // text.
        SeedFieldStream(ctx.scrambler, ReseedMode::WholeNumber, keyIndex, seedText);
        ByteFile file;
        if (path && !file.open(*path, ByteFile::Mode::Read))
            throw RuntimeError(ErrPathFileAccess);
        // Reading at the end marks the file incomplete. With no file every field reads empty, so
        // no tuning is found and complete ends false.
        auto next = [&] {
            std::string field;
            if (file.isOpen()) {
                if (file.pos() >= file.size())
                    r.complete = false; // the file ends before its tunings do
                GetAndDecrypt(ctx, field, seedText, keyIndex, file);
            }
            return field;
        };
        if (first < 0 || first > INT16_MAX - 1)
            throw RuntimeError(ErrSubscript);
        // The header holds the count minus one: "2," announces three tunings, read at i = first ..
        // first + 2.
        const int n = ValInt16(next());
        for (int i = first; i <= first + n; ++i) {
            next(); // the index field, not used
            const std::string name = next();
            // A blank name ends the list early and marks it incomplete.
            if (Trim(name).empty()) {
                r.complete = false;
                break;
            }
            // i is the table index, and the 16-bit TuningCount could not hold INT16_MAX + 1
            // entries.
            if (i >= INT16_MAX)
                throw RuntimeError(ErrOverflow);
            TuningRecord rec;
            // The prefix is added only when missing, so a name saved with it is not prefixed
            // twice.
            rec.Name = userFile && name.rfind(kUserTuningPrefix, 0) != 0 ? kUserTuningPrefix + name : name;
            rec.StringCount = ValInt16(next());
            // The note arrays hold strings 1..12.
            if (rec.StringCount < 0 || rec.StringCount > 12)
                throw RuntimeError(ErrSubscript);
            for (int s = 1; s <= rec.StringCount; ++s)
                rec.NoteNames[static_cast<size_t>(s)] = next();
            for (int s = 1; s <= rec.StringCount; ++s) {
                rec.Notes[static_cast<size_t>(s)] = ValInt16(next());
                // Rebuilds the octave marks that tuningFields stripped, from the note itself.
                rec.NoteNames[static_cast<size_t>(s)] += OctaveMarks(rec.Notes[static_cast<size_t>(s)]);
            }
            r.entries.push_back(std::move(rec));
        }
        // A negative count reads no tunings and counts as incomplete.
        if (n < 0)
            r.complete = false;
    } catch (const std::exception &) {
        // A damaged file: the parse stops where it failed.
        r.error = describeCurrentException();
    }
    return r;
}

// A tuning that can be selected: strings - as many as stringCount when it is
// given - each with a note name and a MIDI note.
bool wellFormed(const TuningRecord &t, int stringCount)
{
    // A stringCount of 0 accepts any positive string count.
    if (t.StringCount < 1 || (stringCount > 0 && t.StringCount != stringCount))
        return false;
    for (int s = 1; s <= t.StringCount; ++s) {
        if (Trim(StripOctaveMarks(t.NoteNames[static_cast<size_t>(s)])).empty())
            return false;
        const int16_t note = t.Notes[static_cast<size_t>(s)];
        if (note < 0 || note > 127)
            return false;
    }
    return true;
}

// Empty when a tuning file's copy is valid, else why not.
std::string whyInvalid(const TuningRead &r)
{
    if (r.error)
        return r.error->description;
    // A file with no tunings is broken even when it parsed without error.
    if (!r.complete || r.entries.empty())
        return "broken tunings";
    for (const TuningRecord &t : r.entries)
        if (!wellFormed(t, 0))
            return "broken tunings";
    return std::string();
}

} // namespace

void ReadTuningRecords(FoundationContext &ctx, const std::string &path, int first)
{
    const std::string seedText = ctx.scramblerSeedText();
    const bool userFile = path.find("udTun") != std::string::npos;
    const auto readCopy = [&](const std::optional<std::filesystem::path> &file, const std::string &key) {
        return readTuningCopy(ctx, file, key, userFile, first);
    };
    // User tunings have no program folder copy to fall back on; their broken
    // entries are left out below instead.
    auto file = ReadDataFileCopy<TuningRead>(ctx, ctx.folders, path, {kObject, "ReadETuningFile", "tuning file"},
                                             seedText, kDefaultScramblerSeedText, readCopy, whyInvalid, !userFile);
    const std::optional<std::filesystem::path> &source = file.source;
    // A missing file reads as an empty one and is not created.
    TuningRead read = source ? std::move(file.copy) : readCopy(std::nullopt, seedText);
    if (read.error) {
        // On a read error the table keeps what it held before this call.
        LogError(ctx, kObject, "ReadETuningFile", read.error->number, read.error->description);
        return;
    }
    std::vector<TuningRecord> &added = read.entries;
    if (userFile) {
        // A user tuning with blank strings or another string count than the
        // instrument's must never be selected.
        const size_t before = added.size();
        std::erase_if(added, [&](const TuningRecord &t) { return !wellFormed(t, ctx.NumStrings); });
        // insert(...).second is true only on the first report for this file, so its dropped
        // tunings are logged once.
        if (added.size() != before && source && ctx.ReportedDataFiles.insert(source->native()).second)
            LogError(ctx, kObject, "ReadETuningFile", ErrInvalidFileFormat,
                     fsName(*source) + ": " + std::to_string(before - added.size()) +
                         " broken tuning(s) left out (blank strings or not " + std::to_string(ctx.NumStrings) +
                         " strings)");
    }
    // Truncating to first drops every entry from first on, an old scratch entry included; a table
    // shorter than first is padded with default entries.
    ctx.TuningTable.resize(static_cast<size_t>(first));
    ctx.TuningTable.insert(ctx.TuningTable.end(), added.begin(), added.end());
    ctx.TuningCount = static_cast<int16_t>(first + static_cast<int>(added.size()));
}

void ReadETuningFile(FoundationContext &ctx, const std::string &path)
{
    runLogged(ctx, kObject, "ReadETuningFile", [&] {
        ctx.TuningTable.clear();
        ctx.TuningCount = 0;
        if (FileExists(ctx.folders, path)) {
            ReadTuningRecords(ctx, path, 0);
        } else {
            ctx.CurrentInstrument = kFallbackInstrument;
            const std::string guitar = FactoryTuningPath(kFallbackInstrument);
            // The fallback file is read even when it is missing, which adds no tunings after the
            // message.
            if (!FileExists(ctx.folders, guitar))
                dialogs::msgBox(std::string(kMissingFilesMessage) + "\r\n\r\n" + kFallbackInstrument + "...",
                                dialogs::OkOnly);
            ReadTuningRecords(ctx, guitar, 0);
        }
        const std::string user = UserTuningPath(ctx.CurrentInstrument);
        if (FileExists(ctx.folders, user)) {
            const int16_t before = ctx.TuningCount;
            // User tunings go after the factory ones, at indexes before .. TuningCount - 1.
            ReadTuningRecords(ctx, user, before);
            ctx.UserTuningCount = static_cast<int16_t>(ctx.TuningCount - before);
        } else {
            // No user file: no user tunings (a count left from another
            // instrument would make the next save write factory tunings).
            ctx.UserTuningCount = 0;
        }
        // The scratch entry sits one past the last tuning, outside TuningCount, and starts as a
        // copy of entry 0's strings. With no tunings it is entry 0 itself; entry0 is a copy taken
        // before the name changes.
        ctx.TuningTable.resize(static_cast<size_t>(ctx.TuningCount) + 1);
        TuningRecord &scratch = ctx.TuningTable[static_cast<size_t>(ctx.TuningCount)];
        const TuningRecord entry0 = ctx.TuningTable[0];
        scratch.Name = kUserModifiedName;
        scratch.StringCount = entry0.StringCount;
        for (int s = 1; s <= ctx.NumStrings && s <= 12; ++s) {
            scratch.Notes[static_cast<size_t>(s)] = entry0.Notes[static_cast<size_t>(s)];
            scratch.NoteNames[static_cast<size_t>(s)] = entry0.NoteNames[static_cast<size_t>(s)];
        }
    });
}

std::string BuildTuningFile(const std::vector<TuningRecord> &tunings, int firstIndex)
{
    std::vector<std::string> fields;
    // The header is the count minus one, as readTuningCopy expects, so an empty list writes -1 and
    // reads back as no tunings.
    fields.push_back(NumText(static_cast<long long>(tunings.size()) - 1) + ",");
    for (size_t k = 0; k < tunings.size(); ++k)
        tuningFields(fields, tunings[k], firstIndex + static_cast<int>(k), tunings[k].StringCount);
    // Uses its own generator and the built-in seed text, leaving the context's generator
    // untouched.
    FieldStreamWriter w(ReseedMode::WholeNumber);
    for (const std::string &f : fields)
        w.put(f);
    return w.bytes();
}

TuningSaveResult WriteETuningFile(FoundationContext &ctx, const std::string &path, int first)
{
    const auto run = [&]() -> TuningSaveResult {
        // Only entries first .. TuningCount - 1 are written; the scratch entry at TuningCount
        // never is.
        if (first < 0 || ctx.TuningCount < first || static_cast<size_t>(ctx.TuningCount) > ctx.TuningTable.size())
            throw RuntimeError(ErrSubscript);
        const int strings = ctx.NumStrings;
        if (strings < 0 || strings > 12)
            throw RuntimeError(ErrSubscript);
        // A name holding a terminator would corrupt the file: refuse before
        // anything is written.
        for (int j = first; j < ctx.TuningCount; ++j) {
            const TuningRecord &rec = ctx.TuningTable[static_cast<size_t>(j)];
            if (holdsTerminator(rec.Name) || Trim(rec.Name).empty())
                return TuningSaveResult::RefusedName;
            for (int s = 1; s <= strings; ++s)
                if (holdsTerminator(StripOctaveMarks(rec.NoteNames[static_cast<size_t>(s)])))
                    return TuningSaveResult::RefusedName;
        }
        const auto userFile = ctx.folders.forWrite(path);
        const auto mirrorFile = ctx.folders.forWrite(mirrorPath(path));
        if (!userFile || !mirrorFile)
            throw RuntimeError(ErrPathNotFound);

        Rc4Init(ctx, ctx.dataFilePassword());
        // The mirror starts with "A" enciphered, then takes each field text in the same order as
        // the stream.
        std::string mirror = HexEncode(Rc4Crypt(ctx, "A"));
        // Seeds the context's shared generator with its seed text; each put advances it.
        FieldStreamWriter stream(ctx, ReseedMode::WholeNumber);
        auto put = [&](const std::string &text) {
            stream.put(text);
            mirror += HexEncode(Rc4Crypt(ctx, text));
        };
        put(NumText(static_cast<long long>(ctx.TuningCount - first - 1)) + ",");
        for (int j = first; j < ctx.TuningCount; ++j) {
            TuningRecord &rec = ctx.TuningTable[static_cast<size_t>(j)];
            // Each saved tuning takes the instrument's string count, in the table as well as in
            // the file.
            rec.StringCount = static_cast<int16_t>(strings);
            std::vector<std::string> fields;
            tuningFields(fields, rec, j, strings);
            for (const std::string &f : fields)
                put(f);
        }
        // The user file is replaced before the mirror, so a failed mirror write leaves the new
        // user file in place with the result Failed.
        if (!saveAtomically(*userFile, stream.bytes()))
            throw RuntimeError(ErrPathFileAccess);
        if (!saveAtomically(*mirrorFile, mirror))
            throw RuntimeError(ErrPathFileAccess);
        return TuningSaveResult::Saved;
    };
    // result stays Failed unless run returns; a refused name returns RefusedName before any file
    // is touched.
    TuningSaveResult result = TuningSaveResult::Failed;
    runLogged(ctx, kObject, "WriteETuningFile", [&] { result = run(); });
    return result;
}

} // namespace qx

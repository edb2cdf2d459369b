#include "foundation/instruments.h"

#include "foundation/context.h"
#include "foundation/datafiles.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "foundation/rc4file.h"
#include "resources/picturenames.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace qx {

namespace {

constexpr char kObject[] = "mQX_Routines";
constexpr char kProcedure[] = "InitInstrument";

std::string unquoted(std::string_view text)
{
    return RemoveChars(text, "\"");
}

// A string number of a per-string key: 0 to 12.
size_t stringIndex(std::string_view text)
{
    const int16_t s = ValInt16(text);
    if (s < 0 || s > kMaxStrings)
        throw RuntimeError(ErrSubscript);
    return static_cast<size_t>(s);
}

int16_t inRange(int16_t v, int lo, int hi)
{
    if (v < lo || v > hi)
        throw RuntimeError(ErrSubscript);
    return v;
}

// A picture file name without its four-character extension, with the dpi
// suffix and ".bmp".
std::string neckPictureName(const std::string &value, const std::string &dpi)
{
    if (value.size() < 4)
        throw RuntimeError(ErrInvalidCall);
    return value.substr(0, value.size() - 4) + dpi + ".bmp";
}

std::string rulerPictureName(const std::string &value, const std::string &dpi)
{
    std::string name = Trim(value);
    if (dpi == "120")
        name = ReplaceAll(UpperCase(name), ".BMP", "120.BMP");
    return name;
}

struct Candidate {
    InstrumentState state;
    bool bassKeyApplied = false;
    bool neckNamed = false;
};

// The state a definition gives, applied over base. Throws on any failure.
Candidate applyDefinition(const FoundationContext &ctx, const InstrumentState &base,
                          const std::vector<InstrumentSetting> &settings, const std::string &dpi)
{
    Candidate c;
    c.state = base;
    InstrumentState &st = c.state;
    for (size_t i = 1; i < settings.size(); ++i) {
        const std::string &key = settings[i].Key;
        const std::string &value = settings[i].Value;
        if (key == "InstrName") {
            if (!Folders::join("\\Instruments", value))
                throw RuntimeError(ErrBadFileNameOrNumber);
            st.CurrentInstrument = value;
        } else if (key == "InstrID") {
            st.InstrumentID = ValInt16(value);
        } else if (key == "DLL") {
            st.InstrumentResources = LoadRes();
            st.InstrumentResources.setDllName(LibraryPathForCode(ctx, value));
        } else if (key == "NumberStrings") {
            st.NumStrings = inRange(ValInt16(value), 1, kMaxStrings);
        } else if (key == "NumberAddedBassStrings") {
            st.BassStringCount = inRange(ValInt16(value), 0, kMaxStrings);
            c.bassKeyApplied = true;
        } else if (key == "NumberFrets") {
            st.NeckFretCount = inRange(StrictToInt16(value), 1, kMaxNeckFrets);
        } else if (key == "DefaultNumFrets") {
            st.DiagramFrets = inRange(ValInt16(value), 1, kMaxNeckFrets);
        } else if (key == "DrawFullGrid") {
            if (LowerCase(value) == "false")
                st.FullGrid = false;
        } else if (key == "StrLineWt") {
            st.StringLineWeights.at(stringIndex(GetField(value, 1, ":"))) = ValInt16(GetField(value, 2, ":"));
        } else if (key == "StrLineWtFB") {
            st.FretboardLineWeights.at(stringIndex(GetField(value, 1, ":"))) = ValInt16(GetField(value, 2, ":"));
        } else if (key == "StrFretRange") {
            const size_t s = stringIndex(GetField(value, 1, ":"));
            const int16_t from = ValInt16(GetField(value, 2, ":"));
            (void)ValInt16(GetField(value, 3, ":")); // read, not used
            st.StringFirstFret.at(s) = ToInt16(static_cast<double>(from) - 1.0);
        } else if (key == "MultiTone") {
            st.HasMultiTone = true;
            st.MultiToneOffsets.at(stringIndex(GetField(value, 1, ":"))) = ValInt16(GetField(value, 2, ":"));
        } else if (key == "InstrGraphicLU") {
            st.NeckGraphicLU = neckPictureName(value, dpi);
        } else if (key == "InstrGraphicLD") {
            st.NeckGraphicLD = neckPictureName(value, dpi);
        } else if (key == "InstrGraphicRU") {
            st.NeckGraphicRU = neckPictureName(value, dpi);
        } else if (key == "InstrGraphicRD") {
            st.NeckGraphicRD = neckPictureName(value, dpi);
        } else if (key == "InstrGraphic") {
            st.NeckGraphic = neckPictureName(value, dpi);
            c.neckNamed = true;
        } else if (key == "RLInstrGraphicR") {
            st.RulerGraphicR = rulerPictureName(value, dpi);
        } else if (key == "RLInstrGraphicL") {
            st.RulerGraphicL = rulerPictureName(value, dpi);
        }
        // "capo", "DefaultTuning", "ResGraphic", ... and unknown keys: no effect.
    }
    // The spinner cannot hold more bass strings than the instrument has.
    st.BassStringCount = std::min(st.BassStringCount, st.NumStrings);
    return c;
}

// The guitar when nothing else can be read.
Candidate builtInGuitar(const InstrumentState &base, const std::string &dpi)
{
    Candidate c;
    c.state = base;
    InstrumentState &st = c.state;
    st.CurrentInstrument = kFallbackInstrument;
    st.NumStrings = 6;
    st.NeckFretCount = 22;
    st.BassStringCount = std::min<int16_t>(st.BassStringCount, 6);
    st.NeckGraphic = pictureName(Pic::neckRU) + dpi + ".bmp";
    st.NeckGraphicLU = pictureName(Pic::neckLU) + dpi + ".bmp";
    st.NeckGraphicLD = pictureName(Pic::neckLD) + dpi + ".bmp";
    st.NeckGraphicRU = pictureName(Pic::neckRU) + dpi + ".bmp";
    st.NeckGraphicRD = pictureName(Pic::neckRD) + dpi + ".bmp";
    st.RulerGraphicR = rulerPictureName(pictureName(Pic::RL_RH), dpi);
    st.RulerGraphicL = rulerPictureName(pictureName(Pic::RL_LH), dpi);
    c.neckNamed = true;
    return c;
}

// A window call or a step of the application: its failure is logged (a
// reader's failure that was already reported is not logged again) and the
// application goes on. True when the call ran through.
bool guarded(FoundationContext &ctx, const std::function<void()> &call)
{
    bool reported = false;
    const bool ran = runLogged(ctx, kObject, kProcedure, [&] {
        try {
            call();
        } catch (const ReportedError &) {
            reported = true; // already in the log once
        }
    });
    return ran && !reported;
}

} // namespace

std::string InstrumentFilePath(const std::string &instrument)
{
    return "\\Instruments\\" + instrument + "\\Instr.dat";
}

std::vector<std::string> InstrumentNames(const Folders &folders)
{
    std::vector<std::string> names;
    for (std::string &name : folders.list("\\Instruments", Folders::Kind::Folders))
        if (FileExists(folders, InstrumentFilePath(name)))
            names.push_back(std::move(name));
    return names;
}

fs::path LibraryPathForCode(const FoundationContext &ctx, const std::string &value)
{
    const std::string code = UpperCase(Trim(value));
    const bool known =
        std::any_of(std::begin(kLibraryCodes), std::end(kLibraryCodes), [&](const char *c) { return code == c; });
    if (!known)
        throw RuntimeError(ErrInvalidCall, "Invalid resource library code: " + value);
    const std::string name = "qxidf" + code + ".dll";
    // Libraries are code: only the program folder's own "bin" is searched.
    const Folders programOnly(ctx.folders.programRoot(), ctx.folders.programRoot());
    if (auto found = programOnly.findExisting("\\bin\\" + name))
        return *found;
    return ctx.folders.programRoot() / "bin" / name;
}

namespace {

// What a deciphered data file must hold to count as read; empty when it
// does, else why not.
using Validator = std::string (*)(const std::string &plain);

std::string validList(const std::string &plain)
{
    if (!LooksDeciphered(plain))
        return "it does not decode";
    // Every line of the list ends with CR LF: a cut file does not.
    if (plain.empty() || plain.back() != '}')
        return "it ends early";
    // The first line is never matched (the factory's holds the column names).
    const std::vector<std::string> lines = SplitText(plain, "}");
    size_t entries = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string &piece = lines[i];
        if (piece.empty())
            continue;
        if (!IsNumeric(unquoted(GetField(piece, 1, ","))) || unquoted(GetField(piece, 3, ",")).empty())
            return "a line without identifier or name";
        ++entries;
    }
    return entries > 0 ? std::string() : "no instruments";
}

std::string validDefinition(const std::string &plain)
{
    if (!LooksDeciphered(plain))
        return "it does not decode";
    if (plain.empty() || plain.back() != '}')
        return "it ends early";
    for (const std::string &piece : SplitText(plain, "}")) {
        if (unquoted(GetField(piece, 1, ",")) == "NumberStrings") {
            const int16_t n = ValInt16(unquoted(GetField(piece, 2, ",")));
            return n >= 1 && n <= kMaxStrings ? std::string() : "no strings";
        }
    }
    return "no strings";
}

// One copy of an RC4 data file, deciphered.
struct PlainCopy {
    std::string plain;
    std::optional<CaughtError> error;
};

// Reads an RC4 data file through the copy that reads as valid (see
// ReadDataFileCopy); keys in the settings that do not decode it raise
// ReportedError, other failures are raised to the caller.
std::string readDataFile(FoundationContext &ctx, const std::string &path, Validator validate, const char *kind,
                         const char *procedure)
{
    const std::string key = ctx.dataFilePassword();
    const auto read = [&](const std::filesystem::path &file, const std::string &withKey) {
        PlainCopy c;
        try {
            c.plain = ReadEncryptedFileAt(ctx, file, withKey);
        } catch (const std::exception &) {
            // Which copy to take is decided on what each read gives.
            c.error = describeCurrentException();
        }
        return c;
    };
    const auto whyInvalid = [&](const PlainCopy &c) { return c.error ? c.error->description : validate(c.plain); };
    auto file = ReadDataFileCopy<PlainCopy>(ctx, ctx.folders, path, {kObject, procedure, kind}, key,
                                            kDefaultDataFilePassword, read, whyInvalid);
    if (!file.source)
        return ReadEncryptedFile(ctx, path, key); // no copy at all: raises "File not found"
    if (file.keysMismatch)
        throw ReportedError("The keys in the settings do not match the data files");
    if (file.copy.error)
        throw RuntimeError(file.copy.error->number, file.copy.error->description);
    return std::move(file.copy.plain);
}

} // namespace

void ReadInstrumentList(FoundationContext &ctx)
{
    std::string plain;
    try {
        plain = readDataFile(ctx, kInstrumentListPath, validList, "instrument list", "ReadInstrumentList");
    } catch (const ReportedError &) {
        // Reported once: the program goes on with an empty list.
        ctx.InstrumentList.clear();
        return;
    }
    std::vector<InstrumentListEntry> list;
    for (const std::string &piece : SplitText(plain, "}")) {
        InstrumentListEntry e;
        e.ID = ValInt16(unquoted(GetField(piece, 1, ",")));
        e.Name = unquoted(GetField(piece, 2, ","));
        e.DisplayName = unquoted(GetField(piece, 3, ","));
        e.Number1 = ValInt16(unquoted(GetField(piece, 4, ",")));
        e.Number2 = ValInt16(unquoted(GetField(piece, 5, ",")));
        list.push_back(std::move(e));
    }
    ctx.InstrumentList = std::move(list);
}

void ReadInstrumentFile(FoundationContext &ctx)
{
    const std::string plain = readDataFile(ctx, InstrumentFilePath(ctx.CurrentInstrument), validDefinition,
                                           "instrument definition", kProcedure);
    std::vector<InstrumentSetting> settings;
    for (const std::string &piece : SplitText(plain, "}"))
        settings.push_back({unquoted(GetField(piece, 1, ",")), unquoted(GetField(piece, 2, ","))});
    ctx.InstrumentSettings = std::move(settings);
}

std::string GetInstrumentName(const FoundationContext &ctx, int16_t id)
{
    for (size_t i = 1; i < ctx.InstrumentList.size(); ++i)
        if (ctx.InstrumentList[i].ID == id)
            return ctx.InstrumentList[i].DisplayName;
    return "Unknown";
}

void InitInstrument(FoundationContext &ctx, InstrumentView *view, StringTable &firstFret)
{
    ctx.AppMajor = kAppMajor;
    if (view)
        guarded(ctx, [&] { view->clearNoteDoubling(); });
    ctx.InstrumentSettings.assign(2, InstrumentSetting{});

    // Back to right-handed and upward with the old instrument still in place.
    if (view) {
        guarded(ctx, [&] {
            const std::string o = view->fretboardOrientation();
            if (o == "LD" || o == "RD")
                view->FlipFretboardTB();
        });
        guarded(ctx, [&] {
            const std::string o = view->fretboardOrientation();
            if (o == "LD" || o == "LU")
                view->FlipFBLtoR();
        });
    }

    std::string dpi;
    if (view)
        guarded(ctx, [&] { dpi = view->dpiSuffix(); });

    // What every application starts from.
    InstrumentState base = static_cast<const InstrumentState &>(ctx);
    base.HasMultiTone = false;
    base.MultiToneOffsets.fill(0);
    base.StringFirstFret.fill(0);
    base.StringLineWeights.fill(0);
    base.FretboardLineWeights.fill(0);
    base.DiagramFrets = 5;
    base.FullGrid = true;
    base.NeckGraphic.clear();

    // The definition is applied whole or not at all: on a failure the
    // guitar's definition is applied instead, and failing that, built-in
    // guitar values.
    Candidate chosen;
    bool applied = guarded(ctx, [&] {
        ReadInstrumentFile(ctx);
        chosen = applyDefinition(ctx, base, ctx.InstrumentSettings, dpi);
    });
    if (!applied && ctx.CurrentInstrument != kFallbackInstrument) {
        applied = guarded(ctx, [&] {
            ctx.CurrentInstrument = kFallbackInstrument;
            ReadInstrumentFile(ctx);
            chosen = applyDefinition(ctx, base, ctx.InstrumentSettings, dpi);
        });
    }
    if (!applied) {
        ctx.InstrumentSettings.assign(2, InstrumentSetting{});
        chosen = builtInGuitar(base, dpi);
    }

    static_cast<InstrumentState &>(ctx) = chosen.state;
    if (&firstFret != &ctx.StringFirstFret)
        firstFret = ctx.StringFirstFret;

    if (view) {
        guarded(ctx, [&] { view->setChordWindowFullGrid(ctx.FullGrid); });
        guarded(ctx, [&] { view->setChordDiagramNumFrets(ctx.DiagramFrets); });
        if (chosen.bassKeyApplied) {
            guarded(ctx, [&] {
                view->setBassStringSpinnerMax(ctx.NumStrings);
                view->setBassStringSpinnerValue(ctx.BassStringCount);
            });
        }
    }
    if (chosen.neckNamed) {
        QImage neck;
        guarded(ctx, [&] { neck = ctx.InstrumentResources.LoadPictureFromDLL(UpperCase(ctx.NeckGraphic), resBitmap); });
        if (view)
            guarded(ctx, [&] { view->setNeckPicture(neck); });
    }
    if (view) {
        guarded(ctx, [&] { view->setFretboardOrientation("RU"); });
        guarded(ctx, [&] { view->setCgwWidthMax(view->cgwSpanLimit()); });
        guarded(ctx, [&] { view->setBassStringSpinnerMax(ctx.NumStrings); });
    }
}

} // namespace qx

// The factory instruments and tunings: tunings checked against the notes
// players tune to, definitions against the instruments, and both read back
// through the program's own readers.
#include "foundation/context.h"
#include "foundation/numbers.h"
#include "foundation/instruments.h"
#include "foundation/tunings.h"
#include "resources/instrumentfamilies.h"
#include "tests/factory/factorytest.h"
#include "tests/factory/theory.h"
#include "tests/foundation/foundationtest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qx::test {
namespace {

using factory::InstrumentSource;
using factory::TuningSource;
namespace th = theory;

// Linear search by exact name over the factory list, returning a reference into it. An unknown
// name throws rather than returning a null, so a misspelled name in a table below fails that test
// with an exception.
const InstrumentSource &instrument(const std::string &name)
{
    for (const InstrumentSource &i : factorySource().instruments)
        if (i.name() == name)
            return i;
    throw std::runtime_error("no instrument " + name);
}

// MIDI notes of a source tuning, string 1 first.
std::vector<int> midiStringsFirst(const TuningSource &t)
{
    // The source lists the notes with string 1 last, so walking them in reverse puts string 1 at
    // index 0. The six-string's standard tuning, for example, comes out as {64, 59, 55, 50, 45,
    // 40}.
    std::vector<int> out;
    for (auto it = t.notes.rbegin(); it != t.notes.rend(); ++it)
        out.push_back(th::midiOfScientific(*it));
    return out;
}

// Returns the first tuning whose name matches exactly, or nullptr when the instrument has none.
// Callers assert non-null before dereferencing.
const TuningSource *tuning(const InstrumentSource &inst, const std::string &name)
{
    for (const TuningSource &t : inst.tunings)
        if (t.name == name)
            return &t;
    return nullptr;
}

TEST(FactoryInstruments, TheInstrumentsAndIdentifiersOtherPartsRelyOn)
{
    // Each name is looked up with instrument(), so a renamed instrument throws here. A changed
    // identifier fails the comparison with the name printed.
    const std::map<std::string, int> ids = {{"Guitar - 6 String", 16},
                                            {"Guitar - 12 String", 12},
                                            {"Banjo - 5 String", 31},
                                            {"Banjo - Tenor", 10},
                                            {"Banjo - Plectrum", 11}};
    for (const auto &[name, id] : ids) {
        EXPECT_EQ(instrument(name).id(), id) << name;
    }
    // A substring check on the lower-cased name keeps the plectrum and tenor banjos apart: only
    // the plectrum's name may contain "plectrum".
    EXPECT_NE(LowerCase(instrument("Banjo - Plectrum").name()).find("plectrum"), std::string::npos);
    EXPECT_NE(LowerCase(instrument("Guitar - 12 String").name()).find("12"), std::string::npos);
    EXPECT_EQ(LowerCase(instrument("Banjo - Tenor").name()).find("plectrum"), std::string::npos);

    // Each entry pairs a string count with a fret count, for example {5, 22} for the five-string
    // banjo.
    const std::map<std::string, std::pair<int, int>> shape = {
        {"Guitar - 6 String", {6, 22}},  {"Guitar - 7 String", {7, 24}}, {"Guitar - 8 String", {8, 24}},
        {"Guitar - 12 String", {6, 22}}, {"Bass - 4 String", {4, 24}},   {"Bass - 5 String", {5, 24}},
        {"Bass - 6 String", {6, 24}},    {"Banjo - 5 String", {5, 22}},  {"Banjo - Tenor", {4, 22}},
        {"Banjo - Plectrum", {4, 22}},   {"Mandolin", {4, 20}},          {"Ukulele", {4, 18}},
        {"Ukulele - Baritone", {4, 18}}};
    for (const auto &[name, sf] : shape) {
        EXPECT_EQ(instrument(name).strings(), sf.first) << name;
        EXPECT_EQ(instrument(name).frets(), sf.second) << name;
    }
    // The factory list must hold exactly as many instruments as this table, so adding an
    // instrument means adding a row here.
    EXPECT_EQ(factorySource().instruments.size(), shape.size());
}

TEST(FactoryInstruments, LibrariesAndFamiliesAgreeWithThePictures)
{
    std::set<std::string> used;
    for (const InstrumentSource &inst : factorySource().instruments) {
        // The "DLL" setting names the library; its family supplies the neck picture and must match
        // the instrument's string and fret counts.
        const std::string code = inst.value("DLL");
        used.insert(code);
        const InstrumentFamily *family = findInstrumentFamily(code);
        ASSERT_NE(family, nullptr) << inst.name() << ": " << code;
        // The neck pictures are drawn for the family's strings and frets.
        EXPECT_EQ(family->strings, inst.strings()) << inst.name();
        EXPECT_EQ(family->frets, inst.frets()) << inst.name();
        // Membership is a substring search in the family's instruments text, not an exact list
        // lookup.
        EXPECT_NE(family->instruments.find(inst.name()), std::string::npos) << inst.name();
    }
    // The ten libraries are shared out over the families.
    EXPECT_EQ(used.size(), std::size(kLibraryCodes));
    // Together with the size check above, this requires the codes in use to be exactly the codes
    // in kLibraryCodes, each used at least once.
    for (const char *code : kLibraryCodes) {
        EXPECT_EQ(used.count(code), 1u) << code;
    }
}

TEST(FactoryInstruments, StandardTuningsAreTheOnesPlayersTuneTo)
{
    // MIDI notes, string 1 first.
    const std::map<std::string, std::vector<int>> standard = {
        {"Guitar - 6 String", {64, 59, 55, 50, 45, 40}},
        {"Guitar - 7 String", {64, 59, 55, 50, 45, 40, 35}},
        {"Guitar - 8 String", {64, 59, 55, 50, 45, 40, 35, 30}},
        {"Guitar - 12 String", {64, 59, 55, 50, 45, 40}},
        {"Bass - 4 String", {43, 38, 33, 28}},
        {"Bass - 5 String", {43, 38, 33, 28, 23}},
        {"Bass - 6 String", {48, 43, 38, 33, 28, 23}},
        {"Banjo - 5 String", {62, 59, 55, 50, 67}}, // gDGBD, the short fifth string high
        {"Banjo - Tenor", {69, 62, 55, 48}},        // CGDA in fifths
        {"Banjo - Plectrum", {62, 59, 55, 48}},     // CGBD
        {"Mandolin", {76, 69, 62, 55}},             // GDAE
        {"Ukulele", {69, 64, 60, 67}},              // gCEA, re-entrant
        {"Ukulele - Baritone", {64, 59, 55, 50}}};  // DGBE
    for (const auto &[name, notes] : standard) {
        const InstrumentSource &inst = instrument(name);
        // The first tuning in each list is taken to be the standard one; later tests use front()
        // as the reference.
        EXPECT_EQ(midiStringsFirst(inst.tunings.front()), notes) << name;
        // rfind with position 0 is a prefix test: the first tuning's name must begin with
        // "Standard".
        EXPECT_EQ(inst.tunings.front().name.rfind("Standard", 0), 0u) << name;
    }
}

TEST(FactoryInstruments, GuitarAlternateTuningsAreRight)
{
    // Tables are string 1 first. For example, Drop D differs from standard only in string 6, 40
    // lowered to 38.
    const std::map<std::string, std::vector<int>> tunings = {{"Drop D", {64, 59, 55, 50, 45, 38}},
                                                             {"Double Drop D", {62, 59, 55, 50, 45, 38}},
                                                             {"DADGAD", {62, 57, 55, 50, 45, 38}},
                                                             {"Open D", {62, 57, 54, 50, 45, 38}},
                                                             {"Open E", {64, 59, 56, 52, 47, 40}},
                                                             {"Open G", {62, 59, 55, 50, 43, 38}},
                                                             {"Open A", {64, 61, 57, 52, 45, 40}},
                                                             {"Open C", {64, 60, 55, 48, 43, 36}},
                                                             {"Half Step Down", {63, 58, 54, 49, 44, 39}},
                                                             {"Whole Step Down", {62, 57, 53, 48, 43, 38}},
                                                             {"Drop C", {62, 57, 53, 48, 43, 36}},
                                                             // Nashville: strings 3 to 6 an octave above standard.
                                                             {"Nashville", {64, 59, 67, 62, 57, 52}}};
    const InstrumentSource &guitar = instrument("Guitar - 6 String");
    for (const auto &[name, notes] : tunings) {
        // ASSERT_NE returns from the test on a missing tuning, which also makes the unchecked
        // dereference in the open-tuning loop below reachable only for tunings already found here.
        const TuningSource *t = tuning(guitar, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(midiStringsFirst(*t), notes) << name;
    }
    // An open tuning sounds a chord: its open strings make a major triad.
    for (const char *name : {"Open D", "Open E", "Open G", "Open A", "Open C"}) {
        // Reduce each note to its pitch class (MIDI mod 12). Open G {62, 59, 55, 50, 43, 38} gives
        // {2, 11, 7}.
        std::set<int> pcs;
        for (int n : midiStringsFirst(*tuning(guitar, name)))
            pcs.insert(n % 12);
        // Six strings must collapse to exactly three pitch classes; a doubled third or an added
        // note changes the count.
        ASSERT_EQ(pcs.size(), 3u) << name;
        bool major = false;
        for (int root : pcs)
            major = major || (pcs.count((root + 4) % 12) && pcs.count((root + 7) % 12));
        EXPECT_TRUE(major) << name;
    }
    // The twelve-string offers the six-string's common tunings.
    const InstrumentSource &twelve = instrument("Guitar - 12 String");
    // These names must match exactly on both instruments, so the twelve-string's first tuning must
    // be called plain "Standard" as well.
    for (const char *name : {"Standard", "Drop D", "DADGAD", "Open G"}) {
        ASSERT_NE(tuning(twelve, name), nullptr) << name;
        EXPECT_EQ(midiStringsFirst(*tuning(twelve, name)), midiStringsFirst(*tuning(guitar, name))) << name;
    }
}

TEST(FactoryInstruments, EveryTuningHasANoteForEachStringWithinPlayableRange)
{
    int count = 0;
    for (const InstrumentSource &inst : factorySource().instruments) {
        // Each string of every tuning is measured against the same string of the instrument's
        // first tuning.
        const std::vector<int> standard = midiStringsFirst(inst.tunings.front());
        for (const TuningSource &t : inst.tunings) {
            ++count;
            // The count is asserted before indexing, because a tuning with fewer notes than
            // strings would otherwise read past the reference vector below.
            ASSERT_EQ(static_cast<int>(t.notes.size()), inst.strings()) << inst.name() << " " << t.name;
            const std::vector<int> notes = midiStringsFirst(t);
            for (size_t s = 0; s < notes.size(); ++s) {
                // Retuned strings stay within a few semitones of standard
                // (Nashville and re-entrant variants raise one octave).
                const int d = notes[s] - standard[s];
                // Allowed moves are within five semitones or exactly an octave. Nashville string 3
                // gives 67 - 55 = 12; Drop C string 6 gives 36 - 40 = -4; a move of 7 fails.
                EXPECT_TRUE((d >= -5 && d <= 5) || d == 12 || d == -12)
                    << inst.name() << " " << t.name << " string " << s + 1;
                // Every open-string note must lie in the MIDI range 21 to 88 inclusive.
                EXPECT_GE(notes[s], 21) << inst.name();
                EXPECT_LE(notes[s], 88) << inst.name();
            }
            // Tuning names may contain no comma and no closing square bracket.
            EXPECT_EQ(t.name.find_first_of(",]"), std::string::npos);
        }
    }
    // A lower bound over all instruments, so a tuning file that silently lost entries shows up
    // here.
    EXPECT_GE(count, 60);
}

TEST(FactoryInstruments, DefinitionsGiveTheInstrumentsShape)
{
    const InstrumentSource &banjo = instrument("Banjo - 5 String");
    // The short fifth string starts at the fifth fret: first usable fret 6.
    EXPECT_EQ(banjo.values("StrFretRange")[4], "5:6:22");
    EXPECT_EQ(LowerCase(banjo.value("DrawFullGrid")), "false");
    for (const InstrumentSource &inst : factorySource().instruments) {
        // The first key of every definition must be FileVersion; the trailing note records that
        // this line is never applied.
        EXPECT_EQ(inst.settings.front().first, "FileVersion") << inst.name(); // line 1 is never applied
        if (inst.name() != banjo.name()) {
            EXPECT_EQ(LowerCase(inst.value("DrawFullGrid")), "true") << inst.name();
        }
        EXPECT_EQ(inst.value("InstrGraphicRU"), "neckRU.bmp") << inst.name();
        const bool doubled = inst.name() == "Guitar - 12 String" || inst.name() == "Mandolin";
        // MultiTone entries exist only on the twelve-string and the mandolin; any other instrument
        // with them, or either of these without them, fails.
        EXPECT_EQ(inst.values("MultiTone").empty(), !doubled) << inst.name();
    }
    // Twelve-string: unison courses 1 and 2, octave courses 3 to 6.
    const std::vector<std::string> twelve = instrument("Guitar - 12 String").values("MultiTone");
    // Each entry is course:offset in semitones: 0 doubles at the unison, 12 at the octave above.
    EXPECT_EQ(twelve, (std::vector<std::string>{"1:0", "2:0", "3:12", "4:12", "5:12", "6:12"}));
}

// ---- Read back through the program's readers -------------------------------

class FactoryRoundTrip : public ::testing::Test {
protected:
    // Runs before every test in this fixture and writes the factory data into the fixture's
    // program folder, so each test reads its own freshly written files.
    void SetUp() override { factory::WriteProgramData(factorySource(), f.folders.program()); }
    // Supplies the context under test along with its folders, the error log and the message boxes
    // shown.
    ContextFixture f;
};

TEST_F(FactoryRoundTrip, InstrumentListAndDefinitionsReadBack)
{
    // Fills ctx.InstrumentList, which GetInstrumentName resolves identifiers against below.
    ReadInstrumentList(f.ctx);
    // A header line, then one line per instrument; the final CR LF leaves an empty piece.
    ASSERT_GE(f.ctx.InstrumentList.size(), factorySource().instruments.size() + 1);
    for (const InstrumentSource &inst : factorySource().instruments) {
        EXPECT_EQ(GetInstrumentName(f.ctx, static_cast<int16_t>(inst.id())), inst.name());
        // ReadInstrumentFile reads the definition for the current instrument, so the name must be
        // set before each call.
        f.ctx.CurrentInstrument = inst.name();
        ReadInstrumentFile(f.ctx);
        // The reader may hold more settings than the source. Only the first settings.size()
        // entries are compared, in order, so key order must survive the round trip.
        ASSERT_GE(f.ctx.InstrumentSettings.size(), inst.settings.size()) << inst.name();
        for (size_t k = 0; k < inst.settings.size(); ++k) {
            EXPECT_EQ(f.ctx.InstrumentSettings[k].Key, inst.settings[k].first) << inst.name();
            EXPECT_EQ(f.ctx.InstrumentSettings[k].Value, inst.settings[k].second) << inst.name();
        }
    }
    EXPECT_EQ(GetInstrumentName(f.ctx, 16), "Guitar - 6 String");
    // Reading back must not write anything to the error log.
    EXPECT_EQ(f.log(), "");
}

TEST_F(FactoryRoundTrip, TuningsReadBackWithOctaveMarks)
{
    int total = 0;
    for (const InstrumentSource &inst : factorySource().instruments) {
        f.ctx.CurrentInstrument = inst.name();
        // The per-instrument state is reset so the table holds only this instrument's factory
        // tunings, indexed from 0.
        f.ctx.NumStrings = static_cast<int16_t>(inst.strings());
        f.ctx.UserTuningCount = 0;
        f.ctx.TuningTable.clear();
        // The file is located by instrument name alone. The check that follows confirms that
        // reading it leaves CurrentInstrument unchanged.
        ReadETuningFile(f.ctx, FactoryTuningPath(inst.name()));
        EXPECT_EQ(f.ctx.CurrentInstrument, inst.name());
        ASSERT_EQ(f.ctx.TuningCount, static_cast<int16_t>(inst.tunings.size())) << inst.name();
        for (size_t k = 0; k < inst.tunings.size(); ++k) {
            const TuningSource &src = inst.tunings[k];
            const TuningRecord &rec = f.ctx.TuningTable[k];
            ++total;
            EXPECT_EQ(rec.Name, src.name);
            ASSERT_EQ(rec.StringCount, inst.strings());
            const std::vector<int> midi = midiStringsFirst(src);
            for (int s = 1; s <= inst.strings(); ++s) {
                // The record's Notes and NoteNames are indexed by string number from 1, while midi
                // is indexed from 0, hence s - 1.
                EXPECT_EQ(rec.Notes[s], midi[s - 1]) << inst.name() << " " << src.name << " string " << s;
                // The name with its octave marks stands for the same note.
                EXPECT_EQ(th::midiOfMarkedName(rec.NoteNames[s]), rec.Notes[s])
                    << inst.name() << " " << src.name << ": " << rec.NoteNames[s];
            }
        }
        // The reader leaves one more entry after the factory tunings, at index TuningCount, named
        // "User Modified".
        EXPECT_EQ(f.ctx.TuningTable[static_cast<size_t>(f.ctx.TuningCount)].Name, "User Modified");
    }
    EXPECT_GE(total, 60);
    // Reading every factory tuning must show no message box.
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(f.log(), "");
}

TEST_F(FactoryRoundTrip, GuitarStandardTuningComesBackWithOctaveMarks)
{
    f.ctx.CurrentInstrument = "Guitar - 6 String";
    f.ctx.NumStrings = 6;
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    // 13 is Standard plus the twelve alternates checked in GuitarAlternateTuningsAreRight.
    ASSERT_GE(f.ctx.TuningCount, 13);
    const TuningRecord &standard = f.ctx.TuningTable[0];
    EXPECT_EQ(standard.Name, "Standard");
    // The marks carry the octave: "E'" must read back as 64 and "E," as 40, two octaves apart,
    // while unmarked names cover the middle strings.
    const std::vector<std::string> names = {"E'", "B", "G", "D", "A,", "E,"};
    const std::vector<int> notes = {64, 59, 55, 50, 45, 40};
    for (int s = 1; s <= 6; ++s) {
        EXPECT_EQ(standard.NoteNames[s], names[s - 1]) << s;
        EXPECT_EQ(standard.Notes[s], notes[s - 1]) << s;
    }
}

// The built program folder: the definitions applied as the program applies
// them, neck pictures from the instrument libraries included.
class NoView : public InstrumentView {
public:
    // Starts at "RU" and keeps whatever the program sets, so the getter reports the orientation
    // last applied.
    std::string orientation = "RU";
    std::string fretboardOrientation() const override { return orientation; }
    void setFretboardOrientation(const std::string &o) override { orientation = o; }
    void FlipFretboardTB() override {}
    void FlipFBLtoR() override {}
    std::string dpiSuffix() const override { return std::string(); }
    // Returns a fixed span limit of 6; the setters that follow discard their values.
    int16_t cgwSpanLimit() const override { return 6; }
    void setCgwWidthMax(int16_t) override {}
    void setBassStringSpinnerMax(int16_t) override {}
    void setBassStringSpinnerValue(int16_t) override {}
    void setChordDiagramNumFrets(int16_t) override {}
    // The grid flag and neck picture are recorded so the test can check what the definitions
    // applied.
    void setChordWindowFullGrid(bool g) override { fullGrid = g; }
    void clearNoteDoubling() override {}
    void setNeckPicture(const QImage &p) override { neck = p; }
    bool fullGrid = true;
    QImage neck;
};

TEST(FactoryProgramFolder, EveryInstrumentAppliesWithItsNeckPicture)
{
    const std::filesystem::path program = QX_PROGRAM_DIR;
    // Skips rather than fails when the built libraries are absent from the program folder.
    if (!std::filesystem::exists(program / "bin" / "qxidf106.dll"))
        GTEST_SKIP() << "the instrument libraries are not built in " << program;
    // The user folder and the settings store are temporary directories; only the program folder is
    // the real built one.
    TempFolders user;
    QTemporaryDir config;
    FoundationContext ctx(Folders(program, user.user()),
                          SettingsStore(std::filesystem::path(config.path().toStdString())));
    ReadInstrumentList(ctx);
    for (const InstrumentSource &inst : factorySource().instruments) {
        NoView view;
        ctx.CurrentInstrument = inst.name();
        // Applies the current instrument's definition to ctx and the view, filling
        // ctx.StringFirstFret per string.
        InitInstrument(ctx, &view, ctx.StringFirstFret);
        EXPECT_EQ(ctx.CurrentInstrument, inst.name());
        EXPECT_EQ(ctx.InstrumentID, inst.id()) << inst.name();
        EXPECT_EQ(ctx.NumStrings, inst.strings()) << inst.name();
        EXPECT_EQ(ctx.NeckFretCount, inst.frets()) << inst.name();
        // A null image means no neck picture was loaded from the instrument's library.
        EXPECT_FALSE(view.neck.isNull()) << inst.name();
        EXPECT_EQ(view.fullGrid, inst.name() != "Banjo - 5 String") << inst.name();
        for (int s = 1; s <= inst.strings(); ++s) {
            // Only banjo string 5 starts at fret 5, the first value of its "5:6:22" range; every
            // other string starts at fret 0.
            EXPECT_EQ(ctx.StringFirstFret[s], inst.name() == "Banjo - 5 String" && s == 5 ? 5 : 0) << inst.name();
        }
        EXPECT_EQ(ctx.HasMultiTone, inst.name() == "Guitar - 12 String" || inst.name() == "Mandolin") << inst.name();
        if (inst.name() == "Guitar - 12 String") {
            // Course 6 of the twelve-string carries the octave offset from its "6:12" MultiTone
            // entry.
            EXPECT_EQ(ctx.MultiToneOffsets[6], 12);
        }
    }
    // An error log must not exist after applying every instrument; if one does, its contents are
    // printed with the failure.
    const auto log = ctx.folders.findExisting(kErrorLogPath);
    EXPECT_FALSE(log.has_value()) << (log ? readFile(*log) : std::string());
}

} // namespace
} // namespace qx::test

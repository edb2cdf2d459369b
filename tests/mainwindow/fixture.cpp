/*
 * Builds shared fixtures for the main-window tests: note tables, a small formula table, tunings
 * and three instrument specs, a stub chord-diagram window that logs its calls, and a panel fixture
 * wiring an app context to a recording MIDI device. The fixture's constructor registers its hooks
 * before constructing QXMain, so the panels, chord window and player window come from its lambdas
 * and their pointers are captured. Tests then call start, which fills the root and formula lists
 * and switches instrument. calls gathers the stub's log for count to tally.
 */
#include "tests/mainwindow/fixture.h"

#include "theory/encoding.h"
#include "foundation/fields.h"
#include "midi/midiout.h"
#include "midi/playchord.h"
#include "platform/widgets/controls.h"
#include "platform/twips.h"
#include "shell/qxmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace fs = std::filesystem;

namespace qx::test {

NoteTables BuiltTables()
{
    NoteTables t;
    BuildSpellingTable(t);
    BuildNoteTable(t);
    BuildIntervalTable(t);
    return t;
}

FormulaTable MakeFormulas(const std::vector<FormulaSpec> &specs)
{
    // A default record sits at index 0 so the specs land at 1-based positions; assign receives the
    // spec count, not records.size().
    std::vector<FormulaRecord> records(1);
    for (const FormulaSpec &s : specs) {
        FormulaRecord r;
        r.Type = s.type;
        r.Level = s.level;
        r.Categories = s.categories;
        // Names are split on semicolons and at most five are kept from index 1, so "maj;M" gives
        // NameCount 2, Names[1] "maj" and Names[2] "M".
        const std::vector<std::string> names = SplitText(s.names, ";");
        r.NameCount = static_cast<int16_t>(std::min<size_t>(names.size(), 5));
        for (size_t i = 0; i < names.size() && i < 5; ++i)
            r.Names[i + 1] = names[i];
        r.LongName = s.longName;
        r.Intervals = s.intervals;
        r.OptionalIntervals = s.optional;
        // The encoding is derived from the interval text, and Encodings holds a copy of it.
        gEncryptSglFormula(r.Intervals, r.Encoding);
        r.Encodings = r.Encoding;
        records.push_back(r);
    }
    FormulaTable table;
    table.assign(records, static_cast<int16_t>(specs.size()));
    return table;
}

FormulaTable TestFormulas()
{
    return MakeFormulas({
        {4, 1, "1", "maj;M", "Major", "1:3:5", ""},
        {4, 1, "2", "m;min", "Minor", "1:b3:5", ""},
        {4, 1, "3", "7", "Dominant 7th", "1:3:5:b7", "5"},
        {4, 1, "1", "add9", "Added 9th", "1:3:5:9", ""},
        {4, 2, "3", "9", "Dominant 9th", "1:3:5:b7:9", "5"},
        {3, 1, "1:2", "5", "Power chord", "1:5", ""},
        {10, 1, "10", "Major Scale", "Major scale", "1:2:3:4:5:6:7", ""},
        {10, 1, "10", "Chromatic", "Chromatic scale", "1:b2:2:b3:3:4:b5:5:b6:6:b7:7", ""},
        {4, 1, "99", "User Modified", "User Modified", "1:3:5", ""},
    });
}

std::string NoteNameOf(int midi, bool flat)
{
    static const char *sharps[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    static const char *flats[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    // The table is chosen first: g++ 12 with -fsanitize=undefined miscompiles
    // indexing the result of the ?: directly (every name came out "C").
    const char *const *names = flat ? flats : sharps;
    // The pitch class picks the name and OctaveMarks adds the octave, so 64 gives 64 % 12 = 4, "E"
    // plus the marks for 64.
    return std::string(names[midi % 12]) + OctaveMarks(midi);
}

TuningRecord MakeTuning(const std::string &name, const std::vector<int> &notes)
{
    TuningRecord t;
    t.Name = name;
    // Notes and NoteNames are 1-based, so Standard's 64 lands on string 1 and 40 on string 6.
    t.StringCount = static_cast<int16_t>(notes.size());
    for (size_t s = 0; s < notes.size(); ++s) {
        t.Notes[s + 1] = static_cast<int16_t>(notes[s]);
        t.NoteNames[s + 1] = NoteNameOf(notes[s]);
    }
    return t;
}

InstrumentSpec Guitar6()
{
    InstrumentSpec g;
    g.name = "Guitar - 6 String";
    g.id = 1;
    // Each list runs from string 1 down to the lowest string.
    g.tunings = {MakeTuning("Standard", {64, 59, 55, 50, 45, 40}), MakeTuning("Drop D", {64, 59, 55, 50, 45, 38}),
                 MakeTuning("Open G", {62, 59, 55, 50, 43, 38}), MakeTuning("DADGAD", {62, 57, 55, 50, 45, 38})};
    return g;
}

InstrumentSpec Guitar12()
{
    InstrumentSpec g;
    g.name = "Twelve Strings";
    g.strings = 12;
    g.id = 12;
    g.bassStrings = 4;
    g.tunings = {MakeTuning("Standard", {64, 64, 59, 59, 55, 67, 50, 62, 45, 57, 40, 52})};
    return g;
}

InstrumentSpec Banjo5()
{
    InstrumentSpec b;
    b.name = "Banjo - 5 String";
    b.strings = 5;
    b.id = 31;
    // The fifth string starts at fret 5, the short string the capo and dot tests expect.
    b.firstFret[5] = 5;
    b.tunings = {MakeTuning("Standard (Open G)", {62, 59, 55, 50, 67}), MakeTuning("Double C", {62, 60, 55, 48, 67}),
                 MakeTuning("Low First", {50, 59, 55, 62, 67})};
    return b;
}

// ---- chord diagram window ------------------------------------------------------------

StubChordWindow::StubChordWindow(std::vector<std::string> &log) : m_log(log) {}

void StubChordWindow::CreateChords()
{
    // Every call is logged, but runs counts only calls made with the gate open.
    m_log.push_back(gateOpen ? "CreateChords" : "CreateChords(gate closed)");
    if (gateOpen)
        ++runs;
    // A chord name is recorded only when the panels exist to supply the selection.
    if (gateOpen && ctx && ctx->mainPanels()) {
        const ChordSelection s = ctx->mainPanels()->chordSelection();
        generatedChords.push_back(s.root + s.chordSymbol + s.slashText + s.addedBassNote);
    }
}

void StubChordWindow::DisplayChords(int32_t &first)
{
    m_log.push_back("DisplayChords(" + std::to_string(first) + ")");
}

void StubChordWindow::UpdateBassAndLeadToneOptions()
{
    m_log.push_back("UpdateBassAndLeadToneOptions");
}

void StubChordWindow::UpdateInversionLabels()
{
    m_log.push_back("UpdateInversionLabels");
}

// ---- fixture ----------------------------------------------------------------------------

PanelFixture::PanelFixture(bool withChordWindow)
    : WindowFixture(std::make_unique<RecordingMidi>(std::vector{RecordingMidi::named("Recording Synth", 32)}))
{
    // The DPI is pinned so twip sizes come out the same on every machine; the destructor sets it
    // back to 0.
    setScreenDpiOverride(96);
    midi = recorder;
    // Device 0 is the only device the recorder offers.
    ctx->midi->OpenDevice(0);
    ctx->chord.Tables = BuiltTables();
    ctx->chord.Formulas = TestFormulas();
    if (withChordWindow) {
        // This loader runs inside loadWindow, so chordWindow is set once that call returns.
        ctx->hooks.loaders["frmChordDiagram"] = [this](AppContext &) -> QWidget * {
            chordWindow = new StubChordWindow(calls);
            chordWindow->ctx = ctx.get();
            return chordWindow;
        };
        ctx->loadWindow("frmChordDiagram");
    }
    // The hook is in place before QXMain is constructed, so panels points at the QXPanels it
    // makes.
    ctx->hooks.createPanels = [this](AppContext &c, QXMain &m) -> std::unique_ptr<MainPanels> {
        auto p = std::make_unique<QXPanels>(c, m);
        panels = p.get();
        return p;
    };
    ctx->hooks.loaders[frmPlayChord::WindowName] = [this](AppContext &c) -> QWidget * {
        return new frmPlayChord(*c.midi, apiTimer, clock, c.chord.Notes);
    };
    ctx->hooks.StopApiTimer = [this](AppContext &) { apiTimer.StopApiTimer(); };
    main = new QXMain(*ctx);
    for (const InstrumentSpec &spec : {Guitar6(), Guitar12(), Banjo5()})
        install(spec);
}

PanelFixture::~PanelFixture()
{
    // The player windows run on this fixture's clock and timer.
    closeWindows();
    setScreenDpiOverride(0);
}

void PanelFixture::install(const InstrumentSpec &spec)
{
    // The tunings are copied so StringCount can be forced to the spec's string count; MakeTuning
    // had set it from each note list.
    std::vector<TuningRecord> tunings = spec.tunings;
    for (TuningRecord &t : tunings)
        t.StringCount = spec.strings;
    // Each instrument gets its own Instruments/<name>/Tunings.dat.
    folders.writeProgramFile("Instruments/" + spec.name + "/Tunings.dat", BuildTuningFile(tunings, 0));
}

void PanelFixture::switchTo(const InstrumentSpec &spec)
{
    FoundationContext &f = ctx->foundation;
    f.CurrentInstrument = spec.name;
    f.InstrumentID = spec.id;
    f.NumStrings = spec.strings;
    f.NeckFretCount = spec.frets;
    // Every instrument is given five diagram frets, whatever the spec says.
    f.DiagramFrets = 5;
    f.BassStringCount = spec.bassStrings;
    f.StringFirstFret = spec.firstFret;
    f.UserTuningCount = 0;
    // LoadNewInstrument runs last, after every foundation field above is set.
    panels->LoadNewInstrument();
}

void PanelFixture::start(const InstrumentSpec &spec)
{
    for (std::string_view root : RootSpellings())
        panels->Combo4->addItem(QString::fromLatin1(root.data(), static_cast<int>(root.size())));
    // Index -1 leaves no root selected after filling.
    panels->Combo4->setCurrentIndex(-1);
    panels->state().CapoHomeLeft = {0, 96, 96, 96};
    panels->state().CgwFirstFret = 1;
    panels->state().CgwSpan = 4;
    panels->udCGW[0]->setValue(4);
    panels->udCGW[0]->setRange(1, 6);
    // With the gate closed, CreateChords calls during loading are logged as "(gate closed)" and
    // not counted in runs; gate needs a fixture built with a chord window.
    gate() = false;
    panels->LoadFormulasToFormulaList();
    switchTo(spec);
}

int PanelFixture::count(const std::string &call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool &PanelFixture::gate()
{
    // chordWindow is set only when the fixture was built with withChordWindow true.
    return chordWindow->gateOpen;
}

int PanelFixture::rootIndex(const std::string &root) const
{
    return panels->Combo4->findText(QString::fromStdString(root));
}

int PanelFixture::formulaIndex(const std::string &symbol) const
{
    return panels->Combo5->findText(QString::fromStdString(symbol));
}

} // namespace qx::test

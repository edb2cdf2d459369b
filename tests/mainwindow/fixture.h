// The main window's panels over a temporary program folder: instruments
// with their tuning files, a small formula table written from theory, a
// chord diagram window that records what the panels ask of it, a MIDI
// device that records every message, and a clock the tests move by hand.
#pragma once

#include "theory/formula.h"
#include "theory/notetables.h"
#include "foundation/tunings.h"
#include "mainwindow/panels.h"
#include "midi/mididevices.h"
#include "midi/mtimer.h"
#include "midi/playclock.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "tests/common/chordwindowstandin.h"
#include "tests/common/testsupport.h"
#include "tests/common/windowfixture.h"

#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/fakeclock.h"
#include "tests/common/recordingmidi.h"

namespace qx::test {

// Note tables as start-up builds them.
NoteTables BuiltTables();

// One formula record: type, level, categories, names (";"-separated),
// long name, intervals, optional intervals.
struct FormulaSpec {
    int16_t type;
    int16_t level;
    const char *categories;
    const char *names;
    const char *longName;
    const char *intervals;
    const char *optional;
};
FormulaTable MakeFormulas(const std::vector<FormulaSpec> &specs);
// Major, minor, 7, add9, 9, power chord, major scale, chromatic scale and
// "User Modified", in that order (records 1..9).
FormulaTable TestFormulas();

// The open strings of a tuning, string 1 first, as MIDI numbers; the names
// carry the octave marks of the note tables.
TuningRecord MakeTuning(const std::string &name, const std::vector<int> &notes);
std::string NoteNameOf(int midi, bool flat = false);

struct InstrumentSpec {
    std::string name;
    int16_t strings = 6;
    int16_t frets = 22;
    int16_t bassStrings = 2;
    int16_t id = 1;
    std::array<int16_t, 13> firstFret{};
    std::vector<TuningRecord> tunings;
};
InstrumentSpec Guitar6();
InstrumentSpec Guitar12();
InstrumentSpec Banjo5();

using ManualClock = FakeClock;

// The chord diagram window as the panels see it: its gate, its highlight,
// and a log of the calls with the gate's state at each.
class StubChordWindow : public ChordWindowStandIn {
public:
    explicit StubChordWindow(std::vector<std::string> &log);
    void CreateChords() override;
    void DisplayChords(int32_t &first) override;
    void Option7_Click(int16_t) override {}
    void CopyChordToCP() override {}
    void UpdateBassAndLeadToneOptions() override;
    void UpdateInversionLabels() override;

    // With a context: the chord each generation was for, as the main
    // window named it then (root, symbol, slash and added bass).
    AppContext *ctx = nullptr;
    std::vector<std::string> generatedChords;

private:
    std::vector<std::string> &m_log;
};

class PanelFixture : public WindowFixture {
public:
    explicit PanelFixture(bool withChordWindow = true);
    ~PanelFixture() override;

    // Writes an instrument's tuning file into the program folder.
    void install(const InstrumentSpec &spec);
    // Applies the instrument's values as its definition would and lays
    // the panel out for it (LoadNewInstrument).
    void switchTo(const InstrumentSpec &spec);
    // The first load of the window: lists, spinners, then the instrument.
    void start(const InstrumentSpec &spec);

    int count(const std::string &call) const;
    void clearCalls() { calls.clear(); }
    bool &gate();
    // A root or formula list item by its text; -1 when absent.
    int rootIndex(const std::string &root) const;
    int formulaIndex(const std::string &symbol) const;

    std::vector<std::string> calls;
    RecordingMidi *midi = nullptr;
    ManualClock clock;
    MTimer apiTimer{clock};
    QXMain *main = nullptr;
    QXPanels *panels = nullptr;
    StubChordWindow *chordWindow = nullptr;
};

} // namespace qx::test

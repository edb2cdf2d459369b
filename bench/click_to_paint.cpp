// From a click in the main window to the chord diagrams on the screen: the
// program starts as main() starts it (the build's program folder, a
// temporary user folder and settings, the offscreen platform), then every
// iteration picks another root or formula through the list's own handling
// (its focus opens the regeneration gate, the new selection runs the
// handler: spelling, fretboard dots over the whole neck, voicing search,
// first page drawn) and lets the event loop paint. The clock stops once the
// chord diagram window's canvas has been painted.
//
// The instruments: the six-string guitar and the twelve-string guitar as the
// program ships them (the twelve-string as six doubled courses), and, as the
// heaviest layout, a twelve-string guitar whose twelve strings are tuned and
// searched one by one (written into a copy of the program folder).
//
// The times are per click; "median_ms" is the median of all iterations of a
// run, "voicings" the mean voicing count of the chords clicked.
#include "windowbenchmain.h"
#include "benchsupport.h"
#include "app/wiring.h"
#include "factory/factorysource.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "mainwindow/panels.h"
#include "platform/widgets/controls.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"
#include "shell/startup.h"
#include "voicings/frmchorddiagram.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qx::bench::SilentMidi;

// A twelve-string guitar with every string on its own, string 1 highest:
// the pairs E4 E4, B3 B3, G3 G4, D3 D4, A2 A3, E2 E3.
constexpr const char *kTwelveSingleStrings = R"(
[Instrument]
FileVersion = 4
InstrName = Twelve Single Strings
InstrID = 112
DLL = 106
NumberStrings = 12
NumberAddedBassStrings = 2
NumberFrets = 22
DefaultNumFrets = 5
DrawFullGrid = true
DefaultTuning = Standard
DefaultMIDI = 25
MinFretSpan = 1
MaxFretSpan = 4
StrFretRange = 1:1:22
StrFretRange = 2:1:22
StrFretRange = 3:1:22
StrFretRange = 4:1:22
StrFretRange = 5:1:22
StrFretRange = 6:1:22
StrFretRange = 7:1:22
StrFretRange = 8:1:22
StrFretRange = 9:1:22
StrFretRange = 10:1:22
StrFretRange = 11:1:22
StrFretRange = 12:1:22
StrLineWt = 1:0
StrLineWt = 2:0
StrLineWt = 3:0
StrLineWt = 4:0
StrLineWt = 5:0
StrLineWt = 6:0
StrLineWt = 7:1
StrLineWt = 8:1
StrLineWt = 9:1
StrLineWt = 10:1
StrLineWt = 11:1
StrLineWt = 12:1
StrLineWtFB = 1:0
StrLineWtFB = 2:0
StrLineWtFB = 3:0
StrLineWtFB = 4:0
StrLineWtFB = 5:1
StrLineWtFB = 6:1
StrLineWtFB = 7:1
StrLineWtFB = 8:1
StrLineWtFB = 9:2
StrLineWtFB = 10:2
StrLineWtFB = 11:2
StrLineWtFB = 12:2
InstrGraphic = neckRU.bmp
InstrGraphicLU = neckLU.bmp
InstrGraphicLD = neckLD.bmp
InstrGraphicRU = neckRU.bmp
InstrGraphicRD = neckRD.bmp
RLInstrGraphicR = RL_RH.BMP
RLInstrGraphicL = RL_LH.BMP

[Tunings]
Standard = E3 E2 A3 A2 D4 D3 G4 G3 B3 B3 E4 E4
)";
constexpr const char *kTwelveSingleStringsName = "Twelve Single Strings";

// The build's program folder, or a copy of it with the twelve single
// strings added to the instrument list.
fs::path programFolder(const std::string &instrument, const fs::path &scratch)
{
    if (instrument != kTwelveSingleStringsName)
        return QX_PROGRAM_DIR;
    const fs::path program = scratch / "program";
    fs::copy(QX_PROGRAM_DIR, program, fs::copy_options::recursive);
    const fs::path file = scratch / "twelve-single-strings.txt";
    std::ofstream(file) << kTwelveSingleStrings;
    qx::factory::FactorySource src = qx::factory::LoadFactorySource(fs::path(QX_SOURCE_DIR) / "factory");
    src.instruments.push_back(qx::factory::LoadInstrument(file));
    qx::factory::WriteProgramData(src, program);
    return program;
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The program, started once per instrument and kept for the whole run.
struct Program {
    QTemporaryDir dir;
    std::unique_ptr<qx::AppContext> ctx;
    qx::QXPanels *panels = nullptr;
    qx::frmChordDiagram *chords = nullptr;
    PaintCounter counter;

    explicit Program(const std::string &instrument)
    {
        const fs::path root = dir.path().toStdString();
        ctx = std::make_unique<qx::AppContext>(qx::FoundationContext(
            qx::Folders(programFolder(instrument, root), root / "user"), qx::SettingsStore(root / "config")));
        ctx->saveSetting("Preferences", "Instrument", instrument);
        // The start's update check reaches only a closed local port.
        ctx->saveSetting("Online", "UpdateService", "https://127.0.0.1:1");
        ctx->midiApi = std::make_unique<SilentMidi>();
        ctx->midi = std::make_unique<qx::MidiOut>(ctx->foundation, *ctx->midiApi);
        qx::wireProgram(*ctx);
        qx::Main(*ctx);
        if (!ctx->main)
            return;
        panels = dynamic_cast<qx::QXPanels *>(ctx->main->panels.get());
        chords = dynamic_cast<qx::frmChordDiagram *>(ctx->window(qx::frmChordDiagram::WindowName));
        if (!panels || !chords)
            return;
        chords->Picture1->installEventFilter(&counter);
        QCoreApplication::processEvents();
    }

    ~Program()
    {
        if (!ctx)
            return;
        qx::unloadWindows(*ctx);
    }

    // Both windows up, with the instrument asked for and muted strings on.
    bool ready(const std::string &instrument) const
    {
        return panels && chords && ctx->foundation.CurrentInstrument == instrument && chords->chkMuted->isChecked();
    }

    // A click on an item of a list: the list takes the focus (which opens
    // the gate), the item is chosen, then the event loop paints.
    void click(QComboBox *list, int item)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(list, &in);
        list->setCurrentIndex(item);
        QCoreApplication::processEvents();
    }
};

std::map<std::string, std::unique_ptr<Program>> &programs()
{
    static std::map<std::string, std::unique_ptr<Program>> p;
    return p;
}

Program *programFor(const std::string &instrument)
{
    auto &p = programs()[instrument];
    if (!p)
        p = std::make_unique<Program>(instrument);
    return p->ready(instrument) ? p.get() : nullptr;
}

// The items of a list the benchmark clicks in turn.
std::vector<int> itemsOf(QComboBox *list, std::initializer_list<const char *> texts)
{
    std::vector<int> items;
    for (const char *t : texts) {
        const int i = list->findText(QString::fromLatin1(t));
        if (i >= 0)
            items.push_back(i);
    }
    return items;
}

std::vector<int> rootItems(QComboBox *list)
{
    return itemsOf(list, {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"});
}

std::vector<int> formulaItems(QComboBox *list)
{
    return itemsOf(list, {"maj", "m", "7", "m7", "maj7", "6", "m6", "9", "sus4", "dim", "aug", "13"});
}

using qx::bench::median;

void ClickToPaint(benchmark::State &state, const std::string &instrument, bool formula)
{
    Program *p = programFor(instrument);
    if (!p) {
        state.SkipWithError("the program did not start with both windows");
        return;
    }
    QComboBox *list = formula ? p->panels->Combo5 : p->panels->Combo4;
    const std::vector<int> items = formula ? formulaItems(list) : rootItems(list);
    if (items.size() < 2) {
        state.SkipWithError("too few items to click");
        return;
    }
    // Start from another chord, so that the first click below changes it.
    p->click(list, items.back());

    // Once, outside the timing: a click generates anew and paints a new page.
    {
        const int32_t runs = p->chords->GenerationRuns;
        const int paints = p->counter.paints;
        const QImage before = p->chords->Picture1->image();
        p->click(list, items.front());
        if (p->chords->GenerationRuns == runs || p->ctx->voicings.VoicingCount <= 0 || p->counter.paints == paints ||
            p->chords->Picture1->image() == before) {
            state.SkipWithError("a click did not generate and paint a new page");
            return;
        }
    }

    std::vector<double> samples;
    int64_t voicings = 0;
    size_t next = 1;
    for (auto _ : state) {
        const int item = items[next];
        next = (next + 1) % items.size();
        const int paints = p->counter.paints;
        const auto t0 = std::chrono::steady_clock::now();
        p->click(list, item);
        const auto t1 = std::chrono::steady_clock::now();
        if (p->counter.paints == paints) {
            state.SkipWithError("the page was not painted");
            break;
        }
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1e3);
        voicings += p->ctx->voicings.VoicingCount;
    }
    if (!samples.empty()) {
        state.counters["median_ms"] = median(samples);
        state.counters["voicings"] = static_cast<double>(voicings) / static_cast<double>(samples.size());
    }
}

void BM_RootGuitar6(benchmark::State &state)
{
    ClickToPaint(state, "Guitar - 6 String", false);
}
void BM_FormulaGuitar6(benchmark::State &state)
{
    ClickToPaint(state, "Guitar - 6 String", true);
}
void BM_RootGuitar12(benchmark::State &state)
{
    ClickToPaint(state, "Guitar - 12 String", false);
}
void BM_FormulaGuitar12(benchmark::State &state)
{
    ClickToPaint(state, "Guitar - 12 String", true);
}
void BM_RootTwelveSingleStrings(benchmark::State &state)
{
    ClickToPaint(state, kTwelveSingleStringsName, false);
}
void BM_FormulaTwelveSingleStrings(benchmark::State &state)
{
    ClickToPaint(state, kTwelveSingleStringsName, true);
}

BENCHMARK(BM_RootGuitar6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaGuitar6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RootGuitar12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaGuitar12)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RootTwelveSingleStrings)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaTwelveSingleStrings)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("pelmora4"));
    return qx::bench::runWindowBenchmarks(argc, argv, [] { programs().clear(); });
}

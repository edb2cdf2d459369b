// The chord diagram window's whole generation, as a click on a chord runs
// it: the window reads the main window's chord and fret window, renews its
// store, searches, keeps the newest voicings and checks the end of the
// store. Guitar, C major over frets 1-22 with muted strings: the run stops
// at the page grid's cap.
#include "tests/voicings/voicingtest.cpp"

#include "shell/appcontext.h"
#include "platform/dialogs.h"
#include "voicings/frmchorddiagram.h"
#include "voicings/mainlink.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace qx;

// The main window as the chord diagram window reads it.
class BenchLink : public MainWindowLink {
public:
    ChordSelection selection;
    FretWindowView fret;

    int16_t tuningIndex() const override { return 0; }
    std::string tuningName() const override { return "Standard"; }
    int16_t formulaIndex() const override { return 1; }
    int16_t cgwWidth() const override { return fret.span; }
    int16_t highString() const override { return 6; }
    int16_t lowString() const override { return 1; }
    FormulaBarView formulaBar() const override { return {}; }
    ChordSelection chordSelection() const override { return selection; }
    FretWindowView fretWindow() const override { return fret; }
    void CollapseCapo() override {}
    void stopTuningNoteRepeat() override {}
    void UpdateFormulaBar(int16_t) override {}
    void cd2SCD(int16_t) override {}
    void popupChordMenu(const QPoint &) override {}
    QImage toolbarImage(const std::string &) const override { return QImage(); }
    QRect mainFrame() const override { return QRect(); }
};

struct Program {
    QTemporaryDir dir;
    std::unique_ptr<AppContext> ctx;
    frmChordDiagram *window = nullptr;

    Program()
    {
        const std::string root = dir.path().toStdString();
        ctx = std::make_unique<AppContext>(
            FoundationContext(Folders(root + "/p", root + "/u"), SettingsStore(std::filesystem::path(root + "/c"))));
        FoundationContext &f = ctx->foundation;
        f.NumStrings = 6;
        f.DiagramFrets = 5;
        f.BassStringCount = 2;
        TuningRecord standard;
        standard.Name = "Standard";
        standard.StringCount = 6;
        const char *names[] = {"", "E'", "B", "G", "D", "A,", "E,"};
        const int16_t notes[] = {0, 64, 59, 55, 50, 45, 40};
        for (int s = 1; s <= 6; ++s) {
            standard.NoteNames[static_cast<size_t>(s)] = names[s];
            standard.Notes[static_cast<size_t>(s)] = notes[s];
        }
        f.TuningTable = {standard};
        f.TuningCount = 1;
        FormulaRecord major;
        major.Type = 4;
        major.NameCount = 1;
        major.Names[1] = "maj";
        major.Intervals = "1:3:5";
        ctx->chord.Formulas.assign({FormulaRecord{}, major}, 1);
        ctx->chord.CurrentFormulaRecord[1] = major;
        ctx->chord.ChordData = test::chordTables(test::guitar(), test::chord("C", "1:3:5"), StringTable{});

        auto link = std::make_unique<BenchLink>();
        link->fret.firstFret = 1;
        link->fret.span = 22;
        const StringTable order = test::lowToHigh(test::guitar());
        std::copy(order.begin(), order.end(), link->fret.lowToHighStrings.begin());
        ChordSelection &chord = link->selection;
        chord.intervalList[1] = "1";
        chord.intervalList[2] = "3";
        chord.intervalList[3] = "5";
        chord.intervalCount = 3;
        chord.root = "C";
        chord.chordSymbol = "maj";
        window = new frmChordDiagram(*ctx, std::move(link));
        ctx->windows.add(window);
    }
    ~Program()
    {
        for (QWidget *w : ctx->windows.list())
            delete w;
    }
};

void BM_WindowGenerationWholeNeck(benchmark::State &state)
{
    Program p;
    frmChordDiagram &w = *p.window;
    if (!w.chkMuted->isChecked())
        w.chkMuted->setChecked(true);
    w.holdRegeneration().release(); // the gate stays open
    for (auto _ : state)
        w.CreateChords();
    state.counters["voicings"] = p.ctx->voicings.VoicingCount;
    if (p.ctx->voicings.VoicingCount < 30000)
        state.SkipWithError(("the run stopped early: " + std::to_string(p.ctx->voicings.VoicingCount)).c_str());
}
BENCHMARK(BM_WindowGenerationWholeNeck)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    dialogs::setMessageBoxHandler([](const dialogs::MessageBoxRequest &r) { return dialogs::defaultAnswer(r.style); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dialogs::resetHandlers();
    return 0;
}

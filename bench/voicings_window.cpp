// The chord diagram window's whole generation, as a click on a chord runs
// it: the window reads the main window's chord and fret window, renews its
// store, searches, keeps the newest voicings and checks the end of the
// store. Guitar, C major over frets 1-22 with muted strings: the run stops
// at the page grid's cap.
#include "windowbenchmain.h"
#include "tests/voicings/voicingtest.cpp"
#include "tests/voicings/cmajorguitar.h"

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
        auto link = std::make_unique<BenchLink>();
        test::showCMajorOnStandardGuitar(*ctx, link->selection, link->fret, 22);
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
    return qx::bench::runWindowBenchmarks(argc, argv);
}

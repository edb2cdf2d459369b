// A switch to another instrument through the Instrument menu: the
// instrument's files are read, the neck picture comes out of its resource
// library, the main window's panels are rebuilt and the chord diagrams are
// generated anew, then the event loop paints. The program starts as main()
// starts it (the build's program folder, a temporary user folder and
// settings, the offscreen platform) and the library checks of the start
// have finished, as they have by the time a player reaches the menu.
//
// "FirstSwitch" goes once to each instrument not shown before in the run
// (the whole menu in its order, one program for the whole run);
// "SwitchBack" goes to and fro between two instruments already shown. The
// times are per switch; "median_ms" and "worst_ms" are over a run's switches,
// "cpu_median_ms" and "cpu_worst_ms" the UI thread's processor time (steadier
// than the clock on a busy machine).
#include "windowbenchmain.h"
#include "benchsupport.h"
#include "app/wiring.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/dialogs.h"
#include "platform/librarycheck.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using qx::bench::SilentMidi;

constexpr char kStartInstrument[] = "Guitar - 6 String";

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Sample {
    double wall = 0;
    double cpu = 0;
};

// The program, started once and kept for the whole run.
struct Program {
    QTemporaryDir dir;
    std::unique_ptr<qx::AppContext> ctx;
    std::set<std::string> shown{kStartInstrument};

    Program()
    {
        const fs::path root = dir.path().toStdString();
        ctx = std::make_unique<qx::AppContext>(
            qx::FoundationContext(qx::Folders(QX_PROGRAM_DIR, root / "user"), qx::SettingsStore(root / "config")));
        ctx->saveSetting("Preferences", "Instrument", kStartInstrument);
        // The start's update check reaches only a closed local port.
        ctx->saveSetting("Online", "UpdateService", "https://127.0.0.1:1");
        ctx->midiApi = std::make_unique<SilentMidi>();
        ctx->midi = std::make_unique<qx::MidiOut>(ctx->foundation, *ctx->midiApi);
        qx::wireProgram(*ctx);
        qx::Main(*ctx);
        started = ctx->main && ctx->foundation.CurrentInstrument == kStartInstrument;
        qx::waitForLibraryVerification();
        QCoreApplication::processEvents();
    }

    ~Program()
    {
        if (ctx)
            qx::unloadWindows(*ctx);
    }

    bool started = false;

    std::vector<QAction *> menu() const { return ctx->main->mnuInstrumentList; }

    // The player's pick in the menu, then the event loop paints. Returns
    // false when the instrument did not become the current one.
    bool pick(QAction *item, Sample &ms)
    {
        const std::string name = item->data().toString().toStdString();
        const double c0 = threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        item->trigger();
        QCoreApplication::processEvents();
        const auto t1 = std::chrono::steady_clock::now();
        ms.cpu = threadCpuMs() - c0;
        ms.wall = std::chrono::duration<double, std::milli>(t1 - t0).count();
        shown.insert(name);
        return ctx->foundation.CurrentInstrument == name;
    }
};

std::unique_ptr<Program> &programSlot()
{
    static std::unique_ptr<Program> p;
    return p;
}

Program *program()
{
    auto &p = programSlot();
    if (!p)
        p = std::make_unique<Program>();
    return p->started ? p.get() : nullptr;
}

using qx::bench::median;

void report(benchmark::State &state, const std::vector<Sample> &samples)
{
    if (samples.empty())
        return;
    std::vector<double> wall, cpu;
    for (const Sample &s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    state.counters["median_ms"] = median(wall);
    state.counters["worst_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["cpu_median_ms"] = median(cpu);
    state.counters["cpu_worst_ms"] = *std::max_element(cpu.begin(), cpu.end());
}

void BM_FirstSwitch(benchmark::State &state)
{
    Program *p = program();
    if (!p) {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<QAction *> fresh;
    for (QAction *a : p->menu())
        if (!p->shown.count(a->data().toString().toStdString()))
            fresh.push_back(a);
    std::vector<Sample> samples;
    size_t next = 0;
    for (auto _ : state) {
        if (next == fresh.size()) {
            state.SkipWithError("every instrument has been shown");
            break;
        }
        Sample ms;
        if (!p->pick(fresh[next++], ms)) {
            state.SkipWithError("the instrument was not switched to");
            break;
        }
        state.SetIterationTime(ms.wall / 1e3);
        samples.push_back(ms);
    }
    report(state, samples);
}

void BM_SwitchBack(benchmark::State &state)
{
    Program *p = program();
    if (!p) {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<QAction *> pair;
    for (QAction *a : p->menu()) {
        const std::string name = a->data().toString().toStdString();
        if (name == kStartInstrument || name == "Guitar - 12 String")
            pair.push_back(a);
    }
    if (pair.size() != 2) {
        state.SkipWithError("the two instruments are not in the menu");
        return;
    }
    // Both shown before the timing.
    Sample ms;
    for (QAction *a : pair)
        p->pick(a, ms);
    std::vector<Sample> samples;
    size_t next = 0;
    for (auto _ : state) {
        if (!p->pick(pair[next], ms)) {
            state.SkipWithError("the instrument was not switched to");
            break;
        }
        next = 1 - next;
        state.SetIterationTime(ms.wall / 1e3);
        samples.push_back(ms);
    }
    report(state, samples);
}

// The menu has thirteen instruments: the run shows the twelve not shown at
// the start, once each.
BENCHMARK(BM_FirstSwitch)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchBack)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("pelmora4"));
    return qx::bench::runWindowBenchmarks(argc, argv, [] { programSlot().reset(); });
}

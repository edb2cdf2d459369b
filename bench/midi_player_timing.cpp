// How closely the chord player keeps its timeline on the real device layer
// with the built-in synthesizer, in milliseconds:
// - tick_to_device: from the moment a tick's timer fires to the moment the
//   device has taken the tick's note on;
// - note_on_offset: how far each note on lies from the intended timeline
//   (strings 500 ms apart, the first 80 ms tick after the 700 ms pause, then
//   80 ms strum), which adds how late the system delivers the timers;
// - strum_spread: per chord, the largest minus the smallest of the five
//   strum spacings;
// - machine_timer_late: how late a bare 80 ms timer of the same event loop
//   fires, for comparison: what the machine itself adds.
// Each as the median, the 95th percentile and the largest value, and the
// share of note ons within 2 ms and of chords whose strum spread is below
// 5 ms. On a shared virtual machine the largest values are the machine's:
// compare them with machine_timer_late.
#include "foundation/context.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "midi/mtimer.h"
#include "midi/playchord.h"
#include "midi/playclock.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Qt's timers, noting when each one fires: the moment a tick begins.
class StampingClock : public qx::PlayClock {
public:
    double now() const override { return m_inner.now(); }
    std::unique_ptr<Timer> createTimer(std::function<void()> callback) override
    {
        return m_inner.createTimer([this, cb = std::move(callback)] {
            lastFired = m_inner.now();
            cb();
        });
    }
    double lastFired = 0;

private:
    qx::QtPlayClock m_inner;
};

// Stamps each note on when the device has taken it, and how long after the
// tick that sent it.
class StampingApi : public qx::MidiOutApi {
public:
    StampingApi(qx::MidiOutApi &inner, const StampingClock &clock) : m_inner(inner), m_clock(clock) {}
    int deviceCount() override { return m_inner.deviceCount(); }
    int capabilities(int d, qx::MidiOutCaps &c) override { return m_inner.capabilities(d, c); }
    int open(int d, int32_t &h) override { return m_inner.open(d, h); }
    int close(int32_t h) override { return m_inner.close(h); }
    int shortMessage(int32_t h, uint32_t m) override
    {
        const int r = m_inner.shortMessage(h, m);
        if ((m & 0xF0) == 0x90) {
            noteOns.push_back(m_clock.now());
            afterTick.push_back(m_clock.now() - m_clock.lastFired);
        }
        return r;
    }
    std::vector<double> noteOns;
    std::vector<double> afterTick;

private:
    qx::MidiOutApi &m_inner;
    const StampingClock &m_clock;
};

QApplication &app()
{
    // The player is a (never shown) window.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// Percent of the values whose size is at most bound.
double within(const std::vector<double> &v, double bound)
{
    if (v.empty())
        return 0;
    const auto n = std::count_if(v.begin(), v.end(), [bound](double x) { return std::abs(x) <= bound; });
    return 100.0 * static_cast<double>(n) / static_cast<double>(v.size());
}

void report(benchmark::State &state, const std::string &name, const std::vector<double> &v)
{
    state.counters[name + "_p50"] = percentile(v, 0.50);
    state.counters[name + "_p95"] = percentile(v, 0.95);
    state.counters[name + "_max"] = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void ChordPlayerTimeline(benchmark::State &state)
{
    app();
    QTemporaryDir dir;
    const std::filesystem::path base = dir.path().toStdString();
    qx::FoundationContext ctx(qx::Folders(base / "program", base / "user"), qx::SettingsStore(base / "config"));
    StampingClock clock;
    qx::MidiDevices devices; // live audio when the machine has any
    StampingApi api(devices, clock);
    qx::MidiOut midi(ctx, api);
    if (midi.OpenDevice(0) != qx::MidiOk) {
        state.SkipWithError("the built-in synthesizer does not open");
        return;
    }
    qx::MTimer apiTimer(clock);
    qx::NoteListState notes;
    qx::frmPlayChord player(midi, apiTimer, clock, notes);
    // C major, 332010.
    const int chord[] = {43, 48, 52, 55, 60, 64};
    notes.NoteCount = 6;
    for (int i = 0; i < 6; ++i)
        notes.NoteList[i + 1] = {chord[i], static_cast<int16_t>(6 - i), 0};
    midi.NoteTailSeconds = 1;

    std::vector<double> afterTick, offsets, spreads, spacings;
    for (auto _ : state) {
        api.noteOns.clear();
        api.afterTick.clear();
        QEventLoop loop;
        QObject::connect(&player, &qx::frmPlayChord::tickEnded, &loop, [&] {
            if (player.PlayerFadeDone && player.Timer1.Interval() == 0)
                loop.quit();
        });
        // The play starts when PlayChord arms Timer1, after the silence that
        // comes before it.
        player.PlayChord();
        const double t0 = clock.now();
        loop.exec();
        if (api.noteOns.size() != 12) {
            state.SkipWithError("the chord did not sound twelve note ons");
            return;
        }
        // Intended ticks: 500 ms apart from the start; the strum timer
        // restarts at the end of the first pass (the sixth note) and its
        // first delivered tick is the ninth (720 ms), then every 80 ms.
        std::vector<double> intended;
        for (int k = 1; k <= 6; ++k)
            intended.push_back(t0 + 500.0 * k);
        for (int j = 0; j < 6; ++j)
            intended.push_back(api.noteOns[5] + 720.0 + 80.0 * j);
        for (size_t i = 0; i < 12; ++i)
            offsets.push_back(api.noteOns[i] - intended[i]);

        afterTick.insert(afterTick.end(), api.afterTick.begin(), api.afterTick.end());
        double lo = 1e9, hi = -1e9;
        for (size_t i = 7; i < 12; ++i) {
            const double d = api.noteOns[i] - api.noteOns[i - 1];
            spacings.push_back(d);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        spreads.push_back(hi - lo);
    }
    report(state, "tick_to_device", afterTick);
    report(state, "note_on_offset", offsets);
    report(state, "strum_spread", spreads);
    report(state, "strum_spacing", spacings);
    state.counters["tick_to_device_pct_within_2ms"] = within(afterTick, 2);
    state.counters["note_on_offset_pct_within_2ms"] = within(offsets, 2);
    state.counters["strum_spread_pct_below_5ms"] = within(spreads, 5);
    player.StopPlay();
    midi.MidiCloseOutput();
}

// The same event loop with a bare 80 ms precise timer and nothing else.
void MachineTimerLateness(benchmark::State &state)
{
    app();
    qx::QtPlayClock clock;
    std::vector<double> late;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        int fired = 0;
        double due = 0;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            late.push_back(clock.now() - due);
            if (++fired == 60) {
                loop.quit();
                return;
            }
            due = clock.now() + 80;
            timer.start(80);
        });
        due = clock.now() + 80;
        timer.start(80);
        loop.exec();
    }
    report(state, "machine_timer_late", late);
    state.counters["machine_timer_late_pct_within_2ms"] = within(late, 2);
}

} // namespace

BENCHMARK(ChordPlayerTimeline)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(MachineTimerLateness)->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// How closely the chord player keeps its timeline on the real device layer
// with the built-in synthesizer, in milliseconds: how long after its tick
// each note on reaches the device; how far each note on lies from the
// intended timeline (500 ms strings, the first 80 ms tick after the 700 ms
// pause, then 80 ms strum), which includes how late the system delivers the
// timers; and the spread of the strum spacing.
#include "foundation/context.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "midi/mtimer.h"
#include "midi/playchord.h"
#include "midi/playclock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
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
    const int chord[] = {43, 48, 52, 55, 60, 64};
    notes.NoteCount = 6;
    for (int i = 0; i < 6; ++i)
        notes.NoteList[i + 1] = {chord[i], static_cast<int16_t>(6 - i), 0};
    midi.NoteTailSeconds = 1;

    double worstLate = 0, worstSpread = 0, meanLate = 0, worstSend = 0;
    int counted = 0;
    for (auto _ : state) {
        api.noteOns.clear();
        api.afterTick.clear();
        midi.SilenceChannel(0);
        QEventLoop loop;
        QObject::connect(&player, &qx::frmPlayChord::tickEnded, &loop, [&] {
            if (player.PlayerFadeDone && player.Timer1.Interval() == 0)
                loop.quit();
        });
        player.PlayStyle = 1;
        player.PlayerFadeDone = false;
        player.PlayIndex = 0;
        const double t0 = clock.now();
        player.Timer1.setInterval(500);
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
        for (size_t i = 0; i < 12; ++i) {
            const double late = api.noteOns[i] - intended[i];
            worstLate = std::max(worstLate, std::abs(late));
            meanLate += late;
            ++counted;
        }
        for (double d : api.afterTick)
            worstSend = std::max(worstSend, d);
        double lo = 1e9, hi = -1e9;
        for (size_t i = 7; i < 12; ++i) {
            const double d = api.noteOns[i] - api.noteOns[i - 1];
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        worstSpread = std::max(worstSpread, hi - lo);
    }
    state.counters["tick_to_device_max_ms"] = worstSend;
    state.counters["note_on_max_offset_ms"] = worstLate;
    state.counters["note_on_mean_offset_ms"] = counted ? meanLate / counted : 0;
    state.counters["strum_spacing_spread_ms"] = worstSpread;
    player.Unload();
    midi.MidiCloseOutput();
}

} // namespace

BENCHMARK(ChordPlayerTimeline)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

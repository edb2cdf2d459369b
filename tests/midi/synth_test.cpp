// The device layer and the built-in synthesizer, rendered offline to WAV
// files and measured.
#include "midi/builtinsynth.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "midi/playchord.h"

#include "foundation/context.h"
#include "tests/common/testsupport.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/fakeclock.h"
#include "tests/midi/heldstart.h"
#include "tests/midi/wavtools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>

namespace qx {
namespace {

double frequencyOf(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The built-in synthesizer rendering at a time the test sets.
struct OfflineSynth : ::testing::Test {
    QTemporaryDir dir;
    double nowMs = 0;
    MidiDevices devices{[this] {
        MidiDevices::Options o;
        o.liveAudio = false;
        o.systemPorts = false;
        o.offlineClock = [this] { return nowMs; };
        return o;
    }()};
    int32_t handle = 0;

    void SetUp() override
    {
        ASSERT_EQ(devices.deviceCount(), 1);
        ASSERT_EQ(devices.open(0, handle), MidiOk);
        ASSERT_GT(handle, 0);
    }
    void send(double at, int status, int d1, int d2)
    {
        nowMs = at;
        ASSERT_EQ(devices.shortMessage(handle, PackShortMessage(status & 0xF0, status & 0x0F, d1, d2)), MidiOk);
    }
    test::Wav render(double endMs, const char *name)
    {
        const auto path = std::filesystem::path(dir.path().toStdString()) / name;
        EXPECT_TRUE(devices.synth()->writeWav(path, endMs));
        return test::readWav(path);
    }
};

TEST_F(OfflineSynth, NoteOnSoundsAtItsPitch)
{
    // Flute: a clear fundamental.
    send(0, 0xC0, 73, 0);
    const int notes[] = {57, 69, 76};
    double t = 0;
    for (int note : notes) {
        send(t, 0x90, note, 110);
        send(t + 600, 0xB0, 123, 0);
        t += 1000;
    }
    const test::Wav w = render(t, "pitch.wav");
    ASSERT_EQ(w.rate, 44100);
    ASSERT_EQ(w.channels, 2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(notes[i]);
        EXPECT_GT(test::rms(w, i * 1000.0 + 100, i * 1000.0 + 500), 0.01);
        const double f = test::pitch(w, i * 1000.0 + 150, i * 1000.0 + 450);
        // Within a quarter tone of the note.
        EXPECT_NEAR(std::log2(f / frequencyOf(notes[i])) * 12, 0.0, 0.5) << f;
    }
}

TEST_F(OfflineSynth, AllSoundOffSilences)
{
    send(0, 0xC0, 19, 0); // church organ: it sounds until released
    send(0, 0x90, 60, 120);
    send(0, 0x90, 64, 120);
    send(1000, 0xB0, 120, 0);
    // The same again without all sound off, to compare.
    send(2000, 0x90, 60, 120);
    send(2000, 0x90, 64, 120);
    const test::Wav w = render(3500, "off.wav");
    const double before = test::rms(w, 500, 1000);
    EXPECT_GT(before, 0.02);
    // Only the reverberation's tail is left.
    EXPECT_LT(test::rms(w, 1100, 1500), 0.05 * before);
    EXPECT_GT(test::rms(w, 3100, 3500), 0.5 * test::rms(w, 2500, 3000));
}

TEST_F(OfflineSynth, ProgramChangeChangesTheSound)
{
    // The same note on a piano and on a square lead.
    send(0, 0xC0, 0, 0);
    send(0, 0x90, 57, 110);
    send(800, 0xB0, 120, 0);
    send(1000, 0xC0, 80, 0);
    EXPECT_EQ(devices.synth()->program(0), 80);
    send(1000, 0x90, 57, 110);
    send(1800, 0xB0, 120, 0);
    const test::Wav w = render(2000, "programs.wav");
    const double f = frequencyOf(57);
    const auto piano = test::harmonics(w, 100, 700, f, 8);
    const auto square = test::harmonics(w, 1100, 1700, f, 8);
    double distance = 0;
    for (size_t i = 0; i < piano.size(); ++i)
        distance += std::abs(piano[i] - square[i]);
    EXPECT_GT(distance, 0.3);
}

} // namespace
} // namespace qx

namespace qx {
namespace {

// The player sounding a strummed C major chord on the built-in synthesizer,
// the synthesizer rendering at the player's (test-driven) clock.
TEST(StrummedChordOnTheSynth, OnsetsAtTheStrumSpacingAndLevelFallingOverTheSustain)
{
    test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    test::FakeClock clock;
    MidiDevices::Options o;
    o.liveAudio = false;
    o.systemPorts = false;
    o.offlineClock = [&] { return clock.now(); };
    MidiDevices devices(o);
    MidiOut midi(ctx, devices);
    ASSERT_EQ(midi.OpenDevice(0), MidiOk);
    MTimer apiTimer(clock);
    NoteListState notes;
    frmPlayChord player(midi, apiTimer, clock, notes);

    // C major, 332010: G2 C3 E3 G3 C4 E4, on a steel-string guitar.
    const int chord[] = {43, 48, 52, 55, 60, 64};
    notes.NoteCount = 6;
    for (int i = 0; i < 6; ++i)
        notes.NoteList[i + 1] = {chord[i], static_cast<int16_t>(6 - i), 0};
    midi.MidiChannel = 0;
    midi.MidiSetInstrument(0, 0, 25);
    midi.SilenceChannel(0);
    midi.NoteTailSeconds = 3;
    player.PlayStyle = 1;
    player.PlayerFadeDone = false;
    player.PlayIndex = 0;
    player.Timer1.setInterval(500);
    clock.advance(9000);
    ASSERT_FALSE(player.TickRunning());

    QTemporaryDir dir;
    const auto path = std::filesystem::path(dir.path().toStdString()) / "cmajor.wav";
    ASSERT_TRUE(devices.synth()->writeWav(path, 9000));
    const test::Wav w = test::readWav(path);
    ASSERT_EQ(w.mono.size(), 9u * 44100);

    // The slow pass: one string every 500 ms from 500 ms on.
    for (int k = 1; k <= 6; ++k) {
        const auto one = test::onsets(w, 500.0 * k - 45, 500.0 * k + 45);
        ASSERT_EQ(one.size(), 1u) << k;
        EXPECT_NEAR(one[0], 500.0 * k, 6) << k;
    }

    // The slow pass ends at 3000 ms; the strum starts with the first 80 ms
    // tick after the 700 ms pause, at 3720 ms, one string every 80 ms.
    const double strum = 3720;
    EXPECT_GT(test::rms(w, strum, strum + 500), 0.01);
    const auto found = test::onsets(w, strum - 60, strum + 5 * 80 + 60);
    ASSERT_EQ(found.size(), 6u);
    EXPECT_NEAR(found[0], strum, 6);
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_NEAR(found[i] - found[i - 1], 80, 6) << i;

    // The fade: 700 ms after the last strum note, 16 steps of 200 ms.
    const double fade = strum + 5 * 80 + 700;
    std::vector<double> level;
    for (int i = 0; i < 16; ++i)
        level.push_back(test::rms(w, fade + 200.0 * i + 20, fade + 200.0 * (i + 1)));
    for (int i = 1; i < 16; ++i)
        EXPECT_LT(level[i], level[i - 1] * 1.05) << i;
    EXPECT_LT(level[15], 0.3 * level[0]);
    // Silence after the last step (the reverberation's tail aside).
    EXPECT_LT(test::rms(w, fade + 3200 + 100, fade + 3200 + 400), 0.05 * level[0]);
}

} // namespace
} // namespace qx

namespace qx {
namespace {

// A steel-string guitar's C major, strummed, then all notes off, sent to
// each device with the offline clock at the time of each message.
void strumCMajor(double &nowMs, const std::vector<std::pair<MidiDevices *, int32_t>> &to)
{
    struct Sent {
        double at;
        int status, d1, d2;
    };
    const int chord[] = {48, 52, 55, 60, 64};
    std::vector<Sent> play{{0, 0xC0, 25, 0}};
    for (int i = 0; i < 5; ++i)
        play.push_back({10.0 + 40 * i, 0x90, chord[i], 110});
    play.push_back({1500, 0xB0, 123, 0});
    for (const Sent &s : play) {
        nowMs = s.at;
        const uint32_t m = PackShortMessage(s.status & 0xF0, s.status & 0x0F, s.d1, s.d2);
        for (const auto &[device, handle] : to)
            EXPECT_EQ(device->shortMessage(handle, m), MidiOk);
    }
}

// The late synthesizer's rendering is the ready one's, sample for sample,
// and the chord is heard.
void expectSameSound(MidiDevices &late, MidiDevices &ready)
{
    ASSERT_NE(late.synth(), nullptr);
    EXPECT_EQ(late.synth()->program(0), 25);
    late.synth()->renderUntil(2500);
    ready.synth()->renderUntil(2500);
    const std::vector<float> &got = late.synth()->samples();
    const std::vector<float> &want = ready.synth()->samples();
    ASSERT_EQ(got.size(), want.size());
    double diff = 0, level = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        diff = std::max(diff, static_cast<double>(std::abs(got[i] - want[i])));
        level = std::max(level, static_cast<double>(std::abs(want[i])));
    }
    EXPECT_GT(level, 0.05); // the chord sounds
    EXPECT_LT(diff, 1e-6 + 1e-4 * level);
}

MidiDevices::Options offlineOptions(double &nowMs, bool background)
{
    MidiDevices::Options o;
    o.liveAudio = false;
    o.systemPorts = false;
    o.offlineClock = [&nowMs] { return nowMs; };
    o.startInBackground = background;
    return o;
}

// A chord played while the synthesizer is still coming up waits for it:
// once it is up the chord sounds exactly as on a synthesizer that was up
// from the start (the same samples), nothing lost, nothing out of order.
TEST(SynthStart, AChordPlayedBeforeTheSynthesizerIsUpSoundsOnceItIsUp)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    double nowMs = 0;
    MidiDevices::Options lateOptions = offlineOptions(nowMs, true);
    lateOptions.beforeStart = [released] { released.wait(); };
    MidiDevices late(lateOptions);
    MidiDevices ready(offlineOptions(nowMs, false));
    int32_t lateHandle = 0, readyHandle = 0;
    ASSERT_EQ(late.open(0, lateHandle), MidiOk);
    ASSERT_EQ(ready.open(0, readyHandle), MidiOk);
    ASSERT_TRUE(late.starting(lateHandle));

    strumCMajor(nowMs, {{&late, lateHandle}, {&ready, readyHandle}});
    EXPECT_TRUE(late.starting(lateHandle)); // all of it sent before it was up
    release.set_value();

    expectSameSound(late, ready);
    EXPECT_FALSE(late.starting(lateHandle));
}

// A held start does not begin until it is released or the synthesizer is
// needed; what was played meanwhile then sounds as played.
TEST(SynthStart, AHeldStartBeginsOnlyWhenReleased)
{
    enum class Then { Release, AskForTheSynth, CloseTheProgram };
    for (const Then then : {Then::Release, Then::AskForTheSynth, Then::CloseTheProgram}) {
        SCOPED_TRACE(static_cast<int>(then));
        double nowMs = 0;
        std::atomic<int> starts{0};
        MidiDevices::Options heldOptions = offlineOptions(nowMs, true);
        heldOptions.holdStart = true;
        heldOptions.beforeStart = [&starts] { ++starts; };
        auto held = std::make_unique<MidiDevices>(heldOptions);
        MidiDevices ready(offlineOptions(nowMs, false));
        int32_t heldHandle = 0, readyHandle = 0;
        ASSERT_EQ(held->open(0, heldHandle), MidiOk);
        ASSERT_EQ(ready.open(0, readyHandle), MidiOk);
        strumCMajor(nowMs, {{held.get(), heldHandle}, {&ready, readyHandle}});
        EXPECT_TRUE(held->starting(heldHandle));
        switch (then) {
        case Then::Release:
            held->releaseStart();
            expectSameSound(*held, ready);
            EXPECT_EQ(starts.load(), 1);
            break;
        case Then::AskForTheSynth:
            expectSameSound(*held, ready);
            EXPECT_EQ(starts.load(), 1);
            break;
        case Then::CloseTheProgram:
            // Ends without waiting for a start that never began.
            held.reset();
            EXPECT_EQ(starts.load(), 0);
            break;
        }
    }
}

// A start that does not end (an audio driver that hangs in it) holds up
// nothing: closing the device, or ending the devices, returns while it is
// still under way, and asking whether the device is heard or why it failed
// does not wait for it. The worker ends on its own once the start returns.
TEST(SynthStart, NothingWaitsForAStartUnderWay)
{
    enum class End { Close, Destroy };
    for (const End end : {End::Close, End::Destroy}) {
        SCOPED_TRACE(end == End::Close ? "close" : "destroy");
        auto latch = std::make_shared<test::StartLatch>();
        double nowMs = 0;
        MidiDevices::Options o = offlineOptions(nowMs, true);
        o.beforeStart = test::StartLatch::hold(latch);
        auto devices = std::make_unique<MidiDevices>(o);
        int32_t handle = 0;
        ASSERT_EQ(devices->open(0, handle), MidiOk);
        ASSERT_TRUE(latch->waitUntilReached());
        EXPECT_EQ(devices->shortMessage(handle, PackShortMessage(0x90, 0, 60, 100)), MidiOk); // waits for the start
        EXPECT_TRUE(devices->starting(handle));
        EXPECT_TRUE(devices->hasAudioOutput(handle)); // not known yet
        EXPECT_TRUE(devices->openFailureDetail(0).isEmpty());
        EXPECT_TRUE(devices->startFailure(handle).isEmpty());
        if (end == End::Close) {
            EXPECT_EQ(devices->close(handle), MidiOk);
            EXPECT_EQ(devices->shortMessage(handle, PackShortMessage(0x80, 0, 60, 0)), MidiErrInvalidHandle);
        } else {
            devices.reset();
        }
        EXPECT_FALSE(latch->openedByItself());
        // The given-up start is still running until it returns.
        EXPECT_FALSE(MidiDevices::settleStarts(std::chrono::milliseconds(0)));
        latch->open();
        EXPECT_TRUE(MidiDevices::settleStarts(std::chrono::seconds(60)));
        if (devices) {
            // The device opens anew, and this start comes up.
            ASSERT_EQ(devices->open(0, handle), MidiOk);
            EXPECT_NE(devices->synth(), nullptr);
        }
    }
}

// Switching away from the built-in synthesizer and back while it comes up:
// the new start begins only once the given-up one has ended (it may still
// hold the audio device), and neither the close nor the reopen waits.
TEST(SynthStart, AReopenBeginsItsStartAfterTheGivenUpOneHasEnded)
{
    struct Trace {
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
        int inside = 0;
        bool overlapped = false;
    };
    auto trace = std::make_shared<Trace>();
    auto latch = std::make_shared<test::StartLatch>();
    double nowMs = 0;
    MidiDevices::Options o = offlineOptions(nowMs, true);
    o.beforeStart = [trace, hold = test::StartLatch::hold(latch)] {
        int call = 0;
        {
            std::lock_guard<std::mutex> lock(trace->mutex);
            call = ++trace->calls;
            trace->overlapped = trace->overlapped || trace->inside > 0;
            ++trace->inside;
            trace->changed.notify_all();
        }
        if (call == 1)
            hold();
        std::lock_guard<std::mutex> lock(trace->mutex);
        --trace->inside;
    };
    MidiDevices devices(o);
    int32_t handle = 0;
    ASSERT_EQ(devices.open(0, handle), MidiOk);
    ASSERT_TRUE(latch->waitUntilReached());
    EXPECT_EQ(devices.close(handle), MidiOk);
    ASSERT_EQ(devices.open(0, handle), MidiOk);
    EXPECT_TRUE(devices.starting(handle));
    {
        // Time enough for a second start to reach the synthesizer's making,
        // had it begun at once.
        std::unique_lock<std::mutex> lock(trace->mutex);
        trace->changed.wait_for(lock, std::chrono::seconds(2), [&] { return trace->calls > 1; });
        EXPECT_EQ(trace->calls, 1);
    }
    latch->open();
    EXPECT_NE(devices.synth(), nullptr);
    EXPECT_FALSE(devices.starting(handle));
    EXPECT_FALSE(latch->openedByItself());
    std::lock_guard<std::mutex> lock(trace->mutex);
    EXPECT_EQ(trace->calls, 2);
    EXPECT_FALSE(trace->overlapped);
}

} // namespace
} // namespace qx

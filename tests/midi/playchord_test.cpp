// The chord and note player on a recording device, driven by a clock that
// the test moves: message timelines of each play style, the fades, the stop
// protocol and a new play during a fade.
#include "midi/playchord.h"

#include "foundation/context.h"
#include "tests/common/testsupport.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/fakeclock.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <cstdio>

namespace qx {
namespace {

using test::FakeClock;
using test::RecordingMidi;
using test::SentMessage;

// One expected message: time in ms after the start and its bytes.
struct Msg {
    double t;
    std::string bytes;
    bool operator==(const Msg &o) const { return t == o.t && bytes == o.bytes; }
};

std::ostream &operator<<(std::ostream &os, const Msg &m)
{
    return os << m.t << " " << m.bytes;
}

std::string bytes3(int a, int b, int c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X", a, b, c);
    return buf;
}

// E major in open position, strings 6 to 1: E2 B2 E3 G#3 B3 E4.
const std::vector<int> kEMajor = {40, 47, 52, 56, 59, 64};

struct PlayerTest : ::testing::Test {
    test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    FakeClock clock;
    RecordingMidi devices{{RecordingMidi::synth("Synth")}, &clock};
    MidiOut midi{ctx, devices};
    MTimer apiTimer{clock};
    NoteListState notes;
    frmPlayChord player{midi, apiTimer, clock, notes};

    void SetUp() override { ASSERT_EQ(midi.OpenDevice(0), MidiOk); }

    void setNotes(const std::vector<int> &list)
    {
        notes.NoteCount = static_cast<int16_t>(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            notes.NoteList[i + 1] = {list[i], static_cast<int16_t>(list.size() - i), 0};
    }

    // The windows start their plays through the player's calling protocol.
    void startChord(const std::vector<int> &list)
    {
        setNotes(list);
        player.PlayChord();
    }

    void startNoteRun(const std::vector<int> &list)
    {
        setNotes(list);
        player.PlayNoteRun();
    }

    // Messages sent from time t0 on, with times relative to t0.
    std::vector<Msg> sentFrom(double t0) const
    {
        std::vector<Msg> out;
        for (const SentMessage &m : devices.sent)
            if (m.time >= t0)
                out.push_back({m.time - t0, test::messageText(m.message)});
        return out;
    }

    void expectStopped()
    {
        EXPECT_FALSE(player.TickRunning());
        EXPECT_FALSE(player.blnProcessing);
        EXPECT_EQ(player.Timer1.Interval(), 0);
        EXPECT_FALSE(apiTimer.ApiTimerRunning());
        EXPECT_EQ(player.PlayIndex, 0);
    }
};

// The chord as the player is meant to sound it: strings 500 ms apart, a
// 700 ms pause, the strum 80 ms apart (its first tick is the first 80 ms
// tick after the pause), a 700 ms pause, 16 volume steps from 120 down by 7
// one step wait apart (sustain/15 s), then all sound off and all notes off.
std::vector<Msg> expectedChord(const std::vector<int> &list, int tail, int channel = 0)
{
    std::vector<Msg> out;
    double t = 0;
    for (int note : list) {
        t += 500;
        out.push_back({t, bytes3(0x90 + channel, note, 127)});
    }
    // The strum timer restarts with the end of the first pass; ticks that
    // fall in the pause are dropped.
    const double passEnd = t;
    double strum = passEnd + 80;
    while (strum < passEnd + 700)
        strum += 80;
    for (size_t i = 0; i < list.size(); ++i) {
        t = strum + 80.0 * i;
        out.push_back({t, bytes3(0x90 + channel, list[i], 127)});
    }
    const double wait = std::round(tail * 1000.0 / 15.0);
    double v = t + 700;
    for (int i = 0; i < 16; ++i) {
        v += wait;
        out.push_back({v, bytes3(0xB0 + channel, 7, 120 - 7 * i)});
    }
    out.push_back({v, bytes3(0xB0 + channel, 120, 0)});
    out.push_back({v, bytes3(0xB0 + channel, 123, 0)});
    return out;
}

TEST_F(PlayerTest, StrummedSixStringChordAtEachSustain)
{
    for (int tail = 1; tail <= 5; ++tail) {
        SCOPED_TRACE(tail);
        midi.NoteTailSeconds = static_cast<int16_t>(tail);
        const double t0 = clock.now();
        startChord(kEMajor);
        devices.clear();
        clock.advance(20000);
        EXPECT_EQ(sentFrom(t0), expectedChord(kEMajor, tail));
        expectStopped();
        EXPECT_TRUE(player.PlayerFadeDone);
    }
}

TEST_F(PlayerTest, ChordTimelineMatchesTheDescribedFigures)
{
    // Default sustain of 3 s: notes at 0.5 .. 3.0 s, the strum 0.7 to 0.8 s
    // after the sixth note, volume steps every 200 ms from about 0.9 s after
    // the last strum note, silence at about 3.9 s after it.
    midi.NoteTailSeconds = 3;
    startChord(kEMajor);
    devices.clear();
    clock.advance(20000);
    std::vector<double> ons, volumes;
    double silence = -1;
    for (const SentMessage &m : devices.sent) {
        if (m.isNoteOn())
            ons.push_back(m.time);
        else if (m.isVolume())
            volumes.push_back(m.time);
        else if (m.isControl(120))
            silence = m.time;
    }
    ASSERT_EQ(ons.size(), 12u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ons[i], 500.0 * (i + 1));
    EXPECT_GE(ons[6] - ons[5], 700);
    EXPECT_LE(ons[6] - ons[5], 800);
    for (int i = 7; i < 12; ++i)
        EXPECT_EQ(ons[i] - ons[i - 1], 80);
    ASSERT_EQ(volumes.size(), 16u);
    EXPECT_NEAR(volumes[0] - ons[11], 900, 1);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(volumes[i] - volumes[i - 1], 200);
    EXPECT_NEAR(silence - ons[11], 3900, 1);
}

TEST_F(PlayerTest, ChordPlaysOnChannelZeroWhateverChannelWasInUse)
{
    midi.MidiChannel = 7;
    midi.NoteTailSeconds = 1;
    startChord({60, 64});
    devices.clear();
    clock.advance(10000);
    EXPECT_EQ(midi.MidiChannel, 0);
    ASSERT_FALSE(devices.sent.empty());
    for (const SentMessage &m : devices.sent)
        EXPECT_EQ(m.status() & 0x0F, 0) << test::messageText(m.message);
}

TEST_F(PlayerTest, OneNoteChordSoundsTwiceThenFades)
{
    midi.NoteTailSeconds = 1;
    startChord({60});
    devices.clear();
    clock.advance(10000);
    EXPECT_EQ(sentFrom(0), expectedChord({60}, 1));
    const auto got = sentFrom(0);
    // The first 80 ms tick after the 700 ms pause.
    EXPECT_EQ(got[1].t - got[0].t, 720);
}

TEST_F(PlayerTest, DoubledCoursesSoundTheirSecondNote)
{
    ctx.HasMultiTone = true;
    startChord({48, 55});
    notes.NoteDoubling[1] = 12; // the first course is an octave pair
    devices.clear();
    clock.advance(1000);
    EXPECT_EQ(sentFrom(0), (std::vector<Msg>{{500, "90 30 7F"}, {500, "90 3C 7F"}, {1000, "90 37 7F"}}));

    // Without doubled courses on the instrument the offset is ignored.
    ctx.HasMultiTone = false;
    startChord({48});
    devices.clear();
    const double t0 = clock.now();
    clock.advance(600);
    EXPECT_EQ(sentFrom(t0), (std::vector<Msg>{{500, "90 30 7F"}}));
}

// A note run: one note every 500 ms, then the note fade from 127 in 16
// steps of sustain/16 s (halves to even); no silence follows.
std::vector<Msg> expectedRun(const std::vector<int> &list, int tail, int channel)
{
    std::vector<Msg> out;
    double t = 0;
    for (int note : list) {
        t += 500;
        out.push_back({t, bytes3(0x90 + channel, note, 127)});
    }
    const double exact = tail * 1000.0 / 16.0;
    double wait = std::floor(exact);
    if (exact - wait > 0.5 || (exact - wait == 0.5 && std::fmod(wait, 2) != 0))
        wait += 1;
    const int volumes[16] = {127, 120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8};
    for (int v : volumes) {
        t += wait;
        out.push_back({t, bytes3(0xB0 + channel, 7, v)});
    }
    return out;
}

TEST_F(PlayerTest, NoteRunAtEachSustain)
{
    midi.MidiChannel = 2;
    const std::vector<int> run = {60, 64, 67, 72};
    for (int tail = 1; tail <= 5; ++tail) {
        SCOPED_TRACE(tail);
        midi.NoteTailSeconds = static_cast<int16_t>(tail);
        const double t0 = clock.now();
        startNoteRun(run);
        devices.clear();
        clock.advance(20000);
        // One pass only: the fade never jumps back to full volume.
        EXPECT_EQ(sentFrom(t0), expectedRun(run, tail, 2));
        expectStopped();
    }
}

TEST_F(PlayerTest, SingleNoteSetsVolumeOnChannelZeroAndFadesOnItsChannel)
{
    ctx.HasMultiTone = true;
    notes.NoteDoubling.fill(12);
    midi.MidiChannel = 4;
    midi.NoteTailSeconds = 2;
    QLabel button;
    std::vector<std::string> pictures;
    player.Pictures = [&](const std::string &name) {
        pictures.push_back(name);
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    };
    player.FadeTarget = &button;
    player.FadeTargetSet = true;

    devices.clear();
    player.PlaySingleNote(52, 10);
    clock.advance(5000);

    std::vector<Msg> want = {{0, "B4 78 00"}, {0, "B4 7B 00"},  {0, "B4 79 00"},
                             {0, "B4 07 7F"}, {10, "B0 07 7F"}, {10, "94 34 7F"}};
    const int volumes[16] = {127, 120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8};
    for (int i = 0; i < 16; ++i)
        want.push_back({10 + 125.0 * (i + 1), bytes3(0xB4, 7, volumes[i])});
    EXPECT_EQ(sentFrom(0), want);
    ASSERT_EQ(pictures.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pictures[i], "fade_" + std::to_string(i + 1));
    EXPECT_FALSE(button.pixmap().isNull());
    expectStopped();
}

TEST_F(PlayerTest, TuningRepeatRearmsOnTickEnd)
{
    // The main window re-arms Timer1 after each single note.
    midi.NoteTailSeconds = 2;
    int rearms = 0;
    QObject::connect(&player, &frmPlayChord::tickEnded, [&] {
        if (++rearms < 3)
            player.Timer1.setInterval(30);
    });
    player.PlayStyle = 10;
    player.SingleNote = 40;
    player.Timer1.setInterval(30);
    devices.clear();
    clock.advance(10000);
    std::vector<double> ons;
    for (const auto &m : devices.sent)
        if (m.isNoteOn())
            ons.push_back(m.time);
    // Each note fades over 16 x 125 ms and the next comes 30 ms later.
    EXPECT_EQ(ons, (std::vector<double>{30, 2060, 4090}));
}

TEST_F(PlayerTest, StopInTheMiddleOfAChordFade)
{
    midi.NoteTailSeconds = 3;
    startChord(kEMajor);
    devices.clear();
    // Fade starts at 4860; the fifth volume step comes at 5860.
    clock.advanceTo(5900);
    const double stopAt = clock.now();
    player.blnProcessing = false;
    // The silence follows at once; no further volume step.
    const auto after = sentFrom(stopAt);
    EXPECT_EQ(after, (std::vector<Msg>{{0, "B0 78 00"}, {0, "B0 7B 00"}}));
    player.Timer1.setInterval(0);
    apiTimer.StopApiTimer();
    clock.advance(10000);
    EXPECT_EQ(sentFrom(stopAt).size(), 2u);
    int volumes = 0;
    for (const auto &m : devices.sent)
        volumes += m.isVolume() ? 1 : 0;
    EXPECT_EQ(volumes, 5);
    expectStopped();
    EXPECT_TRUE(player.PlayerFadeDone);
}

TEST_F(PlayerTest, StopInTheMiddleOfANoteFadeLeavesTheNotesAlone)
{
    midi.NoteTailSeconds = 4;
    startNoteRun({60, 62});
    clock.advanceTo(1000 + 3 * 250 + 10);
    devices.clear();
    player.blnProcessing = false;
    clock.advance(10000);
    EXPECT_TRUE(devices.sent.empty());
    expectStopped();
}

TEST_F(PlayerTest, StopDuringThePauseEndsTheTickAtOnce)
{
    startChord({60, 64});
    clock.advanceTo(1300); // the first pass ended at 1000, pausing until 1700
    ASSERT_TRUE(player.TickRunning());
    player.blnProcessing = false;
    EXPECT_FALSE(player.TickRunning());
    player.Timer1.setInterval(0);
    devices.clear();
    clock.advance(10000);
    EXPECT_TRUE(devices.sent.empty());
}

TEST_F(PlayerTest, NewChordDuringAChordFadeRunsWholeAndUndisturbed)
{
    midi.NoteTailSeconds = 2;
    startChord(kEMajor);
    clock.advanceTo(5200); // inside the fade (it began at 4860)
    ASSERT_TRUE(player.TickRunning());
    const double t0 = clock.now();
    const std::vector<int> cMajor = {48, 52, 55, 60, 64};
    startChord(cMajor);
    clock.advance(20000);
    // The old play's silence, the caller's silence, then the new chord as
    // if nothing had come before it.
    std::vector<Msg> want = {{0, "B0 78 00"}, {0, "B0 7B 00"}, {0, "B0 78 00"},
                             {0, "B0 7B 00"}, {0, "B0 79 00"}, {0, "B0 07 7F"}};
    for (const Msg &m : expectedChord(cMajor, 2))
        want.push_back(m);
    EXPECT_EQ(sentFrom(t0), want);
    expectStopped();
    EXPECT_TRUE(player.PlayerFadeDone);
}

TEST_F(PlayerTest, NewPlayDuringANoteRunFadeEvenWithoutClearingTheFlag)
{
    midi.NoteTailSeconds = 5;
    startNoteRun({60, 62, 64});
    clock.advanceTo(2000);
    ASSERT_TRUE(player.TickRunning());
    devices.clear();
    const double t0 = clock.now();
    // A caller that only re-arms the timer still gets its new play whole.
    setNotes({70, 72});
    player.PlayStyle = 3;
    player.PlayIndex = 0;
    player.Timer1.setInterval(500);
    midi.NoteTailSeconds = 1;
    clock.advance(20000);
    EXPECT_EQ(sentFrom(t0), expectedRun({70, 72}, 1, 0));
    expectStopped();
}

TEST_F(PlayerTest, EmptyNoteListPlaysNothing)
{
    for (int style : {1, 3}) {
        SCOPED_TRACE(style);
        notes.NoteList[0] = {60, 1, 0}; // a stale entry 0 must not sound
        notes.NoteCount = 0;
        player.PlayStyle = static_cast<int16_t>(style);
        player.PlayIndex = 0;
        player.PlayerFadeDone = false;
        player.Timer1.setInterval(500);
        devices.clear();
        clock.advance(20000);
        EXPECT_TRUE(devices.sent.empty());
        expectStopped();
    }
}

TEST_F(PlayerTest, GuardSilencesWhenATickFindsTheFlagRaised)
{
    midi.MidiChannel = 5;
    player.PlayStyle = 99; // a style with no step
    player.blnProcessing = true;
    player.Timer1.setInterval(10);
    devices.clear();
    clock.advance(10);
    EXPECT_EQ(sentFrom(0), (std::vector<Msg>{{10, "B5 78 00"}, {10, "B5 7B 00"}, {10, "B5 79 00"}, {10, "B5 07 7F"}}));
    EXPECT_FALSE(player.blnProcessing);
    // Without the flag raised an unknown style sends nothing.
    devices.clear();
    clock.advance(100);
    EXPECT_TRUE(devices.sent.empty());
    EXPECT_FALSE(player.blnProcessing);
    player.Timer1.setInterval(0);
}

TEST_F(PlayerTest, SingleNoteWaitsForAHeldIntervalTimer)
{
    apiTimer.StartApiTimer(1000);
    player.PlayStyle = 10;
    player.SingleNote = 60;
    player.Timer1.setInterval(10);
    devices.clear();
    clock.advance(10);
    EXPECT_TRUE(devices.sent.empty());
    EXPECT_EQ(player.Timer1.Interval(), 0);
    EXPECT_FALSE(player.blnProcessing);
    apiTimer.StopApiTimer();
}

TEST_F(PlayerTest, UnloadStopsTimersAndKeepsValues)
{
    midi.NoteTailSeconds = 4;
    startChord(kEMajor);
    clock.advanceTo(1600);
    player.Unload();
    EXPECT_EQ(player.Timer1.Interval(), 0);
    EXPECT_EQ(player.PlayIndex, 3);
    EXPECT_EQ(midi.NoteTailSeconds, 4);
    devices.clear();
    clock.advance(5000);
    EXPECT_TRUE(devices.sent.empty());
}

TEST_F(PlayerTest, ADiscardedPlayerStopsAndItsSuccessorKeepsTheIntervalTimer)
{
    // Callers may stop a play by discarding the player window and loading
    // a new one; the old window goes later, in the event loop.
    midi.NoteTailSeconds = 2;
    player.Unload();
    auto *first = new frmPlayChord(midi, apiTimer, clock, notes);
    first->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmPlayChord> watch(first);
    setNotes({60});
    first->PlayNoteRun();
    clock.advanceTo(700); // the note at 500, fading
    ASSERT_TRUE(first->TickRunning());
    EXPECT_TRUE(first->close());
    EXPECT_FALSE(first->TickRunning());

    frmPlayChord second(midi, apiTimer, clock, notes);
    setNotes({62});
    second.PlayNoteRun();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    const double t0 = clock.now();
    devices.clear();
    clock.advance(10000);
    EXPECT_EQ(sentFrom(t0), expectedRun({62}, 2, 0));
}

TEST(PlayerFades, StepWaitsAndVolumes)
{
    const int chordWaits[] = {67, 133, 200, 267, 333};
    const int noteWaits[] = {62, 125, 188, 250, 312};
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(frmPlayChord::ChordFadeWait(s), chordWaits[s - 1]);
        EXPECT_EQ(frmPlayChord::NoteFadeWait(s), noteWaits[s - 1]);
    }
    const int chordVolumes[] = {120, 113, 106, 99, 92, 85, 78, 71, 64, 57, 50, 43, 36, 29, 22, 15};
    const int noteVolumes[] = {127, 120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(frmPlayChord::ChordFadeVolume(i), chordVolumes[i]);
        EXPECT_EQ(frmPlayChord::NoteFadeVolume(i), noteVolumes[i]);
    }
}

} // namespace
} // namespace qx

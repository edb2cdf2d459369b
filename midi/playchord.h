// The chord and note player: a list of notes, a run of notes or one single
// note, one step per tick of Timer1, then a stepped volume fade over the
// sustain time. It is a state machine on timers of the user-interface
// thread: a tick that pauses or fades returns to the event loop and goes on
// when its timer fires, so the windows stay responsive and nothing nests.
//
// The player window is loaded by its name, "frmPlayChord", through the
// program's window loaders and never shown; the windows that play reach it
// there. The interval timer and the clock belong to the player module
// (PlayerModule), which outlives any one player window.
#pragma once

#include "midi/midiout.h"
#include "midi/mtimer.h"
#include "theory/chorddata.h"
#include "midi/playclock.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qx {

class frmPlayChord;

// blnProcessing: True while a tick performs its step. A caller that sets it
// to False asks the running tick to stop; the tick then finishes at once,
// before the assignment returns, so that nothing of it acts on a play the
// caller starts next.
class ProcessingFlag {
public:
    ProcessingFlag &operator=(bool value);
    operator bool() const { return m_value; }

private:
    friend class frmPlayChord;
    explicit ProcessingFlag(frmPlayChord &owner) : m_owner(owner) {}
    frmPlayChord &m_owner;
    bool m_value = false;
};

// Timer1: an interval in milliseconds, 0 meaning stopped. Giving it an
// interval (re)starts its countdown; it then ticks every interval.
class PlayTimer {
public:
    int Interval() const { return m_interval; }
    // A positive interval while a tick is still pausing or fading starts a
    // new play: the running tick is finished first.
    void setInterval(int ms);

private:
    friend class frmPlayChord;
    explicit PlayTimer(frmPlayChord &owner) : m_owner(owner) {}
    void set(int ms);
    frmPlayChord &m_owner;
    std::unique_ptr<PlayClock::Timer> m_timer;
    int m_interval = 0;
};

// The module values of the player that outlive its window: the clock its
// timers run on and the one interval timer.
struct PlayerModule {
    explicit PlayerModule(std::unique_ptr<PlayClock> playClock) : clock(std::move(playClock)), apiTimer(*clock) {}
    std::unique_ptr<PlayClock> clock;
    MTimer apiTimer;
};

class frmPlayChord : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *WindowName = "frmPlayChord";

    frmPlayChord(MidiOut &midi, MTimer &apiTimer, PlayClock &clock, NoteListState &notes, QWidget *parent = nullptr);
    ~frmPlayChord() override;

    // Public values.
    int16_t PlayStyle = 0; // 1 chord, 3 note run, 10 single note
    ProcessingFlag blnProcessing{*this};
    int32_t SingleNote = 0;
    bool RepeatNote = false;
    int32_t SingleChannel = 0;
    int32_t SingleVelocity = 127;
    // The tick timer: the window's only control (it shows nothing; the fade
    // pictures go to FadeTarget, a control of the window that plays).
    PlayTimer Timer1{*this};

    // Values of the player module.
    int16_t PlayIndex = 0;
    bool PlayerFadeDone = false;
    // The control whose picture follows a note fade, and whether it shows it.
    QWidget *FadeTarget = nullptr;
    bool FadeTargetSet = false;
    // The program's pictures by name ("fade_1" to "fade_16").
    std::function<QImage(const std::string &)> Pictures;

    // The tick handler of Timer1 (a tick still running drops it).
    void Timer1_Timer();
    // Stops the player as discarding the player window does: the running
    // tick is asked to stop and Timer1 is stopped; the values keep theirs.
    void Unload();

    // The calling protocol of the windows that play. StopPlay: the running
    // play is asked to stop, Timer1 and the interval timer are stopped.
    void StopPlay();
    // Each of these stops any play, silences the channel (all sound off,
    // all notes off, reset controllers, volume 127) and starts the play.
    // A chord plays the note list on channel 0; a note run plays it on
    // MidiChannel. The caller fills the note list first.
    void PlayChord();
    void PlayNoteRun();
    // One note on MidiChannel; intervalMs 10 for a string click, 30 for the
    // tuning-note repeat (which re-arms Timer1 on tickEnded).
    void PlaySingleNote(int32_t note, int intervalMs = 10);
    // A tick is performing its step (including its pauses and fades).
    bool TickRunning() const { return m_busy; }

    NoteListState &notes() { return m_notes; }

    // The step waits and volumes of the two fades.
    static int ChordFadeWait(int tailSeconds);
    static int NoteFadeWait(int tailSeconds);
    static int ChordFadeVolume(int step);
    static int NoteFadeVolume(int step);

signals:
    // A tick has ended; the tuning-note repeat re-arms Timer1 on it.
    void tickEnded();

protected:
    // Discarding the window stops its play.
    void closeEvent(QCloseEvent *event) override;

private:
    friend class ProcessingFlag;
    friend class PlayTimer;
    enum class Wait { None, Pause, FadeStep };
    enum class FadeKind { Chord, Notes };

    void onTimer1();
    void stopRequested();
    void endTick();
    int noteCount() const;
    void playEntry(int k, int16_t velocity);

    void chordStep();
    void afterChordPause();
    void afterChordFade();
    void noteRunStep();
    void afterNoteRunFade();
    void singleNoteStep();
    void afterSingleNoteFade();

    void startPause(int ms, void (frmPlayChord::*then)());
    void onPauseElapsed();

    void startFade(FadeKind kind, void (frmPlayChord::*then)());
    void nextPassOrFinish();
    void startFadeStep();
    void onApiTimer();
    void finishFadeStep();
    void endPass();
    void showFadePicture(int picture);

    MidiOut &m_midi;
    MTimer &m_api;
    PlayClock &m_clock;
    NoteListState &m_notes;
    std::unique_ptr<PlayClock::Timer> m_pauseTimer;

    bool m_busy = false;
    Wait m_wait = Wait::None;
    void (frmPlayChord::*m_afterPause)() = nullptr;

    FadeKind m_fadeKind = FadeKind::Chord;
    void (frmPlayChord::*m_afterFade)() = nullptr;
    double m_fadeStart = 0;
    int m_fadeWait = 0;
    int m_fadeTailMs = 0;
    int m_fadeStep = 0;
};

} // namespace qx

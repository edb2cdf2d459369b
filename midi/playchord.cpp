#include "midi/playchord.h"

#include "foundation/context.h"
#include "foundation/numbers.h"
#include "platform/widgets/controls.h"
#include "resources/picturenames.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QSignalBlocker>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace qx {

namespace {
constexpr int kFadeSteps = 16;
constexpr int kChordPauseMs = 700;
constexpr int kStrumIntervalMs = 80;
constexpr int kNoteIntervalMs = 500;
} // namespace

ProcessingFlag &ProcessingFlag::operator=(bool value)
{
    m_value = value;
    if (!value)
        m_owner.stopRequested();
    return *this;
}

void PlayTimer::setInterval(int ms)
{
    if (ms > 0 && m_owner.m_busy)
        m_owner.stopRequested();
    set(ms);
}

void PlayTimer::set(int ms)
{
    m_interval = std::max(0, ms);
    if (m_interval > 0)
        m_timer->start(m_interval, true);
    else
        m_timer->stop();
}

frmPlayChord::frmPlayChord(MidiOut &midi, MTimer &apiTimer, PlayClock &clock, NoteListState &notes, QWidget *parent)
    : QWidget(parent, Qt::Window), m_midi(midi), m_api(apiTimer), m_clock(clock), m_notes(notes)
{
    setObjectName(QString::fromLatin1(WindowName));
    setAttribute(Qt::WA_DontShowOnScreen);
    Timer1.m_timer = clock.createTimer([this] { onTimer1(); });
    m_pauseTimer = clock.createTimer([this] { onPauseElapsed(); });
    m_api.setListener(this, [this] { onApiTimer(); });
}

frmPlayChord::~frmPlayChord()
{
    // A player discarded in the middle of a tick ends it now.
    if (m_busy) {
        const QSignalBlocker quiet(this);
        Unload();
    }
    m_api.clearListener(this);
}

void frmPlayChord::closeEvent(QCloseEvent *event)
{
    Unload();
    event->accept();
}

void frmPlayChord::StopPlay()
{
    blnProcessing = false;
    Timer1.setInterval(0);
    m_api.StopApiTimer();
}

void frmPlayChord::PlayChord()
{
    StopPlay();
    m_midi.MidiChannel = 0;
    m_midi.SilenceChannel(0, 127);
    PlayStyle = 1;
    PlayerFadeDone = false;
    PlayIndex = 0;
    Timer1.setInterval(kNoteIntervalMs);
}

void frmPlayChord::PlayNoteRun()
{
    StopPlay();
    m_midi.SilenceChannel(static_cast<int16_t>(m_midi.MidiChannel), 127);
    PlayStyle = 3;
    PlayerFadeDone = false;
    PlayIndex = 0;
    Timer1.setInterval(kNoteIntervalMs);
}

void frmPlayChord::PlaySingleNote(int32_t note, int intervalMs)
{
    StopPlay();
    m_midi.SilenceChannel(static_cast<int16_t>(m_midi.MidiChannel), 127);
    PlayStyle = 10;
    SingleNote = note;
    Timer1.setInterval(intervalMs > 0 ? intervalMs : 10);
}

int frmPlayChord::ChordFadeWait(int tailSeconds)
{
    return static_cast<int>(std::lround(tailSeconds * 1000.0 / 15.0));
}

int frmPlayChord::NoteFadeWait(int tailSeconds)
{
    return static_cast<int>(RoundHalfEven(tailSeconds * 1000.0 / 16.0));
}

int frmPlayChord::ChordFadeVolume(int step)
{
    return 120 - 7 * step;
}

int frmPlayChord::NoteFadeVolume(int step)
{
    return 127 - static_cast<int>(std::floor(7.9375 * step));
}

void frmPlayChord::Unload()
{
    blnProcessing = false;
    Timer1.set(0);
}

void frmPlayChord::onTimer1()
{
    // Ticks do not nest: one that falls due while a tick runs is dropped.
    if (!m_busy)
        Timer1_Timer();
}

int frmPlayChord::noteCount() const
{
    return std::clamp<int>(m_notes.NoteCount, 0, kNoteListRoom);
}

void frmPlayChord::playEntry(int k, int16_t velocity)
{
    // Entry 0 and entries past the list hold no note to play.
    if (k < 1 || k > noteCount())
        return;
    const auto channel = static_cast<int16_t>(m_midi.MidiChannel);
    const int32_t note = m_notes.NoteList[k].Note;
    m_midi.MidiNoteOn(static_cast<int16_t>(note), channel, velocity);
    const int16_t doubling = m_notes.NoteDoubling[k];
    if (doubling != 0 && m_midi.context().HasMultiTone)
        m_midi.MidiNoteOn(static_cast<int16_t>(note + doubling), channel, velocity);
}

void frmPlayChord::Timer1_Timer()
{
    if (m_busy)
        return;
    m_busy = true;
    // Guard: a tick that finds the flag still raised silences the channel.
    if (blnProcessing.m_value) {
        blnProcessing.m_value = false;
        m_midi.SilenceChannel(static_cast<int16_t>(m_midi.MidiChannel), 127);
    } else {
        blnProcessing.m_value = true;
    }
    switch (PlayStyle) {
    case 1: chordStep(); break;
    case 3: noteRunStep(); break;
    case 10: singleNoteStep(); break;
    default: endTick(); break;
    }
}

void frmPlayChord::endTick()
{
    blnProcessing.m_value = false;
    m_wait = Wait::None;
    m_busy = false;
    emit tickEnded();
}

// A stop request or a new play while a tick pauses or fades: the tick's
// waits are cut short and its remaining steps run now, with the flag down,
// so its fade sends nothing more.
void frmPlayChord::stopRequested()
{
    if (!m_busy)
        return;
    blnProcessing.m_value = false;
    switch (m_wait) {
    case Wait::FadeStep:
        m_wait = Wait::None;
        m_api.StopApiTimer();
        finishFadeStep();
        break;
    case Wait::Pause:
        m_wait = Wait::None;
        m_pauseTimer->stop();
        (this->*m_afterPause)();
        break;
    case Wait::None: break;
    }
}

// Style 1: slow pass, pause, strum pass, pause, fade, silence.
void frmPlayChord::chordStep()
{
    const int count = noteCount();
    blnProcessing.m_value = true;
    if (count < 1) {
        // Nothing to play: the play ends without a sound.
        Timer1.set(0);
        PlayIndex = 0;
        endTick();
        return;
    }
    PlayIndex = static_cast<int16_t>(PlayIndex + 1);
    if (PlayIndex > count)
        PlayIndex = 0;
    playEntry(PlayIndex, 127);
    if (PlayIndex != count) {
        endTick();
        return;
    }
    Timer1.set(kStrumIntervalMs);
    PlayIndex = 0;
    startPause(kChordPauseMs, &frmPlayChord::afterChordPause);
}

void frmPlayChord::afterChordPause()
{
    if (!PlayerFadeDone) {
        PlayerFadeDone = true;
        endTick();
        return;
    }
    Timer1.set(0);
    PlayIndex = 0;
    PlayerFadeDone = false;
    startFade(FadeKind::Chord, &frmPlayChord::afterChordFade);
}

void frmPlayChord::afterChordFade()
{
    const auto channel = static_cast<int16_t>(m_midi.MidiChannel);
    m_midi.MidiControlChange(CcAllSoundOff, 0, channel);
    m_midi.MidiControlChange(CcAllNotesOff, 0, channel);
    PlayIndex = 0;
    PlayerFadeDone = true;
    endTick();
}

// Style 3: one note per tick, then the fade; the notes are left sounding.
void frmPlayChord::noteRunStep()
{
    const int count = noteCount();
    blnProcessing.m_value = true;
    if (count < 1) {
        Timer1.set(0);
        PlayIndex = 0;
        endTick();
        return;
    }
    PlayIndex = static_cast<int16_t>(PlayIndex + 1);
    playEntry(PlayIndex, 127);
    if (PlayIndex < count) {
        endTick();
        return;
    }
    Timer1.set(kNoteIntervalMs);
    PlayIndex = 0;
    PlayerFadeDone = false;
    startFade(FadeKind::Notes, &frmPlayChord::afterNoteRunFade);
}

void frmPlayChord::afterNoteRunFade()
{
    Timer1.set(0);
    PlayIndex = 0;
    endTick();
}

// Style 10: one note, then the fade; the note is left sounding.
void frmPlayChord::singleNoteStep()
{
    if (m_api.ApiTimerRunning()) {
        // A fade of an earlier tick is still waiting.
        blnProcessing.m_value = false;
        Timer1.set(0);
        endTick();
        return;
    }
    blnProcessing.m_value = true;
    m_midi.MidiControlChange(CcVolume, 127, 0);
    m_midi.MidiNoteOn(static_cast<int16_t>(SingleNote), static_cast<int16_t>(m_midi.MidiChannel), 127);
    PlayIndex = 0;
    PlayerFadeDone = false;
    startFade(FadeKind::Notes, &frmPlayChord::afterSingleNoteFade);
}

void frmPlayChord::afterSingleNoteFade()
{
    Timer1.set(0);
    endTick();
}

void frmPlayChord::startPause(int ms, void (frmPlayChord::*then)())
{
    m_afterPause = then;
    m_wait = Wait::Pause;
    m_pauseTimer->start(ms, false);
}

void frmPlayChord::onPauseElapsed()
{
    if (m_wait != Wait::Pause)
        return;
    m_wait = Wait::None;
    (this->*m_afterPause)();
}

// The fades: passes of 16 volume steps, each step paced by the interval
// timer, while the sustain time has not run out and nobody asked to stop.
void frmPlayChord::startFade(FadeKind kind, void (frmPlayChord::*then)())
{
    const int tail = std::clamp<int>(m_midi.NoteTailSeconds, 1, 5);
    m_fadeKind = kind;
    m_afterFade = then;
    m_fadeStart = m_clock.now();
    m_fadeTailMs = tail * 1000;
    m_fadeWait = kind == FadeKind::Chord ? ChordFadeWait(tail) : NoteFadeWait(tail);
    nextPassOrFinish();
}

void frmPlayChord::nextPassOrFinish()
{
    // A pass that ends less than one step wait before the sustain time
    // covers it (the step wait is rounded); no second pass from full volume.
    const double elapsed = m_clock.now() - m_fadeStart;
    if (blnProcessing.m_value && elapsed + m_fadeWait <= m_fadeTailMs) {
        m_fadeStep = 0;
        startFadeStep();
        return;
    }
    (this->*m_afterFade)();
}

void frmPlayChord::startFadeStep()
{
    m_wait = Wait::FadeStep;
    m_api.StartApiTimer(m_fadeWait);
}

void frmPlayChord::onApiTimer()
{
    if (m_wait != Wait::FadeStep)
        return;
    m_wait = Wait::None;
    finishFadeStep();
}

void frmPlayChord::finishFadeStep()
{
    m_api.StopApiTimer();
    if (!blnProcessing.m_value) {
        endPass();
        return;
    }
    const auto channel = static_cast<int16_t>(m_midi.MidiChannel);
    if (m_fadeKind == FadeKind::Chord) {
        m_midi.MidiControlChange(CcVolume, static_cast<int16_t>(ChordFadeVolume(m_fadeStep)), channel);
    } else {
        m_midi.MidiControlChange(CcVolume, static_cast<int16_t>(NoteFadeVolume(m_fadeStep)), channel);
        if (FadeTargetSet)
            showFadePicture(m_fadeStep + 1);
    }
    if (!blnProcessing.m_value || ++m_fadeStep >= kFadeSteps) {
        endPass();
        return;
    }
    startFadeStep();
}

void frmPlayChord::endPass()
{
    PlayIndex = 0;
    nextPassOrFinish();
}

void frmPlayChord::showFadePicture(int picture)
{
    if (!FadeTarget || !Pictures)
        return;
    const QImage image = Pictures(pictureName(Pic::fade_) + std::to_string(picture));
    if (auto *button = qobject_cast<QAbstractButton *>(FadeTarget))
        button->setIcon(QIcon(QPixmap::fromImage(image)));
    else if (auto *label = qobject_cast<QLabel *>(FadeTarget))
        label->setPixmap(QPixmap::fromImage(image));
    else if (auto *control = qobject_cast<ImageControl *>(FadeTarget))
        control->setPicture(image);
    else if (auto *box = qobject_cast<PictureBox *>(FadeTarget))
        box->setPicture(image);
}

} // namespace qx

// Plays a note sequence step by step on the MIDI output: each step lights
// and sounds, steps of one Step value form a group, and a pause of 225 ms
// follows a new group. The steps run on PlayClock timers (never a blocking
// sleep); a group's notes end when it goes dark and all notes end when the
// playback stops. Drawing is the caller's, through the hooks.
#pragma once

#include "midi/playclock.h"
#include "scales/scalesmodule.h"

#include <functional>
#include <memory>
#include <vector>

namespace qx {

class MidiOut;

struct SequenceHooks {
    std::function<void()> begin;         // before the first step
    std::function<void(int step)> light; // a step lights
    std::function<void(int step)> dark;  // a step of a finished group goes dark
    std::function<void()> finish;        // after the last step or a stop
};

// The transport's other buttons: 1 pause and 2 stop (the playback ends
// before its next step), 3 start (and rewinds the step position), 4 step
// forward (plays the group at the step position and moves it on, back to 1
// after the last group). Other indexes do nothing.
void TransportCommand(int index, SequenceTransport &transport, const NoteSequence &sequence,
                      const std::function<void(int first, int last)> &play);

class SequencePlayer {
public:
    static constexpr int kPauseMs = 225;

    SequencePlayer(PlayClock &clock, const NoteSequence &sequence, SequenceTransport &transport);
    ~SequencePlayer();

    void setMidi(MidiOut *midi) { m_midi = midi; }
    // Steps first..last (1-based, clipped to the sequence); false while a
    // playback runs (it goes on). The steps up to the first pause run now.
    bool play(int first, int last, SequenceHooks hooks);
    bool running() const { return m_running; }
    // Notes sounding now (MIDI numbers).
    const std::vector<int> &sounding() const { return m_sounding; }

private:
    void run();
    void end();
    void noteOff(int note);

    PlayClock &m_clock;
    const NoteSequence &m_sequence;
    SequenceTransport &m_transport;
    MidiOut *m_midi = nullptr;
    SequenceHooks m_hooks;
    std::unique_ptr<PlayClock::Timer> m_timer;
    bool m_running = false;
    bool m_held = false; // the last group has had its pause
    int m_first = 1, m_last = 0, m_i = 1, m_b = 1;
    std::vector<int> m_sounding;
};

} // namespace qx

/*
 * Plays a NoteSequence step by step over the shared SequenceTransport. play arms a run and plays
 * steps at once up to the first pause. Each pause starts the clock timer, whose callback re-enters
 * run at m_i. Stopping is cooperative: run checks SequenceStopped before each step, and end()
 * silences every sounding note, then calls finish. The player holds references to the sequence,
 * transport and clock, so they must outlive it.
 */
#include "scales/sequenceplayer.h"

#include "midi/midiout.h"

#include <algorithm>

namespace qx {

void TransportCommand(int index, SequenceTransport &t, const NoteSequence &seq,
                      const std::function<void(int first, int last)> &play)
{
    switch (index) {
    case 1:
    case 2: t.SequenceStopped = true; break;
    case 3:
        t.SequenceStopped = true;
        t.SequencePosition = 1;
        break;
    case 4: {
        // The position is rewound to 1 when it is 0 or negative.
        if (t.SequencePosition <= 0)
            t.SequencePosition = 1;
        int i = t.SequencePosition;
        // This advances i past every step sharing the Step of the current position. Example: Steps
        // 1, 1, 2 at position 1 give i = 3, so steps 1..2 play.
        while (i <= seq.count() && seq.at(i).Step == seq.at(t.SequencePosition).Step)
            ++i;
        t.SequenceStopped = false;
        play(t.SequencePosition, i - 1);
        t.SequenceStopped = true;
        // Example: position 3 in a 3-step sequence gives i = 4 = count + 1, which wraps back to 1.
        t.SequencePosition = i == seq.count() + 1 ? 1 : i;
        break;
    }
    default: break;
    }
}

SequencePlayer::SequencePlayer(PlayClock &clock, const NoteSequence &sequence, SequenceTransport &transport)
    : m_clock(clock), m_sequence(sequence), m_transport(transport)
{
    m_timer = m_clock.createTimer([this] { run(); });
}

SequencePlayer::~SequencePlayer()
{
    // The copy is needed because noteOff erases from m_sounding while the loop runs.
    if (m_timer)
        m_timer->stop();
    // Nothing keeps sounding after the player is gone.
    for (int note : std::vector<int>(m_sounding))
        noteOff(note);
}

bool SequencePlayer::play(int first, int last, SequenceHooks hooks)
{
    // A busy player keeps its current run and hooks untouched.
    if (m_running)
        return false;
    m_hooks = std::move(hooks);
    m_first = std::max(first, 1);
    m_last = std::min(last, m_sequence.count());
    m_i = m_first;
    // m_b is the first step of the group now sounding; it is darkened when the next group starts.
    m_b = m_first;
    m_held = false;
    m_running = true;
    if (m_hooks.begin)
        m_hooks.begin();
    if (m_midi)
        m_midi->MidiProgramChange(m_midi->MidiProgram, static_cast<int16_t>(m_midi->MidiChannel));
    run();
    return true;
}

void SequencePlayer::noteOff(int note)
{
    const auto it = std::find(m_sounding.begin(), m_sounding.end(), note);
    if (it != m_sounding.end())
        m_sounding.erase(it);
    if (m_midi)
        m_midi->MidiNoteOff(static_cast<int16_t>(note), static_cast<int16_t>(m_midi->MidiChannel));
}

void SequencePlayer::run()
{
    for (;;) {
        if (m_i > m_last) {
            // With repeat on, a non-empty range loops back without a final pause.
            if (m_transport.SequenceRepeat && !m_transport.SequenceStopped && m_last >= m_first) {
                m_i = m_first;
                continue;
            }
            // This adds one last timer tick, so the final group sounds for its pause before end()
            // runs.
            if (!m_held && m_last >= m_first && !m_transport.SequenceStopped) {
                // The last group sounds its pause before the notes end.
                m_held = true;
                m_timer->start(kPauseMs, false);
                return;
            }
            end();
            return;
        }
        if (m_transport.SequenceStopped) {
            end();
            return;
        }
        const int i = m_i;
        const NoteStep &step = m_sequence.at(i);
        // At a change of Step, the previous group (m_b..i−1) goes dark and its notes end before
        // the new step lights.
        if (i > 1 && i > m_first && m_sequence.at(i - 1).Step != step.Step) {
            for (int j = m_b; j <= i - 1; ++j) {
                if (m_hooks.dark)
                    m_hooks.dark(j);
                noteOff(m_sequence.at(j).MidiNote);
            }
        }
        if (m_hooks.light)
            m_hooks.light(i);
        if (m_midi)
            m_midi->MidiNoteOn(step.MidiNote, static_cast<int16_t>(m_midi->MidiChannel), 127);
        m_sounding.push_back(step.MidiNote);
        // Example, Steps 1, 1, 2: steps 1 and 2 play without pausing, step 3 darkens 1..2 and
        // pauses. Because m_i is then past the end, m_held is set and the next tick ends the run.
        const bool pause = i > m_first ? m_sequence.at(i - 1).Step != step.Step
                                       : (i == m_last || m_sequence.at(i + 1).Step != step.Step);
        ++m_i;
        m_held = pause && m_i > m_last;
        if (pause) {
            m_b = i;
            m_timer->start(kPauseMs, false);
            return;
        }
    }
}

void SequencePlayer::end()
{
    // The timer stops first, so no queued tick re-enters run after finish.
    m_timer->stop();
    for (int note : std::vector<int>(m_sounding))
        noteOff(note);
    m_running = false;
    if (m_hooks.finish)
        m_hooks.finish();
}

} // namespace qx

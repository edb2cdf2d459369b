// One note of a melody or run, and the sequence of them that the fretboard
// window plays and the tablature engine draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

struct NoteStep {
    float X = 0; // centre of the note's dot on the fretboard picture, twips
    float Y = 0;
    std::string Label; // interval label; "1" marks the root
    int16_t MidiNote = 0;
    int16_t Fret = 0;
    int16_t StringNumber = 0; // 1 = highest string, also the TAB staff row
    int32_t Step = 0;         // time position from 1; equal Steps sound together
    int16_t Measure = 0;      // from 1
    int16_t Beat = 0;         // division within the measure, from 1
    float NoteValue = 0;      // 4 quarter, 8 eighth, 16, 32, 64
};

// Steps are addressed 1..count() as the transport and the drawing count them.
class NoteSequence {
public:
    int32_t count() const { return static_cast<int32_t>(m_steps.size()); }
    bool empty() const { return m_steps.empty(); }
    void clear() { m_steps.clear(); }
    void add(const NoteStep &s) { m_steps.push_back(s); }
    const NoteStep &at(int32_t i) const { return m_steps.at(static_cast<size_t>(i - 1)); }
    NoteStep &at(int32_t i) { return m_steps.at(static_cast<size_t>(i - 1)); }

private:
    std::vector<NoteStep> m_steps;
};

} // namespace qx

// What several benchmarks share: a MIDI device that sounds nothing, and the
// median of a run's samples.
#pragma once

#include "midi/midiout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qx::bench {

// A MIDI device that takes every message and sounds nothing.
class SilentMidi : public MidiOutApi {
public:
    int deviceCount() override { return 1; }
    int capabilities(int, MidiOutCaps &caps) override
    {
        caps = MidiOutCaps{};
        caps.name = "Silent";
        caps.voices = 32;
        caps.notes = 32;
        return MidiOk;
    }
    int open(int, int32_t &handle) override
    {
        handle = 1;
        return MidiOk;
    }
    int shortMessage(int32_t, uint32_t) override { return MidiOk; }
    int close(int32_t) override { return MidiOk; }
};

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace qx::bench

// A clock that tests move by hand and a device that records what it is sent.
#pragma once

#include "midi/mididevices.h"
#include "midi/playclock.h"
#include "tests/midi/fakeclock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qx::test {

struct SentMessage {
    double time = 0;
    int32_t handle = 0;
    uint32_t message = 0;
    int status() const { return message & 0xFF; }
    int data1() const { return (message >> 8) & 0xFF; }
    int data2() const { return (message >> 16) & 0xFF; }
    bool isNoteOn() const { return (status() & 0xF0) == 0x90; }
    bool isVolume() const { return (status() & 0xF0) == 0xB0 && data1() == 7; }
    bool isControl(int cc) const { return (status() & 0xF0) == 0xB0 && data1() == cc; }
};

// Devices with given capabilities; every call is recorded.
class RecordingDevices : public MidiOutApi {
public:
    explicit RecordingDevices(std::vector<MidiOutCaps> caps = {}, const PlayClock *clock = nullptr)
        : devices(std::move(caps)), m_clock(clock) {}

    // A synthesizer (voices and notes) or an output port (neither).
    static MidiOutCaps synth(const std::string &name);
    static MidiOutCaps port(const std::string &name);

    int deviceCount() override { return static_cast<int>(devices.size()); }
    int capabilities(int device, MidiOutCaps &caps) override;
    int open(int device, int32_t &handle) override;
    int shortMessage(int32_t handle, uint32_t message) override;
    int close(int32_t handle) override;
    bool hasAudioOutput(int32_t handle) override;
    std::string openFailureDetail(int device) override;

    std::vector<MidiOutCaps> devices;
    std::vector<int> failOpen;        // devices whose open fails (code 4)
    std::map<int, std::string> failDetail; // what a failed open adds, by device
    std::vector<int> silent;          // devices that open but are not heard
    int refuseMessagesWith = 0;       // non-zero: every message is refused with it
    std::vector<SentMessage> sent;    // also those refused
    std::vector<int> opened;          // device numbers, in order
    std::vector<int32_t> closed;      // handles, in order
    std::vector<std::pair<int32_t, int>> openHandles; // handle, device

    // Messages as "B0 07 7F" texts (three bytes, lowest first).
    std::vector<std::string> texts() const;
    void clear() { sent.clear(); }

private:
    const PlayClock *m_clock;
    int32_t m_next = 100;
};

std::string messageText(uint32_t message);

} // namespace qx::test

// MIDI output devices that record every call, for the tests of every folder
// whose windows play: the messages sent (with the time of a clock when one is
// given), the devices opened and the handles closed.
#pragma once

#include "midi/mididevices.h"
#include "midi/playclock.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qx::test {

struct SentMessage {
    double time = 0;
    int32_t handle = 0;
    uint32_t message = 0;
    int status() const { return message & 0xFF; }
    int data1() const { return (message >> 8) & 0xFF; }
    int data2() const { return (message >> 16) & 0xFF; }
    int channel() const { return status() & 0x0F; }
    // Any note-on, also one of velocity 0 (which ends the note).
    bool isNoteOn() const { return (status() & 0xF0) == 0x90; }
    // A note-on that sounds.
    bool startsNote() const { return isNoteOn() && data2() > 0; }
    bool isVolume() const { return (status() & 0xF0) == 0xB0 && data1() == 7; }
    bool isControl(int cc) const { return (status() & 0xF0) == 0xB0 && data1() == cc; }
};

// Devices with given capabilities; every call is recorded.
class RecordingMidi : public MidiOutApi {
public:
    explicit RecordingMidi(std::vector<MidiOutCaps> caps = {}, const PlayClock *clock = nullptr)
        : devices(std::move(caps)), m_clock(clock)
    {
    }

    // A synthesizer (voices and notes) or an output port (neither).
    static MidiOutCaps synth(const std::string &name);
    static MidiOutCaps port(const std::string &name);
    // A record with a name and as many voices and notes, nothing else.
    static MidiOutCaps named(const std::string &name, uint16_t voices = 0);

    int deviceCount() override { return static_cast<int>(devices.size()); }
    int capabilities(int device, MidiOutCaps &caps) override;
    int open(int device, int32_t &handle) override;
    int shortMessage(int32_t handle, uint32_t message) override;
    int close(int32_t handle) override;
    bool hasAudioOutput(int32_t handle) override;
    QString openFailureDetail(int device) override;
    QString startFailure(int32_t handle) override;
    void releaseStart() override { ++releasedStarts; }

    std::vector<MidiOutCaps> devices;
    int releasedStarts = 0;            // releaseStart calls
    std::vector<int> failOpen;         // devices whose open fails (code 4)
    std::map<int, QString> failDetail; // what a failed open adds, by device (as shown)
    std::vector<int> silent;           // devices that open but are not heard
    std::map<int, QString> failStart;  // devices that open but do not come up, with why
    int refuseMessagesWith = 0;        // non-zero: every message is refused with it
    // Every handle counts as open: for fixtures that give the output a
    // handle themselves instead of opening a device.
    bool anyHandle = false;
    int32_t nextHandle = 100;                         // the handle the next open gives
    std::vector<SentMessage> sent;                    // also those refused
    std::vector<int> opened;                          // device numbers, in order
    std::vector<int32_t> closed;                      // handles, in order
    std::vector<std::pair<int32_t, int>> openHandles; // handle, device

    // The messages alone, in order.
    std::vector<uint32_t> messages() const;
    // Messages as "B0 07 7F" texts (three bytes, lowest first).
    std::vector<std::string> texts() const;
    // The keys of the notes started, in order.
    std::vector<int> noteOns() const;
    void clear() { sent.clear(); }

private:
    bool isOpen(int32_t handle) const;

    const PlayClock *m_clock;
};

std::string messageText(uint32_t message);

} // namespace qx::test

/*
 * Answers the MIDI output interface from the devices list and the failure settings, recording
 * every open, message and close in public lists a test reads. Opening pairs a new handle with its
 * device in openHandles; messages, audio checks and start failures look that pair up, and close
 * removes it.
 */
#include "tests/common/recordingmidi.h"

#include <algorithm>
#include <cstdio>

namespace qx::test {

MidiOutCaps RecordingMidi::synth(const std::string &name)
{
    MidiOutCaps c;
    c.name = name;
    c.technology = MidiTechSynth;
    c.voices = 32;
    c.notes = 32;
    // All sixteen channel bits set.
    c.channelMask = 0xFFFF;
    return c;
}

MidiOutCaps RecordingMidi::port(const std::string &name)
{
    MidiOutCaps c;
    c.name = name;
    c.technology = MidiTechOutputPort;
    return c;
}

MidiOutCaps RecordingMidi::named(const std::string &name, uint16_t voices)
{
    MidiOutCaps c;
    c.name = name;
    c.voices = voices;
    c.notes = voices;
    return c;
}

int RecordingMidi::capabilities(int device, MidiOutCaps &caps)
{
    // A bad device number is checked before failOpen, so it gives MidiErrBadDeviceId even when
    // listed there.
    if (device < 0 || device >= deviceCount())
        return MidiErrBadDeviceId;
    caps = devices[device];
    return MidiOk;
}

int RecordingMidi::open(int device, int32_t &handle)
{
    if (device < 0 || device >= deviceCount())
        return MidiErrBadDeviceId;
    if (std::find(failOpen.begin(), failOpen.end(), device) != failOpen.end())
        return MidiErrAllocated;
    // Handles count up from nextHandle, 100 at first, so two opens give 100 and 101; a failed open
    // takes none.
    handle = nextHandle++;
    opened.push_back(device);
    openHandles.emplace_back(handle, device);
    return MidiOk;
}

int RecordingMidi::shortMessage(int32_t handle, uint32_t message)
{
    // Recorded before any check, so refused messages and those on closed handles stay in sent; the
    // time is 0 without a clock.
    sent.push_back({m_clock ? m_clock->now() : 0.0, handle, message});
    if (refuseMessagesWith)
        return refuseMessagesWith;
    return isOpen(handle) ? MidiOk : MidiErrInvalidHandle;
}

int RecordingMidi::close(int32_t handle)
{
    // Every close is recorded, known handle or not; an unknown handle succeeds only when anyHandle
    // is set.
    closed.push_back(handle);
    auto it = std::find_if(openHandles.begin(), openHandles.end(), [&](auto &h) { return h.first == handle; });
    if (it == openHandles.end())
        return anyHandle ? MidiOk : MidiErrInvalidHandle;
    openHandles.erase(it);
    return MidiOk;
}

bool RecordingMidi::hasAudioOutput(int32_t handle)
{
    for (const auto &[h, device] : openHandles)
        if (h == handle)
            return std::find(silent.begin(), silent.end(), device) == silent.end() && !failStart.count(device);
    // A handle that is not open counts as having output.
    return true;
}

QString RecordingMidi::startFailure(int32_t handle)
{
    for (const auto &[h, device] : openHandles)
        if (h == handle)
            if (const auto it = failStart.find(device); it != failStart.end())
                return it->second;
    return QString();
}

QString RecordingMidi::openFailureDetail(int device)
{
    const auto it = failDetail.find(device);
    return it == failDetail.end() ? QString() : it->second;
}

bool RecordingMidi::isOpen(int32_t handle) const
{
    if (anyHandle)
        return true;
    for (const auto &h : openHandles)
        if (h.first == handle)
            return true;
    return false;
}

std::string messageText(uint32_t message)
{
    char buf[16];
    // Lowest byte first: 0x7F07B0 gives "B0 07 7F"; the top byte is dropped.
    std::snprintf(buf, sizeof buf, "%02X %02X %02X", message & 0xFF, (message >> 8) & 0xFF, (message >> 16) & 0xFF);
    return buf;
}

std::vector<std::string> RecordingMidi::texts() const
{
    std::vector<std::string> out;
    for (const auto &m : sent)
        out.push_back(messageText(m.message));
    return out;
}

std::vector<uint32_t> RecordingMidi::messages() const
{
    std::vector<uint32_t> out;
    for (const auto &m : sent)
        out.push_back(m.message);
    return out;
}

std::vector<int> RecordingMidi::noteOns() const
{
    std::vector<int> notes;
    for (const auto &m : sent)
        if (m.startsNote())
            notes.push_back(m.data1());
    return notes;
}

} // namespace qx::test

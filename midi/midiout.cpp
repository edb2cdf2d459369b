/*
 * Sends short messages to the one device opened through MidiOutApi, and keeps that device's
 * handle, number and trimmed name in MidiOut's shared fields. OpenDevice is the way in: it reuses
 * the open handle when the name shows it is the same device, and otherwise opens the new device
 * before closing the old one. Note, controller and program calls pack their values with
 * PackShortMessage, and controller and program changes then pause for MidiDelay.
 */
#include "midi/midiout.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"

#include <chrono>
#include <thread>

namespace qx {

uint32_t PackShortMessage(int base, int channel, int data1, int data2)
{
    // The status is the high nibble of base with the low nibble of channel, and each data byte is
    // masked to 7 bits. Example: base 0x90, channel 3 and data 60 and 100 give 147 + 60*256 +
    // 100*65536 = 6569107.
    const uint32_t status = static_cast<uint32_t>((base & 0xF0) | (channel & 0x0F));
    return status + 256u * static_cast<uint32_t>(data1 & 0x7F) + 65536u * static_cast<uint32_t>(data2 & 0x7F);
}

std::string MidiErrorText(int32_t code)
{
    switch (code) {
    case 1: return "Unspecified error.";
    case 2: return "Device ID out of range.";
    case 3: return "Driver failed to enable.";
    case 4: return "Device already allocated.";
    case 5: return "Device handle is invalid";
    case 6: return "No device driver present.";
    case 7: return "Error allocating memory.";
    case 8: return "Function not supported.";
    case 9: return "Error value out of range.";
    case 10: return "Invalid flag passed.";
    case 11: return "Invalid parameter passed.";
    case 12: return "Handle being used on another thread.";
    case 13: return "Specified alias not found.";
    case 961: return "Midi IN device opened by MidiInOpen";
    case 962: return "Midi IN device closed by MidiInOpen";
    case 963: return "nonSYS-EX Midi Message (Note on, note off, pitch ch., bank ch. volume ch. etc..)";
    case 964: return "SYS-EX data.";
    case 965: return "An error occured inputting nonSYS-EX data.";
    case 966: return "An error occured inputting SYS-EX data.";
    default: return std::string();
    }
}

int16_t MidiChannelForString(int stringNumber)
{
    // Strings from 9 up move one channel higher, so channel 9 is skipped: string 8 stays 8 and
    // string 9 goes to 10. The mask wraps string 15 (16) to channel 0.
    const int channel = stringNumber >= 9 ? stringNumber + 1 : stringNumber;
    return static_cast<int16_t>(channel & 0x0F);
}

std::string MidiDeviceName(const std::string &field)
{
    std::string name;
    // Every NUL is dropped, not only trailing ones, before Trim removes the blanks.
    for (char c : field)
        if (c != '\0')
            name += c;
    return Trim(name);
}

MidiOut::MidiOut(FoundationContext &ctx, MidiOutApi &api) : m_ctx(ctx), m_api(api) {}

void MidiOut::pause()
{
    // A MidiDelay of 0 or less only yields the thread.
    if (MidiDelay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(MidiDelay));
    else
        std::this_thread::yield();
}

void MidiOut::MidiNoteOn(int16_t note, int16_t channel, int16_t velocity)
{
    // With no open handle the note is dropped without a log entry; only a failed send is logged.
    if (MidiOutHandle <= 0)
        return;
    const int result = m_api.shortMessage(MidiOutHandle, PackShortMessage(0x90, channel, note, velocity));
    if (result != MidiOk)
        mMIDI_err(result);
}

void MidiOut::MidiNoteOff(int16_t note, int16_t channel)
{
    m_api.shortMessage(MidiOutHandle, PackShortMessage(0x80, channel, note, 0));
}

void MidiOut::MidiControlChange(int16_t controller, int16_t value, int16_t channel)
{
    m_api.shortMessage(MidiOutHandle, PackShortMessage(0xB0, channel, controller, value));
    pause();
}

void MidiOut::ResetChannelForChord()
{
    MidiChannel = 0;
    // These go out in the order all sound off, all notes off, reset controllers, full volume, each
    // followed by pause().
    MidiControlChange(120, 0, 0);
    MidiControlChange(123, 0, 0);
    MidiControlChange(121, 0, 0);
    MidiControlChange(7, 127, 0);
}

void MidiOut::MidiProgramChange(int16_t program, int16_t channel)
{
    m_api.shortMessage(MidiOutHandle, PackShortMessage(0xC0, channel, program, 0));
    pause();
}

void MidiOut::MidiSetInstrument(int16_t channel, int16_t bank, int16_t program)
{
    MidiControlChange(CcBankSelect, bank, channel);
    MidiProgramChange(program, channel);
}

void MidiOut::MidiCloseOutput()
{
    // The close result is not checked, and the fields are cleared either way.
    if (MidiOutHandle != 0)
        m_api.close(MidiOutHandle);
    MidiOutHandle = 0;
    MidiDeviceOpen = false;
    m_openName.clear();
}

void MidiOut::MidiClickNote()
{
    // The click uses bank 0, program 0; afterwards the stored bank and program are set again on
    // MidiChannel.
    MidiSetInstrument(0, 0, 0);
    MidiNoteOn(48, 1, 100);
    MidiSetInstrument(static_cast<int16_t>(MidiChannel), MidiBank, MidiProgram);
}

void MidiOut::mMIDI_err(int32_t code)
{
    // Two entries are logged. The first has code 0 and no text and is written while
    // SuppressErrorMessages is set; the second carries the code and its text.
    m_ctx.SuppressErrorMessages = true;
    LogError(m_ctx, "mMidi", "mMIDI_err", 0, std::string());
    m_ctx.SuppressErrorMessages = false;
    LogError(m_ctx, "mMidi", "mMIDI", code, MidiErrorText(code));
}

int MidiOut::OpenDevice(int16_t device)
{
    MidiOutCaps caps;
    const int capsResult = m_api.capabilities(device, caps);
    if (capsResult != MidiOk)
        return capsResult;
    const std::string name = MidiDeviceName(caps.name);
    bool inUse = MidiOutHandle > 0 && name == m_openName;
    if (inUse && device != MidiDeviceIndex) {
        // Another device of the same name, unless the list has moved and the
        // open device's old number now names something else.
        MidiOutCaps atIndex;
        // If MidiDeviceIndex still reads back the open name, the requested number is a second
        // device with that name and it is opened. If reading it fails or it names something else,
        // the list has shifted and the open handle is kept.
        inUse = m_api.capabilities(MidiDeviceIndex, atIndex) != MidiOk || MidiDeviceName(atIndex.name) != m_openName;
    }
    if (inUse) {
        // Already the device in use (its number may have moved).
        MidiDeviceIndex = device;
        MidiDeviceOpen = true;
        return MidiOk;
    }
    int32_t handle = 0;
    const int result = m_api.open(device, handle);
    // A success result with no positive handle becomes MidiErrUnspecified, so a handle of 0 is
    // never stored.
    if (result != MidiOk || handle <= 0)
        return result != MidiOk ? result : static_cast<int>(MidiErrUnspecified);
    // The old device is closed only after the new one has opened, so a failed open leaves the old
    // device in use.
    if (MidiOutHandle != 0)
        m_api.close(MidiOutHandle);
    MidiOutHandle = handle;
    MidiDeviceOpen = true;
    MidiDeviceIndex = device;
    m_openName = name;
    return MidiOk;
}

void MidiOut::SilenceChannel(int16_t channel, int16_t volume)
{
    MidiControlChange(CcAllSoundOff, 0, channel);
    MidiControlChange(CcAllNotesOff, 0, channel);
    MidiControlChange(CcResetControllers, 0, channel);
    MidiControlChange(CcVolume, volume, channel);
}

} // namespace qx

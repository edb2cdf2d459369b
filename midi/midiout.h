// The program's MIDI output: short messages to the one open output device,
// sound selection, the confirmation click, closing, and the texts of the
// device result codes for the error log. The device and sound values that
// every playing window shares live here.
#pragma once

#include "midi/mididevices.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qx {

struct FoundationContext;

// Controllers the program sends.
enum MidiController : int16_t {
    CcVolume = 7,
    CcBankSelect = 32,
    CcAllSoundOff = 120,
    CcResetControllers = 121,
    CcAllNotesOff = 123,
};

// One short message; the channel and the data bytes are kept to their
// ranges (0-15, 0-127) so that no value spills into a neighbouring byte.
uint32_t PackShortMessage(int base, int channel, int data1, int data2);

// The text of a device result code for the error log; empty when unknown.
std::string MidiErrorText(int32_t code);

// The channel a string's notes go to when strings map to channels; the
// General MIDI percussion channel (index 9) is passed over.
int16_t MidiChannelForString(int stringNumber);

// The module mMIDI.
class MidiOut {
public:
    MidiOut(FoundationContext &ctx, MidiOutApi &api);

    MidiOutApi &api() { return m_api; }
    FoundationContext &context() { return m_ctx; }

    // Device and sound values.
    int32_t MidiOutHandle = 0;
    bool MidiDeviceOpen = false;
    int16_t MidiDeviceIndex = -1;
    int32_t MidiChannel = 0;
    int16_t MidiBank = 0;
    int16_t MidiProgram = 0;
    int32_t MidiDelay = 0;
    // The sustain time, 1 to 5 seconds, that the player fades over.
    int16_t NoteTailSeconds = 3;

    void MidiNoteOn(int16_t note, int16_t channel, int16_t velocity);
    void MidiNoteOff(int16_t note, int16_t channel);
    void MidiControlChange(int16_t controller, int16_t value, int16_t channel);
    // Before a chord is played: channel 0 chosen, its sound, controllers and
    // notes reset, its volume full.
    void ResetChannelForChord();
    void MidiProgramChange(int16_t program, int16_t channel);
    void MidiSetInstrument(int16_t channel, int16_t bank, int16_t program);
    // An empty hook the main window's chord play calls before a chord.
    void MidiPrepare() {}
    // Closes the open device; the handle and MidiDeviceOpen are cleared.
    void MidiCloseOutput();
    void MidiClickNote();
    void mMIDI_err(int32_t code);

    // Opens device number device in place of the open one. On failure the
    // open device stays as it is and the device's result code is returned.
    int OpenDevice(int16_t device);
    // The trimmed name of the device that is open; empty when none is.
    const std::string &OpenDeviceName() const { return m_openName; }
    // The device in use works, but nothing is heard (no audio output).
    bool OutputIsSilent() { return MidiOutHandle > 0 && !m_api.hasAudioOutput(MidiOutHandle); }
    // The player has been told, once this run, that nothing is heard.
    bool SilentOutputReported = false;

    // Expires with this object: for work that may come after it.
    std::weak_ptr<void> lifetime() const { return m_alive; }

    // The silence that a play starts with: all sound off, all notes off and
    // reset controllers (value 0), then the volume, on one channel.
    void SilenceChannel(int16_t channel, int16_t volume = 127);

private:
    void pause();
    FoundationContext &m_ctx;
    MidiOutApi &m_api;
    std::string m_openName;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The name field of a capabilities record as it is compared and stored:
// every NUL character removed, blanks trimmed.
std::string MidiDeviceName(const std::string &field);

} // namespace qx

// MIDI output devices: count, capabilities, open, short message, close.
// Device 0 is the built-in synthesizer (so there is sound without MIDI
// hardware); the ALSA sequencer's output ports follow it. Result codes are
// the multimedia codes the error texts are written for (0 = success).
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RtMidiOut;

namespace qx {

class BuiltInSynth;

// Result codes of the device calls.
enum MidiResult : int {
    MidiOk = 0,
    MidiErrUnspecified = 1,
    MidiErrBadDeviceId = 2,
    MidiErrAllocated = 4,
    MidiErrInvalidHandle = 5,
    MidiErrNoDriver = 6,
    MidiErrInvalidParam = 11,
};

// Technology values of the capabilities record.
enum MidiTechnology : uint16_t {
    MidiTechOutputPort = 1,
    MidiTechSynth = 2,
    MidiTechSquareWave = 3,
    MidiTechFm = 4,
    MidiTechMapper = 5,
};

// Support flags of the capabilities record.
enum MidiSupport : uint32_t {
    MidiSupportsVolume = 1,
    MidiSupportsLrVolume = 2,
    MidiSupportsCache = 4,
};

// The capabilities record of one output device.
struct MidiOutCaps {
    static constexpr size_t NameLength = 32;
    uint16_t manufacturerId = 0;
    uint16_t productId = 0;
    uint32_t driverVersion = 0;
    std::string name; // at most NameLength characters
    uint16_t technology = 0;
    uint16_t voices = 0;
    uint16_t notes = 0;
    uint16_t channelMask = 0;
    uint32_t support = 0;
};

// The calls the MIDI output uses; one implementation talks to the real
// devices, tests use their own.
class MidiOutApi {
public:
    virtual ~MidiOutApi() = default;
    virtual int deviceCount() = 0;
    virtual int capabilities(int device, MidiOutCaps &caps) = 0;
    // On success handle is a positive number; otherwise it is not changed.
    virtual int open(int device, int32_t &handle) = 0;
    // status in bits 0-7, first data byte in bits 8-15, second in 16-23.
    virtual int shortMessage(int32_t handle, uint32_t message) = 0;
    virtual int close(int32_t handle) = 0;
    // False when the device open at this handle works but nothing is heard
    // (the built-in synthesizer with no audio driver running). True while the
    // device is still coming up: never waits.
    virtual bool hasAudioOutput(int32_t handle)
    {
        (void)handle;
        return true;
    }
    // True while the device open at this handle is still coming up: what
    // it is sent waits for it. Never waits itself.
    virtual bool starting(int32_t handle)
    {
        (void)handle;
        return false;
    }
    // Lets a start held until now begin (see MidiDevices::Options::holdStart).
    virtual void releaseStart() {}
    // What the result code of the last failed open of a device does not
    // say (the SoundFont looked for); empty when there is nothing to add.
    // Never waits.
    virtual QString openFailureDetail(int device)
    {
        (void)device;
        return QString();
    }
    // Why the device open at this handle, which came up after its open
    // returned, does not work (the SoundFont, the synthesizer library); empty
    // while it is coming up and when it works. Never waits.
    virtual QString startFailure(int32_t handle)
    {
        (void)handle;
        return QString();
    }
};

// Bytes of a short message (1 to 3) by its status; 0 for no short message.
int shortMessageLength(uint8_t status);

// The real devices: the built-in synthesizer, then every ALSA output port.
class MidiDevices : public MidiOutApi {
public:
    static constexpr const char *DefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    static constexpr const char *SynthName = "Built-in GM Synthesizer";

    struct Options {
        std::filesystem::path soundFont = DefaultSoundFont;
        // Sound through the machine's audio when a driver works.
        bool liveAudio = true;
        // List the ALSA sequencer's output ports.
        bool systemPorts = true;
        // When set, the synthesizer renders into memory instead, at the time
        // this clock gives (milliseconds), for writing a WAV file.
        std::function<double()> offlineClock;
        int sampleRate = 44100;
        // Audio drivers to try for live sound; empty: the usual ones.
        std::vector<std::string> audioDrivers;
        // The synthesizer comes up on a worker thread (loading the SoundFont
        // and probing the audio drivers takes a while): open returns at
        // once, and what is sent before it is up waits for it, in order
        // and with its timing. A SoundFont that is not there still fails
        // the open itself. The start cannot be cut short (an audio driver
        // may hang in it), so nothing waits for it but synth(): a close
        // meanwhile drops what waited and returns at once, and the worker
        // gives up what it made itself when it ends.
        bool startInBackground = true;
        // Runs on the worker before the synthesizer is made (tests hold it).
        std::function<void()> beforeStart;
        // The background start waits for releaseStart() (or for anything that
        // needs the synthesizer itself): the program's main window comes up
        // first, without the start competing for the processor.
        bool holdStart = false;
    };

    MidiDevices();
    explicit MidiDevices(Options options);
    ~MidiDevices() override;
    MidiDevices(const MidiDevices &) = delete;
    MidiDevices &operator=(const MidiDevices &) = delete;

    int deviceCount() override;
    int capabilities(int device, MidiOutCaps &caps) override;
    int open(int device, int32_t &handle) override;
    int shortMessage(int32_t handle, uint32_t message) override;
    int close(int32_t handle) override;
    bool hasAudioOutput(int32_t handle) override;
    bool starting(int32_t handle) override;
    QString openFailureDetail(int device) override;
    QString startFailure(int32_t handle) override;
    void releaseStart() override;

    // The synthesizer while it is open (null otherwise); waits for it to
    // come up and take what was sent before.
    BuiltInSynth *synth();

    // Waits, at most for the time given, until no start given up by a close
    // is still running; false when one still is. The program's end asks this
    // before static destructors run under such a worker.
    static bool settleStarts(std::chrono::milliseconds bound);

private:
    struct OpenPort {
        int device = 0;
        std::string name;
        std::unique_ptr<RtMidiOut> out; // null for the synthesizer
    };
    struct SynthStart;
    struct StartEnded;
    void refreshPorts();
    RtMidiOut *enumerator();
    // Waits for a synthesizer coming up; false when it failed.
    bool awaitSynth();
    // The synthesizer that takes messages now; null while it comes up.
    BuiltInSynth *readySynth();
    // Gives up the synthesizer: a start under way is left to end on its own.
    void dropSynth();

    Options m_options;
    bool m_held = false;                   // starts wait for releaseStart()
    std::unique_ptr<BuiltInSynth> m_synth; // made on this thread
    // A start on the worker, shared with it; what it makes is its own.
    std::shared_ptr<SynthStart> m_start;
    // Ends when the last start's worker has ended and given up what it made.
    std::shared_ptr<StartEnded> m_lastEnded;
    std::unique_ptr<RtMidiOut> m_enumerator;
    bool m_noSequencer = false;
    QString m_synthFailure;               // why the synthesizer last failed to open
    std::vector<std::string> m_portNames; // full RtMidi names, device i + 1
    std::map<int32_t, OpenPort> m_open;
    int32_t m_nextHandle = 1;
};

} // namespace qx

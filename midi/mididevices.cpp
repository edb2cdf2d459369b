#include "midi/mididevices.h"

#include "midi/builtinsynth.h"

#include <fluidsynth.h>
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// RtMidi reports every failure by throwing RtMidiError; the device API
// turns them into its result codes.

namespace qx {

namespace {
constexpr const char *kSequencerDevice = "/dev/snd/seq";
} // namespace

int shortMessageLength(uint8_t status)
{
    if (status < 0x80)
        return 0;
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 2;
    case 0xF0: break;
    default: return 3;
    }
    switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF0:
    case 0xF7: return 0; // system exclusive is no short message
    default: return 1;
    }
}

// The synthesizer coming up on its worker, and what was sent to it meanwhile.
struct MidiDevices::SynthStart {
    struct Sent {
        std::chrono::steady_clock::time_point at;
        double offlineMs = 0; // the offline clock when it was sent
        uint32_t message = 0;
    };
    std::mutex mutex;
    std::condition_variable ready;
    bool up = false;     // the synthesizer takes messages directly
    bool failed = false; // it could not be made
    std::deque<Sent> waiting;
    // The start itself, kept while the start is held.
    std::function<void()> run;
    std::thread worker;
};

MidiDevices::MidiDevices() : MidiDevices(Options()) {}

MidiDevices::MidiDevices(Options options) : m_options(std::move(options)), m_held(m_options.holdStart) {}

MidiDevices::~MidiDevices()
{
    endStart();
    m_open.clear();
    m_synth.reset();
}

void MidiDevices::endStart()
{
    if (m_start && m_start->worker.joinable())
        m_start->worker.join();
    m_start.reset();
}

void MidiDevices::releaseStart()
{
    m_held = false;
    if (m_start && m_start->run && !m_start->worker.joinable())
        m_start->worker = std::thread(std::move(m_start->run));
}

bool MidiDevices::awaitSynth()
{
    // Whoever waits for the synthesizer needs it now.
    releaseStart();
    if (m_start) {
        std::unique_lock<std::mutex> lock(m_start->mutex);
        m_start->ready.wait(lock, [this] { return m_start->up || m_start->failed; });
    }
    return m_synth != nullptr;
}

BuiltInSynth *MidiDevices::synth()
{
    awaitSynth();
    return m_synth.get();
}

bool MidiDevices::starting(int32_t handle)
{
    const auto it = m_open.find(handle);
    if (it == m_open.end() || it->second.device != 0 || !m_start)
        return false;
    std::lock_guard<std::mutex> lock(m_start->mutex);
    return !m_start->up && !m_start->failed;
}

RtMidiOut *MidiDevices::enumerator()
{
    if (!m_options.systemPorts || m_noSequencer)
        return nullptr;
    if (!m_enumerator) {
        // Without an ALSA sequencer there are no system ports; RtMidi would
        // say so on the console and throw.
        std::error_code ec;
        if (!std::filesystem::exists(kSequencerDevice, ec)) {
            m_noSequencer = true;
            return nullptr;
        }
        try {
            m_enumerator = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Quexel 4");
        } catch (const RtMidiError &) {
            m_noSequencer = true;
            return nullptr;
        }
    }
    return m_enumerator.get();
}

void MidiDevices::refreshPorts()
{
    m_portNames.clear();
    RtMidiOut *out = enumerator();
    if (!out)
        return;
    try {
        const unsigned n = out->getPortCount();
        for (unsigned i = 0; i < n; ++i)
            m_portNames.push_back(out->getPortName(i));
    } catch (const RtMidiError &) {
        m_portNames.clear();
    }
}

int MidiDevices::deviceCount()
{
    refreshPorts();
    return 1 + static_cast<int>(m_portNames.size());
}

int MidiDevices::capabilities(int device, MidiOutCaps &caps)
{
    if (device < 0 || device > static_cast<int>(m_portNames.size()))
        return MidiErrBadDeviceId;
    caps = MidiOutCaps();
    caps.channelMask = 0xFFFF;
    if (device == 0) {
        caps.name = SynthName;
        caps.driverVersion = (FLUIDSYNTH_VERSION_MAJOR << 8) | FLUIDSYNTH_VERSION_MINOR;
        caps.technology = MidiTechSynth;
        caps.voices = 256;
        caps.notes = 256;
        caps.support = MidiSupportsVolume;
        return MidiOk;
    }
    caps.name = m_portNames[device - 1].substr(0, MidiOutCaps::NameLength);
    caps.technology = MidiTechOutputPort;
    return MidiOk;
}

int MidiDevices::open(int device, int32_t &handle)
{
    if (device < 0 || device > static_cast<int>(m_portNames.size()))
        return MidiErrBadDeviceId;
    OpenPort port;
    port.device = device;
    if (device == 0) {
        if (m_synth || m_start)
            return MidiErrAllocated;
        BuiltInSynth::Options o;
        o.soundFont = m_options.soundFont;
        o.liveAudio = m_options.liveAudio;
        o.offlineClock = m_options.offlineClock;
        o.sampleRate = m_options.sampleRate;
        o.audioDrivers = m_options.audioDrivers;
        m_synthFailure.clear();
        endStart();
        if (!m_options.startInBackground) {
            m_synth = BuiltInSynth::create(o, &m_synthFailure);
            if (!m_synth)
                return MidiErrNoDriver;
        } else {
            // A SoundFont that is not there fails the open, as before; the
            // rest of the start goes beside the caller.
            m_synthFailure = BuiltInSynth::missingSoundFont(o.soundFont);
            if (!m_synthFailure.empty())
                return MidiErrNoDriver;
            m_start = std::make_unique<SynthStart>();
            SynthStart *start = m_start.get();
            start->run = [this, start, o, before = m_options.beforeStart] {
                if (before)
                    before();
                std::string why;
                std::unique_ptr<BuiltInSynth> made = BuiltInSynth::create(o, &why);
                std::unique_lock<std::mutex> lock(start->mutex);
                if (!made) {
                    // Nothing can sound: what waited is dropped, and the
                    // messages from now on fail as they would have.
                    m_synthFailure = why;
                    start->waiting.clear();
                    start->failed = true;
                    start->ready.notify_all();
                    return;
                }
                m_synth = std::move(made);
                BuiltInSynth *synth = m_synth.get();
                // What was sent meanwhile sounds as it was played, only later:
                // every message keeps its distance from the first.
                const auto lag = start->waiting.empty() ? std::chrono::steady_clock::duration::zero()
                                                        : std::chrono::steady_clock::now() - start->waiting.front().at;
                while (!start->waiting.empty()) {
                    const SynthStart::Sent sent = start->waiting.front();
                    start->waiting.pop_front();
                    lock.unlock();
                    if (synth->isOffline()) {
                        synth->sendAt(sent.offlineMs, sent.message);
                    } else {
                        std::this_thread::sleep_until(sent.at + lag);
                        synth->send(sent.message);
                    }
                    lock.lock();
                }
                start->up = true;
                start->ready.notify_all();
            };
            if (!m_held)
                releaseStart();
        }
    } else {
        port.name = m_portNames[device - 1];
        for (const auto &[h, p] : m_open)
            if (p.device != 0 && p.name == port.name)
                return MidiErrAllocated;
        try {
            auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Quexel 4");
            // Ports may have come or gone since the list was read: open by name.
            const unsigned n = out->getPortCount();
            unsigned index = n;
            for (unsigned i = 0; i < n && index == n; ++i)
                if (out->getPortName(i) == port.name)
                    index = i;
            if (index == n)
                return MidiErrBadDeviceId;
            out->openPort(index, "Quexel 4 Out");
            if (!out->isPortOpen())
                return MidiErrUnspecified;
            port.out = std::move(out);
        } catch (const RtMidiError &) {
            return MidiErrNoDriver;
        }
    }
    handle = m_nextHandle++;
    m_open.emplace(handle, std::move(port));
    return MidiOk;
}

int MidiDevices::shortMessage(int32_t handle, uint32_t message)
{
    auto it = m_open.find(handle);
    if (it == m_open.end())
        return MidiErrInvalidHandle;
    const uint8_t status = message & 0xFF;
    const int length = shortMessageLength(status);
    if (length == 0)
        return MidiErrInvalidParam;
    if (it->second.device == 0) {
        if (m_start) {
            std::lock_guard<std::mutex> lock(m_start->mutex);
            if (m_start->failed)
                return MidiErrNoDriver;
            if (!m_start->up) {
                m_start->waiting.push_back({std::chrono::steady_clock::now(),
                                            m_options.offlineClock ? m_options.offlineClock() : 0.0, message});
                return MidiOk;
            }
        }
        return m_synth->send(message);
    }
    std::vector<unsigned char> bytes;
    for (int i = 0; i < length; ++i)
        bytes.push_back(static_cast<unsigned char>((message >> (8 * i)) & 0xFF));
    try {
        it->second.out->sendMessage(&bytes);
    } catch (const RtMidiError &) {
        return MidiErrUnspecified;
    }
    return MidiOk;
}

int MidiDevices::close(int32_t handle)
{
    auto it = m_open.find(handle);
    if (it == m_open.end())
        return MidiErrInvalidHandle;
    int result = MidiOk;
    if (it->second.device == 0) {
        endStart();
        m_synth.reset();
    } else {
        try {
            it->second.out->closePort();
        } catch (const RtMidiError &) {
            result = MidiErrUnspecified; // the port is given up all the same
        }
    }
    m_open.erase(it);
    return result;
}

bool MidiDevices::hasAudioOutput(int32_t handle)
{
    auto it = m_open.find(handle);
    if (it == m_open.end() || it->second.device != 0)
        return true;
    // A synthesizer that could not come up is not heard either.
    if (!awaitSynth())
        return !m_start;
    return !m_synth->audioFailed();
}

std::string MidiDevices::openFailureDetail(int device)
{
    if (device != 0)
        return std::string();
    awaitSynth();
    return m_synthFailure;
}

} // namespace qx

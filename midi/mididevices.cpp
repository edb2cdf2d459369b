#include "midi/mididevices.h"

#include "midi/builtinsynth.h"

#include <fluidsynth.h>
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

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

// Set once a start's worker has ended and given up what it made. A start
// after a close begins only then: the given-up one may hold the audio
// device, which a driver can open for one user only.
struct MidiDevices::StartEnded {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    void set()
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return done; });
    }
};

// The synthesizer coming up on its worker, and what was sent to it meanwhile.
// Shared by the devices and the worker: whichever lets it go last frees it
// and the synthesizer made in it.
struct MidiDevices::SynthStart {
    struct Sent {
        std::chrono::steady_clock::time_point at;
        double offlineMs = 0; // the offline clock when it was sent
        uint32_t message = 0;
    };
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false;     // the worker was started (the devices' thread only)
    bool up = false;        // the synthesizer takes messages directly
    bool failed = false;    // it could not be made
    bool abandoned = false; // closed before it was up
    QString failure;        // why it could not be made
    std::deque<Sent> waiting;
    std::unique_ptr<BuiltInSynth> synth; // the worker's until up
    BuiltInSynth::Options options;
    std::function<void()> before;
    std::shared_ptr<StartEnded> ended = std::make_shared<StartEnded>();
    std::shared_ptr<StartEnded> after; // the start before this one
};

namespace {

// The workers still running, for the program's end.
struct RunningStarts {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

RunningStarts &runningStarts()
{
    // Never destroyed: a worker may end after static destructors began.
    static RunningStarts *const starts = new RunningStarts;
    return *starts;
}

} // namespace

bool MidiDevices::settleStarts(std::chrono::milliseconds bound)
{
    RunningStarts &r = runningStarts();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.ended.wait_for(lock, bound, [&r] { return r.count == 0; });
}

MidiDevices::MidiDevices() : MidiDevices(Options()) {}

MidiDevices::MidiDevices(Options options) : m_options(std::move(options)), m_held(m_options.holdStart) {}

MidiDevices::~MidiDevices()
{
    dropSynth();
    m_open.clear();
}

void MidiDevices::dropSynth()
{
    if (m_start) {
        std::lock_guard<std::mutex> lock(m_start->mutex);
        m_start->abandoned = true;
        m_start->waiting.clear();
        m_start->changed.notify_all();
    }
    // A start that never began has nothing to give up.
    if (m_start && !m_start->begun)
        m_start->ended->set();
    m_start.reset();
    m_synth.reset();
}

void MidiDevices::releaseStart()
{
    m_held = false;
    if (!m_start || m_start->begun)
        return;
    m_start->begun = true;
    {
        RunningStarts &r = runningStarts();
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.count;
    }
    // The worker: makes the synthesizer, then hands it what was sent
    // meanwhile, each message as far after the first as it was sent. A close
    // meanwhile ends it at its next step; what it made goes with the last
    // holder of the start.
    std::thread([start = m_start]() mutable {
        const std::shared_ptr<StartEnded> ended = start->ended;
        {
            SynthStart &s = *start;
            // A start given up before this one ends first; only this worker
            // waits for it.
            if (s.after)
                s.after->wait();
            bool abandoned = false;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                abandoned = s.abandoned;
            }
            if (!abandoned && s.before)
                s.before();
            QString why;
            std::unique_ptr<BuiltInSynth> made;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                abandoned = s.abandoned;
            }
            if (!abandoned)
                made = BuiltInSynth::create(s.options, &why);
            std::unique_lock<std::mutex> lock(s.mutex);
            if (!s.abandoned && !made) {
                // Nothing can sound: what waited is dropped, and the
                // messages from now on fail as they would have.
                s.failure = why;
                s.waiting.clear();
                s.failed = true;
            } else if (!s.abandoned) {
                s.synth = std::move(made);
                BuiltInSynth *synth = s.synth.get();
                // What was sent meanwhile sounds as it was played, only
                // later: every message keeps its distance from the first.
                const auto lag = s.waiting.empty() ? std::chrono::steady_clock::duration::zero()
                                                   : std::chrono::steady_clock::now() - s.waiting.front().at;
                while (!s.waiting.empty() && !s.abandoned) {
                    const SynthStart::Sent sent = s.waiting.front();
                    s.waiting.pop_front();
                    if (synth->isOffline()) {
                        lock.unlock();
                        synth->sendAt(sent.offlineMs, sent.message);
                        lock.lock();
                    } else if (!s.changed.wait_until(lock, sent.at + lag, [&s] { return s.abandoned; })) {
                        synth->send(sent.message);
                    }
                }
                s.up = !s.abandoned;
            }
            s.changed.notify_all();
            lock.unlock();
            // Made after a close: given up here, on this thread.
            made.reset();
            start.reset();
        }
        ended->set();
        RunningStarts &r = runningStarts();
        std::lock_guard<std::mutex> lock(r.mutex);
        --r.count;
        r.ended.notify_all();
    }).detach();
}

bool MidiDevices::awaitSynth()
{
    // Whoever waits for the synthesizer needs it now.
    releaseStart();
    if (m_start) {
        std::unique_lock<std::mutex> lock(m_start->mutex);
        m_start->changed.wait(lock, [this] { return m_start->up || m_start->failed; });
    }
    return readySynth() != nullptr;
}

BuiltInSynth *MidiDevices::readySynth()
{
    if (!m_start)
        return m_synth.get();
    std::lock_guard<std::mutex> lock(m_start->mutex);
    // Once up, the worker leaves the synthesizer alone.
    return m_start->up ? m_start->synth.get() : nullptr;
}

BuiltInSynth *MidiDevices::synth()
{
    awaitSynth();
    return readySynth();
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
        if (!m_options.startInBackground) {
            m_synth = BuiltInSynth::create(o, &m_synthFailure);
            if (!m_synth)
                return MidiErrNoDriver;
        } else {
            // A SoundFont that is not there fails the open, as before; the
            // rest of the start goes beside the caller.
            m_synthFailure = BuiltInSynth::missingSoundFont(o.soundFont);
            if (!m_synthFailure.isEmpty())
                return MidiErrNoDriver;
            m_start = std::make_shared<SynthStart>();
            m_start->options = std::move(o);
            m_start->before = m_options.beforeStart;
            m_start->after = std::exchange(m_lastEnded, m_start->ended);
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
        BuiltInSynth *synth = readySynth();
        return synth ? synth->send(message) : static_cast<int>(MidiErrNoDriver);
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
        // A start under way is not waited for: what waited for it is
        // dropped, and the worker gives up what it makes.
        dropSynth();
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
    if (m_start) {
        std::lock_guard<std::mutex> lock(m_start->mutex);
        // Not known while it comes up; one that could not come up is not
        // heard either.
        if (!m_start->up)
            return !m_start->failed;
    }
    const BuiltInSynth *synth = readySynth();
    return synth && !synth->audioFailed();
}

QString MidiDevices::openFailureDetail(int device)
{
    if (device != 0)
        return QString();
    return m_synthFailure;
}

QString MidiDevices::startFailure(int32_t handle)
{
    const auto it = m_open.find(handle);
    if (it == m_open.end() || it->second.device != 0 || !m_start)
        return QString();
    std::lock_guard<std::mutex> lock(m_start->mutex);
    return m_start->failed ? m_start->failure : QString();
}

} // namespace qx

/*
 * A hand-driven clock and a recording MIDI output API for tests. FakeClock only moves when a test
 * calls advance, which fires due timers in time order. Each timer shares an Entry with the clock,
 * so a start, stop or destroy is seen at the next scan. RecordingDevices answers from a list of
 * capability records and logs every open, message and close. It checks handles against
 * openHandles, which open fills and close empties.
 */
#include "tests/midi/fakemidi.h"

#include <algorithm>
#include <cstdio>

namespace qx::test {

class FakeClock::FakeTimer : public PlayClock::Timer {
public:
    FakeTimer(FakeClock &clock, std::shared_ptr<Entry> entry) : m_clock(clock), m_entry(std::move(entry)) {}
    // The clock still holds this Entry, so clearing the callback as well as the flag keeps advance
    // from ever firing it again.
    ~FakeTimer() override { m_entry->active = false; m_entry->callback = nullptr; }
    void start(int ms, bool periodic) override
    {
        m_entry->active = true;
        m_entry->periodic = periodic;
        // A period of at least 1 ms makes each periodic firing move due forward, so advance always
        // ends; start(0, true) fires now and then every 1 ms.
        m_entry->period = std::max(ms, 1);
        m_entry->due = m_clock.m_now + std::max(ms, 0);
        // A fresh order puts this timer after any other timer already due at the same time.
        m_entry->order = ++m_clock.m_order;
    }
    void stop() override { m_entry->active = false; }
    bool isActive() const override { return m_entry->active; }

private:
    FakeClock &m_clock;
    std::shared_ptr<Entry> m_entry;
};

std::unique_ptr<PlayClock::Timer> FakeClock::createTimer(std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>();
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    return std::make_unique<FakeTimer>(*this, entry);
}

void FakeClock::advance(double ms)
{
    const double target = m_now + ms;
    for (;;) {
        std::shared_ptr<Entry> next;
        for (const auto &e : m_entries)
            if (e->active && e->callback && e->due <= target
                && (!next || e->due < next->due || (e->due == next->due && e->order < next->order)))
                next = e;
        if (!next)
            break;
        // Picks the earliest due, ties going to the lowest order. Example: a 10 ms periodic and a
        // 15 ms one-shot, both started at 0, advanced by 25, fire at 10, 15 and 20, and time then
        // stops at 25.
        m_now = std::max(m_now, next->due);
        if (next->periodic) {
            next->due += next->period;
            next->order = ++m_order;
        } else {
            next->active = false;
        }
        // Copied first, so the running callback survives even if it destroys its own timer.
        auto callback = next->callback;
        callback();
    }
    m_now = std::max(m_now, target);
}

MidiOutCaps RecordingDevices::synth(const std::string &name)
{
    MidiOutCaps c;
    c.name = name;
    c.technology = MidiTechSynth;
    c.voices = 32;
    c.notes = 32;
    c.channelMask = 0xFFFF;
    return c;
}

MidiOutCaps RecordingDevices::port(const std::string &name)
{
    MidiOutCaps c;
    c.name = name;
    c.technology = MidiTechOutputPort;
    return c;
}

int RecordingDevices::capabilities(int device, MidiOutCaps &caps)
{
    if (device < 0 || device >= deviceCount())
        return MidiErrBadDeviceId;
    caps = devices[device];
    return MidiOk;
}

int RecordingDevices::open(int device, int32_t &handle)
{
    if (device < 0 || device >= deviceCount())
        return MidiErrBadDeviceId;
    if (std::find(failOpen.begin(), failOpen.end(), device) != failOpen.end())
        return MidiErrAllocated;
    // Handles count up, so each open gets a new one, even for a device already open.
    handle = m_next++;
    opened.push_back(device);
    openHandles.emplace_back(handle, device);
    return MidiOk;
}

int RecordingDevices::shortMessage(int32_t handle, uint32_t message)
{
    // Recorded before any check, so refused messages and unknown handles still appear in sent; the
    // time is 0 without a clock.
    sent.push_back({m_clock ? m_clock->now() : 0.0, handle, message});
    if (refuseMessagesWith)
        return refuseMessagesWith;
    for (const auto &h : openHandles)
        if (h.first == handle)
            return MidiOk;
    return MidiErrInvalidHandle;
}

int RecordingDevices::close(int32_t handle)
{
    closed.push_back(handle);
    auto it = std::find_if(openHandles.begin(), openHandles.end(), [&](auto &h) { return h.first == handle; });
    if (it == openHandles.end())
        return MidiErrInvalidHandle;
    openHandles.erase(it);
    return MidiOk;
}

std::string messageText(uint32_t message)
{
    char buf[16];
    // Lowest byte first: 0x7F07B0 gives "B0 07 7F", which is eight characters plus the terminator
    // in buf.
    std::snprintf(buf, sizeof buf, "%02X %02X %02X", message & 0xFF, (message >> 8) & 0xFF,
                  (message >> 16) & 0xFF);
    return buf;
}

std::vector<std::string> RecordingDevices::texts() const
{
    std::vector<std::string> out;
    for (const auto &m : sent)
        out.push_back(messageText(m.message));
    return out;
}

} // namespace qx::test

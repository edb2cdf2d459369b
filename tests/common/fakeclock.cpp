/*
 * Each timer is an entry shared by the clock's list and its timer object; advance rescans the list
 * each round, so a timer that a callback starts also fires in that advance when due.
 */
#include "tests/common/fakeclock.h"

#include <algorithm>

namespace qx::test {

class FakeClock::FakeTimer : public PlayClock::Timer {
public:
    FakeTimer(FakeClock &clock, std::shared_ptr<Entry> entry) : m_clock(clock), m_entry(std::move(entry)) {}
    ~FakeTimer() override
    {
        m_entry->active = false;
        m_entry->callback = nullptr;
    }
    void start(int ms, bool periodic) override
    {
        m_entry->active = true;
        m_entry->periodic = periodic;
        // A period of at least 1 ms keeps a periodic timer from staying due at one moment forever.
        m_entry->period = std::max(ms, 1);
        m_entry->due = m_clock.m_now + std::max(ms, 0);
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
            if (e->active && e->callback && e->due <= target &&
                (!next || e->due < next->due || (e->due == next->due && e->order < next->order)))
                next = e;
        if (!next)
            break;
        m_now = std::max(m_now, next->due);
        if (next->periodic) {
            next->due += next->period;
            // The new order puts it after timers due at the same moment; a 10 ms periodic timer
            // advanced 25 ms fires at 10 and 20.
            next->order = ++m_order;
        } else {
            next->active = false;
        }
        // The copy keeps the function alive if the callback destroys its timer, which clears the
        // entry's callback.
        auto callback = next->callback;
        callback();
    }
    m_now = std::max(m_now, target);
}

} // namespace qx::test

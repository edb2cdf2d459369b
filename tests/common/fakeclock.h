// A clock that tests move by hand (shared by the tests of the player's callers).
#pragma once

#include "midi/playclock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qx::test {

// Timers fire only when the test advances the clock, in time order (timers
// due at the same moment in the order they were started).
class FakeClock : public PlayClock {
public:
    double now() const override { return m_now; }
    std::unique_ptr<Timer> createTimer(std::function<void()> callback) override;
    // Runs every timer due up to now + ms, then sets the clock there.
    void advance(double ms);
    void advanceTo(double t) { advance(t - m_now); }

private:
    struct Entry {
        std::function<void()> callback;
        bool active = false;
        bool periodic = false;
        int period = 0;
        double due = 0;
        uint64_t order = 0;
    };
    class FakeTimer;
    double m_now = 0;
    uint64_t m_order = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace qx::test

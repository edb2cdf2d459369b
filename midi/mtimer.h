// The interval timer that paces the steps of a fade: one timer at a time,
// whose callback only raises a flag.
#pragma once

#include "midi/playclock.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace qx {

class MTimer {
public:
    explicit MTimer(PlayClock &clock);

    int32_t ApiTimerId = 0;
    bool ApiTimerElapsed = false;

    void StartApiTimer(int32_t milliseconds);
    void StopApiTimer();
    bool ApiTimerRunning() const { return ApiTimerId != 0; }
    // The timer's callback.
    void ApiTimerProc();

    // Told after each callback: the fade that waits for the flag.
    std::function<void()> onElapsed;

private:
    std::unique_ptr<PlayClock::Timer> m_timer;
    int32_t m_lastId = 0;
};

} // namespace qx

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

    // Who is told after each callback: the player whose fade waits for the
    // flag. A player that goes clears only its own listener, so a player
    // created in its place keeps hearing the timer.
    void setListener(const void *owner, std::function<void()> listener);
    void clearListener(const void *owner);

private:
    const void *m_owner = nullptr;
    std::function<void()> m_listener;
    std::unique_ptr<PlayClock::Timer> m_timer;
    int32_t m_lastId = 0;
};

} // namespace qx

/*
 * Runs one periodic clock timer whose callback raises ApiTimerElapsed and then calls the single
 * registered listener. A nonzero ApiTimerId marks the timer as running, and stopping resets it to
 * 0.
 */
#include "midi/mtimer.h"

namespace qx {

MTimer::MTimer(PlayClock &clock) : m_timer(clock.createTimer([this] { ApiTimerProc(); })) {}

void MTimer::StartApiTimer(int32_t milliseconds)
{
    ApiTimerElapsed = false;
    // The flag is cleared even when the start is skipped because a timer already runs or the wait
    // is not positive.
    if (ApiTimerId != 0 || milliseconds <= 0)
        return;
    m_timer->start(milliseconds, true);
    // Wraps to 1 after INT32_MAX, so a running timer's id is never 0.
    m_lastId = m_lastId == INT32_MAX ? 1 : m_lastId + 1;
    ApiTimerId = m_lastId;
}

void MTimer::StopApiTimer()
{
    if (ApiTimerId == 0)
        return;
    m_timer->stop();
    ApiTimerId = 0;
}

void MTimer::ApiTimerProc()
{
    ApiTimerElapsed = true;
    if (m_listener)
        m_listener();
}

void MTimer::setListener(const void *owner, std::function<void()> listener)
{
    m_owner = owner;
    m_listener = std::move(listener);
}

void MTimer::clearListener(const void *owner)
{
    if (m_owner != owner)
        return;
    m_owner = nullptr;
    m_listener = nullptr;
}

} // namespace qx

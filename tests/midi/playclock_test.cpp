// The program's timers for the player (Qt's event loop): how often they fire
// and how the callback stops or re-arms them. No timing is checked here.
#include "midi/playclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>

namespace qx {
namespace {

// Runs the event loop until done() or a generous deadline.
void runUntil(const std::function<bool()> &done, int deadlineMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < deadlineMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

// Lets whatever is due within ms fire.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(QtPlayClockTest, PeriodicTimerTicksUntilTheCallbackStopsIt)
{
    QtPlayClock clock;
    int ticks = 0;
    std::unique_ptr<PlayClock::Timer> timer;
    timer = clock.createTimer([&] {
        if (++ticks == 3)
            timer->stop();
    });
    timer->start(2, true);
    EXPECT_TRUE(timer->isActive());
    runUntil([&] { return ticks >= 3; });
    settle(30);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isActive());
}

TEST(QtPlayClockTest, OneShotFiresOnceAndARestartInTheCallbackHolds)
{
    QtPlayClock clock;
    int ticks = 0;
    std::unique_ptr<PlayClock::Timer> timer;
    timer = clock.createTimer([&] {
        // The first tick re-arms as a one-shot: exactly one more follows.
        if (++ticks == 1)
            timer->start(2, false);
    });
    timer->start(2, true);
    runUntil([&] { return ticks >= 2; });
    settle(30);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timer->isActive());
}

TEST(QtPlayClockTest, ClockRunsForward)
{
    QtPlayClock clock;
    const double a = clock.now();
    settle(3);
    EXPECT_GT(clock.now(), a);
}

} // namespace
} // namespace qx

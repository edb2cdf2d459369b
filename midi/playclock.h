// Time and timers for the player. The program uses Qt's timers on the
// user-interface thread; tests put a clock of their own in its place so
// that every step can be driven without waiting.
#pragma once

#include <functional>
#include <memory>

class QElapsedTimer;

namespace qx {

class PlayClock {
public:
    // One timer that calls back on the user-interface thread.
    class Timer {
    public:
        virtual ~Timer() = default;
        // Starts (or restarts) the countdown.
        virtual void start(int ms, bool periodic) = 0;
        virtual void stop() = 0;
        virtual bool isActive() const = 0;
    };

    virtual ~PlayClock() = default;
    // Milliseconds since the clock began.
    virtual double now() const = 0;
    virtual std::unique_ptr<Timer> createTimer(std::function<void()> callback) = 0;
};

// Qt's precise timers and a monotonic clock.
class QtPlayClock : public PlayClock {
public:
    QtPlayClock();
    ~QtPlayClock() override;
    double now() const override;
    std::unique_ptr<Timer> createTimer(std::function<void()> callback) override;

private:
    std::unique_ptr<QElapsedTimer> m_elapsed;
};

} // namespace qx

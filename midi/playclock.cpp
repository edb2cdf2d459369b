#include "midi/playclock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>

namespace qx {

namespace {

// A periodic timer keeps to its grid of start + k x interval: each period is
// a one-shot timer aimed at the next point of the grid, so that a tick
// delivered late does not make the next one late too (Qt's own periodic
// timers drift towards the end of each millisecond).
class QtTimer : public PlayClock::Timer {
public:
    QtTimer(const QElapsedTimer &clock, std::function<void()> callback)
        : m_clock(clock), m_callback(std::move(callback))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
    }
    void start(int ms, bool periodic) override
    {
        m_periodic = periodic;
        m_period = ms < 1 ? 1 : ms;
        m_due = now() + (ms < 0 ? 0 : ms);
        m_timer.start(ms < 0 ? 0 : ms);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1.0e6; }
    void fire()
    {
        // Re-armed before the callback runs, which may stop or restart it.
        if (m_periodic) {
            const double t = now();
            do
                m_due += m_period;
            while (m_due <= t);
            m_timer.start(static_cast<int>(std::lround(m_due - t)));
        }
        m_callback();
    }

    const QElapsedTimer &m_clock;
    std::function<void()> m_callback;
    QTimer m_timer;
    bool m_periodic = false;
    int m_period = 1;
    double m_due = 0;
};

} // namespace

QtPlayClock::QtPlayClock() : m_elapsed(std::make_unique<QElapsedTimer>())
{
    m_elapsed->start();
}

QtPlayClock::~QtPlayClock() = default;

double QtPlayClock::now() const
{
    return static_cast<double>(m_elapsed->nsecsElapsed()) / 1.0e6;
}

std::unique_ptr<PlayClock::Timer> QtPlayClock::createTimer(std::function<void()> callback)
{
    return std::make_unique<QtTimer>(*m_elapsed, std::move(callback));
}

} // namespace qx

#include "midi/playclock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qx {

namespace {

class QtTimer : public PlayClock::Timer {
public:
    explicit QtTimer(std::function<void()> callback)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [cb = std::move(callback)] { cb(); });
    }
    void start(int ms, bool periodic) override
    {
        m_timer.setSingleShot(!periodic);
        m_timer.start(ms < 0 ? 0 : ms);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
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
    return std::make_unique<QtTimer>(std::move(callback));
}

} // namespace qx

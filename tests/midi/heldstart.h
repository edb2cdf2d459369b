// A synthesizer start held on a latch until the test opens it. Should
// anything wait for the start, the latch opens by itself after a long
// while and says so: the test then fails instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qx::test {

class StartLatch {
public:
    // For MidiDevices::Options::beforeStart; the latch lives as long as the
    // start that waits on it.
    static std::function<void()> hold(const std::shared_ptr<StartLatch> &latch)
    {
        return [latch] { latch->wait(); };
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // The start waited on the latch until it opened by itself.
    bool openedByItself()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_byItself;
    }
    // The start has reached the latch.
    bool waitUntilReached()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_reached; });
    }

private:
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_reached = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; }))
            m_byItself = m_open = true;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_reached = false;
    bool m_byItself = false;
};

} // namespace qx::test

// Work that waits for a window to be on the screen.
#include "platform/widgets/whenonscreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace qx {
namespace {

// Lets the event loop run until done() or a bound passes.
template <typename Done>
void spinUntil(Done done, int boundMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(WhenOnScreen, RunsOnceAfterTheWindowIsExposed)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    int runs = 0;
    bool exposedWhenRun = false;
    WhenOnScreen(&window, [&] {
        ++runs;
        exposedWhenRun = window.windowHandle() && window.windowHandle()->isExposed();
    });
    EXPECT_EQ(runs, 0); // never from inside the call
    spinUntil([&] { return runs > 0; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(exposedWhenRun);
    // Later exposes run nothing more.
    window.hide();
    window.show();
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(runs, 1);
}

// A window that is never exposed runs the work all the same, at the latest
// bound; one gone before runs nothing.
TEST(WhenOnScreen, AWindowNeverExposedRunsItLaterAndOneGoneNever)
{
    int hiddenRuns = 0;
    {
        QWidget window;
        window.show();
        window.hide();
        WhenOnScreen(&window, [&] { ++hiddenRuns; }, 50);
        spinUntil([&] { return hiddenRuns > 0; });
    }
    EXPECT_EQ(hiddenRuns, 1);

    int goneRuns = 0;
    {
        auto window = std::make_unique<QWidget>();
        window->show();
        WhenOnScreen(window.get(), [&] { ++goneRuns; }, 50);
    }
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(goneRuns, 0);
}

} // namespace
} // namespace qx

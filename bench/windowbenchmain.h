// The main() of the benchmarks that drive windows: Qt's offscreen platform
// unless another is set, an application that a closed window does not end,
// every message box answered at once (by `answer`, else its default), and
// `done` run after the last benchmark, while the application still exists.
#pragma once

#include "platform/dialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>

namespace qx::bench {

inline int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &done = {},
                               dialogs::MessageBoxHandler answer = {})
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!answer)
        answer = [](const dialogs::MessageBoxRequest &r) { return dialogs::defaultAnswer(r.style); };
    dialogs::setMessageBoxHandler(std::move(answer));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (done)
        done();
    dialogs::resetHandlers();
    return 0;
}

} // namespace qx::bench

/*
 * Runs external programs through QProcess with an empty argument list. RunAndWait starts the
 * program and spins a local event loop until it finishes, fails to start, or the optional limit
 * fires. StartDetached hands the program off without waiting.
 */
#include "online/core/process.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace qx::online {

namespace fs = std::filesystem;

bool MakeExecutableForOwner(const fs::path &file)
{
    std::error_code ec;
    // Adds the owner's run and read bits to those already set, and reports failure through the
    // error code rather than an exception.
    fs::permissions(file, fs::perms::owner_exec | fs::perms::owner_read, fs::perm_options::add, ec);
    return !ec;
}

int RunAndWait(const fs::path &program, int limitSeconds)
{
    // Owned by the application: a program that outlives the wait is not
    // killed with it.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(QString::fromStdString(program.string()));
    process->setArguments({});
    // Frees the process whenever it ends, even long after the wait has returned.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failed start quits the loop here; other errors are left to finished or the limit.
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    // With a limit of 0 or less no timer runs, and the wait lasts until the program ends.
    if (limitSeconds > 0) {
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(limitSeconds * 1000);
    }
    process->start();
    // A failure reported during start is handled before the loop runs: the process is deleted at
    // once.
    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart) {
        delete process;
        return 0;
    }
    loop.exec();
    // A program that never started sends no finished signal, so its deletion is queued here.
    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)
        process->deleteLater();
    return 0;
}

bool StartDetached(const fs::path &program)
{
    return QProcess::startDetached(QString::fromStdString(program.string()), {});
}

} // namespace qx::online

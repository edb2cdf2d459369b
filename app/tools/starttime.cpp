// Starts the program as main() does, with the program folder of the build,
// and prints the time from main() to the main window being on the screen.
// With --shots <folder> it also writes screenshots of the whole screen:
// "init.png" with the start-up window, "splash.png" while the main window is loading (once the formula table is
// read), "main.png" when it is up, then "menu.png" with the Help menu open
// and "about.png" with the about box. Run it under Xvfb for the pictures.
#include "app/wiring.h"
#include "foundation/errorlog.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void Shoot(const QString &folder, const char *name)
{
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    if (QScreen *s = QGuiApplication::primaryScreen())
        s->grabWindow(0).save(folder + QLatin1Char('/') + QLatin1String(name));
}

// Lets the windows paint for a while.
void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char **argv)
{
    const auto t0 = std::chrono::steady_clock::now();
    QString shots;
    std::string program = QX_PROGRAM_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--shots") == 0)
            shots = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--program") == 0)
            program = argv[i + 1];
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora4"));
    QApplication::setQuitOnLastWindowClosed(false);
    qx::dialogs::setApplicationTitle("Quexel 4");

    auto ctx = std::make_unique<qx::AppContext>(qx::FoundationContext(
        qx::Folders(program, qx::Folders::defaultUserFolder()), qx::SettingsStore::fromEnvironment()));
    ctx->midiApi = std::make_unique<qx::MidiDevices>();
    ctx->midi = std::make_unique<qx::MidiOut>(ctx->foundation, *ctx->midiApi);
    qx::wireProgram(*ctx);

    if (!shots.isEmpty()) {
        // The update check runs while the start-up window is up.
        auto check = ctx->hooks.CheckForUpdate;
        ctx->hooks.CheckForUpdate = [check, shots](qx::AppContext &c, bool &show) {
            Settle(200);
            Shoot(shots, "init.png");
            // A build without the update check has none: no error.
            if (check)
                check(c, show);
        };
        // The patch selection runs once the formula table is read: the
        // splash then shows its progress part of the way.
        auto select = ctx->hooks.SelectSavedPatch;
        ctx->hooks.SelectSavedPatch = [select, shots](qx::AppContext &c) {
            Shoot(shots, "splash.png");
            if (!select)
                throw qx::RuntimeError(qx::ErrObjectNotSet, std::string("The patch selection is ") + qx::kNotAvailable);
            select(c);
        };
    }

    const auto t1 = std::chrono::steady_clock::now();
    qx::Main(*ctx);
    const auto t2 = std::chrono::steady_clock::now();
    if (!ctx->main) {
        std::fprintf(stderr, "the main window did not come up\n");
        return 1;
    }
    QElapsedTimer wait;
    wait.start();
    while (!(ctx->main->windowHandle() && ctx->main->windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto t3 = std::chrono::steady_clock::now();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("start to main window shown: %.1f ms (set-up %.1f ms, start routine and load %.1f ms, "
                "until on screen %.1f ms)\n",
                ms(t0, t3), ms(t0, t1), ms(t1, t2), ms(t2, t3));
    if (!shots.isEmpty()) {
        Settle(500);
        Shoot(shots, "main.png");
        // The Help menu open, then the about box.
        QMenu *help = ctx->main->mnuHelp;
        help->popup(ctx->main->mapToGlobal(
            QPoint(ctx->main->menuBar()->actionGeometry(help->menuAction()).left(), ctx->main->menuBar()->height())));
        Settle(300);
        Shoot(shots, "menu.png");
        help->hide();
        ctx->main->mnuHelpItem_Click(21);
        Settle(300);
        Shoot(shots, "about.png");
    }

    qx::unloadWindows(*ctx);
    return 0;
}

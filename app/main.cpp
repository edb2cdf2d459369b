#include "app/wiring.h"
#include "midi/mididevices.h"
#include "platform/dialogs.h"
#include "platform/librarycheck.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Qt aborts when no display can be opened, after lines of its own about
// platform plugins. While the application object is made, its messages are
// held: a fatal one ends the program with one line of ours and an exit
// code; otherwise they go on to the usual handler afterwards.
struct HeldMessage {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};
std::vector<HeldMessage> g_held;

void holdWhileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const std::string platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
        const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
        std::string where;
        if (!platform.empty() && platform.rfind("xcb", 0) != 0)
            where = " (platform \"" + platform + "\")";
        else if (display.empty())
            where = " (DISPLAY is not set)";
        else
            where = " (DISPLAY " + display + ")";
        std::fprintf(stderr, "quexel4: no display could be opened%s\n", where.c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    g_held.push_back({type, context.category, context.file, context.function, context.line, text});
}

void passHeldMessages(QtMessageHandler handler)
{
    for (const HeldMessage &m : g_held) {
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        if (handler)
            handler(m.type, context, m.text);
    }
    g_held.clear();
}

} // namespace

int main(int argc, char **argv)
{
    const QtMessageHandler usual = qInstallMessageHandler(holdWhileStarting);
    QApplication app(argc, argv);
    qInstallMessageHandler(usual);
    passHeldMessages(usual);
    QApplication::setApplicationName(QStringLiteral("pelmora4"));
    // The main window's exit ends the program, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    qx::dialogs::setApplicationTitle("Quexel 4");

    auto ctx = qx::AppContext::fromEnvironment();
    qx::setUpProgramMidi(*ctx);

    qx::wireProgram(*ctx);

    qx::Main(*ctx);
    int rc = 0;
    if (!ctx->shell.Exiting)
        rc = app.exec();

    qx::unloadWindows(*ctx);
    qx::stopLibraryVerification();
    ctx.reset();
    // A synthesizer start that a close gave up ends on its own worker; one
    // that hangs (an audio driver that does not return) is not waited for
    // beyond a second, and the static destructors do not run under it.
    if (!qx::MidiDevices::settleStarts(std::chrono::seconds(1))) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}

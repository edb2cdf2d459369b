#include "app/wiring.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QApplication>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora4"));
    // The main window's exit ends the program, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    qx::dialogs::setApplicationTitle("Quexel 4");

    auto ctx = qx::AppContext::fromEnvironment();
    ctx->midiApi = std::make_unique<qx::MidiDevices>();
    ctx->midi = std::make_unique<qx::MidiOut>(ctx->foundation, *ctx->midiApi);

    qx::wireProgram(*ctx);

    qx::Main(*ctx);
    int rc = 0;
    if (!ctx->shell.Exiting)
        rc = app.exec();

    qx::unloadWindows(*ctx);
    return rc;
}

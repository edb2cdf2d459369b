// The orderly exit: the save prompts (a cancel stops it), the window
// layout, the other windows, the timer, the MIDI output, the library check's
// worker, then the program ends through the application's own exit so that
// settings are synced and the devices closed.
#include "foundation/errorlog.h"
#include "platform/librarycheck.h"
#include "shell/appcontext.h"
#include "shell/docking.h"
#include "shell/qxmain.h"

#include <QCoreApplication>
#include <functional>

namespace qx {

void QXMain::Exit_QX()
{
    if (m_ctx.shell.Exiting)
        return;
    if (ExitSavePrompts())
        ExitAfterPrompts();
}

bool QXMain::ExitSavePrompts()
{
    AppContext &c = m_ctx;
    ShellState &sh = c.shell;
    // Each step runs under its own handler: a failing step is logged and
    // the next one runs.
    const auto Guarded = [&](const std::function<void()> &body) { runLogged(c.foundation, "QXMain", "Exit_QX", body); };
    Guarded([&] { sh.CloseCancelled = false; });
    if (sh.ChordPageOpen) {
        Guarded([&] {
            int16_t answer = 0;
            if (c.hooks.Exit_ChordPage)
                c.hooks.Exit_ChordPage(c, answer);
        });
        if (sh.CloseCancelled)
            return false;
    }
    if (sh.BookOpen) {
        Guarded([&] {
            if (c.hooks.Exit_Book)
                c.hooks.Exit_Book(c);
        });
        if (sh.CloseCancelled)
            return false;
    }
    return true;
}

void QXMain::ExitAfterPrompts()
{
    AppContext &c = m_ctx;
    ShellState &sh = c.shell;
    const auto Guarded = [&](const std::function<void()> &body) { runLogged(c.foundation, "QXMain", "Exit_QX", body); };
    Guarded([&] {
        if (c.windows.count() > 1)
            SaveWindowPositions(c);
    });
    Guarded([&] {
        const int n = c.windows.count();
        for (int k = 1; k < n; ++k) {
            const auto loaded = c.windows.list();
            if (loaded.size() < 2)
                break;
            // The second window each time: the windows close in load order;
            // one that refuses stays and gets the next request again.
            c.windows.unload(loaded[1]);
        }
    });
    Guarded([&] { UnregisterDockWindow(c, this); });
    Guarded([&] {
        if (c.hooks.ApiTimerRunning && c.hooks.ApiTimerRunning(c) && c.hooks.StopApiTimer)
            c.hooks.StopApiTimer(c);
    });
    Guarded([&] {
        if (c.midi && c.midi->MidiDeviceOpen)
            for (int16_t channel = 0; channel <= 15; ++channel) {
                c.midi->MidiControlChange(120, 0, channel);
                c.midi->MidiControlChange(7, 127, channel);
            }
    });
    Guarded([&] {
        if (c.midi)
            c.midi->MidiCloseOutput();
    });
    // The library check's worker is stopped within the library it hashes:
    // nothing it would write comes after the exit.
    Guarded([&] { stopLibraryVerification(); });
    Guarded([&] { c.foundation.InstrumentResources = LoadRes(); });
    sh.Exiting = true;
    Guarded([&] { close(); });
    // The program ends at the end of this event: no further handlers run.
    QCoreApplication::exit(0);
}

} // namespace qx

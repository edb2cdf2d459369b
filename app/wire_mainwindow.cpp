/*
 * Wiring entered as "mainwindow": it sets the shell's createPanels hook, which builds QXPanels for
 * a given context and main window.
 */
#include "app/wiring.h"

#include "mainwindow/panels.h"
#include "midi/mtimer.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"

namespace qx {

namespace {

void wireMainWindow(AppContext &ctx)
{
    // Each call returns new panels that the caller owns.
    ctx.hooks.createPanels = [](AppContext &c, QXMain &main) -> std::unique_ptr<MainPanels> {
        return std::make_unique<QXPanels>(c, main);
    };
}

[[maybe_unused]] const bool wired = registerWiring("mainwindow", wireMainWindow);

} // namespace

} // namespace qx

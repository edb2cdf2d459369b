#include "app/wiring.h"

#include "mainwindow/panels.h"
#include "midi/mtimer.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"

namespace qx {

void wireMainWindow(AppContext &ctx)
{
    ctx.hooks.createPanels = [](AppContext &c, QXMain &main) -> std::unique_ptr<MainPanels> {
        return std::make_unique<QXPanels>(c, main);
    };
}

} // namespace qx

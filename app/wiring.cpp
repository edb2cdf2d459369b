#include "app/wiring.h"

#include "platform/widgets/dialogs.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"

#include <QWidget>

namespace qx {

void wireProgram(AppContext &ctx)
{
    dialogs::installQtDialogs();
    wireMidi(ctx);
    wireMainWindow(ctx);
    wireVoicings(ctx);
    wireReverseLookup(ctx);
    wireScales(ctx);
    wireHarmony(ctx);
    wirePages(ctx);
    wireImaging(ctx);
    wireOnline(ctx);
}

void unloadWindows(AppContext &ctx)
{
    for (QWidget *w : ctx.windows.list())
        if (w != ctx.main)
            delete w;
    delete ctx.main;
    ctx.main = nullptr;
}

} // namespace qx

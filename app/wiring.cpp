#include "app/wiring.h"

#include "platform/widgets/dialogs.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"

#include <QWidget>
#include <map>

namespace qx {

namespace {

// By folder name: the wire files enter themselves before main() runs, in no
// fixed order, and each wires only its own folder's windows and hooks.
std::map<std::string, WireFunction> &Wirings()
{
    static std::map<std::string, WireFunction> wirings;
    return wirings;
}

} // namespace

bool registerWiring(const char *folder, WireFunction wire)
{
    Wirings()[folder] = wire;
    return true;
}

bool wireFolder(AppContext &ctx, const std::string &folder)
{
    const auto it = Wirings().find(folder);
    if (it == Wirings().end())
        return false;
    it->second(ctx);
    return true;
}

void wireProgram(AppContext &ctx)
{
    dialogs::installQtDialogs();
    for (const auto &[folder, wire] : Wirings())
        wire(ctx);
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

// The reverse lookup window into the shell: its loader by window name,
// which also enables the View item and both "ORL" buttons.
#include "app/wiring.h"

#include "reverselookup/window/frevlookup.h"
#include "shell/appcontext.h"

namespace qx {

void wireReverseLookup(AppContext &ctx)
{
    ctx.hooks.loaders["fRevLookup"] = [](AppContext &c) -> QWidget * { return new fRevLookup(c); };
}

} // namespace qx

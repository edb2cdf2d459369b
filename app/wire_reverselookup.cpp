// The reverse lookup window into the shell: its loader by window name,
// which also enables the View item and both "ORL" buttons.
#include "app/wiring.h"

#include "reverselookup/window/frevlookup.h"
#include "shell/appcontext.h"

namespace qx {

namespace {

void wireReverseLookup(AppContext &ctx)
{
    ctx.hooks.setLoader(WindowKey::ReverseLookup, [](AppContext &c) -> QWidget * { return new fRevLookup(c); });
}

[[maybe_unused]] const bool wired = registerWiring("reverselookup", wireReverseLookup);

} // namespace

} // namespace qx

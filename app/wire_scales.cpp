// The fretboard and scale diagram window into the shell: its loader by window name.
#include "app/wiring.h"

#include "scales/frmscalediagram.h"
#include "shell/appcontext.h"

namespace qx {

namespace {

void wireScales(AppContext &ctx)
{
    ctx.hooks.setLoader(WindowKey::ScaleDiagram, [](AppContext &c) -> QWidget * { return new frmScaleDiagram(c); });
}

[[maybe_unused]] const bool wired = registerWiring("scales", wireScales);

} // namespace

} // namespace qx

// The fretboard and scale diagram window into the shell: its loader by window name.
#include "app/wiring.h"

#include "scales/frmscalediagram.h"
#include "shell/appcontext.h"

namespace qx {

void wireScales(AppContext &ctx)
{
    ctx.hooks.loaders[frmScaleDiagram::WindowName] = [](AppContext &c) -> QWidget * { return new frmScaleDiagram(c); };
}

} // namespace qx

// The chord diagram window into the shell: its loader by window name.
#include "app/wiring.h"

#include "shell/appcontext.h"
#include "voicings/frmchorddiagram.h"
#include "voicings/mainlink.h"

#include <memory>

namespace qx {

void wireVoicings(AppContext &ctx)
{
    ctx.hooks.loaders[frmChordDiagram::WindowName] = [](AppContext &c) -> QWidget * {
        return new frmChordDiagram(c, std::make_unique<AppMainLink>(c));
    };
}

} // namespace qx

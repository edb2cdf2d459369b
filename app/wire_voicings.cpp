// The chord diagram window into the shell: its loader by window name.
#include "app/wiring.h"

#include "shell/appcontext.h"
#include "voicings/frmchorddiagram.h"
#include "voicings/mainlink.h"

#include <memory>

namespace qx {

namespace {

void wireVoicings(AppContext &ctx)
{
    ctx.hooks.setLoader(WindowKey::ChordDiagram, [](AppContext &c) -> QWidget * {
        return new frmChordDiagram(c, std::make_unique<AppMainLink>(c));
    });
}

[[maybe_unused]] const bool wired = registerWiring("voicings", wireVoicings);

} // namespace

} // namespace qx

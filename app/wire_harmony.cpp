// The scale harmonisation and chord information windows into the shell.
#include "app/wiring.h"

#include "harmony/loaders.h"

namespace qx {

void wireHarmony(AppContext &ctx)
{
    RegisterHarmonyLoaders(ctx);
}

} // namespace qx

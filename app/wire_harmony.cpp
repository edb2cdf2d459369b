// The scale harmonisation and chord information windows into the shell.
#include "app/wiring.h"

#include "harmony/loaders.h"

namespace qx {

namespace {

void wireHarmony(AppContext &ctx)
{
    RegisterHarmonyLoaders(ctx);
}

[[maybe_unused]] const bool wired = registerWiring("harmony", wireHarmony);

} // namespace

} // namespace qx

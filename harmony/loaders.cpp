/*
 * Registers one window factory per harmony window key in the context's hooks. Each factory builds
 * a new window on the context it is given.
 */
#include "harmony/loaders.h"

#include "harmony/frmchordinfo.h"
#include "harmony/frmsmc.h"
#include "shell/appcontext.h"

namespace qx {

void RegisterHarmonyLoaders(AppContext &ctx)
{
    ctx.hooks.setLoader(WindowKey::ScalesModesChords, [](AppContext &c) -> QWidget * { return new frmSMC(c); });
    ctx.hooks.setLoader(WindowKey::ChordInfo, [](AppContext &c) -> QWidget * { return new frmChordInfo(c); });
}

} // namespace qx

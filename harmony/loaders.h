// The loaders of the harmony windows, under their internal names.
#pragma once

namespace qx {

struct AppContext;

// "frmSMC" and "frmChordInfo".
void RegisterHarmonyLoaders(AppContext &ctx);

} // namespace qx

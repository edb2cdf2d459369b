// Each subsystem's windows and services enter the shell's hooks and window
// loaders through one function of its own, called once before start-up.
#pragma once

namespace qx {

struct AppContext;

void wireMidi(AppContext &ctx);
void wireMainWindow(AppContext &ctx);
void wireVoicings(AppContext &ctx);

} // namespace qx

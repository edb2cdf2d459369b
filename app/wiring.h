// Each subsystem's windows and services enter the shell's hooks and window
// loaders through one function of its own, called once before start-up.
#pragma once

namespace qx {

struct AppContext;

void wireMidi(AppContext &ctx);
void wireMainWindow(AppContext &ctx);
void wireVoicings(AppContext &ctx);
void wireReverseLookup(AppContext &ctx);
void wireScales(AppContext &ctx);
void wireHarmony(AppContext &ctx);
void wirePages(AppContext &ctx);
void wireImaging(AppContext &ctx);
void wireOnline(AppContext &ctx);

// Every subsystem's wiring, as the program starts with it.
void wireProgram(AppContext &ctx);
// The windows still loaded, the main window last, go before the state they use.
void unloadWindows(AppContext &ctx);

} // namespace qx

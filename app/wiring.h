// Each subsystem's windows and services enter the shell's hooks and window
// loaders through one function in its own app/wire_<folder>.cpp, which enters
// itself here under its folder's name with a static initialiser:
//     [[maybe_unused]] const bool wired = registerWiring("pages", wirePages);
#pragma once

#include <string>

namespace qx {

struct AppContext;

using WireFunction = void (*)(AppContext &);

// Enters a folder's wiring (true, for the initialiser it runs from).
bool registerWiring(const char *folder, WireFunction wire);
// One folder's wiring alone, as a test of that folder wires it; false when
// no wire file enters that folder.
bool wireFolder(AppContext &ctx, const std::string &folder);

// Every subsystem's wiring, as the program starts with it.
void wireProgram(AppContext &ctx);
// The program's MIDI devices (the built-in synthesizer, whose start waits
// for the main window to be on the screen, and the system ports) and the
// MIDI output over them.
void setUpProgramMidi(AppContext &ctx);
// The windows still loaded, the main window last, go before the state they use.
void unloadWindows(AppContext &ctx);

} // namespace qx

#include "app/wiring.h"

namespace qx {

// The fretboard and scale diagram windows: not wired yet.
void wireScales(AppContext &) {}

} // namespace qx

#include "app/wiring.h"

namespace qx {

// The scale harmonisation and chord information windows: not wired yet.
void wireHarmony(AppContext &) {}

} // namespace qx

#include "app/wiring.h"

namespace qx {

// The reverse chord lookup windows: not wired yet.
void wireReverseLookup(AppContext &) {}

} // namespace qx

#include "app/wiring.h"

namespace qx {

// The chord page and book windows: not wired yet.
void wirePages(AppContext &) {}

} // namespace qx

#include "app/wiring.h"

namespace qx {

// The update check and error report windows: not wired yet.
void wireOnline(AppContext &) {}

} // namespace qx

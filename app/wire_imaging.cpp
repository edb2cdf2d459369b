#include "app/wiring.h"

namespace qx {

// The diagram image editor and export windows: not wired yet.
void wireImaging(AppContext &) {}

} // namespace qx

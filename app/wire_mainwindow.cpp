#include "app/wiring.h"

#include "shell/appcontext.h"

namespace qx {

void wireMainWindow(AppContext &)
{
}

} // namespace qx

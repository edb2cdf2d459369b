#include "app/wiring.h"

#include "shell/appcontext.h"

namespace qx {

void wireMidi(AppContext &)
{
}

} // namespace qx

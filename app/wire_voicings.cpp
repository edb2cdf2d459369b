#include "app/wiring.h"

#include "shell/appcontext.h"

namespace qx {

void wireVoicings(AppContext &)
{
}

} // namespace qx

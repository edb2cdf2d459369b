#include "scales/scalesmodule.h"

#include "shell/appcontext.h"

namespace qx {

ScalesModule &scalesModule(AppContext &ctx) { return ctx.moduleState<ScalesModule>("scales"); }

} // namespace qx

/*
 * Looks up a numbered message text in the context's foundation store.
 */
#include "shell/messages.h"

#include "foundation/messages.h"
#include "shell/appcontext.h"

namespace qx {

std::string MessageText(AppContext &ctx, const std::string &number)
{
    return GetEncMsg(ctx.foundation, number);
}

} // namespace qx

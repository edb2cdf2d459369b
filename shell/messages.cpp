#include "shell/messages.h"

#include "shell/appcontext.h"

namespace qx {

std::string MessageText(AppContext &, const std::string &)
{
    return std::string();
}

} // namespace qx

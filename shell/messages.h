// The message texts the shell's windows show, by number.
#pragma once

#include <string>

namespace qx {

struct AppContext;

// The text of a message of the message store; empty when it cannot be read.
std::string MessageText(AppContext &ctx, const std::string &number);

} // namespace qx

// The plausibility check of a mail address the user typed.
#pragma once

#include <string>

namespace qx {

// Lower-cases the address in place, then: exactly one "@"; a local part
// starting with a letter or digit and holding only letters, digits, ".",
// "-" and "_"; a domain of at least two labels, each of at least two
// letters, digits or "-"; a last label of 2 to 63 letters.
bool IsValidEmail(std::string &address);

} // namespace qx

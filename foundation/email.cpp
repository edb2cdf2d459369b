/*
 * Checks whether a typed mail address is plausible, using plain ASCII letter and digit tests after
 * lower-casing.
 */
#include "foundation/email.h"

#include "foundation/fields.h"
#include "foundation/numbers.h"

namespace qx {

namespace {

bool isLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool IsValidEmail(std::string &address)
{
    // The lower-cased form is written back to the caller's string even when the check then fails.
    address = LowerCase(address);
    const std::vector<std::string> parts = SplitText(address, "@");
    // "a@b@c" splits into three parts and "ab" into one, and both are rejected.
    if (parts.size() != 2)
        return false;
    const std::string &local = parts[0];
    if (local.empty() || !(isLetter(local[0]) || isDigit(local[0])))
        return false;
    for (size_t i = 1; i < local.size(); ++i) {
        const char c = local[i];
        if (!(isLetter(c) || isDigit(c) || c == '.' || c == '-' || c == '_'))
            return false;
    }
    const std::string &domain = parts[1];
    if (domain.find('.') == std::string::npos)
        return false;
    const std::vector<std::string> labels = SplitText(domain, ".");
    for (const std::string &label : labels) {
        // Every label needs two characters, the last one too; "x.co" fails on "x", and "a..com"
        // fails on its empty label.
        if (label.size() < 2)
            return false;
        for (char c : label)
            if (!(isLetter(c) || isDigit(c) || c == '-'))
                return false;
    }
    // Any top-level domain of letters counts, not only a fixed list.
    const std::string &top = labels.back();
    // Together with the two-character minimum above, the top label holds 2 to 63 letters.
    if (top.size() > 63)
        return false;
    for (char c : top)
        if (!isLetter(c))
            return false;
    return true;
}

} // namespace qx

// Small text helpers of the chord engine's lists.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// Membership in a ":"-list: ":" around both the list and the item, so "b9"
// does not hide "9" and "13" does not hide "1" or "3".
inline bool ListContains(std::string_view list, std::string_view item)
{
    std::string wrapped;
    wrapped.reserve(list.size() + 2);
    wrapped += ':';
    wrapped += list;
    wrapped += ':';
    std::string key;
    key.reserve(item.size() + 2);
    key += ':';
    key += item;
    key += ':';
    return wrapped.find(key) != std::string::npos;
}

inline bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace qx

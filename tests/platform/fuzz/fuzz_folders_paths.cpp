// Paths named inside data files (book entries, page names) reach the
// resolver: it must never crash, and what it accepts must stay inside.
#include "platform/folders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string in(reinterpret_cast<const char *>(data), size);
    if (auto parts = qx::Folders::split(in)) {
        for (const std::string &p : *parts)
            if (p.empty() || p == ".." || p == "." || p.find_first_of("\\/:") != std::string::npos)
                std::abort();
    }
    const auto cut = in.find('|');
    if (cut != std::string::npos) {
        if (auto joined = qx::Folders::join(in.substr(0, cut), in.substr(cut + 1)))
            if (!qx::Folders::split(*joined))
                std::abort();
    }
    return 0;
}

// The book reader on any text: the lists it fills hold no path, and a book
// written from them reads back to the same lists.
#include "pages/file/bookfile.h"
#include "pages/file/pagefile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // Pages whose name starts with a letter before "m" exist.
    auto exists = [](const std::string &rel) {
        const size_t slash = rel.find_last_of('\\');
        const char c = rel[slash == std::string::npos ? 0 : slash + 1];
        return (c >= 'a' && c < 'm') || (c >= 'A' && c < 'M');
    };
    qx::BookLists lists;
    qx::ParseBookText(text, exists, lists);
    for (const auto *l : {&lists.List1, &lists.List2})
        for (const std::string &name : *l)
            if (!qx::IsSinglePageName(name + ".vzc"))
                std::abort();
    qx::BookLists again;
    const auto res = qx::ParseBookText(qx::BookFileText(lists), exists, again);
    qx::BookLists third;
    qx::ParseBookText(qx::BookFileText(again), exists, third);
    if (!res.complete || again.List1 != third.List1 || again.List2 != third.List2 || again.List3 != third.List3 ||
        again.List4 != third.List4)
        std::abort();
    return 0;
}

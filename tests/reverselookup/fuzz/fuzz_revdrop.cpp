// The dropped voicing's reader from any bytes: the first two bytes give the
// start fret and the length of the start-fret list, the rest is the text.
// Reading never fails hard; every item read is a string 1..12 with a whole
// fret and its row; the items written back read the same again.
#include "reverselookup/revshape.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int startFret = static_cast<int8_t>(data[0]);
    const int count = data[1] % 32;
    const std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    const auto items = qx::ReadRevDrop(text, startFret, count);
    if (!items) {
        if (startFret >= 1 && startFret <= count)
            std::abort();
        return 0;
    }
    if (startFret < 1 || startFret > count)
        std::abort();
    std::string again;
    for (const qx::RevDropItem &item : *items) {
        if (item.string < 1 || item.string > 12 || item.fret < -1)
            std::abort();
        if (item.row != (item.fret <= 0 ? item.fret : item.fret - startFret + 1))
            std::abort();
        again += ':';
        again += "0123456789ABC"[item.string];
        again += std::to_string(item.fret);
    }
    const auto second = qx::ReadRevDrop(again, startFret, count);
    if (!second || second->size() != items->size())
        std::abort();
    for (size_t i = 0; i < items->size(); ++i)
        if ((*second)[i].string != (*items)[i].string || (*second)[i].fret != (*items)[i].fret)
            std::abort();
    return 0;
}

// MakeThumbnail's load and conversion from any bytes (FreeImage memory I/O):
// no crash, and a thumbnail that results is a 24-bit picture of the size the
// mode gives. The first byte picks the mode and the container's shape.
#include "imaging/imageexport.h"

#include <FreeImage.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 4;
    const bool wider = (data[0] & 0x10) != 0;
    const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    qx::FreeImageBitmap thumb =
        qx::MakeThumbnailFromMemory(bytes, wider ? 2 : 1, wider ? 1 : 2, mode, 96, std::filesystem::path());
    if (!thumb)
        return 0;
    if (mode == 3 || FreeImage_GetBPP(thumb.get()) != 24)
        std::abort();
    const unsigned w = FreeImage_GetWidth(thumb.get()), h = FreeImage_GetHeight(thumb.get());
    // One side is the screen inch, the other follows the picture's shape.
    const bool inchHigh = mode == 1 || (mode == 0 && wider);
    if ((inchHigh ? h : w) != 96 || w == 0 || h == 0)
        std::abort();
    if ((inchHigh ? w : h) > 96u * qx::kMaxThumbnailSource)
        std::abort();
    return 0;
}

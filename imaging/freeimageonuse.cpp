// FreeImage is opened when the first image is written or read, not when the
// program starts: it brings a dozen image libraries with it. These
// definitions take the place of the library's own for the program; each
// calls the library's function, or fails as that function fails (a null
// bitmap, FALSE, 0) when the library cannot be opened.
#include "platform/lazylibrary.h"

#include <FreeImage.h>

namespace {

// The loader is a function-local static, so it is built on the first call from any wrapper below
// rather than at program start, and C++ builds it only once even when several threads arrive
// together.
qx::LazyLibrary &freeImage()
{
    static qx::LazyLibrary library(QX_FREEIMAGE_SONAME);
    return library;
}

} // namespace

// The library's own function under the same name, found once.
#define QX_REAL(name) static auto *const call = freeImage().function<decltype(name)>(#name)

void DLL_CALLCONV FreeImage_Initialise(BOOL load_local_plugins_only)
{
    // QX_REAL declares a static pointer inside each wrapper, so this wrapper looks its function up
    // on its first call only and keeps the result, found or null, for the rest of the process.
    QX_REAL(FreeImage_Initialise);
    // Without the library there is nothing to set up, so the call is dropped; later wrappers then
    // report failure through their own results.
    if (call)
        call(load_local_plugins_only);
}

void DLL_CALLCONV FreeImage_SetOutputMessage(FreeImage_OutputMessageFunction omf)
{
    // With no library the message handler is simply not installed.
    QX_REAL(FreeImage_SetOutputMessage);
    if (call)
        call(omf);
}

FIBITMAP *DLL_CALLCONV FreeImage_Allocate(int width, int height, int bpp, unsigned red_mask, unsigned green_mask,
                                          unsigned blue_mask)
{
    QX_REAL(FreeImage_Allocate);
    // A null bitmap is what callers such as toFreeImage24 and rescaleBitmap already treat as a
    // failed allocation.
    return call ? call(width, height, bpp, red_mask, green_mask, blue_mask) : nullptr;
}

void DLL_CALLCONV FreeImage_Unload(FIBITMAP *dib)
{
    QX_REAL(FreeImage_Unload);
    // Freeing is skipped when the function was not found.
    if (call)
        call(dib);
}

FIBITMAP *DLL_CALLCONV FreeImage_Load(FREE_IMAGE_FORMAT fif, const char *filename, int flags)
{
    QX_REAL(FreeImage_Load);
    return call ? call(fif, filename, flags) : nullptr;
}

BOOL DLL_CALLCONV FreeImage_Save(FREE_IMAGE_FORMAT fif, FIBITMAP *dib, const char *filename, int flags)
{
    QX_REAL(FreeImage_Save);
    // FALSE here makes writeFreeImage remove its temporary file and report the save as failed.
    return call ? call(fif, dib, filename, flags) : FALSE;
}

FIMEMORY *DLL_CALLCONV FreeImage_OpenMemory(BYTE *data, DWORD size_in_bytes)
{
    QX_REAL(FreeImage_OpenMemory);
    // A null stream makes EncodedImage come out empty and makes MakeThumbnailFromMemory return
    // null before any load.
    return call ? call(data, size_in_bytes) : nullptr;
}

void DLL_CALLCONV FreeImage_CloseMemory(FIMEMORY *stream)
{
    QX_REAL(FreeImage_CloseMemory);
    if (call)
        call(stream);
}

FIBITMAP *DLL_CALLCONV FreeImage_LoadFromMemory(FREE_IMAGE_FORMAT fif, FIMEMORY *stream, int flags)
{
    QX_REAL(FreeImage_LoadFromMemory);
    return call ? call(fif, stream, flags) : nullptr;
}

BOOL DLL_CALLCONV FreeImage_SaveToMemory(FREE_IMAGE_FORMAT fif, FIBITMAP *dib, FIMEMORY *stream, int flags)
{
    QX_REAL(FreeImage_SaveToMemory);
    return call ? call(fif, dib, stream, flags) : FALSE;
}

BOOL DLL_CALLCONV FreeImage_SeekMemory(FIMEMORY *stream, long offset, int origin)
{
    QX_REAL(FreeImage_SeekMemory);
    // The seek's result is not checked by callers, so FALSE here is harmless to them; the
    // following load fails on its own.
    return call ? call(stream, offset, origin) : FALSE;
}

BOOL DLL_CALLCONV FreeImage_AcquireMemory(FIMEMORY *stream, BYTE **data, DWORD *size_in_bytes)
{
    QX_REAL(FreeImage_AcquireMemory);
    return call ? call(stream, data, size_in_bytes) : FALSE;
}

FREE_IMAGE_FORMAT DLL_CALLCONV FreeImage_GetFileType(const char *filename, int size)
{
    QX_REAL(FreeImage_GetFileType);
    // FIF_UNKNOWN makes SaveHiResCopy and ZoomPreviewImage refuse the file as not one of their
    // formats.
    return call ? call(filename, size) : FIF_UNKNOWN;
}

FREE_IMAGE_TYPE DLL_CALLCONV FreeImage_GetImageType(FIBITMAP *dib)
{
    QX_REAL(FreeImage_GetImageType);
    return call ? call(dib) : FIT_UNKNOWN;
}

BYTE *DLL_CALLCONV FreeImage_GetScanLine(FIBITMAP *dib, int scanline)
{
    QX_REAL(FreeImage_GetScanLine);
    // A null row pointer is only reached for a bitmap that exists, which requires the library to
    // have been found already.
    return call ? call(dib, scanline) : nullptr;
}

unsigned DLL_CALLCONV FreeImage_GetBPP(FIBITMAP *dib)
{
    QX_REAL(FreeImage_GetBPP);
    // Zero bits per pixel differs from 24, so fromFreeImage would ask for a conversion, which then
    // fails with a null bitmap.
    return call ? call(dib) : 0;
}

unsigned DLL_CALLCONV FreeImage_GetWidth(FIBITMAP *dib)
{
    QX_REAL(FreeImage_GetWidth);
    // A width and height of zero make the size checks in MakeThumbnailFromMemory refuse the
    // bitmap.
    return call ? call(dib) : 0;
}

unsigned DLL_CALLCONV FreeImage_GetHeight(FIBITMAP *dib)
{
    QX_REAL(FreeImage_GetHeight);
    return call ? call(dib) : 0;
}

unsigned DLL_CALLCONV FreeImage_GetDotsPerMeterX(FIBITMAP *dib)
{
    QX_REAL(FreeImage_GetDotsPerMeterX);
    // Zero dots per metre is returned when the library is missing.
    return call ? call(dib) : 0;
}

unsigned DLL_CALLCONV FreeImage_GetDotsPerMeterY(FIBITMAP *dib)
{
    QX_REAL(FreeImage_GetDotsPerMeterY);
    return call ? call(dib) : 0;
}

void DLL_CALLCONV FreeImage_SetDotsPerMeterX(FIBITMAP *dib, unsigned res)
{
    QX_REAL(FreeImage_SetDotsPerMeterX);
    if (call)
        call(dib, res);
}

void DLL_CALLCONV FreeImage_SetDotsPerMeterY(FIBITMAP *dib, unsigned res)
{
    QX_REAL(FreeImage_SetDotsPerMeterY);
    if (call)
        call(dib, res);
}

FIBITMAP *DLL_CALLCONV FreeImage_ConvertTo24Bits(FIBITMAP *dib)
{
    QX_REAL(FreeImage_ConvertTo24Bits);
    // A null result makes fromFreeImage return an empty image and makes the thumbnail path return
    // null.
    return call ? call(dib) : nullptr;
}

FIBITMAP *DLL_CALLCONV FreeImage_Rescale(FIBITMAP *dib, int dst_width, int dst_height, FREE_IMAGE_FILTER filter)
{
    QX_REAL(FreeImage_Rescale);
    // A null rescale is reported by rescaleBitmap's callers as a failed thumbnail or zoom.
    return call ? call(dib, dst_width, dst_height, filter) : nullptr;
}

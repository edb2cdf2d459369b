/*
 * Turns drawn diagrams into image files and preview thumbnails through FreeImage. A picture
 * becomes a 24-bit bitmap and is encoded as BMP, JPEG, PNG or TIFF with the flags of one table,
 * which also feeds the save dialog's filter and the extension rules. Each file is written to a
 * temporary name beside the target and then renamed over it. Thumbnails are read back from a BMP
 * capture, checked from the header before the pixels load, scaled to one inch of screen, and
 * zoomed from that one-inch file. SaveDiagramImage encodes once and writes the chosen file, a
 * companion and a 300 dpi copy whose resolution fields are patched in place where the format
 * allows.
 */
#include "imaging/imageexport.h"

#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

namespace qx {

namespace {

namespace fs = std::filesystem;

// Indexed by ImageType minus one in infoOf and by the dialog's 1-based filter index in
// imageTypeOfFilter, so the rows must stay in that order; the dialog's default index 2 is the JPEG
// row.
constexpr ImageTypeInfo kTypes[] = {
    {ImageType::Bmp, "BMP (*.bmp)", ".bmp", FIF_BMP, BMP_DEFAULT},
    {ImageType::Jpeg, "JPEG (*.jpg)", ".jpg", FIF_JPEG, JPEG_DEFAULT},
    {ImageType::Png, "PNG(*.png)", ".png", FIF_PNG, PNG_Z_BEST_SPEED},
    {ImageType::Tiff, "TIFF (*.tif)", ".tif", FIF_TIFF, TIFF_PACKBITS},
};

// Receives the format and text of each FreeImage message and discards them.
void quietFreeImage(FREE_IMAGE_FORMAT, const char *) {}

// FreeImage's plugins are set up once per process; its messages go nowhere
// (a damaged file is reported by the result).
void ensureFreeImage()
{
    static std::once_flag once;
    // std::call_once makes a concurrent first caller wait until initialisation finishes, so no
    // thread uses FreeImage before its plugins are set up.
    std::call_once(once, [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(quietFreeImage);
    });
}

const ImageTypeInfo &infoOf(ImageType type)
{
    // Valid only for ImageType values 1 to 4; the subtraction turns them into row positions 0 to
    // 3.
    return kTypes[static_cast<int>(type) - 1];
}

// A temporary name beside the target, in the same folder so that the rename
// stays on one file system.
fs::path temporaryBeside(const fs::path &file)
{
    fs::path tmp = file;
    // The suffix is appended to the whole name: "chord.jpg" becomes "chord.jpg.qxsave-img", so the
    // target's extension is kept rather than replaced.
    tmp += ".qxsave-img";
    return tmp;
}

bool isExportFormat(FREE_IMAGE_FORMAT fif)
{
    // Limits SaveHiResCopy to the four formats the table can save with its own flags.
    return fif == FIF_BMP || fif == FIF_JPEG || fif == FIF_PNG || fif == FIF_TIFF;
}

uint32_t crc32Of(const char *data, size_t n)
{
    // The 256-entry table is built once on first use; each input byte then costs one lookup and a
    // shift. The register starts as all ones and is inverted at the end, the form that PNG chunk
    // checksums use.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Writes v most significant byte first; the string must already reach at + 4, because nothing here
// grows it.
void putBigEndian(std::string &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// A PNG with its pHYs chunk set to dots per metre on both axes; empty when
// the file has no such chunk (it is then encoded again).
std::string pngWithResolution(std::string png, uint32_t dpm)
{
    // The walk starts after the 8-byte PNG signature. Each chunk is a 4-byte big-endian length, a
    // 4-byte type, the data and a 4-byte CRC, hence a step of 12 + len.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 |
                             static_cast<uint8_t>(png[at + 1]) << 16 | static_cast<uint8_t>(png[at + 2]) << 8 |
                             static_cast<uint8_t>(png[at + 3]);
        // A chunk that runs past the end stops the walk, so a truncated stream yields an empty
        // result and the caller encodes again.
        if (at + 12 + len > png.size())
            break;
        // Only a 9-byte pHYs chunk is patched: pixels per unit for X at +8, for Y at +12, then the
        // unit byte at +16.
        if (png.compare(at + 4, 4, "pHYs") == 0 && len == 9) {
            putBigEndian(png, at + 8, dpm);
            putBigEndian(png, at + 12, dpm);
            png[at + 16] = 1; // per metre
            // The CRC covers the type and data (4 + 9 bytes) but not the length, so it has to be
            // recomputed after the fields change.
            putBigEndian(png, at + 17, crc32Of(png.data() + at + 4, 4 + len));
            return png;
        }
        at += 12 + len;
    }
    return {};
}

// The first bytes of a BMP up to and with its pixels-per-metre fields, set
// to dots per metre on both axes; false when the file has no such header.
bool bmpResolutionHead(std::string_view bmp, uint32_t dpm, std::string &head)
{
    // The 14-byte file header is followed by the info header, whose horizontal and vertical
    // pixels-per-metre fields sit at 38 and 42 and end at 46.
    constexpr size_t kFileHeader = 14, kXAt = 38, kEnd = 46;
    if (bmp.size() < kEnd || bmp.substr(0, 2) != "BM")
        return false;
    // Only the low two bytes of the info header's size are read. Below 40, as with the 12-byte
    // core header, the header has no resolution fields.
    const uint32_t infoSize = static_cast<uint8_t>(bmp[kFileHeader]) |
                              static_cast<uint32_t>(static_cast<uint8_t>(bmp[kFileHeader + 1])) << 8;
    if (infoSize < 40)
        return false;
    // Only these 46 bytes are copied. The caller writes them and then the original bytes from
    // offset 46, so the pixels are never duplicated.
    head.assign(bmp.substr(0, kEnd));
    // Little-endian, as BMP stores its fields: 11811 (300 dpi) is written as 23 2E 00 00.
    for (size_t axis = 0; axis < 2; ++axis)
        for (size_t i = 0; i < 4; ++i)
            head[kXAt + 4 * axis + i] = static_cast<char>((dpm >> (8 * i)) & 0xFF);
    return true;
}

// A bitmap encoded into FreeImage's memory, read in place.
class EncodedImage {
public:
    // The view points into the memory stream's own buffer, so bytes() is valid only while this
    // object lives. A failed save or acquire leaves it empty, and a stream that did open is still
    // closed by the deleter.
    EncodedImage(FIBITMAP *bitmap, int freeImageFormat, int flags)
        : m_mem(FreeImage_OpenMemory(nullptr, 0), FreeImage_CloseMemory)
    {
        BYTE *data = nullptr;
        DWORD size = 0;
        if (bitmap && m_mem &&
            FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(freeImageFormat), bitmap, m_mem.get(), flags) &&
            FreeImage_AcquireMemory(m_mem.get(), &data, &size) && data)
            m_bytes = std::string_view(reinterpret_cast<const char *>(data), size);
    }
    // Empty when the bitmap could not be encoded.
    std::string_view bytes() const { return m_bytes; }

private:
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> m_mem;
    std::string_view m_bytes;
};

} // namespace

// Filter indexes 1 to 4 map to table rows in order; anything else, such as 0 from a dialog that
// reports none, gives no type.
std::optional<ImageTypeInfo> imageTypeOfFilter(int filterIndex)
{
    if (filterIndex < 1 || filterIndex > 4)
        return std::nullopt;
    return kTypes[filterIndex - 1];
}

// Gives description and pattern pairs joined by '|', for example "BMP (*.bmp)|*.bmp|JPEG
// (*.jpg)|*.jpg|…", in table order.
std::string imageSaveFilter()
{
    std::string filter;
    for (const ImageTypeInfo &t : kTypes) {
        if (!filter.empty())
            filter += '|';
        filter += std::string(t.filterEntry) + "|*" + t.extension;
    }
    return filter;
}

namespace {

// A file name's stem and extension; unlike std::filesystem a name that is
// only an extension (".jpg") has an empty stem.
std::pair<std::string, std::string> splitExtension(const fs::path &file)
{
    const std::string name = file.filename().string();
    const auto dot = name.rfind('.');
    // A name with no dot, or "." or "..", has no extension. Otherwise the split is at the last
    // dot, so "a.b.jpg" gives "a.b" and ".jpg".
    if (dot == std::string::npos || name == "." || name == "..")
        return {name, std::string()};
    return {name.substr(0, dot), name.substr(dot)};
}

} // namespace

// The suffix test is case-sensitive. "chord.jpg" is kept as it is, while "Chord.JPG" becomes
// "Chord.jpg", "chord.txt" becomes "chord.jpg" and "chord" becomes "chord.jpg".
fs::path withImageExtension(const fs::path &chosen, const std::string &extension)
{
    const std::string name = chosen.filename().string();
    if (name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return chosen;
    // Only the file name's own extension counts: a folder "v1.2" is no extension.
    return chosen.parent_path() / (splitExtension(chosen).first + extension);
}

// "chord.png" becomes "chord_HiRes300.png"; a name without an extension just gains the suffix.
fs::path hiResCopyName(const fs::path &saved)
{
    const auto [stem, extension] = splitExtension(saved);
    return saved.parent_path() / (stem + "_HiRes300" + extension);
}

int dotsPerMeter(int dpi)
{
    // Rounds half up: 96 dpi is 3779.53 and becomes 3780, and 300 dpi is 11811.02 and becomes
    // 11811.
    return static_cast<int>(std::floor(dpi / 0.0254 + 0.5));
}

void FreeImageDeleter::operator()(FIBITMAP *bitmap) const
{
    if (bitmap)
        FreeImage_Unload(bitmap);
}

// Returns null for a null picture or a failed allocation. The bitmap is owned by the returned
// FreeImageBitmap and freed through FreeImageDeleter.
FreeImageBitmap toFreeImage24(const QImage &picture)
{
    ensureFreeImage();
    if (picture.isNull())
        return nullptr;
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR
    // FreeImage keeps rows bottom-up and pixels as B, G, R: whole rows copy.
    const QImage rgb = picture.convertToFormat(QImage::Format_BGR888);
#else
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
#endif
    const int w = rgb.width(), h = rgb.height();
    FreeImageBitmap dib(FreeImage_Allocate(w, h, 24));
    if (!dib)
        return nullptr;
    for (int y = 0; y < h; ++y) {
        const uchar *src = rgb.constScanLine(y);
        BYTE *dst = FreeImage_GetScanLine(dib.get(), h - 1 - y);
#if FREEIMAGE_COLORORDER == FREEIMAGE_COLORORDER_BGR
        std::memcpy(dst, src, static_cast<size_t>(w) * 3);
#else
        // Each pixel's channels go to FreeImage's own channel offsets, three bytes at a time. Only
        // w * 3 bytes per row are written, so the row padding is left alone.
        for (int x = 0; x < w; ++x) {
            dst[FI_RGBA_RED] = src[0];
            dst[FI_RGBA_GREEN] = src[1];
            dst[FI_RGBA_BLUE] = src[2];
            src += 3;
            dst += 3;
        }
#endif
    }
    // The resolution is copied only when both axes are set; otherwise the bitmap keeps what
    // FreeImage_Allocate gave it.
    if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0) {
        FreeImage_SetDotsPerMeterX(dib.get(), static_cast<unsigned>(picture.dotsPerMeterX()));
        FreeImage_SetDotsPerMeterY(dib.get(), static_cast<unsigned>(picture.dotsPerMeterY()));
    }
    return dib;
}

// The input bitmap stays the caller's. A converted copy, when one is needed, is owned here and
// freed on return. The result is an RGB32 image, empty for null input or a failed conversion.
QImage fromFreeImage(FIBITMAP *bitmap)
{
    ensureFreeImage();
    if (!bitmap)
        return {};
    FreeImageBitmap owned;
    FIBITMAP *src = bitmap;
    // Palette, 32-bit or non-standard image types are converted first, so the loop below can
    // always read three bytes per pixel.
    if (FreeImage_GetBPP(bitmap) != 24 || FreeImage_GetImageType(bitmap) != FIT_BITMAP) {
        owned.reset(FreeImage_ConvertTo24Bits(bitmap));
        if (!owned)
            return {};
        src = owned.get();
    }
    const int w = static_cast<int>(FreeImage_GetWidth(src)), h = static_cast<int>(FreeImage_GetHeight(src));
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // FreeImage rows run bottom-up, so output row y is read from scanline h - 1 - y.
        const BYTE *s = FreeImage_GetScanLine(src, h - 1 - y);
        auto *d = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x, s += 3)
            d[x] = qRgb(s[FI_RGBA_RED], s[FI_RGBA_GREEN], s[FI_RGBA_BLUE]);
    }
    return out;
}

bool writeFreeImage(FIBITMAP *bitmap, int freeImageFormat, const fs::path &file, int flags)
{
    ensureFreeImage();
    if (!bitmap)
        return false;
    // Saving to a temporary name and renaming it over the target leaves an existing file untouched
    // when encoding or the rename fails; the temporary file is removed on either failure.
    const fs::path tmp = temporaryBeside(file);
    std::error_code ec;
    if (!FreeImage_Save(static_cast<FREE_IMAGE_FORMAT>(freeImageFormat), bitmap, tmp.c_str(), flags)) {
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool writeDiagramImage(const QImage &picture, const fs::path &file, ImageType type)
{
    FreeImageBitmap dib = toFreeImage24(picture);
    // The flags come from the table row, for example PNG_Z_BEST_SPEED for PNG and TIFF_PACKBITS
    // for TIFF.
    return dib && writeFreeImage(dib.get(), infoOf(type).freeImageFormat, file, infoOf(type).saveFlags);
}

std::string encodeFreeImage(FIBITMAP *bitmap, int freeImageFormat, int flags)
{
    ensureFreeImage();
    // The bytes are copied into the string before the temporary EncodedImage and its buffer go
    // away; the result is empty when encoding fails.
    return std::string(EncodedImage(bitmap, freeImageFormat, flags).bytes());
}

bool SaveHiResCopy(const fs::path &source, const fs::path &copy, int dpi)
{
    ensureFreeImage();
    // The format is taken from the file's content, not its name, so a renamed file is still saved
    // in its real format.
    const FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(source.c_str(), 0);
    if (!isExportFormat(fif))
        return false;
    FreeImageBitmap dib(FreeImage_Load(fif, source.c_str(), 0));
    if (!dib)
        return false;
    const auto dpm = static_cast<unsigned>(dotsPerMeter(dpi));
    FreeImage_SetDotsPerMeterX(dib.get(), dpm);
    FreeImage_SetDotsPerMeterY(dib.get(), dpm);
    int flags = 0;
    // isExportFormat guarantees that a row matches, so the flags always come from the table.
    for (const ImageTypeInfo &t : kTypes)
        if (t.freeImageFormat == fif)
            flags = t.saveFlags;
    return writeFreeImage(dib.get(), fif, copy, flags);
}

// Mode 0 picks mode 1 for a wider container and mode 2 otherwise. Mode 1 fixes the height at the
// rounded screen dpi: a 200 x 100 picture at 96 dpi gives 192 x 96. Mode 2 fixes the width
// instead, giving 96 x 48.
ThumbSize thumbnailSize(int width, int height, double screenDpi, int mode, bool containerWider)
{
    if (width <= 0 || height <= 0)
        return {};
    const double s = std::nearbyint(screenDpi); // the default rounding mode: halves to even
    if (mode == 0)
        mode = containerWider ? 1 : 2;
    if (mode == 1)
        return {static_cast<int>(std::floor(static_cast<double>(width) / height * s)), static_cast<int>(s)};
    if (mode == 2)
        return {static_cast<int>(s), static_cast<int>(std::floor(static_cast<double>(height) / width * s))};
    // Any other mode gives a zero size, and callers treat that as failure.
    return {};
}

FreeImageBitmap rescaleBitmap(FIBITMAP *bitmap, int width, int height, int filter)
{
    ensureFreeImage();
    if (!bitmap || width <= 0 || height <= 0)
        return nullptr;
    return FreeImageBitmap(FreeImage_Rescale(bitmap, width, height, static_cast<FREE_IMAGE_FILTER>(filter)));
}

FreeImageBitmap MakeThumbnailFromMemory(const std::string &bytes, int containerWidth, int containerHeight, int mode,
                                        double screenDpi, const fs::path &output)
{
    ensureFreeImage();
    if (bytes.empty())
        return nullptr;
    // Only the thumbnail chain's own capture is read: a BMP. The type comes
    // from the content, but no other decoder sees these bytes.
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0)
        return nullptr;
    // The stream reads the caller's string directly, so the string must outlive mem; OpenMemory
    // takes a non-const pointer, hence the cast.
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> mem(
        FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data())),
                             static_cast<DWORD>(bytes.size())),
        FreeImage_CloseMemory);
    if (!mem)
        return nullptr;
    const FREE_IMAGE_FORMAT fif = FIF_BMP;
    // The header first: a picture claiming a huge size is refused unread.
    {
        // Each load starts with a seek to the first byte, so the full load below does not continue
        // from where the header read stopped.
        FreeImage_SeekMemory(mem.get(), 0, SEEK_SET);
        // FIF_LOAD_NOPIXELS reads only the header, so the dimensions can be checked before any
        // pixel memory is allocated.
        FreeImageBitmap head(FreeImage_LoadFromMemory(fif, mem.get(), FIF_LOAD_NOPIXELS));
        if (!head)
            return nullptr;
        const unsigned w = FreeImage_GetWidth(head.get()), h = FreeImage_GetHeight(head.get());
        // The product is taken in 64 bits so that two in-range sides cannot overflow it.
        if (w == 0 || h == 0 || w > kMaxThumbnailSource || h > kMaxThumbnailSource ||
            static_cast<uint64_t>(w) * h > kMaxThumbnailPixels)
            return nullptr;
    }
    FreeImage_SeekMemory(mem.get(), 0, SEEK_SET);
    FreeImageBitmap loaded(FreeImage_LoadFromMemory(fif, mem.get(), 0));
    if (!loaded || FreeImage_GetImageType(loaded.get()) != FIT_BITMAP)
        return nullptr;
    const int w = static_cast<int>(FreeImage_GetWidth(loaded.get()));
    const int h = static_cast<int>(FreeImage_GetHeight(loaded.get()));
    // The decoded size is checked again before it enters int arithmetic in thumbnailSize.
    if (w <= 0 || h <= 0 || w > kMaxThumbnailSource || h > kMaxThumbnailSource)
        return nullptr;
    const ThumbSize size = thumbnailSize(w, h, screenDpi, mode, containerWidth > containerHeight);
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    FreeImageBitmap source = std::move(loaded);
    // Conversion to 24 bits comes before the rescale so the thumbnail is always a plain 24-bit
    // bitmap.
    if (FreeImage_GetBPP(source.get()) != 24) {
        FreeImageBitmap converted(FreeImage_ConvertTo24Bits(source.get()));
        if (!converted)
            return nullptr;
        source = std::move(converted);
    }
    FreeImageBitmap thumb = rescaleBitmap(source.get(), size.width, size.height, FILTER_BILINEAR);
    if (!thumb)
        return nullptr;
    // Writing is optional; when an output path is given and the write fails, no thumbnail is
    // returned either.
    if (!output.empty() && !writeFreeImage(thumb.get(), FIF_BMP, output, 0))
        return nullptr;
    return thumb;
}

FreeImageBitmap MakeThumbnail(const fs::path &image, int containerWidth, int containerHeight, int mode,
                              double screenDpi, const fs::path &output)
{
    std::string bytes;
    if (!readWholeFile(image, bytes))
        return nullptr;
    return MakeThumbnailFromMemory(bytes, containerWidth, containerHeight, mode, screenDpi, output);
}

namespace {

// Each side is rounded to the nearest whole number: a 96 x 48 thumbnail at 150% becomes 144 x 72.
// A percent that rounds a side to 0 makes rescaleBitmap return null.
FreeImageBitmap scaledByPercent(FIBITMAP *bitmap, int percent, int filter)
{
    const double w = FreeImage_GetWidth(bitmap), h = FreeImage_GetHeight(bitmap);
    return rescaleBitmap(bitmap, static_cast<int>(std::nearbyint(w * percent / 100)),
                         static_cast<int>(std::nearbyint(h * percent / 100)), filter);
}

} // namespace

// The picture goes to files.capture as a BMP, becomes a thumbnail one screen inch tall in
// files.inch, and is then zoomed into files.zoomed. Any failed step gives an empty image.
QImage RefreshPreviewImage(const QImage &picture, const PreviewFiles &files, double screenDpi, int percent)
{
    if (!writeDiagramImage(picture, files.capture, ImageType::Bmp))
        return {};
    // A 1 x 1 container with mode 1 fixes the height at the screen dpi. files.inch is kept so that
    // ZoomPreviewImage can rescale without redrawing.
    FreeImageBitmap thumb = MakeThumbnail(files.capture, 1, 1, 1, screenDpi, files.inch);
    if (!thumb)
        return {};
    if (percent == 100)
        return fromFreeImage(thumb.get());
    FreeImageBitmap zoomed = scaledByPercent(thumb.get(), percent, FILTER_BICUBIC);
    if (!zoomed || !writeFreeImage(zoomed.get(), FIF_BMP, files.zoomed, 0))
        return {};
    return fromFreeImage(zoomed.get());
}

// Rescales from files.inch, so RefreshPreviewImage must have written it first. The content check
// refuses anything but a BMP there.
QImage ZoomPreviewImage(const PreviewFiles &files, int percent)
{
    ensureFreeImage();
    if (FreeImage_GetFileType(files.inch.c_str(), 0) != FIF_BMP)
        return {};
    FreeImageBitmap inch(FreeImage_Load(FIF_BMP, files.inch.c_str(), 0));
    if (!inch)
        return {};
    FreeImageBitmap zoomed = scaledByPercent(inch.get(), percent, FILTER_CATMULLROM);
    if (!zoomed || !writeFreeImage(zoomed.get(), FIF_BMP, files.zoomed, 0))
        return {};
    return fromFreeImage(zoomed.get());
}

bool SaveJPEG(const QImage &picture, const fs::path &file)
{
    std::error_code ec;
    // The rename puts a new file in place of the old one, so an existing file's modification time
    // and permissions are read first and set again after the write.
    const bool existed = fs::exists(file, ec);
    fs::file_time_type time{};
    fs::perms perms{};
    if (existed) {
        time = fs::last_write_time(file, ec);
        perms = fs::status(file, ec).permissions();
    }
    FreeImageBitmap dib = toFreeImage24(picture);
    if (!dib || !writeFreeImage(dib.get(), FIF_JPEG, file, 90))
        return false;
    if (existed) {
        fs::last_write_time(file, time, ec);
        fs::permissions(file, perms, ec);
    }
    return true;
}

bool SaveTIF(const QImage &picture, const fs::path &file, int /*compression: the default options hold*/)
{
    // The compression argument is not used; the TIFF row's TIFF_PACKBITS applies.
    return writeDiagramImage(picture, file, ImageType::Tiff);
}

// Asks for a name and type, confirms any overwrite, encodes once, and writes the chosen file, a
// companion named from companion in the same folder, and a _HiRes300 copy. outcome lists what was
// written and what failed.
SaveOutcome SaveDiagramImage(const std::string &defaultName, const std::string &companion, const QImage &picture)
{
    SaveOutcome outcome;
    dialogs::FileDialogRequest request;
    request.save = true;
    request.title = "Save Diagram";
    request.filter = imageSaveFilter();
    // Index 2 is the JPEG row of kTypes, matching the ".jpg" default extension.
    request.filterIndex = 2;
    std::string name = defaultName;
    const auto first = name.find_first_not_of(' ');
    // Only spaces are trimmed, from both ends; an all-space name becomes empty.
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    request.fileName = name;
    request.defaultExt = ".jpg";
    // The final name may differ from the typed one: it is confirmed below.
    request.overwritePrompt = false;
    const std::optional<dialogs::FileDialogAnswer> answer = dialogs::fileDialog(request);
    // A cancelled dialog returns with asked false and nothing written.
    if (!answer)
        return outcome;
    if (answer->path().empty() || answer->path().filename().empty()) {
        dialogs::msgBox("Nothing Saved!", dialogs::OkOnly, "Save Diagram.");
        return outcome;
    }
    const std::optional<ImageTypeInfo> type = imageTypeOfFilter(answer->filterIndex);
    if (!type) {
        dialogs::msgBoxText(QStringLiteral("Nothing saved! Invaild file - ") + shownPath(answer->path()));
        return outcome;
    }
    // The chosen filter decides the type, not the typed name: "chord.png" saved under the JPEG
    // filter becomes "chord.jpg".
    const fs::path file = withImageExtension(answer->path(), type->extension);
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        dialogs::msgBoxText(QStringLiteral("Nothing saved! Invaild file - ") + shownPath(file));
        return outcome;
    }
    if (fs::exists(file, ec) &&
        dialogs::msgBoxText(shownPath(file) + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                            dialogs::YesNo + dialogs::Exclamation, "Save Diagram") != dialogs::Yes)
        return outcome;
    // Set once the target is settled and before any write, so a failed write still reports that
    // the user chose a file.
    outcome.asked = true;

    // Encoded once for the chosen file and its companion, written from the
    // encoder's own buffer; the 300 dpi copy differs only in its resolution
    // fields where the format allows (BMP, PNG), else it is encoded again.
    FreeImageBitmap dib = toFreeImage24(picture);
    const EncodedImage encoded(dib.get(), type->freeImageFormat, type->saveFlags);
    const std::string_view bytes = encoded.bytes();
    if (bytes.empty()) {
        outcome.failed.push_back(file);
        dialogs::msgBoxText(QStringLiteral("Nothing saved! Could not write - ") + shownPath(file),
                            dialogs::OkOnly + dialogs::Critical, "Save Diagram");
        return outcome;
    }
    const fs::path companionFile = file.parent_path() / fsPath(companion + type->extension);
    const fs::path copy = hiResCopyName(file);
    const auto dpm = static_cast<unsigned>(dotsPerMeter(300));
    std::vector<std::string_view> copyPieces;
    std::string copyHead;
    std::optional<EncodedImage> copyEncoded;
    // BMP reuses the encoded pixels behind a patched header, while PNG copies the whole stream
    // with its pHYs chunk patched. Every other case, including a BMP or PNG without those fields,
    // falls through to encoding again.
    if (type->type == ImageType::Bmp && bmpResolutionHead(bytes, dpm, copyHead)) {
        copyPieces = {copyHead, bytes.substr(copyHead.size())};
    } else if (type->type == ImageType::Png) {
        copyHead = pngWithResolution(std::string(bytes), dpm);
        if (!copyHead.empty())
            copyPieces = {copyHead};
    }
    if (copyPieces.empty()) {
        // Changing dib's resolution does not alter bytes, which live in encoded's own memory
        // stream.
        FreeImage_SetDotsPerMeterX(dib.get(), dpm);
        FreeImage_SetDotsPerMeterY(dib.get(), dpm);
        copyEncoded.emplace(dib.get(), type->freeImageFormat, type->saveFlags);
        if (!copyEncoded->bytes().empty())
            copyPieces = {copyEncoded->bytes()};
    }
    // Every write is checked; the copies only follow the chosen file.
    std::vector<SavePieces> files{{file, {bytes}}, {companionFile, {bytes}}};
    if (!copyPieces.empty())
        files.push_back({copy, copyPieces});
    // done holds one flag per entry of files in order; it has only two flags when the copy could
    // not be encoded.
    const std::vector<bool> done = saveCopiesAtomically(files);
    if (!done[0]) {
        outcome.failed.push_back(file);
        // Without the chosen file there is nothing to copy from.
        dialogs::msgBoxText(QStringLiteral("Nothing saved! Could not write - ") + shownPath(file),
                            dialogs::OkOnly + dialogs::Critical, "Save Diagram");
        return outcome;
    }
    // All three targets are reported; a copy that was never queued fails the size check and is
    // listed as failed.
    for (size_t i = 0; i < 3; ++i) {
        const fs::path &target = i == 0 ? file : i == 1 ? companionFile : copy;
        if (i < done.size() && done[i])
            outcome.written.push_back(target);
        else
            outcome.failed.push_back(target);
    }

    // The chosen file, its 300 dpi copy, and the companion, as far as
    // written; each path whole, as the file system spells it.
    const auto written = [&](const fs::path &p) {
        return std::find(outcome.written.begin(), outcome.written.end(), p) != outcome.written.end();
    };
    // The chosen file and the copy are listed by full path, the companion by name only, then every
    // failure; an exclamation icon is shown when anything failed.
    QString text = QStringLiteral("Saved: ");
    bool listed = false;
    for (const fs::path &p : {file, copy}) {
        if (!written(p))
            continue;
        text += (listed ? QStringLiteral(", ") : QString()) + QStringLiteral("\r\n     ") + shownPath(p);
        listed = true;
    }
    if (written(companionFile))
        text += QStringLiteral("\r\n     and ") + toQ(companion + type->extension);
    for (const fs::path &p : outcome.failed)
        text += QStringLiteral("\r\nNot saved (could not write): ") + shownPath(p);
    dialogs::msgBoxText(text, outcome.failed.empty() ? dialogs::OkOnly : dialogs::OkOnly + dialogs::Exclamation);
    return outcome;
}

} // namespace qx

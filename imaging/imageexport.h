// Saving drawn diagrams as BMP, JPEG, PNG or TIFF files (24 bits per pixel)
// with a companion copy and a 300 dpi copy, and the thumbnails of the image
// editor. FreeImage does the encoding, decoding and rescaling.
#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FIBITMAP;

namespace qx {

// The image types in the order of the save dialog's filter.
enum class ImageType { Bmp = 1, Jpeg = 2, Png = 3, Tiff = 4 };

struct ImageTypeInfo {
    ImageType type;
    const char *filterEntry; // "JPEG (*.jpg)"
    const char *extension;   // ".jpg"
    int freeImageFormat;     // FIF_JPEG
    // FreeImage's save options: the defaults, but PNG and TIFF compress
    // fast (zlib level 1, PackBits) so that a whole-neck picture saves
    // quickly; every reader opens them.
    int saveFlags;
};
// The type of a 1-based filter index, or none outside 1..4.
std::optional<ImageTypeInfo> imageTypeOfFilter(int filterIndex);
// "BMP (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|PNG(*.png)|*.png|TIFF (*.tif)|*.tif"
std::string imageSaveFilter();

// The chosen name with the type's extension: kept when its file name ends in
// it exactly, else the file name's own extension (or none) replaced.
std::filesystem::path withImageExtension(const std::filesystem::path &chosen, const std::string &extension);
// The 300 dpi copy beside the file: "_HiRes300" before the final extension.
std::filesystem::path hiResCopyName(const std::filesystem::path &saved);

// Dots per metre of a resolution in dots per inch (300 gives 11811).
int dotsPerMeter(int dpi);

// A FreeImage bitmap with its release.
struct FreeImageDeleter {
    void operator()(FIBITMAP *bitmap) const;
};
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageDeleter>;

// The picture as a 24-bit FreeImage bitmap (BGR, bottom-up rows), with the
// picture's resolution.
FreeImageBitmap toFreeImage24(const QImage &picture);
// Back to a QImage (32-bit RGB), for showing a thumbnail.
QImage fromFreeImage(FIBITMAP *bitmap);

// Writes the picture as a 24-bit file of the type, through a temporary file
// beside it that replaces the target only when the write succeeded.
bool writeDiagramImage(const QImage &picture, const std::filesystem::path &file, ImageType type);
// Writes a bitmap in a FreeImage format the same way.
bool writeFreeImage(FIBITMAP *bitmap, int freeImageFormat, const std::filesystem::path &file, int flags = 0);

// The bitmap encoded in a FreeImage format, or empty when it cannot be.
std::string encodeFreeImage(FIBITMAP *bitmap, int freeImageFormat, int flags);

// Loads the source (type from its content) and saves it in the same type
// with the resolution set on both axes. False when nothing was written.
bool SaveHiResCopy(const std::filesystem::path &source, const std::filesystem::path &copy, int dpi);

// Thumbnail size of a W x H picture for a screen of `screenDpi` (rounded,
// halves to even): mode 1 one inch high, mode 2 one inch wide, mode 0 by the
// container's shape (wider than tall: mode 1); any other mode 0 x 0.
struct ThumbSize {
    int width = 0;
    int height = 0;
    bool operator==(const ThumbSize &) const = default;
};
ThumbSize thumbnailSize(int width, int height, double screenDpi, int mode, bool containerWider);

// Makes a thumbnail of the image file, saves it as a 24-bit BMP to `output`
// and returns it (null when the file is not a picture of ours or mode gives
// no size). Only BMP files are read (the capture the preview writes), at
// most kMaxThumbnailSource pixels a side and kMaxThumbnailPixels in all.
inline constexpr int kMaxThumbnailSource = 16384;
inline constexpr uint64_t kMaxThumbnailPixels = 16u * 1024 * 1024;
FreeImageBitmap MakeThumbnail(const std::filesystem::path &image, int containerWidth, int containerHeight, int mode,
                              double screenDpi, const std::filesystem::path &output);
// The same from image bytes in memory; no file is written when output is empty.
FreeImageBitmap MakeThumbnailFromMemory(const std::string &bytes, int containerWidth, int containerHeight, int mode,
                                        double screenDpi, const std::filesystem::path &output);

// Rescales a bitmap (FreeImage filter: 2 bilinear, 1 bicubic, 4 Catmull-Rom).
FreeImageBitmap rescaleBitmap(FIBITMAP *bitmap, int width, int height, int filter);

// The thumbnail files of the image editor's preview.
struct PreviewFiles {
    std::filesystem::path capture; // "tn.bmp": the diagram picture
    std::filesystem::path inch;    // "tn_2.bmp": one inch of screen high
    std::filesystem::path zoomed;  // "tn_3.bmp": that scaled by the zoom
};
// The preview of a picture: captured, made one inch high (bilinear), then
// scaled by the percent (bicubic) unless it is 100. Null when any step failed.
QImage RefreshPreviewImage(const QImage &picture, const PreviewFiles &files, double screenDpi, int percent);
// A zoom change: the one-inch thumbnail file scaled by the percent
// (Catmull-Rom). Null when the file is missing or cannot be written.
QImage ZoomPreviewImage(const PreviewFiles &files, int percent);

// The image editor's two writers that no command calls: a JPEG at quality 90
// that keeps an existing file's dates and permissions, and a 24-bit TIFF.
bool SaveJPEG(const QImage &picture, const std::filesystem::path &file);
bool SaveTIF(const QImage &picture, const std::filesystem::path &file, int compression);

// What one save did: the files written and the ones that could not be.
struct SaveOutcome {
    bool asked = false; // the dialog was answered with a name and a type
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> failed;
};

// Asks for a file and type ("Save Diagram", JPEG first), then writes the
// picture there, as "<companion><ext>" beside it and as its 300 dpi copy,
// and tells the user what was saved. An existing chosen file is replaced
// only after the user agreed; Cancel ends silently.
SaveOutcome SaveDiagramImage(const std::string &defaultName, const std::string &companion, const QImage &picture);

} // namespace qx

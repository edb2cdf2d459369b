#include "foundation/loadres.h"

#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/librarycheck.h"
#include "platform/resourcemodule.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qx {

namespace {

constexpr char kResourceNotFound[] = "The specified resource could not be found.";
constexpr char kNameNotFoundText[] = "The specified resource name cannot be found in the image file.";
constexpr char kEmptyResourceText[] = "The resource holds no data.";

LoadRes::WavePlayer &wavePlayer()
{
    static LoadRes::WavePlayer player;
    return player;
}

std::string exeSource()
{
    std::string name = "Quexel 4";
    if (QCoreApplication::instance())
        name = fromQ(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    return name + ".LoadRes";
}

std::string titleSource()
{
    std::string name = "Quexel 4";
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        name = fromQ(QCoreApplication::applicationName());
    return name + ".LoadRes";
}

[[noreturn]] void raise(int32_t number, const std::string &description, bool title = false)
{
    throw RuntimeError(number, description, title ? titleSource() : exeSource());
}

// A number (or a text that reads as one) names a resource "#<number>".
std::string numberedName(const std::string &id)
{
    if (IsNumeric(id))
        return "#" + NumText(static_cast<long long>(StrictToDouble(id)));
    return "#" + id;
}

std::string typeName(const std::string &resType)
{
    if (IsNumeric(resType))
        return "#" + NumText(static_cast<long long>(StrictToDouble(resType)));
    return resType;
}

QImage decodeAny(const std::string &bytes)
{
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()));
    return img;
}

// Pictures decoded from libraries that passed the check, kept for the run:
// going back to an instrument neither opens its library again nor decodes
// its neck picture again. A picture is good while its library file is the
// same version (size, time, inode) and the library still passes the check.
// The least recently used ones go first past the budget.
class PictureCache {
public:
    struct Key {
        fs::path library; // absolute
        int pic = 0;
        std::string id;
        bool operator==(const Key &) const = default;
    };

    std::optional<QImage> find(const Key &key, const LibraryFileStamp &stamp)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Entry &e : m_entries)
            if (e.key == key && e.stamp == stamp) {
                e.used = ++m_clock;
                return e.image;
            }
        return std::nullopt;
    }

    void put(const Key &key, const LibraryFileStamp &stamp, const QImage &image)
    {
        const size_t bytes = static_cast<size_t>(image.sizeInBytes());
        if (bytes > kBudget)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        // An older version of the same picture is never asked for again.
        std::erase_if(m_entries, [&](const Entry &e) {
            if (!(e.key == key))
                return false;
            m_bytes -= e.bytes;
            return true;
        });
        while (m_bytes + bytes > kBudget && !m_entries.empty()) {
            auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                           [](const Entry &a, const Entry &b) { return a.used < b.used; });
            m_bytes -= oldest->bytes;
            m_entries.erase(oldest);
        }
        m_entries.push_back({key, stamp, image, bytes, ++m_clock});
        m_bytes += bytes;
    }

private:
    // The necks and rulers of every instrument the program ships fit.
    static constexpr size_t kBudget = size_t{64} << 20;
    struct Entry {
        Key key;
        LibraryFileStamp stamp;
        QImage image;
        size_t bytes = 0;
        uint64_t used = 0;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    size_t m_bytes = 0;
    uint64_t m_clock = 0;
};

PictureCache &pictureCache()
{
    static PictureCache cache;
    return cache;
}

// A library refused by the check whose refusal was already raised once in
// this run: the reading members then give their empty result, so that one
// damaged library makes one log line, not one per picture request.
struct AlreadyReported {};

// Opens the library or raises number with the platform's text.
void openOr(ResourceModule &lib, const fs::path &path, int32_t number, bool title = false, bool quiet = false)
{
    if (lib.open(path))
        return;
    if (quiet && lib.error() == ResourceModule::Error::Refused && !lib.firstRefusal())
        throw AlreadyReported{};
    raise(number, lib.errorText(), title);
}

// The resource's bytes for the members that raise 27001 and 27004.
std::string resourceBytes(const ResourceModule &lib, const std::string &type, const std::string &name)
{
    const auto bytes = lib.bytes(type, name);
    if (!bytes)
        raise(ErrResCannotOpenOrNotFound, kResourceNotFound);
    if (bytes->empty())
        raise(ErrResEmpty, kEmptyResourceText);
    return *bytes;
}

} // namespace

void LoadRes::setWavePlayer(WavePlayer player)
{
    wavePlayer() = std::move(player);
}

void LoadRes::CheckDllName() const
{
    if (m_dllName.empty())
        raise(ErrResNoName, "No name provided!");
    std::error_code ec;
    const std::string leaf = m_dllName.filename().native();
    if (!fs::is_regular_file(m_dllName, ec) || (!leaf.empty() && leaf[0] == '.'))
        raise(ErrResNoFile, "Folder \r\n" + fsName(m_dllName) + "\r\n not found!");
}

std::string LoadRes::LoadStringFromDLL(int32_t lngID) const
{
    CheckDllName();
    ResourceModule lib;
    try {
        openOr(lib, m_dllName, ErrResCannotOpenOrNotFound, true, true);
    } catch (const AlreadyReported &) {
        return std::string();
    }
    std::string text = lib.bytes("#6", "#" + std::to_string(lngID)).value_or(std::string());
    lib.close();
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    if (text.size() > 63999)
        text.resize(63999);
    return Trim(text);
}

QImage LoadRes::LoadPictureFromDLL(const std::string &intID, int pic) const
{
    CheckDllName();
    std::error_code ec;
    const PictureCache::Key key{fs::absolute(m_dllName, ec).lexically_normal(), pic, intID};
    const std::optional<LibraryFileStamp> stamp = libraryFileStamp(key.library);
    if (stamp && !ec) {
        // The check is asked again (it is cheap for a judged file): a library
        // refused since is reported as when it is read.
        if (auto kept = pictureCache().find(key, *stamp); kept && checkLibrary(key.library).ok)
            return *kept;
    }
    try {
        ResourceModule lib;
        openOr(lib, m_dllName, ErrResPicture, true, true);
        std::optional<std::string> bytes;
        switch (pic) {
        case resIcon:
            bytes = lib.bytes("#14", "#" + intID);
            if (!bytes)
                bytes = lib.bytes("#3", "#" + intID);
            break;
        case resCursor:
            bytes = lib.bytes("#12", "#" + intID);
            if (!bytes)
                bytes = lib.bytes("#1", "#" + intID);
            break;
        case resBitmap: bytes = lib.bytes("#2", IsNumeric(intID) ? numberedName(intID) : intID); break;
        case resJPEG: bytes = lib.bytes("JPEG", "#" + intID); break;
        case resGIF: bytes = lib.bytes("GIF", "#" + intID); break;
        default: return QImage();
        }
        lib.close();
        if (!bytes)
            raise(ErrResPicture, kNameNotFoundText, true);
        const QImage img = pic == resBitmap ? decodeBitmap(*bytes) : decodeAny(*bytes);
        if (img.isNull())
            raise(ErrResPicture, ErrorText(ErrInvalidPicture), true);
        // Kept only when the file read is still the one stamped before.
        if (stamp && !ec && libraryFileStamp(key.library) == stamp)
            pictureCache().put(key, *stamp, img);
        return img;
    } catch (const AlreadyReported &) {
        return QImage();
    } catch (const RuntimeError &e) {
        if (e.number() == ErrResPicture)
            throw;
        raise(ErrResPicture, e.description(), true);
    }
}

std::string LoadRes::LoadHtmlFromDLL(int32_t intID, const std::string &resType) const
{
    CheckDllName();
    ResourceModule lib;
    openOr(lib, m_dllName, ErrResCannotOpenOrNotFound);
    std::string bytes = resourceBytes(lib, typeName(resType), "#" + std::to_string(intID));
    bytes += '\0';
    return bytes;
}

bool LoadRes::ResourceExists(const std::string &lngID, const std::string &resType) const
{
    CheckDllName();
    ResourceModule lib;
    try {
        openOr(lib, m_dllName, ErrResCannotOpen, false, true);
    } catch (const AlreadyReported &) {
        return false;
    }
    const std::string id = Trim(lngID);
    const std::string name = IsNumeric(id) ? numberedName(id) : id;
    const long long type = static_cast<long long>(Val(resType));
    return lib.contains("#" + std::to_string(type), name);
}

bool LoadRes::SaveAnyResource(const std::string &lngID, const std::string &resType, const fs::path &strFileName) const
{
    CheckDllName();
    std::string bytes;
    {
        ResourceModule lib;
        openOr(lib, m_dllName, ErrResCannotOpen);
        bytes = resourceBytes(lib, resType, "#" + lngID);
    }
    std::error_code ec;
    fs::remove(strFileName, ec); // a failure to delete is ignored
    if (!saveAtomically(strFileName, bytes))
        raise(ErrPathFileAccess, ErrorText(ErrPathFileAccess));
    return true;
}

std::string LoadRes::SaveHtml(int32_t lngID, const fs::path &strFileName, const std::string &resType) const
{
    SaveAnyResource(std::to_string(lngID), resType, strFileName);
    return std::string();
}

QImage LoadRes::LoadAnyPictureFromDLL(int32_t lngID, const std::string &resType) const
{
    CheckDllName();
    std::string bytes;
    {
        ResourceModule lib;
        openOr(lib, m_dllName, ErrResCannotOpen);
        bytes = resourceBytes(lib, resType, "#" + std::to_string(lngID));
    }
    const QImage img = decodeAny(bytes);
    if (img.isNull())
        throw RuntimeError(ErrInvalidPicture);
    return img;
}

void LoadRes::About() const
{
    dialogs::msgBox("LoadRes 1.0\r\nClass for loading resources from resource-only DLL.", dialogs::Information,
                    "LoadRes");
}

void LoadRes::PlayWaveFromDLL(int32_t lngID, const std::string &) const
{
    CheckDllName();
    std::optional<std::string> bytes;
    {
        ResourceModule lib;
        openOr(lib, m_dllName, ErrResCannotOpen);
        bytes = lib.bytes("WAVE", "#" + std::to_string(lngID));
    }
    if (!bytes)
        raise(ErrResCannotPlay, kNameNotFoundText);
    if (!wavePlayer() || !wavePlayer()(*bytes))
        raise(ErrResCannotPlay, "The sound could not be played.");
}

} // namespace qx

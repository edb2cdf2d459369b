#include "platform/librarycheck.h"

#include "platform/text.h"

#include <QCryptographicHash>
#include <QFile>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace qx {

namespace {

struct Stamp {
    uintmax_t size = 0;
    fs::file_time_type mtime{};
    bool operator==(const Stamp &) const = default;
};

struct ManifestEntry {
    uintmax_t size = 0;
    std::string sha256;
};

struct Manifest {
    Stamp stamp;
    std::map<std::string, ManifestEntry> entries; // by lower-case name
};

// A library's verdict, good while the library and its manifest are unchanged.
struct Judged {
    Stamp own;
    Stamp manifest;
    LibraryVerdict verdict;
};

struct Verdicts {
    std::mutex mutex;
    std::map<fs::path, Manifest> manifests;
    std::map<fs::path, Judged> judged;
    std::set<fs::path> reported;
    int hashes = 0;
};

Verdicts &state()
{
    static Verdicts v;
    return v;
}

bool stampOf(const fs::path &p, Stamp &out)
{
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
        return false;
    out.size = fs::file_size(p, ec);
    if (ec)
        return false;
    out.mtime = fs::last_write_time(p, ec);
    return !ec;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = asciiLower(c);
    return s;
}

Manifest parseManifest(const fs::path &file, const Stamp &stamp)
{
    Manifest m;
    m.stamp = stamp;
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    std::istringstream in(f.readAll().toStdString());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, size, hash, extra;
        if (!(fields >> name >> size >> hash) || (fields >> extra))
            continue;
        if (size.find_first_not_of("0123456789") != std::string::npos || hash.size() != 64)
            continue;
        m.entries[lower(name)] = {std::stoull(size), lower(hash)};
    }
    return m;
}

std::string sha256Of(const fs::path &file, int &counter)
{
    ++counter;
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return std::string();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return std::string();
    return h.result().toHex().toStdString();
}

LibraryVerdict judge(const fs::path &library, const Stamp &stamp, const Manifest *manifest, int &counter)
{
    const std::string name = fsName(library.filename());
    const std::string where = fsName(library);
    if (!manifest)
        return {false, "Resource library " + where + " not loaded: no list of the built libraries (" +
                           kLibraryManifestName + ") beside it"};
    const auto it = manifest->entries.find(lower(name));
    if (it == manifest->entries.end())
        return {false, "Resource library " + where + " not loaded: it is not in the list of the built libraries"};
    if (it->second.size != stamp.size)
        return {false, "Resource library " + where + " not loaded: damaged (" + std::to_string(stamp.size) +
                           " bytes, the build made " + std::to_string(it->second.size) + ")"};
    if (sha256Of(library, counter) != it->second.sha256)
        return {false, "Resource library " + where + " not loaded: damaged (its SHA-256 differs from the build's)"};
    return {true, std::string()};
}

} // namespace

LibraryVerdict checkLibrary(const fs::path &library)
{
    std::error_code ec;
    const fs::path abs = fs::absolute(library, ec).lexically_normal();
    Stamp own;
    if (ec || !stampOf(abs, own))
        return {false, "Resource library " + fsName(library) + " not found"};

    Verdicts &v = state();
    std::lock_guard<std::mutex> lock(v.mutex);
    const fs::path manifestPath = abs.parent_path() / kLibraryManifestName;
    Stamp manifestStamp;
    const Manifest *manifest = nullptr;
    if (stampOf(manifestPath, manifestStamp)) {
        auto it = v.manifests.find(manifestPath);
        if (it == v.manifests.end() || !(it->second.stamp == manifestStamp))
            it = v.manifests.insert_or_assign(manifestPath, parseManifest(manifestPath, manifestStamp)).first;
        manifest = &it->second;
    }

    const auto known = v.judged.find(abs);
    if (known != v.judged.end() && known->second.own == own && known->second.manifest == manifestStamp)
        return known->second.verdict;
    const LibraryVerdict verdict = judge(abs, own, manifest, v.hashes);
    v.judged[abs] = {own, manifestStamp, verdict};
    return verdict;
}

bool claimLibraryReport(const fs::path &library)
{
    std::error_code ec;
    const fs::path abs = fs::absolute(library, ec).lexically_normal();
    Verdicts &v = state();
    std::lock_guard<std::mutex> lock(v.mutex);
    return v.reported.insert(abs).second;
}

int libraryHashCount()
{
    Verdicts &v = state();
    std::lock_guard<std::mutex> lock(v.mutex);
    return v.hashes;
}

} // namespace qx

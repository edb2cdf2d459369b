#include "platform/librarycheck.h"

#include "platform/bytefile.h"
#include "platform/text.h"

#include <QFile>
#include <openssl/evp.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace qx {

namespace {

using Stamp = LibraryFileStamp;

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

// A library that matched its digest in this or an earlier run.
struct Passed {
    Stamp own;
    std::string sha256;
};

struct Verdicts {
    std::mutex mutex;
    std::condition_variable hashed;
    std::map<fs::path, Manifest> manifests;
    std::map<fs::path, Judged> judged;
    std::set<fs::path> hashing; // being hashed by one thread; others wait
    std::map<fs::path, Passed> passed;
    fs::path passedFile;
    std::set<fs::path> reported;
    int hashes = 0;
    // The worker's libraries still to check, the next first; a library
    // wanted meanwhile moves to the front and is waited for.
    std::deque<fs::path> pending;
    std::thread worker;
    std::atomic<bool> stop{false};
    ~Verdicts()
    {
        stop = true;
        if (worker.joinable())
            worker.join();
    }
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
    if (ec)
        return false;
    // A file put in the library's place is another file, whatever its time.
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return false;
    out.inode = static_cast<uintmax_t>(st.st_ino);
    out.ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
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

// The digest in hex; empty when the file cannot be read; nothing when stop
// was set meanwhile (checked between chunks).
std::optional<std::string> sha256Of(const fs::path &file, const std::atomic<bool> *stop)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return std::string();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        return std::string();
    std::vector<char> buffer(1 << 20);
    for (;;) {
        if (stop && *stop)
            return std::nullopt;
        const qint64 n = f.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n < 0)
            return std::string();
        if (n == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(n)) != 1)
            return std::string();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return std::string();
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length)).toHex().toStdString();
}

// The kept verdicts: one line per library, "inode size mtime ctime sha256
// path". A line of an older file, without the change time, is passed over:
// that library is hashed again.
std::map<fs::path, Passed> readPassed(const fs::path &file)
{
    std::map<fs::path, Passed> out;
    std::string text;
    if (file.empty() || !readWholeFile(file, text))
        return out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Passed p;
        long long ticks = 0;
        std::string changed;
        if (!(fields >> p.own.inode >> p.own.size >> ticks >> changed >> p.sha256) || p.sha256.size() != 64 ||
            changed.empty() || changed.find_first_not_of("0123456789") != std::string::npos)
            continue;
        p.own.ctimeNs = std::stoll(changed);
        p.own.mtime = fs::file_time_type(fs::file_time_type::duration(ticks));
        std::string path;
        if (fields.get() != ' ' || !std::getline(fields, path) || path.empty())
            continue;
        out[fs::path(path)] = p;
    }
    return out;
}

void writePassed(const Verdicts &v)
{
    if (v.passedFile.empty())
        return;
    std::ostringstream out;
    for (const auto &[path, p] : v.passed)
        out << p.own.inode << ' ' << p.own.size << ' ' << p.own.mtime.time_since_epoch().count() << ' ' << p.own.ctimeNs
            << ' ' << p.sha256 << ' ' << path.string() << '\n';
    std::error_code ec;
    fs::create_directories(v.passedFile.parent_path(), ec);
    // Not kept is only slower next time: the library is hashed again.
    saveAtomically(v.passedFile, out.str());
}

// The verdict that needs no hashing, or nothing when the content decides.
std::optional<LibraryVerdict> judgeWithoutContent(const fs::path &library, const Stamp &stamp, const Manifest *manifest,
                                                  ManifestEntry &entry)
{
    // The list holds the names' own bytes; the reasons are for the log.
    const std::string name = library.filename().native();
    const std::string where = fsName(library);
    if (!manifest)
        return LibraryVerdict{false, "Resource library " + where + " not loaded: no list of the built libraries (" +
                                         kLibraryManifestName + ") beside it"};
    const auto it = manifest->entries.find(lower(name));
    if (it == manifest->entries.end())
        return LibraryVerdict{false, "Resource library " + where +
                                         " not loaded: it is not in the list of the built libraries"};
    if (it->second.size != stamp.size)
        return LibraryVerdict{false, "Resource library " + where + " not loaded: damaged (" +
                                         std::to_string(stamp.size) + " bytes, the build made " +
                                         std::to_string(it->second.size) + ")"};
    entry = it->second;
    return std::nullopt;
}

// The verdict on abs, with the lock held on entry and on return (it is let
// go while the content is hashed). With stop (the worker's), a hash cut
// short by it gives nothing, and nothing is kept.
std::optional<LibraryVerdict> judgeLocked(Verdicts &v, const fs::path &abs, std::unique_lock<std::mutex> &lock,
                                          const std::atomic<bool> *stop = nullptr)
{
    Stamp own;
    if (!stampOf(abs, own))
        return LibraryVerdict{false, "Resource library " + fsName(abs) + " not found"};
    // Another thread hashing this library: its verdict is this one's too.
    v.hashed.wait(lock, [&] { return !v.hashing.count(abs); });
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
    ManifestEntry entry;
    if (const auto verdict = judgeWithoutContent(abs, own, manifest, entry)) {
        v.judged[abs] = {own, manifestStamp, *verdict};
        return *verdict;
    }
    // Passed before, unchanged since, and still what the build made.
    if (const auto p = v.passed.find(abs);
        p != v.passed.end() && p->second.own == own && p->second.sha256 == entry.sha256) {
        v.judged[abs] = {own, manifestStamp, LibraryVerdict{true, std::string()}};
        return LibraryVerdict{true, std::string()};
    }

    v.hashing.insert(abs);
    ++v.hashes;
    lock.unlock();
    const std::optional<std::string> digest = sha256Of(abs, stop);
    lock.lock();
    v.hashing.erase(abs);
    v.hashed.notify_all();
    if (!digest)
        return std::nullopt;
    LibraryVerdict verdict{true, std::string()};
    if (*digest != entry.sha256) {
        verdict = {false,
                   "Resource library " + fsName(abs) + " not loaded: damaged (its SHA-256 differs from the build's)"};
        if (v.passed.erase(abs))
            writePassed(v);
    } else {
        v.passed[abs] = {own, entry.sha256};
        writePassed(v);
    }
    v.judged[abs] = {own, manifestStamp, verdict};
    return verdict;
}

fs::path absoluteOf(const fs::path &p, std::error_code &ec)
{
    return fs::absolute(p, ec).lexically_normal();
}

} // namespace

std::optional<LibraryFileStamp> libraryFileStamp(const fs::path &library)
{
    Stamp s;
    if (!stampOf(library, s))
        return std::nullopt;
    return s;
}

LibraryVerdict checkLibrary(const fs::path &library)
{
    std::error_code ec;
    const fs::path abs = absoluteOf(library, ec);
    Stamp own;
    if (ec || !stampOf(abs, own))
        return {false, "Resource library " + fsName(library) + " not found"};
    Verdicts &v = state();
    std::unique_lock<std::mutex> lock(v.mutex);
    // Still on the worker's list: it checks this one next, and the caller
    // waits for that rather than hashing it on its own thread.
    if (const auto it = std::find(v.pending.begin(), v.pending.end(), abs); it != v.pending.end()) {
        v.pending.erase(it);
        v.pending.push_front(abs);
        v.hashed.wait(lock, [&] {
            return std::find(v.pending.begin(), v.pending.end(), abs) == v.pending.end() && !v.hashing.count(abs);
        });
    }
    return *judgeLocked(v, abs, lock);
}

void setLibraryVerdictFile(const fs::path &file)
{
    stopLibraryVerification();
    Verdicts &v = state();
    std::lock_guard<std::mutex> lock(v.mutex);
    v.judged.clear();
    v.manifests.clear();
    v.passedFile = file;
    v.passed = readPassed(file);
}

void verifyLibrariesInBackground(const fs::path &folder)
{
    stopLibraryVerification();
    Verdicts &v = state();
    std::error_code ec;
    const fs::path dir = absoluteOf(folder, ec);
    Stamp stamp;
    if (ec || !stampOf(dir / kLibraryManifestName, stamp))
        return;
    const Manifest listed = parseManifest(dir / kLibraryManifestName, stamp);
    std::deque<fs::path> libraries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (listed.entries.count(lower(it->path().filename().native())))
            libraries.push_back(it->path());
    std::lock_guard<std::mutex> guard(v.mutex);
    v.stop = false;
    v.pending = std::move(libraries);
    v.worker = std::thread([&v] {
        std::unique_lock<std::mutex> lock(v.mutex);
        while (!v.stop && !v.pending.empty()) {
            const fs::path next = v.pending.front();
            v.pending.pop_front();
            judgeLocked(v, next, lock, &v.stop);
            v.hashed.notify_all();
        }
    });
}

void stopLibraryVerification()
{
    Verdicts &v = state();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(v.mutex);
        v.stop = true;
        v.pending.clear();
        v.hashed.notify_all();
        worker = std::move(v.worker);
    }
    if (worker.joinable())
        worker.join();
}

void waitForLibraryVerification()
{
    Verdicts &v = state();
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(v.mutex);
        worker = std::move(v.worker);
    }
    if (worker.joinable())
        worker.join();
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

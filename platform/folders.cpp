/*
 * Maps program-relative paths onto two folder trees, a user root and a program root, matching each
 * component without regard to letter case. split turns a path into checked components, and match
 * walks them down from one root through matchEntry. Lookups try the user root before the program
 * root. Writes only ever resolve under the user root: forWrite reuses existing entries and creates
 * missing folders, and forUpdate first copies a file found only in the program root. entries
 * merges the listings of both roots.
 */
#include "platform/folders.h"

#include "platform/text.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qx {

Folders::Folders(fs::path programRoot, fs::path userRoot)
    : m_program(std::move(programRoot)), m_user(std::move(userRoot))
{
}

fs::path Folders::executableFolder()
{
    std::error_code ec;
    // On Linux /proc/self/exe links to the running executable; when it cannot be read, the current
    // working folder is returned instead.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path();
    return exe.parent_path();
}

fs::path Folders::defaultUserFolder()
{
    const char *xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // An empty or relative XDG_DATA_HOME is ignored in favour of HOME; with no usable HOME either,
    // /tmp/.local/share is the base.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    return base / "pelmora4";
}

Folders Folders::fromEnvironment()
{
    return Folders(executableFolder(), defaultUserFolder());
}

std::optional<std::vector<std::string>> Folders::split(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'))
        return std::nullopt; // network path
    std::vector<std::string> parts;
    std::string cur;
    // Doubled separators and "." components are skipped, so "/Dat//./qxcf.dat" gives {"Dat",
    // "qxcf.dat"}; "..", anything holding ':' and names made only of dots and blanks refuse the
    // whole path.
    auto flush = [&]() -> bool {
        if (cur.empty() || cur == ".") {
            cur.clear();
            return true;
        }
        if (cur == ".." || cur.find(':') != std::string::npos)
            return false;
        // Windows ignores trailing blanks and dots; a name made only of
        // them would otherwise become a second way to say "..".
        if (cur.find_first_not_of(". ") == std::string::npos)
            return false;
        parts.push_back(cur);
        cur.clear();
        return true;
    };
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!flush())
                return std::nullopt;
        } else {
            cur += c;
        }
    }
    // The last component has no separator after it, so it is flushed here; a trailing separator
    // leaves cur empty and adds nothing.
    if (!flush())
        return std::nullopt;
    return parts;
}

std::optional<std::string> Folders::join(std::string_view dir, std::string_view name)
{
    if (name.empty() || name.find_first_of("\\/:") != std::string_view::npos || name == "." || name == "..")
        return std::nullopt;
    std::string out(dir);
    // A backslash is added only when dir does not already end in a separator, so "Dat" and "Dat\"
    // both give "Dat\name"; an empty dir gives "\name".
    if (out.empty() || (out.back() != '\\' && out.back() != '/'))
        out += '\\';
    out += name;
    // The joined text goes through split, so a refused dir (a drive, "..") refuses the result too.
    if (!split(out))
        return std::nullopt;
    return out;
}

// The entry of dir whose name matches part, exact spelling first.
static std::optional<fs::path> matchEntry(const fs::path &dir, const std::string &part)
{
    std::error_code ec;
    const fs::path exact = dir / fsPath(part);
    // symlink_status is used, so a dangling link with the exact name still counts as present.
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // A name Latin-1 cannot hold is no Latin-1 text's: a "?" in the
        // request must not stand for its other letters.
        const std::optional<std::string> name = latin1Name(it->path().filename());
        if (name && equalsNoCase(*name, part)) {
            // When several entries differ only in case, the smallest name in path order wins, so
            // the result does not depend on iteration order.
            if (!found || it->path().filename() < found->filename())
                found = it->path();
        }
    }
    return found;
}

std::optional<fs::path> Folders::match(const fs::path &root, const std::vector<std::string> &parts)
{
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return std::nullopt;
    fs::path cur = root;
    for (const std::string &part : parts) {
        // A file partway along, as in "a.txt\b", ends the match; empty parts return the root
        // itself.
        if (!fs::is_directory(cur, ec))
            return std::nullopt;
        auto next = matchEntry(cur, part);
        if (!next)
            return std::nullopt;
        cur = *next;
    }
    return cur;
}

std::optional<fs::path> Folders::findExisting(std::string_view path) const
{
    const auto parts = split(path);
    if (!parts)
        return std::nullopt;
    if (auto p = match(m_user, *parts))
        return p;
    return match(m_program, *parts);
}

std::optional<fs::path> Folders::findFileIn(const fs::path &root, std::string_view path)
{
    const auto parts = split(path);
    // Empty parts are refused so that the root folder itself never counts as a file.
    if (!parts || parts->empty())
        return std::nullopt;
    std::error_code ec;
    auto p = match(root, *parts);
    return p && fs::is_regular_file(*p, ec) ? p : std::nullopt;
}

std::optional<fs::path> Folders::findUserFile(std::string_view path) const
{
    return findFileIn(m_user, path);
}

std::optional<fs::path> Folders::findProgramFile(std::string_view path) const
{
    return findFileIn(m_program, path);
}

bool Folders::fileExists(std::string_view path) const
{
    return findUserFile(path) || findProgramFile(path);
}

bool Folders::dirExists(std::string_view path) const
{
    const auto parts = split(path);
    if (!parts)
        return false;
    std::error_code ec;
    // A file of that name in the user root does not hide a folder in the program root; the loop
    // moves on to it.
    for (const fs::path *root : {&m_user, &m_program})
        if (auto p = match(*root, *parts); p && fs::is_directory(*p, ec))
            return true;
    return false;
}

std::optional<fs::path> Folders::forWrite(std::string_view path, bool createFolders) const
{
    const auto parts = split(path);
    if (!parts || parts->empty())
        return std::nullopt;
    std::error_code ec;
    if (createFolders) {
        // Without createFolders nothing is made, but a path is still built.
        fs::create_directories(m_user, ec);
        if (ec)
            return std::nullopt;
    }
    fs::path cur = m_user;
    for (size_t i = 0; i < parts->size(); ++i) {
        const bool last = i + 1 == parts->size();
        // An existing entry of any case is reused; otherwise the part is appended as spelled. With
        // a user folder "DAT", "\dat\new.sav" gives <user>/DAT/new.sav.
        auto next = fs::is_directory(cur, ec) ? matchEntry(cur, (*parts)[i]) : std::nullopt;
        cur = next ? *next : cur / fsPath((*parts)[i]);
        if (!last && !fs::is_directory(cur, ec)) {
            // A missing folder is not made here, so the path may lie under folders that do not
            // exist; the last part is never created.
            if (!createFolders)
                continue;
            fs::create_directory(cur, ec);
            if (ec)
                return std::nullopt;
        }
    }
    return cur;
}

std::optional<fs::path> Folders::forUpdate(std::string_view path) const
{
    const auto parts = split(path);
    if (!parts || parts->empty())
        return std::nullopt;
    // A user copy, file or folder, is used in place.
    if (auto inUser = match(m_user, *parts))
        return inUser;
    auto target = forWrite(path, true);
    if (!target)
        return std::nullopt;
    std::error_code ec;
    if (auto inProgram = match(m_program, *parts); inProgram && fs::is_regular_file(*inProgram, ec))
        fs::copy_file(*inProgram, *target, fs::copy_options::overwrite_existing, ec);
    return target;
}

bool Folders::makeDir(std::string_view path) const
{
    // forWrite makes the parents; create_directories makes the last part. An already existing
    // folder counts as success.
    auto p = forWrite(path, true);
    if (!p)
        return false;
    std::error_code ec;
    fs::create_directories(*p, ec);
    return fs::is_directory(*p, ec);
}

bool Folders::removeFile(std::string_view path) const
{
    const auto parts = split(path);
    if (!parts || parts->empty())
        return false;
    // Only the user root is searched: a file found only in the program root gives false.
    auto p = match(m_user, *parts);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec) && fs::remove(*p, ec);
}

namespace {
// Orders names as the file system spells them (UTF-8), folding ASCII
// letters only: the order the Latin-1 names had before.
bool lessNoCase(const std::string &a, const std::string &b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const char x = asciiLower(a[i]), y = asciiLower(b[i]);
        // Bytes compare unsigned, so UTF-8 letters sort after ASCII; on a shared prefix the
        // shorter name comes first, e.g. "map" before "Map1".
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}
} // namespace

std::vector<Folders::Entry> Folders::entries(std::string_view dir, Kind kind) const
{
    std::vector<Entry> out;
    const auto parts = split(dir);
    if (!parts)
        return out;
    std::error_code ec;
    for (const fs::path *root : {&m_user, &m_program}) {
        auto d = match(*root, *parts);
        if (!d || !fs::is_directory(*d, ec))
            continue;
        for (fs::directory_iterator it(*d, ec), end; !ec && it != end; it.increment(ec)) {
            const bool isDir = it->is_directory(ec);
            if ((kind == Kind::Files && isDir) || (kind == Kind::Folders && !isDir))
                continue;
            const std::string name = it->path().filename().native();
            // The user root is walked first, so its spelling wins over the program root's.
            const bool dup = std::any_of(
                out.begin(), out.end(), [&](const Entry &e) { return equalsNoCase(e.path.filename().native(), name); });
            if (!dup)
                out.push_back(Entry{it->path(), latin1Name(it->path().filename())});
        }
    }
    // Sorting after the merge interleaves the two roots' entries.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        return lessNoCase(a.path.filename().native(), b.path.filename().native());
    });
    return out;
}

std::vector<std::string> Folders::list(std::string_view dir, Kind kind) const
{
    std::vector<std::string> names;
    for (Entry &e : entries(dir, kind))
        if (e.latin1)
            names.push_back(std::move(*e.latin1));
    return names;
}

} // namespace qx

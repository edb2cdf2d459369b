// The program folder and the user folder. Every path the program names
// ("\Dat\qxcf.dat") is relative to the program folder; reads look in the
// user folder first, then in the program folder; writes go to the user
// folder. Each component matches without regard to letter case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class Folders {
public:
    Folders(std::filesystem::path programRoot, std::filesystem::path userRoot);

    // Program folder: the folder of the running executable; user folder:
    // $XDG_DATA_HOME/pelmora4 (default ~/.local/share/pelmora4).
    static Folders fromEnvironment();
    static std::filesystem::path executableFolder();
    static std::filesystem::path defaultUserFolder();

    const std::filesystem::path &programRoot() const { return m_program; }
    const std::filesystem::path &userRoot() const { return m_user; }

    // The components of a program-relative path; "\" and "/" both separate.
    // Refused (nullopt): "..", a drive ("C:"), a network path ("\\host"),
    // a NUL character.
    static std::optional<std::vector<std::string>> split(std::string_view path);

    // dir + "\" + name, where name must be one component (no separator, not
    // "." or ".."); nullopt when refused.
    static std::optional<std::string> join(std::string_view dir, std::string_view name);

    // The existing file or folder to read: user folder first, then program folder.
    std::optional<std::filesystem::path> findExisting(std::string_view path) const;
    // The existing regular file in one folder only: a reader that finds the
    // user folder's copy unreadable falls back to the program folder's.
    std::optional<std::filesystem::path> findUserFile(std::string_view path) const;
    std::optional<std::filesystem::path> findProgramFile(std::string_view path) const;
    bool exists(std::string_view path) const { return findExisting(path).has_value(); }
    bool fileExists(std::string_view path) const;
    bool dirExists(std::string_view path) const;

    // Where a write of this path goes: in the user folder, reusing existing
    // folders and files whatever their letter case; missing folders are
    // created when createFolders is set.
    std::optional<std::filesystem::path> forWrite(std::string_view path, bool createFolders = true) const;

    // Where a file is changed in place: when it exists only in the program
    // folder it is first copied to the user folder.
    std::optional<std::filesystem::path> forUpdate(std::string_view path) const;

    // Makes the folder (and its parents) in the user folder.
    bool makeDir(std::string_view path) const;

    // Removes a file from the user folder (the program folder is read-only).
    bool removeFile(std::string_view path) const;

    enum class Kind { Files, Folders, All };
    // One name in a folder: the entry whole, as the file system spells it,
    // and its name as a Latin-1 text (nothing when Latin-1 cannot hold it).
    struct Entry {
        std::filesystem::path path;
        std::optional<std::string> latin1;
    };
    // The entries of the folder, from both roots, user first, without
    // duplicates that differ only in letter case; sorted without regard to
    // case. Names Latin-1 cannot hold stay whole, each an entry of its own.
    std::vector<Entry> entries(std::string_view dir, Kind kind) const;
    // The Latin-1 names of entries(): a name Latin-1 cannot hold is left out
    // (no text of the program can name it); callers that must tell the
    // player about such a name use entries().
    std::vector<std::string> list(std::string_view dir, Kind kind) const;

private:
    static std::optional<std::filesystem::path> match(const std::filesystem::path &root,
                                                      const std::vector<std::string> &parts);
    // A regular file at path under root, matched without regard to case.
    static std::optional<std::filesystem::path> findFileIn(const std::filesystem::path &root, std::string_view path);
    std::filesystem::path m_program;
    std::filesystem::path m_user;
};

} // namespace qx

// The check every instrument resource library passes before it is opened:
// the build writes a list of the libraries it made ("libraries.manifest"
// beside them, one line per library: name, size in bytes, SHA-256 in hex), and a library that is not
// listed there, or whose size or hash differs, is never handed to the
// dynamic loader (a cut or altered library can crash the process inside it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qx {

inline constexpr char kLibraryManifestName[] = "libraries.manifest";

// One version of a library file: a verdict, and anything read from the
// library, holds while these are unchanged.
struct LibraryFileStamp {
    uintmax_t size = 0;
    std::filesystem::file_time_type mtime{};
    uintmax_t inode = 0;
    // The inode's change time (nanoseconds): unlike the modification time,
    // no tool can set it back after the bytes were changed.
    int64_t ctimeNs = 0;
    bool operator==(const LibraryFileStamp &) const = default;
};

// Nothing when the path is not a regular file.
std::optional<LibraryFileStamp> libraryFileStamp(const std::filesystem::path &library);

struct LibraryVerdict {
    bool ok = false;
    // Why the library is refused, for the log; empty when ok.
    std::string reason;
};

// Checks the library against the manifest in its folder. The verdict is
// kept per file (path, size, modification time, inode and its change time), so repeated
// requests on an unchanged file do not read it again; with a verdict file
// set, a library that passed is also trusted by later runs while it is
// unchanged. Safe to call from any thread; two threads asking for the same
// library hash it once.
LibraryVerdict checkLibrary(const std::filesystem::path &library);

// Where passed verdicts are kept across runs (a file in the user folder);
// an empty path keeps them in memory only. Setting it begins a new run's
// view: the verdicts in memory are forgotten and the file's are read.
void setLibraryVerdictFile(const std::filesystem::path &file);

// Checks, on a worker thread, every library the manifest in the folder
// lists, so that the first use of one does not hash it. A check already
// running is stopped first.
void verifyLibrariesInBackground(const std::filesystem::path &folder);
// Stops the worker within the library it is hashing and waits for it; a
// verdict it had not finished is not kept (nor written). The program's exit
// steps call it: nothing is written by the worker after them.
void stopLibraryVerification();
// Waits until the worker has checked every listed library.
void waitForLibraryVerification();

// True the first time it is asked for a refused library in this run: that
// caller reports the refusal, later ones stay quiet.
bool claimLibraryReport(const std::filesystem::path &library);

// How many times a library's content has been hashed in this run.
int libraryHashCount();

} // namespace qx

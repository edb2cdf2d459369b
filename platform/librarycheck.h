// The check every instrument resource library passes before it is opened:
// the build writes a list of the libraries it made ("libraries.manifest"
// beside them, one line per library: name, size in bytes, SHA-256 in hex), and a library that is not
// listed there, or whose size or hash differs, is never handed to the
// dynamic loader (a cut or altered library can crash the process inside it).
#pragma once

#include <filesystem>
#include <string>

namespace qx {

inline constexpr char kLibraryManifestName[] = "libraries.manifest";

struct LibraryVerdict {
    bool ok = false;
    // Why the library is refused, for the log; empty when ok.
    std::string reason;
};

// Checks the library against the manifest in its folder. The verdict is
// kept per file (path, size and modification time), so repeated requests on
// an unchanged file do not read it again.
LibraryVerdict checkLibrary(const std::filesystem::path &library);

// True the first time it is asked for a refused library in this run: that
// caller reports the refusal, later ones stay quiet.
bool claimLibraryReport(const std::filesystem::path &library);

// How many times a library's content has been hashed in this run.
int libraryHashCount();

} // namespace qx

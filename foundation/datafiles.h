// Reports about data files that do not read as valid: a user-folder copy
// that is damaged (the program folder's copy is used instead), and keys in
// the settings that do not decode the factory data. Each is logged once per
// run, not once per record or per read.
#pragma once

#include "foundation/errorlog.h"
#include "platform/folders.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace qx {

struct FoundationContext;

// Raised by a reader whose failure was already reported; handlers that
// would log it again let it pass quietly.
class ReportedError : public RuntimeError {
public:
    explicit ReportedError(std::string description) : RuntimeError(ErrInvalidFileFormat, std::move(description)) {}
};

// "<file> does not read as a valid <kind> (<why>); the program folder's copy
// is used", once per file per run.
void ReportInvalidUserCopy(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
                           const std::filesystem::path &file, const std::string &kind, const std::string &why);

// "The keys in the settings [Keys] do not match the data files (<file> does
// not decode with them)", once per run.
void ReportKeysMismatch(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
                        const std::filesystem::path &file);

// Who reports about a data file, and what kind of file it is.
struct DataFileReport {
    const char *object;
    const char *procedure;
    const char *kind;
};

// One data file, as read from the copy chosen.
template <class Copy>
struct DataFileCopy {
    std::optional<std::filesystem::path> source; // none: neither folder has the file
    Copy copy{};
    bool keysMismatch = false; // reported; copy is left empty
};

// Reads a data file through read(path, key), which gives one copy's
// contents; whyInvalid(copy) is empty when they are valid, else why not.
// The user folder's copy is taken when it is valid; else (reported once)
// the program folder's. When the copy read is not valid with the key of the
// settings but is with the built-in one, that is reported once instead.
template <class Copy, class Read, class WhyInvalid>
DataFileCopy<Copy> ReadDataFileCopy(FoundationContext &ctx, const Folders &folders, std::string_view path,
                                    const DataFileReport &report, const std::string &key, const std::string &builtInKey,
                                    Read read, WhyInvalid whyInvalid, bool checkUserCopy = true)
{
    DataFileCopy<Copy> out;
    const auto user = folders.findUserFile(path);
    const auto program = folders.findProgramFile(path);
    out.source = user ? user : program;
    if (!out.source)
        return out;
    if (user && program && checkUserCopy) {
        Copy copy = read(*user, key);
        const std::string why = whyInvalid(copy);
        if (why.empty()) {
            out.copy = std::move(copy);
            return out;
        }
        ReportInvalidUserCopy(ctx, report.object, report.procedure, *user, report.kind, why);
        out.source = program;
    }
    out.copy = read(*out.source, key);
    if (key != builtInKey && !whyInvalid(out.copy).empty() && whyInvalid(read(*out.source, builtInKey)).empty()) {
        ReportKeysMismatch(ctx, report.object, report.procedure, *out.source);
        out.keysMismatch = true;
        out.copy = Copy{};
    }
    return out;
}

// Whether a plain text deciphered from an RC4 hex text file looks like text
// (no control characters besides tab; CR LF has become "}").
bool LooksDeciphered(const std::string &plain);

} // namespace qx

// Reports about data files that do not read as valid: a user-folder copy
// that is damaged (the program folder's copy is used instead), and keys in
// the settings that do not decode the factory data. Each is logged once per
// run, not once per record or per read.
#pragma once

#include "foundation/errorlog.h"

#include <filesystem>
#include <string>

namespace qx {

struct FoundationContext;

// Raised by a reader whose failure was already reported; handlers that
// would log it again let it pass quietly.
class ReportedError : public RuntimeError {
public:
    explicit ReportedError(std::string description)
        : RuntimeError(ErrInvalidFileFormat, std::move(description))
    {
    }
};

// "<file> does not read as a valid <kind> (<why>); the program folder's copy
// is used", once per file per run.
void ReportInvalidUserCopy(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
                           const std::filesystem::path &file, const std::string &kind, const std::string &why);

// "The keys in the settings [Keys] do not match the data files (<file> does
// not decode with them)", once per run.
void ReportKeysMismatch(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
                        const std::filesystem::path &file);

// Whether a plain text deciphered from an RC4 hex text file looks like text
// (no control characters besides tab; CR LF has become "}").
bool LooksDeciphered(const std::string &plain);

} // namespace qx

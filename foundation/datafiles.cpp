/*
 * Logs two data-file problems, each at most once per run: a user-folder copy that does not read as
 * valid, and settings keys that do not decode the data. It also judges whether deciphered text
 * looks like plain text.
 */
#include "foundation/datafiles.h"

#include "foundation/context.h"
#include "platform/text.h"

namespace qx {

void ReportInvalidUserCopy(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
                           const std::filesystem::path &file, const std::string &kind, const std::string &why)
{
    // Kept by the path's own bytes: two names Latin-1 cannot hold must not
    // pass for one.
    if (!ctx.ReportedDataFiles.insert(file.native()).second)
        return;
    std::string text = fsName(file) + " does not read as a valid " + kind;
    if (!why.empty())
        text += " (" + why + ")";
    LogError(ctx, objectName, procedureName, ErrInvalidFileFormat, text + "; the program folder's copy is used");
}

void ReportKeysMismatch(FoundationContext &ctx, const std::string &objectName, const std::string &procedureName,
                        const std::filesystem::path &file)
{
    // The flag is set before logging, so only the first mismatch of the run is logged, whichever
    // file it names.
    if (ctx.KeysMismatchReported)
        return;
    ctx.KeysMismatchReported = true;
    LogError(ctx, objectName, procedureName, ErrInvalidFileFormat,
             std::string("The keys in the settings [") + kKeysSection + "] do not match the data files (" +
                 fsName(file) + " does not decode with them)");
}

bool LooksDeciphered(const std::string &plain)
{
    for (const char c : plain) {
        const auto u = static_cast<unsigned char>(c);
        // Any byte below 32 other than tab rejects the text, while bytes of 128 and above pass; so
        // "a\tb" counts as text and "a\nb" does not.
        if (u < 32 && c != '\t')
            return false;
    }
    return true;
}

} // namespace qx

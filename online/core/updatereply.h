// The update service's answer read into its values and action, and the
// checks that stand between an answer and anything run, written or opened.
#pragma once

#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qx::online {

enum class UpdateAction { Download, ShowPage, RunProgram, RemoveBranding, UpToDate };

struct UpdateReply {
    std::string dl;     // the action code
    std::string url;    // taken as it stands
    std::string em;     // message text
    std::string lfn;    // the download's file name in "\tmp"
    std::string ec;     // the program in "\tmp" to start
    std::string e;      // "3" allows a start
    std::string rs;     // "n" keeps the program running after the updater starts
    std::string subver; // the next InstalledSubVersion unless "-1"
    std::string show;   // "Y" or "N" changes the show flag
    std::string dtl;    // details: a web address or plain text
    std::string sha256; // the digest of "lfn" and "ec"
    int32_t sizeKb = 0; // "fs": 0 when unknown
    UpdateAction action = UpdateAction::UpToDate;
};

// Reads an accepted reply (AcceptedUpdateReply). Every value but "url" is
// trimmed of blanks.
UpdateReply ReadUpdateReply(std::string_view accepted);
UpdateAction ActionOf(std::string_view dl);

// "fs": its leading number rounded to a whole number, halves to even; 0
// when it has none, is negative or is out of range.
int32_t SizeInKilobytes(std::string_view fs);

// applyShow: "Y" sets the flag, "N" clears it, anything else leaves it.
void ApplyShow(const UpdateReply &r, bool &show);

// A name that may stand in "\tmp": one non-empty component.
bool IsBareFileName(std::string_view name);
// The program-relative path "\tmp\<name>", or nothing for a name refused.
std::optional<std::string> TmpPath(std::string_view name);

// A download address: https on the update service's host and port.
bool IsAllowedDownload(std::string_view url, const QUrl &updateService);
// A page the answer may open: http or https, letter case aside.
bool IsWebAddress(std::string_view text);
// Whether details text counts as an address ("http" at its start,
// letter case aside).
bool DetailsIsAddress(std::string_view dtl);

// A SHA-256 written as 64 hex digits (either letter case).
bool IsSha256Text(std::string_view text);
// The file's SHA-256 in lower-case hex, or nothing when it cannot be read.
std::optional<std::string> FileSha256(const std::filesystem::path &file);
// The file's digest equals the expected one (a well-formed digest).
bool DigestMatches(const std::filesystem::path &file, std::string_view expected);

// Whether an offer to install may go on: "ec" names the downloaded file,
// both are bare names and the answer carries a digest.
bool UpdateNamesAreSound(const UpdateReply &r);

} // namespace qx::online

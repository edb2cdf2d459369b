// Partner branding: the enciphered file "\qxo\qxo.dat" with the partner's
// logos, links and an extra menu, read once at start-up; and the one safe
// way the shell opens an address or a local page.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace qx {

class Folders;
struct FoundationContext;

inline constexpr char kOemBrandingFile[] = "\\qxo\\qxo.dat";
inline constexpr char kOemFolder[] = "\\qxo";
// The two numbers the branding key is built from: settings (section
// "Keys") with the built-in numbers as defaults.
inline constexpr char kBrandingSeedASetting[] = "BrandingSeedA";
inline constexpr char kBrandingSeedBSetting[] = "BrandingSeedB";

struct OemStringsRecord {
    std::string menu_name, www1, www1_lbl, www2, www2_lbl, name;
    std::string logo1, ToolTip1, logo_link1, logo2, ToolTip2, logo_link2;
};

struct OemMenuEntry {
    std::string menu_cmd;
    std::string menu_item;
};

struct Branding {
    bool OemBrandingPresent = false;
    std::string OemId;
    OemStringsRecord OemStrings;
    std::array<OemMenuEntry, 21> OemMenu{}; // rows 1..20
};

// Builds the branding key from the two numbers of the settings and keeps
// it in ctx.BrandingKey.
std::string BuildBrandingKeyFromSettings(FoundationContext &ctx);

// Reads the values of a deciphered branding text into b (exactly as read).
void ReadBrandingValues(const std::string &text, Branding &b);
// Reads the branding file at the program-relative path with the branding
// key; throws to the caller (whose handler logs it).
void LoadOemBranding(FoundationContext &ctx, Branding &b, const std::string &path);

// The target of a partner menu command: unchanged unless it starts with
// ".", which names a page below the program folder's "\qxo": "file:///",
// the program folder (percent-encoded), "/qxo" and the rest, with blanks as
// "%20" and "\" as "/"; the rest's own anchor, query and escapes stay.
std::string PartnerCommandTarget(const std::string &command, const std::filesystem::path &programFolder);

// Whether the shell may open a target: an http or https address, or a
// file: address of an existing document whose real path lies inside one
// of the "qxo" folders (program or user folder). Programs, scripts and
// launchers are never opened.
bool IsSafeTarget(const std::string &target, const Folders &folders);

// Opens a target in the browser or viewer when it is safe; every failure
// is ignored. Tests replace the opener.
using UrlOpener = std::function<bool(const std::string &url)>;
void setUrlOpener(UrlOpener opener); // empty: the desktop's
void LaunchWebBrowser(const Folders &folders, const std::string &target);
// Opens a document the program itself ships (its help pages); false when
// nothing on this system could open it.
bool OpenOwnDocument(const std::filesystem::path &file);

} // namespace qx

/*
 * Loads the partner branding and opens partner addresses and pages. BuildBrandingKeyFromSettings
 * stores the key in ctx.BrandingKey, and LoadOemBranding deciphers with whatever that field holds,
 * so the key is built first. The deciphered text is copied tag by tag into a Branding. Before any
 * target reaches a browser or viewer, IsSafeTarget checks it against the real paths of the "qxo"
 * folders. g_opener is shared by LaunchWebBrowser and OpenOwnDocument, and setUrlOpener replaces
 * it for both.
 */
#include "shell/branding.h"

#include "foundation/context.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "foundation/ranmar.h"
#include "foundation/rc4file.h"
#include "platform/folders.h"
#include "platform/text.h"

#include <QDesktopServices>
#include <QUrl>
#include <system_error>

namespace fs = std::filesystem;

namespace qx {

namespace {

// Empty until setUrlOpener fills it; while empty, both openers below fall back to
// QDesktopServices.
UrlOpener g_opener;

// Documents a partner page may be; nothing that runs.
bool IsDocumentName(const fs::path &p)
{
    // The extension is lowercased before the comparison, so "Page.PDF" matches. A name with no
    // extension gives an empty string, which matches no entry.
    static const char *const kinds[] = {".htm", ".html", ".xhtml", ".txt", ".pdf",
                                        ".png", ".jpg",  ".jpeg",  ".gif", ".bmp"};
    const std::string ext = LowerCase(fsName(p.extension()));
    for (const char *k : kinds)
        if (ext == k)
            return true;
    return false;
}

// The real paths of the "qxo" folders of both roots.
std::vector<fs::path> PartnerFolders(const Folders &folders)
{
    std::vector<fs::path> out;
    // A root that cannot be listed sets ec and is skipped. "QXO" in any case counts, and canonical
    // resolves links, so the later containment test compares real paths only. Entries that are not
    // directories are dropped.
    for (const fs::path &root : {folders.programRoot(), folders.userRoot()}) {
        std::error_code ec;
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (!equalsNoCase(fsName(it->path().filename()), "qxo"))
                continue;
            std::error_code ec2;
            const fs::path real = fs::canonical(it->path(), ec2);
            if (!ec2 && fs::is_directory(real, ec2))
                out.push_back(real);
        }
    }
    return out;
}

// Compares whole path components, not characters, and needs at least one component past the
// folder. With folder /a/qxo, the file /a/qxo/p.htm is inside; /a/qxobad/p.htm is not, because
// "qxobad" differs from "qxo"; /a/qxo itself is not inside.
bool IsInside(const fs::path &file, const fs::path &folder)
{
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d)
            return false;
    return f != file.end();
}

} // namespace

std::string BuildBrandingKeyFromSettings(FoundationContext &ctx)
{
    // Each seed is read as text with the built-in number as its default, then parsed by ValInt32.
    const int32_t a = ValInt32(ctx.setting(kKeysSection, kBrandingSeedASetting, std::to_string(kBrandingSeedA)));
    const int32_t b = ValInt32(ctx.setting(kKeysSection, kBrandingSeedBSetting, std::to_string(kBrandingSeedB)));
    ctx.BrandingKey = SeededRandomString(ctx, kBrandingKeyLength, a, b);
    return ctx.BrandingKey;
}

void ReadBrandingValues(const std::string &text, Branding &b)
{
    b.OemId = GetTagValue(text, "bid");
    OemStringsRecord &s = b.OemStrings;
    s.menu_name = GetTagValue(text, "menu_name");
    s.www1 = GetTagValue(text, "www1");
    s.www1_lbl = GetTagValue(text, "www1_lbl");
    s.www2 = GetTagValue(text, "www2");
    s.www2_lbl = GetTagValue(text, "www2_lbl");
    s.name = GetTagValue(text, "name");
    s.logo1 = GetTagValue(text, "logo1");
    s.ToolTip1 = GetTagValue(text, "ToolTip1");
    s.logo_link1 = GetTagValue(text, "logo_link1");
    s.logo2 = GetTagValue(text, "logo2");
    s.ToolTip2 = GetTagValue(text, "ToolTip2");
    s.logo_link2 = GetTagValue(text, "logo_link2");
    // Only rows 1 to 20 are filled; row 0 of OemMenu stays untouched.
    for (int n = 1; n <= 20; ++n) {
        b.OemMenu[static_cast<size_t>(n)].menu_item = GetTagValue(text, "menu_item" + std::to_string(n));
        b.OemMenu[static_cast<size_t>(n)].menu_cmd = GetTagValue(text, "menu_cmd" + std::to_string(n));
    }
}

void LoadOemBranding(FoundationContext &ctx, Branding &b, const std::string &path)
{
    // Errors from reading or deciphering are not caught here and pass to the caller.
    const std::string text = ReadEncryptedFile(ctx, path, ctx.BrandingKey);
    ReadBrandingValues(text, b);
}

std::string PartnerCommandTarget(const std::string &command, const fs::path &programFolder)
{
    // An empty command, or one not starting with ".", is returned as it stands.
    if (command.empty() || command[0] != '.')
        return command;
    // Only the folder is encoded: its bytes as the file system spells them,
    // so the target holds ASCII whatever the folder's name. The page is the
    // partner's own text, with its anchor, query and escapes.
    std::string folder =
        QByteArray::fromStdString(programFolder.native()).toPercentEncoding(QByteArrayLiteral("/")).toStdString();
    // "file:///" already holds the root's separator.
    while (!folder.empty() && folder[0] == '/')
        folder.erase(0, 1);
    const std::string page = ReplaceAll(ReplaceAll(command.substr(1), "\\", "/"), " ", "%20");
    return "file:///" + folder + "/qxo" + page;
}

bool IsSafeTarget(const std::string &target, const Folders &folders)
{
    // StrictMode turns a malformed address into an invalid URL, so it is refused. A web address
    // only needs a host. A file address must have no host, must resolve to an existing regular
    // file with a document extension, and must lie inside a "qxo" folder.
    const QUrl url(toQ(target), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("file") || !url.host().isEmpty())
        return false;
    std::error_code ec;
    const fs::path real = fs::canonical(fs::path(url.toLocalFile().toStdString()), ec);
    if (ec || !fs::is_regular_file(real, ec) || !IsDocumentName(real))
        return false;
    for (const fs::path &folder : PartnerFolders(folders))
        if (IsInside(real, folder))
            return true;
    return false;
}

void setUrlOpener(UrlOpener opener)
{
    g_opener = std::move(opener);
}

void LaunchWebBrowser(const Folders &folders, const std::string &target)
{
    // The check and the opener report by their results; a failure to open
    // is ignored.
    if (!IsSafeTarget(target, folders))
        return;
    // The opener's result is dropped, as is that of openUrl below.
    if (g_opener) {
        g_opener(target);
        return;
    }
    QDesktopServices::openUrl(QUrl(toQ(target), QUrl::StrictMode));
}

bool OpenOwnDocument(const fs::path &file)
{
    // Skips IsSafeTarget. The result is the opener's own answer when one is set.
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
    if (g_opener)
        return g_opener(fromQ(url.toString()));
    return QDesktopServices::openUrl(url);
}

} // namespace qx

/*
 * Reads the update service's accepted answer into an UpdateReply and supplies the checks that
 * stand between that answer and any download, start, write or page opened. ReadUpdateReply pulls
 * each tag's value, trims all but "url", turns "fs" into a size with SizeInKilobytes and the
 * action code into an UpdateAction with ActionOf. The address checks parse with QUrl in strict
 * mode, and the file checks build "\tmp" paths through TmpPath and compare a file's SHA-256 with
 * the answer's digest. The functions keep no state, so callers may use them in any order.
 */
#include "online/core/updatereply.h"

#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "foundation/rc4file.h"
#include "platform/folders.h"

#include <QCryptographicHash>
#include <QFile>
#include <cmath>
#include <limits>

namespace qx::online {

namespace {

std::string Tag(std::string_view text, std::string_view tag, bool trim = true)
{
    std::string v = GetTagValue(text, tag);
    return trim ? Trim(v) : v;
}

bool StartsWithNoCase(std::string_view text, std::string_view head)
{
    return text.size() >= head.size() && LowerCase(text.substr(0, head.size())) == head;
}

} // namespace

UpdateAction ActionOf(std::string_view dl)
{
    // Exact, case-sensitive comparisons: "DL", an empty code or any unknown one falls through to
    // UpToDate.
    if (dl == "dl")
        return UpdateAction::Download;
    if (dl == "sh")
        return UpdateAction::ShowPage;
    if (dl == "ec" || dl == "ecw")
        return UpdateAction::RunProgram;
    if (dl == "koem")
        return UpdateAction::RemoveBranding;
    return UpdateAction::UpToDate;
}

int32_t SizeInKilobytes(std::string_view fs)
{
    double v = 0;
    try {
        // Halves go to even: "2.5" gives 2 and "3.5" gives 4.
        v = RoundHalfEven(Val(fs));
    } catch (const RuntimeError &) {
        // A number too large to read is no size.
        return 0;
    }
    // Zero therefore always means unknown: "-5", "0", a non-finite value and anything above the
    // int32 range all come back as 0.
    if (!std::isfinite(v) || v <= 0 || v > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(v);
}

UpdateReply ReadUpdateReply(std::string_view accepted)
{
    UpdateReply r;
    r.dl = Tag(accepted, "dl");
    // The address keeps any blanks the service wrote around it, and the strict parse in
    // IsAllowedDownload judges it as it stands.
    r.url = Tag(accepted, "url", false);
    r.em = Tag(accepted, "em");
    r.lfn = Tag(accepted, "lfn");
    r.ec = Tag(accepted, "ec");
    r.e = Tag(accepted, "e");
    r.rs = Tag(accepted, "rs");
    r.subver = Tag(accepted, "subver");
    r.show = Tag(accepted, "show");
    r.dtl = Tag(accepted, "dtl");
    r.sha256 = Tag(accepted, "sha256");
    r.sizeKb = SizeInKilobytes(Tag(accepted, "fs"));
    // Taken from the already trimmed code, so blanks around "dl" do not change the action.
    r.action = ActionOf(r.dl);
    return r;
}

void ApplyShow(const UpdateReply &r, bool &show)
{
    if (r.show == "Y")
        show = true;
    else if (r.show == "N")
        show = false;
}

bool IsBareFileName(std::string_view name)
{
    // Defined through TmpPath, so a name counts as bare exactly when a "\tmp" path can be built
    // for it, and the two checks never disagree.
    return TmpPath(name).has_value();
}

std::optional<std::string> TmpPath(std::string_view name)
{
    // An embedded NUL is refused before the join; any further refusal comes from Folders::join's
    // own result.
    if (name.find('\0') != std::string_view::npos)
        return std::nullopt;
    return Folders::join("\\tmp", name);
}

bool IsAllowedDownload(std::string_view url, const QUrl &updateService)
{
    // fromLatin1 maps every byte to one character, so no byte is silently dropped before the
    // strict parse.
    const QUrl u(QString::fromLatin1(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https") || !u.userInfo().isEmpty())
        return false;
    return updateService.scheme() == QLatin1String("https") &&
           u.host().compare(updateService.host(), Qt::CaseInsensitive) == 0 && !u.host().isEmpty() &&
           u.port(443) == updateService.port(443);
}

bool IsWebAddress(std::string_view text)
{
    const QUrl u(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

bool DetailsIsAddress(std::string_view dtl)
{
    // A prefix test only: "httpfoo" counts as an address, and cmdDetails_Click checks IsWebAddress
    // before opening anything.
    return StartsWithNoCase(dtl, "http");
}

bool IsSha256Text(std::string_view text)
{
    if (text.size() != 64)
        return false;
    // The cast to unsigned char keeps bytes above 127 valid arguments for isxdigit.
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::optional<std::string> FileSha256(const std::filesystem::path &file)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return std::nullopt;
    // toHex writes lower-case digits, which is why DigestMatches lower-cases the expected digest
    // before comparing.
    return hash.result().toHex().toStdString();
}

bool DigestMatches(const std::filesystem::path &file, std::string_view expected)
{
    // A malformed expected digest never matches, whatever the file holds.
    if (!IsSha256Text(expected))
        return false;
    const auto actual = FileSha256(file);
    return actual && *actual == LowerCase(expected);
}

bool UpdateNamesAreSound(const UpdateReply &r)
{
    // "ec" must equal "lfn" byte for byte, so the program started is the very file downloaded and
    // checked against "sha256".
    return IsBareFileName(r.lfn) && r.ec == r.lfn && IsSha256Text(r.sha256);
}

} // namespace qx::online

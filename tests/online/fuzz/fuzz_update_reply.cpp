// The update service's reply from any bytes: reading never fails hard, and
// nothing the checks let through could write, run or open outside what
// they promise.
#include "online/core/requests.h"
#include "online/core/updatereply.h"
#include "platform/folders.h"

#include <QUrl>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string accepted = qx::online::AcceptedUpdateReply(bytes);
    // Any reply the check accepts must contain the literal "<ok><ok/>" marker.
    if (!accepted.empty() && accepted.find("<ok><ok/>") == std::string::npos)
        std::abort();
    // Reads the accepted text when there is some, otherwise the raw bytes, so the reader sees
    // checked and unchecked input alike.
    const qx::online::UpdateReply r = qx::online::ReadUpdateReply(accepted.empty() ? bytes : accepted);
    if (r.sizeKb < 0)
        std::abort();
    for (const std::string &name : {r.lfn, r.ec}) {
        // Each name that TmpPath accepts must split into exactly "tmp" and the name itself, with
        // no "..", slash or backslash.
        const auto path = qx::online::TmpPath(name);
        if (!path)
            continue;
        // One component under "\tmp", nothing climbing out of it.
        const auto parts = qx::Folders::split(*path);
        if (!parts || parts->size() != 2 || (*parts)[0] != "tmp" || (*parts)[1] != name || name == ".." ||
            name.find_first_of("/\\") != std::string::npos)
            std::abort();
    }
    const QUrl service(QStringLiteral("https://updates.example:8443"));
    if (qx::online::IsAllowedDownload(r.url, service)) {
        const QUrl u(QString::fromLatin1(r.url.data(), static_cast<qsizetype>(r.url.size())));
        // port(443) supplies 443 when no port is given, so a URL without a port fails the 8443
        // check.
        if (u.scheme() != QLatin1String("https") ||
            u.host().compare(QLatin1String("updates.example"), Qt::CaseInsensitive) != 0 || u.port(443) != 8443)
            std::abort();
    }
    for (const std::string &address : {r.url, r.dtl})
        if (qx::online::IsWebAddress(address)) {
            const QString scheme =
                QUrl(QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size()))).scheme().toLower();
            if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                std::abort();
        }
    // Names judged sound also require lfn to equal ec and sha256 to be valid hex text.
    if (qx::online::UpdateNamesAreSound(r) && (r.lfn != r.ec || !qx::online::IsSha256Text(r.sha256)))
        std::abort();
    // An encoded value holds no separator of the form.
    const std::string encoded = qx::online::UrlEncode(bytes);
    if (encoded.find_first_of("&=?+# ,:/\\") != std::string::npos)
        std::abort();
    for (const char c : encoded)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            std::abort();
    return 0;
}

/*
 * Builds form-encoded request bodies for update queries and log uploads, and checks the server's
 * replies. Each body is a sequence of name=value pairs, with every value percent-encoded by
 * UrlEncode. LogItems splits comma- and line-separated log text into items. LogUploadBodyFor
 * hex-encodes a log in pieces, letting the caller's yield run between them.
 */
#include "online/core/requests.h"

#include "foundation/fields.h"
#include "foundation/numbers.h"

#include <QElapsedTimer>

namespace qx::online {

// Percent-encodes the listed punctuation, control bytes and bytes from 0x7F up as two uppercase
// hex digits; other printable bytes pass unchanged, so "a b" becomes "a%20b".
std::string UrlEncode(std::string_view value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto b = static_cast<unsigned char>(ch);
        const bool special = b == '%' || b == ',' || b == ' ' || b == '/' || b == '\\' || b == '~' || b == ':' ||
                             b == '$' || b == '&' || b == '=' || b == '?' || b == '+' || b == '#';
        if (special || b < 0x20 || b >= 0x7F) {
            out += '%';
            // High nibble first: byte 0xC3 gives "%C3".
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string FormBody(const FormFields &fields)
{
    std::string body;
    // Names are written unencoded; only values go through UrlEncode.
    for (const auto &[name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += name;
        body += '=';
        body += UrlEncode(value);
    }
    // The CRLF ends every body, so an empty field list gives just "\r\n".
    body += "\r\n";
    return body;
}

std::string VersionText(int major, int minor, int revision)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

std::string VersionWithSubVersion(int major, int minor, int revision, const std::string &subVersion)
{
    return VersionText(major, minor, revision) + "." + (subVersion.empty() ? std::string("0") : subVersion);
}

std::string UpdateQueryBody(const Profile &p, const std::string &productCode, const std::string &messageType,
                            const std::string &version, const std::string &oid)
{
    return FormBody({{"email", p.email},
                     {"em2", p.email2},
                     {"pid", productCode},
                     {"mt", messageType},
                     {"fn", p.firstName},
                     {"ln", p.lastName},
                     {"rev", version},
                     {"oid", oid}});
}

std::string LogUploadBody(const Profile &p, const std::string &productCode, const std::string &messageType,
                          const std::string &logPath, const std::string &version, const std::string &hexLog,
                          const std::string &oid)
{
    return FormBody({{"email", p.email},
                     {"em2", p.email2},
                     {"pid", productCode},
                     {"mt", messageType},
                     {"filename", logPath},
                     {"fn", p.firstName},
                     {"ln", p.lastName},
                     {"rev", version},
                     {"userfile", hexLog},
                     {"k", "1"},
                     {"oid", oid},
                     {"MAX_FILE_SIZE", "300000"}});
}

std::string WithoutHtmlMarkers(std::string_view reply)
{
    return ReplaceAll(ReplaceAll(reply, "<html>", ""), "</html>", "");
}

std::string AcceptedUpdateReply(std::string_view reply)
{
    std::string text = WithoutHtmlMarkers(reply);
    // Empty when the accepted marker is missing; otherwise the whole text without its markers.
    if (text.find(kUpdateAccepted) == std::string::npos)
        return std::string();
    return text;
}

bool UploadConfirmed(std::string_view reply)
{
    // The stripped reply is compared whole, so any other text around "ok" makes this false.
    return WithoutHtmlMarkers(reply) == "ok";
}

} // namespace qx::online

namespace qx::online {

std::vector<std::string> LogItems(std::string_view text)
{
    std::vector<std::string> items;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // Leading blanks, then a quoted or a plain item.
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        // Blanks after a final comma end the loop without adding an empty item, while ",," yields
        // an empty item between the commas.
        if (i >= n)
            break;
        std::string item;
        // A quoted item keeps its inside as it is, commas and blanks included; there is no escape
        // for a quote inside it. For ` "a, b"x ,c\r\nd` the items are "a, b", "c" and "d".
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? n : close;
            item.assign(text.substr(i + 1, end - i - 1));
            // An unclosed quote takes the rest of the text as its item.
            i = close == std::string_view::npos ? n : close + 1;
            // What follows the closing quote up to the separator is dropped.
            while (i < n && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                ++i;
        } else {
            const size_t end = text.find_first_of(",\r\n", i);
            const size_t stop = end == std::string_view::npos ? n : end;
            // Plain items are trimmed; their end is the first comma, CR or LF.
            item = Trim(text.substr(i, stop - i));
            i = stop;
        }
        items.push_back(std::move(item));
        // One separator is consumed: a comma, LF, or CR with an optional following LF.
        if (i < n && text[i] == ',')
            ++i;
        else if (i < n && text[i] == '\r') {
            ++i;
            if (i < n && text[i] == '\n')
                ++i;
        } else if (i < n && text[i] == '\n')
            ++i;
    }
    return items;
}

std::string LogUploadBodyFor(const Profile &p, const std::string &productCode, const std::string &messageType,
                             const std::string &logPath, const std::string &version, std::string_view log,
                             const std::string &oid, const std::function<void()> &yield)
{
    // The log is encoded in 64 KiB pieces, and the last piece may be shorter.
    constexpr size_t piece = 64 * 1024;
    QElapsedTimer since;
    since.start();
    const auto maybeYield = [&] {
        // A null yield is never called; otherwise it runs once at least 25 ms have passed since
        // the start or since the last yield.
        if (yield && since.elapsed() >= 25) {
            yield();
            since.restart();
        }
    };
    std::string hex;
    hex.reserve(log.size() * 2);
    for (size_t at = 0; at < log.size(); at += piece) {
        hex += HexEncodeVar(log.substr(at, piece));
        maybeYield();
    }
    // The log upload body's field list is built in one step after all pieces are encoded, with one
    // more chance to yield afterwards.
    std::string body = LogUploadBody(p, productCode, messageType, logPath, version, hex, oid);
    maybeYield();
    return body;
}

} // namespace qx::online

// The two requests to the maker's services: their form bodies, the value
// encoder, and the judging of the replies. No transport here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::online {

// What the requests tell the services about the user (the "Profile" settings).
struct Profile {
    std::string email;
    std::string email2;
    std::string firstName;
    std::string lastName;
};

inline constexpr char kProductCode[] = "QX";
inline constexpr char kUpdateMessageType[] = "CU";
inline constexpr char kLogMessageType[] = "EL";
inline constexpr char kUpdatePath[] = "/qx_cu.php";
inline constexpr char kUploadPath[] = "/upld_err_rpt.php?k=1";
inline constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
inline constexpr int kUpdateTimeoutSeconds = 10;
inline constexpr int kUploadTimeoutSeconds = 15;
inline constexpr char kUpdateAccepted[] = "<ok><ok/>";

// Percent-encodes one form value: "%", ",", blank, "/", "\", "~", ":", "$",
// and also "&", "=", "?", "+", "#" and every byte outside printable ASCII,
// each as "%" and two upper-case hex digits. Values are encoded one by one
// so that none can add a field or cut the body short.
std::string UrlEncode(std::string_view value);

// name "=" encoded value, joined with "&", the whole followed by CR LF.
using FormFields = std::vector<std::pair<std::string, std::string>>;
std::string FormBody(const FormFields &fields);

// "4.3.175" and, for the update query, "4.3.175.<sub-version or 0>".
std::string VersionText(int major, int minor, int revision);
std::string VersionWithSubVersion(int major, int minor, int revision, const std::string &subVersion);

std::string UpdateQueryBody(const Profile &p, const std::string &productCode, const std::string &messageType,
                            const std::string &version, const std::string &oid);
// hexLog: the log text as HexEncodeVar gives it.
std::string LogUploadBody(const Profile &p, const std::string &productCode, const std::string &messageType,
                          const std::string &logPath, const std::string &version, const std::string &hexLog,
                          const std::string &oid);

// Every "<html>", then every "</html>" removed (letter case counts).
std::string WithoutHtmlMarkers(std::string_view reply);
// The update reply without its html markers when it carries the acceptance
// marker; otherwise empty (no answer).
std::string AcceptedUpdateReply(std::string_view reply);
// True exactly when the upload reply is "ok" once the markers are gone.
bool UploadConfirmed(std::string_view reply);

} // namespace qx::online

namespace qx::online {

// The log text's items as a free-format read gives them: an item ends at a
// comma outside double quotes or at a line end, enclosing quotes removed,
// blanks around an unquoted item dropped.
std::vector<std::string> LogItems(std::string_view text);

// The upload body of a log: the log hex-encoded piece by piece, calling
// yield whenever some 25 ms have passed since the last call (never per
// character).
std::string LogUploadBodyFor(const Profile &p, const std::string &productCode, const std::string &messageType,
                             const std::string &logPath, const std::string &version, std::string_view log,
                             const std::string &oid, const std::function<void()> &yield);

} // namespace qx::online

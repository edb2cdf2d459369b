// The online services' settings and the two requests with this
// installation's values (update query, log upload).
#pragma once

#include "online/core/requests.h"

#include <QUrl>
#include <filesystem>
#include <string>

namespace qx {

struct AppContext;

namespace online {

inline constexpr char kOnlineSection[] = "Online";
inline constexpr char kProfileSection[] = "Profile";
inline constexpr char kDefaultUpdateService[] = "https://updates.pelmora.example";
inline constexpr int kDefaultProgramWaitSeconds = 600;

// The user profile ("Profile": "Email", "Email2", "FirstName", "LastName").
Profile ReadProfile(const AppContext &ctx);
void SaveProfileEmail(AppContext &ctx, const std::string &email);

// The services' addresses (scheme, host and port; the paths are fixed):
// "Online"/"UpdateService" (https on an update host of ours) and
// "Online"/"ErrorReportService" (http on the maker's host).
QUrl UpdateServiceUrl(const AppContext &ctx);
QUrl ErrorReportServiceUrl(const AppContext &ctx);
// The wait for a program the update service names ("Online"/"ProgramWaitLimit", seconds).
int ProgramWaitLimit(const AppContext &ctx);


// "UI"/"InstalledSubVersion", kept across runs.
std::string InstalledSubVersion(const AppContext &ctx);
void SetInstalledSubVersion(AppContext &ctx, const std::string &value);

// The update query with this installation's values: the reply without its
// html markers when accepted, else empty.
std::string CheckUpdateAvailable(AppContext &ctx);
// The log upload: true when the service confirmed it.
bool UploadErrorLog(AppContext &ctx, const std::filesystem::path &log);

} // namespace online
} // namespace qx

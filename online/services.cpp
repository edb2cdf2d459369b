/*
 * Reads and writes the settings behind the online services and builds the two requests from them.
 * The profile and version values go into the request methods of the transfer window, loaded on
 * demand, and each reply is reduced to what the callers need: the accepted update text or an
 * upload confirmation. If the transfer window cannot be loaded, both requests give up: the update
 * query returns empty text and the upload returns false.
 */
#include "online/services.h"

#include "foundation/numbers.h"
#include "online/frminetcomm.h"
#include "platform/text.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"

#include <algorithm>

namespace qx::online {

Profile ReadProfile(const AppContext &ctx)
{
    return Profile{ctx.getSetting(kProfileSection, "Email"), ctx.getSetting(kProfileSection, "Email2"),
                   ctx.getSetting(kProfileSection, "FirstName"), ctx.getSetting(kProfileSection, "LastName")};
}

void SaveProfileEmail(AppContext &ctx, const std::string &email)
{
    ctx.saveSetting(kProfileSection, "Email", email);
}

QUrl UpdateServiceUrl(const AppContext &ctx)
{
    return QUrl(toQ(ctx.getSetting(kOnlineSection, "UpdateService", kDefaultUpdateService)));
}

QUrl ErrorReportServiceUrl(const AppContext &ctx)
{
    // When nothing is stored, the address is plain http on MakerHost, unlike the update service's
    // https default.
    return QUrl(toQ(ctx.getSetting(kOnlineSection, "ErrorReportService", "http://" + MakerHost(ctx))));
}

// Val turns the stored text into a number, and the clamp keeps the wait between one second and a
// day: "30" gives 30, "100000" gives 86400, and "0.5" or "0" give kDefaultProgramWaitSeconds.
int ProgramWaitLimit(const AppContext &ctx)
{
    const double v =
        Val(ctx.getSetting(kOnlineSection, "ProgramWaitLimit", std::to_string(kDefaultProgramWaitSeconds)));
    // A day at most; nothing or less than a second means the default.
    return v >= 1 ? static_cast<int>(std::min(v, 86400.0)) : kDefaultProgramWaitSeconds;
}

std::string InstalledSubVersion(const AppContext &ctx)
{
    return ctx.getSetting("UI", "InstalledSubVersion");
}

void SetInstalledSubVersion(AppContext &ctx, const std::string &value)
{
    ctx.saveSetting("UI", "InstalledSubVersion", value);
}

std::string CheckUpdateAvailable(AppContext &ctx)
{
    frmInetComm *inet = frmInetComm::load(ctx);
    if (!inet)
        return std::string();
    const FoundationContext &f = ctx.foundation;
    const Profile p = ReadProfile(ctx);
    // The update query carries the stored sub version with the version, so the service can tell
    // apart installs of the same release; the log upload below sends the version without it.
    const std::string version = VersionWithSubVersion(f.AppMajor, f.AppMinor, f.AppRevision, InstalledSubVersion(ctx));
    return AcceptedUpdateReply(
        inet->update_available(kProductCode, kUpdateMessageType, p.email, p.email2, p.firstName, p.lastName, version));
}

bool UploadErrorLog(AppContext &ctx, const std::filesystem::path &log)
{
    frmInetComm *inet = frmInetComm::load(ctx);
    if (!inet)
        return false;
    const FoundationContext &f = ctx.foundation;
    const Profile p = ReadProfile(ctx);
    return UploadConfirmed(inet->upload_log_file(kProductCode, kLogMessageType, p.email, log, p.email2, p.firstName,
                                                 p.lastName, VersionText(f.AppMajor, f.AppMinor, f.AppRevision)));
}

} // namespace qx::online

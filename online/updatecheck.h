// The update check: asks the update service what to do and carries the
// answer out through the transfer window.
#pragma once

#include <string>

namespace qx {

struct AppContext;

namespace online {

class frmInetComm;

inline constexpr char kCheckingText[] = "Checking for updates...";
inline constexpr char kUpToDateText[] = "Congratulations!  You have the latest update.";
inline constexpr char kOfferText[] = "There is an Update Available.  Install update?";
inline constexpr char kInstallingText[] = "Installing updates and restarting quexel...";
// The notice when the service cannot be reached.
std::string UnreachableText();
// The notice when the configured service is not an https address.
std::string NotHttpsText(const std::string &service);
// The notice when an offered update fails its checks.
std::string NotVerifiedText(const AppContext &ctx);

// show: true shows the window from the start and waits for the user; an
// answer's "show" may change it. A check while one runs is refused.
void CheckForUpdate(AppContext &ctx, bool &show);

// Sets the window's buttons and message, shows it and waits as asked.
void ShowUpdateMessage(frmInetComm &w, bool &show, const std::string &message, bool &wait, bool showClose,
                       const std::string &closeCaption, bool showLater, const std::string &laterCaption,
                       bool showContinue, const std::string &continueCaption);

} // namespace online
} // namespace qx

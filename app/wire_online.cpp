/*
 * Entered as "online", the wiring gives the shell loaders that build the transfer and error report
 * windows on demand, and binds three hooks directly to the online functions of the same names.
 */
#include "app/wiring.h"
#include "online/frminetcomm.h"
#include "online/services.h"
#include "online/snderrrpt.h"
#include "online/updatecheck.h"
#include "shell/appcontext.h"

namespace qx {

// The update check with its transfer window, and the error report.
namespace {

void wireOnline(AppContext &ctx)
{
    ctx.hooks.setLoader(WindowKey::Transfer, [](AppContext &c) -> QWidget * { return new online::frmInetComm(c); });
    ctx.hooks.setLoader(WindowKey::ErrorReport, [](AppContext &c) -> QWidget * { return new online::SndErrRpt(c); });
    // The start-time tool wraps this hook after wiring.
    ctx.hooks.CheckForUpdate = online::CheckForUpdate;
    ctx.hooks.ShowErrorReport = online::ShowErrorReport;
    ctx.hooks.UploadErrorLog = online::UploadErrorLog;
}

[[maybe_unused]] const bool wired = registerWiring("online", wireOnline);

} // namespace

} // namespace qx

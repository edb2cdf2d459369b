#include "app/wiring.h"
#include "online/frminetcomm.h"
#include "online/services.h"
#include "online/snderrrpt.h"
#include "online/updatecheck.h"
#include "shell/appcontext.h"

namespace qx {

// The update check with its transfer window, and the error report.
void wireOnline(AppContext &ctx)
{
    ctx.hooks.loaders["frmInetComm"] = [](AppContext &c) -> QWidget * { return new online::frmInetComm(c); };
    ctx.hooks.loaders["SndErrRpt"] = [](AppContext &c) -> QWidget * { return new online::SndErrRpt(c); };
    ctx.hooks.CheckForUpdate = online::CheckForUpdate;
    ctx.hooks.ShowErrorReport = online::ShowErrorReport;
    ctx.hooks.UploadErrorLog = online::UploadErrorLog;
}

} // namespace qx

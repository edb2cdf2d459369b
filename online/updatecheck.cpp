/*
 * Runs the update check through the transfer window. CheckForUpdate refuses a second check while
 * one holds the window, marks the window busy, and runs a Check. Check::run asks the service only
 * over https, reads the reply, and then downloads an installer, opens a page, runs a program that
 * is already present, or reports the program up to date. closing() waits for Close when the window
 * is shown and then unloads it. The window can be unloaded during any wait, so Check keeps it in a
 * QPointer. After each wait it tests m_w directly, because window() would load a fresh one.
 */
#include "online/updatecheck.h"

#include "online/core/process.h"
#include "online/core/updatereply.h"
#include "online/frminetcomm.h"
#include "online/services.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "shell/appcontext.h"
#include "shell/branding.h"
#include "shell/qxmain.h"

#include <QLabel>
#include <QUrl>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

namespace qx::online {

namespace fs = std::filesystem;

std::string UnreachableText()
{
    return "Unable to check for updates.  Can not reach update services.\r\n"
           "Please check your connection and try again.\r\n\r\n"
           "Also make sure that this computer's network connection is up\r\n"
           "and that its proxy settings let quexel reach the internet.";
}

std::string NotHttpsText(const std::string &service)
{
    return "Unable to check for updates.  The update service must be an https address:\r\n" + service;
}

std::string NotVerifiedText(const AppContext &ctx)
{
    return "The update could not be verified and was not installed.\r\n"
           "Please get the update from " +
           WebSiteAddress(ctx) + ".";
}

// A hidden window never waits, because no button could end the wait. Continue is cleared just
// before waiting, so an earlier click cannot end this wait at once.
void ShowUpdateMessage(frmInetComm &w, bool &show, const std::string &message, bool &wait, bool showClose,
                       const std::string &closeCaption, bool showLater, const std::string &laterCaption,
                       bool showContinue, const std::string &continueCaption)
{
    if (!show)
        wait = false;
    // Only shown buttons are re-enabled and given captions; hidden ones keep their old state, so
    // showing a button again always goes through this setter.
    const auto set = [](QPushButton *b, bool visible, const std::string &caption) {
        if (visible) {
            b->setVisible(true);
            b->setEnabled(true);
            b->setText(toQ(caption));
        } else {
            b->setVisible(false);
        }
    };
    set(w.cmdClose, showClose, closeCaption);
    set(w.cmdCancel, showLater, laterCaption);
    set(w.cmdContinue, showContinue, continueCaption);
    w.Label1->setText(toQ(message));
    w.fitMessage();
    if (show)
        w.show();
    if (wait) {
        w.Continue = false;
        w.waitForContinue();
    }
}

namespace {

// The check's hold on the transfer window: the window may be unloaded
// under it (the exit), so every step asks whether it is still there.
class Check {
public:
    Check(AppContext &ctx, bool &show) : m_ctx(ctx), m_show(show) {}

    void run();

private:
    // Loads the window lazily. After the window has been unloaded, m_w reads null and the next
    // call loads a new window.
    frmInetComm *window()
    {
        if (!m_w)
            m_w = frmInetComm::load(m_ctx);
        return m_w;
    }
    void details(const UpdateReply &r);
    void unreachable(const std::string &message);
    void upToDate();
    void download(const UpdateReply &r);
    void showPage(const UpdateReply &r);
    void runProgram(const UpdateReply &r);
    void closing();
    void notVerified(const fs::path &download);
    std::optional<fs::path> tmpFile(const std::string &name, bool forWrite);

    AppContext &m_ctx;
    bool &m_show;
    QPointer<frmInetComm> m_w;
    bool m_ended = false;
    // A request cut off by the program's end: the check ends without a word.
    bool m_cutOff = false;
};

// A name that TmpPath rejects gives no path. When writing, the writable location is used;
// otherwise only an existing user file is returned.
std::optional<fs::path> Check::tmpFile(const std::string &name, bool forWrite)
{
    const auto rel = TmpPath(name);
    if (!rel)
        return std::nullopt;
    return forWrite ? m_ctx.folders().forWrite(*rel) : m_ctx.folders().findUserFile(*rel);
}

void Check::details(const UpdateReply &r)
{
    frmInetComm *w = window();
    if (r.dtl.empty() || !w)
        return;
    w->Details = r.dtl;
    // Details that are an address are kept in Details but not put into the text box; the Details
    // button is shown in both cases.
    if (!DetailsIsAddress(r.dtl))
        w->Text1->setPlainText(toQ(r.dtl));
    w->cmdDetails->setVisible(true);
}

// Only Close stays visible, so the failed check cannot offer install or later choices left from a
// previous message.
void Check::unreachable(const std::string &message)
{
    frmInetComm *w = window();
    if (!w)
        return;
    w->cmdClose->setVisible(true);
    w->cmdDetails->setVisible(false);
    w->cmdContinue->setVisible(false);
    w->cmdCancel->setVisible(false);
    w->ProgressBar1->setVisible(false);
    w->Label1->setText(toQ(message));
    w->fitMessage();
}

void Check::upToDate()
{
    if (frmInetComm *w = window()) {
        bool wait = m_show;
        ShowUpdateMessage(*w, m_show, kUpToDateText, wait, m_show, "Close", false, "Later", true, "Continue");
    }
}

// The remove's error is ignored, because the path may be empty when no target could be made. The
// message box gets m_w as its parent, which is null once the window is gone.
void Check::notVerified(const fs::path &download)
{
    std::error_code ec;
    fs::remove(download, ec);
    if (frmInetComm *w = window()) {
        w->Label1->setText(toQ(NotVerifiedText(m_ctx)));
        w->fitMessage();
        w->ProgressBar1->setVisible(false);
    }
    dialogs::msgBox(NotVerifiedText(m_ctx), dialogs::OkOnly + dialogs::Exclamation, std::string(), m_w);
}

void Check::download(const UpdateReply &r)
{
    frmInetComm *w = window();
    if (!w)
        return;
    w->ProgressBar1->setVisible(false);
    // Set up without showing; shown below whatever the show flag says.
    bool noShow = false, noWait = false;
    // The show and wait flags are local false values, so this call only sets the buttons and
    // message; the window is shown and waited on below even when m_show is false, because an offer
    // needs an answer.
    ShowUpdateMessage(*w, noShow, kOfferText, noWait, false, "Close", true, "Install Later", true, "Install Now");
    w->lblSize->setVisible(false);
    details(r);
    w->show();
    w->waitForContinue();
    // The window may have been unloaded during the wait, and Install, as the buttons left it,
    // decides whether anything is fetched.
    if (!m_w || !m_w->Install)
        return;
    w->setWindowTitle(QStringLiteral("quexel Updater"));
    w->Label1->setText(toQ(r.em));
    w->fitMessage();
    w->ProgressBar1->setRange(0, 100);
    w->ProgressBar1->setValue(0);
    w->ProgressBar1->setVisible(true);
    w->cmdCancel->setText(QStringLiteral("Cancel"));
    w->cmdCancel->setVisible(false);
    w->cmdContinue->setEnabled(false);
    w->cmdContinue->setVisible(false);
    w->cmdClose->setVisible(false);
    w->OpenURLMethod = true;
    w->lblSize->setVisible(false);
    // Nothing is fetched that could not be installed: a bare name, the
    // same name to start, a digest, and our update host over https.
    const auto target = tmpFile(r.lfn, true);
    if (!target || !UpdateNamesAreSound(r) || !IsAllowedDownload(r.url, UpdateServiceUrl(m_ctx))) {
        notVerified(target.value_or(fs::path()));
        return;
    }
    const bool fetched = w->GetInternetFile(r.url, *target, r.sizeKb);
    std::error_code ec;
    if (!fetched) {
        // A fetch ended by the program's exit is flagged, so closing() does not show a Close wait.
        // Either way, the partly written file is removed.
        m_cutOff = m_w && m_w->transfer().lastWasInterrupted();
        fs::remove(*target, ec);
        return;
    }
    if (!DigestMatches(*target, r.sha256)) {
        notVerified(*target);
        return;
    }
    // The user's choice is checked again after the download; the launch also needs the reply's ec
    // field to be set and its e field to equal "3".
    if (!m_w || !m_w->Install || r.ec.empty() || r.e != "3")
        return;
    // A sub version of "-1" leaves the stored one as it is; any other value is stored before the
    // installer starts.
    if (r.subver != "-1")
        SetInstalledSubVersion(m_ctx, r.subver);
    m_w->Label1->setText(toQ(kInstallingText));
    const bool endsProgram = r.rs != "n";
    // The program ends only through the orderly exit; a Cancel in its save
    // prompts installs nothing.
    if (endsProgram && m_ctx.main && !m_ctx.main->ExitSavePrompts())
        return;
    // If the installer cannot be made executable or started, the method returns and the program
    // keeps running.
    if (!MakeExecutableForOwner(*target) || !StartDetached(*target))
        return;
    if (!endsProgram) {
        if (m_w)
            m_w->hide();
        return;
    }
    // m_ended tells closing() that the window is already unloaded and the program is exiting, so
    // it does nothing more.
    m_ended = true;
    if (m_w) {
        m_w->hide();
        m_ctx.windows.unload(m_w);
    }
    // Without a main window there are no save prompts to run, so only the exit flag is set.
    if (m_ctx.main)
        m_ctx.main->ExitAfterPrompts();
    else
        m_ctx.shell.Exiting = true;
}

void Check::showPage(const UpdateReply &r)
{
    frmInetComm *w = window();
    if (!w)
        return;
    details(r);
    bool show = true, wait = true;
    // A page offer is always shown and waited on, whatever the show flag says; the Continue button
    // reads "Open Browser".
    ShowUpdateMessage(*w, show, r.em, wait, false, "Close", true, "Later", true, "Open Browser");
    if (!m_w || !m_w->Install)
        return;
    if (r.subver != "-1")
        SetInstalledSubVersion(m_ctx, r.subver);
    // Only a reply address that IsWebAddress accepts is handed to the browser; anything else is
    // dropped quietly after the sub version is stored.
    if (IsWebAddress(r.url))
        LaunchWebBrowser(m_ctx.folders(), r.url);
}

void Check::runProgram(const UpdateReply &r)
{
    frmInetComm *w = window();
    if (!w)
        return;
    bool wait = m_show;
    ShowUpdateMessage(*w, m_show, r.em, wait, m_show, "Close", false, "Later", true, "Continue");
    if (!m_w || !m_w->Install || r.ec.empty() || r.e != "3")
        return;
    // Only the program the answer vouches for runs.
    const auto program = tmpFile(r.ec, false);
    if (!program || !DigestMatches(*program, r.sha256))
        return;
    if (r.subver != "-1")
        SetInstalledSubVersion(m_ctx, r.subver);
    if (MakeExecutableForOwner(*program))
        RunAndWait(*program, ProgramWaitLimit(m_ctx));
}

void Check::closing()
{
    if (m_ended)
        return;
    // window() here reloads the window if it was unloaded, so when m_show is set and the check was
    // not cut off, a Close wait is still shown.
    if (m_show && !m_cutOff && window()) {
        m_w->cmdClose->setText(QStringLiteral("Close"));
        m_w->cmdClose->setVisible(true);
        m_w->show();
        m_w->waitForContinue();
    }
    if (m_w) {
        m_w->hide();
        m_ctx.windows.unload(m_w);
    }
}

void Check::run()
{
    frmInetComm *w = window();
    if (!w)
        return;
    w->ProgressBar1->setVisible(false);
    w->ProgressBar1->setValue(0);
    w->cmdCancel->setVisible(false);
    w->cmdContinue->setVisible(false);
    w->cmdClose->setVisible(false);
    w->lblSize->setVisible(false);
    w->Label1->setText(toQ(kCheckingText));
    w->Install = false;
    w->Continue = false;
    if (m_show)
        w->show();
    // A plain-text service is never asked; that is not a connection fault.
    const QUrl service = UpdateServiceUrl(m_ctx);
    const bool plain = !service.scheme().isEmpty() && service.scheme() != QLatin1String("https");
    const std::string reply = plain ? std::string() : CheckUpdateAvailable(m_ctx);
    // An empty reply only counts as cut off when the transfer itself reports an interruption;
    // otherwise it is shown as an unreachable service.
    m_cutOff = !plain && reply.empty() && m_w && m_w->transfer().lastWasInterrupted();
    if (m_cutOff) {
        // The program is ending: the service was not out of reach, and
        // half an answer is no answer.
        closing();
        return;
    }
    if (plain) {
        unreachable(NotHttpsText(fromQ(service.toDisplayString())));
    } else if (reply.empty()) {
        unreachable(UnreachableText());
    } else {
        const UpdateReply r = ReadUpdateReply(reply);
        // Only a bare name in "\tmp" is ever written or deleted.
        m_ctx.shell.UpdaterFileName = IsBareFileName(r.lfn) ? r.lfn : std::string();
        // The reply may change m_show, and the change reaches the caller, because m_show refers to
        // CheckForUpdate's show argument.
        ApplyShow(r, m_show);
        switch (r.action) {
        case UpdateAction::Download: download(r); break;
        case UpdateAction::ShowPage: showPage(r); break;
        case UpdateAction::RunProgram: runProgram(r); break;
        case UpdateAction::RemoveBranding:
            if (m_ctx.folders().fileExists(kOemBrandingFile))
                m_ctx.folders().removeFile(kOemBrandingFile);
            upToDate();
            break;
        case UpdateAction::UpToDate: upToDate(); break;
        }
    }
    closing();
}

} // namespace

void CheckForUpdate(AppContext &ctx, bool &show)
{
    // One check at a time: the running one holds the window.
    if (auto *running = dynamic_cast<frmInetComm *>(ctx.window(WindowKey::Transfer)); running && running->CheckRunning)
        return;
    frmInetComm *w = frmInetComm::load(ctx);
    if (!w)
        return;
    QPointer<frmInetComm> guard(w);
    w->CheckRunning = true;
    Check(ctx, show).run();
    // The window may have been unloaded during the check; only a window that still exists has its
    // mark cleared.
    if (guard)
        guard->CheckRunning = false;
}

} // namespace qx::online

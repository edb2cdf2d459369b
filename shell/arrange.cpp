/*
 * Holds the shell's window commands: opening a window by name with logging, restoring and bringing
 * one to the front, cascading, minimising, and restoring all windows with docked ones moved back
 * into place. It also creates the desktop shortcut. All of them walk the context's list of loaded
 * windows, and the restore step relies on the dock table being sorted first.
 */
#include "shell/arrange.h"

#include "foundation/errorlog.h"
#include "foundation/shortcut.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"

#include <QWidget>

namespace qx {

namespace {

void SetNormal(QWidget *w)
{
    // A hidden window only has its minimised and maximised flags cleared, so restoring it does not
    // also show it.
    if (w->isVisible())
        w->showNormal();
    else
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void SetMinimized(QWidget *w)
{
    // Maximised is cleared so the window is not left both minimised and maximised.
    w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
}

QString ShortcutFailureText(const std::filesystem::path &file, const QString &why)
{
    return QStringLiteral("The desktop shortcut could not be created:\r\n\r\n") + shownPath(file) +
           QStringLiteral("\r\n\r\n") + why;
}

} // namespace

void LogNotAvailable(AppContext &ctx, const std::string &what, const std::string &procedure)
{
    LogError(ctx.foundation, "QXMain", procedure, ErrObjectNotSet, what + " is " + kNotAvailable);
}

QWidget *OpenWindow(AppContext &ctx, const std::string &name, const std::string &procedure)
{
    if (QWidget *w = ctx.window(name))
        return w;
    // A missing loader is logged as not available. A loader that returns null is logged separately
    // under the window's name.
    if (!ctx.hasLoader(name)) {
        LogNotAvailable(ctx, "The window " + name, procedure);
        return nullptr;
    }
    QWidget *w = ctx.loadWindow(name);
    if (!w)
        LogError(ctx.foundation, "QXMain", procedure, ErrObjectNotSet, ErrorText(ErrObjectNotSet) + " (" + name + ")");
    return w;
}

void RestoreAndFront(QWidget *w, bool front)
{
    if (!w)
        return;
    if (w->windowState() & Qt::WindowMinimized)
        SetNormal(w);
    if (front) {
        w->raise();
        w->activateWindow();
    }
}

void CascadeWindows(AppContext &ctx)
{
    // Starting at -1 puts the first visible window at offset 0. Hidden windows do not advance n,
    // so the third visible window lands at 840 twips.
    int n = -1;
    for (QWidget *w : ctx.windows.list()) {
        if (!w->isVisible())
            continue;
        ++n;
        SetNormal(w);
        const int offset = twipsToPixels(n * 420.0);
        w->move(offset, offset);
        w->raise();
    }
}

void MinimizeAllWindows(AppContext &ctx)
{
    for (QWidget *w : ctx.windows.list())
        SetMinimized(w);
}

void MinimizeOtherWindows(AppContext &ctx)
{
    for (QWidget *w : ctx.windows.list())
        if (WindowName(w) != kMainWindowName)
            SetMinimized(w);
}

void RestoreAllWindows(AppContext &ctx)
{
    // The dock table is sorted before rows are matched to forms.
    SortDockTableByForms(ctx);
    for (QWidget *w : ctx.windows.list()) {
        SetNormal(w);
        const std::string name = WindowName(w);
        // Row 0 is skipped. Only the first row with a dock code for this form is used.
        for (int r = 1; r < kDockRows; ++r) {
            const DockTableRow &row = ctx.shell.dock.DockTable[static_cast<size_t>(r)];
            if (!row.DockCode.empty() && row.FormName == name) {
                MoveDockedWindow(ctx, r);
                break;
            }
        }
    }
}

void ShowReverseLookup(AppContext &ctx)
{
    if (QWidget *w = OpenWindow(ctx, WindowKey::ReverseLookup, "ShowReverseLookup"))
        w->show();
}

void CreateShortcut(AppContext &ctx)
{
    runLogged(ctx.foundation, "QXMain", "CreateShortcut", [&] {
        // The program's executable in the program folder; the relative
        // folder puts the launcher on the user's desktop.
        const std::filesystem::path target = ctx.folders().programRoot() / kProgramFileName;
        std::string parent = "$(Programs)";
        try {
            CreateShellShortcut(target, "..\\..\\Desktop", std::string(), "Quexel", -1, parent);
        } catch (const ShortcutError &e) {
            // The player asked for it: a launcher not made is said, not only logged.
            dialogs::msgBoxText(ShortcutFailureText(e.file(), e.why()), dialogs::OkOnly + dialogs::Exclamation);
            // After the message, the error is rethrown so that runLogged receives it as well.
            throw;
        }
    });
}

} // namespace qx

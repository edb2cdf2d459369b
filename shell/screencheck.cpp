/*
 * Checks the start-up environment. It measures the primary screen, picks the DPI suffix and warns
 * when the screen has no matching layout. It tests whether the user folder can take new files and
 * marks the context read-only when it cannot, and it creates missing data folders.
 * CheckScreenSettings chains MeasureScreen, DpiSuffixFor, IsSupportedScreen and ScreenWarningText,
 * while CheckUserFolder chains UserFolderProblem and UserFolderMessage.
 */
#include "shell/screencheck.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <system_error>

namespace qx {

std::string DpiSuffixFor(double dpi)
{
    // The comparison is exact, so 144 dpi or 119.5 dpi gives the same empty suffix as 96.
    return dpi == 120 ? "120" : "";
}

bool IsSupportedScreen(const ScreenMetrics &m)
{
    // Only these two dpi values pass; for example 120 dpi at 800 x 600 fails, and 144 dpi fails at
    // any size.
    if (m.dpi == 96 && m.width >= 800 && m.height >= 600)
        return true;
    return m.dpi == 120 && m.width >= 1024 && m.height >= 768;
}

std::string ScreenWarningText(const ScreenMetrics &m)
{
    const char *const nl = "\r\n";
    std::string t;
    auto line = [&](const std::string &s) { t += s + nl; };
    line("quexel requires a minimum");
    line("screen resolution of 800 x 600");
    line("and a DPI Setting of 96 DPI (dots per inch)");
    line("                  OR,");
    line("screen resolution of 1024 x 768");
    line("and a DPI Setting of 120 DPI (dots per inch).");
    line("");
    line("Your current settings: ");
    line("     Screen Resolution : " + NumText(m.width) + " x " + NumText(m.height));
    line("     Screen DPI Setting: " + NumText(m.dpi) + " dpi.");
    line("");
    line("To change your Screen Resolution:");
    line("  1) Open the Settings of your desktop");
    line("  2) Open Displays (or Screen, or Monitors)");
    line("  3) Choose the Resolution");
    line("  4) Click Apply");
    line("");
    line("To change your Screen DPI Setting:");
    line("  1) Open the Settings of your desktop");
    line("  2) Open Displays (or Screen, or Monitors)");
    line("  3) Set the Scale (or Fonts DPI)");
    line("  4) Choose 100% for 96 DPI or 125% for 120 DPI");
    line("  5) Click Apply");
    line("");
    line("Please make sure you have a correct combination of ");
    line("Screen Resolution and DPI Setting.");
    line("You may be required to log out and in again for");
    line("the changes to take effect.");
    return t;
}

ScreenMetrics MeasureScreen()
{
    ScreenMetrics m;
    m.dpi = screenDpi();
    // Without a GUI application the screen cannot be asked, so width and height stay 0 and the
    // check below fails with a warning.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QScreen *s = QGuiApplication::primaryScreen()) {
            m.width = s->geometry().width();
            m.height = s->geometry().height();
        }
    return m;
}

std::string CheckScreenSettings(double &width, double &height, double &dpi)
{
    const ScreenMetrics m = MeasureScreen();
    width = m.width;
    height = m.height;
    dpi = m.dpi;
    const std::string suffix = DpiSuffixFor(m.dpi);
    // The suffix is returned even for an unsupported screen; the box only waits for OK and
    // start-up goes on.
    if (!IsSupportedScreen(m))
        dialogs::msgBox(ScreenWarningText(m), dialogs::OkOnly, kScreenWarningTitle);
    return suffix;
}

const std::vector<std::string> &DataFolders()
{
    static const std::vector<std::string> folders = {
        "\\Books", "\\Books\\Pages", "\\Books\\Pages\\Chord", "\\Books\\Pages\\Song", "\\tmp", "\\Instruments", "\\ob"};
    return folders;
}

std::string UserFolderProblem(const std::filesystem::path &folder)
{
    namespace fs = std::filesystem;
    // The error_code overloads keep filesystem failures from throwing, so every failure ends up as
    // one of the texts below.
    std::error_code ec;
    const fs::file_status st = fs::status(folder, ec);
    if (fs::exists(st) && !fs::is_directory(st))
        return "It is a file, not a folder.";
    // The is_directory recheck accepts a folder that appeared between the status call and
    // creation, where create_directories returns false.
    if (!fs::exists(st) && !fs::create_directories(folder, ec) && !fs::is_directory(folder, ec))
        return "It cannot be created.";
    // Permissions do not tell (a read-only disk, or root): try a file.
    QTemporaryFile probe(QString::fromStdString((folder / "write-check-XXXXXX").string()));
    // The probe file is removed when probe goes out of scope, because autoRemove is on by default.
    if (!probe.open())
        return "It cannot be written.";
    return std::string();
}

QString UserFolderMessage(const std::filesystem::path &folder, const std::string &problem)
{
    return QStringLiteral("Quexel cannot write to its user folder:\r\n\r\n") + shownPath(folder) +
           QStringLiteral("\r\n\r\n") + toQ(problem) +
           QStringLiteral("\r\n\r\nQuexel runs, but it saves nothing there (user tunings, books, window "
                          "positions, error log) until the folder can be written.");
}

void CheckUserFolder(FoundationContext &ctx)
{
    const std::filesystem::path &folder = ctx.folders.userRoot();
    const std::string problem = UserFolderProblem(folder);
    // This also resets the flag to false when the folder is fine.
    ctx.UserFolderReadOnly = !problem.empty();
    if (ctx.UserFolderReadOnly)
        dialogs::msgBoxText(UserFolderMessage(folder, problem), dialogs::OkOnly + dialogs::Exclamation);
}

void VerifyDirStruc(FoundationContext &ctx)
{
    for (const std::string &folder : DataFolders()) {
        bool exists = false;
        // The check and the creation run separately, so a failure is logged and the loop moves on;
        // a failed check leaves exists false, so creation is still tried.
        runLogged(ctx, "mQX_Routines", "VerifyDirStruc", [&] { exists = DirExists(ctx.folders, folder); });
        if (exists)
            continue;
        runLogged(ctx, "mQX_Routines", "VerifyDirStruc", [&] {
            // A false result becomes a path/file access error, which runLogged then logs.
            if (!ctx.folders.makeDir(folder))
                throw RuntimeError(ErrPathFileAccess);
        });
    }
}

} // namespace qx

#include "shell/startup.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "foundation/ranmar.h"
#include "platform/bytefile.h"
#include "platform/librarycheck.h"
#include "platform/widgets/busyyield.h"
#include "platform/widgets/whenonscreen.h"
#include "shell/appcontext.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"
#include "shell/screencheck.h"
#include "shell/startwindows.h"
#include "resources/picturenames.h"

#include <QCoreApplication>

namespace qx {

std::string VersionSettingText(int major, int minor, int revision, const std::string &suffix)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision) + " " + suffix;
}

void Main(AppContext &ctx)
{
    ShellState &sh = ctx.shell;
    FoundationContext &f = ctx.foundation;
    // One handler for the whole routine: log with the step and go on.
    StepRunner S(f, "mQX_Routines", "Main", &sh.StartupStep, StepText::InProcedure);

    sh.StartupStep = 990;
    S([&] { f.SuppressErrorMessages = false; });
    S([&] { sh.DockingEnabled = false; });
    // Before anything can try to log: a user folder that cannot be written
    // is said once, not by a box per failed line.
    S([&] { CheckUserFolder(f); });
    // A library that passed in an earlier run is trusted while it is
    // unchanged; the rest are checked once the main window is up (the
    // start's own instrument is checked when it is opened).
    S([&] {
        std::optional<std::filesystem::path> kept;
        if (!f.UserFolderReadOnly)
            kept = f.folders.forWrite(kLibraryVerdictPath, false);
        setLibraryVerdictFile(kept.value_or(std::filesystem::path()));
    });
    S([&] { BuildBrandingKeyFromSettings(f); });
    sh.StartupStep = 991;
    S([&] {
        double width = 0, height = 0;
        sh.DpiSuffix = CheckScreenSettings(width, height, sh.ScreenDpi);
    });
    S([&] { f.VersionSuffix.clear(); });
    sh.StartupStep = 992;
    S([&] {
        if (FileExists(f.folders, kOemBrandingFile)) {
            sh.branding.OemBrandingPresent = true;
            LoadOemBranding(f, sh.branding, kOemBrandingFile);
        } else {
            sh.branding.OemBrandingPresent = false;
        }
    });
    InitWindow *init = nullptr;
    S([&] {
        init = new InitWindow(ctx);
        ctx.windows.add(init);
        init->Form_Load();
    });
    S([&] {
        Need(init)->show();
        YieldWithoutInput();
    });
    S([&] { sh.CgwSpanLimits = {6, 1}; });
    sh.StartupStep = 2;
    S([&] { sh.ChordPageOpen = false; });
    S([&] { sh.BookOpen = false; });
    S([&] { f.SuppressErrorMessages = false; });
    sh.StartupStep = 4;
    if (!f.UserFolderReadOnly) {
        // Temporary files of saves that a crash cut short.
        S([&] { removeStaleSaveTemporaries(f.folders.userRoot()); });
        S([&] { VerifyDirStruc(f); });
    }
    sh.StartupStep = 7;
    S([&] {
        const std::string version = VersionSettingText(f.AppMajor, f.AppMinor, f.AppRevision, f.VersionSuffix);
        const std::string stored = Trim(ctx.getSetting("UI", "Version", ""));
        if (stored != Trim(version)) {
            sh.StartupStep = 8;
            ctx.saveSetting("UI", "Version", version);
        }
    });
    sh.StartupStep = 10;
    // The folder whole: it may have any name.
    S([&] { ctx.settings().savePath(kSettingsApp, "UI", "Path", f.folders.programRoot()); });
    sh.StartupStep = 11;
    S([&] { f.MessageSetNumber = 1; });
    S([&] { ctx.saveSetting("Preferences", "Language", std::to_string(f.MessageSetNumber)); });
    sh.StartupStep = 12;
    S([&] { sh.HelpFile = kHelpFile; });
    sh.StartupStep = 25;
    QXMain *main = nullptr;
    S([&] {
        main = new QXMain(ctx);
        main->Form_Load();
    });
    S([&] { Need(main)->setWindowIcon(ProgramIcon(pictureName(Pic::MainIconOld))); });
    S([&] { Need(main)->show(); });
    // What the main window does not need waits until it is on the screen.
    if (main)
        WhenOnScreen(main, [&ctx] { StartBackgroundWork(ctx); });
}

void StartBackgroundWork(AppContext &ctx)
{
    FoundationContext &f = ctx.foundation;
    // Notes played meanwhile wait for the synthesizer.
    if (ctx.midiApi)
        ctx.midiApi->releaseStart();
    // Every library is checked on a worker, so that the first switch to an
    // instrument does not hash on this thread.
    const Folders programOnly(f.folders.programRoot(), f.folders.programRoot());
    if (const auto bin = programOnly.findExisting("\\bin"))
        verifyLibrariesInBackground(*bin);
    // The silent update check waits for nothing the player does; its offer
    // or notice comes when the service has answered (or the time limit has
    // passed).
    if (ctx.hooks.CheckForUpdate)
        RunStartUpdateCheck(ctx);
}

void RunStartUpdateCheck(AppContext &ctx)
{
    ShellState &sh = ctx.shell;
    FoundationContext &f = ctx.foundation;
    StepRunner S(f, "mQX_Routines", "Main", &sh.StartupStep, StepText::InProcedure);
    // A build without the update check simply has none: that is no error.
    if (ctx.hooks.CheckForUpdate)
        S([&] {
            bool show = false;
            ctx.hooks.CheckForUpdate(ctx, show);
        });
    if (sh.Exiting)
        return; // an installed update ended the program
    sh.StartupStep = 9921;
    // Only a bare file name inside "\tmp" is ever deleted.
    // The deletion reports a failure by its result, which is ignored.
    if (!sh.UpdaterFileName.empty())
        if (const auto path = Folders::join("\\tmp", sh.UpdaterFileName); path && FileExists(f.folders, *path))
            f.folders.removeFile(*path);
}

} // namespace qx

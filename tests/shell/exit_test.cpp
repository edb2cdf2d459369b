// The orderly exit: its prompts, the window layout, the other windows, the
// timer and the MIDI output.
#include "tests/shell/shelltest.h"

#include "foundation/rc4file.h"
#include "platform/librarycheck.h"
#include "shell/qxmain.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace qx::test {
namespace {

// A main window (without its load) with stand-ins for the prompts.
struct ExitRig : ShellFixture {
    ExitRig()
    {
        installFakes();
        main = new QXMain(*ctx);
        main->show();
        ctx->hooks.Exit_ChordPage = [this](AppContext &c, int16_t &answer) {
            calls.push_back("Exit_ChordPage");
            answer = cancelPage ? dialogs::Cancel : dialogs::No;
            if (cancelPage)
                c.shell.CloseCancelled = true;
            else
                c.shell.ChordPageOpen = false;
        };
        ctx->hooks.Exit_Book = [this](AppContext &c) {
            calls.push_back("Exit_Book");
            if (cancelBook)
                c.shell.CloseCancelled = true;
            else
                c.shell.BookOpen = false;
        };
    }
    fs::path positionsFile() const { return folders.user() / "dat" / "wdw.ebf"; }

    QXMain *main = nullptr;
    bool cancelPage = false;
    bool cancelBook = false;
};

class ExitTest : public ::testing::Test, public ExitRig {};

TEST_F(ExitTest, ThePromptsRunInOrderAndACancelStopsTheExit)
{
    struct Case {
        bool cancelPage, cancelBook;
        std::vector<std::string> prompts;
        bool exits;
    };
    const Case cases[] = {
        {true, false, {"Exit_ChordPage"}, false},
        {false, true, {"Exit_ChordPage", "Exit_Book"}, false},
        {false, false, {"Exit_ChordPage", "Exit_Book"}, true},
    };
    for (const Case &c : cases) {
        ExitRig run;
        run.cancelPage = c.cancelPage;
        run.cancelBook = c.cancelBook;
        run.ctx->loadWindow("fRevLookup");
        run.ctx->loadWindow("frmSMC");
        run.ctx->shell.ChordPageOpen = true;
        run.ctx->shell.BookOpen = true;
        run.calls.clear();
        // A close request on the main window runs the exit.
        const bool closed = run.main->close();
        std::vector<std::string> prompts;
        for (const std::string &call : run.calls)
            if (call.rfind("Exit_", 0) == 0)
                prompts.push_back(call);
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(closed, c.exits);
        EXPECT_EQ(run.ctx->shell.Exiting, c.exits);
        EXPECT_EQ(run.ctx->shell.CloseCancelled, !c.exits);
        EXPECT_EQ(run.ctx->windows.isLoaded("fRevLookup"), !c.exits);
        EXPECT_EQ(run.ctx->windows.isLoaded("frmSMC"), !c.exits);
        EXPECT_EQ(run.main->isVisible(), !c.exits);
        EXPECT_EQ(fs::exists(run.positionsFile()), c.exits);
    }
}

TEST_F(ExitTest, OtherWindowsCloseInLoadOrderAfterTheLayoutIsSaved)
{
    ctx->loadWindow("frmSMC");
    ctx->loadWindow("fRevLookup");
    calls.clear();
    main->Exit_QX();
    EXPECT_EQ(calls, (CallLog{"frmSMC.Unload", "fRevLookup.Unload"}));
    ASSERT_TRUE(fs::exists(positionsFile()));
    WindowTable read;
    ParseWindowPositionsText(DecryptHexText(readFile(positionsFile()), "fQXMain"), read);
    ASSERT_EQ(read.SavedWindowCount, 3);
    EXPECT_EQ(read.SavedWindows[1].Name, "fQXMain");
    EXPECT_EQ(read.SavedWindows[2].Name, "frmSMC");
    EXPECT_EQ(read.SavedWindows[3].Name, "fRevLookup");
    EXPECT_EQ(ctx->windows.list(), std::vector<QWidget *>{main});
}

TEST_F(ExitTest, WithOnlyTheMainWindowThePositionsFileKeepsItsContent)
{
    const fs::path file = folders.writeUserFile("dat/wdw.ebf", "0A1B2C");
    main->Exit_QX();
    EXPECT_TRUE(ctx->shell.Exiting);
    EXPECT_EQ(readFile(file), "0A1B2C");
}

TEST_F(ExitTest, AWindowThatRefusesToCloseDoesNotStopTheExit)
{
    ctx->hooks.loaders["fBook"] = [this](AppContext &c) -> QWidget * {
        auto *w = new FakeWindow(c, "fBook", calls);
        w->refuseClose = true;
        return w;
    };
    ctx->loadWindow("fBook");
    ctx->loadWindow("frmSMC");
    ctx->midi->MidiDeviceOpen = true;
    ctx->midi->MidiOutHandle = 1;
    calls.clear();
    main->Exit_QX();
    // Both requests go to the second window, which refuses each time.
    EXPECT_EQ(calls, (CallLog{"fBook.Refused", "fBook.Refused"}));
    EXPECT_TRUE(ctx->windows.isLoaded("frmSMC"));
    EXPECT_TRUE(ctx->shell.Exiting);
    EXPECT_FALSE(midiApi->sent.empty());
}

// A step that fails is logged and the exit goes on with the next one.
TEST_F(ExitTest, AFailingStepIsLoggedAndTheExitGoesOn)
{
    ctx->hooks.Exit_Book = [](AppContext &c) {
        c.shell.BookOpen = false;
        throw RuntimeError(ErrFileNotFound);
    };
    ctx->shell.BookOpen = true;
    ctx->loadWindow("frmSMC");
    calls.clear();
    main->Exit_QX();
    EXPECT_TRUE(ctx->shell.Exiting);
    EXPECT_EQ(calls, (CallLog{"frmSMC.Unload"}));
    EXPECT_TRUE(fs::exists(positionsFile()));
    EXPECT_NE(log().find(",QXMain,Exit_QX:,, 53,File not found\""), std::string::npos) << log();
}

TEST_F(ExitTest, AnOpenMidiDeviceIsSilencedOnEveryChannelAndClosed)
{
    bool timerStopped = false;
    ctx->hooks.ApiTimerRunning = [](AppContext &) { return true; };
    ctx->hooks.StopApiTimer = [&](AppContext &) {
        // The timer stops before anything is sent.
        EXPECT_TRUE(midiApi->sent.empty());
        timerStopped = true;
    };
    ctx->midi->MidiDeviceOpen = true;
    ctx->midi->MidiOutHandle = 1;
    main->Exit_QX();
    EXPECT_TRUE(timerStopped);
    // Control change: status 176 + channel, controller, value.
    std::vector<uint32_t> expected;
    for (uint32_t channel = 0; channel < 16; ++channel) {
        expected.push_back((176 + channel) | (120u << 8) | (0u << 16));
        expected.push_back((176 + channel) | (7u << 8) | (127u << 16));
    }
    EXPECT_EQ(midiApi->messages(), expected);
    EXPECT_EQ(midiApi->closed.size(), 1u);
}

TEST_F(ExitTest, WithoutAnOpenDeviceNothingIsSent)
{
    main->Exit_QX();
    EXPECT_TRUE(midiApi->sent.empty());
    EXPECT_EQ(midiApi->closed.size(), 0u);
    EXPECT_TRUE(ctx->shell.Exiting);
}

// The exit ends the program through the application's own loop, so that
// main() goes on to close what is open, rather than ending the process.
TEST_F(ExitTest, TheExitEndsTheApplicationsEventLoop)
{
    QTimer::singleShot(0, main, [this] { main->mnuExit->trigger(); });
    QTimer guard;
    guard.setSingleShot(true);
    bool guardFired = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        QCoreApplication::exit(7);
    });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(guardFired);
    EXPECT_TRUE(ctx->shell.Exiting);
    EXPECT_FALSE(main->isVisible());
}

// The library check is stopped by the exit within the library it hashes,
// however large: once the exit has run the worker is gone, and the kept
// verdicts are as they were (a verdict not finished is not written).
TEST_F(ExitTest, TheExitStopsTheLibraryCheckWithinALibrary)
{
    QTemporaryDir dir;
    const fs::path bin = fs::path(dir.path().toStdString()) / "bin";
    const fs::path library = bin / "qxidf900.dll";
    const fs::path kept = fs::path(dir.path().toStdString()) / "user" / "libraries.verified";
    fs::create_directories(bin);
    // Tens of gigabytes that take no room: hashing it takes a long while.
    const uintmax_t size = uintmax_t(32) << 30;
    std::ofstream(library, std::ios::binary).close();
    fs::resize_file(library, size);
    std::ofstream(bin / kLibraryManifestName) << "qxidf900.dll " << size << " " << std::string(64, '0') << "\n";
    // A kept verdict of an earlier version of the library (another inode
    // and change time): a finished check would rewrite the file without it.
    const std::string keptText = "1 " + std::to_string(size) + " " +
                                 std::to_string(fs::last_write_time(library).time_since_epoch().count()) + " 0 " +
                                 std::string(64, '0') + " " + fs::absolute(library).lexically_normal().string() +
                                 "\n";
    test::writeFile(kept, keptText);
    setLibraryVerdictFile(kept);
    const int before = libraryHashCount();
    verifyLibrariesInBackground(bin);
    // Wait until the worker is hashing the library.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (libraryHashCount() == before && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(libraryHashCount() - before, 1);
    main->Exit_QX();
    EXPECT_TRUE(ctx->shell.Exiting);
    // Whatever the worker would still do is done now.
    waitForLibraryVerification();
    EXPECT_EQ(test::readFile(kept), keptText);
    setLibraryVerdictFile(fs::path());
}

TEST_F(ExitTest, MenuExitAndClosingTheWindowAskTheSamePrompts)
{
    for (bool byMenu : {true, false}) {
        ExitRig run;
        run.cancelPage = true;
        run.ctx->shell.ChordPageOpen = true;
        if (byMenu)
            run.main->mnuExit->trigger();
        else
            run.main->close();
        EXPECT_EQ(run.calls.back(), "Exit_ChordPage") << byMenu;
        EXPECT_TRUE(run.main->isVisible()) << byMenu;
        EXPECT_FALSE(run.ctx->shell.Exiting) << byMenu;
    }
}

} // namespace
} // namespace qx::test

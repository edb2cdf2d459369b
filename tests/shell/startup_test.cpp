// The start routine and the main window's load sequence on a fixture
// program folder with the factory data, with stand-ins for the windows of
// the later subsystems.
#include "tests/shell/shelltest.h"

#include "app/wiring.h"

#include "theory/notetables.h"
#include "midi/frmsetup.h"
#include "midi/midistartup.h"
#include "foundation/fields.h"
#include "foundation/rc4file.h"
#include "platform/bytefile.h"
#include "platform/librarycheck.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace qx::test {
namespace {

FakePanels *fakePanels(AppContext &c)
{
    return static_cast<FakePanels *>(c.main->panels.get());
}

class StartupTest : public ::testing::Test, public ShellFixture {
protected:
    FakeChordDiagram *cd() { return dynamic_cast<FakeChordDiagram *>(ctx->chordDiagram()); }
    FakePanels *panels() { return ctx->main ? static_cast<FakePanels *>(ctx->main->panels.get()) : nullptr; }
    void writeUserIni(const std::string &instrument, int16_t index)
    {
        const fs::path p = folders.user() / "Instruments" / instrument / "user.ini";
        fs::create_directories(p.parent_path());
        ByteFile f;
        ASSERT_TRUE(f.open(p, ByteFile::Mode::Truncate));
        f.writeI16(index);
    }
};

// The version text as the settings hold it: major.minor.revision, one
// blank, then the suffix.
std::string ExpectedVersion(const FoundationContext &f)
{
    return std::to_string(f.AppMajor) + "." + std::to_string(f.AppMinor) + "." + std::to_string(f.AppRevision) + " " +
           f.VersionSuffix;
}

// The MIDI output's own start-up choice on the recording devices.
void UseRealMidiChoice(AppContext &ctx, CallLog &calls)
{
    ctx.hooks.ChooseMidiOutput = [&calls](AppContext &c) {
        calls.push_back("ChooseMidiOutput");
        ChooseMidiOutput(*c.midi, c.shell.StartupStep);
    };
}

TEST_F(StartupTest, FirstStartReachesTheMainWindowWithTheDefaults)
{
    installFakes();
    UseRealMidiChoice(*ctx, calls);
    Main(*ctx);
    const FoundationContext &f = ctx->foundation;
    QXMain *main = ctx->main;
    ASSERT_NE(main, nullptr);
    FakePanels *p = panels();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(cd(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(ctx->windows.first(), main);
    EXPECT_FALSE(ctx->windows.isLoaded("frmInit"));
    EXPECT_FALSE(ctx->windows.isLoaded("frmSplash"));

    // What a first start sets.
    EXPECT_EQ(f.CurrentInstrument, "Guitar - 6 String");
    EXPECT_EQ(f.NumStrings, 6);
    EXPECT_EQ(setting("Preferences", "Mode"), "Advanced");
    EXPECT_EQ(ctx->shell.UserMode, 3);
    EXPECT_TRUE(main->mnuModeItem[2]->isChecked());
    EXPECT_TRUE(cd()->Option7[1]->isChecked()); // chord size 1, stored by the window's own load
    EXPECT_EQ(setting("Preferences", "ChordSize"), "1");
    EXPECT_EQ(p->CgwSpan, 4);
    EXPECT_EQ(p->udCGW[0]->value(), 4);
    EXPECT_EQ(p->udCGW[0]->min(), 1);
    EXPECT_EQ(p->udCGW[0]->max(), 6);
    EXPECT_EQ(p->udCGW[1]->value(), 6);
    EXPECT_EQ(p->udCGW[1]->max(), 6);
    EXPECT_EQ(p->udCGW[2]->value(), 1);
    EXPECT_TRUE(cd()->chkClickPlay->isChecked());
    ASSERT_GE(main->Combo11->currentIndex(), 0);
    EXPECT_EQ(main->Combo11->currentData().toInt(), 26);
    EXPECT_EQ(setting("Preferences", "Docking"), "no");
    EXPECT_FALSE(ctx->shell.DockingEnabled);
    // The first synthesizer opens and is remembered; the sustain is 3 seconds.
    EXPECT_TRUE(ctx->midi->MidiDeviceOpen);
    EXPECT_EQ(setting("Preferences", "MidiDevName"), "Recording Synth 0");
    EXPECT_EQ(ctx->midi->NoteTailSeconds, 3);

    // Settings of the start routine.
    EXPECT_EQ(ctx->getSetting("UI", "Version"), ExpectedVersion(f));
    EXPECT_EQ(ctx->getSetting("UI", "Path"), folders.program().string());
    EXPECT_EQ(setting("Preferences", "Language"), "1");

    // Lists and the selection of root C and the first formula.
    ASSERT_EQ(p->Combo4->count(), 21);
    EXPECT_EQ(p->Combo4->currentIndex(), 7);
    EXPECT_EQ(p->Combo4->currentText().toStdString(), "C");
    ASSERT_EQ(p->Combo6->count(), 22);
    EXPECT_EQ(p->Combo6->itemText(0).toStdString(), "");
    EXPECT_EQ(p->Combo6->itemText(8).toStdString(), "C");
    EXPECT_GT(ctx->chord.Formulas.FormulaCount, 0);
    EXPECT_EQ(p->Combo5->count(), ctx->chord.Formulas.FormulaCount);
    EXPECT_EQ(p->Combo5->currentIndex(), 0);
    EXPECT_EQ(p->Combo5->itemData(0).toInt(), 1);
    EXPECT_EQ(p->Combo2->currentIndex(), 0);

    // Six strings: rows 7 to 12 hidden, their capo pictures too.
    for (size_t s = 1; s <= 12; ++s) {
        EXPECT_EQ(p->Text1[s]->isHidden(), s > 6) << s;
        EXPECT_EQ(p->imgCapo1[s]->isHidden(), s > 6) << s;
    }
    // Standard guitar tuning: string 6 is E two octaves below middle C's E
    // (MIDI 40), string 1 the E two octaves above it (MIDI 64).
    const NoteTables &t = ctx->chord.Tables;
    EXPECT_EQ(t.NoteTable.at(static_cast<size_t>(p->udFBTuner[6]->value())).NoteNumber, 40);
    EXPECT_EQ(t.NoteTable.at(static_cast<size_t>(p->udFBTuner[1]->value())).NoteNumber, 64);
    EXPECT_EQ(StripOctaveMarks(p->Text1[6]->text().toStdString()), "E");
    EXPECT_EQ(p->cmdTuning[6]->text(), p->Text1[6]->text());
    EXPECT_TRUE(p->TunerEditEnabled);
    EXPECT_EQ(p->CapoHomeLeft[1], ToInt32(pixelsToTwips(6)));
    EXPECT_TRUE(p->lblFretPos[1]->font().bold());
    EXPECT_FALSE(p->lblFretPos[5]->font().bold());
    EXPECT_TRUE(p->optDots[0]->isChecked());

    // The gate is open, the first voicings were generated in order.
    EXPECT_TRUE(cd()->StartupComplete());
    EXPECT_EQ(cd()->CurChordHL(), 1);
    EXPECT_LT(IndexOf(calls, "optDots_Click(0)"), IndexOf(calls, "frmChordDiagram.Load"));
    EXPECT_LT(IndexOf(calls, "frmChordDiagram.Load"), IndexOf(calls, "ChooseMidiOutput"));
    EXPECT_LT(IndexOf(calls, "ChooseMidiOutput"), IndexOf(calls, "LoadNewInstrument"));
    EXPECT_LT(IndexOf(calls, "LoadNewInstrument"), IndexOf(calls, "DisplayChords(0)"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CreateChords"), 2);

    // The chord diagram window stands below the main window, as wide.
    auto *cdw = dynamic_cast<QWidget *>(cd());
    EXPECT_TRUE(cdw->isVisible());
    EXPECT_EQ(cdw->width(), main->frameGeometry().width());
    EXPECT_EQ(cdw->pos(), QPoint(main->frameGeometry().left(), main->frameGeometry().bottom() + 1));

    // The data folders are made in the user folder.
    for (const char *d : {"Books", "Books/Pages", "Books/Pages/Chord", "Books/Pages/Song", "tmp", "ob"})
        EXPECT_TRUE(fs::is_directory(folders.user() / d)) << d;
}

TEST_F(StartupTest, StoredSettingsAreApplied)
{
    installFakes();
    ctx->saveSetting("Preferences", "Instrument", "Banjo - 5 String");
    ctx->saveSetting("Preferences", "Mode", "Beginner");
    ctx->saveSetting("Preferences", "ChordSize", "5");
    ctx->saveSetting("Preferences", "NumSliderFrets", "2");
    ctx->saveSetting("Preferences", "Click-to-Play", "0");
    ctx->saveSetting("Preferences", "NoteTailLength", "1");
    writeUserIni("Banjo - 5 String", 1);
    UseRealMidiChoice(*ctx, calls);
    Main(*ctx);
    EXPECT_EQ(ctx->midi->NoteTailSeconds, 1);
    FakePanels *p = panels();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(cd(), nullptr);
    EXPECT_EQ(ctx->foundation.CurrentInstrument, "Banjo - 5 String");
    EXPECT_EQ(ctx->foundation.NumStrings, 5);
    EXPECT_TRUE(p->Text1[6]->isHidden());
    EXPECT_FALSE(p->Text1[5]->isHidden());
    EXPECT_EQ(p->fraInstrument->title().toStdString(), "Banjo - 5 String");
    // The stored mode runs through its menu item.
    EXPECT_EQ(ctx->shell.UserMode, 1);
    EXPECT_TRUE(ctx->main->mnuModeItem[0]->isChecked());
    EXPECT_TRUE(cd()->chkCompleteChord->isHidden());
    // A chord size above 2 selects size 0.
    EXPECT_TRUE(cd()->Option7[0]->isChecked());
    EXPECT_EQ(setting("Preferences", "ChordSize"), "0");
    EXPECT_EQ(p->udCGW[0]->value(), 2);
    EXPECT_EQ(p->udCGW[1]->value(), 5);
    EXPECT_FALSE(cd()->chkClickPlay->isChecked());
    EXPECT_EQ(p->Combo2->currentIndex(), 1);
    QAction *checked = nullptr;
    for (QAction *a : ctx->main->mnuInstrumentList)
        if (a->isChecked())
            checked = a;
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->data().toString().toStdString(), "Banjo - 5 String");
}

TEST_F(StartupTest, AnUnknownModeLeavesTheBeginnerLevelAndCallsNoModeItem)
{
    installFakes();
    ctx->saveSetting("Preferences", "Mode", "advanced");
    Main(*ctx);
    EXPECT_EQ(ctx->shell.UserMode, 1);
    EXPECT_EQ(setting("Preferences", "Mode"), "advanced");
    for (QAction *a : ctx->main->mnuModeItem)
        EXPECT_FALSE(a->isChecked());
}

// A damaged "user.ini" must not select a tuning that is not there.
TEST_F(StartupTest, UserIniOutsideTheTuningTableSelectsTheFirstTuning)
{
    for (int16_t stored : {int16_t(99), int16_t(-3), int16_t(-1)}) {
        ShellFixture run;
        run.installFakes();
        const fs::path p = run.folders.user() / "Instruments" / "Guitar - 6 String" / "user.ini";
        fs::create_directories(p.parent_path());
        {
            ByteFile f;
            ASSERT_TRUE(f.open(p, ByteFile::Mode::Truncate));
            f.writeI16(stored);
        }
        Main(*run.ctx);
        ASSERT_NE(run.ctx->main->panels, nullptr);
        EXPECT_EQ(fakePanels(*run.ctx)->Combo2->currentIndex(), 0) << stored;
    }
}

// The formula file and the patch list: each one missing is logged with the
// load's step and leaves its list empty; the rest of the load still runs.
TEST_F(StartupTest, AMissingDataFileIsLoggedAndStartUpGoesOn)
{
    struct Case {
        const char *file;
        std::function<QComboBox *(AppContext &)> list;
    };
    const Case cases[] = {
        {"Dat/qxcf.dat", [](AppContext &c) { return fakePanels(c)->Combo5; }},
        {"Dat/mil.txt", [](AppContext &c) { return c.main->Combo11; }},
    };
    for (const Case &c : cases) {
        ShellFixture run;
        run.installFakes();
        ASSERT_TRUE(fs::remove(run.folders.program() / c.file));
        Main(*run.ctx);
        ASSERT_NE(run.ctx->main, nullptr);
        EXPECT_TRUE(run.ctx->main->isVisible()) << c.file;
        EXPECT_NE(run.log().find(",QXMain,fMnLoad:26,26, 53,"), std::string::npos) << c.file << run.log();
        EXPECT_EQ(c.list(*run.ctx)->count(), 0) << c.file;
        // The rest of the load still ran.
        EXPECT_EQ(fakePanels(*run.ctx)->Combo4->currentIndex(), 7) << c.file;
        EXPECT_TRUE(Contains(run.calls, "DisplayChords(0)")) << c.file;
        EXPECT_TRUE(run.ctx->window("frmChordDiagram")->isVisible()) << c.file;
    }
}

TEST_F(StartupTest, AMissingInstrumentIsLoggedAndTheGuitarTakesItsPlace)
{
    installFakes();
    ctx->saveSetting("Preferences", "Instrument", "Zither - 40 String");
    Main(*ctx);
    ASSERT_NE(ctx->main, nullptr);
    EXPECT_TRUE(ctx->main->isVisible());
    EXPECT_EQ(ctx->foundation.NumStrings, 6);
    EXPECT_NE(log().find(",Zither - 40 String,mQX_Routines,InitInstrument:,, 53,"), std::string::npos) << log();
    EXPECT_TRUE(Contains(calls, "LoadNewInstrument"));
}

TEST_F(StartupTest, WithoutTheLaterWindowsTheMainWindowStillComesUp)
{
    Main(*ctx);
    ASSERT_NE(ctx->main, nullptr);
    EXPECT_TRUE(ctx->main->isVisible());
    const std::string text = log();
    EXPECT_NE(text.find("fMnLoad"), std::string::npos);
    EXPECT_NE(text.find(",QXMain,fMnLoad:999,999, 91,The window frmChordDiagram is not available in this version"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("The instrument panel is not available in this version"), std::string::npos);
    // Their commands are disabled.
    EXPECT_FALSE(ctx->main->mnuViewItem[4]->isEnabled());
    EXPECT_FALSE(ctx->main->mnuBookItem[0]->isEnabled());
}

TEST_F(StartupTest, TheVersionIsRewrittenOnlyWhenItDiffersBeyondBlanks)
{
    const std::string current = ExpectedVersion(ctx->foundation);
    struct Case {
        std::string stored;
        std::string expected;
    };
    const std::string padded = "  " + Trim(current) + "   ";
    for (const Case &c : {Case{padded, padded}, Case{"3.9.1 ", current}}) {
        ShellFixture run;
        run.installFakes();
        run.ctx->saveSetting("UI", "Version", c.stored);
        run.ctx->saveSetting("UI", "Path", "elsewhere");
        Main(*run.ctx);
        EXPECT_EQ(run.ctx->getSetting("UI", "Version"), c.expected) << c.stored;
        EXPECT_EQ(run.ctx->getSetting("UI", "Path"), run.folders.program().string());
    }
}

// The silent update check waits for nothing: the start routine returns with
// the main window up, folders and settings made, and the check runs from the
// event loop after it; however long the check takes, the window came first.
TEST_F(StartupTest, TheUpdateCheckRunsAfterTheMainWindowIsUp)
{
    installFakes();
    bool checked = false;
    bool mainWasUp = false;
    ctx->hooks.CheckForUpdate = [&](AppContext &c, bool &show) {
        checked = true;
        mainWasUp = c.main && c.main->isVisible() && !show;
    };
    Main(*ctx);
    ASSERT_NE(ctx->main, nullptr);
    EXPECT_TRUE(ctx->main->isVisible());
    EXPECT_FALSE(checked);
    EXPECT_TRUE(fs::exists(folders.user() / "Books"));
    EXPECT_NE(setting("UI", "Version"), "<none>");
    QCoreApplication::processEvents();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(mainWasUp);
}

TEST_F(StartupTest, OnlyABareUpdatePackageNameInTmpIsDeleted)
{
    struct Case {
        std::string name;
        std::string file; // user-folder relative
        bool deleted;
    };
    for (const Case &c : {Case{"update.pkg", "tmp/update.pkg", true}, Case{"../keep.dat", "keep.dat", false},
                          Case{"..\\keep.dat", "keep.dat", false}, Case{"sub/x.pkg", "tmp/sub/x.pkg", false}}) {
        ShellFixture run;
        run.installFakes();
        const fs::path victim = run.folders.writeUserFile(c.file, "data");
        run.ctx->hooks.CheckForUpdate = [&](AppContext &app, bool &) { app.shell.UpdaterFileName = c.name; };
        Main(*run.ctx);
        EXPECT_TRUE(fs::exists(victim)) << c.name; // the check comes after the start
        QCoreApplication::processEvents();
        EXPECT_EQ(!fs::exists(victim), c.deleted) << c.name;
    }
}

TEST_F(StartupTest, AnUnsupportedScreenWarnsBeforeTheStartUpWindow)
{
    installFakes();
    setScreenDpiOverride(144);
    Main(*ctx);
    setScreenDpiOverride(0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].title, "Warning! Screen Settings");
    EXPECT_NE(boxes[0].text.find("     Screen DPI Setting: 144 dpi.\r\n"), std::string::npos);
    EXPECT_EQ(ctx->shell.DpiSuffix, "");
    QCoreApplication::processEvents();
    EXPECT_GT(IndexOf(calls, "CheckForUpdate(False)"), IndexOf(calls, "frmChordDiagram.Load"));
    EXPECT_TRUE(ctx->main->isVisible());
}

// The log goes only once sent: one that could not be sent stays for the
// next start (declining is the window's to carry out).
TEST_F(StartupTest, TheErrorLogOfThePreviousRunIsOfferedAndGoneOnlyOnceSent)
{
    struct Case {
        int16_t result;
        bool sent; // what the upload answers
        bool uploaded;
        bool gone;
    };
    for (const Case &c : {Case{0, true, false, false}, Case{-1, false, true, false}, Case{-1, true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.result) + (c.sent ? " sent" : " not sent"));
        ShellFixture run;
        run.installFakes();
        run.folders.writeUserFile("dat/QXerror.log", "\"\"\r\n\"an old line\"\r\n");
        bool uploaded = false;
        std::string offered;
        run.ctx->hooks.ShowErrorReport = [&](AppContext &app) {
            offered = run.log();
            EXPECT_TRUE(app.foundation.SuppressErrorMessages);
            return c.result;
        };
        run.ctx->hooks.UploadErrorLog = [&](AppContext &, const fs::path &log) {
            uploaded = fs::exists(log);
            return c.sent;
        };
        Main(*run.ctx);
        EXPECT_NE(offered.find("an old line"), std::string::npos);
        EXPECT_EQ(uploaded, c.uploaded);
        EXPECT_EQ(run.ctx->shell.ErrorReportResult, c.result);
        EXPECT_EQ(run.log().find("an old line") == std::string::npos, c.gone);
        EXPECT_FALSE(run.ctx->foundation.SuppressErrorMessages);
    }
}

TEST_F(StartupTest, TheWindowsOfTheLastRunComeBackInTheFilesOrder)
{
    installFakes();
    WindowTable saved;
    auto entry = [&](const std::string &name, int top, int left, int wid, int ht) {
        SavedWindowPosition e;
        e.Name = name;
        e.Top = top;
        e.Left = left;
        e.Width = wid;
        e.Height = ht;
        saved.SavedWindows.push_back(e);
        saved.SavedWindowCount = static_cast<int16_t>(saved.SavedWindows.size() - 1);
    };
    entry("fQXMain", 3000, 3000, 9000, 6000);
    entry("frmSMC", 1500, 600, 4500, 3000);
    entry("frmChordInfo", 900, 900, 3000, 3000);
    entry("fRevLookup", 600, 1500, 6000, 4500);
    folders.writeUserFile("dat/wdw.ebf", EncryptToHexText(BuildWindowPositionsText(saved), "fQXMain"));
    Main(*ctx);
    const int smc = IndexOf(calls, "frmSMC.Load");
    const int rev = IndexOf(calls, "fRevLookup.Load");
    ASSERT_GE(smc, 0);
    ASSERT_GE(rev, 0);
    EXPECT_LT(smc, rev);
    EXPECT_FALSE(ctx->windows.isLoaded("frmChordInfo"));
    QWidget *w = ctx->window("frmSMC");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(twipsToPixels(600), twipsToPixels(1500)));
    EXPECT_EQ(w->size(), QSize(twipsToPixels(4500), twipsToPixels(3000)));
    // The main window keeps its own place.
    EXPECT_EQ(ctx->main->pos(), QPoint(0, 0));
}

// The lines of the error log after its header line.
std::vector<std::string> ErrorLines(const std::string &log)
{
    std::vector<std::string> lines;
    size_t at = log.find("\r\n");
    while (at != std::string::npos && at + 2 < log.size()) {
        const size_t end = log.find("\r\n", at + 2);
        lines.push_back(log.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
        at = end;
    }
    return lines;
}

// The program as main() wires it, on a fixture program folder and a fresh
// user folder: with the update service out of reach it starts without a
// single error line (and so without the report window on the next start).
TEST(CleanStart, LeavesNoErrorLinesInTheLog)
{
    ShellFixture run;
    AddBuiltLibrariesAndBanner(run.folders.program());
    wireProgram(*run.ctx);
    ASSERT_TRUE(run.ctx->hooks.CheckForUpdate);
    ASSERT_TRUE(run.ctx->hooks.ShowErrorReport);
    Main(*run.ctx);
    ASSERT_NE(run.ctx->main, nullptr);
    EXPECT_TRUE(run.ctx->main->isVisible());
    EXPECT_EQ(ErrorLines(run.log()), std::vector<std::string>()) << run.log();
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front().text;
}

// What the main window does not need waits until it is on the screen: the
// synthesizer's start is released, and every instrument library checked on
// the worker (the start's own instrument, opened by the window, only once).
TEST(CleanStart, TheBackgroundWorkBeginsOnceTheMainWindowIsOnTheScreen)
{
    ShellFixture run;
    AddBuiltLibrariesAndBanner(run.folders.program());
    wireProgram(*run.ctx);
    bool checkedAfterRelease = false;
    run.ctx->hooks.CheckForUpdate = [&](AppContext &, bool &) {
        checkedAfterRelease = run.midiApi->releasedStarts == 1;
    };
    Main(*run.ctx);
    ASSERT_NE(run.ctx->main, nullptr);
    EXPECT_EQ(run.midiApi->releasedStarts, 0);
    const int hashedByTheStart = libraryHashCount();
    EXPECT_LE(hashedByTheStart, 2);
    // Bounded: the window is exposed at once on this platform.
    QElapsedTimer wait;
    wait.start();
    while (run.midiApi->releasedStarts == 0 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(run.midiApi->releasedStarts, 1);
    EXPECT_TRUE(checkedAfterRelease);
    waitForLibraryVerification();
    // Nor are the image writers' and the synthesizer's libraries loaded for it.
    std::string maps;
    readWholeFile("/proc/self/maps", maps);
    ASSERT_NE(maps.find("libQt6Core"), std::string::npos);
    EXPECT_EQ(maps.find("libfreeimage"), std::string::npos);
    EXPECT_EQ(maps.find("libfluidsynth"), std::string::npos);
    const fs::path bin = run.folders.program() / "bin";
    int listed = 0;
    for (const auto &entry : fs::directory_iterator(bin))
        listed += entry.path().extension() == ".dll";
    EXPECT_GT(listed, 2);
    EXPECT_EQ(libraryHashCount(), listed);
}

// The program as main() wires it, with the error log of an earlier run:
// the report window comes up during the start, and whatever the player
// does with it the start goes on. The services are out of reach: a send
// fails, says so in the window until the player closes it, and the log
// stays for the next start; only declining deletes it.
TEST(CleanStart, TheReportWindowOffersTheOldLog)
{
    struct Case {
        const char *what;
        std::function<void(QWidget &)> act;
        bool logKept;
    };
    std::string shownAfterSend;
    bool openAfterSend = false;
    const Case cases[] = {
        {"close box", [](QWidget &w) { w.close(); }, true},
        {"do not send", [](QWidget &w) { w.findChild<QPushButton *>(QStringLiteral("Command2"))->click(); }, false},
        {"send",
         [&](QWidget &w) {
             w.findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("me@example.com"));
             w.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
             openAfterSend = w.isVisible();
             shownAfterSend = w.findChild<QTextEdit *>(QStringLiteral("Text1"))->toPlainText().toStdString();
             w.close();
         },
         true},
    };
    for (const Case &c : cases) {
        ShellFixture run;
        AddBuiltLibrariesAndBanner(run.folders.program());
        run.folders.writeUserFile("dat/QXerror.log", "\"\"\r\n\"an old line\"\r\n");
        wireProgram(*run.ctx);
        bool shown = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = run.ctx->window("SndErrRpt");
            if (w && w->isVisible() && !shown) {
                shown = true;
                c.act(*w);
            }
        });
        poll.start();
        Main(*run.ctx);
        poll.stop();
        ASSERT_NE(run.ctx->main, nullptr) << c.what;
        EXPECT_TRUE(shown) << c.what;
        EXPECT_EQ(run.ctx->folders().exists(kErrorLogPath), c.logKept) << c.what;
        EXPECT_TRUE(run.ctx->main->mnuHelpItem[8]->isEnabled());
        EXPECT_TRUE(run.boxes.empty()) << c.what << ": " << run.boxes.front().text;
    }
    EXPECT_TRUE(openAfterSend);
    EXPECT_EQ(shownAfterSend, "Unable to send report.");
}

// The program started as it is built: its real windows, with the built
// resource libraries and banner in the program folder.
void StartRealProgram(ShellFixture &run)
{
    AddBuiltLibrariesAndBanner(run.folders.program());
    wireProgram(*run.ctx);
    Main(*run.ctx);
}

// Book > Open Book opens a saved book as the toolbar does: the book window
// lists its pages.
TEST(RealWindows, OpenBookFromTheMenuOpensTheSavedBook)
{
    ShellFixture run;
    StartRealProgram(run);
    ASSERT_NE(run.ctx->main, nullptr);
    run.folders.writeUserFile("Books/Pages/Chord/Blues.vzc", "2\r\n");
    run.folders.writeUserFile("Books/Set.vzb", "1\r\n2,\"Blues.vzc\"\r\n2,\"Gone.vzc\"\r\n");
    // The open dialog is answered as a person would: the name typed, Open.
    bool answered = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *d = run.ctx->window("frmOpen1");
        if (!d || !d->isVisible() || answered)
            return;
        answered = true;
        d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("Set"));
        d->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
    poll.start();
    run.boxes.clear();
    run.ctx->main->mnuBookItem_Click(1);
    poll.stop();
    EXPECT_TRUE(answered);
    QWidget *book = run.ctx->window("fBook");
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(run.ctx->shell.BookOpen);
    EXPECT_EQ(book->windowTitle().toStdString(), "Book: Set.vzb");
    auto items = [&](const char *list) {
        std::vector<std::string> out;
        auto *l = book->findChild<QListWidget *>(QLatin1String(list));
        for (int i = 0; l && i < l->count(); ++i)
            out.push_back(l->item(i)->text().toStdString());
        return out;
    };
    EXPECT_EQ(items("List1"), (std::vector<std::string>{"Blues"}));
    EXPECT_EQ(items("List3"), (std::vector<std::string>{"Gone  -Missing!"}));
    EXPECT_TRUE(run.boxes.empty()) << run.boxes.front().text;
}

// However the player ends Book > Open Book, every open dialog the program
// loaded for it is freed: a dialog that ended by its own done() (Escape,
// reject, accept) has had its platform window closed, and a second close
// then reports success without deleting it.
TEST(RealWindows, EveryOpenBookDialogIsFreedHoweverItEnds)
{
    struct Case {
        const char *what;
        std::function<void(QDialog &)> end;
    };
    const Case cases[] = {
        {"Escape", [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"reject", [](QDialog &d) { d.reject(); }},
        {"accept", [](QDialog &d) { d.accept(); }},
        {"close box",
         [](QDialog &d) {
             QCloseEvent close;
             QCoreApplication::sendEvent(d.windowHandle(), &close);
         }},
        {"Cancel", [](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("Command2"))->click(); }},
        {"Open, nothing typed", [](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); }},
        {"Open Set",
         [](QDialog &d) {
             d.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("Set"));
             d.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
         }},
    };
    ShellFixture run;
    StartRealProgram(run);
    ASSERT_NE(run.ctx->main, nullptr);
    run.folders.writeUserFile("Books/Set.vzb", "1\r\n");
    for (const Case &c : cases) {
        std::vector<QPointer<QWidget>> seen;
        bool ended = false;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmOpen1") &&
                    std::find(seen.begin(), seen.end(), w) == seen.end())
                    seen.emplace_back(w);
            auto *d = qobject_cast<QDialog *>(run.ctx->window("frmOpen1"));
            if (!d || !d->isVisible())
                return;
            if (ended) { // still open (Open with no name says so): Cancel
                d->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
                return;
            }
            ended = true;
            c.end(*d);
        });
        poll.start();
        run.ctx->main->mnuBookItem_Click(1);
        poll.stop();
        // What Open Set opened goes again, so that the next case opens the dialog.
        if (run.ctx->shell.BookOpen)
            run.ctx->main->mnuBookItem_Click(2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ended) << c.what;
        EXPECT_FALSE(seen.empty()) << c.what;
        for (const QPointer<QWidget> &w : seen)
            EXPECT_TRUE(w.isNull()) << c.what;
        EXPECT_EQ(run.ctx->window("frmOpen1"), nullptr) << c.what;
    }
}

// The user modes reach the real chord diagram window and panels through
// their operations: each mode's boxes, spinners and filters as a player
// sees them after choosing it.
TEST(RealWindows, UserModesSetTheChordWindowAndThePanels)
{
    ShellFixture run;
    StartRealProgram(run);
    ASSERT_NE(run.ctx->main, nullptr);
    QWidget *cd = run.ctx->window("frmChordDiagram");
    QWidget *panels = run.ctx->mainPanels() ? run.ctx->mainPanels()->widget() : nullptr;
    ASSERT_NE(cd, nullptr);
    ASSERT_NE(panels, nullptr);
    auto box = [&](QWidget *w, const char *name) {
        auto *b = w->findChild<QCheckBox *>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    auto spin = [&](const char *name) { return panels->findChild<UpDown *>(QString::fromLatin1(name)); };
    struct Expect {
        int16_t mode;
        bool complete, noRoot, completeShown, noRootShown, no3rdShown, inversionsShown, leadShown, filtersShown;
        int width;
    };
    const Expect cases[] = {
        {0, true, false, false, false, false, false, false, false, 3},
        {1, true, false, true, false, true, true, false, true, 4},
        {2, true, false, true, true, true, true, true, true, 5},
    };
    const int strings = run.ctx->foundation.NumStrings;
    for (const Expect &e : cases) {
        box(cd, "chkNoRoot")->setChecked(true);
        box(cd, "chkBassRoot_3")->setChecked(true);
        box(panels, "ckbChordFilter_2")->setChecked(true);
        const bool completeBefore = box(cd, "chkCompleteChord")->isChecked();
        run.ctx->main->mnuModeItem_Click(e.mode);
        if (e.mode == 2) {
            // Advanced leaves the filters' values as the player set them.
            EXPECT_EQ(box(cd, "chkCompleteChord")->isChecked(), completeBefore);
            EXPECT_TRUE(box(cd, "chkNoRoot")->isChecked());
        } else {
            EXPECT_EQ(box(cd, "chkCompleteChord")->isChecked(), e.complete) << e.mode;
            EXPECT_EQ(box(cd, "chkNoRoot")->isChecked(), e.noRoot) << e.mode;
        }
        EXPECT_EQ(!box(cd, "chkCompleteChord")->isHidden(), e.completeShown) << e.mode;
        EXPECT_EQ(!box(cd, "chkNoRoot")->isHidden(), e.noRootShown) << e.mode;
        EXPECT_EQ(!box(cd, "chkNo3rd")->isHidden(), e.no3rdShown) << e.mode;
        EXPECT_EQ(!cd->findChild<QGroupBox *>("Frame1")->isHidden(), e.inversionsShown) << e.mode;
        EXPECT_EQ(!cd->findChild<QGroupBox *>("Frame5")->isHidden(), e.leadShown) << e.mode;
        EXPECT_FALSE(box(cd, "chkBassRoot_3")->isChecked()) << e.mode;
        EXPECT_TRUE(box(cd, "chkMuted")->isChecked()) << e.mode;
        EXPECT_TRUE(box(cd, "chkDispName")->isChecked()) << e.mode;
        EXPECT_FALSE(box(cd, "chkIntervals")->isChecked()) << e.mode;
        EXPECT_FALSE(box(panels, "ckbChordFilter_2")->isChecked()) << e.mode;
        EXPECT_EQ(!box(panels, "ckbChordFilter_2")->isHidden(), e.filtersShown) << e.mode;
        ASSERT_NE(spin("udCGW_0"), nullptr);
        EXPECT_EQ(spin("udCGW_0")->value(), e.width) << e.mode;
        EXPECT_TRUE(spin("udCGW_1")->isHidden()) << e.mode;
        EXPECT_TRUE(spin("udCGW_2")->isHidden()) << e.mode;
        if (e.mode == 0) {
            EXPECT_EQ(spin("udCGW_1")->value(), strings);
            EXPECT_EQ(spin("udCGW_2")->value(), 1);
        }
    }
}

// The width chosen in Setup comes back at the next start under every mode:
// the mode's own width (Beginner 3, Intermediate 4, Advanced 5) is its
// preset, and the stored width is applied after it.
TEST(RealWindows, TheStoredChordWindowWidthWinsOverTheModesPreset)
{
    for (const char *mode : {"Beginner", "Intermediate", "Advanced"}) {
        for (int width = 1; width <= 6; ++width) {
            const std::string what = std::string(mode) + " " + std::to_string(width);
            ShellFixture run;
            AddBuiltLibrariesAndBanner(run.folders.program());
            run.ctx->saveSetting("Preferences", "Mode", mode);
            run.ctx->saveSetting("Preferences", "NumSliderFrets", std::to_string(width));
            wireProgram(*run.ctx);
            Main(*run.ctx);
            ASSERT_NE(run.ctx->mainPanels(), nullptr) << what;
            EXPECT_EQ(run.ctx->mainPanels()->cgwSpinners().width, width) << what;
            EXPECT_EQ(run.ctx->mainPanels()->fretWindow().span, width) << what;
            EXPECT_EQ(run.ctx->getSetting("Preferences", "NumSliderFrets", ""), std::to_string(width)) << what;
            EXPECT_EQ(run.ctx->getSetting("Preferences", "Mode", ""), mode) << what;
        }
    }
}

// The real panels and chord diagram window: the formula list typed into as
// a player types ("m7b5" over C, the half-diminished 7th) ends with the
// diagrams of the chord the list shows, whatever the gate stood at.
TEST(RealWindows, TypingInTheFormulaListEndsOnThatChordsDiagrams)
{
    ShellFixture run;
    StartRealProgram(run);
    ASSERT_NE(run.ctx->main, nullptr);
    run.ctx->main->mnuModeItem_Click(2); // every formula listed
    ChordDiagramWindow *cd = run.ctx->chordDiagram();
    MainPanels *panels = run.ctx->mainPanels();
    ASSERT_NE(cd, nullptr);
    ASSERT_NE(panels, nullptr);
    auto *list = panels->widget()->findChild<QComboBox *>(QStringLiteral("Combo5"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cd->generating(); }, 60000));
    for (const bool gateOpen : {false, true}) {
        SCOPED_TRACE(gateOpen ? "gate open" : "gate closed");
        list->setCurrentIndex(0);
        {
            // The diagrams of the first formula, the gate then as the case asks.
            RegenerationHold hold = cd->holdRegeneration();
            hold.generate(0);
            if (gateOpen)
                hold.release();
            else
                hold.keepClosed();
        }
        ASSERT_EQ(cd->title().rfind("Cm7b5", 0), std::string::npos) << cd->title();
        QTest::keyClicks(list, QStringLiteral("m7b5"));
        EXPECT_EQ(list->currentText(), QStringLiteral("m7b5"));
        const ChordSelection shown = panels->chordSelection();
        EXPECT_EQ(shown.root + shown.chordSymbol, "Cm7b5");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !cd->generating() && cd->title().rfind("Cm7b5", 0) == 0; }, 60000))
            << cd->title();
    }
}

// The shell alone: neither a missing update check nor a missing report
// window is an error, with or without an old log on the disk.
TEST_F(StartupTest, MissingOnlineServicesAreNoErrors)
{
    for (const bool oldLog : {false, true}) {
        ShellFixture run;
        AddBuiltLibrariesAndBanner(run.folders.program());
        run.installFakes();
        run.ctx->hooks.CheckForUpdate = nullptr;
        if (oldLog)
            run.folders.writeUserFile("dat/QXerror.log", "\"\"\r\n\"an old line\"\r\n");
        Main(*run.ctx);
        ASSERT_NE(run.ctx->main, nullptr);
        const std::vector<std::string> expected = oldLog ? std::vector<std::string>{"\"an old line\""}
                                                         : std::vector<std::string>{};
        EXPECT_EQ(ErrorLines(run.log()), expected) << oldLog;
        EXPECT_FALSE(run.ctx->main->mnuHelpItem[8]->isEnabled());
        EXPECT_TRUE(run.boxes.empty());
    }
}

// The preferences window chooses an instrument of the Instrument menu by its
// place in the list: both leave out a folder without a definition.
TEST(InstrumentChoice, ThePreferencesWindowAppliesTheInstrumentItShows)
{
    ShellFixture run;
    AddBuiltLibrariesAndBanner(run.folders.program());
    // Sorted first, so that it would shift every place after it.
    fs::create_directories(run.folders.user() / "Instruments" / "Aaa Empty");
    wireProgram(*run.ctx);
    Main(*run.ctx);
    ASSERT_NE(run.ctx->main, nullptr);
    auto *setup = dynamic_cast<frmSetup *>(run.ctx->loadWindow("frmSetup"));
    ASSERT_NE(setup, nullptr);
    const int banjo = setup->cmbInstruments->findText(QStringLiteral("Banjo - 5 String"));
    ASSERT_GE(banjo, 0);
    EXPECT_EQ(setup->cmbInstruments->findText(QStringLiteral("Aaa Empty")), -1);
    setup->cmbInstruments->setCurrentIndex(banjo);
    setup->ApplyTab(1);
    EXPECT_EQ(run.ctx->foundation.CurrentInstrument, "Banjo - 5 String");
}

// A user folder that cannot take files: one notice naming it, then the
// program starts and runs (and exits) without a further box.
TEST(UnwritableUserFolder, OneNoticeNamingTheFolderThenTheProgramRuns)
{
    struct Case {
        const char *what;
        std::function<fs::path(const fs::path &user)> spoil; // returns the folder the notice names
        const char *reason;
        const char *userFolder; // its name, as the file system spells it
    };
    const auto fileInItsPlace = [](const fs::path &user) {
        fs::remove_all(user);
        writeFile(user, "not a folder");
        return user;
    };
    const Case cases[] = {
        {"a file in its place", fileInItsPlace, "It is a file, not a folder.", "user"},
        {"a file in place of its parent",
         [](const fs::path &user) {
             fs::remove_all(user);
             writeFile(user, "not a folder");
             return user / "pelmora4";
         },
         "It cannot be created.", "user"},
        {"a file in place of a Cyrillic folder", fileInItsPlace, "It is a file, not a folder.", "Пользователь"},
        {"a file in place of a folder named in CJK and emoji", fileInItsPlace, "It is a file, not a folder.",
         "ユーザー 🎸"},
    };
    for (const Case &c : cases) {
        TempFolders temp({"program", c.userFolder});
        const fs::path userFolder = c.spoil(temp.user());
        ShellFixture run;
        run.ctx = std::make_unique<AppContext>(FoundationContext(
            Folders(run.folders.program(), userFolder), SettingsStore(fs::path(run.config.path().toStdString()))));
        run.ctx->midiApi = RecordingShellMidi();
        run.ctx->midi = std::make_unique<MidiOut>(run.ctx->foundation, *run.ctx->midiApi);
        wireProgram(*run.ctx);
        Main(*run.ctx);
        ASSERT_NE(run.ctx->main, nullptr) << c.what;
        EXPECT_TRUE(run.ctx->main->isVisible()) << c.what;
        // A change of instrument writes its tuning choice; the exit its layout.
        run.ctx->main->mnuInstrumentList_Click(0);
        run.ctx->main->Exit_QX();
        ASSERT_EQ(run.boxes.size(), 1u) << c.what << ": " << run.boxes.back().text;
        const QString text = run.boxes[0].shown();
        EXPECT_TRUE(text.contains(shownPath(userFolder))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
        EXPECT_TRUE(fs::is_regular_file(temp.user())) << c.what;
    }
}

} // namespace
} // namespace qx::test

// The commands of the main window: toolbar, View, Instrument, chord pop-up,
// Book, Tools and Help menus, on a started program with stand-ins for the
// windows of the later subsystems.
#include "tests/shell/shelltest.h"

#include "foundation/context.h"
#include "foundation/fields.h"
#include "platform/text.h"
#include "shell/arrange.h"
#include "shell/qxmain.h"
#include "shell/startup.h"
#include "shell/startwindows.h"
#include "platform/widgets/dialogs.h"
#include "tests/common/realdialogs.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace qx::test {
namespace {

// Fixture for one started program: start() runs Main and empties the call log, so a test compares
// only the calls its own commands make; take() hands those calls over and leaves the log empty for
// the next step.
class CommandsTest : public ::testing::Test, public ShellFixture {
protected:
    void start()
    {
        // Set before Main, so calls made through the hook during start-up are logged too and then
        // cleared with the rest.
        ctx->hooks.ChordImageAction = [this](AppContext &, int16_t action) {
            calls.push_back("ChordImageAction(" + std::to_string(action) + ")");
        };
        Main(*ctx);
        ASSERT_NE(ctx->main, nullptr);
        main = ctx->main;
        calls.clear();
    }
    // The calls made since the last clear.
    CallLog take()
    {
        CallLog out;
        // The swap hands over the calls and leaves calls empty in one step.
        out.swap(calls);
        return out;
    }
    std::string imageKey(int button) const
    {
        // The picture a toolbar button shows, as the name kept in its "imageKey" property.
        return main->Toolbar1Buttons[static_cast<size_t>(button)]->property("imageKey").toString().toStdString();
    }
    int logLines(const std::string &text) const
    {
        const std::string l = log();
        int n = 0;
        // Searching again one past each find counts every start position once, overlapping ones
        // included.
        for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + 1))
            ++n;
        return n;
    }
    QXMain *main = nullptr;
};

// Buttons 13 to 16 stand for INT, NOTES, I&N and N&I; the chosen one shows its picture without the
// "ht" prefix, the others with it.
TEST_F(CommandsTest, TheDotLabelButtonsShowTheChoiceAndRedrawWithoutRegenerating)
{
    installFakes();
    start();
    // At load "INT" is the chosen button.
    EXPECT_EQ(imageKey(13), "Interval");
    EXPECT_EQ(imageKey(14), "htNote");
    struct Case {
        const char *tag;
        int16_t mode;
        const char *pictures[4];
    };
    // The modes run 0 to 3 for INT, NOTES, I&N and N&I; the last two cases click INT twice, and
    // the second click on the chosen button still calls optDots_Click.
    const Case cases[] = {
        {"NOTES", 1, {"htInterval", "Note", "htNoteInt", "htIntNote"}},
        {"I&N", 2, {"htInterval", "htNote", "NoteInt", "htIntNote"}},
        {"N&I", 3, {"htInterval", "htNote", "htNoteInt", "IntNote"}},
        {"INT", 0, {"Interval", "htNote", "htNoteInt", "htIntNote"}},
        {"INT", 0, {"Interval", "htNote", "htNoteInt", "htIntNote"}},
    };
    for (const Case &c : cases) {
        main->Toolbar1_ButtonClick(c.tag);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(imageKey(13 + i), c.pictures[i]) << c.tag << " button " << 13 + i;
        EXPECT_EQ(static_cast<FakePanels *>(main->panels.get())->DotLabelMode, c.mode) << c.tag;
        // The only call a click makes is optDots_Click, so no chords are regenerated.
        EXPECT_EQ(take(), CallLog{"optDots_Click(" + std::to_string(c.mode) + ")"}) << c.tag;
    }
}

// Each tag either calls straight into the panels, or loads its window the first time and shows it;
// a second ORL finds fRevLookup loaded and only shows it again.
TEST_F(CommandsTest, ToolbarTagsRunTheirCommands)
{
    installFakes();
    start();
    struct Case {
        const char *tag;
        CallLog calls;
        const char *shown; // the window the command shows, or null
    };
    const Case cases[] = {
        {"FTB", {"FlipFretboardTB"}, nullptr},
        {"FLR", {"FlipFBLtoR"}, nullptr},
        {"ORL", {"fRevLookup.Load"}, "fRevLookup"},
        {"ORL", {}, "fRevLookup"}, // already loaded: shown again
        {"OCS", {"frmSMC.Load"}, "frmSMC"},
        {"OSD", {"frmScaleDiagram.Load"}, "frmScaleDiagram"},
        {"PBM", {}, nullptr}, // the hidden button has no command
    };
    for (const Case &c : cases) {
        main->Toolbar1_ButtonClick(c.tag);
        EXPECT_EQ(take(), c.calls) << c.tag;
        if (c.shown) {
            ASSERT_NE(ctx->window(c.shown), nullptr) << c.tag;
            EXPECT_TRUE(ctx->window(c.shown)->isVisible()) << c.tag;
        }
    }
    EXPECT_EQ(ctx->window("frmScaleDiagram")->windowTitle().toStdString(), "Freboard and Scale Diagrams");
}

// OCD regenerates in this order: bass and lead tone options, inversion labels, the chords, then
// shows them from 0; a minimised window is restored and shown.
TEST_F(CommandsTest, OpenChordDiagramsRegeneratesAndRestoresAMinimisedWindow)
{
    installFakes();
    start();
    QWidget *w = ctx->window("frmChordDiagram");
    ASSERT_NE(w, nullptr);
    w->setWindowState(Qt::WindowMinimized);
    main->Toolbar1_ButtonClick("OCD");
    EXPECT_EQ(take(),
              (CallLog{"UpdateBassAndLeadToneOptions", "UpdateInversionLabels", "CreateChords", "DisplayChords(0)"}));
    EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(w->isVisible());
}

// Without a loader for frmSMC, the OCS button (4) and View item 6 are disabled, each with a
// tooltip saying so.
TEST_F(CommandsTest, AWindowThatDoesNotExistYetIsDisabledAndSaysSoInTheLog)
{
    installFakes();
    ctx->hooks.loaders.erase("frmSMC");
    start();
    QAction *button = main->Toolbar1Buttons[4];
    EXPECT_FALSE(button->isEnabled());
    EXPECT_NE(button->toolTip().toStdString().find("not available"), std::string::npos);
    EXPECT_FALSE(main->mnuViewItem[6]->isEnabled());
    EXPECT_NE(main->mnuViewItem[6]->toolTip().toStdString().find("Not available"), std::string::npos);
    // Reached by code all the same, the opener logs it and opens nothing.
    main->Toolbar1_ButtonClick("OCS");
    main->mnuViewItem_Click(6);
    // Each of the two calls logs the message once and an entry under ShowScalesModesChords once,
    // so each count is 2.
    EXPECT_EQ(logLines("The window frmSMC is not available in this version"), 2) << log();
    EXPECT_EQ(logLines(",QXMain,ShowScalesModesChords:,"), 2) << log();
    EXPECT_FALSE(ctx->windows.isLoaded("frmSMC"));
    // The windows that exist keep their commands.
    EXPECT_TRUE(main->Toolbar1Buttons[3]->isEnabled());
    EXPECT_EQ(main->Toolbar1Buttons[3]->toolTip().toStdString(), "Open Reverse Lookup");
}

// With playFails set the play call faults inside the handler: the call is still logged, and the
// fault goes to the log under the handler's name rather than further.
TEST_F(CommandsTest, AFaultInsideAHandlerIsLoggedAndGoesNoFurther)
{
    installFakes();
    start();
    static_cast<FakePanels *>(main->panels.get())->playFails = true;
    main->mnuChordDiagramItem[2]->trigger();
    EXPECT_TRUE(Contains(take(), "PlayCurrentChord(1)"));
    EXPECT_NE(log().find(",QXMain,mnuChordDiagramItem_Click:,, 9,"), std::string::npos) << log();
}

TEST_F(CommandsTest, TheInstrumentMenuSwitchesTheInstrumentAndClosesItsWindows)
{
    installFakes();
    start();
    // One item per instrument folder, captioned with the bare folder name.
    std::vector<std::string> folderNames;
    for (const auto &e : fs::directory_iterator(folders.program() / "Instruments"))
        if (e.is_directory())
            folderNames.push_back(e.path().filename().string());
    // Compared with every sub-folder of the program's Instruments folder.
    ASSERT_EQ(main->mnuInstrumentList.size(), folderNames.size());
    int16_t banjo = -1;
    for (size_t i = 0; i < main->mnuInstrumentList.size(); ++i)
        if (main->mnuInstrumentList[i]->text() == QStringLiteral("Banjo - 5 String"))
            banjo = static_cast<int16_t>(i);
    ASSERT_GE(banjo, 0);
    // Three windows are opened first, to see which of them the switch closes.
    ctx->loadWindow("fRevLookup")->show();
    ctx->loadWindow("frmScaleDiagram")->show();
    ctx->loadWindow("frmSMC")->show();
    // Drops the load calls of those windows.
    take();

    // The switch sets the instrument, saves it as the Preferences setting, loads 5 strings with no
    // user tunings, leaves the check mark on its item alone, closes fRevLookup and frmScaleDiagram
    // but keeps frmSMC, and renames the instrument frame.
    main->mnuInstrumentList_Click(banjo);
    EXPECT_EQ(ctx->foundation.CurrentInstrument, "Banjo - 5 String");
    EXPECT_EQ(setting("Preferences", "Instrument"), "Banjo - 5 String");
    EXPECT_EQ(ctx->foundation.NumStrings, 5);
    EXPECT_EQ(ctx->foundation.UserTuningCount, 0);
    int checked = 0;
    for (QAction *a : main->mnuInstrumentList)
        checked += a->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(main->mnuInstrumentList[static_cast<size_t>(banjo)]->isChecked());
    EXPECT_EQ(take(), (CallLog{"setNeckPicture", "LoadNewInstrument", "fRevLookup.Unload", "frmScaleDiagram.Unload",
                               "DrawCGW"}));
    EXPECT_FALSE(ctx->windows.isLoaded("fRevLookup"));
    EXPECT_FALSE(ctx->windows.isLoaded("frmScaleDiagram"));
    EXPECT_TRUE(ctx->windows.isLoaded("frmSMC"));
    EXPECT_EQ(static_cast<FakePanels *>(main->panels.get())->fraInstrument->title().toStdString(), "Banjo - 5 String");
}

// With voicing 3 highlighted: item 2 plays the current chord; item 3 converts voicing 3 and runs
// image action 2, and copies the chord as well only while the chord page is open; items 50, 52 and
// 54 convert it and run actions 0, 1 and 2.
TEST_F(CommandsTest, TheChordPopUpActsOnTheHighlightedVoicing)
{
    installFakes();
    start();
    ctx->chordDiagram()->setCurChordHL(3);
    struct Case {
        int index;
        bool pageOpen;
        CallLog calls;
    };
    const Case cases[] = {
        {2, false, {"PlayCurrentChord(1)"}},
        {3, false, {"cd2SCD(3)", "ChordImageAction(2)"}},
        {3, true, {"cd2SCD(3)", "ChordImageAction(2)", "CopyChordToCP"}},
        {50, false, {"cd2SCD(3)", "ChordImageAction(0)"}},
        {52, false, {"cd2SCD(3)", "ChordImageAction(1)"}},
        {54, false, {"cd2SCD(3)", "ChordImageAction(2)"}},
    };
    for (const Case &c : cases) {
        ctx->shell.ChordPageOpen = c.pageOpen;
        main->mnuChordDiagramItem_Click(static_cast<int16_t>(c.index));
        EXPECT_EQ(take(), c.calls) << c.index;
    }
}

// Item 20 minimises the main window and frmSMC, item 30 restores both, and item 25 minimises
// frmSMC while the main window stays restored.
TEST_F(CommandsTest, TheWindowsMenuArrangesTheWindows)
{
    installFakes();
    start();
    QWidget *smc = ctx->loadWindow("frmSMC");
    smc->show();
    main->mnuWindowsItems_Click(20);
    EXPECT_TRUE(main->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(smc->windowState() & Qt::WindowMinimized);
    main->mnuWindowsItems_Click(30);
    EXPECT_FALSE(main->windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(smc->windowState() & Qt::WindowMinimized);
    main->mnuWindowsItems_Click(25);
    EXPECT_FALSE(main->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(smc->windowState() & Qt::WindowMinimized);
}

// The Book menu's New Book, with typed names that tell the cases apart.
TEST_F(CommandsTest, NewBookCreatesTheFileOrSaysWhyNot)
{
    // Each case holds the name typed, the file expected in Books (empty: none), and the text of
    // the box expected (empty: none).
    struct Case {
        QString typed;
        std::string file; // created in "Books", empty: none
        QString message;  // the box shown, empty: none
    };
    const QString kInvalid = QStringLiteral("Warning!  Filename is invalid!  :  ");
    const QString kAllowed = QStringLiteral("A book name may hold only the letters A to Z and a to z, digits, blanks "
                                            "and # $ % & + - . = @ ^ _, and not these: ");
    const QString kLatin1 =
        QStringLiteral("The program's files hold only Western European (Latin-1) letters, and not these: ");
    // Blanks around the name are trimmed, and ".vzb" is added unless the name already ends in it
    // in lower case, so "My Book.VZB" becomes "My Book.VZB.vzb". A refused name lists each letter
    // not allowed once, in order of first appearance, with blanks between: for "Café/é", é then /.
    // An empty name creates nothing and shows no box.
    const Case cases[] = {
        {"My Book", "My Book.vzb", ""},
        {"  Chords.vzb ", "Chords.vzb", ""},
        {"My Book.VZB", "My Book.VZB.vzb", ""},
        {"A/B", "", kInvalid + "\"A/B\"\r\n\r\n" + kAllowed + "/"},
        {QString::fromUtf8("Caf\u00e9/\u00e9"), "",
         kInvalid + QString::fromUtf8("\"Caf\u00e9/\u00e9\"\r\n\r\n") + kAllowed + QString::fromUtf8("\u00e9 /")},
        // The name as typed, and the letters a book list cannot hold (the
        // emoji is one letter, though two UTF-16 units).
        {QString::fromUtf8("\u0414\u0440\u043e\u043f \u0414 \U0001F3B8"), "",
         kInvalid + QString::fromUtf8("\"\u0414\u0440\u043e\u043f \u0414 \U0001F3B8\"\r\n\r\n") + kLatin1 +
             QString::fromUtf8("\u0414 \u0440 \u043e \u043f \U0001F3B8")},
        {"Old", "", "Warning!  File already exists"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        // A fresh program per case, so a book opened in one case does not block the next.
        ShellFixture run;
        run.installFakes();
        Main(*run.ctx);
        // Written after start-up, so the name "Old" meets an existing book.
        run.folders.writeUserFile("Books/Old.vzb", "1\r\n");
        // The input box answers with the typed text at once.
        dialogs::setInputHandler([&](const dialogs::InputRequest &) { return std::optional<QString>(c.typed); });
        run.boxes.clear();
        run.ctx->main->mnuBookItem_Click(0);
        QWidget *book = run.ctx->window("fBook");
        if (c.file.empty()) {
            EXPECT_EQ(book, nullptr) << c.typed.toStdString();
            EXPECT_FALSE(run.ctx->shell.BookOpen) << c.typed.toStdString();
        } else {
            const fs::path file = run.folders.user() / "Books" / c.file;
            ASSERT_TRUE(fs::exists(file)) << c.typed.toStdString();
            // A new book's file holds "1" and CR LF.
            EXPECT_EQ(readFile(file), "1\r\n");
            ASSERT_NE(book, nullptr) << c.typed.toStdString();
            EXPECT_EQ(book->windowTitle().toStdString(), "Book: " + c.file);
            EXPECT_TRUE(book->isVisible());
            EXPECT_TRUE(run.ctx->shell.BookOpen);
            EXPECT_TRUE(run.ctx->shell.BookModified); // a new book counts as unsaved
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(run.boxes.empty()) << c.typed.toStdString();
        } else {
            ASSERT_EQ(run.boxes.size(), 1u) << c.typed.toStdString();
            EXPECT_EQ(run.boxes[0].shown(), c.message);
        }
    }
}

// New Book's name box as the real input dialog: a name typed and then
// Escape, the close box or Cancel creates and opens nothing; OK does.
TEST_F(CommandsTest, NewBookNameBoxEndedWithoutOkCreatesNothing)
{
    // For each way of ending the dialog, "Set" is typed and the dialog ended; only an ending that
    // accepts creates Set.vzb and opens the book.
    for (const DialogEnd &e : DialogEnds()) {
        SCOPED_TRACE(e.what);
        ShellFixture run;
        run.installFakes();
        Main(*run.ctx);
        ASSERT_NE(run.ctx->main, nullptr);
        // Routes the input box to the real dialog.
        dialogs::setInputHandler(
            [](const dialogs::InputRequest &r) { return dialogs::qtBoxes().inputBox(r, nullptr); });
        const DialogsAnswered seen = AnswerWhileRunning<QInputDialog>(
            [&](QInputDialog &d, int) {
                QTest::keyClicks(d.findChild<QLineEdit *>(), QStringLiteral("Set"));
                e.end(d);
            },
            [&] { run.ctx->main->mnuBookItem_Click(0); });
        // One dialog was shown and none was left open once the command returned.
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.leftOpen, 0);
        EXPECT_EQ(fs::exists(run.folders.user() / "Books" / "Set.vzb"), e.accepts);
        EXPECT_EQ(run.ctx->shell.BookOpen, e.accepts);
        EXPECT_EQ(run.ctx->window("fBook") != nullptr, e.accepts);
        EXPECT_TRUE(run.boxes.empty());
    }
}

TEST_F(CommandsTest, CloseBookAsksWhenModifiedAndCancelKeepsItOpen)
{
    installFakes();
    start();
    dialogs::setInputHandler([](const dialogs::InputRequest &) { return std::optional<QString>("Set"); });
    main->mnuBookItem_Click(0);
    ASSERT_TRUE(ctx->shell.BookOpen);
    // Open Book while one is open only says so.
    boxes.clear();
    main->mnuBookItem_Click(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Book: Set.vzb already opened!\r\n\r\nPlease close current book and try again.");
    boxes.clear();
    // Cancel to the save question keeps the book open and loaded.
    answers = {dialogs::Cancel};
    main->mnuBookItem_Click(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The current Book has been modified.  Do you want to save your changes?");
    EXPECT_EQ(boxes[0].title, "Close BookBook: Set.vzb");
    EXPECT_TRUE(ctx->shell.BookOpen);
    EXPECT_TRUE(ctx->windows.isLoaded("fBook"));
    // No closes the book without saving and clears the modified flag.
    answers = {dialogs::No};
    main->mnuBookItem_Click(2);
    EXPECT_FALSE(ctx->shell.BookOpen);
    EXPECT_FALSE(ctx->shell.BookModified);
    EXPECT_FALSE(ctx->windows.isLoaded("fBook"));
}

TEST_F(CommandsTest, CloseBookYesKeepsTheBookOpenWhenItsSaveFails)
{
    installFakes();
    // SaveBook counts its calls and reports saveWorks, so the first close meets a failed save and
    // the second a good one.
    bool saveWorks = false;
    int saves = 0;
    ctx->hooks.SaveBook = [&](AppContext &, QWidget *) {
        ++saves;
        return saveWorks;
    };
    start();
    dialogs::setInputHandler([](const dialogs::InputRequest &) { return std::optional<QString>("Set"); });
    main->mnuBookItem_Click(0);
    ASSERT_TRUE(ctx->shell.BookModified);
    boxes.clear();
    answers = {dialogs::Yes};
    // Cleared first, so its being true below comes from this close.
    ctx->shell.CloseCancelled = false;
    main->mnuBookItem_Click(2);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(boxes.size(), 2u);
    // The second box tells that the book was not saved; the close is then called off.
    EXPECT_EQ(boxes[1].text, kBookNotSavedText);
    EXPECT_TRUE(ctx->shell.CloseCancelled);
    EXPECT_TRUE(ctx->shell.BookOpen);
    EXPECT_TRUE(ctx->shell.BookModified);
    EXPECT_TRUE(ctx->windows.isLoaded("fBook"));
    // With the save working, the same Yes closes the book.
    saveWorks = true;
    answers = {dialogs::Yes};
    main->mnuBookItem_Click(2);
    EXPECT_EQ(saves, 2);
    EXPECT_FALSE(ctx->shell.BookOpen);
    EXPECT_FALSE(ctx->windows.isLoaded("fBook"));
}

// Each menu item that opens a window must exist in a menu, and the shipped help page must name
// that window.
TEST_F(CommandsTest, TheShippedHelpPageNamesEveryWindowOfTheMenus)
{
    installFakes();
    start();
    // The page as shipped in the program folder, as text without its tags.
    std::string page = readFile(fs::path(QX_PROGRAM_DIR) / "help" / "index.html");
    ASSERT_FALSE(page.empty());
    // Tags are stripped and whitespace runs folded to single blanks, so a window name split across
    // lines of the HTML still matches.
    page =
        QString::fromStdString(page).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified().toStdString();
    EXPECT_EQ(page.find("does not have yet"), std::string::npos);

    // The menu items that open a window, and the window's name on the page.
    const std::map<std::string, std::string> windows = {
        {"Chord Diagram Generation", "Chord Diagram Generation"},
        {"Reverse Chord Lookup", "Reverse Chord Lookup"},
        {"Scale Modes and Chords", "Scale Modes and Chords"},
        {"Scale and Fretboard Diagram", "Scale and Fretboard Diagram"},
        {"Chord Page", "Chord Page"},
        {"New Book", "chord book window"},
        {"Open Book", "chord book window"},
        {"Chord Information", "Chord Information"},
        {"Open Chord Diagram Bitmap Editor", "Chord Diagram Bitmap Editor"},
        {"Setup", "Setup"},
        {"Check for Updates", "Updater"},
        {"About Quexel...", "About Quexel"},
    };
    std::set<std::string> items;
    // Captions are compared without their "&" mnemonics.
    const auto caption = [](const QAction *a) { return a->text().remove(QLatin1Char('&')).toStdString(); };
    for (QMenu *m : {main->mnuView, main->mnuBook, main->mnuChordDiagram, main->mnuTools, main->mnuHelp})
        for (const QAction *a : m->actions())
            items.insert(caption(a));
    for (const auto &[item, window] : windows) {
        EXPECT_TRUE(items.count(item)) << item << " is not a menu item";
        EXPECT_NE(page.find(window), std::string::npos) << window;
    }
    // Every window of the View menu is in the table above.
    for (const QAction *a : main->mnuView->actions())
        EXPECT_TRUE(windows.count(caption(a))) << caption(a);
}

// Item 1 opens the local help page; items 11 and 12 open addresses on the host MakerHost gives,
// and item 12's caption names that host.
TEST_F(CommandsTest, TheHelpMenuOpensOurPagesAndTheAboutBox)
{
    installFakes();
    folders.writeProgramFile("help/index.html", "<html></html>");
    start();
    main->mnuHelpItem_Click(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + (folders.program() / "help" / "index.html").string());
    main->mnuHelpItem_Click(11);
    main->mnuHelpItem_Click(12);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1], "http://" + MakerHost(*ctx) + "/mailpz.php?to=pzl&ap=");
    EXPECT_EQ(opened[2], "http://" + MakerHost(*ctx));
    EXPECT_EQ(main->mnuHelpItem[12]->text().toStdString(), "Goto " + MakerHost(*ctx));
    // Without a partner address nothing is handed on.
    main->mnuHelpItem_Click(14);
    EXPECT_EQ(opened.size(), 3u);
    main->mnuHelpItem_Click(8);
    // Item 8 checks for updates, passing True.
    EXPECT_EQ(take(), CallLog{"CheckForUpdate(True)"});
    // The about box: shown again, not a second one.
    main->mnuHelpItem_Click(21);
    QWidget *about = ctx->window("frmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    main->mnuHelpItem_Click(21);
    int abouts = 0;
    // Counts the windows named frmAbout among all windows.
    for (QWidget *w : ctx->windows.list())
        abouts += WindowName(w) == "frmAbout" ? 1 : 0;
    EXPECT_EQ(abouts, 1);
}

// Close Book (item 2) follows BookOpen, both after the menu's own commands and when the menu is
// about to show.
TEST_F(CommandsTest, CloseBookIsEnabledOnlyWhileABookIsOpen)
{
    installFakes();
    start();
    QAction *close = main->mnuBookItem[2];
    EXPECT_FALSE(close->isEnabled());
    dialogs::setInputHandler([](const dialogs::InputRequest &) { return std::optional<QString>("Set"); });
    main->mnuBookItem_Click(0);
    ASSERT_TRUE(ctx->shell.BookOpen);
    EXPECT_TRUE(close->isEnabled());
    answers = {dialogs::No};
    close->trigger();
    ASSERT_FALSE(ctx->shell.BookOpen);
    EXPECT_FALSE(close->isEnabled());
    // A book opened or closed elsewhere shows when the menu opens.
    ctx->shell.BookOpen = true;
    emit main->mnuBook->aboutToShow();
    EXPECT_TRUE(close->isEnabled());
    ctx->shell.BookOpen = false;
    emit main->mnuBook->aboutToShow();
    EXPECT_FALSE(close->isEnabled());
}

// Help with nothing to show it: the player is told, with the file's name
// as the file system spells it.
TEST_F(CommandsTest, HelpThatCannotBeShownSaysSo)
{
    // Each case holds whether the help page exists, whether the opener reports success, the text
    // the box must hold, and the program folder's name.
    struct Case {
        bool filePresent;
        bool viewerOpens;
        const char *says; // empty: no box
        const char *programFolder;
    };
    // A page that exists but fails to open says "could not be opened"; a missing page says "was
    // not found"; the folders in other scripts check that the path in the box is spelled as
    // shownPath spells it.
    const Case cases[] = {
        {true, true, "", "program"},
        {true, false, "could not be opened", "program"},
        {false, true, "was not found", "program"},
        {true, false, "could not be opened", "Программа"},
        {false, true, "was not found", "音楽 🎸"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.programFolder);
        // The program folder is named per case, the user folder "user".
        ShellFixture run({c.programFolder, "user"});
        run.installFakes();
        if (c.filePresent)
            run.folders.writeProgramFile("help/index.html", "<html></html>");
        // The opener records the URL and reports the case's success.
        setUrlOpener([&](const std::string &url) {
            run.opened.push_back(url);
            return c.viewerOpens;
        });
        Main(*run.ctx);
        run.boxes.clear();
        run.ctx->main->mnuHelpItem[1]->trigger();
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(run.boxes.empty()) << run.boxes.front().text;
            continue;
        }
        ASSERT_EQ(run.boxes.size(), 1u) << c.says;
        const QString text = run.boxes[0].shown();
        EXPECT_TRUE(text.contains(QLatin1String(c.says))) << text.toStdString();
        // The box names the help file's full path.
        EXPECT_TRUE(text.contains(shownPath(run.folders.program() / "help" / "index.html"))) << text.toStdString();
    }
}

// A folder under "Instruments" without a definition is no instrument: not
// in the menu, and the check mark stays on the instrument shown.
TEST_F(CommandsTest, AnInstrumentFolderWithoutADefinitionIsNoInstrument)
{
    struct Case {
        const char *chosen; // the "Instrument" setting
        const char *shown;  // the instrument applied and checked
    };
    const Case cases[] = {
        {"Empty Strings", "Guitar - 6 String"},
        {"Banjo - 5 String", "Banjo - 5 String"},
    };
    for (const Case &c : cases) {
        ShellFixture run;
        run.installFakes();
        // An empty folder under the user's Instruments and one under the program's: neither holds
        // a definition.
        fs::create_directories(run.folders.user() / "Instruments" / "Empty Strings");
        fs::create_directories(run.folders.program() / "Instruments" / "Hollow");
        // A user folder of a real instrument (its tuning choice only) stays.
        run.folders.writeUserFile("Instruments/Banjo - 5 String/user.ini", std::string(2, '\0'));
        // When the chosen folder is no instrument, Guitar - 6 String is applied and checked
        // instead.
        run.ctx->saveSetting("Preferences", "Instrument", c.chosen);
        Main(*run.ctx);
        ASSERT_NE(run.ctx->main, nullptr);
        std::vector<std::string> captions, checked;
        for (QAction *a : run.ctx->main->mnuInstrumentList) {
            captions.push_back(a->text().toStdString());
            if (a->isChecked())
                checked.push_back(a->text().toStdString());
        }
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "Empty Strings"), 0) << c.chosen;
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "Hollow"), 0) << c.chosen;
        EXPECT_EQ(std::count(captions.begin(), captions.end(), "Banjo - 5 String"), 1) << c.chosen;
        EXPECT_EQ(run.ctx->foundation.CurrentInstrument, c.shown);
        EXPECT_EQ(checked, std::vector<std::string>{c.shown}) << c.chosen;
    }
}

// Points the desktop folder of the session somewhere else while it lives.
class DesktopFolderOverride {
public:
    explicit DesktopFolderOverride(const fs::path &desktop)
    {
        // Writes XDG_DESKTOP_DIR into user-dirs.dirs in the generic config folder, the file
        // desktop-folder lookups read on XDG desktops; the destructor removes it.
        const fs::path config =
            fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString());
        m_file = config / "user-dirs.dirs";
        fs::create_directories(config);
        writeFile(m_file, "XDG_DESKTOP_DIR=\"" + desktop.string() + "\"\n");
    }
    ~DesktopFolderOverride() { fs::remove(m_file); }

private:
    fs::path m_file;
};

// The launcher starts the program by its path whole, and the setting
// UI/Path holds it whole, whatever script the folders are named in; a
// launcher that cannot be written is said, naming it whole, and logged.
TEST(CreateDesktopShortcut, TheLauncherAndUIPathHoldTheProgramFolderWhole)
{
    struct Case {
        FolderNames folders;
        const char *desktop;
        bool blocked; // a file where the desktop folder's parent should be
    };
    // The last case repeats the second with the desktop's parent blocked.
    const Case cases[] = {
        {{"program", "user"}, "Desk top", false},
        {{"Программа", "Пользователь"}, "Рабочий стол", false},
        {{"音楽 ギター 🎸", "ユーザー"}, "デスクトップ", false},
        {{"Программа", "Пользователь"}, "Рабочий стол", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folders.program + (c.blocked ? " (blocked)" : ""));
        ShellFixture run(c.folders);
        run.installFakes();
        Main(*run.ctx);
        ASSERT_NE(run.ctx->main, nullptr);
        run.boxes.clear();
        // The desktop path lies below a temporary folder removed when the case ends.
        QTemporaryDir desktop;
        fs::path parent = pathOf(desktop.path());
        // A file stands where the desktop's parent folder would be, so the folder cannot be made
        // and the launcher cannot be written.
        if (c.blocked)
            parent = writeFile(parent / "файл", "x");
        const fs::path where = parent / c.desktop;
        {
            DesktopFolderOverride override(where);
            run.ctx->main->mnuToolsItem_Click(26);
        }
        const fs::path program = run.folders.program();
        const QSettings ini(shownPath(run.ctx->settings().fileOf(kSettingsApp)), QSettings::IniFormat);
        // UI/Path is checked whether blocked or not, read back both through QSettings from the
        // settings file and through getPath.
        EXPECT_EQ(ini.value(QStringLiteral("UI/Path")).toString(), shownPath(program));
        EXPECT_EQ(run.ctx->settings().getPath(kSettingsApp, "UI", "Path"), program);
        const fs::path launcher = where / "Quexel.desktop";
        if (c.blocked) {
            EXPECT_FALSE(fs::exists(launcher));
            // One box, naming the launcher's full path.
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_TRUE(run.boxes[0].shown().contains(shownPath(launcher))) << run.boxes[0].shown().toStdString();
            EXPECT_NE(run.log().find(",QXMain,CreateShortcut:,"), std::string::npos) << run.log();
            continue;
        }
        ASSERT_TRUE(fs::exists(launcher)) << run.log();
        const std::string text = readFile(launcher);
        EXPECT_NE(text.find("\nName=Quexel\n"), std::string::npos) << text;
        // Exec quotes the path to quexel4, so blanks in it stay one argument; Path holds the
        // folder unquoted.
        EXPECT_NE(text.find("\nExec=\"" + (program / "quexel4").string() + "\"\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\nPath=" + program.string() + "\n"), std::string::npos) << text;
        EXPECT_TRUE(run.boxes.empty());
    }
}

// The chord menu opens beside the pointer, never under it (a menu under the
// pointer takes it out of the diagram window it was clicked in), also where
// the screen's edge turns it to the other side.
TEST_F(CommandsTest, TheChordMenuOpensBesideThePointer)
{
    start();
    const QRect screen = main->screen()->availableGeometry();
    QMenu *menu = main->mnuChordDiagram;
    // The centre, and points two pixels in from the bottom-right and top-left corners, where the
    // menu must open away from the edge.
    for (const QPoint at : {screen.center(), screen.bottomRight() - QPoint(2, 2), screen.topLeft() + QPoint(2, 2)}) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        main->popupChordMenu(at);
        // Waits up to ten seconds for the menu to show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 10000));
        const QRect shown = menu->geometry();
        // The menu must not cover the point, yet lie within one pixel of it and inside the
        // available screen.
        EXPECT_FALSE(shown.contains(at));
        EXPECT_TRUE(shown.adjusted(-1, -1, 1, 1).contains(at));
        EXPECT_TRUE(screen.contains(shown));
        // Hidden so that the next point opens it afresh.
        menu->hide();
    }
}

} // namespace
} // namespace qx::test

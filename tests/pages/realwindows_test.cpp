// The real page, book and main windows together: a page's unsaved chords
// when a book names it, the paths the page's messages name, and the labels
// a page file cannot hold.
#include "app/wiring.h"
#include "pages/fbook.h"
#include "pages/file/pagefile.h"
#include "pages/frmchordpage.h"
#include "pages/frmopen1.h"
#include "pages/multicollist.h"
#include "pagechord.h"
#include "platform/text.h"
#include "shell/qxmain.h"
#include "tests/common/realdialogs.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/windowfixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// The program's windows over a test context: the pages' wiring with the
// real page window, a main window, the open dialog answered by steps.
struct RealWindows : WindowFixture {
    RealWindows() : WindowFixture(std::make_unique<RecordingMidi>())
    {
        ctx->foundation.NumStrings = 6;
        ctx->foundation.DiagramFrets = 5;
        for (int s = 1; s <= 6; ++s)
            ctx->foundation.StringLineWeights[static_cast<size_t>(s)] = static_cast<int16_t>(s);
        wireFolder(*ctx, "pages");
        main = new QXMain(*ctx);
        ctx->windows.add(main, true);
        frmOpen1::setModalHandler([this](frmOpen1 &d) {
            ASSERT_FALSE(dialogSteps.empty());
            auto step = dialogSteps.front();
            dialogSteps.erase(dialogSteps.begin());
            step(d);
        });
    }
    ~RealWindows() override
    {
        closeWindows();
        frmOpen1::setModalHandler(nullptr);
    }

    fs::path pageFile(const std::string &utf8) const { return ctx->folders().userRoot() / "Books/Pages/Chord" / utf8; }
    void writeEmptyPage(const std::string &utf8)
    {
        std::vector<ChordDiagramRecord> none(1);
        writeFile(pageFile(utf8), EncodePage(ctx->foundation, none, 0));
    }
    frmChordPage *page() const { return dynamic_cast<frmChordPage *>(ctx->window("frmChordPage")); }
    fBook *book() const { return dynamic_cast<fBook *>(ctx->window("fBook")); }
    // View > Chord Page, naming the page in the dialog.
    frmChordPage *openPage(const std::string &typed)
    {
        dialogSteps = {[typed](frmOpen1 &d) {
            d.setText(typed);
            d.Command1_Click();
        }};
        main->mnuViewItem[10]->trigger();
        return page();
    }
    void addChords(frmChordPage &w, int n)
    {
        for (int k = 1; k <= n; ++k)
            w.addChord(CShapeChord(k));
    }
    // The texts of the boxes shown, whole (UTF-8).
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (const auto &b : boxes)
            out.push_back(b.shown().toStdString());
        return out;
    }

    QXMain *main = nullptr;
    std::vector<std::function<void(frmOpen1 &)>> dialogSteps;
};

class RealWindowsTest : public ::testing::Test, public RealWindows {};

// A page open with unsaved chords that the book window adds (the existing
// page chosen, or a new name whose page is then not loaded) keeps them
// unsaved: the exit asks about the page, and Yes writes its chords.
TEST(RealWindows, APageOpenWithUnsavedChordsIsStillAskedForAtExitAfterABookAddsAPage)
{
    const std::string pageQuestion = "Chord page has been modified.  Do you want to save your changes?";
    const std::string bookQuestion = "The current Book has been modified.  Do you want to save your changes?";
    struct Case {
        const char *what;
        std::function<void(frmOpen1 &)> step;
        std::vector<int> dialogAnswers;
        std::string listed;
    };
    const std::vector<Case> cases = {
        {"P2 chosen in the list",
         [](frmOpen1 &d) {
             for (int row = 0; row < d.ucFileList1->ListCount(); ++row)
                 if (d.ucFileList1->ListText(row).startsWith(QStringLiteral(" P2.vzc\t")))
                     d.ucFileList1->setListIndex(row);
             d.ucFileList1_Click();
             d.Command1_Click();
         },
         {},
         "P2"},
        {"a new page named",
         [](frmOpen1 &d) {
             d.setText("P3");
             d.Command1_Click();
         },
         {dialogs::Yes},
         "P3"},
    };
    for (const Case &c : cases) {
        RealWindows run;
        run.writeEmptyPage("P2.vzc");
        frmChordPage *p2 = run.openPage("P2");
        ASSERT_NE(p2, nullptr) << c.what;
        run.addChords(*p2, 3);
        ASSERT_TRUE(run.ctx->shell.ChordPageModified) << c.what;

        // Book > New Book, then the book window's Page > Add Chord Page.
        run.inputs = {QStringLiteral("Set")};
        run.main->mnuBookItem_Click(0);
        fBook *set = run.book();
        ASSERT_NE(set, nullptr) << c.what;
        run.dialogSteps = {c.step};
        run.answers.assign(c.dialogAnswers.begin(), c.dialogAnswers.end());
        set->mnuPageItem_Click(0);
        ASSERT_EQ(set->List1->count(), 1) << c.what;
        EXPECT_EQ(set->List1->item(0)->text().toStdString(), c.listed) << c.what;
        EXPECT_EQ(run.page(), p2) << c.what;

        // File > Exit: the page's question, then the book's; Yes to both.
        run.boxes.clear();
        run.answers = {dialogs::Yes, dialogs::Yes};
        run.main->mnuExit->trigger();
        EXPECT_EQ(run.shown(), (std::vector<std::string>{pageQuestion, bookQuestion})) << c.what;
        EXPECT_EQ(GetChordPageCount(run.ctx->foundation, run.pageFile("P2.vzc")), "3") << c.what;
        EXPECT_EQ(readFile(run.ctx->folders().userRoot() / "Books/Set.vzb"), "1\r\n2,\"" + c.listed + ".vzc\"\r\n")
            << c.what;
    }
}

// The user folder under a folder with a Cyrillic name: the messages name
// the page's real path whole, as the file system spells it.
TEST_F(RealWindowsTest, MessagesNameThePathWholeUnderAUserFolderBeyondLatin1)
{
    const fs::path user =
        folders.user().parent_path() / "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0" / "pelmora4";
    ctx->foundation.folders = Folders(folders.program(), user);
    const std::string cafe = "Caf\xC3\xA9"; // as the file system spells it
    writeEmptyPage(cafe + ".vzc");
    frmChordPage *w = openPage("Caf\xE9");
    ASSERT_NE(w, nullptr);
    addChords(*w, 2);
    struct Case {
        const char *what;
        std::function<void()> command;
        fs::path file;
    };
    const std::vector<Case> cases = {
        {"Save", [&] { w->mnuFileItem_Click(2); }, pageFile(cafe + ".vzc")},
        {"Save As",
         [&] {
             dialogSteps = {[](frmOpen1 &d) {
                 d.setText("Caf\xE9 Live");
                 d.Command1_Click();
             }};
             w->mnuFileItem_Click(6);
         },
         pageFile(cafe + " Live.vzc")},
    };
    for (const Case &c : cases) {
        boxes.clear();
        c.command();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(shown(), std::vector<std::string>{"Saved: " + c.file.string() + "!"}) << c.what;
        EXPECT_TRUE(fs::exists(c.file)) << c.what;
    }

    // A user folder that is a file: the page that cannot be created names
    // the folder whole.
    int16_t answer = 0;
    ctx->hooks.Exit_ChordPage(*ctx, answer);
    fs::remove_all(user);
    writeFile(user, "not a folder");
    boxes.clear();
    answers = {dialogs::Yes};
    openPage("Neu");
    ASSERT_GE(boxes.size(), 2u); // the question, then why nothing was created
    EXPECT_EQ(shown()[0], "File \"Neu\" does not exist.  Do you want to create it?");
    EXPECT_NE(shown()[1].find("\r\n\r\n" + user.string() + "\r\n\r\n"), std::string::npos) << shown()[1];
}

// A label the page file cannot hold is refused at entry, shown as typed
// with the letters named; the label stays as it was and the page is not
// marked changed. Latin-1 labels are taken.
TEST_F(RealWindowsTest, ALabelThePageFileCannotHoldIsRefusedAtEntry)
{
    writeEmptyPage("Labels.vzc");
    frmChordPage *w = openPage("Labels");
    ASSERT_NE(w, nullptr);
    addChords(*w, 1);
    w->imgPopUp_MouseDown();
    QLineEdit *box = w->txtUser[1];
    QTest::keyClicks(box, QStringLiteral("Intro"));
    ASSERT_EQ(w->pageModel().PageChords[1].UserLabel1.trimmed(), "Intro");
    struct Case {
        QString pasted;
        bool taken;
    };
    const std::vector<Case> cases = {
        {QStringLiteral(" \u548C\u5F26"), false}, // CJK
        {QStringLiteral(" \U0001F3B8"), false},   // an emoji
        {QStringLiteral(" \u0414\u0430"), false}, // Cyrillic
        {QStringLiteral(" Caf\u00E9"), true},     // Latin-1
    };
    for (const Case &c : cases) {
        boxes.clear();
        ctx->shell.ChordPageModified = false;
        const QString before = box->text();
        const std::string labelBefore = w->pageModel().PageChords[1].UserLabel1.trimmed();
        box->end(false);
        box->insert(c.pasted); // a paste at the cursor
        const QString typed = before + c.pasted;
        if (c.taken) {
            EXPECT_TRUE(boxes.empty()) << typed.toStdString();
            EXPECT_EQ(box->text().toStdString(), typed.toStdString());
            EXPECT_EQ(w->pageModel().PageChords[1].UserLabel1.trimmed(), fromQ(typed));
            EXPECT_TRUE(ctx->shell.ChordPageModified);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << typed.toStdString();
        const QString said = boxes[0].shown();
        EXPECT_TRUE(said.contains(QLatin1Char('"') + typed + QLatin1Char('"'))) << said.toStdString();
        EXPECT_TRUE(said.contains(lettersBeyondLatin1(c.pasted))) << said.toStdString();
        EXPECT_EQ(box->text().toStdString(), before.toStdString());
        EXPECT_EQ(w->pageModel().PageChords[1].UserLabel1.trimmed(), labelBefore);
        EXPECT_FALSE(ctx->shell.ChordPageModified);
    }
}


// The open dialog run for real, in its own modal loop, over each of its
// callers, and ended as a player ends it. Only Open is an answer: Cancel,
// Escape and the close box open, create, write and add nothing, whether a
// name was typed or not. The name box is empty when the dialog opens,
// though the list takes the focus and makes a row current.
TEST(RealWindows, OnlyOpenIsAnAnswerOfTheOpenDialogInEachOfItsUses)
{
    // A test before this one may have ended the application's loop with File
    // > Exit: that request stands until the loop runs again, and every modal
    // loop would return at once meanwhile.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    enum class Ending { Open, Cancel, Escape, CloseBox };
    struct End {
        const char *what;
        Ending ending;
        bool typed;
    };
    const End ends[] = {
        {"Open", Ending::Open, true},
        {"Cancel", Ending::Cancel, true},
        {"Escape", Ending::Escape, true},
        {"the close box", Ending::CloseBox, true},
        {"Escape at once", Ending::Escape, false},
        {"the close box at once", Ending::CloseBox, false},
        {"Cancel at once", Ending::Cancel, false},
    };
    struct Use {
        const char *what;
        QString typed; // an existing file of the folder listed, not its first
        std::function<void(RealWindows &)> stage;
        std::function<void(RealWindows &)> command;
        // What the answer did, or that nothing happened.
        std::function<void(RealWindows &, bool answered, const std::string &what)> check;
    };
    const std::string nothingSaved = "Nothing Saved!";
    const std::vector<Use> uses = {
        {"View > Chord Page", QStringLiteral("Other"), [](RealWindows &) {},
         [](RealWindows &r) { r.main->mnuViewItem[10]->trigger(); },
         [](RealWindows &r, bool answered, const std::string &what) {
             EXPECT_EQ(r.ctx->shell.ChordPageOpen, answered) << what;
             EXPECT_EQ(r.page() != nullptr, answered) << what;
             if (r.page()) {
                 EXPECT_EQ(r.page()->pageModel().ChordPageName, "Other.vzc") << what;
             }
             EXPECT_TRUE(r.boxes.empty()) << what << ": " << r.boxes.front().text;
         }},
        {"Book > Open Book", QStringLiteral("Shelf"), [](RealWindows &) {},
         [](RealWindows &r) { r.main->mnuBookItem_Click(1); },
         [](RealWindows &r, bool answered, const std::string &what) {
             EXPECT_EQ(r.ctx->shell.BookOpen, answered) << what;
             EXPECT_EQ(r.book() != nullptr, answered) << what;
             if (r.book()) {
                 EXPECT_EQ(r.book()->windowTitle().toStdString(), "Book: Shelf.vzb") << what;
             }
             EXPECT_TRUE(r.boxes.empty()) << what << ": " << r.boxes.front().text;
         }},
        {"the book's Page > Add Chord Page", QStringLiteral("Other"),
         [](RealWindows &r) {
             r.inputs = {QStringLiteral("Set")};
             r.main->mnuBookItem_Click(0);
             ASSERT_NE(r.book(), nullptr);
             r.ctx->shell.BookModified = false;
         },
         [](RealWindows &r) { r.book()->mnuPageItem_Click(0); },
         [](RealWindows &r, bool answered, const std::string &what) {
             ASSERT_NE(r.book(), nullptr) << what;
             std::vector<std::string> listed;
             for (int i = 0; i < r.book()->List1->count(); ++i)
                 listed.push_back(r.book()->List1->item(i)->text().toStdString());
             EXPECT_EQ(listed, answered ? std::vector<std::string>{"Other"} : std::vector<std::string>{}) << what;
             EXPECT_EQ(r.ctx->shell.BookModified, answered) << what;
             EXPECT_EQ(r.page() != nullptr, answered) << what;
             EXPECT_TRUE(r.boxes.empty()) << what << ": " << r.boxes.front().text;
         }},
        {"the page's File > Save As", QStringLiteral("Other"),
         [](RealWindows &r) {
             r.writeEmptyPage("Mine.vzc");
             frmChordPage *w = r.openPage("Mine");
             ASSERT_NE(w, nullptr);
             r.addChords(*w, 2);
         },
         [](RealWindows &r) { r.page()->mnuFileItem_Click(6); },
         [&](RealWindows &r, bool answered, const std::string &what) {
             ASSERT_NE(r.page(), nullptr) << what;
             const fs::path other = r.pageFile("Other.vzc");
             EXPECT_EQ(GetChordPageCount(r.ctx->foundation, other), answered ? "2" : "3") << what;
             EXPECT_EQ(r.page()->pageModel().ChordPageName, answered ? "Other.vzc" : "Mine.vzc") << what;
             const std::vector<std::string> said =
                 answered ? std::vector<std::string>{"\"Other\" exists!  Do you want to overwrite it?",
                                                     "Saved: " + other.string() + "!"}
                          : std::vector<std::string>{nothingSaved};
             EXPECT_EQ(r.shown(), said) << what;
         }},
    };
    // Every file of the book folders, with its bytes.
    auto books = [](RealWindows &r) {
        std::map<std::string, std::string> out;
        for (const auto &e : fs::recursive_directory_iterator(r.ctx->folders().userRoot() / "Books"))
            if (e.is_regular_file())
                out[e.path().string()] = readFile(e.path());
        return out;
    };
    for (const Use &use : uses) {
        for (const End &end : ends) {
            const std::string what = std::string(use.what) + ", " + end.what;
            RealWindows run;
            // The first listed page and book, which the focus makes current.
            run.writeEmptyPage("Alpha.vzc");
            std::vector<ChordDiagramRecord> three = {ChordDiagramRecord(), CShapeChord(1), CShapeChord(2),
                                                     CShapeChord(3)};
            writeFile(run.pageFile("Other.vzc"), EncodePage(run.ctx->foundation, three, 3));
            writeFile(run.ctx->folders().userRoot() / "Books/Atlas.vzb", "1\r\n2,\"Alpha.vzc\"\r\n");
            writeFile(run.ctx->folders().userRoot() / "Books/Shelf.vzb", "1\r\n2,\"Other.vzc\"\r\n");
            use.stage(run);
            frmOpen1::setModalHandler(nullptr); // the real dialog from here on
            const auto before = books(run);
            run.boxes.clear();
            run.answers = {dialogs::Yes};

            QString boxAtOpen = QStringLiteral("(never shown)");
            bool focused = false;
            const DialogsAnswered seen = AnswerWhileRunning<frmOpen1>(
                [&](frmOpen1 &d, int) {
                    // The focus arrives at the list once the dialog is active.
                    focused = QTest::qWaitFor(
                        [&] {
                            QWidget *focus = QApplication::focusWidget();
                            return focus && d.isAncestorOf(focus);
                        },
                        10000);
                    boxAtOpen = d.Text1->text();
                    if (end.typed)
                        QTest::keyClicks(d.Text1, use.typed);
                    switch (end.ending) {
                    case Ending::Open: d.Command1->click(); break;
                    case Ending::Cancel: d.Command2->click(); break;
                    case Ending::Escape: PressEscape(d); break;
                    case Ending::CloseBox: ClickCloseBox(d); break;
                    }
                },
                [&] { use.command(run); });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            ASSERT_EQ(seen.shown, 1) << what;
            EXPECT_EQ(seen.leftOpen, 0) << what;
            EXPECT_TRUE(focused) << what;
            EXPECT_EQ(boxAtOpen.toStdString(), "") << what;
            const bool answered = end.ending == Ending::Open;
            use.check(run, answered, what);
            if (!answered) {
                EXPECT_EQ(books(run), before) << what;
            }
            EXPECT_EQ(run.ctx->window("frmOpen1"), nullptr) << what;
        }
    }
}

} // namespace
} // namespace qx::test

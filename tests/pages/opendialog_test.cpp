// The open dialog's outcomes, driven through the modal seam and the
// message box answers as a person would drive them.
#include "windowstest.h"

#include "foundation/numbers.h"
#include "pages/multicollist.h"

#include <cstdlib>
#include <QCoreApplication>
#include <filesystem>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QListWidget>
#include <QTest>

namespace qx::test {
namespace {

// Each test builds the dialog through OpenDialog on the fixture's context and drives it with steps
// in place of a person. Boxes it raises are recorded in boxes and answered from answers.
class OpenDialogTest : public PagesTest {
protected:
    // Prepares the dialog over the chord page folder and shows it once.
    frmOpen1 *runChordPages(bool saveAs, const std::function<void(frmOpen1 &)> &step)
    {
        // After the modal run the dialog is fetched again, because closing it can leave a new one
        // in the context. Using dlg afterwards could therefore touch a dialog that is gone.
        frmOpen1 *dlg = OpenDialog(*ctx);
        dlg->File1.Path = "\\Books\\Pages\\Chord";
        dlg->File1.Pattern = "*.vzc";
        dlg->SaveAs = saveAs;
        dlg->initChordPages();
        // The step runs while showModal is under way, as the person's input for that run.
        dialogSteps = {step};
        dlg->showModal();
        return OpenDialog(*ctx);
    }
};

// Captures the name by value, so the step stays valid after the caller's string is gone.
// Command1_Click is the open button.
auto typeAndOpen(const std::string &name)
{
    return [name](frmOpen1 &d) {
        d.setText(name);
        d.Command1_Click();
    };
}

TEST_F(OpenDialogTest, ChordPagesAreListedWithTheirCountsInNameOrder)
{
    // Only .vzc files match the pattern, so notes.txt is left out. fresh.vzc holds just a short
    // text and gets an empty count field. Rows are " name\tcount  " in case-blind name order:
    // Blues, fresh, Jazz.
    writePage("Jazz.vzc", 7);
    writePage("Blues.vzc", 12);
    folders.writeUserFile("Books/Pages/Chord/fresh.vzc", "2\r\n");
    folders.writeUserFile("Books/Pages/Chord/notes.txt", "x");
    frmOpen1 *dlg = OpenDialog(*ctx);
    dlg->initChordPages();
    MultiColList *list = dlg->ucFileList1;
    ASSERT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->List(0), " Blues.vzc\t12  ");
    EXPECT_EQ(list->List(1), " fresh.vzc\t  ");
    EXPECT_EQ(list->List(2), " Jazz.vzc\t7  ");
    EXPECT_EQ(list->HeadersCount(), 2);
    EXPECT_EQ(list->layout().cells()[2].caption, "Number Chords ");
    // A negative stop means a right-aligned column, as the layout tests show.
    EXPECT_LT(list->layout().tabStops()[1], 0); // the counts right-aligned
    // Listing counts reads only: the placeholder is still the placeholder.
    EXPECT_EQ(readUser("Books/Pages/Chord/fresh.vzc"), "2\r\n");
    // A click puts the row's first field in the name box.
    list->setListIndex(0);
    // The name box gets the first field as listed, leading space included.
    dlg->ucFileList1_Click();
    EXPECT_EQ(dlg->text(), " Blues.vzc");
}

// A damaged page is listed as such, not with the count its head claims.
TEST_F(OpenDialogTest, ADamagedPageIsListedAsDamaged)
{
    writePage("Blues.vzc", 12);
    const std::string whole = readUser("Books/Pages/Chord/Blues.vzc");
    // Cut.vzc is the first half of a whole page, so its head can still claim 12 records.
    folders.writeUserFile("Books/Pages/Chord/Cut.vzc", whole.substr(0, whole.size() / 2));
    frmOpen1 *dlg = OpenDialog(*ctx);
    dlg->initChordPages();
    MultiColList *list = dlg->ucFileList1;
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->List(0), " Blues.vzc\t12  ");
    EXPECT_EQ(list->List(1), " Cut.vzc\tdamaged  ");
}

// A folder named like a page is neither opened nor offered for creation:
// the dialog says it is a folder and stays open.
TEST_F(OpenDialogTest, AFolderNamedLikeAPageIsSaidToBeAFolder)
{
    // A directory takes the page's name. Both modes must refuse it with one box, leave response at
    // 0 and keep the typed name, and only the following Cancel press closes the dialog.
    std::filesystem::create_directories(folders.user() / "Books/Pages/Chord/Bad.vzc");
    for (const bool saveAs : {false, true}) {
        boxes.clear();
        frmOpen1 *dlg = runChordPages(saveAs, [](frmOpen1 &d) {
            d.setText("Bad");
            d.Command1_Click();
            EXPECT_EQ(d.response, 0);
            EXPECT_EQ(d.text(), "Bad");
            d.Command2_Click();
        });
        ASSERT_EQ(boxes.size(), 1u) << saveAs;
        EXPECT_EQ(boxes[0].text, "\"Bad.vzc\" is a folder, not a chord page.  Please enter another name.");
        EXPECT_TRUE(dlg->cancelled);
        // Dropping the dialog lets the next pass start from a new one.
        UnloadOpenDialog(*ctx);
    }
}

// Each header caption is drawn whole inside its cell's text rectangle, in
// the font the header draws it with, for both kinds of list.
TEST_F(OpenDialogTest, HeaderCaptionsFitTheirCells)
{
    // A book list has one header and a chord page list two, plus the unused cell 0, which gives 2
    // and 3 cells.
    for (bool book : {false, true}) {
        frmOpen1 *dlg = OpenDialog(*ctx);
        if (book)
            dlg->initBook();
        else
            dlg->initChordPages();
        const MultiColList *list = dlg->ucFileList1;
        // Screenshots are taken only when the variable names a folder, and they do not change the
        // checks.
        if (const char *shots = std::getenv("QX_SHOTS_DIR")) {
            dlg->show();
            QCoreApplication::processEvents();
            dlg->grab().save(QString::fromLocal8Bit(shots) + (book ? "/open_books.png" : "/open_pages.png"));
        }
        // The caption font may be stepped down so the captions fit. The widths are measured in
        // that same font.
        const QFontMetrics fm(list->captionFont());
        const auto &cells = list->layout().cells();
        ASSERT_EQ(cells.size(), book ? 2u : 3u);
        for (size_t i = 1; i < cells.size(); ++i) {
            const QString caption = QString::fromStdString(cells[i].caption);
            EXPECT_LE(fm.horizontalAdvance(caption), cells[i].textRight - cells[i].textLeft) << cells[i].caption;
            // Stepped down only where needed, never to nothing.
            EXPECT_GE(list->captionFont().pointSizeF(), 6.0);
        }
        UnloadOpenDialog(*ctx);
    }
}

TEST_F(OpenDialogTest, OpenModeOutcomes)
{
    writePage("Blues.vzc", 12);
    struct Case {
        const char *what;
        std::string typed;
        std::vector<int> answers;
        int16_t response;
        std::string nameAfter;
        std::vector<std::string> boxes;
    };
    // Response 10 opens an existing page, and a new name gives 6 for Yes, 7 for No and 2 for
    // Cancel. No and Cancel also empty the name box. The box quotes the name as typed, leading
    // space included, and an extension in any case finds the existing page.
    const std::vector<Case> cases = {
        {"existing page", "Blues", {}, 10, "Blues", {}},
        {"existing, with extension in other case", "blues.VZC", {}, 10, "blues.VZC", {}},
        {"new, Yes", "Folk", {dialogs::Yes}, 6, "Folk", {"File \"Folk\" does not exist.  Do you want to create it?"}},
        {"new, No", "Folk", {dialogs::No}, 7, "", {"File \"Folk\" does not exist.  Do you want to create it?"}},
        {"new, Cancel",
         " Folk",
         {dialogs::Cancel},
         2,
         "",
         {"File \" Folk\" does not exist.  Do you want to create it?"}},
    };
    for (const Case &c : cases) {
        boxes.clear();
        // Answers are used in order, one for each box shown.
        answers.assign(c.answers.begin(), c.answers.end());
        frmOpen1 *dlg = runChordPages(false, typeAndOpen(c.typed));
        EXPECT_EQ(dlg->response, c.response) << c.what;
        EXPECT_EQ(dlg->text(), c.nameAfter) << c.what;
        EXPECT_FALSE(dlg->cancelled) << c.what;
        std::vector<std::string> shown;
        for (const auto &b : boxes)
            shown.push_back(b.text);
        EXPECT_EQ(shown, c.boxes) << c.what;
        UnloadOpenDialog(*ctx);
    }
    // The dialog writes no file.
    EXPECT_FALSE(std::filesystem::exists(folders.user() / "Books/Pages/Chord/Folk.vzc"));
}

// Save-as asks nothing for a new name. For an existing name it asks to overwrite: Yes gives 6, and
// Cancel gives 2 while keeping the dialog open.
TEST_F(OpenDialogTest, SaveAsModeOutcomes)
{
    writePage("Blues.vzc", 12);
    // A new name: no question.
    frmOpen1 *dlg = runChordPages(true, typeAndOpen("Folk"));
    EXPECT_EQ(dlg->response, 6);
    EXPECT_TRUE(boxes.empty());
    UnloadOpenDialog(*ctx);
    // An existing name, Cancel: the dialog stays open with the name; a later
    // Cancel press sets cancelled.
    answers = {dialogs::Cancel};
    dlg = runChordPages(true, [](frmOpen1 &d) {
        d.setText("Blues");
        d.Command1_Click();
        EXPECT_EQ(d.response, 2);
        EXPECT_EQ(d.text(), "Blues");
        EXPECT_FALSE(d.cancelled);
        d.Command2_Click();
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "\"Blues\" exists!  Do you want to overwrite it?");
    EXPECT_TRUE(dlg->cancelled);
    EXPECT_EQ(dlg->response, 2);
    // The Cancel press after the refused overwrite empties the name box, but response keeps its 2.
    EXPECT_EQ(dlg->text(), "");
    UnloadOpenDialog(*ctx);
    answers = {dialogs::Yes};
    dlg = runChordPages(true, typeAndOpen("Blues"));
    EXPECT_EQ(dlg->response, 6);
    // Only containment is checked, since the name after Yes may carry more than was typed.
    EXPECT_NE(dlg->text().find("Blues"), std::string::npos);
}

// Blank names and names with path separators, "..", or control or tab characters are refused with
// one box each. The response set just before stays as it was, and the dialog is not cancelled.
TEST_F(OpenDialogTest, BlankAndUnsafeNamesAreRefusedAndTheDialogStaysOpen)
{
    const std::vector<std::string> names = {
        "   ", "../Blues", "a/b", "a\\b", "..", std::string("x\x01y"), std::string("x\ty")};
    for (const std::string &n : names) {
        boxes.clear();
        frmOpen1 *dlg = runChordPages(false, [&](frmOpen1 &d) {
            d.response = 10;
            d.setText(n);
            d.Command1_Click();
            EXPECT_EQ(d.response, 10); // kept
        });
        ASSERT_EQ(boxes.size(), 1u) << n;
        // Whether the name is blank after trimming decides which of the two refusals is expected.
        if (Trim(n).empty())
            EXPECT_EQ(boxes[0].text, "No file name given!");
        else
            EXPECT_NE(boxes[0].text.find("Filename is invalid"), std::string::npos) << n;
        EXPECT_FALSE(dlg->cancelled);
        UnloadOpenDialog(*ctx);
    }
}

// Closing by the box leaves a dialog with no answer, no name and no headers. A double-click on a
// row opens it as response 10, with the row's first field as the name.
TEST_F(OpenDialogTest, TheCloseBoxLeavesAFreshDialogAndADoubleClickOpens)
{
    writePage("Blues.vzc", 12);
    frmOpen1 *dlg = runChordPages(false, [](frmOpen1 &d) {
        d.setText("Blues");
        d.close();
    });
    EXPECT_EQ(dlg->response, 0);
    EXPECT_EQ(dlg->text(), "");
    EXPECT_EQ(dlg->ucFileList1->HeadersCount(), 0);
    UnloadOpenDialog(*ctx);
    dlg = runChordPages(false, [](frmOpen1 &d) {
        d.ucFileList1->setListIndex(0);
        d.ucFileList1_DblClick();
    });
    EXPECT_EQ(dlg->response, 10);
    EXPECT_EQ(dlg->text(), " Blues.vzc");
}

// The real modal run: the answer outlives exec(), and the close box still
// leaves a fresh dialog behind.
TEST_F(OpenDialogTest, TheAnswerOutlivesTheModalRun)
{
    writePage("Blues.vzc", 12);
    // Removing the seam makes showModal run a real modal loop, so the click is posted by a
    // zero-delay timer that fires inside it.
    frmOpen1::setModalHandler(nullptr);
    frmOpen1 *dlg = OpenDialog(*ctx);
    dlg->File1.Path = "\\Books\\Pages\\Chord";
    dlg->File1.Pattern = "*.vzc";
    dlg->initChordPages();
    QTimer::singleShot(0, dlg, [dlg] {
        dlg->setText("Blues");
        dlg->Command1_Click();
    });
    dlg->showModal();
    // Flushing deferred deletes makes any deleteLater take effect before the checks. An open
    // answer keeps the same dialog alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(OpenDialog(*ctx), dlg);
    EXPECT_EQ(dlg->response, frmOpen1::OpenExisting);
    EXPECT_NE(dlg->text().find("Blues"), std::string::npos);

    // The guarded pointer turns null once the closed dialog is deleted. The context then hands out
    // a new dialog with no answer.
    QPointer<frmOpen1> closed(dlg);
    QTimer::singleShot(0, dlg, [dlg] { dlg->close(); });
    dlg->showModal();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    frmOpen1 *fresh = OpenDialog(*ctx);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->response, 0);
}

// Without an init call the list stays empty and headerless, yet a typed name answered Yes still
// gives 6.
TEST_F(OpenDialogTest, ACallerThatFillsNoListStillTakesATypedName)
{
    frmOpen1 *dlg = OpenDialog(*ctx);
    dlg->File1.Path = "\\Books";
    dlg->File1.Pattern = "*.vzb";
    dialogSteps = {typeAndOpen("Mine")};
    answers = {dialogs::Yes};
    dlg->showModal();
    EXPECT_EQ(dlg->ucFileList1->HeadersCount(), 0);
    EXPECT_EQ(dlg->ucFileList1->ListCount(), 0);
    EXPECT_EQ(dlg->response, 6);
}


// A row is picked by a click or by the keys, wherever the mouse is; the
// focus arriving at the list makes a row current but picks nothing.
TEST(MultiColListPicks, OnlyAClickOrTheKeysPickARow)
{
    // Each pass runs with the mouse over the list and with it elsewhere, so a hovering mouse must
    // not cause a pick.
    for (const bool mouseOver : {false, true}) {
        const std::string what = mouseOver ? "the mouse over the list" : "the mouse elsewhere";
        QWidget top;
        top.resize(400, 300);
        auto *elsewhere = new QLineEdit(&top);
        elsewhere->setGeometry(10, 260, 100, 24);
        auto *list = new MultiColList(&top);
        list->setGeometry(0, 0, 400, 200);
        for (const char *row : {" A.vzc", " B.vzc", " C.vzc"})
            list->AddItem(row);
        std::vector<int> picks;
        // Each pick records the row current at that moment.
        list->Click = [&] { picks.push_back(list->ListIndex()); };
        top.show();
        top.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top)) << what;
        elsewhere->setFocus();
        QTest::mouseMove(mouseOver ? list->list()->viewport() : static_cast<QWidget *>(elsewhere), QPoint(5, 5));
        ASSERT_EQ(list->list()->viewport()->underMouse(), mouseOver) << what;

        list->list()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(list->ListIndex(), 0) << what; // current, not picked
        EXPECT_EQ(picks, std::vector<int>{}) << what;
        // Down moves to row 1 and End to row 2, and each move is a pick.
        QTest::keyClick(list->list(), Qt::Key_Down);
        QTest::keyClick(list->list(), Qt::Key_End);
        QTest::keyClick(list->list(), Qt::Key_End); // no move: no pick
        EXPECT_EQ(picks, (std::vector<int>{1, 2})) << what;
        list->setListIndex(0); // the program's own choice
        EXPECT_EQ(picks, (std::vector<int>{1, 2})) << what;
        const QRect row1 = list->list()->visualItemRect(list->list()->item(1));
        // A click on the middle of row 1 picks it, even though the program's own move to row 0 did
        // not.
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, row1.center());
        EXPECT_EQ(picks, (std::vector<int>{1, 2, 1})) << what;
    }
}

} // namespace
} // namespace qx::test

// The book window and the book routines: opening, missing pages, adding
// and removing pages, saving and the close prompt.
#include "windowstest.h"

#include "pages/fbook.h"
#include "pages/pagecommands.h"
#include "shell/docking.h"
#include "shell/qxmain.h"

#include <QListWidget>
#include <QProgressBar>

namespace qx::test {
namespace {

// Fixture over PagesTest with two helpers: one drives the Open Book dialog and returns the book
// window it leaves loaded, and one reads a list widget's rows as strings for comparison.
class BookTest : public PagesTest {
protected:
    // Opens a book through the Open Book dialog, typing its name.
    fBook *openBook(const std::string &typed, std::vector<int> answersToGive = {})
    {
        // The queued answers are used by any question asked while the book opens, in order.
        // ANewNameStartsAnEmptyBook passes Yes for the question raised when the typed book does
        // not exist yet.
        answers.assign(answersToGive.begin(), answersToGive.end());
        // The one dialog step types the name and presses Command1; CancellingTheDialogOpensNoBook
        // presses Command2 instead to cancel.
        dialogSteps = {[typed](frmOpen1 &d) {
            d.setText(typed);
            d.Command1_Click();
        }};
        OpenBookDialog(*ctx);
        // The cast yields nullptr when no fBook window is loaded, such as after a cancel, so
        // callers assert on it before use.
        return dynamic_cast<fBook *>(ctx->window("fBook"));
    }

    // Returns the rows in display order, so a comparison also checks the order of the entries.
    static std::vector<std::string> items(const QListWidget *l)
    {
        std::vector<std::string> out;
        for (int i = 0; i < l->count(); ++i)
            out.push_back(l->item(i)->text().toStdString());
        return out;
    }
};

TEST_F(BookTest, ABookWithAMissingPageListsItGreyAndSavesItBack)
{
    writePage("Blues.vzc", 3);
    // A header record "1", then kind-2 records. Blues.vzc exists and goes to List1; Gone.vzc does
    // not, so it goes to List3 with the missing mark.
    const std::string text = "1\r\n2,\"Blues.vzc\"\r\n2,\"Gone.vzc\"\r\n";
    folders.writeUserFile("Books/Set.vzb", text);
    fBook *book = openBook("Set");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Open Book"}));
    EXPECT_EQ(book->windowTitle().toStdString(), "Book: Set.vzb");
    EXPECT_TRUE(ctx->shell.BookOpen);
    EXPECT_FALSE(ctx->shell.BookModified);
    EXPECT_EQ(items(book->List1), (std::vector<std::string>{"Blues"}));
    EXPECT_EQ(items(book->List3), (std::vector<std::string>{"Gone  -Missing!"}));
    EXPECT_TRUE(book->isVisible());
    EXPECT_TRUE(boxes.empty());
    // The flag is set by hand so that there is a change to save. The saved text must match the
    // file read, so a missing page keeps its entry.
    ctx->shell.BookModified = true;
    ASSERT_TRUE(book->SaveBook());
    EXPECT_EQ(readUser("Books/Set.vzb"), text);
    EXPECT_FALSE(ctx->shell.BookModified);
}

TEST_F(BookTest, ANewNameStartsAnEmptyBook)
{
    // The Yes answers the create question, and the new file holds only the header record.
    fBook *book = openBook("Fresh", {dialogs::Yes});
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(readUser("Books/Fresh.vzb"), "1\r\n");
    EXPECT_EQ(book->windowTitle().toStdString(), "Book: Fresh.vzb");
    // Both lists are summed because an entry may land in either one: List1 holds found pages and
    // List3 holds missing ones.
    EXPECT_EQ(book->List1->count() + book->List3->count(), 0);
    EXPECT_TRUE(ctx->shell.BookOpen);
}

TEST_F(BookTest, CancellingTheDialogOpensNoBook)
{
    // No answers are queued, so a cancel must not raise any question of its own.
    dialogSteps = {[](frmOpen1 &d) { d.Command2_Click(); }};
    OpenBookDialog(*ctx);
    EXPECT_EQ(ctx->window("fBook"), nullptr);
    EXPECT_FALSE(ctx->shell.BookOpen);
    EXPECT_EQ(ctx->window("frmOpen1"), nullptr); // unloaded after use
}

TEST_F(BookTest, ABookThatStoppedReadingEarlyIsNeverWrittenOver)
{
    // The kind-4 record that carries a name stops the read after A. B is never listed, so writing
    // the lists back would drop B's record.
    const std::string text = "1\r\n2,\"A.vzc\"\r\n4,\"X.vzx\"\r\n2,\"B.vzc\"\r\n";
    folders.writeUserFile("Books/Odd.vzb", text);
    fBook *book = openBook("Odd");
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unknown file type or file corrupt.");
    EXPECT_EQ(items(book->List3), (std::vector<std::string>{"A  -Missing!"}));
    EXPECT_TRUE(ctx->shell.BookOpen);
    ctx->shell.BookModified = true;
    EXPECT_FALSE(book->SaveBook());
    EXPECT_EQ(readUser("Books/Odd.vzb"), text);
    // A refused save leaves the book marked modified.
    EXPECT_TRUE(ctx->shell.BookModified);
}

// An empty file and random bytes are no book: said so by name, and the
// file is never written over.
TEST_F(BookTest, AFileThatIsNoBookIsSaidSoAndLeftAsItIs)
{
    std::string noise;
    // For i = 0 the byte is 13, and for i = 1 it is 180. Because 167 is odd, the 256 values
    // (i*167+13) mod 256 are all the byte values, each one once.
    for (int i = 0; i < 256; ++i)
        noise.push_back(static_cast<char>((i * 167 + 13) & 0xFF));
    for (const auto &[name, bytes] :
         std::vector<std::pair<std::string, std::string>>{{"Empty", ""}, {"Noise", noise}}) {
        // Boxes are cleared for each case, so every case expects exactly its own message.
        boxes.clear();
        folders.writeUserFile("Books/" + name + ".vzb", bytes);
        fBook *book = openBook(name);
        ASSERT_NE(book, nullptr) << name;
        ASSERT_EQ(boxes.size(), 1u) << name;
        EXPECT_EQ(boxes[0].text,
                  "\"" + name + ".vzb\" is not a book this program can read.  The file is left as it is.");
        ctx->shell.BookModified = true;
        EXPECT_FALSE(book->SaveBook()) << name;
        EXPECT_EQ(readUser("Books/" + name + ".vzb"), bytes) << name;
        // The flag is cleared before Exit_Book so that the close asks nothing. No answers are
        // queued, and the next case opens with no book left over.
        ctx->shell.BookModified = false;
        Exit_Book(*ctx);
    }
}

// Entries that name no page file are left out and said so once; a missing
// page is listed as missing.
TEST_F(BookTest, EntriesLeftOutAreSaidOnceAndMissingPagesListed)
{
    writePage("Blues.vzc", 2);
    // Five entries: Blues is found, Gone is missing, and "..", "a/b.vzc" and the name with byte
    // 0x01 are the three that the single message counts.
    const std::string text =
        std::string("1\r\n2,\"Blues.vzc\"\r\n2,\"Gone.vzc\"\r\n2,\"..\"\r\n") + "2,\"a/b.vzc\"\r\n2,\"x\x01y.vzc\"\r\n";
    folders.writeUserFile("Books/Set.vzb", text);
    fBook *book = openBook("Set");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(items(book->List1), (std::vector<std::string>{"Blues"}));
    EXPECT_EQ(items(book->List3), (std::vector<std::string>{"Gone  -Missing!"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Book \"Set.vzb\": 3 entries were left out: a page name must be one file name, "
                             "without a folder or control characters.");
}

// A book of 300,000 lines is read only as far as the book window lists:
// said so, and never written over.
TEST_F(BookTest, AHugeBookIsReadOnlyAsFarAsTheWindowLists)
{
    // The header plus 300,000 kind-2 records is far beyond kMaxBookRecords. The header counts
    // toward that bound, so kMaxBookRecords - 1 entries are listed, all of them missing.
    std::string text = "1\r\n";
    for (int i = 0; i < 300000; ++i)
        text += "2,\"P" + std::to_string(i) + ".vzc\"\r\n";
    folders.writeUserFile("Books/Huge.vzb", text);
    fBook *book = openBook("Huge");
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->List1->count() + book->List3->count(), kMaxBookRecords - 1);
    EXPECT_EQ(book->List3->item(0)->text().toStdString(), "P0  -Missing!");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Book \"Huge.vzb\" is longer than the book window lists: entries after the first " +
                                 std::to_string(kMaxBookRecords - 1) +
                                 " were left out.  The book is not saved automatically.");
    // readWhole reports that the read stopped early. That is the state in which SaveBook refuses
    // to write.
    EXPECT_FALSE(book->readWhole());
    ctx->shell.BookModified = true;
    EXPECT_FALSE(book->SaveBook());
    // Only the size is compared, which is enough to show the long file was not replaced by the
    // shorter listed part.
    EXPECT_EQ(readUser("Books/Huge.vzb").size(), text.size());
}

TEST_F(BookTest, YesWhoseSaveFailsKeepsTheBookOpenAndCancelsTheClose)
{
    // The final "2" has no name after it, so the read ends incomplete and the book cannot be
    // saved.
    folders.writeUserFile("Books/Odd.vzb", "1\r\n2,\"A.vzc\"\r\n2\r\n"); // cut inside a record
    fBook *book = openBook("Odd");
    ASSERT_NE(book, nullptr);
    ctx->shell.BookModified = true;
    boxes.clear();
    // Yes answers the save question. The second box shows that the save failed, and that failure
    // cancels the close.
    answers = {dialogs::Yes};
    ctx->shell.CloseCancelled = false;
    Exit_Book(*ctx);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "The current Book has been modified.  Do you want to save your changes?");
    // The box title joins "Close Book" directly to the window caption.
    EXPECT_EQ(boxes[0].title, "Close BookBook: Odd.vzb");
    EXPECT_EQ(boxes[1].text, kBookNotSavedText);
    EXPECT_TRUE(ctx->shell.CloseCancelled);
    EXPECT_TRUE(ctx->shell.BookOpen);
    EXPECT_TRUE(ctx->shell.BookModified);
    EXPECT_NE(ctx->window("fBook"), nullptr);
    // No closes it without writing.
    answers = {dialogs::No};
    Exit_Book(*ctx);
    EXPECT_FALSE(ctx->shell.BookOpen);
    EXPECT_FALSE(ctx->shell.BookModified);
    EXPECT_EQ(ctx->window("fBook"), nullptr);
}

TEST_F(BookTest, TheCloseBoxAsksOnceAndCancelKeepsTheBook)
{
    // A new empty book, created by answering Yes.
    fBook *book = openBook("Mine", {dialogs::Yes});
    ASSERT_NE(book, nullptr);
    ctx->shell.BookModified = true;
    boxes.clear();
    answers = {dialogs::Cancel};
    // close() is the window's own close. Cancel makes it return false and leaves the book open
    // after a single question.
    EXPECT_FALSE(book->close());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(ctx->shell.BookOpen);
    answers = {dialogs::Yes};
    // Yes saves and closes. The prompt was asked once more, and the saved file still holds only
    // the header because both lists are empty.
    EXPECT_TRUE(book->close());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(ctx->shell.BookOpen);
    EXPECT_EQ(ctx->window("fBook"), nullptr);
    EXPECT_EQ(readUser("Books/Mine.vzb"), "1\r\n");
}

TEST_F(BookTest, LoadingTheBookWindowAloneOpensNoBookAndIsNotRestored)
{
    // Loading the window directly marks no book as open.
    ctx->loadWindow("fBook");
    EXPECT_FALSE(ctx->shell.BookOpen);
    EXPECT_FALSE(ctx->shell.BookModified);
    ctx->windows.unload(ctx->window("fBook"));
    WindowTable &t = ctx->shell.dock;
    // The table has two slots so that index 1 exists. Index 1 is the single entry counted by
    // SavedWindowCount, and it names fBook.
    t.SavedWindowCount = 1;
    t.SavedWindows.resize(2);
    t.SavedWindows[1].Name = "fBook";
    std::string all = "ALL";
    // A restore of "ALL" still loads no book window for that entry.
    RestoreWindowPositions(*ctx, all);
    EXPECT_EQ(ctx->window("fBook"), nullptr);
}

TEST_F(BookTest, AddChordPageOutcomesFillTheListAndCreateOnlyMissingPages)
{
    writePage("Blues.vzc", 2);
    // A new empty book named Mine, with Blues.vzc already on disk.
    fBook *book = openBook("Mine", {dialogs::Yes});
    ASSERT_NE(book, nullptr);
    // Create a new page: the placeholder is written, read and saved.
    answers = {dialogs::Yes};
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Folk");
        d.Command1_Click();
    }};
    // Menu item 0 raises the name dialog. The queued Yes answers the question about creating the
    // missing page Folk.
    book->mnuPageItem_Click(0);
    EXPECT_EQ(items(book->List1), (std::vector<std::string>{"Folk"}));
    EXPECT_TRUE(ctx->shell.BookModified);
    EXPECT_TRUE(ctx->shell.ChordPageOpen);
    ASSERT_NE(pageWindow(), nullptr);
    EXPECT_EQ(pageWindow()->reads, 1);
    // The placeholder page written for Folk reports a chord count of "0".
    EXPECT_EQ(GetChordPageCount(ctx->foundation, folders.user() / "Books/Pages/Chord/Folk.vzc"), "0");
    EXPECT_EQ(ctx->window("frmOpen1"), nullptr);
    EXPECT_TRUE(ctx->shell.BookOpen); // the book stays open
    // An existing page whose entry is listed already: nothing more.
    ctx->shell.BookModified = false;
    // Folk now exists and is listed, so the same request adds no second entry and leaves the book
    // unmodified.
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Folk");
        d.Command1_Click();
    }};
    book->mnuPageItem_Click(0);
    EXPECT_EQ(items(book->List1), (std::vector<std::string>{"Folk"}));
    EXPECT_FALSE(ctx->shell.BookModified);
    // Closed without an answer: nothing is listed.
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Blues");
        d.close();
    }};
    // Closing the dialog takes no name, so Blues, which exists on disk, is not listed.
    book->mnuPageItem_Click(0);
    EXPECT_EQ(items(book->List1), (std::vector<std::string>{"Folk"})); // a fresh dialog: no name
    // Cancel: nothing.
    dialogSteps = {[](frmOpen1 &d) { d.Command2_Click(); }};
    book->mnuPageItem_Click(0);
    EXPECT_EQ(items(book->List1), (std::vector<std::string>{"Folk"}));
}

// A page named like an extension is listed by its bare name; opening the
// entry (double click or the pop-up's Open) opens that page, not its
// namesake without the second extension.
TEST_F(BookTest, AnEntryOpensThePageItNames)
{
    // The two pages hold 2 and 3 chords, so NumChords shows which file the entry opened.
    writePage("Take.vzc", 2);
    writePage("Take.vzc.vzc", 3);
    folders.writeUserFile("Books/Takes.vzb", "1\r\n2,\"Take.vzc.vzc\"\r\n");
    fBook *book = openBook("Takes");
    ASSERT_NE(book, nullptr);
    // The listed name drops only the final extension.
    ASSERT_EQ(items(book->List1), (std::vector<std::string>{"Take.vzc"}));
    for (const bool popup : {false, true}) {
        book->List1->setCurrentRow(0);
        if (popup) {
            // Right-clicking List1 opens the pop-up; pop-up item 1 is its Open.
            book->listRightClick(1, false);
            book->mnuChordPopUpItem_Click(1);
        } else {
            book->List1_DblClick();
        }
        PageWindowStandIn *page = pageWindow();
        ASSERT_NE(page, nullptr) << popup;
        EXPECT_EQ(page->model.ChordPageName, "Take.vzc.vzc") << popup;
        EXPECT_EQ(page->model.FullFilename.filename(), "Take.vzc.vzc") << popup;
        EXPECT_EQ(page->model.NumChords, 3) << popup;
        int16_t answer = 0;
        // Closing the page before the next pass makes sure each pass opens the page anew rather
        // than finding it already open.
        Exit_ChordPage(*ctx, answer);
        ASSERT_FALSE(ctx->shell.ChordPageOpen);
    }
}

// New Book with a book open closes that book first as Close Book does:
// Cancel keeps it and creates nothing; Yes saves it; the new book starts
// with empty lists.
TEST_F(BookTest, NewBookClosesTheOpenBookFirst)
{
    writePage("Blues.vzc", 2);
    writePage("Folk.vzc", 1);
    folders.writeUserFile("Books/Set.vzb", "1\r\n2,\"Blues.vzc\"\r\n2,\"Folk.vzc\"\r\n");
    // The main window is added so that its Book menu can be driven. Item 1 opens a book through
    // the dialog, and item 0 starts a new book named by the queued input.
    auto *main = new QXMain(*ctx);
    ctx->windows.add(main, true);
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Set");
        d.Command1_Click();
    }};
    main->mnuBookItem_Click(1);
    auto *set = dynamic_cast<fBook *>(ctx->window("fBook"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(items(set->List1), (std::vector<std::string>{"Blues", "Folk"}));
    // Row 1 is Folk. SelectedBookList 1 targets List1, and page item 11 with Yes removes the
    // entry, which marks the book modified.
    set->List1->setCurrentRow(1);
    set->SelectedBookList = 1;
    answers = {dialogs::Yes};
    set->mnuPageItem_Click(11);
    ASSERT_TRUE(ctx->shell.BookModified);

    boxes.clear();
    // Cancel answers the save question of the close that comes first, so Third is neither asked
    // for nor created.
    inputs = {QStringLiteral("Third")};
    answers = {dialogs::Cancel};
    main->mnuBookItem_Click(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The current Book has been modified.  Do you want to save your changes?");
    EXPECT_EQ(boxes[0].title, "Close BookBook: Set.vzb");
    EXPECT_FALSE(std::filesystem::exists(folders.user() / "Books/Third.vzb"));
    EXPECT_EQ(ctx->window("fBook"), set);
    EXPECT_EQ(set->windowTitle().toStdString(), "Book: Set.vzb");
    EXPECT_TRUE(ctx->shell.BookModified);

    boxes.clear();
    inputs = {QStringLiteral("Third")};
    // Yes saves Set without its Folk entry and then creates Third.
    answers = {dialogs::Yes};
    main->mnuBookItem_Click(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(readUser("Books/Set.vzb"), "1\r\n2,\"Blues.vzc\"\r\n");
    auto *third = dynamic_cast<fBook *>(ctx->window("fBook"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->windowTitle().toStdString(), "Book: Third.vzb");
    EXPECT_TRUE(items(third->List1).empty());
    EXPECT_TRUE(items(third->List3).empty());
    EXPECT_TRUE(ctx->shell.BookOpen);
    // The new book starts marked modified, so Save writes its header-only file.
    EXPECT_TRUE(ctx->shell.BookModified);
    boxes.clear();
    third->mnuSave_Click();
    EXPECT_EQ(readUser("Books/Third.vzb"), "1\r\n");
    EXPECT_EQ(readUser("Books/Set.vzb"), "1\r\n2,\"Blues.vzc\"\r\n");
}

TEST_F(BookTest, RemovingAnEntryAsksAndNeverDeletesThePage)
{
    writePage("Blues.vzc", 2);
    folders.writeUserFile("Books/Set.vzb", "1\r\n2,\"Blues.vzc\"\r\n2,\"Gone.vzc\"\r\n");
    fBook *book = openBook("Set");
    ASSERT_NE(book, nullptr);
    // Row 0 of List3 is the missing Gone entry. Its pop-up disables Open because there is no page
    // to open.
    book->List3->setCurrentRow(0);
    book->listRightClick(3, false);
    EXPECT_FALSE(book->popupOpen->isEnabled());
    answers = {dialogs::No};
    // Pop-up item 4 removes the entry after a question: No keeps it.
    book->mnuChordPopUpItem_Click(4);
    EXPECT_EQ(book->List3->count(), 1);
    answers = {dialogs::Yes};
    book->mnuChordPopUpItem_Click(4);
    EXPECT_EQ(book->List3->count(), 0);
    EXPECT_TRUE(ctx->shell.BookModified);
    // After the removal, the selected list goes back to 0.
    EXPECT_EQ(book->SelectedBookList, 0);
    book->List1->setCurrentRow(0);
    book->SelectedBookList = 1;
    answers = {dialogs::Yes};
    book->mnuPageItem_Click(11);
    EXPECT_EQ(book->List1->count(), 0);
    // Removing the Blues entry only edits the book: the page file stays on disk.
    EXPECT_TRUE(std::filesystem::exists(folders.user() / "Books/Pages/Chord/Blues.vzc"));
    // Nothing selected in the pop-up: a warning only.
    boxes.clear();
    // An entry index of -1 means no selection, which gives a warning instead of a question.
    book->SelectedBookEntry = -1;
    book->mnuChordPopUpItem_Click(4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Warning: No page selected.");
}

TEST_F(BookTest, SaveSaysSoOrSaysItFailed)
{
    fBook *book = openBook("Mine", {dialogs::Yes});
    ASSERT_NE(book, nullptr);
    // The row is added straight to the widget, and the save writes it as a record. The records are
    // therefore taken from the list rows.
    book->List1->addItem("Jazz");
    ctx->shell.BookModified = true;
    boxes.clear();
    book->mnuSave_Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Book Saved.");
    EXPECT_EQ(readUser("Books/Mine.vzb"), "1\r\n2,\"Jazz.vzc\"\r\n");
    // A caption that is no single file name is never written.
    book->setWindowTitle("Book: ../x.vzb");
    ctx->shell.BookModified = true;
    book->mnuSave_Click();
    EXPECT_EQ(boxes.back().text, "The book could not be saved.");
    EXPECT_TRUE(ctx->shell.BookModified);
    // The modified flag staying set and no x.vzb in the user folder both show that nothing was
    // written.
    EXPECT_FALSE(std::filesystem::exists(folders.user() / "x.vzb"));
}

} // namespace
} // namespace qx::test

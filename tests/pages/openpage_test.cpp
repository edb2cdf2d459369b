// Adding and opening chord pages, and the page's close prompt.
#include "windowstest.h"

#include "foundation/errorlog.h"
#include "pages/fbook.h"
#include "pages/multicollist.h"
#include "pages/pagecommands.h"
#include "tests/common/chordwindowstandin.h"

namespace qx::test {
namespace {

// Adds nothing to PagesTest; it only gives these cases their own suite name, and each case scripts
// the open dialog through dialogSteps and the message boxes through answers.
class OpenPageTest : public PagesTest {};

// Records what the page icon was told, with the page state at the time.
class IconWatch : public ChordWindowStandIn {
public:
    // Keeps a reference to the context rather than a copy, so each icon call reads the shell flags
    // as they are at that moment.
    explicit IconWatch(AppContext &ctx) : m_ctx(ctx) {}
    // These overrides do nothing, so the icon call is the only one that leaves a trace.
    void CreateChords() override {}
    void DisplayChords(int32_t &) override {}
    void Option7_Click(int16_t) override {}
    void UpdateBassAndLeadToneOptions() override {}
    void UpdateInversionLabels() override {}
    void CopyChordToCP() override {}
    // Records ChordPageOpen at the time of the call: true means the icon was refreshed after the
    // page was marked open, false after it was marked closed.
    void showChordPageIcon() override { shown.push_back(m_ctx.shell.ChordPageOpen); }
    // One entry per icon call, in call order.
    std::vector<bool> shown;

private:
    AppContext &m_ctx;
};

// The chord diagram window's page icon follows the page: shown when a page
// opens, cleared when it closes.
TEST_F(OpenPageTest, ThePageIconFollowsThePage)
{
    // Registered before any page opens, so the watcher sees the call made while opening.
    auto *diagram = new IconWatch(*ctx);
    ctx->windows.add(diagram);
    // A two-chord page already on disk, so the name "Blues" opens it instead of raising the create
    // question.
    writePage("Blues.vzc", 2);
    // Each step runs against the open dialog when it shows: it types the name and clicks Command1,
    // which submits it.
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Blues");
        d.Command1_Click();
    }};
    AddChordPage(*ctx);
    ASSERT_TRUE(ctx->shell.ChordPageOpen);
    // Exactly one icon call so far, made after ChordPageOpen was set.
    EXPECT_EQ(diagram->shown, std::vector<bool>{true});
    int16_t answer = 0;
    // The page is unmodified, so closing it asks nothing.
    Exit_ChordPage(*ctx, answer);
    EXPECT_FALSE(ctx->shell.ChordPageOpen);
    // The second call came after the flag was cleared, so it recorded false.
    EXPECT_EQ(diagram->shown, (std::vector<bool>{true, false}));
}

TEST_F(OpenPageTest, CreatingANewPageWritesThePlaceholderAndOpensItEmpty)
{
    // Yes answers the question an unknown name raises, whether to create the file.
    answers = {dialogs::Yes};
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Folk");
        d.Command1_Click();
    }};
    AddChordPage(*ctx);
    // Only the one dialog was shown during the whole flow.
    EXPECT_EQ(dialogTitles, (std::vector<std::string>{"Add Chord Page"}));
    EXPECT_EQ(ctx->shell.ChordPageFileName, "Folk.vzc");
    PageWindowStandIn *page = pageWindow();
    ASSERT_NE(page, nullptr);
    // The new page was read once, from the placeholder that was just written.
    EXPECT_EQ(page->reads, 1);
    EXPECT_EQ(page->model.NumChords, 0);
    EXPECT_EQ(page->windowTitle().toStdString(), "Chord Page:Folk.vzc");
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(ctx->shell.ChordPageOpen);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    // Read once, rewritten as an empty current page.
    EXPECT_EQ(GetChordPageCount(ctx->foundation, folders.user() / "Books/Pages/Chord/Folk.vzc"), "0");
    // No book was open: the book window lent its progress bar and went.
    EXPECT_TRUE(page->progressShownWhileReading);
    EXPECT_EQ(ctx->window("fBook"), nullptr);
    EXPECT_FALSE(ctx->shell.BookOpen);
}

// A user folder that is a file: creating a page says why nothing was
// created, in the words of the start-up notice.
TEST_F(OpenPageTest, CreatingAPageInAUserFolderThatIsAFileSaysWhy)
{
    // Replaces the user folder with a plain file at the same path, so nothing can be created
    // beneath it.
    std::filesystem::remove_all(folders.user());
    writeFile(folders.user(), "not a folder");
    answers = {dialogs::Yes};
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Folk");
        d.Command1_Click();
    }};
    // The failure reaches the caller as RuntimeError, after both boxes were shown.
    EXPECT_THROW(AddChordPage(*ctx), RuntimeError);
    // Two boxes: the create question first, then the reason nothing was created.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "File \"Folk\" does not exist.  Do you want to create it?");
    const std::string said = boxes[1].text;
    // rfind with position 0 is a starts-with test: the page sentence and a blank line come first,
    // then the start-up notice's wording.
    EXPECT_EQ(said.rfind("Chord page \"Folk.vzc\" could not be created.\r\n\r\n", 0), 0u) << said;
    EXPECT_NE(said.find("Quexel cannot write to its user folder:"), std::string::npos) << said;
    EXPECT_NE(said.find("It is a file, not a folder."), std::string::npos) << said;
    EXPECT_FALSE(ctx->shell.ChordPageOpen);
    // The file standing where the folder should be is left as it was.
    EXPECT_EQ(readFile(folders.user()), "not a folder");
}

TEST_F(OpenPageTest, CreatingNeverEmptiesAnExistingPage)
{
    // A four-chord page already exists under the name the dialog will give.
    writePage("Blues.vzc", 4);
    // The dialog's create outcome for a name whose file appeared meanwhile.
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Blues");
        // Sets the Create outcome directly instead of clicking, as if the file appeared between
        // the existence check and the answer; hide() closes the dialog with that outcome.
        d.response = frmOpen1::Create;
        d.answered = true;
        d.hide();
    }};
    AddChordPage(*ctx);
    ASSERT_NE(pageWindow(), nullptr);
    // The chords on disk are opened, not replaced by an empty placeholder.
    EXPECT_EQ(pageWindow()->model.NumChords, 4);
    EXPECT_EQ(GetChordPageCount(ctx->foundation, folders.user() / "Books/Pages/Chord/Blues.vzc"), "4");
}

TEST_F(OpenPageTest, ChoosingAnExistingPageOpensItWithItsChordsAndLeavesABookOpen)
{
    writePage("Blues.vzc", 3);
    // A book file, so the page is then added while a book is open.
    folders.writeUserFile("Books/Set.vzb", "1\r\n");
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Set");
        d.Command1_Click();
    }};
    OpenBookDialog(*ctx);
    ASSERT_TRUE(ctx->shell.BookOpen);
    dialogSteps = {[](frmOpen1 &d) {
        // Picks the first listed file and double-clicks it.
        d.ucFileList1->setListIndex(0);
        d.ucFileList1_DblClick();
    }};
    AddChordPage(*ctx);
    PageWindowStandIn *page = pageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->reads, 1);
    EXPECT_EQ(page->model.NumChords, 3);
    // PageChords holds chords from index 1, so index 2 is the second chord; trimmed drops the
    // fixed field's padding.
    EXPECT_EQ(page->model.PageChords[2].ChordName.trimmed(), "B2");
    EXPECT_TRUE(ctx->shell.BookOpen);
    EXPECT_NE(ctx->window("fBook"), nullptr);
    // With the page open, the flow only brings the window back.
    dialogTitles.clear();
    // Minimised so that the second call's restore can be seen.
    page->showMinimized();
    AddChordPage(*ctx);
    EXPECT_TRUE(dialogTitles.empty());
    // Still one read: bringing the window back does not reread the file.
    EXPECT_EQ(page->reads, 1);
    EXPECT_FALSE(page->isMinimized());
}

TEST_F(OpenPageTest, CancellingOrClosingTheDialogOpensNoPage)
{
    // Command2 ends the dialog without a name.
    dialogSteps = {[](frmOpen1 &d) { d.Command2_Click(); }};
    AddChordPage(*ctx);
    EXPECT_EQ(pageWindow(), nullptr);
    EXPECT_FALSE(ctx->shell.ChordPageOpen);
    // Set beforehand so the test shows that closing the dialog clears it.
    ctx->shell.ChordPageModified = true;
    // Closes the dialog window itself, not through a button.
    dialogSteps = {[](frmOpen1 &d) { d.close(); }};
    AddChordPage(*ctx);
    EXPECT_EQ(pageWindow(), nullptr);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
}

TEST_F(OpenPageTest, AMissingOrUnsafeNameOpensNothing)
{
    // A name with no file, one that climbs out of the page folder, and one holding a newline: each
    // is reported as missing and opens nothing.
    for (std::string name : {std::string("Nowhere"), std::string("../Books/Set"), std::string("a\nb")}) {
        bool missing = false;
        OpenChordPage(*ctx, name, missing);
        EXPECT_TRUE(missing) << name;
        EXPECT_EQ(pageWindow(), nullptr);
        EXPECT_FALSE(ctx->shell.ChordPageOpen);
    }
}

TEST_F(OpenPageTest, YesWhoseSaveFailsKeepsThePageOpenAndCancelsTheClose)
{
    writePage("Blues.vzc", 2);
    // A name without the extension; the cancel case below passes one with it, and both open.
    std::string name = "Blues";
    bool missing = true;
    OpenChordPage(*ctx, name, missing);
    ASSERT_FALSE(missing);
    PageWindowStandIn *page = pageWindow();
    ASSERT_NE(page, nullptr);
    // Marked modified so closing asks about saving.
    ctx->shell.ChordPageModified = true;
    // Makes the window's save report failure.
    page->failSave = true;
    answers = {dialogs::Yes};
    int16_t answer = 0;
    Exit_ChordPage(*ctx, answer);
    // The answer still reports the user's Yes, even though the close was then cancelled.
    EXPECT_EQ(answer, dialogs::Yes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Chord page has been modified.  Do you want to save your changes?");
    EXPECT_EQ(boxes[0].title, "Close BookChord Page:Blues.vzc");
    EXPECT_EQ(boxes[1].text, kPageNotSavedText);
    // CloseCancelled tells the caller that the close did not happen.
    EXPECT_TRUE(ctx->shell.CloseCancelled);
    EXPECT_TRUE(ctx->shell.ChordPageOpen);
    EXPECT_NE(pageWindow(), nullptr);
    // A save that works closes it.
    page->failSave = false;
    answers = {dialogs::Yes};
    Exit_ChordPage(*ctx, answer);
    // Both attempts reached the window's save: the failed one and this one.
    EXPECT_EQ(page->saves, 2);
    EXPECT_FALSE(ctx->shell.ChordPageOpen);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    EXPECT_EQ(pageWindow(), nullptr);
}

// Closing a page read damaged: Yes to saving, then No to replacing the
// damaged file, keeps the file as it is and closes the page as the first
// answer said; nothing failed, so nothing says so.
TEST_F(OpenPageTest, DecliningToReplaceADamagedPageClosesItAndKeepsTheFile)
{
    const auto path = writePage("Cut.vzc", 4);
    // Keeps the first half of the bytes, cutting the page inside its chords so that it reads as
    // damaged.
    const std::string half = readFile(path).substr(0, readFile(path).size() / 2);
    writeFile(path, half);
    std::string name = "Cut";
    bool missing = true;
    OpenChordPage(*ctx, name, missing);
    ASSERT_FALSE(missing);
    // Reading the damaged page shows one box.
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_NE(boxes[0].text.find("is damaged"), std::string::npos) << boxes[0].text;
    ctx->shell.ChordPageModified = true;
    // Cleared so the test shows that this close does not set it.
    ctx->shell.CloseCancelled = false;
    boxes.clear();
    // Yes to saving, then No to replacing the damaged file on disk.
    answers = {dialogs::Yes, dialogs::No};
    int16_t answer = 0;
    Exit_ChordPage(*ctx, answer);
    EXPECT_EQ(answer, dialogs::Yes);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Chord page has been modified.  Do you want to save your changes?");
    EXPECT_NE(boxes[1].text.find("Do you want to replace it?"), std::string::npos) << boxes[1].text;
    EXPECT_EQ(boxes[2].text, "Chord page \"Cut.vzc\" was not saved: the file is kept as it is on disk.");
    EXPECT_FALSE(ctx->shell.CloseCancelled);
    EXPECT_FALSE(ctx->shell.ChordPageOpen);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    EXPECT_EQ(pageWindow(), nullptr);
    // The file still holds exactly the half that was written.
    EXPECT_EQ(readFile(path), half);
}

TEST_F(OpenPageTest, CancelInThePagePromptKeepsItAndAnUnmodifiedPageClosesUnasked)
{
    writePage("Blues.vzc", 2);
    std::string name = "Blues.vzc";
    bool missing = true;
    OpenChordPage(*ctx, name, missing);
    ctx->shell.ChordPageModified = true;
    // Cancel at the save question keeps the page open and marks the close as cancelled.
    answers = {dialogs::Cancel};
    int16_t answer = 0;
    Exit_ChordPage(*ctx, answer);
    EXPECT_EQ(answer, dialogs::Cancel);
    EXPECT_TRUE(ctx->shell.CloseCancelled);
    EXPECT_TRUE(ctx->shell.ChordPageOpen);
    ctx->shell.ChordPageModified = false;
    boxes.clear();
    answer = 0;
    Exit_ChordPage(*ctx, answer);
    // answer stays 0 when no question is asked.
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ctx->shell.ChordPageOpen);
}

} // namespace
} // namespace qx::test

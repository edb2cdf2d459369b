// Page and book names beyond Latin-1 in the open dialog: each file listed
// whole and on its own, the choice of one opened or refused with the
// reason, and a typed name refused as typed.
#include "windowstest.h"

#include "pages/fbook.h"
#include "pages/multicollist.h"
#include "pages/pagecommands.h"
#include "platform/text.h"

#include <QLineEdit>
#include <QListWidget>

namespace qx::test {
namespace {

namespace fs = std::filesystem;

class PageNamesTest : public PagesTest {
protected:
    // The rows of the list, whole (UTF-8).
    static std::vector<std::string> rows(const MultiColList *list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->ListCount(); ++i)
            out.push_back(list->ListText(i).toStdString());
        return out;
    }
    // The row of a file in the dialog's list, or -1.
    static int rowOf(const frmOpen1 &d, const QString &file)
    {
        for (int i = 0; i < d.ucFileList1->ListCount(); ++i)
            if (d.ucFileList1->ListText(i).startsWith(QLatin1Char(' ') + file + QLatin1Char('\t')))
                return i;
        return -1;
    }
};

// The page folder's files, in code point order: Latin-1, CJK (two names
// that Latin-1 spells alike) and an emoji.
struct PageFile {
    QString name;
    int chords;
    bool opens;
};
const std::vector<PageFile> &pageFiles()
{
    static const std::vector<PageFile> files = {
        {QStringLiteral("Caf\u00E9.vzc"), 2, true},
        {QStringLiteral("\u548C\u5F26.vzc"), 3, false},
        {QStringLiteral("\u65E5\u672C.vzc"), 4, false},
        {QStringLiteral("\U0001F3B8.vzc"), 5, false},
    };
    return files;
}

// Each file is an entry of its own, under its own name, with its count;
// choosing one (a click and Open, or a double click) opens the Latin-1 one
// and says of the others that their names cannot be kept and to rename
// them: never "invalid", never another file.
TEST_F(PageNamesTest, EachPageFileIsListedWholeAndOpenedOrRefusedPlainly)
{
    for (const PageFile &f : pageFiles())
        writePage(f.name.toStdString(), f.chords);
    frmOpen1 *dlg = OpenDialog(*ctx);
    dlg->initChordPages();
    std::vector<std::string> want;
    for (const PageFile &f : pageFiles())
        want.push_back(" " + f.name.toStdString() + "\t" + std::to_string(f.chords) + "  ");
    EXPECT_EQ(rows(dlg->ucFileList1), want);
    UnloadOpenDialog(*ctx);

    for (const PageFile &f : pageFiles()) {
        for (const bool doubleClick : {false, true}) {
            const std::string what = f.name.toStdString() + (doubleClick ? " double click" : " Open");
            boxes.clear();
            dialogSteps = {[&](frmOpen1 &d) {
                const int row = rowOf(d, f.name);
                ASSERT_GE(row, 0) << what;
                d.ucFileList1->setListIndex(row);
                if (doubleClick) {
                    d.ucFileList1_DblClick();
                } else {
                    d.ucFileList1_Click();
                    EXPECT_EQ(d.Text1->text().toStdString(), " " + f.name.toStdString()) << what;
                    d.Command1_Click();
                }
                // A refusal leaves the dialog up: the player cancels.
                if (!f.opens)
                    d.Command2_Click();
            }};
            AddChordPage(*ctx);
            UnloadOpenDialog(*ctx);
            if (f.opens) {
                EXPECT_TRUE(boxes.empty()) << what;
                PageWindowStandIn *page = pageWindow();
                ASSERT_NE(page, nullptr) << what;
                EXPECT_EQ(toQ(page->model.ChordPageName).toStdString(), f.name.toStdString()) << what;
                EXPECT_EQ(page->model.FullFilename, folders.user() / "Books/Pages/Chord" / pathOf(f.name)) << what;
                EXPECT_EQ(page->model.NumChords, f.chords) << what;
                int16_t answer = 0;
                Exit_ChordPage(*ctx, answer);
                continue;
            }
            EXPECT_FALSE(ctx->shell.ChordPageOpen) << what;
            EXPECT_EQ(pageWindow(), nullptr) << what;
            ASSERT_EQ(boxes.size(), 1u) << what;
            const QString said = boxes[0].shown();
            EXPECT_TRUE(said.contains(QLatin1Char('"') + f.name + QLatin1Char('"'))) << said.toStdString();
            EXPECT_TRUE(said.contains(lettersBeyondLatin1(f.name))) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("rename"), Qt::CaseInsensitive)) << said.toStdString();
            EXPECT_TRUE(said.contains(shownPath(folders.user() / "Books/Pages/Chord" / pathOf(f.name))))
                << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("invalid"), Qt::CaseInsensitive)) << said.toStdString();
        }
    }
    // Nothing was written over or made.
    for (const PageFile &f : pageFiles())
        EXPECT_EQ(GetChordPageCount(ctx->foundation, folders.user() / "Books/Pages/Chord" / pathOf(f.name)),
                  std::to_string(f.chords));
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.user() / "Books/Pages/Chord"), fs::directory_iterator()),
              static_cast<long>(pageFiles().size()));
}

// Books whose names Latin-1 spells alike are two entries; the book
// window's Add Chord Page says that a book holds Latin-1 names too.
TEST_F(PageNamesTest, BooksAreListedWholeAndABookIsToldOfNamesItCannotHold)
{
    folders.writeUserFile("Books/\xE5\x92\x8C\xE5\xBC\xA6.vzb", "1\r\n");
    folders.writeUserFile("Books/\xE6\x97\xA5\xE6\x9C\xAC.vzb", "1\r\n");
    folders.writeUserFile("Books/Set.vzb", "1\r\n");
    frmOpen1 *dlg = OpenDialog(*ctx);
    dlg->initBook();
    EXPECT_EQ(rows(dlg->ucFileList1), (std::vector<std::string>{" Set.vzb", " \u548C\u5F26.vzb", " \u65E5\u672C.vzb"}));
    UnloadOpenDialog(*ctx);

    writePage("\u548C\u5F26.vzc", 3);
    dialogSteps = {[](frmOpen1 &d) {
        d.setText("Set");
        d.Command1_Click();
    }};
    OpenBookDialog(*ctx);
    auto *book = dynamic_cast<fBook *>(ctx->window("fBook"));
    ASSERT_NE(book, nullptr);
    for (const QString &typed : {QStringLiteral("\u548C\u5F26"), QStringLiteral("\u548C\u5F26 2")}) {
        boxes.clear();
        dialogSteps = {[&](frmOpen1 &d) {
            d.Text1->setText(typed);
            d.Command1_Click();
            d.Command2_Click();
        }};
        book->mnuPageItem_Click(0);
        ASSERT_EQ(boxes.size(), 1u) << typed.toStdString();
        const QString said = boxes[0].shown();
        EXPECT_TRUE(said.contains(typed)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("book file"))) << said.toStdString();
        EXPECT_EQ(book->List1->count(), 0);
        EXPECT_FALSE(ctx->shell.BookModified);
    }
}

// A typed name that is refused is shown as typed, with the reason: letters
// beyond Latin-1 named, or the folder or control character it holds.
TEST_F(PageNamesTest, ARefusedNameIsShownAsTypedWithItsReason)
{
    struct Case {
        QString typed;
        QString reasonHas;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("\u041F\u0435\u0441\u043D\u044F"), QStringLiteral("\u041F \u0435 \u0441 \u043D \u044F")},
        {QStringLiteral("\u548C\u5F26 neu"), QStringLiteral("\u548C \u5F26")},
        {QStringLiteral("a/\u548C"), QStringLiteral("/")},
        {QStringLiteral("Blues/Live"), QStringLiteral("/")},
        {QStringLiteral("x\ty"), QStringLiteral("control character")},
    };
    for (const Case &c : cases) {
        for (const bool saveAs : {false, true}) {
            boxes.clear();
            frmOpen1 *dlg = OpenDialog(*ctx);
            dlg->File1.Path = "\\Books\\Pages\\Chord";
            dlg->File1.Pattern = "*.vzc";
            dlg->SaveAs = saveAs;
            dialogSteps = {[&](frmOpen1 &d) {
                d.Text1->setText(c.typed);
                d.Command1_Click();
                EXPECT_EQ(d.response, 0) << c.typed.toStdString();
            }};
            dlg->showModal();
            ASSERT_EQ(boxes.size(), 1u) << c.typed.toStdString();
            const QString said = boxes[0].shown();
            EXPECT_TRUE(
                said.startsWith(QStringLiteral("Warning!  Filename is invalid!  :  \"") + c.typed + QLatin1Char('"')))
                << said.toStdString();
            EXPECT_TRUE(said.contains(c.reasonHas)) << said.toStdString();
            UnloadOpenDialog(*ctx);
        }
    }
}

} // namespace
} // namespace qx::test

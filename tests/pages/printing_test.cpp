// Printing a chord page to PDF through the print dialog seam, read back
// with pdfinfo and pdftotext; the preview window's pages and buttons.
#include "pages/frmchordpage.h"
#include "pages/printing.h"

#include "platform/dialogs.h"
#include "platform/widgets/controls.h"
#include "shell/appcontext.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/windowfixture.h"
#include "pagechord.h"

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qx::test {
namespace {

// Line weights 1..6, so that a change by printing shows.
ChordDiagramRecord sheetChord(int k)
{
    ChordDiagramRecord c = CShapeChord(k);
    for (int s = 1; s <= 6; ++s)
        c.StringLineWeight[static_cast<size_t>(s)] = static_cast<int16_t>(s);
    return c;
}

std::string run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput().toStdString();
}

int pdfPages(const std::filesystem::path &pdf)
{
    const std::string info = run("pdfinfo", {QString::fromStdString(pdf.string())});
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(info));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The "Page p of n" footers in sheet order.
std::vector<std::string> footers(const std::filesystem::path &pdf)
{
    const std::string text = run("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    std::vector<std::string> out;
    auto it = QRegularExpression("Page (\\d+) of (\\d+)").globalMatch(QString::fromStdString(text));
    while (it.hasNext())
        out.push_back(it.next().captured(0).toStdString());
    return out;
}

class PrintingTest : public ::testing::Test, public WindowFixture {
protected:
    PrintingTest() : WindowFixture(std::make_unique<RecordingMidi>())
    {
        ctx->hooks.loaders["frmChordPage"] = [](AppContext &c) -> QWidget * { return new frmChordPage(c); };
    }
    ~PrintingTest() override
    {
        frmPrintPreview::setModalHandler({});
        closeWindows();
    }

    frmChordPage &pageOf(int n)
    {
        auto *w = dynamic_cast<frmChordPage *>(ctx->loadWindow("frmChordPage"));
        for (int k = 1; k <= n; ++k) {
            w->addChord(sheetChord(k));
        }
        w->pageModel().ChordPageName = "Sheet";
        ctx->shell.ChordPageModified = false;
        return *w;
    }

    PrintSource sourceOf(int n)
    {
        PrintSource s;
        for (int k = 1; k <= n; ++k)
            s.chords.push_back(sheetChord(k));
        s.count = static_cast<int16_t>(n);
        s.MaxStringCount = 6;
        s.MaxFretsShown = 5;
        s.name = "Sheet";
        s.columns = 5;
        s.params.ShowChordName = kTrue;
        s.params.ShowIntervals = kTrue;
        s.params.ShowDots = kTrue;
        s.params.ShowFretPosition = kTrue;
        s.params.ChordNameFontSize = 14;
        s.params.LabelFontSize = 10;
        s.params.FretPositionFontSize = 12;
        s.params.NutLineWeight = 3;
        s.params.LineWeight = 1;
        return s;
    }

    // The dialog answers with a PDF file, a page range and copies.
    void answerDialog(int from, int to, int copies, const std::filesystem::path &file)
    {
        dialogs::setPrintDialogHandler([=, this](QPrinter &p) {
            ++dialogsShown;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(QString::fromStdString(file.string()));
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(from, to);
            p.setCopyCount(copies);
            return true;
        });
    }

    std::filesystem::path pdf(const std::string &name) const
    {
        std::filesystem::create_directories(folders.user());
        return folders.user() / name;
    }
    int dialogsShown = 0;
};

TEST_F(PrintingTest, ChosenPagesEachCopyInTurn)
{
    const auto file = pdf("two.pdf");
    answerDialog(1, 2, 2, file);
    QPrinter printer;
    ASSERT_EQ(PrintChordBook(*ctx, printer, sourceOf(150)), PrintResult::Printed);
    EXPECT_EQ(printer.copyCount(), 1); // our loop printed the copies
    ASSERT_EQ(pdfPages(file), 4);
    const std::vector<std::string> f = footers(file);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].rfind("Page 1 of ", 0), 0u);
    EXPECT_EQ(f[1].rfind("Page 2 of ", 0), 0u);
    EXPECT_EQ(f[2], f[0]);
    EXPECT_EQ(f[3], f[1]);
    EXPECT_NE(f[0], "Page 1 of 1");
}

TEST_F(PrintingTest, PrintingLeavesThePageAsItWas)
{
    frmChordPage &w = pageOf(12);
    const auto chords = w.pageModel().PageChords;
    const DiagramParams params = w.PageDiagramParams;
    const float spacing = w.StringSpacing;
    const int16_t cols = w.NumCCols;
    struct Case {
        const char *what;
        std::function<void()> dialog;
        bool file;
    };
    const auto good = pdf("page.pdf"), bad = folders.user() / "no" / "such" / "folder" / "x.pdf";
    const Case cases[] = {
        {"printed", [&] { answerDialog(1, 1, 1, good); }, true},
        {"cancelled", [&] { dialogs::setPrintDialogHandler([](QPrinter &) { return false; }); }, false},
        {"printer fails", [&] { answerDialog(1, 1, 1, bad); }, false},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(good);
        boxes.clear();
        c.dialog();
        w.mnuFileItem_Click(12);
        EXPECT_EQ(std::filesystem::exists(good), c.file) << c.what;
        EXPECT_EQ(w.pageModel().PageChords, chords) << c.what;
        EXPECT_EQ(w.PageDiagramParams, params) << c.what;
        EXPECT_EQ(w.StringSpacing, spacing) << c.what;
        EXPECT_EQ(w.NumCCols, cols) << c.what;
        EXPECT_FALSE(ctx->shell.ChordPageModified) << c.what;
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Printer Error 482: Please make sure the printer is turned on\n"
                                 "                           and accessible.");
    EXPECT_EQ(boxes.back().title, "Error Printing Chord Page");
}

TEST_F(PrintingTest, NothingFitsOrNothingToPrint)
{
    answerDialog(1, 1, 1, pdf("none.pdf"));
    PrintSource tall = sourceOf(3);
    tall.MaxFretsShown = 400; // a grid taller than any sheet
    QPrinter printer;
    EXPECT_EQ(PrintChordBook(*ctx, printer, tall), PrintResult::NoFit);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The chord diagrams do not fit on the page.");
    EXPECT_EQ(PrintChordBook(*ctx, printer, sourceOf(0)), PrintResult::Empty);
    EXPECT_EQ(boxes.back().text, "Empty chord page.  Nothing to print!");
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_FALSE(std::filesystem::exists(pdf("none.pdf")));
}

TEST_F(PrintingTest, FontTables)
{
    // Half sizes round up from a tenth: 18 -> 9, 10 -> 5, 9 -> 5, 7 -> 4.
    EXPECT_EQ(HalfFontSize(18), 9);
    EXPECT_EQ(HalfFontSize(10), 5);
    EXPECT_EQ(HalfFontSize(9), 5);
    EXPECT_EQ(HalfFontSize(7), 4);
    DiagramParams p;
    p.NutLineWeight = 3;
    ApplyPrinterFonts(p, 11);
    EXPECT_EQ(p.ChordNameFontSize, 9);
    EXPECT_EQ(p.NutLineWeight, 3); // 11 and 12 keep the nut
    ApplyPrinterFonts(p, 5);
    EXPECT_EQ(p.ChordNameFontSize, 18);
    EXPECT_EQ(p.NutLineWeight, 6);
    const DiagramParams before = p;
    ApplyPrinterFonts(p, 4);
    ApplyPreviewFonts(p, 13);
    EXPECT_EQ(p, before);
    ApplyPreviewFonts(p, 8);
    EXPECT_EQ(p.UserLabel1FontSize, 12);
    EXPECT_EQ(p.ChordNameFontSize, 14);
}

TEST_F(PrintingTest, PreviewPagesAndButtons)
{
    QPrinter printer;
    const QSizeF page = PrinterPageTwips(printer);
    frmPrintPreview one(*ctx, sourceOf(4), page);
    one.UpDown1_Change();
    EXPECT_EQ(one.columns(), 5);
    EXPECT_EQ(one.MaxPages, 1);
    EXPECT_FALSE(one.buttons["DecColumns"]->isEnabled());
    EXPECT_TRUE(one.buttons["IncColumns"]->isEnabled());
    EXPECT_FALSE(one.buttons["PREV"]->isVisible());
    EXPECT_FALSE(one.buttons["NEXT"]->isVisible());
    EXPECT_EQ(one.lblPage->text().toStdString(), "Page 1 of 1");

    frmPrintPreview many(*ctx, sourceOf(150), page);
    many.UpDown1_Change();
    ASSERT_GT(many.MaxPages, 1);
    EXPECT_TRUE(many.buttons["NEXT"]->isVisible());
    many.Toolbar1_ButtonClick("PREV");
    EXPECT_EQ(many.CurPage, 1);
    while (many.CurPage < many.MaxPages)
        many.Toolbar1_ButtonClick("NEXT");
    const int16_t last = many.CurPage;
    many.Toolbar1_ButtonClick("NEXT");
    EXPECT_EQ(many.CurPage, last);
    EXPECT_EQ(many.lblPage->text().toStdString(),
              "Page " + std::to_string(last) + " of " + std::to_string(many.MaxPages));
    // More columns on the last page: fewer pages, and the new last shows.
    for (int i = 5; i < 12; ++i)
        many.Toolbar1_ButtonClick("IncColumns");
    EXPECT_EQ(many.columns(), 12);
    EXPECT_FALSE(many.buttons["IncColumns"]->isEnabled());
    EXPECT_LT(many.MaxPages, last);
    EXPECT_EQ(many.CurPage, many.MaxPages);
    EXPECT_EQ(many.lblPage->text().toStdString(),
              "Page " + std::to_string(many.MaxPages) + " of " + std::to_string(many.MaxPages));
    for (int i = 12; i > 5; --i)
        many.Toolbar1_ButtonClick("DecColumns");
    EXPECT_EQ(many.columns(), 5);
    EXPECT_FALSE(many.buttons["DecColumns"]->isEnabled());
    EXPECT_TRUE(many.buttons["IncColumns"]->isEnabled());
}

TEST_F(PrintingTest, PreviewPrintsWithItsColumnsOnlyThroughItsButton)
{
    frmChordPage &w = pageOf(40);
    const auto file = pdf("preview.pdf");
    answerDialog(1, 1, 1, file);
    int shown = 0;
    frmPrintPreview::setModalHandler([&](frmPrintPreview &p) {
        ++shown;
        EXPECT_EQ(p.windowTitle().toStdString(), "Print Preview: Sheet");
        EXPECT_TRUE(p.renders > 0);
    });
    w.mnuFileItem_Click(11); // closed without printing
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialogsShown, 0);
    frmPrintPreview::setModalHandler([](frmPrintPreview &p) { p.Toolbar1_ButtonClick("PRINT"); });
    w.mnuFileItem_Click(11);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(pdfPages(file), 1);
}

} // namespace
} // namespace qx::test

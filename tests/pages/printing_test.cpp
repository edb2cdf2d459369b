// Printing a chord page to PDF through the print dialog seam, read back
// with pdfinfo and pdftotext; the preview window's pages and buttons.
#include "pages/frmchordpage.h"
#include "pages/printing.h"

#include "platform/dialogs.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/controls.h"
#include "shell/appcontext.h"
#include "tests/common/realdialogs.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/windowfixture.h"
#include "pagechord.h"

#include <QAction>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qx::test {
namespace {

// Line weights 1..6, so that a change by printing shows.
ChordDiagramRecord sheetChord(int k)
{
    // Starts from the numbered C-shape diagram and overrides only the line weights.
    ChordDiagramRecord c = CShapeChord(k);
    for (int s = 1; s <= 6; ++s)
        c.StringLineWeight[static_cast<size_t>(s)] = static_cast<int16_t>(s);
    return c;
}

std::string run(const QString &program, const QStringList &args)
{
    // Runs a tool and waits up to 60 s. Only its standard output is returned, so a tool that is
    // missing or fails gives an empty string.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput().toStdString();
}

int pdfPages(const std::filesystem::path &pdf)
{
    const std::string info = run("pdfinfo", {QString::fromStdString(pdf.string())});
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(info));
    // −1 when the output has no "Pages:" line, for example when pdfinfo could not run.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The "Page p of n" footers in sheet order.
std::vector<std::string> footers(const std::filesystem::path &pdf)
{
    // Layout mode keeps each sheet's text in sheet order, so the footers come out in sheet order
    // too.
    const std::string text = run("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    std::vector<std::string> out;
    auto it = QRegularExpression("Page (\\d+) of (\\d+)").globalMatch(QString::fromStdString(text));
    while (it.hasNext())
        out.push_back(it.next().captured(0).toStdString());
    return out;
}

// A word of a sheet as pdftotext places it, in points.
struct Word {
    double x0, y0, x1, y1;
    std::string text;
};

// The words of each sheet.
std::vector<std::vector<Word>> sheetWords(const std::filesystem::path &pdf)
{
    // The bounding-box mode gives XML in which each page element precedes that page's word
    // elements.
    const QString xml = QString::fromStdString(run("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"}));
    std::vector<std::vector<Word>> sheets;
    static const QRegularExpression tag("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    auto it = tag.globalMatch(xml);
    while (it.hasNext()) {
        const auto m = it.next();
        // A page tag starts a new sheet; words that come before any page tag are dropped.
        if (m.captured(0).startsWith("<page")) {
            sheets.emplace_back();
            continue;
        }
        if (!sheets.empty())
            sheets.back().push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                     m.captured(4).toDouble(), m.captured(5).toStdString()});
    }
    return sheets;
}

class PrintingTest : public ::testing::Test, public WindowFixture {
protected:
    // The recording MIDI backend lets the window fixture run without a real device.
    PrintingTest() : WindowFixture(std::make_unique<RecordingMidi>())
    {
        // Lets loadWindow("frmChordPage") create a chord page window on this context.
        ctx->hooks.loaders["frmChordPage"] = [](AppContext &c) -> QWidget * { return new frmChordPage(c); };
    }
    ~PrintingTest() override
    {
        // Clears the preview's modal handler so that a later test gets the real modal run.
        frmPrintPreview::setModalHandler({});
        closeWindows();
    }

    frmChordPage &pageOf(int n)
    {
        auto *w = dynamic_cast<frmChordPage *>(ctx->loadWindow("frmChordPage"));
        // Chords are added through the window, as the user would add them.
        for (int k = 1; k <= n; ++k) {
            w->addChord(sheetChord(k));
        }
        w->pageModel().ChordPageName = "Sheet";
        // The flag is cleared after set-up, so any later change to it comes from the code under
        // test.
        ctx->shell.ChordPageModified = false;
        return *w;
    }

    PrintSource sourceOf(int n)
    {
        // Builds the print input directly, with no window: five columns, six strings, five frets
        // and fixed fonts.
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
        // Captures the file path by value, so the handler still holds it after this call returns.
        // Returning true accepts the dialog.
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
        // Creates the user folder so the PDF can be written there.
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
    // 150 chords need more than one sheet, so sheets 1 and 2 both exist.
    ASSERT_EQ(PrintChordBook(*ctx, printer, sourceOf(150)), PrintResult::Printed);
    EXPECT_EQ(printer.copyCount(), 1); // our loop printed the copies
    ASSERT_EQ(pdfPages(file), 4);
    const std::vector<std::string> f = footers(file);
    ASSERT_EQ(f.size(), 4u);
    // A prefix test: rfind at position 0 can only match at the start.
    EXPECT_EQ(f[0].rfind("Page 1 of ", 0), 0u);
    EXPECT_EQ(f[1].rfind("Page 2 of ", 0), 0u);
    // The second copy repeats sheets 1 and 2 in order, so the copies come out one after another.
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
    // The bad path names folders that do not exist, so the printer cannot write its output.
    const auto good = pdf("page.pdf"), bad = folders.user() / "no" / "such" / "folder" / "x.pdf";
    const Case cases[] = {
        {"printed", [&] { answerDialog(1, 1, 1, good); }, true},
        {"cancelled", [&] { dialogs::setPrintDialogHandler([](QPrinter &) { return false; }); }, false},
        {"printer fails", [&] { answerDialog(1, 1, 1, bad); }, false},
    };
    for (const Case &c : cases) {
        // Clears the previous case's output and boxes before each run.
        std::filesystem::remove(good);
        boxes.clear();
        c.dialog();
        // Item 12 goes straight to the print dialog handler; item 11, used below, opens the
        // preview first.
        w.mnuFileItem_Click(12);
        EXPECT_EQ(std::filesystem::exists(good), c.file) << c.what;
        EXPECT_EQ(w.pageModel().PageChords, chords) << c.what;
        EXPECT_EQ(w.PageDiagramParams, params) << c.what;
        EXPECT_EQ(w.StringSpacing, spacing) << c.what;
        EXPECT_EQ(w.NumCCols, cols) << c.what;
        // Printing, cancelling and failing must all leave the modified flag clear.
        EXPECT_FALSE(ctx->shell.ChordPageModified) << c.what;
    }
    // Only the failing printer case reports a box, so the last box is its error.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Printer Error 482: Please make sure the printer is turned on\n"
                                 "                           and accessible.");
    EXPECT_EQ(boxes.back().title, "Error Printing Chord Page");
}

// The real print dialog: Escape, the close box and Cancel print nothing;
// Print prints to the file the printer was given.
TEST_F(PrintingTest, PrintDialogEndedWithoutPrintPrintsNothing)
{
    // Hands the printer to the real print dialog, which the helper below then ends.
    dialogs::setPrintDialogHandler([](QPrinter &p) { return dialogs::qtBoxes().printDialog(p, nullptr); });
    const auto file = pdf("dialog.pdf");
    for (const DialogEnd &e : DialogEnds()) {
        SCOPED_TRACE(e.what);
        std::filesystem::remove(file);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        PrintResult result = PrintResult::Empty;
        const DialogsAnswered seen = AnswerWhileRunning<QPrintDialog>(
            [&](QPrintDialog &d, int) { e.end(d); }, [&] { result = PrintChordBook(*ctx, printer, sourceOf(12)); });
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.leftOpen, 0);
        // Only the ending that accepts the dialog prints; every other ending reports a cancel.
        EXPECT_EQ(result, e.accepts ? PrintResult::Printed : PrintResult::Cancelled);
        EXPECT_EQ(std::filesystem::exists(file), e.accepts);
    }
}

// The real preview: Escape and the close box leave it without printing;
// only its print button goes on to the print dialog.
TEST_F(PrintingTest, PreviewEndedWithoutItsPrintButtonPrintsNothing)
{
    frmChordPage &w = pageOf(12);
    dialogs::setPrintDialogHandler([this](QPrinter &) {
        ++dialogsShown;
        return false;
    });
    struct Case {
        const char *what;
        std::function<void(QDialog &)> end;
        int printDialogs;
    };
    const Case cases[] = {
        {"Escape", [](QDialog &d) { PressEscape(d); }, 0},
        {"close box", [](QDialog &d) { ClickCloseBox(d); }, 0},
        {"print button",
         [](QDialog &d) {
             // Only the preview window has the print button; any other dialog is left to the
             // helper.
             if (auto *preview = dynamic_cast<frmPrintPreview *>(&d))
                 preview->buttons["PRINT"]->trigger();
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dialogsShown = 0;
        std::string shown;
        const DialogsAnswered seen = AnswerWhileRunning<QDialog>(
            [&](QDialog &d, int) {
                shown = d.objectName().toStdString();
                c.end(d);
            },
            [&] { w.mnuFileItem_Click(11); });
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.leftOpen, 0);
        EXPECT_EQ(shown, frmPrintPreview::WindowName);
        // The print dialog handler declines, so nothing is written even after the print button.
        EXPECT_EQ(dialogsShown, c.printDialogs);
    }
}

TEST_F(PrintingTest, NothingFitsOrNothingToPrint)
{
    answerDialog(1, 1, 1, pdf("none.pdf"));
    PrintSource tall = sourceOf(3);
    // At 400 frets, one grid is taller than any sheet.
    tall.MaxFretsShown = 400; // a grid taller than any sheet
    QPrinter printer;
    EXPECT_EQ(PrintChordBook(*ctx, printer, tall), PrintResult::NoFit);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The chord diagrams do not fit on the page.");
    EXPECT_EQ(PrintChordBook(*ctx, printer, sourceOf(0)), PrintResult::Empty);
    EXPECT_EQ(boxes.back().text, "Empty chord page.  Nothing to print!");
    // Neither the no-fit case nor the empty case reaches the print dialog, so no file is written.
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
    // Only some printer rows change the nut; row 5 doubles it to 6.
    EXPECT_EQ(p.NutLineWeight, 3); // 11 and 12 keep the nut
    ApplyPrinterFonts(p, 5);
    EXPECT_EQ(p.ChordNameFontSize, 18);
    EXPECT_EQ(p.NutLineWeight, 6);
    // Paper takes the user label sizes of the preview's row too.
    EXPECT_EQ(p.UserLabel1FontSize, 16);
    EXPECT_EQ(p.UserLabel2FontSize, 16);
    const DiagramParams before = p;
    ApplyPrinterFonts(p, 4);
    ApplyPreviewFonts(p, 13);
    // Printer row 4 followed by preview row 13 leaves the fonts exactly as printer row 5 set them.
    EXPECT_EQ(p, before);
    ApplyPreviewFonts(p, 8);
    EXPECT_EQ(p.UserLabel1FontSize, 12);
    EXPECT_EQ(p.ChordNameFontSize, 14);
}

TEST_F(PrintingTest, PreviewPagesAndButtons)
{
    QPrinter printer;
    // The page size is taken from a default printer, in twips.
    const QSizeF page = PrinterPageTwips(printer);
    frmPrintPreview one(*ctx, sourceOf(4), page);
    // Called right after construction, before reading the page count, as the other preview tests
    // do.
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
    // PREV on the first page stays on page 1.
    EXPECT_EQ(many.CurPage, 1);
    while (many.CurPage < many.MaxPages)
        many.Toolbar1_ButtonClick("NEXT");
    const int16_t last = many.CurPage;
    many.Toolbar1_ButtonClick("NEXT");
    // NEXT on the last page stays there.
    EXPECT_EQ(many.CurPage, last);
    EXPECT_EQ(many.lblPage->text().toStdString(),
              "Page " + std::to_string(last) + " of " + std::to_string(many.MaxPages));
    // More columns on the last page: fewer pages, and the new last shows.
    for (int i = 5; i < 12; ++i)
        many.Toolbar1_ButtonClick("IncColumns");
    EXPECT_EQ(many.columns(), 12);
    EXPECT_FALSE(many.buttons["IncColumns"]->isEnabled());
    EXPECT_LT(many.MaxPages, last);
    // Fewer pages than the old last page number, so the current page is pulled back to the new
    // last page.
    EXPECT_EQ(many.CurPage, many.MaxPages);
    EXPECT_EQ(many.lblPage->text().toStdString(),
              "Page " + std::to_string(many.MaxPages) + " of " + std::to_string(many.MaxPages));
    for (int i = 12; i > 5; --i)
        many.Toolbar1_ButtonClick("DecColumns");
    EXPECT_EQ(many.columns(), 5);
    // Back at 5 columns, the lowest, DecColumns turns off.
    EXPECT_FALSE(many.buttons["DecColumns"]->isEnabled());
    EXPECT_TRUE(many.buttons["IncColumns"]->isEnabled());
}

TEST_F(PrintingTest, PreviewPrintsWithItsColumnsOnlyThroughItsButton)
{
    frmChordPage &w = pageOf(40);
    const auto file = pdf("preview.pdf");
    answerDialog(1, 1, 1, file);
    int shown = 0;
    // Runs in place of the preview's modal loop; returning without pressing anything closes it
    // without printing.
    frmPrintPreview::setModalHandler([&](frmPrintPreview &p) {
        ++shown;
        EXPECT_EQ(p.windowTitle().toStdString(), "Print Preview: Sheet");
        // The preview has drawn at least once before it is shown.
        EXPECT_TRUE(p.renders > 0);
    });
    w.mnuFileItem_Click(11); // closed without printing
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialogsShown, 0);
    // The second time, the preview's own print button leads on to the print dialog.
    frmPrintPreview::setModalHandler([](frmPrintPreview &p) { p.Toolbar1_ButtonClick("PRINT"); });
    w.mnuFileItem_Click(11);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(pdfPages(file), 1);
}

// The print button prints the sheets the preview shows: every chord
// measured at the size it prints, the same rows, columns and sheets, and
// no text of a sheet on another (read back from the PDF).
TEST_F(PrintingTest, PrintedSheetsAreThePreviewedSheets)
{
    // Skipped when pdftotext is missing, since the sheets are read back with it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    struct Case {
        const char *what;
        const char *label1, *label2; // "" for none
        const char *word;            // a word each cell prints once
    };
    const Case cases[] = {
        {"with user labels", "Verse", "Bar 4", "Verse"},
        {"without user labels", "", "", "F#m7b"},
    };
    auto *w = dynamic_cast<frmChordPage *>(ctx->loadWindow("frmChordPage"));
    for (int k = 1; k <= 40; ++k) {
        ChordDiagramRecord chord = sheetChord(k);
        chord.ChordName = "F#m7b5";
        chord.UserLabel1 = "Verse";
        chord.UserLabel2 = "Bar 4";
        // Each chord is set as the context's current chord record and added from there.
        ctx->CurrentChordRecord = chord;
        w->addChord(ctx->CurrentChordRecord);
    }
    w->pageModel().ChordPageName = "Sheet";
    // The page at its smallest size: the sheet's fonts are the table's.
    w->Option7[2]->setChecked(true);
    w->Option7_Click(2);
    for (const Case &c : cases) {
        // The chords come from the window, then each case overrides both labels.
        PrintSource src = PrintSourceOf(*w);
        for (ChordDiagramRecord &chord : src.chords) {
            chord.UserLabel1 = c.label1;
            chord.UserLabel2 = c.label2;
        }
        QPrinter printer;
        const QSizeF page = PrinterPageTwips(printer);
        // The preview is built with the printer's resolution, so it measures chords at the size
        // they print.
        frmPrintPreview preview(*ctx, src, page, nullptr, printer.resolution());
        preview.UpDown1_Change();
        // The shown layout is copied before printing, for comparison with the PDF.
        const PrintLayout shown = preview.sheets.preview;
        ASSERT_GT(preview.MaxPages, 1) << c.what;
        ASSERT_EQ(preview.lblPage->text().toStdString(), "Page 1 of " + std::to_string(preview.MaxPages)) << c.what;

        // Names the file "equal1.pdf" or "equal0.pdf", depending on whether the case has labels.
        const auto file = pdf(std::string("equal") + (*c.label1 ? "1" : "0") + ".pdf");
        answerDialog(1, preview.MaxPages, 1, file);
        // The print uses the preview's column count, so both lay out the same grid.
        src.columns = preview.columns();
        ASSERT_EQ(PrintChordBook(*ctx, printer, src), PrintResult::Printed) << c.what;
        const auto sheets = sheetWords(file);
        EXPECT_EQ(static_cast<int>(sheets.size()), preview.MaxPages) << c.what;
        int cells = 0;
        for (size_t p = 0; p < sheets.size(); ++p) {
            std::set<long> rows, columns;
            int here = 0;
            for (const Word &word : sheets[p])
                if (word.text == c.word) {
                    // Distinct rounded positions of the marker word give the number of rows and
                    // columns on the sheet.
                    rows.insert(std::lround(word.y0));
                    columns.insert(std::lround(word.x0));
                    ++here;
                }
            cells += here;
            if (p == 0) {
                EXPECT_EQ(static_cast<int>(rows.size()), shown.Rows) << c.what;
                EXPECT_EQ(static_cast<int>(columns.size()), shown.Columns) << c.what;
                // The first sheet must be full: rows × columns cells.
                EXPECT_EQ(here, shown.Rows * shown.Columns) << c.what;
            }
            // No two words of a sheet share any ink room.
            const auto &words = sheets[p];
            for (size_t i = 0; i < words.size(); ++i)
                for (size_t j = i + 1; j < words.size(); ++j) {
                    const Word &a = words[i], &b = words[j];
                    // dx and dy are the overlaps of the two boxes on each axis; the 0.1-point
                    // margin lets boxes that only touch pass.
                    const double dx = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
                    const double dy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
                    EXPECT_FALSE(dx > 0.1 && dy > 0.1)
                        << c.what << ": sheet " << p + 1 << " \"" << a.text << "\" at " << a.x0 << "," << a.y0
                        << " overlaps \"" << b.text << "\" at " << b.x0 << "," << b.y0 << " by " << dy << " pt";
                }
        }
        // Over all sheets, each of the 40 chords prints the marker word once.
        EXPECT_EQ(cells, 40) << c.what;
    }
}

} // namespace
} // namespace qx::test

// The chord page window with a page of 250 chords: opening it, a redraw
// scrolled to its end, one preview sheet, and printing 20 sheets to a PDF
// file beside the bare cell drawing of the same sheets. A page of 2,000
// chords opened and redrawn at its top and at its end: a view costs what
// it shows.
#include "chord/diagrampage.h"
#include "foundation/context.h"
#include "pages/file/pagefile.h"
#include "pages/frmchordpage.h"
#include "pages/printing.h"
#include "platform/dialogs.h"
#include "platform/paintersurface.h"
#include "platform/settings.h"
#include "platform/widgets/controls.h"
#include "shell/appcontext.h"

#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kChords = 250;

qx::ChordDiagramRecord benchChord(int n)
{
    // Five shapes, each with a voicing, its interval labels and a chord name; benchChord cycles
    // through them by n modulo 5.
    static const char *shapes[][3] = {
        {":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C"},  {":6-1:50:42:32:22:10", ":X:1:5:1:3:5", "A"},
        {":63:52:40:30:20:13", ":1:3:5:1:3:1", "G"},   {":60:52:42:31:20:10", ":1:5:1:3:5:1", "E"},
        {":6-1:5-1:40:32:23:12", ":X:X:1:5:1:3", "D"},
    };
    const auto &s = shapes[n % 5];
    qx::ChordDiagramRecord c;
    c.Voicing = s[0];
    c.Intervals = s[1];
    c.IntervalsShown = s[1];
    c.ChordName = s[2];
    c.TuningNames = ":E:A:D:G:B:E";
    c.TuningNotes = "64:59:55:50:45:40:";
    c.NoteNames = ":-:C:E:G:C:E";
    c.UserLabel1 = "Verse";
    c.UserLabel2 = "";
    c.StringCount = 6;
    c.FretsShown = 5;
    // The start fret rises by one every five chords: n = 1 gives 1, n = 5 gives 2 and n = 250
    // gives 51.
    c.StartFret = static_cast<int16_t>(1 + n / 5);
    c.InstrumentID = 12;
    for (size_t k = 1; k <= 6; ++k)
        c.StringLineWeight[k] = 1;
    return c;
}

// One saved page and an application context in a temporary folder; open() gives a fresh window on
// that page.
struct Bench {
    // First member, so the folder exists before the constructor body uses its path, and it is
    // destroyed after ctx.
    QTemporaryDir dir;
    std::unique_ptr<qx::AppContext> ctx;
    std::filesystem::path page;
    int chordCount;

    explicit Bench(int count = kChords) : chordCount(count)
    {
        const std::string root = dir.path().toStdString();
        ctx = std::make_unique<qx::AppContext>(qx::FoundationContext(
            qx::Folders(root + "/p", root + "/u"), qx::SettingsStore(std::filesystem::path(root + "/cfg"))));
        // Slot 0 is left unused; chords 1 to count follow it.
        std::vector<qx::ChordDiagramRecord> chords(1);
        for (int n = 1; n <= count; ++n)
            chords.push_back(benchChord(n));
        // The page goes where the user folders place it for writing, under the temporary root.
        page = *ctx->folders().forWrite("\\Books\\Pages\\Chord\\Bench.vzc");
        qx::PageProgress progress;
        qx::SaveCP(ctx->foundation, page, chords, static_cast<int16_t>(count), progress);
    }

    // The page opened, at "Sm".
    std::unique_ptr<qx::frmChordPage> open()
    {
        auto w = std::make_unique<qx::frmChordPage>(*ctx);
        w->pageModel().FullFilename = page;
        w->pageModel().ChordPageName = "Bench";
        qx::PageProgress progress;
        w->ReadEChordPage(progress);
        // Selects option 2 and runs its click handler, so every window is timed in the same view.
        w->Option7[2]->setChecked(true);
        w->Option7_Click(2);
        return w;
    }
};

Bench &bench()
{
    static Bench b;
    return b;
}

constexpr int kLongPage = 2000;

// A separate 2,000-chord page, written only when a benchmark first asks for it.
Bench &longBench()
{
    static Bench b(kLongPage);
    return b;
}

void BM_OpenPage250(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state) {
        auto w = b.open();
        if (w->numChords() != kChords)
            state.SkipWithError("page not read whole");
        // Destroying the window and resetting the shell flag are left out of the time, so only
        // opening and reading are measured.
        state.PauseTiming();
        w.reset();
        // The shell's ChordPageOpen flag is cleared so each opening starts from the same shell
        // state.
        b.ctx->shell.ChordPageOpen = false;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPage250)->Unit(benchmark::kMillisecond);

void BM_RedrawAtEnd(benchmark::State &state)
{
    Bench &b = bench();
    auto w = b.open();
    // Scrolled once before timing; each redraw after that draws the last screen.
    w->VScroll1->setValue(w->VScroll1->maximum());
    for (auto _ : state)
        w->DisplayChords4();
    if (w->LastVisible != kChords)
        state.SkipWithError("not scrolled to the end");
    // The number of chords on screen, counted from the first visible to the last: 231 to 250 gives
    // 20.
    state.counters["shown"] = w->LastVisible - w->FirstVisible + 1;
}
BENCHMARK(BM_RedrawAtEnd)->Unit(benchmark::kMillisecond);

void BM_OpenPage2000(benchmark::State &state)
{
    Bench &b = longBench();
    for (auto _ : state) {
        auto w = b.open();
        if (w->numChords() != kLongPage)
            state.SkipWithError("page not read whole");
        state.PauseTiming();
        w.reset();
        b.ctx->shell.ChordPageOpen = false;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPage2000)->Unit(benchmark::kMillisecond);

// A redraw of the 2,000-chord page at its top (arg 0) and scrolled to its
// end (arg 1): the end costs what the top costs.
void BM_Redraw2000(benchmark::State &state)
{
    Bench &b = longBench();
    auto w = b.open();
    // Arg 0 stays at the top of the page; arg 1 scrolls to its end.
    const bool atEnd = state.range(0) != 0;
    // The last screen full (again after the chords there have sized the
    // cells anew).
    for (int i = 0; atEnd && i < 3; ++i) {
        w->VScroll1->setValue(w->VScroll1->maximum());
        // Sets the first visible chord so the last full screen ends on the last chord: 4 rows of 5
        // give 2000 - 20 + 1 = 1981. This is repeated because the rows and columns can change once
        // the chords there are drawn.
        w->VScroll1->setValue(kLongPage - w->NumCRows * w->NumCCols + 1);
    }
    for (auto _ : state)
        w->DisplayChords4();
    // After timing, checks that the window is where the arg asked for.
    if (atEnd ? w->LastVisible != kLongPage : w->FirstVisible != 1)
        state.SkipWithError("not where it should be");
    state.counters["shown"] = w->LastVisible - w->FirstVisible + 1;
}
BENCHMARK(BM_Redraw2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PreviewSheet(benchmark::State &state)
{
    Bench &b = bench();
    auto w = b.open();
    QPrinter printer;
    // The preview is built once, so only render() is timed.
    qx::frmPrintPreview preview(*b.ctx, qx::PrintSourceOf(*w), qx::PrinterPageTwips(printer));
    for (auto _ : state)
        if (!preview.render())
            state.SkipWithError("nothing drawn");
}
BENCHMARK(BM_PreviewSheet)->Unit(benchmark::kMillisecond);

// A source that fills 20 sheets at 5 columns.
qx::PrintSource twentySheets(qx::PrintLayout &layout, QSizeF &page, qx::DiagramParams &params)
{
    Bench &b = bench();
    auto w = b.open();
    qx::PrintSource src = qx::PrintSourceOf(*w);
    // Five columns, whatever the window uses.
    src.columns = 5;
    QPrinter printer;
    printer.setFullPage(true);
    // A full-page printer, so the page size in twips covers the whole sheet.
    page = qx::PrinterPageTwips(printer);
    qx::SheetLayouts sheets;
    qx::LayOutPrintAndPreview(*b.ctx, src, page, qx::PreviewSheetTwips(page), printer.resolution(), sheets);
    layout = sheets.print;
    params = sheets.printParams;
    // Enough chords for 20 sheets of the laid-out grid: 6 rows of 5 columns make 600. The count is
    // cast to int16_t below, so it has to stay within that type's range.
    const int count = layout.Rows * layout.Columns * 20;
    // Keeps only slot 0, then replaces the window's chords with generated ones.
    src.chords.resize(1);
    for (int n = 1; n <= count; ++n)
        src.chords.push_back(benchChord(n));
    src.count = static_cast<int16_t>(count);
    return src;
}

void BM_PrintTwentySheets(benchmark::State &state)
{
    Bench &b = bench();
    qx::PrintLayout layout;
    QSizeF page;
    qx::DiagramParams params;
    const qx::PrintSource src = twentySheets(layout, page, params);
    const QString file = b.dir.filePath("print.pdf");
    // The print dialog is replaced by a handler that sends the output to a PDF file and accepts,
    // so printing runs without any user input.
    qx::dialogs::setPrintDialogHandler([&](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
        return true;
    });
    for (auto _ : state) {
        QPrinter printer;
        if (qx::PrintChordBook(*b.ctx, printer, src) != qx::PrintResult::Printed)
            state.SkipWithError("not printed");
    }
    // The handler is cleared after the loop, so it takes no print jobs after this benchmark.
    qx::dialogs::setPrintDialogHandler({});
    state.counters["chords"] = src.count;
}
BENCHMARK(BM_PrintTwentySheets)->Unit(benchmark::kMillisecond);

// The same cells drawn alone into a PDF, a sheet at a time.
void BM_BareCellsTwentySheets(benchmark::State &state)
{
    Bench &b = bench();
    qx::PrintLayout layout;
    QSizeF page;
    qx::DiagramParams params;
    qx::PrintSource src = twentySheets(layout, page, params);
    for (auto _ : state) {
        QPrinter printer;
        printer.setFullPage(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(b.dir.filePath("bare.pdf"));
        // Scales from printer dots per inch to the printer units, with the origin shifted back by
        // the margin because the page is full.
        qx::PainterSurface s(&printer, printer.resolution() / qx::kPrinterDotsPerInch);
        s.setScaleOrigin(-qx::kPrinterMargin, -qx::kPrinterMargin);
        qx::DiagramEnv env(b.ctx->foundation, b.ctx->diagrams, b.ctx->chord.Formulas);
        const int perSheet = layout.Rows * layout.Columns;
        for (int sheet = 0; sheet < 20; ++sheet) {
            if (sheet > 0)
                s.newPage();
            // One box per cell on a sheet, plus slot 0.
            qx::ChordBoxTable table(static_cast<size_t>(perSheet) + 1);
            qx::RecordPageInput in;
            in.RangeBottomString = 1;
            in.FretsShown = src.MaxFretsShown;
            in.Columns = layout.Columns;
            in.StringSpacing = layout.StringSpacing;
            in.FretSpacing = layout.FretSpacing;
            in.GridWidth = layout.GridWidth;
            in.GridHeight = layout.GridHeight;
            in.CellWidth = layout.CellWidth;
            in.CellHeight = layout.CellHeight;
            in.OffsetX = layout.OffsetX;
            in.OffsetY = layout.OffsetY;
            // Sheet k covers chords k*perSheet+1 to (k+1)*perSheet: with 30 chords a sheet, the
            // third sheet draws chords 61 to 90.
            in.FirstIndex = static_cast<int16_t>(sheet * perSheet + 1);
            in.LastIndex = static_cast<int16_t>((sheet + 1) * perSheet);
            // A fresh copy of the print params for each sheet, so every sheet starts from the same
            // params.
            qx::DiagramParams P = params;
            qx::gDrawChord(env, table, src.chords, s, P, in);
        }
        // Flushed once, after all 20 sheets have been drawn.
        s.flush();
    }
}
BENCHMARK(BM_BareCellsTwentySheets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless the caller has set one, so the windows need no display; a
    // QApplication is used because the benchmarks build windows and printers.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

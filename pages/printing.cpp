/*
 * Lays out, previews and prints a chord page as sheets of diagram cells. PrintSourceOf takes the
 * page's chords and settings; LayOutPrintAndPreview measures every chord twice, once on a surface
 * of the printer's resolution and once at screen resolution with halved fonts, and keeps the rows
 * and columns that fit both; DrawSheet then draws one numbered sheet. PrintChordBook runs the
 * print dialog and draws each chosen page once per copy, while frmPrintPreview redraws its
 * half-size sheet whenever the column count or page changes and sets PrintDoc when its print
 * button is pressed. Font sizes come from a table chosen by the column count, 5 to 12.
 */
#include "pages/printing.h"

#include "chord/layout.h"
#include "chord/render.h"
#include "foundation/errorlog.h"
#include "pages/frmchordpage.h"
#include "pages/toolbuttons.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/busyyield.h"
#include "shell/appcontext.h"
#include "theory/voicingtext.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <map>

namespace qx {

namespace {

// One row of font sizes for a column count; nut is the printed nut line weight.
struct FontRow {
    int16_t label, name, user, fret, aux, formId, nut;
};

// Columns 5..12; the nut weight only on paper (0: unchanged).
constexpr FontRow kFontRows[8] = {
    {10, 18, 16, 14, 8, 8, 6}, {10, 16, 14, 12, 8, 8, 6}, {8, 16, 14, 12, 8, 7, 5}, {8, 14, 12, 12, 8, 7, 5},
    {7, 12, 10, 10, 8, 6, 5},  {7, 10, 9, 9, 8, 6, 4},    {7, 9, 7, 7, 7, 6, 0},    {7, 9, 7, 7, 7, 6, 0},
};

// Null outside 5..12, so the Apply functions then leave every size as it was.
const FontRow *fontRow(int columns)
{
    return columns >= 5 && columns <= 12 ? &kFontRows[columns - 5] : nullptr;
}

// Each layout and drawing pass gets its own environment with the chord note list attached.
DiagramEnv envOf(AppContext &ctx)
{
    DiagramEnv env(ctx.foundation, ctx.diagrams, ctx.chord.Formulas);
    env.noteList = &ctx.chord.Notes;
    return env;
}

LayoutResult measure(AppContext &ctx, DrawSurface &surface, DiagramParams &P, const PrintSource &src,
                     const ChordDiagramRecord &c, const std::string &intervals, const PrintLayout &l, double width,
                     double height)
{
    DiagramEnv env = envOf(ctx);
    LayoutInput in;
    // Grid sizes come from the page's maxima, not the chord's own, so every cell is measured for
    // the same grid and only the texts differ per chord.
    in.FretsShown = src.MaxFretsShown;
    in.StringCount = src.MaxStringCount;
    in.SurfaceWidth = width;
    in.SurfaceHeight = height;
    in.StringSpacing = l.StringSpacing;
    in.FretSpacing = l.FretSpacing;
    in.Intervals = intervals;
    in.TuningNames = c.TuningNames.trimmed();
    in.ChordName = c.ChordName.trimmed();
    in.UserLabel1 = c.UserLabel1.trimmed();
    in.UserLabel2 = c.UserLabel2.trimmed();
    in.FretPositionText = std::to_string(c.StartFret);
    return CalcDiagramLayout(env, surface, P, in);
}

} // namespace

int16_t HalfFontSize(int16_t v)
{
    // Halves a font size, rounding odd sizes up: 7 gives floor(4.4) = 4, 8 gives floor(4.9) = 4
    // and 9 gives 5; 1 stays 1 and 0 stays 0.
    return static_cast<int16_t>(std::floor(v / 2.0 + 0.9));
}

void ApplyPreviewFonts(DiagramParams &p, int columns)
{
    if (const FontRow *r = fontRow(columns)) {
        p.LabelFontSize = r->label;
        p.ChordNameFontSize = r->name;
        p.UserLabel1FontSize = p.UserLabel2FontSize = r->user;
        p.FretPositionFontSize = r->fret;
        p.SpareFontSize = r->aux;
        p.FormIdFontSize = r->formId;
    }
}

void ApplyPrinterFonts(DiagramParams &p, int columns)
{
    // The same sizes as the preview's, plus the nut weight when the row's nut is not 0; at 11 and
    // 12 columns the page's weight stays.
    if (const FontRow *r = fontRow(columns)) {
        p.LabelFontSize = r->label;
        p.ChordNameFontSize = r->name;
        p.UserLabel1FontSize = p.UserLabel2FontSize = r->user;
        p.FretPositionFontSize = r->fret;
        p.SpareFontSize = r->aux;
        p.FormIdFontSize = r->formId;
        if (r->nut)
            p.NutLineWeight = r->nut;
    }
}

PrintSource PrintSourceOf(frmChordPage &page)
{
    PrintSource s;
    // Chords, count, maxima, name, column count and diagram parameters are taken as the page holds
    // them at this moment.
    s.chords = page.pageModel().PageChords;
    s.count = page.pageModel().NumChords;
    s.MaxStringCount = page.MaxStringCount;
    s.MaxFretsShown = page.MaxFretsShown;
    s.name = page.pageModel().ChordPageName;
    s.columns = page.NumCCols;
    s.params = page.PageDiagramParams;
    return s;
}

bool LayOutSheets(AppContext &ctx, DrawSurface &surface, DiagramParams &P, PrintSource &src, double width,
                  double height, bool preview, PrintLayout &l)
{
    // The margin comes off both sides of each dimension.
    const double m = preview ? kPreviewMargin : kPrinterMargin;
    const double w = width - 2 * m, h = height - 2 * m;
    const int cols = std::max<int>(src.columns, 1);
    l = PrintLayout{};
    // Each column gets the widest string count plus two string spacings: 10000 units over 5
    // columns of 6 strings give 10000 / 40 = 250, frets 275 apart and a grid 1250 wide.
    l.StringSpacing = static_cast<float>(w / ((src.MaxStringCount + 2.0) * cols));
    l.FretSpacing = 1.1F * l.StringSpacing;
    l.GridWidth = (src.MaxStringCount - 1) * l.StringSpacing;
    l.GridHeight = src.MaxFretsShown * l.FretSpacing;
    // Every chord is measured at the sizes it is drawn with (P); chords that
    // read alike measure alike, so each look is measured once.
    std::map<std::string, LayoutResult> seen;
    for (int i = 1; i <= src.count; ++i) {
        ChordDiagramRecord &c = src.chords[static_cast<size_t>(i)];
        // The key joins every text that reaches measure plus the start fret, so two chords share a
        // measurement only when all of these match.
        const std::string key = c.ChordName.str() + '|' + c.IntervalsShown.str() + '|' + c.Intervals.str() + '|' +
                                c.TuningNames.str() + '|' + c.UserLabel1.str() + '|' + c.UserLabel2.str() + '|' +
                                std::to_string(c.StartFret);
        // A record with at least three ':'-separated fret positions shown counts as a chord and is
        // measured with its full intervals; others are measured with the intervals shown.
        const bool chord = CountFretPositions(c.IntervalsShown.trimmed(), ":") >= 3;
        auto found = seen.find(key);
        if (found == seen.end()) {
            const std::string intervals = chord ? c.Intervals.trimmed() : c.IntervalsShown.trimmed();
            found = seen.emplace(key, measure(ctx, surface, P, src, c, intervals, l, w, h)).first;
        }
        const LayoutResult &r = found->second;
        // Cells take the largest width, offsets and height over all chords so every diagram fits
        // its cell.
        l.CellWidth = std::max(l.CellWidth, r.Layout.CellWidth);
        l.OffsetX = std::max(l.OffsetX, r.Layout.OffsetX);
        l.OffsetY = std::max(l.OffsetY, r.Layout.OffsetY);
        // Reference is the tallest chord; on an equal height a later record that counts as a chord
        // takes over.
        if (r.Layout.CellHeight > l.CellHeight || (chord && r.Layout.CellHeight == l.CellHeight)) {
            l.CellHeight = r.Layout.CellHeight;
            l.Reference = static_cast<int16_t>(i);
        }
    }
    if (l.CellWidth <= 0 || l.CellHeight <= 0)
        return false;
    // Rows and columns are clamped to 0..300, and a 0 in either means not one cell fits, which
    // fails the layout.
    l.Rows = static_cast<int16_t>(std::clamp(std::floor(h / l.CellHeight), 0.0, 300.0));
    l.Columns = static_cast<int16_t>(std::clamp(std::floor(w / l.CellWidth), 0.0, 300.0));
    if (l.Rows < 1 || l.Columns < 1)
        return false;
    const int perPage = l.Rows * l.Columns;
    // Pages round up: 30 chords at 12 per sheet give (30 + 11) / 12 = 3.
    l.Pages = static_cast<int16_t>((src.count + perPage - 1) / perPage);
    return true;
}

QSizeF PreviewSheetTwips(QSizeF pageTwips)
{
    // The preview sheet is half the page each way, passed through screen pixels and back as the
    // preview picture's size is.
    return {pixelsToTwips(twipsToPixels(pageTwips.width() / 2)), pixelsToTwips(twipsToPixels(pageTwips.height() / 2))};
}

namespace {

// A surface that measures text as a device of `dpi` draws it.
struct MeasuringSurface {
    // A 1-by-1 image whose dots per meter match dpi, so 600 dpi gives round(600 / 0.0254) = 23622,
    // lets text measure as it will draw on that device.
    explicit MeasuringSurface(double dpi) : canvas(1, 1, QImage::Format_RGB32)
    {
        const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
        canvas.setDotsPerMeterX(dpm);
        canvas.setDotsPerMeterY(dpm);
        surface.setDevice(&canvas);
        surface.setFontName("Arial");
    }
    ~MeasuringSurface() { surface.flush(); }
    // Copies are barred because surface draws on this object's own canvas.
    MeasuringSurface(const MeasuringSurface &) = delete;
    MeasuringSurface &operator=(const MeasuringSurface &) = delete;
    QImage canvas;
    PainterSurface surface;
};

} // namespace

bool LayOutPrintAndPreview(AppContext &ctx, PrintSource &src, QSizeF pageTwips, QSizeF previewTwips, double printerDpi,
                           SheetLayouts &out)
{
    // Both parameter sets start from the page's and take the table fonts of the column count; the
    // preview's sizes are then halved, a name of 18 becoming 9, while its nut weight is left out.
    out.printParams = src.params;
    ApplyPrinterFonts(out.printParams, src.columns);
    out.previewParams = src.params;
    ApplyPreviewFonts(out.previewParams, src.columns);
    for (int16_t *v :
         {&out.previewParams.LabelFontSize, &out.previewParams.ChordNameFontSize,
          &out.previewParams.FretPositionFontSize, &out.previewParams.SpareFontSize, &out.previewParams.FormIdFontSize,
          &out.previewParams.UserLabel1FontSize, &out.previewParams.UserLabel2FontSize})
        *v = HalfFontSize(*v);
    // Paper measures at the printer's resolution, or at kPrinterDotsPerInch when none is known.
    MeasuringSurface paper(printerDpi > 0 ? printerDpi : kPrinterDotsPerInch);
    MeasuringSurface screen(screenDpi());
    // Either sheet failing to fit one cell fails the whole layout.
    if (!LayOutSheets(ctx, paper.surface, out.printParams, src, pageTwips.width(), pageTwips.height(), false,
                      out.print) ||
        !LayOutSheets(ctx, screen.surface, out.previewParams, src, previewTwips.width(), previewTwips.height(), true,
                      out.preview))
        return false;
    // The fonts do not scale exactly with the sheet: a cell of one may be a
    // little larger than half or twice the other's. Both show what fits both.
    const auto rows = std::min(out.print.Rows, out.preview.Rows);
    const auto columns = std::min(out.print.Columns, out.preview.Columns);
    const int perPage = rows * columns;
    for (PrintLayout *l : {&out.print, &out.preview}) {
        l->Rows = rows;
        l->Columns = columns;
        // Both page counts are recomputed from the shared grid so the preview's page numbers match
        // the printout's.
        l->Pages = static_cast<int16_t>((src.count + perPage - 1) / perPage);
    }
    return true;
}

void DrawSheet(AppContext &ctx, DrawSurface &s, DiagramParams &P, PrintSource &src, const PrintLayout &l, int16_t page,
               double width, double height, bool preview)
{
    const double m = preview ? kPreviewMargin : kPrinterMargin;
    const double w = width - 2 * m, h = height - 2 * m;
    const int perPage = l.Rows * l.Columns;
    // Sheet p shows chords from perPage * (p - 1) + 1, capped at the count: sheet 3 at 12 per
    // sheet with 30 chords shows 25 to 30.
    const int first = perPage * (page - 1) + 1;
    const int last = std::min<int>(perPage * page, src.count);
    s.setForeColor(0);
    // The title is centered above the top rule; its y is negative because callers shift the origin
    // by the margin, which leaves room above 0.
    s.setFontSize(preview ? 7 : 14);
    s.setCurrentX(w / 2 - s.textWidth(src.name) / 2);
    s.setCurrentY(-s.textHeight("C") - 40);
    s.print(src.name);
    s.setDrawWidth(preview ? 2 : 10);
    // The top rule lies at y 0; the bottom rule follows at h after the diagrams.
    s.line(0, 0, w, 0);
    // Heavier string lines on paper; the records are the run's own copy.
    if (!preview)
        for (int i = 1; i <= src.count; ++i) {
            ChordDiagramRecord &c = src.chords[static_cast<size_t>(i)];
            for (int k = 1; k <= std::clamp<int>(c.StringCount, 0, 12); ++k)
                c.StringLineWeight[static_cast<size_t>(k)] =
                    static_cast<int16_t>(c.StringLineWeight[static_cast<size_t>(k)] * 8);
        }
    s.setDrawWidth(1);
    DiagramEnv env = envOf(ctx);
    // The cell table holds one entry per cell plus the unused entry 0, and gDrawChord fills it
    // while drawing chords first to last.
    ChordBoxTable table(static_cast<size_t>(perPage) + 1);
    RecordPageInput in;
    in.RangeBottomString = 1;
    in.FretsShown = src.MaxFretsShown;
    in.Columns = l.Columns;
    in.StringSpacing = l.StringSpacing;
    in.FretSpacing = l.FretSpacing;
    in.GridWidth = l.GridWidth;
    in.GridHeight = l.GridHeight;
    in.CellWidth = l.CellWidth;
    in.CellHeight = l.CellHeight;
    in.OffsetX = l.OffsetX;
    in.OffsetY = l.OffsetY;
    in.FirstIndex = static_cast<int16_t>(first);
    in.LastIndex = static_cast<int16_t>(last);
    gDrawChord(env, table, src.chords, s, P, in);
    // Divides back by 8 before the next sheet, since every sheet draws from these same records.
    if (!preview)
        for (int i = 1; i <= src.count; ++i) {
            ChordDiagramRecord &c = src.chords[static_cast<size_t>(i)];
            for (int k = 1; k <= std::clamp<int>(c.StringCount, 0, 12); ++k)
                c.StringLineWeight[static_cast<size_t>(k)] =
                    static_cast<int16_t>(c.StringLineWeight[static_cast<size_t>(k)] / 8);
        }
    s.setDrawWidth(preview ? 2 : 10);
    s.line(0, h, w, h);
    s.setDrawWidth(1);
    s.setFontSize(preview ? 3 : 6);
    s.setCurrentX(0);
    // The footer sits 40 units below the bottom rule, with the page number aligned to the rule's
    // right end.
    s.setCurrentY(h + 40);
    s.print("Generated by Quexel.  A chord sheet of the Quexel chord dictionary.");
    const std::string pageText = "Page " + std::to_string(page) + " of " + std::to_string(l.Pages);
    s.setCurrentX(w - s.textWidth(pageText));
    s.setCurrentY(h + 40);
    s.print(pageText);
}

QSizeF PrinterPageTwips(QPrinter &printer)
{
    const QSizeF points = printer.pageLayout().fullRect(QPageLayout::Point).size();
    // One point is 20 twips, so a 612 x 792 point sheet gives 12240 x 15840 twips.
    return points * 20.0;
}

PrintResult PrintChordBook(AppContext &ctx, QPrinter &printer, PrintSource src, QWidget *parent)
{
    // An empty page shows the empty-page message and prints nothing.
    if (src.count < 1) {
        dialogs::msgBox(kEmptyPageText, dialogs::OkOnly, std::string(), parent);
        return PrintResult::Empty;
    }
    // With the full page the sheet's whole area is addressable and the margins come from
    // kPrinterMargin alone.
    printer.setFullPage(true);
    printer.setCopyCount(1);
    const QSizeF page = PrinterPageTwips(printer);
    // The layout is measured at the printer's resolution before the job
    // starts, every chord at the size it prints, as the preview measures.
    SheetLayouts sheets;
    // Laying out first lets the dialog offer exactly pages 1 to Pages.
    if (!LayOutPrintAndPreview(ctx, src, page, PreviewSheetTwips(page), printer.resolution(), sheets)) {
        dialogs::msgBox(kNoFitText, dialogs::OkOnly, "Error Printing Chord Page", parent);
        return PrintResult::NoFit;
    }
    DiagramParams P = sheets.printParams;
    const PrintLayout layout = sheets.print;
    printer.setFromTo(1, layout.Pages);
    if (!dialogs::printDialog(printer, parent))
        return PrintResult::Cancelled;
    // A from or to page of 0 means no range was chosen, so all pages print; a to page past the
    // count is cut to it.
    const int firstPage = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int lastPage = printer.toPage() > 0 ? std::min<int>(printer.toPage(), layout.Pages) : layout.Pages;
    // The dialog's copy count is read before it is reset to 1, so the loop below repeats the
    // sheets that many times.
    const int copies = std::max(printer.copyCount(), 1);
    // Our loop prints the copies.
    printer.setCopyCount(1);
    // Nothing prints when the first chosen page would start past the last chord.
    if (layout.Rows * layout.Columns * (firstPage - 1) + 1 > src.count)
        return PrintResult::OutOfRange;
    // Line widths on paper count printer dots of 600 dpi (the string lines
    // drawn 8 times heavier stay fine lines).
    PainterSurface surface(&printer, printer.resolution() / kPrinterDotsPerInch);
    surface.setFontName("Arial");
    if (!surface.begin()) {
        dialogs::msgBox("Printer Error 482: Please make sure the printer is turned on\n"
                        "                           and accessible.",
                        dialogs::OkOnly, "Error Printing Chord Page", parent);
        return PrintResult::PrinterError;
    }
    // Shifts the origin by the margin so DrawSheet's 0,0 is the margin corner, matching the width
    // and height LayOutSheets used.
    surface.setScaleOrigin(-kPrinterMargin, -kPrinterMargin);
    // The page window stays while the job yields; a close waits for its end.
    const BusyRun run(parent);
    for (int copy = 0; copy < copies; ++copy) {
        // Before each copy and each sheet, pending events run without taking user input.
        YieldWithoutInput();
        for (int p = firstPage; p <= lastPage; ++p) {
            YieldWithoutInput();
            // Every sheet after the very first starts a new page, across copies too, so all copies
            // run in one job.
            if (copy > 0 || p > firstPage)
                surface.newPage();
            DrawSheet(ctx, surface, P, src, layout, static_cast<int16_t>(p), page.width(), page.height(), false);
        }
    }
    surface.flush();
    return PrintResult::Printed;
}

// ---- The preview window ----------------------------------------------------------------

namespace {
// One handler shared by every preview; when set, showModal calls it instead of exec.
std::function<void(frmPrintPreview &)> &modalHandler()
{
    static std::function<void(frmPrintPreview &)> handler;
    return handler;
}
} // namespace

void frmPrintPreview::setModalHandler(std::function<void(frmPrintPreview &)> handler)
{
    modalHandler() = std::move(handler);
}

frmPrintPreview::frmPrintPreview(AppContext &ctx, PrintSource src, QSizeF pageTwips, QWidget *parent, double printerDpi)
    : QDialog(parent), m_ctx(ctx), m_src(std::move(src)), m_page(pageTwips), m_printerDpi(printerDpi)
{
    // With no resolution given, a default printer's resolution is used for measuring paper.
    if (m_printerDpi <= 0)
        m_printerDpi = QPrinter().resolution();
    setObjectName(WindowName);
    setWindowTitle(toQ("Print Preview: " + m_src.name));
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(16, 16));
    // More columns draw smaller diagrams, so the "Decrease Chord Diagram Size" button is tagged
    // IncColumns and the "Increase" one DecColumns.
    buttons = AddToolButtons(Toolbar1,
                             {
                                 {Pic::Print, "Open Chord Diagrams", "PRINT"},
                                 {Pic::Print, nullptr, nullptr},
                                 {Pic::down, "Decrease Chord Diagram Size", "IncColumns"},
                                 {Pic::up, "Increase Chord Diagram Size", "DecColumns"},
                                 {Pic::Print, nullptr, nullptr},
                                 {Pic::up, "Prev Page", "PREV"},
                                 {Pic::down, "Next Page", "NEXT"},
                             },
                             [this](const std::string &tag) { Toolbar1_ButtonClick(tag); });
    placeTwips(Toolbar1, 0, 0, 11220, 420);
    // The column count starts at its minimum of 5, so there is nothing to decrease yet.
    buttons["DecColumns"]->setEnabled(false);
    lblPage = new QLabel(this);
    lblPage->setObjectName("lblPage");
    lblPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(lblPage, 30, 420, 2175, 255);
    Picture1 = new PictureBox(this);
    Picture1->setObjectName("Picture1");
    Picture1->setBackColor(0xFFFFFF);
    // The picture is half the page each way in twips, the sheet PreviewSheetTwips measures.
    placeTwips(Picture1, 0, 690, m_page.width() / 2, m_page.height() / 2);
    Picture1->surface().setFontName("Arial");
    Picture1->surface().setFontSize(9);
    // The hidden spin box holds the column count, 5 to 12; its value is set before its change
    // signal is connected, so the first render must be started by the caller.
    UpDown1 = new UpDown(this);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(5, 12);
    UpDown1->setValue(5);
    UpDown1->hide();
    connect(UpDown1, &UpDown::valueChanged, this, [this] { UpDown1_Change(); });
    // The window leaves 690 twips above the picture for the toolbar and label, plus room below and
    // to the right.
    resize(twipsToPixels(m_page.width() / 2 + 100), twipsToPixels(690 + 800 + m_page.height() / 2));
    InitToolbar();
}

int16_t frmPrintPreview::columns() const
{
    return static_cast<int16_t>(UpDown1->value());
}

bool frmPrintPreview::render()
{
    // renders counts every attempt, failing ones included.
    ++renders;
    PainterSurface &s = Picture1->painterSurface();
    s.setScaleOrigin(0, 0);
    Picture1->clear();
    if (m_src.count < 1) {
        dialogs::msgBox(kEmptyPageText, dialogs::OkOnly, std::string(), this);
        lblPage->clear();
        return false;
    }
    m_src.columns = columns();
    // The sheet is the picture's size in its own scale units, not the page size handed in.
    const double w = Picture1->scaleWidth(), h = Picture1->scaleHeight();
    if (!LayOutPrintAndPreview(m_ctx, m_src, m_page, QSizeF(w, h), m_printerDpi, sheets)) {
        dialogs::msgBox(kNoFitText, dialogs::OkOnly, "Error Printing Chord Page", this);
        lblPage->clear();
        return false;
    }
    DiagramParams P = sheets.previewParams;
    const PrintLayout &layout = sheets.preview;
    MaxPages = layout.Pages;
    // The label's right edge sits at the picture's horizontal center.
    lblPage->move(Picture1->x() + Picture1->width() / 2 - lblPage->width(), lblPage->y());
    UpdatePageLabel();
    InitToolbar();
    // After a change of columns the current page can lie past the last chord; nothing is drawn,
    // and UpDown1_Change then steps back to the last page.
    if (layout.Rows * layout.Columns * (CurPage - 1) + 1 > m_src.count)
        return false;
    // The margin shift matches the printout's; it is undone afterwards so other drawing on the
    // picture starts at its corner.
    s.setScaleOrigin(-kPreviewMargin, -kPreviewMargin);
    DrawSheet(m_ctx, s, P, m_src, layout, CurPage, w, h, true);
    s.setScaleOrigin(0, 0);
    Picture1->update();
    return true;
}

void frmPrintPreview::UpDown1_Change()
{
    // Puts the column count's table fonts into the kept parameters.
    ApplyPreviewFonts(m_src.params, columns());
    render();
    // Fewer pages at the new column count move the view to the last page and draw again: page 3 of
    // 3 at 5 columns becomes page 2 when 8 columns need only 2.
    if (CurPage > MaxPages && MaxPages > 0) {
        CurPage = MaxPages;
        render();
    }
}

void frmPrintPreview::ShowPreviousPreviewPage()
{
    if (CurPage < 2)
        return;
    --CurPage;
    render();
    UpdatePageLabel();
}

void frmPrintPreview::ShowNextPreviewPage()
{
    if (CurPage >= MaxPages)
        return;
    ++CurPage;
    render();
}

void frmPrintPreview::UpdatePageLabel()
{
    lblPage->setText(QStringLiteral("Page %1 of %2").arg(CurPage).arg(MaxPages));
}

void frmPrintPreview::InitToolbar()
{
    buttons["PREV"]->setVisible(MaxPages > 1);
    buttons["NEXT"]->setVisible(MaxPages > 1);
}

void frmPrintPreview::Toolbar1_ButtonClick(const std::string &tag)
{
    if (tag == "PRINT") {
        // Print only records the choice and closes; PrintPreview reads PrintDoc once the modal
        // loop ends.
        PrintDoc = true;
        close();
    } else if (tag == "PREV") {
        ShowPreviousPreviewPage();
    } else if (tag == "NEXT") {
        ShowNextPreviewPage();
    } else if (tag == "IncColumns") {
        // Steps up to at most 12 columns; the spin box's change signal redraws, and reaching its
        // maximum disables this button while the other is enabled again.
        if (UpDown1->value() <= 11) {
            UpDown1->setValue(UpDown1->value() + 1);
            if (UpDown1->value() == UpDown1->max())
                buttons["IncColumns"]->setEnabled(false);
            buttons["DecColumns"]->setEnabled(true);
        } else {
            buttons["IncColumns"]->setEnabled(false);
        }
    } else if (tag == "DecColumns") {
        // Steps down to at least 5 columns, disabling this button at the minimum and enabling the
        // other.
        if (UpDown1->value() >= 6) {
            UpDown1->setValue(UpDown1->value() - 1);
            if (UpDown1->value() == UpDown1->min())
                buttons["DecColumns"]->setEnabled(false);
            buttons["IncColumns"]->setEnabled(true);
        } else {
            buttons["DecColumns"]->setEnabled(false);
        }
    }
}

void frmPrintPreview::showModal()
{
    if (modalHandler())
        modalHandler()(*this);
    else
        exec();
}

// ---- The page window's commands ---------------------------------------------------

void PrintPreview(frmChordPage &page)
{
    AppContext &ctx = page.context();
    QPrinter printer;
    // The page size and resolution come from this printer, which PrintChordBook later runs its
    // dialog on.
    const QSizeF size = PrinterPageTwips(printer);
    PrintSource src = PrintSourceOf(page);
    frmPrintPreview preview(ctx, src, size, &page, printer.resolution());
    // Draws the first preview, since the spin box's starting value was set before its signal was
    // connected.
    preview.UpDown1_Change();
    preview.showModal();
    if (!preview.PrintDoc)
        return;
    // The printout takes the page's parameters again, at the columns the
    // preview showed last.
    src.columns = preview.columns();
    PrintChordBook(ctx, printer, std::move(src), &page);
}

void PrintPage(frmChordPage &page)
{
    // Prints at the page's own column count, with no preview.
    QPrinter printer;
    PrintChordBook(page.context(), printer, PrintSourceOf(page), &page);
}

} // namespace qx

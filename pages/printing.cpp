#include "pages/printing.h"

#include "chord/layout.h"
#include "chord/render.h"
#include "foundation/errorlog.h"
#include "pages/frmchordpage.h"
#include "pages/toolbuttons.h"
#include "platform/dialogs.h"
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

struct FontRow {
    int16_t label, name, user, fret, aux, formId, nut;
};

// Columns 5..12; the user label size only in the preview, the nut weight
// only on paper (0: unchanged).
constexpr FontRow kFontRows[8] = {
    {10, 18, 16, 14, 8, 8, 6}, {10, 16, 14, 12, 8, 8, 6}, {8, 16, 14, 12, 8, 7, 5}, {8, 14, 12, 12, 8, 7, 5},
    {7, 12, 10, 10, 8, 6, 5},  {7, 10, 9, 9, 8, 6, 4},    {7, 9, 7, 7, 7, 6, 0},    {7, 9, 7, 7, 7, 6, 0},
};

const FontRow *fontRow(int columns)
{
    return columns >= 5 && columns <= 12 ? &kFontRows[columns - 5] : nullptr;
}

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
    if (const FontRow *r = fontRow(columns)) {
        p.LabelFontSize = r->label;
        p.ChordNameFontSize = r->name;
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
    const double m = preview ? kPreviewMargin : kPrinterMargin;
    const double w = width - 2 * m, h = height - 2 * m;
    const int cols = std::max<int>(src.columns, 1);
    l = PrintLayout{};
    l.StringSpacing = static_cast<float>(w / ((src.MaxStringCount + 2.0) * cols));
    l.FretSpacing = 1.1F * l.StringSpacing;
    l.GridWidth = (src.MaxStringCount - 1) * l.StringSpacing;
    l.GridHeight = src.MaxFretsShown * l.FretSpacing;
    int16_t mostLines = 0, lastColumns = 0;
    DiagramEnv env = envOf(ctx);
    // Chords that read alike measure alike: each look measured once.
    struct Measured {
        int16_t nameLines = 0;
        int16_t lines = 0;
        bool chord = false;
        LayoutResult r;
    };
    std::map<std::string, Measured> seen;
    for (int i = 1; i <= src.count; ++i) {
        ChordDiagramRecord &c = src.chords[static_cast<size_t>(i)];
        const std::string key = c.ChordName.str() + '|' + c.IntervalsShown.str() + '|' + c.Intervals.str() + '|' +
                                c.TuningNames.str() + '|' + c.UserLabel1.str() + '|' + c.UserLabel2.str() + '|' +
                                std::to_string(c.StartFret);
        auto found = seen.find(key);
        if (found == seen.end()) {
            Measured fresh;
            ChordLabelInput label = LabelInputOf(P);
            label.ChordName = c.ChordName.trimmed();
            label.Intervals = c.IntervalsShown.trimmed();
            label.GridWidth = l.GridWidth;
            label.FontSize = P.ChordNameFontSize;
            fresh.nameLines = SurfaceLabelText(env.naming(), surface, label).LineCount;
            fresh.chord = CountFretPositions(c.IntervalsShown.trimmed(), ":") >= 3;
            const std::string intervals = fresh.chord ? c.Intervals.trimmed() : c.IntervalsShown.trimmed();
            label.Intervals = intervals;
            fresh.lines = SurfaceLabelText(env.naming(), surface, label).LineCount;
            fresh.r = measure(ctx, surface, P, src, c, intervals, l, w, h);
            found = seen.emplace(key, std::move(fresh)).first;
        }
        const Measured &known = found->second;
        if (known.nameLines > mostLines) {
            mostLines = known.nameLines;
            l.Reference = static_cast<int16_t>(i);
        }
        mostLines = std::max(mostLines, known.lines);
        const bool chord = known.chord;
        const LayoutResult &r = known.r;
        lastColumns = r.Layout.Columns;
        l.CellWidth = std::max(l.CellWidth, r.Layout.CellWidth);
        l.OffsetX = std::max(l.OffsetX, r.Layout.OffsetX);
        l.OffsetY = std::max(l.OffsetY, r.Layout.OffsetY);
        if (r.Layout.CellHeight > l.CellHeight || (chord && r.Layout.CellHeight == l.CellHeight)) {
            l.CellHeight = r.Layout.CellHeight;
            l.Reference = static_cast<int16_t>(i);
        }
    }
    if (!preview && l.Reference >= 1) {
        ApplyPrinterFonts(P, lastColumns);
        const ChordDiagramRecord &c = src.chords[static_cast<size_t>(l.Reference)];
        const LayoutResult r = measure(ctx, surface, P, src, c, c.IntervalsShown.trimmed(), l, w, h);
        l.CellWidth = r.Layout.CellWidth;
        l.CellHeight = r.Layout.CellHeight;
        l.OffsetX = r.Layout.OffsetX;
        l.OffsetY = r.Layout.OffsetY;
    }
    if (l.CellWidth <= 0 || l.CellHeight <= 0)
        return false;
    l.Rows = static_cast<int16_t>(std::clamp(std::floor(h / l.CellHeight), 0.0, 300.0));
    l.Columns = static_cast<int16_t>(std::clamp(std::floor(w / l.CellWidth), 0.0, 300.0));
    if (l.Rows < 1 || l.Columns < 1)
        return false;
    const int perPage = l.Rows * l.Columns;
    l.Pages = static_cast<int16_t>((src.count + perPage - 1) / perPage);
    return true;
}

void DrawSheet(AppContext &ctx, DrawSurface &s, DiagramParams &P, PrintSource &src, const PrintLayout &l, int16_t page,
               double width, double height, bool preview)
{
    const double m = preview ? kPreviewMargin : kPrinterMargin;
    const double w = width - 2 * m, h = height - 2 * m;
    const int perPage = l.Rows * l.Columns;
    const int first = perPage * (page - 1) + 1;
    const int last = std::min<int>(perPage * page, src.count);
    s.setForeColor(0);
    s.setFontSize(preview ? 7 : 14);
    s.setCurrentX(w / 2 - s.textWidth(src.name) / 2);
    s.setCurrentY(-s.textHeight("C") - 40);
    s.print(src.name);
    s.setDrawWidth(preview ? 2 : 10);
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
    return points * 20.0;
}

PrintResult PrintChordBook(AppContext &ctx, QPrinter &printer, PrintSource src, QWidget *parent)
{
    if (src.count < 1) {
        dialogs::msgBox(kEmptyPageText, dialogs::OkOnly, std::string(), parent);
        return PrintResult::Empty;
    }
    printer.setFullPage(true);
    printer.setCopyCount(1);
    const QSizeF page = PrinterPageTwips(printer);
    // The layout is measured at the printer's resolution before the job starts.
    QImage canvas(1, 1, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(printer.resolution() / 0.0254));
    canvas.setDotsPerMeterX(dpm);
    canvas.setDotsPerMeterY(dpm);
    PainterSurface measuring(&canvas);
    measuring.setFontName("Arial");
    DiagramParams P = src.params;
    PrintLayout layout;
    if (!LayOutSheets(ctx, measuring, P, src, page.width(), page.height(), false, layout)) {
        dialogs::msgBox(kNoFitText, dialogs::OkOnly, "Error Printing Chord Page", parent);
        return PrintResult::NoFit;
    }
    measuring.flush();
    printer.setFromTo(1, layout.Pages);
    if (!dialogs::printDialog(printer, parent))
        return PrintResult::Cancelled;
    const int firstPage = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int lastPage = printer.toPage() > 0 ? std::min<int>(printer.toPage(), layout.Pages) : layout.Pages;
    const int copies = std::max(printer.copyCount(), 1);
    // Our loop prints the copies.
    printer.setCopyCount(1);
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
    surface.setScaleOrigin(-kPrinterMargin, -kPrinterMargin);
    for (int copy = 0; copy < copies; ++copy) {
        YieldWithoutInput();
        for (int p = firstPage; p <= lastPage; ++p) {
            YieldWithoutInput();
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

frmPrintPreview::frmPrintPreview(AppContext &ctx, PrintSource src, QSizeF pageTwips, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_src(std::move(src)), m_page(pageTwips)
{
    setObjectName(WindowName);
    setWindowTitle(QString::fromLatin1(("Print Preview: " + m_src.name).c_str()));
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(16, 16));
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
    buttons["DecColumns"]->setEnabled(false);
    lblPage = new QLabel(this);
    lblPage->setObjectName("lblPage");
    lblPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(lblPage, 30, 420, 2175, 255);
    Picture1 = new PictureBox(this);
    Picture1->setObjectName("Picture1");
    Picture1->setBackColor(0xFFFFFF);
    placeTwips(Picture1, 0, 690, m_page.width() / 2, m_page.height() / 2);
    Picture1->surface().setFontName("Arial");
    Picture1->surface().setFontSize(9);
    UpDown1 = new UpDown(this);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(5, 12);
    UpDown1->setValue(5);
    UpDown1->hide();
    connect(UpDown1, &UpDown::valueChanged, this, [this] { UpDown1_Change(); });
    resize(twipsToPixels(m_page.width() / 2 + 100), twipsToPixels(690 + 800 + m_page.height() / 2));
    InitToolbar();
}

int16_t frmPrintPreview::columns() const
{
    return static_cast<int16_t>(UpDown1->value());
}

bool frmPrintPreview::render()
{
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
    DiagramParams P = m_src.params;
    for (int16_t *v : {&P.LabelFontSize, &P.ChordNameFontSize, &P.FretPositionFontSize, &P.SpareFontSize,
                       &P.FormIdFontSize, &P.UserLabel1FontSize, &P.UserLabel2FontSize})
        *v = HalfFontSize(*v);
    const double w = Picture1->scaleWidth(), h = Picture1->scaleHeight();
    PrintLayout layout;
    if (!LayOutSheets(m_ctx, s, P, m_src, w, h, true, layout)) {
        dialogs::msgBox(kNoFitText, dialogs::OkOnly, "Error Printing Chord Page", this);
        lblPage->clear();
        return false;
    }
    MaxPages = layout.Pages;
    lblPage->move(Picture1->x() + Picture1->width() / 2 - lblPage->width(), lblPage->y());
    UpdatePageLabel();
    InitToolbar();
    if (layout.Rows * layout.Columns * (CurPage - 1) + 1 > m_src.count)
        return false;
    s.setScaleOrigin(-kPreviewMargin, -kPreviewMargin);
    DrawSheet(m_ctx, s, P, m_src, layout, CurPage, w, h, true);
    s.setScaleOrigin(0, 0);
    Picture1->update();
    return true;
}

void frmPrintPreview::UpDown1_Change()
{
    ApplyPreviewFonts(m_src.params, columns());
    render();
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
        PrintDoc = true;
        close();
    } else if (tag == "PREV") {
        ShowPreviousPreviewPage();
    } else if (tag == "NEXT") {
        ShowNextPreviewPage();
    } else if (tag == "IncColumns") {
        if (UpDown1->value() <= 11) {
            UpDown1->setValue(UpDown1->value() + 1);
            if (UpDown1->value() == UpDown1->max())
                buttons["IncColumns"]->setEnabled(false);
            buttons["DecColumns"]->setEnabled(true);
        } else {
            buttons["IncColumns"]->setEnabled(false);
        }
    } else if (tag == "DecColumns") {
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
    const QSizeF size = PrinterPageTwips(printer);
    PrintSource src = PrintSourceOf(page);
    frmPrintPreview preview(ctx, src, size, &page);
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
    QPrinter printer;
    PrintChordBook(page.context(), printer, PrintSourceOf(page), &page);
}

} // namespace qx

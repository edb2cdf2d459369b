// Printing a chord page: the sheet layout (margins, spacing from the column
// count, cells per sheet), drawing a sheet with its title, rules and footer,
// the print job through the print dialog, and the preview window that shows
// one sheet at half size.
#pragma once

#include "chord/diagrampage.h"
#include "theory/params.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QPrinter;
class QToolBar;

namespace qx {

struct AppContext;
class DrawSurface;
class PainterSurface;
class PictureBox;
class UpDown;
class frmChordPage;

// What a print run reads of the page: a copy, so that nothing a run does
// (the heavier line weights, the measuring) reaches the page's records.
struct PrintSource {
    std::vector<ChordDiagramRecord> chords = std::vector<ChordDiagramRecord>(1);
    int16_t count = 0;
    int16_t MaxStringCount = 0;
    int16_t MaxFretsShown = 0;
    std::string name;
    int16_t columns = 5;
    DiagramParams params;
};
PrintSource PrintSourceOf(frmChordPage &page);

struct PrintLayout {
    int16_t Rows = 0;
    int16_t Columns = 0;
    float StringSpacing = 0;
    float FretSpacing = 0;
    float GridWidth = 0;
    float GridHeight = 0;
    float CellWidth = 0;
    float CellHeight = 0;
    float OffsetX = 0;
    float OffsetY = 0;
    int16_t Pages = 0;
    int16_t Reference = 0; // the chord whose cell is the tallest
};

// The font rows by column count (5..12; other counts change nothing).
void ApplyPreviewFonts(DiagramParams &p, int columns);
void ApplyPrinterFonts(DiagramParams &p, int columns);
// A preview font size: half, rounded up from .1.
int16_t HalfFontSize(int16_t v);

inline constexpr double kPrinterMargin = 1440;
inline constexpr double kPreviewMargin = 720;
inline constexpr double kPrinterDotsPerInch = 600;
inline constexpr char kNoFitText[] = "The chord diagrams do not fit on the page.";
inline constexpr char kEmptyPageText[] = "Empty chord page.  Nothing to print!";

// Lays the sheets out on a surface of width x height twips (the half page
// in the preview); P is the run's own parameters. False when no row or no
// column fits.
bool LayOutSheets(AppContext &ctx, DrawSurface &surface, DiagramParams &P, PrintSource &src, double width,
                  double height, bool preview, PrintLayout &layout);
// The sheets as printed (full size at the printer's resolution) and as
// previewed (half size and half fonts on the screen), each measured at the
// sizes it draws with. Both keep the rows and columns that fit both, so the
// preview shows the printout's sheets. False when no row or no column fits.
struct SheetLayouts {
    DiagramParams printParams;
    DiagramParams previewParams;
    PrintLayout print;
    PrintLayout preview;
};
bool LayOutPrintAndPreview(AppContext &ctx, PrintSource &src, QSizeF pageTwips, QSizeF previewTwips, double printerDpi,
                           SheetLayouts &out);
// The preview's picture of a page: half its size, in whole screen pixels.
QSizeF PreviewSheetTwips(QSizeF pageTwips);

// Draws sheet `page` with its title, rules, cells and footer; the surface's
// origin already lies at the margin corner.
void DrawSheet(AppContext &ctx, DrawSurface &surface, DiagramParams &P, PrintSource &src, const PrintLayout &layout,
               int16_t page, double width, double height, bool preview);

enum class PrintResult { Printed, Empty, NoFit, Cancelled, OutOfRange, PrinterError };
// The print job: layout at the printer's page size, the print dialog, then
// the chosen pages, each copy in turn (the printer's own count set to 1).
PrintResult PrintChordBook(AppContext &ctx, QPrinter &printer, PrintSource src, QWidget *parent = nullptr);

// The page size of a printer in twips (works without a printer).
QSizeF PrinterPageTwips(QPrinter &printer);

// The print preview: one sheet at half size, its page and column buttons.
class frmPrintPreview : public QDialog {
public:
    static constexpr const char *WindowName = "frmPrintPreview";
    // printerDpi 0: the default printer's resolution.
    frmPrintPreview(AppContext &ctx, PrintSource src, QSizeF pageTwips, QWidget *parent = nullptr,
                    double printerDpi = 0);

    void UpDown1_Change();
    void ShowPreviousPreviewPage();
    void ShowNextPreviewPage();
    void UpdatePageLabel();
    void InitToolbar();
    void Toolbar1_ButtonClick(const std::string &tag);
    // Renders page CurPage; false when nothing was drawn.
    bool render();
    // Shows the window modally (a test answers through the handler).
    void showModal();
    static void setModalHandler(std::function<void(frmPrintPreview &)> handler);

    bool PrintDoc = false;
    int16_t CurPage = 1;
    int16_t MaxPages = 0;
    int16_t columns() const;
    // The sheets of the last render, as previewed and as they print.
    SheetLayouts sheets;
    // Renders done, for those who watch the window.
    int renders = 0;

    // The tool bar's buttons by tag: print ("PRINT"), smaller and larger
    // diagrams ("IncColumns", "DecColumns"), the previous and next sheet.
    QToolBar *Toolbar1 = nullptr;
    std::map<std::string, QAction *> buttons;
    // "Page n of m"; the sheet at half size.
    QLabel *lblPage = nullptr;
    PictureBox *Picture1 = nullptr;
    // The columns per sheet (5..12), hidden: the size buttons step it.
    UpDown *UpDown1 = nullptr;

private:
    AppContext &m_ctx;
    PrintSource m_src;
    QSizeF m_page;
    double m_printerDpi = 0;
};

// The page window's Print Preview and Print commands.
void PrintPreview(frmChordPage &page);
void PrintPage(frmChordPage &page);

} // namespace qx

/*
 * Builds the chord information window: a picture box on the left for the diagram and its tablature
 * column, and a text box on the right for the chord's text. The main panels write that text
 * through writeChordSummary and writeScaleMatches, and ListPolyChords appends to it. DrawChord2
 * copies the context's current chord into InfoChordRecord, measures and draws the diagram, resizes
 * the picture and moves the text beside it. DrawTAB then places the tablature column using the
 * CellHeight left by DrawChord2. A double click on the text, caught on the text's viewport,
 * selects the chord formula under the cursor in the main panels, and for a scale also opens the
 * scales window.
 */
#include "harmony/frmchordinfo.h"

#include "scales/tab/tabdraw.h"

#include "chord/diagrampage.h"
#include "chord/layout.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "harmony/frmsmc.h"
#include "harmony/handoff.h"
#include "harmony/theory/infoclick.h"
#include "harmony/theory/polychords.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "shell/appcontext.h"
#include "shell/docking.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

namespace qx {

namespace {

// The object name given to runLogged and the log, so recorded failures name this window.
constexpr const char *kObject = frmChordInfo::WindowName;
// Twips between adjacent strings on the diagram grid; six strings give a grid (6 − 1) × 200 = 1000
// twips wide.
constexpr float kStringSpacing = 200;
// Twips per fret row on the diagram grid; five frets shown give 5 × 220 = 1100 twips of height.
constexpr float kFretSpacing = 220;

} // namespace

// Controls are placed in twips and converted to pixels. Registration as a dock window runs through
// runLogged under the procedure name Form_Load, and initForm comes last.
frmChordInfo::frmChordInfo(AppContext &ctx) : m_ctx(ctx), m_tables(HarmonyTables())
{
    setObjectName(QString::fromLatin1(WindowName));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(5625), twipsToPixels(6600));
    picChordBmp = new PictureBox(this);
    picChordBmp->setObjectName(QStringLiteral("picChordBmp"));
    picChordBmp->setBackColor(0xFFFFFF);
    picChordBmp->setFont(QFont(QStringLiteral("Arial"), 8));
    placeTwips(picChordBmp, 0, 30, 1455, 6525);
    vscrDummy = new QScrollBar(Qt::Vertical, picChordBmp);
    vscrDummy->setObjectName(QStringLiteral("vscrDummy"));
    vscrDummy->hide();
    rtbInfo = new QTextEdit(this);
    rtbInfo->setObjectName(QStringLiteral("rtbInfo"));
    placeTwips(rtbInfo, 1500, 30, 4095, 6525);
    // Tab stops every 720 twips, as the text's columns were laid out for:
    // each value stays on its label's line.
    rtbInfo->setTabStopDistance(twipsToPixels(720));
    // The filter sits on the viewport, not the text edit, because Qt delivers a scroll area's
    // mouse events to its viewport; eventFilter checks for that object.
    rtbInfo->viewport()->installEventFilter(this);
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->hide();
    runLogged(m_ctx.foundation, kObject, "Form_Load", [&] { RegisterDockWindow(m_ctx, this, ""); });
    initForm();
}

// closeEvent unregisters and sets m_unregistered, so a window closed normally is not unregistered
// a second time here. One destroyed without a close event is still unregistered.
frmChordInfo::~frmChordInfo()
{
    if (!m_unregistered)
        UnregisterDockWindow(m_ctx, this);
}

void frmChordInfo::initForm()
{
    // Takes the current chord and sets the starting offsets and drawing parameters. DrawChord2
    // later overwrites the offsets with measured ones, while InfoDiagramParams stays as set here.
    InfoChordRecord = m_ctx.CurrentChordRecord;
    m_ctx.diagrams.DiagramOffsetX = 30;
    m_ctx.diagrams.DiagramOffsetY = 0;
    DiagramParams p;
    p.LabelFontSize = 8;
    p.ChordNameFontSize = 14;
    p.FretPositionFontSize = 14;
    p.SpareFontSize = 12;
    p.NutLineWeight = 4;
    p.SpareLineWeight = 1;
    p.LineWeight = 1;
    p.SpareText2 = "3";
    p.ScaleFactor1 = 1.0F;
    p.ScaleFactor2 = 1.0F;
    p.ShowChordName = kTrue;
    p.ShowCapoGraphic = kTrue;
    p.ShowFretPosition = kTrue;
    p.ShowIntervals = kTrue;
    p.ShowNotes = kTrue;
    p.ShowDots = kTrue;
    p.GridColor = "8421504";
    p.NutColor = "0";
    InfoDiagramParams = p;
}

DrawSurface &frmChordInfo::surface()
{
    // Both DrawChord2 and DrawTAB draw through this, so setting surfaceOverride redirects all
    // drawing away from the picture box.
    return surfaceOverride ? *surfaceOverride : picChordBmp->surface();
}

void frmChordInfo::writeChordSummary()
{
    // Without main panels nothing is written; the panels fill rtbInfo themselves.
    if (MainPanels *panels = m_ctx.mainPanels())
        panels->CopyChordToRTB(rtbInfo);
}

void frmChordInfo::writeScaleMatches(const std::string &intervals)
{
    if (MainPanels *panels = m_ctx.mainPanels())
        panels->MatchScales(rtbInfo, intervals);
}

void frmChordInfo::ListPolyChords(QTextEdit *box)
{
    // A null box is ignored. The root is the main panels' selected root, or empty when there are
    // no panels.
    if (!box)
        return;
    MainPanels *panels = m_ctx.mainPanels();
    const std::string root = panels ? panels->chordSelection().root : std::string();
    const std::string text =
        PolyChordText(m_ctx.chord.Formulas, m_tables, m_ctx.CurrentChordRecord.SpareText.trimmed(), root);
    // Inserting at the document end keeps whatever text the box already holds ahead of the
    // analysis.
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(toQ(text));
}

void frmChordInfo::DrawChord2()
{
    DiagramState &d = m_ctx.diagrams;
    // These two shared diagram colours are set before drawing and set again once it is done.
    d.DiagramColors[0] = "215";
    d.DiagramColors[2] = "0";
    InfoChordRecord = m_ctx.CurrentChordRecord;
    ChordDiagramRecord &r = InfoChordRecord;
    const int16_t strings = m_ctx.foundation.NumStrings;
    // Grid size in twips, e.g. six strings and five frets shown give 5 × 200 = 1000 wide and 5 ×
    // 220 = 1100 high.
    GridWidth = static_cast<float>(strings - 1) * kStringSpacing;
    GridHeight = static_cast<float>(r.FretsShown) * kFretSpacing;

    DiagramEnv env(m_ctx.foundation, m_ctx.diagrams, m_ctx.chord.Formulas);
    // Capo offsets per string are made relative to the first fret shown, e.g. capo fret 5 with
    // StartFret 3 gives 5 − 3 + 1 = 3. The loop starts at string 1 and stops at whichever ends
    // first, the string count or env's array.
    for (int s = 1; s <= strings && s < static_cast<int>(env.CapoFretOffset.size()); ++s)
        env.CapoFretOffset[static_cast<size_t>(s)] =
            static_cast<int16_t>(r.CapoPerString[static_cast<size_t>(s)] - r.StartFret + 1);
    DrawSurface &out = surface();

    LayoutInput in;
    in.FretsShown = r.FretsShown;
    in.StringCount = strings;
    in.SurfaceWidth = picChordBmp->scaleWidth();
    in.SurfaceHeight = picChordBmp->scaleHeight();
    in.StringSpacing = kStringSpacing;
    in.FretSpacing = kFretSpacing;
    in.Intervals = r.IntervalsShown.trimmed();
    in.TuningNames = r.TuningNames.trimmed();
    in.ChordName = r.ChordName.trimmed();
    in.FretPositionText = std::to_string(r.StartFret);
    in.InForce.OffsetX = d.DiagramOffsetX;
    in.InForce.OffsetY = d.DiagramOffsetY;
    // The cell size from this layout is replaced a few lines down by MeasureChordDiagram's. The
    // measured size is what the picture resize and DrawTAB use.
    const LayoutResult layout = CalcDiagramLayout(env, out, InfoDiagramParams, in);
    CellWidth = layout.Layout.CellWidth;
    CellHeight = layout.Layout.CellHeight;

    // The trimmed labels are written back into InfoChordRecord, not just into the measure input.
    r.UserLabel1 = r.UserLabel1.trimmed();
    r.UserLabel2 = r.UserLabel2.trimmed();
    MeasureInput m;
    m.ChordName = r.ChordName.trimmed();
    m.Intervals = r.IntervalsShown.trimmed();
    m.TuningNames = r.TuningNames.trimmed();
    m.FretSpacing = kFretSpacing;
    m.StringSpacing = kStringSpacing;
    m.FretsShown = 6;
    m.GridWidth = GridWidth;
    m.UserLabel1 = r.UserLabel1.trimmed();
    m.UserLabel2 = r.UserLabel2.trimmed();
    m.StringCount = r.StringCount;
    m.FretPositionText = std::to_string(r.StartFret);
    const CellMeasure cell = MeasureChordDiagram(env, out, InfoDiagramParams, m);
    CellWidth = cell.CellWidth;
    CellHeight = cell.CellHeight;
    d.DiagramOffsetX = cell.OffsetX;
    d.DiagramOffsetY = cell.OffsetY;
    // The picture becomes the measured cell plus 220 twips each way, then is cleared. An override
    // surface gets its own clear to white.
    picChordBmp->resize(twipsToPixels(CellWidth + 220), twipsToPixels(CellHeight + 220));
    picChordBmp->clear();
    if (surfaceOverride)
        surfaceOverride->clear(0xFFFFFF);

    // drawSingleRecord is called with index 1, so the chord sits at index 1 in both the box table
    // and the record list. Slot 0 of each holds an empty entry.
    ChordBoxTable boxes(2);
    boxes[1] =
        ChordBox{d.DiagramOffsetX, d.DiagramOffsetY, d.DiagramOffsetX + GridWidth, d.DiagramOffsetY + GridHeight, 1};
    std::vector<ChordDiagramRecord> records{ChordDiagramRecord{}, r};
    diagram::drawSingleRecord(env, boxes, records, 1, 1, out, r.StringCount, 1, InfoDiagramParams, r.FretsShown,
                              kStringSpacing, kFretSpacing, GridWidth, GridHeight, false, false);
    picChordBmp->update();

    d.DiagramColors[0] = "215";
    d.DiagramColors[2] = "0";
    // The text box is moved 30 twips right of the picture's new right edge. The window is widened
    // to hold the text box plus 90 twips; its height is left unchanged.
    const double textLeft = pixelsToTwips(picChordBmp->x() + picChordBmp->width()) + 30;
    rtbInfo->move(twipsToPixels(textLeft), rtbInfo->y());
    resize(twipsToPixels(textLeft + pixelsToTwips(rtbInfo->width()) + 90), height());
}

void frmChordInfo::DrawTAB()
{
    // One column of frets under the diagram, on the window's own layout.
    TabLayout &t = InfoTabLayout;
    // The staff hangs from the last DrawChord2's cell height, e.g. CellHeight 1600 starts it at
    // 1100 twips.
    t.TabTop = CellHeight - 500;
    t.TabLeft = 100;
    t.ColumnWidth = 1;
    t.StringSpacing = 200;
    t.BeatsPerMeasure = 1;
    t.DivisionsPerMeasure = 1;
    t.TabHeight = InfoChordRecord.StringCount * 100.0;
    t.RightMargin = 370;
    t.ClefColor = 0;
    t.StaffColor = 12632256;
    t.FretColor = 16711935;
    // The clef font follows the instrument's string count, not the chord's: six strings give
    // int(15.0) = 15 points.
    t.ClefFontSize = static_cast<int>(m_ctx.foundation.NumStrings * 2.5);
    t.FretFontSize = 10;
    t.TimeSignatureFontSize = 0;
    const int n = InfoChordRecord.StringCount;
    // The column lies below the diagram's cell: the picture grows to hold it
    // (its drawing is kept), else the staff would be cut off.
    const double bottom = t.TabTop + (n + 1) * t.StringSpacing;
    // E.g. TabTop 1100 and six strings give a bottom of 1100 + 7 × 200 = 2500 twips; a shorter
    // picture is grown to that height.
    if (picChordBmp->scaleHeight() < bottom)
        picChordBmp->resize(picChordBmp->width(), twipsToPixels(bottom));
    DrawSurface &out = surface();
    DrawTabStaff(t, out, picChordBmp->scaleWidth(), &out, n);
    DrawChordAsTab(t, out, n, InfoChordRecord.Voicing.trimmed());
    picChordBmp->update();
}

void frmChordInfo::rtbInfo_DblClick(int position)
{
    // Regeneration held; the gate as it was is given back on every way out.
    RegenerationHold hold = HoldRegeneration(m_ctx);
    const InfoItem item = ReadInfoItem(fromQ(rtbInfo->toPlainText()), position);
    // A Stop item leaves at once, without raising the window. A None item skips straight to
    // raising it.
    if (item.kind == InfoItemKind::Stop)
        return;
    if (item.kind != InfoItemKind::None) {
        const RootAndSymbol rs = SplitRootAndSymbol(item, InfoChordRecord.ChordName.trimmed());
        const FormulaTable &table = m_ctx.chord.Formulas;
        int formula = 0;
        // Takes the first formula, searching 1..FormulaCount, whose trimmed Names[1] equals the
        // symbol. When none matches, formula stays 0 and nothing is selected in the panels.
        for (int i = 1; i <= table.FormulaCount && formula == 0; ++i)
            if (Trim(table.record(i).Names[1]) == rs.symbol)
                formula = i;
        bool applied = false;
        MainPanels *panels = m_ctx.mainPanels();
        if (formula > 0 && panels) {
            // Family filters are cleared before the selection. The added bass is reset and the
            // root selected only if the panels accepted the formula.
            ClearFamilyFilters(m_ctx);
            applied = panels->selectFormulaRecord(static_cast<int16_t>(formula));
            if (applied) {
                panels->selectAddedBass(std::string());
                if (!rs.root.empty())
                    SelectRootNote(*panels, rs.root);
            }
        }
        // A scale item also loads the scales window and picks its root and the scale whose trimmed
        // name equals the item. An unmatched root or name leaves that combo as it was. This runs
        // whether or not the formula was applied.
        if (item.kind == InfoItemKind::Scale) {
            if (auto *smc = dynamic_cast<frmSMC *>(m_ctx.loadWindow(frmSMC::WindowName))) {
                const int root = smc->cmbRoot->findText(toQ(rs.root));
                if (root >= 0)
                    smc->cmbRoot->setCurrentIndex(root);
                for (int i = 0; i < smc->cmbScale->count(); ++i)
                    if (Trim(fromQ(smc->cmbScale->itemText(i))) == item.item) {
                        smc->cmbScale->setCurrentIndex(i);
                        break;
                    }
                smc->show();
            }
        }
        // Voicings are regenerated only after an accepted selection, through the gate held at the
        // top.
        if (applied)
            RegenerateVoicings(m_ctx, hold, false);
    }
    raise();
    activateWindow();
}

void frmChordInfo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Layout runs after the base handling, under runLogged as Form_Resize.
    runLogged(m_ctx.foundation, kObject, "Form_Resize", [&] { Form_Resize(); });
}

void frmChordInfo::Form_Resize()
{
    if (isMinimized())
        return;
    // Both panes take the window height less 560 twips. A window 560 twips high or less changes
    // nothing.
    const double height = pixelsToTwips(this->height()) - 560;
    if (height <= 0)
        return;
    rtbInfo->resize(rtbInfo->width(), twipsToPixels(height));
    picChordBmp->resize(picChordBmp->width(), twipsToPixels(height));
    // The text box takes the width right of the picture less 180 twips, e.g. 6000 − 1500 − 180 =
    // 4320.
    const double width = pixelsToTwips(this->width()) - pixelsToTwips(picChordBmp->width()) - 180;
    if (width > 0)
        rtbInfo->resize(twipsToPixels(width), rtbInfo->height());
}

bool frmChordInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rtbInfo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The click point is turned into a character position in the text before the handler runs.
        const int position = rtbInfo->cursorForPosition(mouse->position().toPoint()).position();
        runLogged(m_ctx.foundation, kObject, "rtbInfo_DblClick", [&] { rtbInfo_DblClick(position); });
        // Returning true consumes the double click, so the text edit's own double-click handling
        // does not run. Other events go to the base filter.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmChordInfo::closeEvent(QCloseEvent *event)
{
    // Unregistering here and marking it stops the destructor, which follows because of
    // WA_DeleteOnClose, from doing it again.
    UnregisterDockWindow(m_ctx, this);
    m_unregistered = true;
    event->accept();
}

} // namespace qx

// The chord lookup panel: root, formula and added bass lists, the formula
// list's filters, the formula bar and the information strip.
#include "theory/encoding.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "mainwindow/panels.h"
#include "mainwindow/panelutil.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/fitcaptions.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/docking.h"
#include "shell/qxmain.h"
#include "resources/picturenames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>

namespace qx {

namespace {

// Runs the chord lookup panel: the root list (Combo4), the formula list (Combo5), the added-bass
// list (Combo6), a 24-cell formula bar held in m_bar, and the rtbMatches information strip. Each
// list handler first updates PanelState. It then recomputes the major scale and, from it, the
// formula scale, refills the bar through UpdateFormulaBar, and redraws the fret board and chord
// window options. The scale and redraw steps wait until both a root and a formula are chosen.
// Clicking a bar cell toggles an interval in the user formula, stored as the formula table's last
// record, and then regenerates or reselects it. The gate from setGate and gateOpen fences filter
// reloads around these updates.
QColor CellColorOf(CellColor c, const QPalette &pal)
{
    // Required cells are green and optional ones orange. ToolTip takes the palette's tooltip base,
    // and every other value takes the button colour.
    switch (c) {
    case CellColor::ToolTip: return pal.color(QPalette::ToolTipBase);
    case CellColor::Required: return QColor(128, 255, 128);
    case CellColor::Optional: return QColor(255, 192, 128);
    default: return pal.color(QPalette::Button);
    }
}

void ShowCell(QLabel *label, const BarCell &cell)
{
    if (!label)
        return;
    label->setText(toQ(cell.caption));
    // The tag is kept as a dynamic "Tag" property beside the caption.
    label->setProperty("Tag", toQ(cell.tag));
    // Each text starts from the cell's own size; a wide one ("Bbb") steps down.
    if (!label->property("baseFont").isValid())
        label->setProperty("baseFont", label->font());
    QFont f = label->property("baseFont").value<QFont>();
    f.setBold(cell.bold);
    label->setFont(f);
    FitLabelText(label);
    QPalette pal = label->palette();
    // Colours come from the parent's palette when there is a parent, so tooltip and button shades
    // follow the surrounding panel.
    pal.setColor(QPalette::Window,
                 CellColorOf(cell.color, label->parentWidget() ? label->parentWidget()->palette() : pal));
    label->setPalette(pal);
}

} // namespace

// ---- spelling --------------------------------------------------------------

void QXPanels::GetMajorScale(const std::string &root)
{
    qx::GetMajorScale(m_ctx.chord.Tables, root, m_state.MajorScaleNotes);
}

void QXPanels::GetFormulaScale()
{
    // The formula scale is derived from MajorScaleNotes, so GetMajorScale must run before this.
    runLogged(m_ctx.foundation, "QXMain", "GetFormulaScale", "0",
              [&] { qx::GetFormulaScale(m_ctx.chord.Tables, m_state.MajorScaleNotes, m_state.FormulaScaleNotes); });
}

// ---- root, formula and bass lists -------------------------------------------

void QXPanels::Combo4_click()
{
    PanelState &p = m_state;
    // The strip is cleared first, so a root chosen before any formula leaves it empty.
    rtbMatches->clear();
    p.CurrentRoot = Combo4->currentIndex() >= 0 ? fromQ(Combo4->currentText()) : std::string();
    GetMajorScale(p.CurrentRoot);
    // Slot 1 of the formula scale holds the root.
    p.FormulaScaleNotes[1] = p.CurrentRoot;
    if (p.CurrentFormulaName.empty())
        return;
    ShowChordSummary();
    GetFormulaScale();
    UpdateFormulaBar(1);
    FillAddBassList();
    DrawFretBoard(0, m_ctx.foundation.NeckFretCount);
    updateChordWindowOptions();
    // When the user-modified entry is selected, the matches for the table's last record replace
    // the summary in the strip.
    if (Trim(fromQ(Combo5->currentText())) == "User Modified" && m_ctx.chord.Formulas.FormulaCount > 0)
        ShowFormulaMatches(m_ctx.chord.Formulas.record(m_ctx.chord.Formulas.FormulaCount).Encoding);
    generateChoiceIfOpen();
}

void QXPanels::Combo5_Click()
{
    PanelState &p = m_state;
    FormulaTable &table = m_ctx.chord.Formulas;
    rtbMatches->clear();
    // With no selection, an empty list stops here. Otherwise item 0 is selected, which re-enters
    // this handler, so this call returns.
    if (Combo5->currentIndex() < 0) {
        if (Combo5->count() == 0)
            return;
        Combo5->setCurrentIndex(0); // runs this handler for the item
        return;
    }
    // Item data is the 1-based table record number set by LoadFormulasToFormulaList, and anything
    // outside 1..FormulaCount is ignored.
    const int k = Combo5->itemData(Combo5->currentIndex()).toInt();
    if (k < 1 || k > table.FormulaCount)
        return;
    const FormulaRecord &r = table.record(k);
    FormulaRecord &current = m_ctx.chord.CurrentFormulaRecord[1];
    p.CurrentFormulaName = r.LongName;
    p.CurrentChordSymbol = r.Names[1];
    current.Intervals = r.Intervals;
    current.Encodings = r.Encodings;
    current.OptionalIntervals = r.OptionalIntervals;
    // Slot 1 of CurrentFormulaRecord takes a copy of the chosen record, and its intervals are then
    // spelled against the tables.
    SetFormulaIntervalSpellings(m_ctx.chord.Tables, current.Intervals);
    p.CurrentFormulaIndex = 1;
    current.Type = r.Type;
    ShowChordSummary();
    // Without a root, only the summary is refreshed and the gate stays as it was.
    if (p.CurrentRoot.empty())
        return;
    GetMajorScale(p.CurrentRoot);
    p.FormulaScaleNotes[1] = p.CurrentRoot;
    GetFormulaScale();
    UpdateFormulaBar(1);
    updateChordWindowOptions();
    DrawFretBoard(0, m_ctx.foundation.NeckFretCount);
    generateChoiceIfOpen();
    setGate(false);
}

void QXPanels::Combo6_Click()
{
    PanelState &p = m_state;
    rtbMatches->clear();
    const int index = Combo6->currentIndex();
    const std::string item = index >= 0 ? fromQ(Combo6->currentText()) : std::string();
    // Index 0 or a blank item means no added bass: all bass state is cleared, and -1 marks no
    // index.
    if (index <= 0 || item.empty()) {
        p.AddedBassNote.clear();
        p.AddedBassText.clear();
        p.SlashText.clear();
        updateChordWindowOptions();
        p.AddedBassActive = false;
        p.AddedBassIndex = -1;
    } else {
        // For item "E", this gives " w/ E Bass" for the summary, and "/" plus "E", which
        // ChordTitle joins into the name.
        p.AddedBassText = " w/ " + item + " Bass";
        p.SlashText.assign(1, '/');
        p.AddedBassNote = item;
        p.AddedBassActive = true;
        p.AddedBassIndex = static_cast<int16_t>(index);
        // An open chord window drops its inversions once a bass is added.
        if (ChordDiagramWindow *cd = chordWindow())
            cd->clearInversionsForAddedBass();
    }
    ShowChordSummary();
    if (p.CurrentFormulaName.empty() || p.CurrentRoot.empty())
        return;
    GetMajorScale(p.CurrentRoot);
    p.FormulaScaleNotes[1] = p.CurrentRoot;
    GetFormulaScale();
    UpdateFormulaBar(1);
    DrawFretBoard(0, m_ctx.foundation.NeckFretCount);
    updateChordWindowOptions();
    generateChoiceIfOpen();
    setGate(false);
}

void QXPanels::FillAddBassList()
{
    ClearList(Combo6);
    // The items come from the current bar, so Combo4_click calls this after UpdateFormulaBar.
    for (const std::string &item : AddBassItems(m_bar))
        AddListItem(Combo6, toQ(item));
}

void QXPanels::ShowChordSummary()
{
    const PanelState &p = m_state;
    // Nothing is written unless the selected item's record number lies within 1..FormulaCount.
    if (Combo5->currentIndex() < 0)
        return;
    const int k = Combo5->itemData(Combo5->currentIndex()).toInt();
    if (k < 1 || k > m_ctx.chord.Formulas.FormulaCount)
        return;
    const std::string text = ChordSummaryText(p.CurrentRoot, p.CurrentFormulaName, p.AddedBassText,
                                              m_ctx.chord.Formulas.record(k), p.SlashText, p.AddedBassNote);
    rtbMatches->setPlainText(toQ(ReplaceAll(text, "\r\n", "\n")));
}

// ---- formula list -------------------------------------------------------------

void QXPanels::LoadFormulasToFormulaList()
{
    std::vector<bool> filters;
    // There is one flag per filter box, in order, and a null box counts as unchecked.
    for (QCheckBox *box : ckbChordFilter)
        filters.push_back(box && box->checkState() == Qt::Checked);
    const bool complete = chkCompleteForm && chkCompleteForm->checkState() == Qt::Checked;
    const FormulaTable &table = m_ctx.chord.Formulas;
    ClearList(Combo5);
    // Each item's data is its table record number, which Combo5_Click and ShowChordSummary read
    // back.
    for (int i : FormulaListRecords(table, m_ctx.shell.UserMode, filters, complete))
        AddListItem(Combo5, toQ(table.record(i).Names[1]), i);
    // Selecting item 0 drives Combo5_Click for it. An empty list is set to -1, so no earlier
    // formula stays selected.
    if (Combo5->count() > 0)
        Combo5->setCurrentIndex(0);
    else
        Combo5->setCurrentIndex(-1);
}

void QXPanels::ckbChordFilter_Click(int)
{
    // Filter clicks reload only while the gate is open, and they close it afterwards; the same
    // holds for the complete-form box.
    if (!gateOpen())
        return;
    LoadFormulasToFormulaList();
    setGate(false);
}

void QXPanels::chkCompleteForm_Click()
{
    if (!gateOpen())
        return;
    LoadFormulasToFormulaList();
    setGate(false);
}

// ---- formula bar ----------------------------------------------------------------

void QXPanels::UpdateFormulaBar(int16_t index)
{
    PanelState &p = m_state;
    // at() throws for an index outside CurrentFormulaRecord; every caller here passes 1.
    const FormulaRecord &f = m_ctx.chord.CurrentFormulaRecord.at(static_cast<size_t>(index));
    bool corewise = false;
    // Corewise mode is read from the chord window and is off when there is none.
    if (ChordDiagramWindow *cd = chordWindow())
        corewise = cd->options().corewise;
    // FillFormulaBar rewrites m_bar, ChordTones and ChordToneCount, and showBar then paints m_bar.
    FillFormulaBar(m_ctx.chord.Tables, f.Intervals, f.OptionalIntervals, corewise, p.FormulaScaleNotes, p.AddedBassNote,
                   m_bar, p.ChordTones, p.ChordToneCount);
    showBar();
}

void QXPanels::showBar()
{
    // Cells 0 through 23 are painted, 24 in all. The interval row in Label8 and the note row in
    // Label2 share each index.
    for (size_t i = 0; i <= 23; ++i) {
        ShowCell(Label8[i], m_bar.interval[i]);
        ShowCell(Label2[i], m_bar.note[i]);
    }
}

FormulaBarView QXPanels::formulaBar() const
{
    FormulaBarView view;
    // The snapshot pairs each interval caption and tag with the note caption at the same index, in
    // cell order.
    for (size_t i = 0; i <= 23; ++i)
        view.entries.push_back({m_bar.interval[i].caption, m_bar.interval[i].tag, m_bar.note[i].caption});
    return view;
}

void QXPanels::Label8_Click(int index)
{
    // Clicks on cells that cannot be toggled are ignored.
    if (!IsTogglableCell(index))
        return;
    runLogged(m_ctx.foundation, "QXMain", "Label8_Click", "0", [&] {
        PanelState &p = m_state;
        FormulaTable &table = m_ctx.chord.Formulas;
        bool corewise = false;
        if (ChordDiagramWindow *cd = chordWindow())
            corewise = cd->options().corewise;
        // The copy lets a toggle that would leave no interval be undone in full.
        const FormulaBar before = m_bar;
        ToggleIntervalTag(m_bar, index, corewise);
        std::string intervals, optional;
        if (!UserFormulaFromBar(m_bar, intervals, optional)) {
            // The formula cannot lose its last interval.
            m_bar = before;
            showBar();
            return;
        }
        showBar();
        // The user formula is the table's last record. With an empty table the bar changes, but
        // nothing is stored.
        if (table.FormulaCount < 1)
            return;
        FormulaRecord &user = table.record(table.FormulaCount);
        user.Intervals = intervals;
        user.OptionalIntervals = optional;
        // The encoding is rebuilt from the new intervals, because ShowFormulaMatches below matches
        // on it.
        gEncryptSglFormula(user.Intervals, user.Encoding);
        // The root is read back from note cell 1.
        p.CurrentRoot = Trim(fromQ(Label2[1]->text()));
        FormulaRecord &current = m_ctx.chord.CurrentFormulaRecord[1];
        current.Intervals = intervals;
        current.OptionalIntervals = optional;
        GetMajorScale(p.CurrentRoot);
        p.FormulaScaleNotes[1] = p.CurrentRoot;
        GetFormulaScale();
        UpdateFormulaBar(1);
        DrawFretBoard(0, m_ctx.foundation.NeckFretCount);
        // The last list item is treated as the user formula. If it is already selected, it is
        // regenerated directly with the gate open; otherwise selecting it runs Combo5_Click.
        if (Combo5->count() > 0 && Combo5->currentIndex() == Combo5->count() - 1) {
            setGate(true);
            generate();
            updateSD();
            setGate(true);
        } else if (Combo5->count() > 0) {
            Combo5->setCurrentIndex(Combo5->count() - 1);
        }
        ShowFormulaMatches(table.record(table.FormulaCount).Encoding);
        // The strip is reopened if hidden, so the new matches can be seen.
        if (rtbMatches->isHidden())
            imgRestore_Click();
    });
}

void QXPanels::Label2_Click(int index)
{
    // A note cell click acts as a click on the interval cell with the same index, then refreshes
    // the chord window options.
    Label8_Click(index);
    updateChordWindowOptions();
}

void QXPanels::ShowFormulaMatches(const std::string &encoding)
{
    rtbMatches->clear();
    // Matches are looked up from the root shown in note cell 1 and the given encoding.
    renderMatches(FormulaMatches(m_ctx.chord.Formulas, fromQ(Label2[1]->text()), encoding));
}

void QXPanels::renderMatches(const std::vector<MatchLine> &lines)
{
    if (lines.empty()) {
        rtbMatches->setPlainText(QString::fromLatin1(kNoMatchText));
        return;
    }
    QTextCursor c(rtbMatches->document());
    // Each match is one line: the symbol in blue, the name in purple and the intervals in green.
    auto put = [&](const std::string &text, const QColor &color) {
        QTextCharFormat f;
        f.setForeground(color);
        c.insertText(toQ(text), f);
    };
    for (const MatchLine &l : lines) {
        put(l.symbolPart, QColor(0, 0, 255));
        put(l.namePart, QColor(128, 0, 128));
        put(l.intervalPart, QColor(0, 128, 0));
        c.insertText(QStringLiteral("\n"), QTextCharFormat());
    }
}

// ---- information strip ----------------------------------------------------------

void QXPanels::imgRestore_Click()
{
    // The same strip height is taken from, or added to, both the lookup frame and the window.
    // Hiding and then showing therefore restores both exactly.
    const double strip = 825;
    if (!rtbMatches->isHidden()) {
        rtbMatches->setVisible(false);
        m_layout.frmChordLookup.Height -= strip;
        m_layout.WindowHeight -= strip;
        imgRestore->setPicture(PanelPicture(pictureName(Pic::restore_u)));
        imgRestore->setToolTip(QStringLiteral("Open Chord Information"));
    } else {
        rtbMatches->setVisible(true);
        m_layout.frmChordLookup.Height += strip;
        m_layout.WindowHeight += strip;
        imgRestore->setPicture(PanelPicture(pictureName(Pic::minimize_u)));
        imgRestore->setToolTip(QStringLiteral("Hide Chord Information"));
    }
    // The frames are laid out again for the new height, and then docked windows are repositioned
    // with the key "ALL".
    placeFrames();
    std::string all = "ALL";
    runLogged(m_ctx.foundation, "QXMain", "imgRestore_Click", "0", [&] { RepositionDockedWindows(m_ctx, all); });
}

} // namespace qx

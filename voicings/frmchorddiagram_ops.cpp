// What other windows read of the chord diagram window and the presets they
// ask of it: each sets the boxes as a player's clicks would, so their own
// handlers run in the same order.
#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "voicings/frmchorddiagram.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace qx {

namespace {

// A missing box reads as unchecked, so options() reports false for a box this window does not
// have.
bool isOn(const QCheckBox *box)
{
    return box && box->isChecked();
}

// An empty optional leaves the box as it is. A value goes through setChecked, so the box's own
// toggled handlers run, though Qt sends no signal when the box already holds that state.
void setIf(QCheckBox *box, const std::optional<bool> &on)
{
    if (on)
        box->setChecked(*on);
}

// An empty optional leaves the widget's visibility unchanged.
void showIf(QWidget *w, const std::optional<bool> &visible)
{
    if (visible)
        w->setVisible(*visible);
}

} // namespace

ChordWindowOptions frmChordDiagram::options() const
{
    ChordWindowOptions o;
    o.completeChord = isOn(chkCompleteChord);
    o.corewise = isOn(chkCorewise);
    o.noRoot = isOn(chkNoRoot);
    o.no3rd = isOn(chkNo3rd);
    o.no5th = isOn(chkNo5th);
    o.incomplete = isOn(chkIncompltChord);
    o.muted = isOn(chkMuted);
    o.open = isOn(chkOpen);
    o.displayName = isOn(chkDispName);
    o.intervals = isOn(chkIntervals);
    o.notes = isOn(chkNotes);
    // The tri-state box maps to 1 when checked, 2 when partly checked and 0 otherwise, the same
    // codes setClickPlay takes. Without the box, clickPlay keeps the value ChordWindowOptions
    // starts with.
    if (chkClickPlay)
        o.clickPlay = chkClickPlay->checkState() == Qt::Checked            ? 1
                      : chkClickPlay->checkState() == Qt::PartiallyChecked ? 2
                                                                           : 0;
    o.leftHanded = isOn(chkLeftHandCD);
    // chordSize is the position of the checked radio button in Option7. Null entries are skipped,
    // and with none checked the field keeps its starting value.
    for (size_t i = 0; i < Option7.size(); ++i)
        if (Option7[i] && Option7[i]->isChecked())
            o.chordSize = static_cast<int16_t>(i);
    return o;
}

std::string frmChordDiagram::title() const
{
    // Without Label25 the title is empty.
    return Label25 ? fromQ(Label25->text()) : std::string();
}

void frmChordDiagram::selectChordSize(int16_t index)
{
    // at() throws std::out_of_range for an index past Option7. A negative index converts to a huge
    // size_t and throws as well.
    Option7.at(static_cast<size_t>(index))->setChecked(true);
}

void frmChordDiagram::setClickPlay(int16_t state)
{
    // Any state other than 1 or 2 clears the box.
    chkClickPlay->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void frmChordDiagram::clearInversionsForAddedBass()
{
    // Each bass-root box is unchecked before it is disabled, and null entries are skipped in both
    // lists.
    for (QCheckBox *box : chkBassRoot)
        if (box) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    for (QLabel *label : lblInversion)
        if (label)
            label->hide();
}

void frmChordDiagram::setVoicingFilters(const VoicingFilterChange &c)
{
    setIf(chkCompleteChord, c.completeChord);
    setIf(chkCorewise, c.corewise);
    setIf(chkNoRoot, c.noRoot);
    setIf(chkNo3rd, c.no3rd);
    setIf(chkNo5th, c.no5th);
    setIf(chkIncompltChord, c.incomplete);
}

void frmChordDiagram::showVoicingFilters(const VoicingFilterVisibility &v)
{
    showIf(chkCompleteChord, v.completeChord);
    showIf(chkCorewise, v.corewise);
    showIf(chkNoRoot, v.noRoot);
    showIf(chkNo3rd, v.no3rd);
    showIf(chkNo5th, v.no5th);
    showIf(chkIncompltChord, v.incomplete);
    showIf(Frame1, v.inversions);
    showIf(Frame5, v.leadTones);
}

void frmChordDiagram::clearBassRootBoxes()
{
    // Entry 0 keeps its state; only boxes from index 1 on are cleared.
    for (size_t i = 1; i < chkBassRoot.size(); ++i)
        chkBassRoot[i]->setChecked(false);
}

void frmChordDiagram::clearLeadToneBoxes()
{
    // As with the bass-root boxes, entry 0 keeps its state.
    for (size_t i = 1; i < chkLeadTone.size(); ++i)
        chkLeadTone[i]->setChecked(false);
}

void frmChordDiagram::resetDisplayOptions(bool showMutedOpen)
{
    // Muted and Open are checked even when showMutedOpen hides them, so options() reports them on.
    // The name box is shown and checked; intervals and notes are shown and cleared.
    chkMuted->setVisible(showMutedOpen);
    chkMuted->setChecked(true);
    chkOpen->setVisible(showMutedOpen);
    chkOpen->setChecked(true);
    chkDispName->setVisible(true);
    chkDispName->setChecked(true);
    chkIntervals->setVisible(true);
    chkIntervals->setChecked(false);
    chkNotes->setVisible(true);
    chkNotes->setChecked(false);
}

} // namespace qx

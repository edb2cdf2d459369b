// What other windows read of the panels and the operations they ask of
// them: each is the control change a player's action would make, so the
// control's own handler runs as it would for that action.
#include "mainwindow/panels.h"
#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "shell/appcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>

namespace qx {

// Builds the chord read-out from the panel state, field by field, without touching any control.
ChordSelection QXPanels::chordSelection() const
{
    const PanelState &p = m_state;
    ChordSelection s;
    s.root = p.CurrentRoot;
    s.formulaIndex = p.CurrentFormulaIndex;
    s.formulaName = p.CurrentFormulaName;
    s.chordSymbol = p.CurrentChordSymbol;
    s.chordTones = p.ChordTones;
    s.toneCount = p.ChordToneCount;
    s.addedBassActive = p.AddedBassActive;
    s.addedBassNote = p.AddedBassNote;
    s.addedBassText = p.AddedBassText;
    s.slashText = p.SlashText;
    s.intervalList = p.ChordIntervalList;
    s.intervalCount = p.ChordIntervalCount;
    return s;
}

// Gathers the fret-window and capo settings that other windows draw from. Like chordSelection, it
// reads only the panel state.
FretWindowView QXPanels::fretWindow() const
{
    const PanelState &p = m_state;
    FretWindowView v;
    v.firstFret = p.CgwFirstFret;
    v.span = p.CgwSpan;
    v.numFrets = p.NumFrets;
    v.orientation = p.FretboardOrientation;
    v.effectiveCapo = p.EffectiveCapo;
    v.capoFrets1 = p.CapoFrets1;
    v.capoFrets2 = p.CapoFrets2;
    v.capoFrets3 = p.CapoFrets3;
    v.lowToHighStrings = p.LowToHighStrings;
    return v;
}

// Returns the three spinner values narrowed to int16_t in the order width, high string, low
// string. These are the same spinners that setCgwWidth and setCgwStrings set.
CgwSpinners QXPanels::cgwSpinners() const
{
    return {static_cast<int16_t>(udCGW[0]->value()), static_cast<int16_t>(udCGW[1]->value()),
            static_cast<int16_t>(udCGW[2]->value())};
}

std::string QXPanels::tuningName() const
{
    return fromQ(Combo2->currentText());
}

int16_t QXPanels::rootIndex() const
{
    return static_cast<int16_t>(Combo4->currentIndex());
}

// Returns the record number stored as the item's data, not its list position. The result is -1
// when nothing is selected or when the data is not an integer.
int16_t QXPanels::formulaIndex() const
{
    if (Combo5->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int index = Combo5->currentData().toInt(&ok);
    return ok ? static_cast<int16_t>(index) : int16_t(-1);
}

void QXPanels::selectTuning(int16_t listIndex)
{
    Combo2->setCurrentIndex(listIndex);
}

void QXPanels::selectRoot(int16_t listIndex)
{
    Combo4->setCurrentIndex(listIndex);
}

void QXPanels::selectFormula(int16_t listIndex)
{
    Combo5->setCurrentIndex(listIndex);
}

void QXPanels::selectDotLabels(int16_t index)
{
    // at() throws std::out_of_range for an index outside the radio-button list instead of reaching
    // past it.
    optDots.at(static_cast<size_t>(index))->setChecked(true);
}

void QXPanels::setInstrumentTitle(const std::string &name)
{
    fraInstrument->setTitle(toQ(name));
}

void QXPanels::setFretboardOrientation(const std::string &orientation)
{
    m_state.FretboardOrientation = orientation;
}

// Only raises the flag. onPlayerTickEnded reads it when the player's next tick ends and finishes
// the repetition there.
void QXPanels::stopTuningNoteRepeat()
{
    m_state.StopTuningNote = true;
}

void QXPanels::setCgwWidth(int16_t width)
{
    udCGW[0]->setValue(width);
}

void QXPanels::setCgwStrings(int16_t highString, int16_t lowString)
{
    udCGW[1]->setValue(highString);
    udCGW[2]->setValue(lowString);
}

void QXPanels::showCgwStringSpinners(bool visible)
{
    udCGW[1]->setVisible(visible);
    udCGW[2]->setVisible(visible);
}

void QXPanels::setCgwWidthLimit(int16_t max)
{
    // Keeps the current minimum and replaces only the maximum; setBassStringLimit does the same
    // for the bass-string spinner.
    udCGW[0]->setRange(udCGW[0]->min(), max);
}

void QXPanels::setBassStringLimit(int16_t max)
{
    udNumBassStrs->setRange(udNumBassStrs->min(), max);
}

void QXPanels::setBassStringCount(int16_t count)
{
    udNumBassStrs->setValue(count);
}

void QXPanels::resetChordFilters(bool visible)
{
    // Slot 0 is never shown, hidden or cleared, because the loop starts at 1.
    for (size_t i = 1; i < ckbChordFilter.size(); ++i) {
        ckbChordFilter[i]->setVisible(visible);
        ckbChordFilter[i]->setChecked(false);
    }
    chkCompleteForm->setVisible(visible);
    chkCompleteForm->setChecked(false);
}

std::array<bool, 11> QXPanels::chordFilters() const
{
    // Entry 0 always reads false, and so does any slot whose check box is null.
    std::array<bool, 11> checked{};
    for (size_t i = 1; i < ckbChordFilter.size(); ++i)
        checked[i] = ckbChordFilter[i] && ckbChordFilter[i]->isChecked();
    return checked;
}

void QXPanels::setChordFilter(int16_t index, bool checked)
{
    // Indexes out of range, slot 0 and null slots are all ignored without a message.
    if (index >= 1 && static_cast<size_t>(index) < ckbChordFilter.size() && ckbChordFilter[static_cast<size_t>(index)])
        ckbChordFilter[static_cast<size_t>(index)]->setChecked(checked);
}

std::vector<std::string> QXPanels::rootListItems() const
{
    std::vector<std::string> items;
    for (int i = 0; i < Combo4->count(); ++i)
        items.push_back(fromQ(Combo4->itemText(i)));
    return items;
}

std::vector<std::pair<std::string, int16_t>> QXPanels::formulaListItems() const
{
    std::vector<std::pair<std::string, int16_t>> items;
    for (int i = 0; i < Combo5->count(); ++i)
        items.emplace_back(fromQ(Combo5->itemText(i)), static_cast<int16_t>(Combo5->itemData(i).toInt()));
    return items;
}

} // namespace qx

namespace qx {

bool QXPanels::selectFormulaRecord(int16_t formula)
{
    // findData searches the item data for the record number, not the list positions. A match in
    // the last position is refused as if nothing matched, so with five items only positions 0 to 3
    // can be chosen.
    const int at = Combo5->findData(formula);
    if (at < 0 || at >= Combo5->count() - 1)
        return false;
    Combo5->setCurrentIndex(at);
    return true;
}

void QXPanels::setCgwFirstFret(int16_t fret)
{
    // Values below 1 become 1, so 0 or -3 both start the window at fret 1. The state is stored
    // before the labels are marked and the window is redrawn.
    m_state.CgwFirstFret = std::max<int16_t>(fret, 1);
    markFretLabels();
    DrawCGW();
}

void QXPanels::selectAddedBass(const std::string &note)
{
    // Position 0 is the blank item that fillAddedBassList adds first, and it stands for no added
    // bass.
    if (note.empty()) {
        Combo6->setCurrentIndex(0);
        return;
    }
    int at = -1;
    // The search starts at 1 to skip the blank item and stops at the first exact text match.
    for (int i = 1; i < Combo6->count() && at < 0; ++i)
        if (Combo6->itemText(i) == toQ(note))
            at = i;
    // A note not yet in the list is appended and then selected, so the list grows by one item for
    // each new spelling.
    if (at < 0) {
        AddListItem(Combo6, toQ(note));
        at = Combo6->count() - 1;
    }
    Combo6->setCurrentIndex(at);
}

} // namespace qx

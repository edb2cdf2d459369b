/*
 * Builds the chord diagram window's widgets without a layout and answers the window interface from
 * their states and from plain members. Queries such as options and title read the widgets, presets
 * write to them, and showVoicing runs the window's generation and display between opening and
 * closing the gate. Every widget has the window or one of its frames as parent, so Qt deletes it
 * with the window.
 */
#include "tests/common/chordwindowstandin.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <optional>
#include <utility>

namespace qx::test {

ChordWindowStandIn::ChordWindowStandIn()
{
    setObjectName(QStringLiteral("frmChordDiagram"));
    for (QCheckBox **box : {&chkCompleteChord, &chkCorewise, &chkNoRoot, &chkNo3rd, &chkNo5th, &chkIncompltChord,
                            &chkMuted, &chkOpen, &chkDispName, &chkIntervals, &chkNotes, &chkClickPlay})
        *box = new QCheckBox(this);
    // Bass-root boxes and inversion labels live in Frame1 and lead-tone boxes in Frame5, so
    // showVoicingFilters can hide each whole group through its frame, as hiding a parent hides its
    // children.
    Frame1 = new QGroupBox(this);
    Frame5 = new QGroupBox(this);
    for (size_t i = 0; i < 12; ++i) {
        chkBassRoot[i] = new QCheckBox(Frame1);
        lblInversion[i] = new QLabel(Frame1);
        chkLeadTone[i] = new QCheckBox(Frame5);
    }
    Label25 = new QLabel(this);
    // The three size options share one parent, and radio buttons are exclusive among siblings by
    // default, so checking one unchecks the others.
    auto *sizes = new QWidget(this);
    for (size_t i = 0; i < 3; ++i)
        Option7[i] = new QRadioButton(sizes);
}

RegenerationHold ChordWindowStandIn::holdRegeneration()
{
    return RegenerationHold(this, gateOpen, [this](bool open) { gateOpen = open; });
}

void ChordWindowStandIn::showVoicing(const std::string &voicing)
{
    shownVoicing = voicing;
    // StartupComplete is true only for the CreateChords and DisplayChords calls; the highlight is
    // set to cell 1 before display.
    gateOpen = true;
    CreateChords();
    curChordHL = 1;
    int32_t first = 1;
    DisplayChords(first);
    gateOpen = false;
}

ChordWindowOptions ChordWindowStandIn::options() const
{
    ChordWindowOptions o;
    o.completeChord = chkCompleteChord->isChecked();
    o.corewise = chkCorewise->isChecked();
    o.incomplete = chkIncompltChord->isChecked();
    return o;
}

std::string ChordWindowStandIn::title() const
{
    return Label25->text().toStdString();
}

void ChordWindowStandIn::selectChordSize(int16_t index)
{
    // at() throws std::out_of_range outside 0 to 2, also for a negative index, which converts to a
    // huge size_t.
    Option7.at(static_cast<size_t>(index))->setChecked(true);
}

void ChordWindowStandIn::setClickPlay(int16_t state)
{
    // Any value but 1 or 2 unchecks.
    chkClickPlay->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void ChordWindowStandIn::clearInversionsForAddedBass()
{
    // Covers all twelve boxes, index 0 included, and also disables them.
    for (QCheckBox *box : chkBassRoot) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    for (QLabel *label : lblInversion)
        label->hide();
}

void ChordWindowStandIn::setVoicingFilters(const VoicingFilterChange &c)
{
    // An empty optional leaves its box as it is.
    const std::pair<QCheckBox *, std::optional<bool>> boxes[] = {{chkCompleteChord, c.completeChord},
                                                                 {chkCorewise, c.corewise},
                                                                 {chkNoRoot, c.noRoot},
                                                                 {chkNo3rd, c.no3rd},
                                                                 {chkNo5th, c.no5th},
                                                                 {chkIncompltChord, c.incomplete}};
    for (const auto &[box, on] : boxes)
        if (on)
            box->setChecked(*on);
}

void ChordWindowStandIn::showVoicingFilters(const VoicingFilterVisibility &v)
{
    const std::pair<QWidget *, std::optional<bool>> items[] = {{chkCompleteChord, v.completeChord},
                                                               {chkCorewise, v.corewise},
                                                               {chkNoRoot, v.noRoot},
                                                               {chkNo3rd, v.no3rd},
                                                               {chkNo5th, v.no5th},
                                                               {chkIncompltChord, v.incomplete},
                                                               {Frame1, v.inversions},
                                                               {Frame5, v.leadTones}};
    for (const auto &[w, visible] : items)
        if (visible)
            w->setVisible(*visible);
}

void ChordWindowStandIn::clearBassRootBoxes()
{
    // Starts at index 1, so box 0 keeps its check; the lead tones below do the same.
    for (size_t i = 1; i < chkBassRoot.size(); ++i)
        chkBassRoot[i]->setChecked(false);
}

void ChordWindowStandIn::clearLeadToneBoxes()
{
    for (size_t i = 1; i < chkLeadTone.size(); ++i)
        chkLeadTone[i]->setChecked(false);
}

void ChordWindowStandIn::resetDisplayOptions(bool showMutedOpen)
{
    chkMuted->setVisible(showMutedOpen);
    chkMuted->setChecked(true);
    chkOpen->setVisible(showMutedOpen);
    chkOpen->setChecked(true);
    // All three are shown; only the name box ends checked.
    for (QCheckBox *b : {chkDispName, chkIntervals, chkNotes}) {
        b->setVisible(true);
        b->setChecked(b == chkDispName);
    }
}

} // namespace qx::test

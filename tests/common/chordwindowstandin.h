// A chord diagram window for tests of the windows around it: the option
// boxes, frames and size options with the interface's snapshots and presets
// on them. The generation itself is left to the test's own subclass.
#pragma once

#include "shell/interfaces.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace qx::test {

class ChordWindowStandIn : public QWidget, public ChordDiagramWindow {
public:
    ChordWindowStandIn();

    ChordWindowOptions options() const override;
    std::string title() const override;
    void selectChordSize(int16_t index) override;
    void setClickPlay(int16_t state) override;
    void clearInversionsForAddedBass() override;
    void setVoicingFilters(const VoicingFilterChange &change) override;
    void showVoicingFilters(const VoicingFilterVisibility &visibility) override;
    void clearBassRootBoxes() override;
    void clearLeadToneBoxes() override;
    void resetDisplayOptions(bool showMutedOpen) override;

    QCheckBox *chkCompleteChord = nullptr;
    QCheckBox *chkCorewise = nullptr;
    QCheckBox *chkNoRoot = nullptr;
    QCheckBox *chkNo3rd = nullptr;
    QCheckBox *chkNo5th = nullptr;
    QCheckBox *chkIncompltChord = nullptr;
    QCheckBox *chkMuted = nullptr;
    QCheckBox *chkOpen = nullptr;
    QCheckBox *chkDispName = nullptr;
    QCheckBox *chkIntervals = nullptr;
    QCheckBox *chkNotes = nullptr;
    QCheckBox *chkClickPlay = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame5 = nullptr;
    std::array<QCheckBox *, 12> chkBassRoot{};
    std::array<QLabel *, 12> lblInversion{};
    std::array<QCheckBox *, 12> chkLeadTone{};
    QLabel *Label25 = nullptr;
    std::array<QRadioButton *, 3> Option7{};
};

} // namespace qx::test

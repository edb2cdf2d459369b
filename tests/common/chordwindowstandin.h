// A chord diagram window for tests of the windows around it: the option
// boxes, frames and size options with the interface's snapshots and presets
// on them, and the window's state (gate, highlight, frets, tuning names) in
// plain members a test sets and reads. The generation itself is left to the
// test's own subclass.
#pragma once

#include "shell/interfaces.h"

#include <QWidget>
#include <array>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace qx::test {

class ChordWindowStandIn : public QWidget, public ChordDiagramWindow {
public:
    ChordWindowStandIn();

    bool StartupComplete() const override { return gateOpen; }
    RegenerationHold holdRegeneration() override;
    // Records the voicing, then generates and displays as the window does.
    void showVoicing(const std::string &voicing) override;
    int16_t CurChordHL() const override { return curChordHL; }
    int16_t NumFrets() const override { return numFrets; }
    std::string CurrentTuningNames() const override { return tuningNames; }
    void setCurChordHL(int16_t cell) override { curChordHL = cell; }
    void setNumFrets(int16_t frets) override { numFrets = frets; }
    bool generating() const override { return false; }
    int32_t generationRuns() const override { return runs; }
    void showChordPageIcon() override {}
    void FillCurrentChordRecord() override {}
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

    bool gateOpen = false; // StartupComplete
    int32_t runs = 0;      // generationRuns: a stand-in counts what it takes for one
    int16_t curChordHL = 0;
    int16_t numFrets = 0;
    std::string tuningNames;
    std::string shownVoicing; // the last showVoicing request
};

} // namespace qx::test

// An application context over a temporary program folder (with the factory
// data written into it), a temporary user folder and settings, stand-ins
// for the windows of the later subsystems that record what the shell does
// to them, and the dialog seams answered from a script.
#pragma once

#include "foundation/errorlog.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/widgets/controls.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/chordwindowstandin.h"
#include "tests/common/testsupport.h"
#include "tests/common/windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qx::test {

// What the stand-ins saw, in order ("optDots_Click(0)", "CreateChords", ...).
using CallLog = std::vector<std::string>;
bool Contains(const CallLog &log, const std::string &call);
// Index of the first call, -1 when absent.
int IndexOf(const CallLog &log, const std::string &call);

// The main window's panels with real controls; the handlers the panel
// subsystem connects are stood in for by entries in the call log.
class FakePanels : public MainPanels {
public:
    FakePanels(AppContext &ctx, CallLog &log);
    ~FakePanels() override;
    QWidget *widget() override { return m_widget; }

    void optDots_Click(int16_t index) override;
    void FlipFretboardTB() override;
    void FlipFBLtoR() override;
    void LoadNewInstrument() override;
    void DrawCGW() override;
    void LoadFormulasToFormulaList() override;
    void cd2SCD(int16_t index) override;
    void CopyChordToRTB(QTextEdit *box) override;
    void MatchScales(QTextEdit *box, const std::string &intervals) override;
    void PlayCurrentChord(int16_t value) override;
    void setNeckPicture(const QImage &picture) override;

    // Snapshots and operations, on the stand-in's controls and state.
    FretWindowView fretWindow() const override;
    CgwSpinners cgwSpinners() const override;
    int16_t tuningIndex() const override { return static_cast<int16_t>(Combo2->currentIndex()); }
    int16_t rootIndex() const override { return static_cast<int16_t>(Combo4->currentIndex()); }
    int16_t tuningCount() const override { return static_cast<int16_t>(Combo2->count()); }
    void selectTuning(int16_t i) override { Combo2->setCurrentIndex(i); }
    void selectRoot(int16_t i) override { Combo4->setCurrentIndex(i); }
    void selectFormula(int16_t i) override { Combo5->setCurrentIndex(i); }
    void selectDotLabels(int16_t i) override { optDots.at(static_cast<size_t>(i))->setChecked(true); }
    void setInstrumentTitle(const std::string &name) override;
    void setFretboardOrientation(const std::string &o) override { orientation = o; }
    void prepareInfoToggle() override;
    void loadCommandButtonPictures() override;
    void loadCapoMenuPicture() override;
    void hideUnusedStringRows(int16_t numStrings) override;
    void loadCapoPictures(const std::string &dpiSuffix) override;
    void measureCapoHomes() override;
    void hideUnusedCapoSegments(int16_t numStrings) override;
    void boldFretLabel(int16_t fret) override;
    void presetCgwSpan(int16_t span) override { CgwSpan = span; }
    void setupCgwSpinners(int16_t minWidth, int16_t maxWidth, int16_t numStrings) override;
    void hideStringBoundLists() override;
    void fillRootList() override;
    void fillAddedBassList(const std::function<void()> &perItem) override;
    void listAllFormulas(const std::function<void()> &perItem) override;
    void setTunerEditEnabled(bool on) override { TunerEditEnabled = on; }
    void showTuningOnStringRow(int16_t string) override;
    void setCgwWidth(int16_t width) override { udCGW[0]->setValue(width); }
    void setCgwStrings(int16_t high, int16_t low) override;
    void showCgwStringSpinners(bool visible) override;
    void setCgwWidthLimit(int16_t max) override { udCGW[0]->setRange(udCGW[0]->min(), max); }
    void setBassStringLimit(int16_t max) override { udNumBassStrs->setRange(udNumBassStrs->min(), max); }
    void setBassStringCount(int16_t count) override { udNumBassStrs->setValue(count); }
    void resetChordFilters(bool visible) override;

    // Playing fails with "Subscript out of range" (a fault inside a handler).
    bool playFails = false;

    // The panel state the shell presets.
    int16_t CgwSpan = 4;
    bool TunerEditEnabled = false;
    std::array<int32_t, 4> CapoHomeLeft{};
    int16_t DotLabelMode = 0;
    std::string orientation = "RU";

    QComboBox *Combo2 = nullptr;
    QComboBox *Combo4 = nullptr;
    QComboBox *Combo5 = nullptr;
    QComboBox *Combo6 = nullptr;
    QComboBox *Combo8 = nullptr;
    QComboBox *Combo9 = nullptr;
    std::array<UpDown *, 3> udCGW{};
    UpDown *udNumBassStrs = nullptr;
    std::array<QRadioButton *, 4> optDots{};
    std::array<QCheckBox *, 11> ckbChordFilter{};
    QCheckBox *chkCompleteForm = nullptr;
    std::array<QLineEdit *, 13> Text1{};
    std::array<QPushButton *, 13> cmdTuning{};
    std::array<UpDown *, 13> udFBTuner{};
    std::array<ImageControl *, 13> imgUp{};
    std::array<ImageControl *, 13> imgDown{};
    std::array<ImageControl *, 13> imgCapo1{};
    std::array<ImageControl *, 13> imgCapo2{};
    std::array<ImageControl *, 13> imgCapo3{};
    std::array<ImageControl *, 4> imgCapoHome1{};
    ImageControl *picCapoMenu = nullptr;
    ImageControl *imgRestore = nullptr;
    QGroupBox *fraInstrument = nullptr;
    ShapeControl *shpCGW = nullptr;
    std::array<QLabel *, 25> lblFretPos{};
    QPushButton *cmdSaveUserTuning = nullptr;
    QPushButton *cmdDeleteTuning = nullptr;
    QPushButton *cmdPlayFormula = nullptr;
    QPushButton *cmdStrumInstrument = nullptr;

private:
    AppContext &m_ctx;
    CallLog &m_log;
    QWidget *m_widget;

public:
    // The rest of the panels do nothing here.
    ChordSelection chordSelection() const override { return {}; }
    std::string tuningName() const override { return {}; }
    int16_t formulaIndex() const override { return -1; }
    FormulaBarView formulaBar() const override { return {}; }
    void clearCapoDragging() override {}
    void clearCapoPositions() override {}
    void setDiagramFrets(int16_t frets) override {}
    void measureCgwHome() override {}
    void resetCgwFirstFret() override {}
    void clearAddedBass() override {}
    void DrawFretBoard(int16_t fromFret, int16_t toFret) override {}
    void CreateLow2HiList(int16_t tuning) override {}
    void cmdTuning_Click(int16_t index) override {}
    void stopTuningNoteRepeat() override {}
    void CollapseCapo() override {}
    void MoveCapo(int16_t capo, double x) override {}
    void UpdateTransposeLabel(int16_t capo, int16_t string) override {}
    void ChangeCgwSpan(int16_t span) override {}
    std::array<bool, 11> chordFilters() const override { return {}; }
    void setChordFilter(int16_t index, bool checked) override {}
    std::vector<std::string> rootListItems() const override { return {}; }
    std::vector<std::pair<std::string, int16_t>> formulaListItems() const override { return {}; }
    void GetMajorScale(const std::string &root) override {}
    void GetFormulaScale() override {}
    void UpdateFormulaBar(int16_t index) override {}
    frmPlayChord *PlayChord() override { return nullptr; }
    bool selectFormulaRecord(int16_t formula) override { return false; }
    void setCgwFirstFret(int16_t fret) override {}
    void placeCapo1(const std::array<int16_t, 13> &capo, const std::array<int16_t, 13> &effective) override {}
    void selectAddedBass(const std::string &note) override {}
};

// The chord diagram window: its load registers it with dock code "A",
// opens the gate, generates once and applies the stored chord size.
class FakeChordDiagram : public ChordWindowStandIn {
public:
    FakeChordDiagram(AppContext &ctx, CallLog &log);
    void CreateChords() override;
    void DisplayChords(int32_t &first) override;
    void Option7_Click(int16_t index) override;
    void CopyChordToCP() override;
    void UpdateBassAndLeadToneOptions() override;
    void UpdateInversionLabels() override;

private:
    AppContext &m_ctx;
    CallLog &m_log;
};

// A window of a later subsystem: registers itself with an empty dock code
// when it loads; may refuse to close.
class FakeWindow : public QWidget {
public:
    FakeWindow(AppContext &ctx, const std::string &name, CallLog &log);
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    CallLog &m_log;
};

// One synthesizer that records every call; any handle counts as open.
std::unique_ptr<RecordingMidi> RecordingShellMidi();

class ShellFixture : public WindowFixture {
public:
    explicit ShellFixture(const FolderNames &names = {});
    ~ShellFixture() override;

    // The loaders and hooks of every later window as stand-ins.
    void installFakes();
    // Registers a stand-in loader for one window name.
    void addWindowLoader(const std::string &name);

    std::string log() const;
    std::string setting(const std::string &section, const std::string &key) const;

    CallLog calls;
    std::vector<std::string> opened; // addresses handed to the browser
    RecordingMidi *midiApi = nullptr;
};

// The program folder with the factory data, written once per test run.
const std::filesystem::path &FactoryProgramFolder();
// Gives a fixture program folder what the build adds to the factory data:
// the instrument libraries (linked, they are large) and the banner picture.
void AddBuiltLibrariesAndBanner(const std::filesystem::path &program);
// Copies a folder tree.
void CopyTree(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace qx::test

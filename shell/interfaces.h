// The windows of later subsystems as far as the shell reaches them. Each
// such window derives from QWidget and from its interface here; the shell
// finds the interface of a loaded window with dynamic_cast. Control
// pointers stay null until the window has built the control; the shell
// skips a null control (and its start-up step logs it).
#pragma once

#include "theory/chordrecord.h"
#include "theory/voicingtext.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace qx {

class frmPlayChord;
class ImageControl;
class PictureBox;
class ShapeControl;
class UpDown;

// The main window's panels (instrument panel, fretboard, chord lookup): the
// controls and operations that the load sequence, the menus, the toolbar
// and the user modes set, read or call.
class MainPanels {
public:
    virtual ~MainPanels() = default;
    // The panel area, placed below the toolbar of the main window.
    virtual QWidget *widget() = 0;

    // Lists: tunings, roots, formulas, added bass, the string-bound lists.
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo4 = nullptr;
    QComboBox *Combo5 = nullptr;
    QComboBox *Combo6 = nullptr;
    QComboBox *Combo8 = nullptr;
    QComboBox *Combo9 = nullptr;
    // The chord generation window's spinners: width, from-string, to-string.
    std::array<UpDown *, 3> udCGW{};
    UpDown *udNumBassStrs = nullptr;
    // The hidden dot-label options.
    std::array<QRadioButton *, 4> optDots{};
    // Chord-family filters 0..10 and "Complete Only".
    std::array<QCheckBox *, 11> ckbChordFilter{};
    QCheckBox *chkCompleteForm = nullptr;
    // String rows 1..12.
    std::array<QLineEdit *, 13> Text1{};
    std::array<QPushButton *, 13> cmdTuning{};
    std::array<UpDown *, 13> udFBTuner{};
    std::array<ImageControl *, 13> imgUp{};
    std::array<ImageControl *, 13> imgDown{};
    // Capo pictures 0..12 per capo, the capo rest pictures, the capo menu.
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

    // Operations of the panels.
    virtual void optDots_Click(int16_t index) = 0;
    virtual void FlipFretboardTB() = 0;
    virtual void FlipFBLtoR() = 0;
    virtual void LoadNewInstrument() = 0;
    virtual void DrawCGW() = 0;
    virtual void LoadFormulasToFormulaList() = 0;
    virtual void cd2SCD(int16_t index) = 0;
    virtual void CopyChordToRTB(QTextEdit *box) = 0;
    virtual void MatchScales(QTextEdit *box, const std::string &intervals) = 0;
    virtual void PlayCurrentChord(int16_t value) = 0;
    // The neck picture "Image7" (applying an instrument definition).
    virtual void setNeckPicture(const QImage &picture) = 0;

    // The chord lookup frame, the formula bar (interval cells Label8 and
    // note cells Label2, 0..23; cell 0 the added bass) and the information
    // strip.
    QGroupBox *frmChordLookup = nullptr;
    std::array<QLabel *, 24> Label8{};
    std::array<QLabel *, 24> Label2{};
    QTextEdit *rtbMatches = nullptr;
    // Capo labels 1..12 of capo 1 (the sounding note at the capo).
    std::array<QLabel *, 13> lblCapo1{};

    // Public operations that other windows call (a stand-in may leave them out).
    virtual void GetMajorScale(const std::string &root) {}
    virtual void GetFormulaScale() {}
    virtual void UpdateFormulaBar(int16_t index) {}
    virtual void DrawFretBoard(int16_t fromFret, int16_t toFret) {}
    virtual void CollapseCapo() {}
    // Moves capo n (1..3) to the fret under x (twips, relative to its handle).
    virtual void MoveCapo(int16_t capo, double x) {}
    // The label of string s of capo n.
    virtual void UpdateTransposeLabel(int16_t capo, int16_t string) {}
    virtual void CreateLow2HiList(int16_t tuning) {}
    virtual void cmdTuning_Click(int16_t index) {}
    // A width of the chord generation window chosen outside the panels (the
    // preferences window): set through udCGW(0); the rectangle and the
    // voicings follow as after a drag.
    virtual void ChangeCgwSpan(int16_t span) {}
    // The formula bar as the voicing texts read it (entries 0..23).
    virtual FormulaBarView formulaBar() const { return {}; }
    // The player window "frmPlayChord" (never shown), loaded on reference.
    virtual frmPlayChord *PlayChord() { return nullptr; }
};

// The chord diagram window "frmChordDiagram": its public variables, the
// controls that the load sequence and the user modes set, and the
// operations they call.
class ChordDiagramWindow {
public:
    virtual ~ChordDiagramWindow() = default;

    // The regeneration gate.
    bool StartupComplete = false;
    int16_t CurChordHL = 0;
    int16_t NumFrets = 0;
    int32_t OrigWndProc = 0;

    QCheckBox *chkCompleteChord = nullptr;
    QCheckBox *chkCorewise = nullptr;
    QCheckBox *chkNoRoot = nullptr;
    QCheckBox *chkNo3rd = nullptr;
    QCheckBox *chkNo5th = nullptr;
    QCheckBox *chkIncompltChord = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QCheckBox *, 12> chkBassRoot{};
    // The interval label of each inversion box.
    std::array<QLabel *, 12> lblInversion{};
    QGroupBox *Frame5 = nullptr;
    std::array<QCheckBox *, 12> chkLeadTone{};
    QCheckBox *chkMuted = nullptr;
    QCheckBox *chkOpen = nullptr;
    QCheckBox *chkDispName = nullptr;
    QCheckBox *chkIntervals = nullptr;
    QCheckBox *chkNotes = nullptr;
    QCheckBox *chkClickPlay = nullptr;
    std::array<QRadioButton *, 3> Option7{};

    // The title over the diagrams (root, symbol, slash bass, subtitle), the
    // "Lefty" box and the chord page's drop icon.
    QLabel *Label25 = nullptr;
    QCheckBox *chkLeftHandCD = nullptr;
    ImageControl *imgChord = nullptr;
    // A pending request of the reverse lookup to show one voicing: set
    // FindChordMatch and FindChordMatchStr, generate, then DisplayChords
    // with FindChordMatchIndex.
    bool FindChordMatch = false;
    std::string FindChordMatchStr;
    int32_t FindChordMatchIndex = 0;
    // The generator's stop request and its estimate of combinations.
    bool CancelCG = false;
    int64_t Estimate = 0;
    // How many voicings the last generation left in VoicingList, and the
    // open-string names of its tuning (":" before each, strings 1..N).
    int16_t VoicingCacheCount = 0;
    std::string CurrentTuningNames;
    // The record the diagram image action draws from: a whole copy of
    // CurrentChordRecord taken by FillCurrentChordRecord.
    ChordDiagramRecord ImageChordRecord;
    // Public values nothing reads.
    bool UpdateDisplay = false;
    bool vsFocus = false;
    int16_t NumCRows = 0;
    int16_t NumCCols = 0;
    // Fills CurrentChordRecord (and ImageChordRecord) from the highlighted voicing.
    virtual void FillCurrentChordRecord() {}

    virtual void CreateChords() = 0;
    virtual void DisplayChords(int32_t &first) = 0;
    virtual void Option7_Click(int16_t index) = 0;
    virtual void CopyChordToCP() = 0;
    // The inversion and lead-note rows follow the chosen formula.
    virtual void UpdateBassAndLeadToneOptions() = 0;
    virtual void UpdateInversionLabels() = 0;
};

// The fretboard and scale diagram window "frmScaleDiagram".
class ScaleDiagramWindow {
public:
    virtual ~ScaleDiagramWindow() = default;
    std::array<QRadioButton *, 3> optFretboardArea{};
    std::array<QRadioButton *, 3> Option7{};
    virtual void optFretboardArea_Click(int16_t index) = 0;
    virtual void Option7_Click(int16_t index) = 0;
};

// The chord information window "frmChordInfo".
class ChordInfoWindow {
public:
    virtual ~ChordInfoWindow() = default;
    QTextEdit *rtbInfo = nullptr;
    virtual void DrawChord2() = 0;
    virtual void DrawTAB() = 0;
};

} // namespace qx

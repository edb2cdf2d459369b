// The main window's panels: the instrument panel (tunings, string rows,
// capo, fretboard with its dots, the chord generation window and its fret
// slider) and the chord lookup panel (root, formula, added bass, filters,
// formula bar, information strip). Controls stand at fixed twips
// positions; every handler runs when its control's value changes, from
// a user or from code, as the rest of the program relies on.
#pragma once

#include "mainwindow/chordinfo.h"
#include "mainwindow/layout.h"
#include "mainwindow/lookup.h"
#include "mainwindow/panelstate.h"
#include "shell/interfaces.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStyle;
class QTimer;

namespace qx {

struct AppContext;
class ImageControl;
class QXMain;
class ShapeControl;
class UpDown;

class QXPanels : public QObject, public MainPanels {
    Q_OBJECT
public:
    QXPanels(AppContext &ctx, QXMain &main);
    ~QXPanels() override;

    QWidget *widget() override { return m_widget; }

    // The panel state the handlers keep (the tests of this folder preset it).
    PanelState &state() { return m_state; }
    const PanelState &state() const { return m_state; }

    // MainPanels: snapshots.
    ChordSelection chordSelection() const override;
    FretWindowView fretWindow() const override;
    CgwSpinners cgwSpinners() const override;
    int16_t tuningIndex() const override;
    std::string tuningName() const override;
    int16_t rootIndex() const override;
    int16_t formulaIndex() const override;
    // MainPanels: the start-up's presets.
    void prepareInfoToggle() override;
    void loadCommandButtonPictures() override;
    void loadCapoMenuPicture() override;
    void clearCapoDragging() override;
    void hideUnusedStringRows(int16_t numStrings) override;
    void loadCapoPictures(const std::string &dpiSuffix) override;
    void measureCapoHomes() override;
    void clearCapoPositions() override;
    void hideUnusedCapoSegments(int16_t numStrings) override;
    void setDiagramFrets(int16_t frets) override;
    void measureCgwHome() override;
    void resetCgwFirstFret() override;
    void boldFretLabel(int16_t fret) override;
    void presetCgwSpan(int16_t span) override;
    void setupCgwSpinners(int16_t minWidth, int16_t maxWidth, int16_t numStrings) override;
    void clearAddedBass() override;
    void hideStringBoundLists() override;
    void fillRootList() override;
    void fillAddedBassList(const std::function<void()> &perItem) override;
    void listAllFormulas(const std::function<void()> &perItem) override;
    void setTunerEditEnabled(bool enabled) override;
    void showTuningOnStringRow(int16_t string) override;
    int16_t tuningCount() const override;
    // MainPanels: operations.
    void selectTuning(int16_t listIndex) override;
    void selectRoot(int16_t listIndex) override;
    void selectFormula(int16_t listIndex) override;
    bool selectFormulaRecord(int16_t formula) override;
    void setCgwFirstFret(int16_t fret) override;
    void placeCapo1(const std::array<int16_t, 13> &capo, const std::array<int16_t, 13> &effective) override;
    void selectAddedBass(const std::string &note) override;
    void selectDotLabels(int16_t index) override;
    void setInstrumentTitle(const std::string &name) override;
    void setFretboardOrientation(const std::string &orientation) override;
    void stopTuningNoteRepeat() override;
    void setCgwWidth(int16_t width) override;
    void setCgwStrings(int16_t highString, int16_t lowString) override;
    void showCgwStringSpinners(bool visible) override;
    void setCgwWidthLimit(int16_t max) override;
    void setBassStringLimit(int16_t max) override;
    void setBassStringCount(int16_t count) override;
    void resetChordFilters(bool visible) override;
    std::array<bool, 11> chordFilters() const override;
    void setChordFilter(int16_t index, bool checked) override;
    std::vector<std::string> rootListItems() const override;
    std::vector<std::pair<std::string, int16_t>> formulaListItems() const override;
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
    void GetMajorScale(const std::string &root) override;
    void GetFormulaScale() override;
    void UpdateFormulaBar(int16_t index) override;
    void DrawFretBoard(int16_t fromFret, int16_t toFret) override;
    void CollapseCapo() override;
    void MoveCapo(int16_t capo, double x) override;
    void UpdateTransposeLabel(int16_t capo, int16_t string) override;
    void CreateLow2HiList(int16_t tuning) override;
    void cmdTuning_Click(int16_t index) override;
    void ChangeCgwSpan(int16_t span) override;
    FormulaBarView formulaBar() const override;
    frmPlayChord *PlayChord() override;

    // Handlers the controls run (public so that other windows and the
    // tests can run them as a click would).
    void Combo4_click();
    void Combo5_Click();
    void Combo6_Click();
    void Combo2_Click();
    void udCGW_Change(int index);
    void udNumBassStrs_Change();
    void udFBTuner_Change(int index);
    void Label8_Click(int index);
    void Label2_Click(int index);
    void ckbChordFilter_Click(int index);
    void chkCompleteForm_Click();
    void cmdSaveUserTuning_Click();
    void cmdDeleteTuning_Click();
    void cmdStrumInstrument_Click();
    void cmdPlayFormula_Click();
    void Text1_Click(int index);
    void Text1_KeyDown(int index, int key);
    void imgUp_Click(int index);
    void imgDown_Click(int index);
    void imgRestore_Click();
    void RedrawFretboardAndChords();
    // The chord generation window's mouse (positions in twips relative to
    // the control).
    void Image9_MouseMove(int button, double x, double y);
    void Image9_MouseUp(int button, double x, double y);
    void Image8_MouseMove(int button, double x, double y);
    void Image8_MouseUp(int button, double x, double y);
    // The capo handle and segments: index 0 the handle.
    void imgCapo1_MouseDown(int index, int button, double x, double y);
    void imgCapo1_MouseMove(int index, int button, double x, double y);
    void imgCapo1_MouseUp(int index, int button, double x, double y);

    // The geometry the controls stand at.
    const PanelLayout &layout() const { return m_layout; }
    const FormulaBar &bar() const { return m_bar; }
    const std::string &cgwDragMode() const { return m_cgwDragMode; }
    // The covering tag of capo k's segment over string s.
    bool capoCovers(int capo, int string) const;
    // Fret cell picture names as last loaded ("" for a hidden cell).
    const std::string &cellPicture(int string, int fret) const;
    bool cellVisible(int string, int fret) const;
    bool tuningRepeatRunning() const { return m_repeatString != 0; }
    // Lists: tunings, roots, formulas, added bass; two string-bound lists,
    // never shown.
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo4 = nullptr;
    QComboBox *Combo5 = nullptr;
    QComboBox *Combo6 = nullptr;
    QComboBox *Combo8 = nullptr;
    QComboBox *Combo9 = nullptr;
    // The chord generation window's spinners, never shown: width,
    // from-string, to-string.
    std::array<UpDown *, 3> udCGW{};
    // The number of bass note strings the added bass may take.
    UpDown *udNumBassStrs = nullptr;
    // The hidden dot-label options.
    std::array<QRadioButton *, 4> optDots{};
    // Chord-family filters 0..10 and "Complete Only".
    std::array<QCheckBox *, 11> ckbChordFilter{};
    QCheckBox *chkCompleteForm = nullptr;
    // String rows 1..12: the note the string is tuned to, its play-for-tuning
    // button, its tuner spinner and its up and down arrows.
    std::array<QLineEdit *, 13> Text1{};
    std::array<QPushButton *, 13> cmdTuning{};
    std::array<UpDown *, 13> udFBTuner{};
    std::array<ImageControl *, 13> imgUp{};
    std::array<ImageControl *, 13> imgDown{};
    // Capo pictures per capo (0 the handle, 1..12 the segment over each
    // string), the capo rest pictures, the capo menu.
    std::array<ImageControl *, 13> imgCapo1{};
    std::array<ImageControl *, 13> imgCapo2{};
    std::array<ImageControl *, 13> imgCapo3{};
    std::array<ImageControl *, 4> imgCapoHome1{};
    ImageControl *picCapoMenu = nullptr;
    // Hides and shows the information strip (rtbMatches).
    ImageControl *imgRestore = nullptr;
    // The instrument frame, titled with the instrument's name.
    QGroupBox *fraInstrument = nullptr;
    // The chord generation window's rectangle over the neck; the fret
    // numbers 0..24 above it.
    ShapeControl *shpCGW = nullptr;
    std::array<QLabel *, 25> lblFretPos{};
    // Save the retuned strings as a user tuning (shown after a retune);
    // delete the chosen user tuning (shown for one); play the formula's
    // notes; strum the open strings.
    QPushButton *cmdSaveUserTuning = nullptr;
    QPushButton *cmdDeleteTuning = nullptr;
    QPushButton *cmdPlayFormula = nullptr;
    QPushButton *cmdStrumInstrument = nullptr;
    // The chord lookup frame, the formula bar (interval cells Label8 and
    // note cells Label2, 0..23; cell 0 the added bass) and the information
    // strip.
    QGroupBox *frmChordLookup = nullptr;
    std::array<QLabel *, 24> Label8{};
    std::array<QLabel *, 24> Label2{};
    QTextEdit *rtbMatches = nullptr;
    // Capo labels 1..12 of capo 1 (the sounding note at the capo).
    std::array<QLabel *, 13> lblCapo1{};
    // "Tuning Status" (which tuning was deleted); the progress of a tuning
    // save.
    QLabel *lblTuning = nullptr;
    QProgressBar *pbTunings = nullptr;
    // The neck picture; the chord generation window's slider and its drag
    // surface.
    ImageControl *Image7 = nullptr;
    ImageControl *Image8 = nullptr;
    ImageControl *Image9 = nullptr;
    // Each capo's outline; the dots per string 1..12 and fret 0..24.
    std::array<ShapeControl *, 4> shpCapo{};
    std::array<std::array<ImageControl *, 25>, 13> imgStr{};
    // Capo labels of capos 2 and 3.
    std::array<QLabel *, 13> lblCapo2{};
    std::array<QLabel *, 13> lblCapo3{};
    // Hidden; cleared with the dots.
    QLabel *Label11 = nullptr;
    // The bass strings' caption (hidden, it repeats " /Add Bass") and their
    // count beside the spinner.
    QLabel *lblNumBassStrs = nullptr;
    QLabel *lblBassCount = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void nameControls();
    void buildInstrumentPanel();
    void buildLookupPanel();
    void connectHandlers();
    void applyLayout();
    void placeNeck();
    void placeFrames();
    void showBar();
    void renderMatches(const std::vector<MatchLine> &lines);
    void ShowChordSummary();
    void ShowFormulaMatches(const std::string &encoding);
    void FillAddBassList();
    void DrawStringDots(int string, int fromFret, int toFret);
    void LoadNeckPicture();
    void markFretLabels();
    void setFretLabelBold(int fret, bool bold);
    void writeTuningIndex();
    void fillTuningList();
    void applyTuningRows(int tuning);
    void playSingleNote(int note);
    void startTuningRepeat(int string);
    void finishTuningRepeat();
    void onPlayerTickEnded();
    void silenceForRetune();
    void stopApiTimer();
    void capoRelease(int index, int button, double x, double y);
    // A retune changes what the strings sound at the capo.
    void refreshTransposeLabels();
    // One arrow step of string s's tuner (+1 up, -1 down).
    void stepTuner(int string, int direction);
    void setArrowPicture(ImageControl *arrow, bool up, const char *suffix);
    void resetArrows();
    void resetCapoHandle();
    void refreshBoundCount();
    std::string tuningNoteNames() const;
    // The voicing i and its tuning texts into a chord record.
    void takeVoicing(size_t i, ChordDiagramWindow *cd, ChordDiagramRecord &r) const;
    // The main window's part of a chord record as it stands now.
    RecordFrame recordFrame(int16_t instrumentId) const;

    // The chord diagram window's regeneration gate (the panels' own flag
    // while that window does not exist): the lists and spinners open it for
    // the player's change and close it after; set through a hold that ends
    // open or closed.
    bool gateOpen() const;
    void setGate(bool open);
    ChordDiagramWindow *chordWindow() const;
    void generate(); // CreateChords and DisplayChords(0)
    // A list's choice: the first voicing highlighted, and its voicings now
    // when the gate is open; otherwise they are behind the lists until a
    // settled choice of the player's.
    void generateChoiceIfOpen();
    // The player chose in the root, formula or added bass list (keys, wheel,
    // drop-down): the voicings follow once the choice has settled, that is
    // when the list's type-ahead is over or the focus leaves the list, so
    // that keys in a row generate once, for the chord they end on.
    void choiceByPlayer();
    void chooseByLetter(QComboBox *list, int index);
    void generateSettledChoice();
    bool voicingsBehind();
    static int typeAheadInterval();
    void updateSD();
    void updateChordWindowOptions(); // lead-note and inversion options
    int16_t patch() const;

    AppContext &m_ctx;
    QXMain &m_main;
    // The panels' check boxes' style (owned by the panels' widget).
    QStyle *m_checkBoxStyle = nullptr;
    PanelState m_state;
    QWidget *m_widget = nullptr;
    PanelLayout m_layout;
    FormulaBar m_bar;
    bool m_noGate = false;

    // Controls that no other window reaches.
    std::array<QLabel *, 4> m_lookupLabels{}; // Label14, Label15, Label16
    std::array<QFrame *, 4> m_barLines{};
    std::array<std::array<std::string, 25>, 13> m_cellPictures{};
    std::array<std::array<bool, 13>, 4> m_capoCovers{};

    // Chord generation window.
    std::string m_cgwDragMode;
    int16_t m_lastSliderFirstFret = 0;
    bool m_sliderPressed = false;
    bool m_surfacePressed = false;

    // Keys.
    int m_formulaKeyState = 0;
    // The letter keys whose press came to the root or added bass list; a
    // release picks only after its own press (not a menu's letter).
    std::vector<std::pair<const QObject *, int>> m_lettersDown;
    // The player's choice in a list waiting to settle, and whether the
    // voicings shown are behind the lists' chord.
    QTimer *m_choiceSettles = nullptr;
    bool m_voicingsBehind = false;
    int32_t m_behindSinceRun = 0; // the chord window's generationRuns when marked

    // Tuning notes.
    int16_t m_lastTuningString = 0;
    int16_t m_repeatString = 0;
    int16_t m_savedTail = 0;
    int m_retuneNote = -1; // ended after its fade
    QObject *m_connectedPlayer = nullptr;
};

} // namespace qx

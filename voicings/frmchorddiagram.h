// The chord diagram window "frmChordDiagram": the generation options, the
// page of chord diagrams with its scroll bar, the toolbar, selecting,
// playing and handing on a voicing. The search itself is voicingsearch.h.
#pragma once

#include "chord/diagrampage.h"
#include "theory/formula.h"
#include "shell/interfaces.h"
#include "voicings/mainlink.h"
#include "voicings/scratchstore.h"
#include "voicings/voicingsearch.h"
#include "shell/programwindows.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <chrono>
#include <memory>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace qx {

struct AppContext;
class ImageControl;
class PictureBox;
class ShapeControl;

// The window's three diagram sizes (string spacing x fret spacing, twips).
struct DiagramSize {
    float StringSpacing;
    float FretSpacing;
    int16_t Rows;
    int16_t Cols;
    int16_t LabelFontSize;
    int16_t ChordNameFontSize;
    int16_t ChordNameFontSizeWide; // when the title is wider than the grid
    int16_t FretPositionFontSize;
    int16_t SpareFontSize;
    float ScaleFactor1;
    float ScaleFactor2;
};
const DiagramSize &DiagramSizeOf(int16_t index);

// The subtitle the title line gets from the tone boxes.
std::string ChordSubtitle(bool complete, bool noRoot, bool no3rd, bool no5th, bool incomplete,
                          const std::string &chordSymbol);

class frmChordDiagram : public QWidget, public ChordDiagramWindow {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::ChordDiagram);

    frmChordDiagram(AppContext &ctx, std::unique_ptr<MainWindowLink> link, QWidget *parent = nullptr);
    ~frmChordDiagram() override;

    // The image action's record (the application context's): a whole copy of
    // CurrentChordRecord taken by FillCurrentChordRecord.
    ChordDiagramRecord &ImageChordRecord;

    // ChordDiagramWindow.
    bool StartupComplete() const override { return m_startupComplete; }
    RegenerationHold holdRegeneration() override;
    void showVoicing(const std::string &voicing) override;
    int16_t CurChordHL() const override { return m_curChordHL; }
    int16_t NumFrets() const override { return m_numFrets; }
    std::string CurrentTuningNames() const override { return m_currentTuningNames; }
    void setCurChordHL(int16_t cell) override { m_curChordHL = cell; }
    void setNumFrets(int16_t frets) override { m_numFrets = frets; }
    void CreateChords() override;
    void DisplayChords(int32_t &first) override;
    void Option7_Click(int16_t index) override;
    void CopyChordToCP() override;
    void UpdateBassAndLeadToneOptions() override;
    void UpdateInversionLabels() override;
    void FillCurrentChordRecord() override;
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

    // The window's controls (the tests of this folder reach them).
    // "Diagram Control" (Frame2): which voicings the generation keeps
    // (complete, Corewise, incomplete, muted, no root/3rd/5th, open).
    QCheckBox *chkCompleteChord = nullptr;
    QCheckBox *chkCorewise = nullptr;
    QCheckBox *chkNoRoot = nullptr;
    QCheckBox *chkNo3rd = nullptr;
    QCheckBox *chkNo5th = nullptr;
    QCheckBox *chkIncompltChord = nullptr;
    // "Chord Inversion (Interval in Bass)" (Frame1): one box per chord tone
    // that the lowest sounding string must play.
    QGroupBox *Frame1 = nullptr;
    std::array<QCheckBox *, 12> chkBassRoot{};
    // The interval label of each inversion box.
    std::array<QLabel *, 12> lblInversion{};
    // "Lead Note" (Frame5): one box per chord tone the highest string must play.
    QGroupBox *Frame5 = nullptr;
    std::array<QCheckBox *, 12> chkLeadTone{};
    QCheckBox *chkMuted = nullptr;
    QCheckBox *chkOpen = nullptr;
    // What each diagram shows (name, intervals, notes), and whether a click plays it.
    QCheckBox *chkDispName = nullptr;
    QCheckBox *chkIntervals = nullptr;
    QCheckBox *chkNotes = nullptr;
    QCheckBox *chkClickPlay = nullptr;
    // "Size" (Frame3): the diagram size, small, middle or large.
    std::array<QRadioButton *, 3> Option7{};
    // The title over the diagrams, the "Lefty" box and the chord page's drop icon.
    QLabel *Label25 = nullptr;
    QCheckBox *chkLeftHandCD = nullptr;
    ImageControl *imgChord = nullptr;
    // Buttons 1..10: the image editor, save and copy the diagram, the
    // reverse lookup, the chord information (separators 4, 7; 8..10 hidden).
    QToolBar *Toolbar1 = nullptr;
    std::array<QAction *, 11> ToolbarButtons{}; // 1..10
    // "STOP Chord Generation", shown while a run goes on.
    QPushButton *cmdCanChordGen = nullptr;
    // The frames: "Chord Diagram Generation" around all, the option frames,
    // the frame of the page and book icons (Frame4).
    QGroupBox *fraScale = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    // The option frames' show/hide button; the count of voicings found; play
    // the highlighted chord; the run's progress.
    ImageControl *imgShowHide = nullptr;
    QLabel *Label24 = nullptr;
    QPushButton *cmdPlayChord = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    // The diagrams of the voicings found, a page at a time, and its scroll bar.
    PictureBox *Picture1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    // The song and book icons in Frame4 and the highlight squares around the icons.
    ImageControl *imgSong = nullptr;
    ImageControl *imgBook = nullptr;
    ShapeControl *shpChord = nullptr;
    ShapeControl *shpSong = nullptr;
    ShapeControl *shpBook = nullptr;

    // The window's handlers, public for the tests that drive them.
    void Toolbar1_ButtonClick(const std::string &tag);
    void VScroll1_Change();
    void cmdPlayChord_Click();
    void cmdCanChordGen_Click();
    void imgShowHide_Click();
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Picture1_MouseUp(int button, int shift, double x, double y);

    // Window state the page display keeps (read by the tests).
    float StringSpacing = 0, FretSpacing = 0;
    float GridWidth = 0, GridHeight = 0, CellWidth = 0, CellHeight = 0, GridLeft = 0, GridTop = 0;
    int16_t PageFirst = 0;
    int32_t PageLast = 0;
    int16_t PageSize = 0;
    ChordBoxTable DiagramCellTable;
    int32_t MinWindowHeight = 0;
    bool SizeReapplyPending = false;
    std::string BassInterval;
    std::string LeadInterval;
    // The scroll bar's maximum as the page display sets it (it may lie
    // below 1; the bar itself then stops at 1).
    int32_t ScrollMaximum = 0;
    // The voicings of the last generation, by number.
    ScratchStore VoicingScratchFile;

    // A run is going on (its STOP button shows); runs made so far; how
    // long a run works between turns of the message loop.
    bool generating() const override { return m_running; }
    int32_t generationRuns() const override { return GenerationRuns; }
    void showChordPageIcon() override;
    int32_t GenerationRuns = 0;
    std::chrono::milliseconds YieldInterval{25};

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    std::unique_ptr<MainWindowLink> m_link;
    // The regeneration gate, the highlighted cell and the frets a diagram
    // shows (read and set through the interface).
    bool m_startupComplete = false;
    int16_t m_curChordHL = 0;
    int16_t m_numFrets = 0;
    // A pending request to show one voicing: the search notes its number.
    bool FindChordMatch = false;
    std::string FindChordMatchStr;
    int32_t FindChordMatchIndex = 0;
    // The generator's stop request and its estimate of combinations.
    bool CancelCG = false;
    int64_t Estimate = 0;
    // How many voicings the last generation left in VoicingList, and the
    // open-string names of its tuning.
    int16_t VoicingCacheCount = 0;
    std::string m_currentTuningNames;
    // True once any size has been applied with Lg: names stay bold.
    bool m_nameBold = false;
    bool m_running = false;
    bool m_rerun = false;
    QPoint m_pressPos;
    bool m_dragging = false;
    GeneratedVoicings m_drawnVoicings;

    void build();
    void nameControls();
    void Form_Load();
    void Form_Resize();
    void applyResizeRules(int outerWidth, int outerHeight);
    void regenerate();
    void runGeneration();
    VoicingSearchInputs searchInputs() const;
    ChordRequest chordRequest() const;
    const FormulaRecord *selectedFormula() const;
    std::string selectedFormulaIntervals() const;
    void LoadVoicingPage();
    void setScrollMaximum(int32_t maximum);
    void startDrag();
    bool boxChecked(const QCheckBox *box) const;
    void setChecked(QCheckBox *box, bool on);
    void setBoxBold(QCheckBox *box, bool bold);
    DiagramEnv makeEnv();
    void connectHandlers();

    // The option handlers.
    void chkCompleteChord_Click();
    void chkNoRoot_Click();
    void chkNo3rd_Click();
    void chkNo5th_Click();
    void chkIncompltChord_Click();
    void chkCorewise_Click();
    void chkOpen_Click();
    void chkMuted_Click();
    void chkBassRoot_Click(int index);
    void chkLeadTone_Click(int index);
    void displayOption_Click();
};

} // namespace qx

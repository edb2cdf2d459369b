// frmChordPage: the chord page window. Shows the open page's chords as a
// grid of diagram cells, takes voicings dropped from the chord diagram
// window, selects, labels, reorders, plays, deletes and prints them.
#pragma once

#include "chord/diagrampage.h"
#include "pages/pagewindow.h"
#include "pages/pageview.h"
#include "theory/params.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QToolBar;

namespace qx {

struct AppContext;
class ImageControl;
class PictureBox;
struct DiagramEnv;

class frmChordPage : public QWidget, public ChordPageWindow {
    Q_OBJECT
public:
    explicit frmChordPage(AppContext &ctx);
    ~frmChordPage() override;

    // ChordPageWindow
    PageModel &pageModel() override { return m_page; }
    void ReadEChordPage(PageProgress &progress) override;
    bool SaveEChordPage() override;
    // Appends the chord to the page (the chord diagram window's
    // CopyChordToCP hands on CurrentChordRecord).
    void addChord(const ChordDiagramRecord &chord) override;

    void Form_Load();
    AppContext &context() { return m_ctx; }
    void DisplayChords4();
    void Option7_Click(int16_t index);
    void RefreshPage();
    void UpdateCommonPageInfo();
    void UpdateCurrentChordInfo();
    void SelectChordCell();
    void cmdPlayChord_Click();
    void mnuFileItem_Click(int16_t index);
    void mnuChordItem_Click(int16_t index);
    void Toolbar1_ButtonClick(const std::string &tag);
    void VScroll1_Change();
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Picture1_MouseUp(int button, int shift, double x, double y);
    void imgPopUp_MouseDown();
    void imgClose_Click();
    void imgShowHide_Click();
    // The fingering selector: the chosen item goes to label FingeringSlot
    // and the selected chord's fingering is rebuilt from the labels.
    void cmbFingering_Click();
    void cmbFingering_LostFocus();
    // A voicing dropped on the page: the chord diagram window copies its
    // highlighted voicing.
    void dropVoicing();
    // The edge scroll waiting for its pause; fireEdgeScroll runs it at once.
    bool edgeScrollPending() const;
    void fireEdgeScroll();

    // The page's state (names as the page routines use them).
    int16_t numChords() const { return m_page.NumChords; }
    int16_t MaxStringCount = 12;
    int16_t MaxFretsShown = 0;
    int16_t SelectedChord = 0;
    int16_t SelectedCell = 0;
    int16_t PreviousCell = 0;
    int16_t FirstVisible = 1;
    int16_t LastVisible = 0;
    DiagramParams PageDiagramParams;
    float StringSpacing = 300;
    float FretSpacing = 330;
    float GridWidth = 0;
    float GridHeight = 0;
    float CellWidth = 0;
    float CellHeight = 0;
    float GridOffsetX = 0;
    float GridOffsetY = 0;
    int16_t UserLabel1Lines = 0;
    int16_t UserLabel2Lines = 0;
    ChordBoxTable ChordPageLayoutTable = ChordBoxTable(301);
    bool ControlTouched = false;
    bool ScrollArmed = false;
    bool ChordAdded = false;
    bool Modified = false;
    int16_t NumCRows = 0;
    int16_t NumCCols = 0;
    int16_t DragSourceChord = -1;
    int16_t DropAfterChord = -1;
    int16_t DropCell = -1;
    float MarkerX = 0, MarkerTop = 0, MarkerBottom = 0;
    bool LabelsFocusLeft = false;
    int16_t ResizeFitRows = 0;
    int16_t ResizeFitCols = 0;
    // Counts of redraws, for those who watch the page (tests, benchmarks).
    int displayCount = 0;
    // Chords laid out by the redraws (a redraw measures what it shows).
    int measuredChords = 0;

    // The tool bar's buttons by tag ("SCP", "PPV", "DEL", ...) and the
    // "File" and "Chord" menus' items by index.
    QToolBar *Toolbar1 = nullptr;
    std::map<std::string, QAction *> toolButtons;
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFile = nullptr;
    QMenu *mnuChord = nullptr;
    std::map<int16_t, QAction *> mnuFileItem;
    std::map<int16_t, QAction *> mnuChordItem;
    // "Chord Page: " with the page's name and the chords in view, around
    // all; the control frames "Common Page Info" (Frame4), "Current Chord
    // Info" (Frame5), "Size" (Frame6) and "Diagram Control" (Frame7).
    QGroupBox *fraChordpage = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame5 = nullptr;
    QGroupBox *Frame6 = nullptr;
    QGroupBox *Frame7 = nullptr;
    // What the diagrams show: "Lefty", "Notes", "Intervals", "Name",
    // "Voicing", "Labels"; the diagram size ("Lg", "Med", "Sm").
    QCheckBox *chkLeftHandCD = nullptr;
    QCheckBox *chkDispNotes = nullptr;
    QCheckBox *chkDispIntervals = nullptr;
    QCheckBox *chkDispName = nullptr;
    QCheckBox *chkVoicing = nullptr;
    QCheckBox *chkDispLabels = nullptr;
    std::array<QRadioButton *, 3> Option7{};
    // Click-to-Play; plays the selected chord.
    QCheckBox *chkClickPlay = nullptr;
    QPushButton *cmdPlayChord = nullptr;
    // The instrument, tuning and capo the page's chords share; the selected
    // chord's instrument, tuning, capo, intervals, notes and voicing text.
    QLabel *lblComInstru = nullptr;
    QLabel *lblComTuning = nullptr;
    QLabel *lblComCapo = nullptr;
    QLabel *lblCurInstru = nullptr;
    QLabel *lblCurTuning = nullptr;
    QLabel *lblCurCapo = nullptr;
    QLabel *lblCurIntervals = nullptr;
    QLabel *lblCurNotes = nullptr;
    QLabel *lblCurAscii = nullptr;
    // The chords in view ("first - last of count").
    QLabel *Label24 = nullptr;
    // The grid of diagram cells, its rows' scroll bar and the progress of
    // a page save over it.
    PictureBox *Picture1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    // The icon by the selected chord that opens its user labels; hides and
    // shows the control frames.
    ImageControl *imgPopUp = nullptr;
    ImageControl *imgShowHide = nullptr;
    // "User Labels & Fingering": the selected chord's two labels (1..2)
    // and the box's close icon.
    QGroupBox *frmUserLabels = nullptr;
    std::array<QLineEdit *, 3> txtUser{};
    ImageControl *imgClose = nullptr;
    // The fingering row: label 0 the caption, 1..14 one per string; it
    // stays hidden (the page does not edit fingerings).
    std::array<QLabel *, 15> lblFingering{};
    QComboBox *cmbFingering = nullptr;
    int16_t FingeringSlot = 1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    DiagramEnv makeEnv();
    bool lefty() const;
    void applyPageMaxima();
    void applyVisibleRange(const VisibleRange &range);
    void showRange();
    void drawSelectionFrame(long color, int16_t cell);
    void drawMarker(long color);
    void displaySwitch(QCheckBox *box);
    void txtUser_Change(int index);
    // The canvas fills the page frame's width, its right-edge buttons beside
    // its edge; the canvas width.
    int fitCanvasToFrame(int canvasHeight);
    void layOutResize();
    void imageCommand(int16_t action, const char *title);
    void setModified() const;
    void saveAs();
    // "Saved: " or "Error saving " with the page's path.
    void reportSave(bool written, const std::string &name, const char *title);
    void save();
    void deleteChord();

    AppContext &m_ctx;
    PageModel m_page;
    bool m_closing = false;
    bool m_settingLabels = false;
    bool m_edgeTop = false;
    QTimer *m_edgeTimer = nullptr;
    // The label boxes' texts as last taken (a refused entry goes back to it).
    std::array<QString, 3> m_labelsTyped{};
};

} // namespace qx

// The fretboard and scale diagram window "frmScaleDiagram": the current
// chord or scale over a fret range of the whole neck, six formats, a note
// range, display switches, an overlay, markers and a span net; saving and
// copying the picture. The drawing itself is scales/neck.
#pragma once

#include "chord/diagramstate.h"
#include "scales/neck/patternsearch.h"
#include "scales/neck/scalediagram.h"
#include "shell/interfaces.h"
#include "shell/programwindows.h"

#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace qx {

struct AppContext;
class DrawSurface;
class ImageControl;
class PictureBox;
class UpDown;
class frmTAB;

class frmScaleDiagram : public QWidget, public ScaleDiagramWindow {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::ScaleDiagram);

    explicit frmScaleDiagram(AppContext &ctx, QWidget *parent = nullptr);
    ~frmScaleDiagram() override;

    // ScaleDiagramWindow.
    void optFretboardArea_Click(int16_t index) override;
    void Option7_Click(int16_t index) override;
    int16_t fretboardArea() const override;
    void selectSize(int16_t index) override;

    void DrawFretboard2();
    void DrawFretboardGridOnly();
    void DrawFretboardNotesOnly();
    void ResetMarkers(const std::string &which);
    void Toolbar1_ButtonClick(const std::string &tag);

    // What the window holds, for the tests and the sequence.
    const ScaleDiagramModel &model() const { return m_model; }
    ScaleDiagramModel &model() { return m_model; }
    int16_t NumFrets = 5;
    bool CancelCG = false;

    // Draws on this surface instead of the picture (tests); null: the picture.
    void recordDrawingTo(DrawSurface *surface) { m_record = surface; }
    // Changes the snapshot of the other windows before each use (tests).
    void adjustInputs(std::function<void(ScaleDiagramInputs &)> adjust) { m_adjust = std::move(adjust); }
    DrawSurface &drawSurface();
    PictureBox *picture() const { return Picture1; }

    // Marker events as the images report them (x in twips from the image's left).
    void markerMove(bool to, int slot, int button, double x);
    void markerUp(bool to, int slot);
    void markerDoubleClick(bool to, int slot);
    ImageControl *markerImage(bool to, int slot) const;

    // The note sequence: the path over the picture, the transport and the
    // New/Clear Sequence toggle (their controls stay hidden).
    void DrawFretBoardSeq(int firstFret, int lastFret, int firstStep, int lastStep, bool ringsOnly);
    void cmdMediaCntl_Click(int index);
    void cmdDisplaySeq_Click();
    void cmdPlaySeq_Click(int index);
    void cmdRefreshTab_Click();
    void cmdNewSeq_Click();
    void Command1_Click();
    bool newSequenceShowsClear() const { return m_newSeqClear; }
    // The tablature window whose pictures the sequence draws on, loaded
    // hidden on first use.
    frmTAB *tabWindow();

    // The scale pattern search over the chord generation window; refused
    // while one runs. "STOP Chord Generation" ends it.
    void CreateScales();
    const PatternSearchResult &lastSearch() const { return m_lastSearch; }

    // Toolbar buttons by position 1..11 (3, 7, 10 separators).
    QAction *toolbarButton(int position) const { return m_buttons.at(static_cast<size_t>(position)); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    DiagramEnv makeEnv();
    ScaleDiagramInputs inputs() const;
    void sizePicture(bool openStringsForm);
    void applyResizeRule();
    void placeMarkers();
    void showMarkers(bool on);
    void toggleControlStrip();
    void redraw(const char *procedure);
    void optFormat_Click(int index);
    void udSpan_Change();
    void udStrs_Change();
    void setOverlayButton(bool pressed);
    void PlaySequence(int first, int last, bool chordButton);

    AppContext &m_ctx;
    ScaleDiagramModel m_model;
    DrawSurface *m_record = nullptr;
    std::function<void(ScaleDiagramInputs &)> m_adjust;
    bool m_loading = true;
    bool m_skipRelease = false;
    bool m_newSeqClear = false;
    bool m_playTag = false;
    frmTAB *m_tab = nullptr;
    std::atomic<bool> m_cancelSearch{false};
    PatternSearchResult m_lastSearch;
    // "Sequence": the sequence transport (hidden).
    QGroupBox *fraPlayCOntrol = nullptr;

    // Buttons 1..11 (separators 3, 7, 10): save and copy the picture, the
    // overlay commands, the markers' hide/show and reset, the left-right flip.
    QToolBar *Toolbar1 = nullptr;
    std::array<QAction *, 12> m_buttons{};
    // The frames: "Fretboard Diagram and Sequence Generation" around all,
    // "Display", "Format", "Range" and "Span".
    QGroupBox *fraScale = nullptr;
    QGroupBox *fraFBAreaCtrl = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *fraScaleRangeCtrl = nullptr;
    QGroupBox *frmNetCtrl = nullptr;
    // The area drawn ("Full FretBoard", "Chord Gen Win", "Markers"), the
    // format of the notes (dots, intervals, circles, notes), the note range
    // (one or two octaves, from the root, all notes), the picture size.
    std::array<QRadioButton *, 3> optFretboardArea{};
    std::array<QRadioButton *, 6> optFormat{};
    std::array<QRadioButton *, 5> optScaleCtrl{};
    std::array<QRadioButton *, 3> Option7{};
    // "String Labels", "String Weight", "Open Strings" of the Display frame.
    QCheckBox *chkTuningLabel = nullptr;
    QCheckBox *chkStringWt = nullptr;
    QCheckBox *chkOpenNut = nullptr;
    // The span net's width in frets and strings, with their captions.
    UpDown *udSpan = nullptr;
    UpDown *udStrs = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;
    // The controls' show/hide button; the fretboard diagram itself.
    ImageControl *imgShowHide = nullptr;
    PictureBox *Picture1 = nullptr;
    // The start and stop markers per string (0 moves the group).
    std::array<ImageControl *, 13> imgFromLimit{};
    std::array<ImageControl *, 13> imgToLimit{};
    // "STOP Chord Generation" and the progress of the pattern search.
    QPushButton *cmdCanScaleGen = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};

} // namespace qx

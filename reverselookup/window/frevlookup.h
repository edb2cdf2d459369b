// The reverse lookup window "fRevLookup": its own small fretboard, tuning,
// start fret and capo; names the fretted shape, lists the readings, saves
// the list, applies a reading to the main window and takes dropped voicings.
#pragma once

#include "reverselookup/revsearch.h"
#include "reverselookup/revshape.h"
#include "chord/diagrampage.h"
#include "foundation/tunings.h"
#include "theory/params.h"
#include "shell/programwindows.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QScrollBar;
class QTimer;
class QToolButton;

namespace qx {

struct AppContext;
class ImageControl;
class PictureBox;
class ShapeControl;

class fRevLookup : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::ReverseLookup);
    explicit fRevLookup(AppContext &ctx, QWidget *parent = nullptr);
    ~fRevLookup() override;

    // ---- public members of the window
    void CollapseRLCapos();
    void Combo3_Click();
    void cmdClear_Click();
    void DrawCapos();
    void UpdateStrNotes();
    void PositionCapo(int s, int p);
    void ToggleStringNote(int index, int s);
    void DrawChord();
    void initForm();
    // Loads a voicing at a start fret; false when the start fret is not in
    // the list (the drop is refused).
    bool LoadChordIntoRevLookup(std::string &voicing, int startFret);

    // ---- handlers
    void cmdFindChord_Click();
    void cmdSaveRSList_Click();
    void List2_DblClick();
    void Combo1_Click();
    void cmbCapo_Click(int n);
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void chkLefty_Click();
    void rimgUp_Click(int s);
    void rimgDown_Click(int s);
    void udRevTuner_Change(int s);
    void rimgUp_MouseMove(int s, double x, double y); // twips, relative to the arrow
    void rimgDown_MouseMove(int s, double x, double y);
    void Timer2_Timer(int index); // 0 watches a down arrow, 1 an up arrow
    // frmRevLookup_MouseMove and Text5_MouseMove: every arrow plain.
    void plainArrows();
    // Keeps the width, holds the least height and stretches the frame and
    // the result list with the window.
    void Form_Resize();
    // A release on the capo label picture: any but the right button applies
    // the capos again.
    void imgCapo3_MouseUp(int index, int button);

    // ---- state, read by tests
    const RevMarks &marks() const { return m_marks; }
    const RevSearchResult &results() const { return m_results; }
    const RevCapos &capos() const { return m_capos; }
    const std::vector<TuningRecord> &tunings() const { return m_tunings; }
    int tunerValue(int s) const { return m_tuner[static_cast<size_t>(s)]; }
    int startFret() const;
    bool RevLookupReady = false;
    bool TunerByUser = false;
    std::string RLOrientation = "RD";

    // ---- controls (named as objectName)
    // "Reverse Chord Lookup" around all; per string and fret the marks the
    // player sets (imRLStr) over the fretboard picture.
    QGroupBox *frmRevLookup = nullptr;
    std::array<std::array<ImageControl *, 7>, 13> imRLStr{};
    ImageControl *imgRLFretBoard = nullptr;
    // Per string: the note it is tuned to, the arrows that retune it, the
    // pitch it sounds, a spare label, and its capo pictures.
    std::array<QLineEdit *, 13> Text5{};
    std::array<ImageControl *, 13> rimgUp{}, rimgDown{};
    std::array<QLineEdit *, 13> Text3{};
    std::array<QLabel *, 13> Label3{};
    std::array<ImageControl *, 13> imgCapo3{}, imgCapoAll{}; // imgCapo3[0]: the capo label picture
    std::array<ShapeControl *, 4> Shape1{};                  // only Shape1[3], the capo bar's outline
    // The tuning, the starting fret and the capos' frets.
    QComboBox *Combo1 = nullptr;
    QComboBox *Combo3 = nullptr;
    std::array<QComboBox *, 4> cmbCapo{};
    // The diagram of the chosen result.
    PictureBox *picRevLup = nullptr;
    // "(No Root) Chords", "Incomplete Chords", "Added Bass", "Lefty".
    QCheckBox *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr, *chkLefty = nullptr;
    // Search, save the results to a text file, clear the marks.
    QToolButton *cmdFindChord = nullptr, *cmdSaveRSList = nullptr, *cmdClear = nullptr;
    // The chords found, the search's progress, a scroll bar for the results.
    QListWidget *List2 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QScrollBar *VScroll2 = nullptr;
    // The repeat of a held retune arrow (down, up).
    std::array<QTimer *, 2> Timer2{};
    // Where the pointer is on the screen, in pixels; tests stand in for it.
    std::function<QPoint()> pointerPos;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void hoverArrow(int s, bool up, double x, double y);
    void showProgress(const RevProgress &p);
    void Form_Load();
    void ResetRevFretboard();
    void ShowFretRowsAboveCapo(int s);
    void FillRLChordRecord();
    void LoadRLRuler();
    void placeColumns();
    void fitCaptions();
    void setMark(int s, int mark);
    void retune(int s, int value);
    void applyTuning(int t);
    RevStringState stringState(int s) const;
    RevSearchInput searchInput() const;
    QImage picture(const std::string &name);
    double columnX(int s) const;

    AppContext &m_ctx;
    RevMarks m_marks{};
    std::array<int, 13> m_tuner{};
    std::vector<TuningRecord> m_tunings; // the window's own copy, "User Modified" last
    std::array<int16_t, 13> m_lowToHigh{};
    RevCapos m_capos;
    RevSearchResult m_results;
    RevSearchInput m_searched;
    std::array<double, 13> m_columnX{};
    DiagramParams m_params;
    ChordBoxTable m_cells;
    std::vector<ChordDiagramRecord> m_records;
    bool m_filling = false;
    int m_fixedWidth = 0; // the window's width and least height, in pixels
    int m_minHeight = 0;
    ImageControl *m_hoverImage = nullptr;
    std::string m_hoverPlain;
    QRect m_hoverRect;
};

} // namespace qx

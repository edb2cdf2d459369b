// The tablature window "frmTAB": the band view of the note sequence (meter,
// annotations, TAB staff, and the closed bands), its transport, the band
// buttons with their hover guides, annotation picking, holding and dragging
// a note on the staff, the lyrics line and the text export. No command shows it: the
// fretboard window's sequence commands draw on its pictures and load it
// hidden on first use; it is not entered in the window table.
#pragma once

#include "scales/tab/tabdraw.h"

#include <QWidget>
#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace qx {

struct AppContext;
class PictureBox;
class frmScaleDiagram;

class frmTAB : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *WindowName = "frmTAB";

    frmTAB(AppContext &ctx, frmScaleDiagram *fretboard, QWidget *parent = nullptr);
    ~frmTAB() override;

    // The band view and its hidden layer; the lyrics line under them.
    PictureBox *picTab = nullptr;    // the view
    PictureBox *picTAB_L0 = nullptr; // the layer drawn on, then copied to the view
    QLineEdit *rtbLyric = nullptr;
    TabAnnotationList TabAnnotations;
    int TabStartMeasure = 1;

    // The note held on the staff: its index, the string row of the last
    // press, its drawn copy as the drag moves it and as it was grabbed.
    int GrabbedStep = 0;
    int GrabbedString = 0;
    NoteSequence DragStep;
    NoteSequence PressedStep;
    bool Dragging = false;
    int MarkerColumn = 0; // column of the ring a drag last drew; kept between drags

    // The whole band view on the layer, copied to the view.
    void DrawView();
    void CopyTabLayer();
    void cmdOC_Click(int band); // opens or closes band 1..7 and redraws
    // The pointer over band button 1..7 (x, y in the button's twips): inside
    // its rim a guide to the band on the view, on the rim the view restored.
    void cmdOC_MouseMove(int band, double x, double y);
    long bandButtonColor(int band) const { return m_ocColor.at(static_cast<size_t>(band)); }
    void cmdMediaCntl_Click(int index); // 0 play, 1 pause, 2 stop, 3 start, 4 step forward
    void cmdNewSeq_Click();
    void Command1_Click(); // the text export
    void Command2_Click(); // the sample annotations
    void cmdForwardRepeat_Click();
    void chkShading_Click();
    // A press on the view (twips): annotation picking in the Annotations band;
    // on the staff the marker ring over its column and the note under it held.
    void picTab_MouseDown(double x, double y);
    // Moves with the left button (1) alone drag the held note's drawn copy;
    // the release shows the layer again. The sequence itself never changes.
    void picTab_MouseMove(int button, double x, double y);
    void picTab_MouseUp();
    // The lyrics line on the layer: a key (other than 15..18) erases the line
    // as printed, the change prints the new text (or, for lyrics Latin-1
    // cannot hold, refuses them and prints the lyrics kept again).
    void rtbLyric_KeyDown(int keyCode);
    void rtbLyric_Change();
    std::string statusText() const;
    double layerWidth() const;
    // Tests: what is drawn on the view and the layer goes to these instead.
    void recordDrawingTo(DrawSurface *view, DrawSurface *layer)
    {
        m_recordView = view;
        m_recordLayer = layer;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    DrawSurface &view();
    DrawSurface &layer();
    void setBandButtonColor(int band, long color);
    void ringAt(int column, long color);
    void PlayTabSequence(int first, int last);

    AppContext &m_ctx;
    frmScaleDiagram *m_fretboard;
    // The band buttons 1..7 on the view's right edge ("M", "N", "D", "B",
    // "A", "T", "L"): each opens or closes its band.
    std::array<QPushButton *, 8> cmdOC{};
    // The transport: "Play", "Pause", "Stop", "Start" (back to the first
    // step) and "End" (which plays the next step).
    std::array<QPushButton *, 5> cmdMediaCntl{};
    // Clears the sequence on a second click; its caption ("New Sequence",
    // then "Clear Sequence").
    QPushButton *cmdNewSeq = nullptr;
    QLabel *lblNewSeq = nullptr;
    // "Shade Areas" of the bands.
    QCheckBox *chkShading = nullptr;
    // The measure and beat being played.
    QStatusBar *StatusBar1 = nullptr;
    std::array<long, 8> m_ocColor{};
    DrawSurface *m_recordView = nullptr;
    DrawSurface *m_recordLayer = nullptr;
    bool m_playing = false;
    bool m_clearTag = false; // cmdNewSeq shows "Clear Sequence"
    std::string m_lyric;     // the lyrics line as printed: the last text kept
};

} // namespace qx

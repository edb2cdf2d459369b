// The tablature window "frmTAB": the band view of the note sequence (meter,
// annotations, TAB staff, and the closed bands), its transport, the band
// buttons, annotation picking and the text export. No command shows it: the
// fretboard window's sequence commands draw on its pictures and load it
// hidden on first use; it is not entered in the window table.
#pragma once

#include "scales/tab/tabdraw.h"

#include <QWidget>
#include <array>
#include <string>

class QCheckBox;
class QLabel;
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

    PictureBox *picTab = nullptr;    // the view
    PictureBox *picTAB_L0 = nullptr; // the layer drawn on, then copied to the view
    TabAnnotationList TabAnnotations;
    int TabStartMeasure = 1;

    // The whole band view on the layer, copied to the view.
    void DrawView();
    void CopyTabLayer();
    void cmdOC_Click(int band);         // opens or closes band 1..7 and redraws
    void cmdMediaCntl_Click(int index); // 0 play, 1 pause, 2 stop, 3 start, 4 step forward
    void cmdNewSeq_Click();
    void Command1_Click(); // the text export
    void Command2_Click(); // the sample annotations
    void cmdForwardRepeat_Click();
    void chkShading_Click();
    // A press on the view (twips): annotation picking in the Annotations band,
    // the marker ring over a column of the staff.
    void picTab_MouseDown(double x, double y);
    std::string statusText() const;
    double layerWidth() const;

private:
    void Form_Load();
    void PlayTabSequence(int first, int last);

    AppContext &m_ctx;
    frmScaleDiagram *m_fretboard;
    std::array<QPushButton *, 8> cmdOC{};
    std::array<QPushButton *, 5> cmdMediaCntl{};
    QPushButton *cmdNewSeq = nullptr;
    QLabel *lblNewSeq = nullptr;
    QCheckBox *chkShading = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    bool m_playing = false;
    bool m_clearTag = false; // cmdNewSeq shows "Clear Sequence"
};

} // namespace qx

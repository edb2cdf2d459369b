// The chord information window "frmChordInfo": the chord in hand as a
// diagram with its tablature column under it, and beside it the text of
// the chord, the scales that hold it and its poly-chord analysis. A double
// click on a chord or a scale of the text hands it to the main window.
#pragma once

#include "scales/tab/tablayout.h"
#include "shell/interfaces.h"
#include "theory/chordrecord.h"
#include "theory/notetables.h"
#include "theory/params.h"
#include "shell/programwindows.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QScrollBar;
class QTextEdit;

namespace qx {

struct AppContext;
class DrawSurface;
class PictureBox;

class frmChordInfo : public QWidget, public ChordInfoWindow {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::ChordInfo);

    explicit frmChordInfo(AppContext &ctx);
    ~frmChordInfo() override;

    void writeChordSummary() override;
    void writeScaleMatches(const std::string &intervals) override;
    void DrawChord2() override;
    // The tablature column under the diagram; needs the cell height of the
    // last DrawChord2.
    void DrawTAB() override;
    // Appends the poly-chord analysis of the chord in hand to the box.
    void ListPolyChords(QTextEdit *box) override;
    // The double click on the text at a character position.
    void rtbInfo_DblClick(int position);

    // Public variables shared with the other picture windows.
    int32_t picHt = 0;
    int32_t picWd = 0;

    ChordDiagramRecord InfoChordRecord;
    DiagramParams InfoDiagramParams;
    TabLayout InfoTabLayout;
    // The geometry of the last DrawChord2.
    float CellWidth = 0;
    float CellHeight = 0;
    float GridWidth = 0;
    float GridHeight = 0;

    // The chord's diagram and tablature column; a hidden scroll bar.
    PictureBox *picChordBmp = nullptr;
    QScrollBar *vscrDummy = nullptr;
    // The chord information text (names, tones, scales, poly-chords).
    QTextEdit *rtbInfo = nullptr;
    // Hidden, without a use.
    QPushButton *Command1 = nullptr;

    // Where the diagram is drawn: the picture box's own surface unless a
    // test gives another.
    DrawSurface *surfaceOverride = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initForm();
    void Form_Resize();
    DrawSurface &surface();

    AppContext &m_ctx;
    NoteTables m_tables;
    bool m_unregistered = false;
};

} // namespace qx

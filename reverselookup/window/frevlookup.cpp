/*
 * A window with a small fretboard where the user marks what each string plays, searches for every
 * chord those notes can form and hands a chosen result to the main and chord diagram windows.
 * m_marks holds one mark per string and is the window's core state; m_capos, m_tuner and the
 * window's own copy of the tunings decide which pitch each mark sounds. A cell click runs
 * ToggleStringNote, then UpdateStrNotes fills the note boxes, FillRLChordRecord writes the shared
 * current chord record and DrawChord draws the preview from it, in that order because each reads
 * what the one before wrote. The search reads the note boxes and the mark pitches, ranks the rows
 * and lists them; a double-click applies a row.
 */
#include "reverselookup/window/frevlookup.h"

#include "chord/layout.h"
#include "foundation/errorlog.h"
#include "midi/midiout.h"
#include "midi/playchord.h"
#include "platform/text.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/widgets/busyyield.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/fitcaptions.h"
#include "resources/picturenames.h"
#include "shell/appcontext.h"
#include "shell/docking.h"
#include "shell/interfaces.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"
#include "theory/spelling.h"
#include "voicings/drag/voicingdrag.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QCoreApplication>
#include <QCursor>
#include <QTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace qx {

namespace {

constexpr const char *kObject = fRevLookup::WindowName;
// The preview's string and fret pitch; the same values go to the measuring and to the drawing, so
// the cell box matches the drawn grid.
constexpr double kStringSpacing = 160;
constexpr double kFretSpacing = 176;
// The preview shows as many fret rows as the fretboard has marker rows.
constexpr int kFrets = 6;
// Top, in twips, of each string's marker cells: index 0 is the open or muted cell, 1..6 the fret
// rows from the start fret down.
const double kCellTops[7] = {2040, 2460, 2820, 3180, 3540, 3900, 4260};
// The frame and the result list in twips: the frame's top and its designed
// height, the room below it at the least window height, the list's top and
// the room under the list inside the frame.
constexpr double kFrameTop = 30;
constexpr double kFrameHeight = 6015;
constexpr double kFrameBottom = 45;
constexpr double kListTop = 5100;
constexpr double kListBottom = 60;

} // namespace

fRevLookup::fRevLookup(AppContext &ctx, QWidget *parent) : QWidget(parent, Qt::Window), m_ctx(ctx)
{
    setObjectName(kObject);
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    m_marks.fill(kRevUnmarked);
    // Only slot 1 of the records and cell boxes is used; DrawChord draws record 1 into cell 1.
    m_records.resize(2);
    m_cells.resize(2);
    // The controls must exist before Form_Load fills and places them.
    build();
    Form_Load();
}

fRevLookup::~fRevLookup() = default;

QImage fRevLookup::picture(const std::string &name)
{
    // A missing picture is logged; the control shows nothing and the window goes on.
    return programPictureOr(name, MissingPicture::Empty, [&](std::string_view missing) {
        LogError(m_ctx.foundation, kObject, "LoadPicture", 481, "Missing picture " + std::string(missing));
    });
}

void fRevLookup::build()
{
    frmRevLookup = new QGroupBox(QStringLiteral("Reverse Chord Lookup"), this);
    frmRevLookup->setObjectName("frmRevLookup");
    QFont bold(QStringLiteral("Arial"), 10, QFont::Bold);
    frmRevLookup->setFont(bold);
    frmRevLookup->setMouseTracking(true);
    frmRevLookup->installEventFilter(this);
    QWidget *f = frmRevLookup;
    QFont plain(QStringLiteral("Arial"), 8);
    // Two hover watches: index 1 serves the up arrows and index 0 the down arrows, as hoverArrow
    // picks them.
    for (int k = 0; k < 2; ++k) {
        Timer2[static_cast<size_t>(k)] = new QTimer(this);
        connect(Timer2[static_cast<size_t>(k)], &QTimer::timeout, this, [this, k] { Timer2_Timer(k); });
    }

    // The capo bar's outline, behind its pieces.
    Shape1[3] = new ShapeControl(f);
    Shape1[3]->setObjectName("Shape1_3");
    Shape1[3]->setBorderColor(0x808080);
    Shape1[3]->setBorderWidth(3);
    imgCapo3[0] = new ImageControl(f);
    imgCapo3[0]->setObjectName("imgCapo3_0");
    connect(imgCapo3[0], &ImageControl::mouseUp, this, [this](int button, int, double, double) {
        runLogged(m_ctx.foundation, kObject, "imgCapo3_MouseUp", [&] { imgCapo3_MouseUp(0, button); });
    });

    imgRLFretBoard = new ImageControl(f);
    imgRLFretBoard->setObjectName("imgRLFretBoard");
    imgRLFretBoard->setStretch(true);
    for (int s = 1; s <= 12; ++s) {
        const auto i = static_cast<size_t>(s);
        auto named = [&](QWidget *w, const char *name) {
            w->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(s));
            w->setFont(plain);
        };
        Text5[i] = new QLineEdit(f);
        named(Text5[i], "Text5");
        Text5[i]->setAlignment(Qt::AlignCenter);
        Text5[i]->setReadOnly(true);
        Text5[i]->setToolTip(QStringLiteral("String Tuned to..."));
        Text5[i]->setMouseTracking(true);
        // The filter gives the read-only tuning box its Up, Down and F1 keys and resets the arrow
        // pictures on mouse moves.
        Text5[i]->installEventFilter(this);
        rimgUp[i] = new ImageControl(f);
        named(rimgUp[i], "rimgUp");
        rimgUp[i]->setStretch(true);
        rimgDown[i] = new ImageControl(f);
        named(rimgDown[i], "rimgDown");
        rimgDown[i]->setStretch(true);
        for (ImageControl *arrow : {rimgUp[i], rimgDown[i]})
            arrow->setMouseTracking(true);
        connect(rimgUp[i], &ImageControl::mouseMove, this,
                [this, s](int, int, double x, double y) { rimgUp_MouseMove(s, x, y); });
        connect(rimgDown[i], &ImageControl::mouseMove, this,
                [this, s](int, int, double x, double y) { rimgDown_MouseMove(s, x, y); });
        connect(rimgUp[i], &ImageControl::clicked, this, [this, s] { rimgUp_Click(s); });
        connect(rimgDown[i], &ImageControl::clicked, this, [this, s] { rimgDown_Click(s); });
        // Pressing an arrow shows its pressed picture; releasing it restores the plain one.
        connect(rimgUp[i], &ImageControl::mouseDown, this,
                [this, s](int, int, double, double) { rimgUp[static_cast<size_t>(s)]->setPicture(picture("up_d")); });
        connect(rimgUp[i], &ImageControl::mouseUp, this,
                [this, s](int, int, double, double) { rimgUp[static_cast<size_t>(s)]->setPicture(picture("up")); });
        connect(rimgDown[i], &ImageControl::mouseDown, this, [this, s](int, int, double, double) {
            rimgDown[static_cast<size_t>(s)]->setPicture(picture("down_d"));
        });
        connect(rimgDown[i], &ImageControl::mouseUp, this,
                [this, s](int, int, double, double) { rimgDown[static_cast<size_t>(s)]->setPicture(picture("down")); });
        imgCapo3[i] = new ImageControl(f);
        named(imgCapo3[i], "imgCapo3");
        // The per-string capo pictures only show; index 0, the capo label, is the one that takes
        // clicks.
        imgCapo3[i]->setEnabled(false);
        imgCapoAll[i] = new ImageControl(f);
        named(imgCapoAll[i], "imgCapoAll");
        // The capo overlay lets clicks pass to the marker cell under it.
        imgCapoAll[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        for (int c = 0; c <= 6; ++c) {
            ImageControl *cell = new ImageControl(f);
            cell->setObjectName(QStringLiteral("imRLStr%1_%2").arg(s).arg(c));
            connect(cell, &ImageControl::clicked, this, [this, s, c] {
                runLogged(m_ctx.foundation, kObject, "imRLStr_Click", [&] {
                    ToggleStringNote(c, s);
                    // A changed shape no longer matches the listed results, so the list is
                    // emptied.
                    List2->clear();
                });
            });
            imRLStr[i][static_cast<size_t>(c)] = cell;
        }
        Text3[i] = new QLineEdit(f);
        named(Text3[i], "Text3");
        Text3[i]->setAlignment(Qt::AlignCenter);
        Text3[i]->setEnabled(false);
        Text3[i]->setFrame(false);
        Label3[i] = new QLabel(f);
        named(Label3[i], "Label3");
        Label3[i]->setAlignment(Qt::AlignCenter);
        Label3[i]->setStyleSheet(QStringLiteral("color: #8080FF"));
        Label3[i]->hide();
    }
    Combo1 = new QComboBox(f);
    Combo1->setObjectName("Combo1");
    Combo1->setToolTip(QStringLiteral("Set instrument tuning."));
    connect(Combo1, &QComboBox::currentIndexChanged, this,
            [this] { runLogged(m_ctx.foundation, kObject, "Combo1_Click", [&] { Combo1_Click(); }); });
    Combo3 = new QComboBox(f);
    Combo3->setObjectName("Combo3");
    Combo3->setToolTip(QStringLiteral("Set starting fret position"));
    connect(Combo3, &QComboBox::currentIndexChanged, this,
            [this] { runLogged(m_ctx.foundation, kObject, "Combo3_Click", [&] { Combo3_Click(); }); });
    for (int n = 1; n <= 3; ++n) {
        QComboBox *c = new QComboBox(f);
        c->setObjectName(QStringLiteral("cmbCapo_%1").arg(n));
        c->setToolTip(QStringLiteral("Set Capo Fret Position"));
        // Only capo 3's box is shown; capos 1 and 2 are still set through their hidden boxes when
        // a voicing is dropped.
        c->setVisible(n == 3);
        connect(c, &QComboBox::currentIndexChanged, this,
                [this, n] { runLogged(m_ctx.foundation, kObject, "cmbCapo_Click", [&] { cmbCapo_Click(n); }); });
        cmbCapo[static_cast<size_t>(n)] = c;
    }
    picRevLup = new PictureBox(f);
    picRevLup->setObjectName("picRevLup");
    picRevLup->setFont(plain);
    auto check = [&](const char *name, const char *caption, const char *tip) {
        QCheckBox *b = new QCheckBox(QString::fromLatin1(caption), f);
        b->setObjectName(name);
        b->setToolTip(QString::fromLatin1(tip));
        b->setFont(plain);
        return b;
    };
    Check4 = check("Check4", "Added Bass", "Use Low Note as Added Bass");
    Check3 = check("Check3", "Incomplete Chords", "Include Incomplete Chords");
    Check2 = check("Check2", "(No Root) Chords", "Include Chords with No Root");
    chkLefty = check("chkLefty", "Lefty", "Display Lefty Diagram");
    connect(Check4, &QCheckBox::toggled, this, [this] { Check4_Click(); });
    connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
    connect(chkLefty, &QCheckBox::toggled, this,
            [this] { runLogged(m_ctx.foundation, kObject, "chkLefty_Click", [&] { chkLefty_Click(); }); });
    auto button = [&](const char *name, const char *tip, Pic pic) {
        QToolButton *b = new QToolButton(f);
        b->setObjectName(name);
        b->setToolTip(QString::fromLatin1(tip));
        b->setIcon(QIcon(QPixmap::fromImage(picture(pictureName(pic)))));
        return b;
    };
    cmdFindChord = button("cmdFindChord", "Reverse Search Chord", Pic::FindChord16);
    cmdSaveRSList = button("cmdSaveRSList", "Save Results to Text File", Pic::Diskette16green);
    cmdClear = button("cmdClear", "Clears the Reverese Search Chord Fretboard", Pic::Eraser16);
    connect(cmdFindChord, &QToolButton::clicked, this,
            [this] { runLogged(m_ctx.foundation, kObject, "cmdFindChord_Click", [&] { cmdFindChord_Click(); }); });
    connect(cmdSaveRSList, &QToolButton::clicked, this, [this] { cmdSaveRSList_Click(); });
    connect(cmdClear, &QToolButton::clicked, this, [this] { cmdClear_Click(); });
    List2 = new QListWidget(f);
    List2->setObjectName("List2");
    List2->setFont(QFont(QStringLiteral("Monospace"), 8));
    connect(List2, &QListWidget::itemDoubleClicked, this,
            [this] { runLogged(m_ctx.foundation, kObject, "List2_DblClick", [&] { List2_DblClick(); }); });
    ProgressBar2 = new QProgressBar(f);
    ProgressBar2->setObjectName("ProgressBar2");
    ProgressBar2->hide();
    VScroll2 = new QScrollBar(Qt::Vertical, f);
    VScroll2->setObjectName("VScroll2");
    // The scroll bar stays hidden, but its width still sets the padding of each result line.
    VScroll2->setMaximum(0);
    VScroll2->hide();
}

int fRevLookup::startFret() const
{
    // Combo3 item k-1 holds fret k, so the index plus 1 is the fret; with nothing selected this
    // gives 0.
    return Combo3->currentIndex() + 1;
}

double fRevLookup::columnX(int s) const
{
    const int n = m_ctx.foundation.NumStrings;
    const bool lefty = chkLefty->isChecked();
    // Lefty mirrors the columns: with 6 strings, string 1 takes column 6's place.
    return m_columnX[static_cast<size_t>(lefty ? n - s + 1 : s)];
}

// Places every string column and the controls beside them for the
// instrument's string count (the leftmost string at 150 twips) and the
// Lefty arrangement.
void fRevLookup::placeColumns()
{
    const int n = std::clamp<int>(m_ctx.foundation.NumStrings, 1, 12);
    // The shift puts column n at 150, so column s lands at 150 + 360 (n - s): with 6 strings,
    // string 6 sits at 150, string 1 at 1950 and the right-hand controls at 2430.
    const double shift = 4140 - 360.0 * (n - 1) - 150;
    for (int s = 1; s <= 12; ++s)
        m_columnX[static_cast<size_t>(s)] = 4140 - 360.0 * (s - 1) - shift;
    for (int s = 1; s <= 12; ++s) {
        const auto i = static_cast<size_t>(s);
        // Strings beyond the count keep their own slot, left of the leftmost column; string n+1
        // lands at -210.
        const double x = s <= n ? columnX(s) : m_columnX[i];
        placeTwips(Text5[i], x, 300, 375, 285);
        placeTwips(rimgUp[i], x + 75, 600, 225, 150);
        placeTwips(rimgDown[i], x + 75, 750, 225, 150);
        placeTwips(imgCapo3[i], x, 1740, 375, 135);
        placeTwips(Text3[i], x, 4680, 375, 225);
        placeTwips(Label3[i], x, 4890, 375, 225);
        for (int c = 0; c <= 6; ++c)
            placeTwips(imRLStr[i][static_cast<size_t>(c)], x + 60, kCellTops[c], 255, 255);
    }
    // The ruler picture is drawn for the packed columns, unstretched: its
    // left edge on the leftmost column's, one column pitch per string and a
    // column's width for the last; so each string runs through its column.
    placeTwips(imgRLFretBoard, m_columnX[static_cast<size_t>(n)], 1920, 360.0 * (n - 1) + 375, 2760);
    // Kept behind the cells so the marker pictures stay on top.
    imgRLFretBoard->lower();
    const double right = 4620 - shift;
    placeTwips(Combo1, right, 300, 2895, 315);
    for (int k = 1; k <= 3; ++k)
        placeTwips(cmbCapo[static_cast<size_t>(k)], right + 30, 990 + 330.0 * (k - 1), 675, 315);
    placeTwips(Combo3, right + 30, 2430 - 400, 675, 315);
    placeTwips(picRevLup, 5340 - shift, 2430, 2175, 1575);
    // One row of the column apart, so that neighbours never share a pixel row.
    placeTwips(Check4, 5340 - shift, 4020, 2000, 240);
    placeTwips(Check3, 5340 - shift, 4260, 2000, 240);
    placeTwips(Check2, 5340 - shift, 4500, 2000, 240);
    placeTwips(chkLefty, right, 4530 - 400, 800, 255);
    placeTwips(cmdFindChord, 5340 - shift, 4740, 345, 345);
    placeTwips(cmdSaveRSList, 5700 - shift, 4740, 345, 345);
    placeTwips(cmdClear, 6060 - shift, 4740, 345, 345);
    // The frame ends 60 twips right of the diagram picture, and the window adds another 60.
    const double frameWidth = 5340 - shift + 2175 + 60;
    // The list's designed height is what the frame leaves below the list's top, 855 twips;
    // Form_Resize grows it.
    placeTwips(List2, 60, kListTop, frameWidth - 120, kFrameHeight - kListTop - kListBottom);
    // The progress bar covers the top of the list while a search runs.
    placeTwips(ProgressBar2, 90, 5100, frameWidth - 180, 255);
    placeTwips(VScroll2, frameWidth - 400, 5130, 285, 795);
    placeTwips(imgCapo3[0], 5340 - shift, 1680, 345, 225);
    placeTwips(Shape1[3], 90, 1710, 375.0 * n + 96, 195);
    Shape1[3]->lower();
    placeTwips(frmRevLookup, 30, kFrameTop, frameWidth, kFrameHeight);
    fitCaptions();
    m_fixedWidth = twipsToPixels(frameWidth + 60);
    m_minHeight = twipsToPixels(kFrameTop + kFrameHeight + kFrameBottom);
    setFixedWidth(m_fixedWidth);
    setMinimumHeight(m_minHeight);
    // Only a window shorter than the new least height is enlarged; a taller one keeps its height.
    if (height() < m_minHeight)
        resize(m_fixedWidth, m_minHeight);
    Form_Resize();
}

// The check boxes were laid out for a narrower system font: "Lefty" and the
// option column beside it are two columns of the frame, fitted as every
// window's captions are.
void fRevLookup::fitCaptions()
{
    FitCaptionColumns({{chkLefty}, {Check4, Check3, Check2}}, frmRevLookup->width() - twipsToPixels(60));
}

void fRevLookup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void fRevLookup::Form_Resize()
{
    // m_minHeight stays 0 until placeColumns has run, so resizes during construction are skipped.
    if (isMinimized() || m_minHeight == 0)
        return;
    // The width is fixed and the least height held by the window's limits;
    // what is left below the designed height goes to the frame and the list.
    const int frame = twipsToPixels(kFrameHeight) + std::max(height(), m_minHeight) - m_minHeight;
    frmRevLookup->resize(frmRevLookup->width(), frame);
    List2->resize(List2->width(), frame - List2->y() - twipsToPixels(kListBottom));
}

void fRevLookup::imgCapo3_MouseUp(int index, int button)
{
    // Only the capo label (index 0) acts, and a button value of 2 is ignored.
    if (index != 0 || button == 2)
        return;
    // The capos are recomputed first, because the notes, the capo pictures and the record all read
    // the effective capo.
    CollapseRLCapos();
    UpdateStrNotes();
    DrawCapos();
    FillRLChordRecord();
    DrawChord();
}

void fRevLookup::Form_Load()
{
    FoundationContext &f = m_ctx.foundation;
    StepRunner step(f, kObject, "Form_Load");
    step(1, [&] { RegisterDockWindow(m_ctx, this, ""); });
    step(2, [&] {
        RevLookupReady = false;
        setWindowTitle(QStringLiteral("Reverse Lookup"));
        setWindowIcon(ProgramIcon(pictureName(Pic::ReverseLookup)));
    });
    step(3, [&] {
        const MainPanels *main = m_ctx.mainPanels();
        const std::string o = main ? main->fretWindow().orientation : "RU";
        // A main fret window whose orientation starts with L gives "LD"; any other orientation, or
        // no main window, gives "RD".
        RLOrientation = !o.empty() && o[0] == 'L' ? "LD" : "RD";
    });
    step(4, [&] {
        imgCapo3[0]->setPicture(picture(pictureName(Pic::lblCapo1)));
        imgCapo3[0]->setEnabled(true);
        for (int n = 1; n <= 3; ++n) {
            QComboBox *c = cmbCapo[static_cast<size_t>(n)];
            // The box's signal is blocked while it fills, so no capo click runs before the window
            // is set up.
            QSignalBlocker block(c);
            // Items 0..NeckFretCount-1, so a capo box's index is its fret.
            for (int k = 0; k <= f.NeckFretCount - 1; ++k)
                c->addItem(QString::number(k));
            c->setCurrentIndex(0);
        }
        const QImage capo = picture(m_ctx.shell.DpiSuffix + pictureName(Pic::Capo));
        for (int s = 1; s <= 12; ++s) {
            const auto i = static_cast<size_t>(s);
            // At first, capo 3 covers every used string.
            m_capos.cover3[i] = s <= f.NumStrings;
            imgCapo3[i]->setPicture(capo);
            imgCapo3[i]->setVisible(s <= f.NumStrings);
            imgCapoAll[i]->setPicture(capo);
            imgCapoAll[i]->hide();
            rimgUp[i]->setPicture(picture("up"));
            rimgDown[i]->setPicture(picture("down"));
        }
    });
    step(5, [&] { ResetRevFretboard(); });
    // The window's own copy of the tunings: opening never rereads the file.
    step(6, [&] {
        m_tunings = f.TuningTable;
        QSignalBlocker block(Combo1);
        for (const TuningRecord &t : m_tunings)
            Combo1->addItem(toQ(t.Name));
        Combo1->setCurrentIndex(m_tunings.empty() ? -1 : 0);
        // Does nothing when there is no tuning.
        applyTuning(0);
    });
    step(7, [&] {
        QSignalBlocker block(Combo3);
        // Start frets 1..NeckFretCount-2.
        for (int k = 1; k <= f.NeckFretCount - 2; ++k)
            Combo3->addItem(QString::number(k));
        Combo3->setCurrentIndex(Combo3->count() > 0 ? 0 : -1);
    });
    step(8, [&] { placeColumns(); });
    // The blocked signal never ran this, so it is called once here: it loads the ruler, capos and
    // notes, but draws nothing while the window is not ready.
    step(9, [&] { Combo3_Click(); });
    step(10, [&] { initForm(); });
    step(11, [&] {
        const bool lefty = RLOrientation[0] == 'L';
        // Changing the check runs chkLefty_Click, which places the columns again in mirrored
        // order.
        if (chkLefty->isChecked() != lefty)
            chkLefty->setChecked(lefty);
        for (int s = f.NumStrings + 1; s <= 12; ++s)
            Text3[static_cast<size_t>(s)]->hide();
    });
    // Only from now on do Combo1 and Combo3 changes fill the record and draw.
    RevLookupReady = true;
}

void fRevLookup::closeEvent(QCloseEvent *event)
{
    UnregisterDockWindow(m_ctx, this);
    QWidget::closeEvent(event);
}

void fRevLookup::setMark(int s, int mark)
{
    const auto i = static_cast<size_t>(s);
    m_marks[i] = mark;
    for (int c = 0; c <= 6; ++c) {
        // All seven cells are redrawn: cell 0 shows muted or open, the marked row a dot and every
        // other cell an empty picture, so an unmarked string shows nothing.
        QImage pic;
        if (c == 0 && mark == kRevMuted)
            pic = picture(pictureName(Pic::Muted));
        else if (c == 0 && mark == kRevOpen)
            pic = picture(pictureName(Pic::Open));
        else if (c > 0 && mark == c)
            pic = picture(dotPictureName(Pic::Dot, ""));
        imRLStr[i][static_cast<size_t>(c)]->setPicture(pic);
    }
}

void fRevLookup::ResetRevFretboard()
{
    const int n = m_ctx.foundation.NumStrings;
    for (int s = 1; s <= 12; ++s) {
        const auto i = static_cast<size_t>(s);
        Text3[i]->clear();
        Label3[i]->clear();
        const bool used = s <= n;
        Text5[i]->setVisible(used);
        Text5[i]->setEnabled(used);
        rimgUp[i]->setVisible(used);
        rimgDown[i]->setVisible(used);
        for (ImageControl *cell : imRLStr[i]) {
            cell->setVisible(used);
            cell->setEnabled(used);
        }
        // Used strings start muted, so the search leaves them out until they are marked.
        setMark(s, used ? kRevMuted : kRevUnmarked);
    }
}

RevStringState fRevLookup::stringState(int s) const
{
    const auto i = static_cast<size_t>(s);
    RevStringState st;
    // The tuner index is clamped into the note table before it is read.
    st.tuningNote =
        m_ctx.chord.Tables.NoteTable[static_cast<size_t>(std::clamp(m_tuner[i], 0, kNoteTableSize - 1))].NoteNumber;
    st.firstFret = m_ctx.foundation.StringFirstFret[i];
    st.capo = m_capos.effective[i];
    return st;
}

void fRevLookup::ToggleStringNote(int r, int s)
{
    const int S = startFret();
    // Row 0 is the open or muted cell; rows beyond 6 and unused strings are ignored.
    if (r < 0 || r > 6 || s < 1 || s > 12 || s > m_ctx.foundation.NumStrings)
        return;
    const auto i = static_cast<size_t>(s);
    // A fret below the string's first fret cannot be played on it, so the click does nothing.
    if (r != 0 && S + r - 1 < m_ctx.foundation.StringFirstFret[i])
        return;
    // The row the capo sits on acts like the open cell: for example, start fret 3 and capo 5 give
    // capo row 3.
    const int capoRow = m_capos.effective[i] - S + 1;
    const int mark = m_marks[i];
    if (r != 0 && r != capoRow)
        setMark(s, mark == r ? kRevOpen : r);
    else
        setMark(s, mark == kRevOpen ? kRevMuted : kRevOpen);
    UpdateStrNotes();
    FillRLChordRecord();
    DrawChord();
}

void fRevLookup::UpdateStrNotes()
{
    const int S = startFret();
    for (int s = 1; s <= 12; ++s) {
        const auto i = static_cast<size_t>(s);
        const int mark = m_marks[i];
        if (mark == kRevUnmarked)
            continue;
        // Strings above the count get the label of pitch -1, which is empty.
        const int pitch = s <= m_ctx.foundation.NumStrings ? RevMarkPitch(mark, S, stringState(s)) : -1;
        Text3[i]->setText(toQ(RevPitchLabel(m_ctx.chord.Tables, pitch)));
    }
}

void fRevLookup::FillRLChordRecord()
{
    // Without a selected tuning there is nothing to fill.
    if (Combo1->currentIndex() < 0)
        return;
    FoundationContext &f = m_ctx.foundation;
    ChordDiagramRecord &r = m_ctx.CurrentChordRecord;
    const int S = startFret();
    const RevShapeText shape = RevShapeVoicing(m_marks, f.NumStrings, S, m_capos.effective);
    const TuningRecord &t = m_tunings.at(static_cast<size_t>(Combo1->currentIndex()));
    std::string notes, names;
    // Tuning notes run from the highest-numbered string down, each followed by a colon; names run
    // from string 1 up, each preceded by one.
    for (int s = f.NumStrings; s >= 1; --s)
        notes += std::to_string(stringState(s).tuningNote) + ":";
    for (int s = 1; s <= f.NumStrings; ++s)
        names += ":" + fromQ(Text5[static_cast<size_t>(s)]->text().trimmed());
    r.Voicing = shape.voicing;
    r.IntervalsShown = shape.shownIntervals;
    r.Intervals = "";
    r.TuningNotes = notes;
    r.TuningNames = names;
    r.SpareText = "";
    r.InstrumentID = f.InstrumentID;
    r.ChordName = "";
    r.FretsShown = kFrets;
    r.StringCount = f.NumStrings;
    r.StartFret = static_cast<int16_t>(S);
    r.TuningIndex = static_cast<int16_t>(Combo1->currentIndex());
    r.TuningName = t.Name;
    r.VoicingNumber = 0;
    // All twelve slots are copied, used or not.
    for (size_t j = 1; j <= 12; ++j) {
        r.Capo1[j] = m_capos.frets1[j];
        r.Capo2[j] = m_capos.frets2[j];
        r.Capo3[j] = m_capos.frets3[j];
        r.CapoPerString[j] = m_capos.effective[j];
        r.StringFirstFret[j] = f.StringFirstFret[j];
    }
}

void fRevLookup::initForm()
{
    DiagramParams &p = m_params;
    p.LabelFontSize = 12;
    p.ChordNameFontSize = 14;
    p.FretPositionFontSize = 14;
    p.SpareFontSize = 12;
    p.FormIdFontSize = 10;
    p.NutLineWeight = 3;
    p.SpareLineWeight = 1;
    p.LineWeight = 1;
    p.SpareText2 = "3";
    p.ScaleFactor1 = 1.0F;
    p.ScaleFactor2 = 1.0F;
    p.ShowChordName = kFalse;
    p.ShowFormId = kFalse;
    p.ShowCapoGraphic = kTrue;
    p.ShowCapo = kFalse;
    p.ShowFretPosition = kTrue;
    p.ShowIntervals = kFalse;
    p.ShowFingering = kFalse;
    p.ShowNotes = kFalse;
    p.ShowDots = kTrue;
    p.BoldMarks = kFalse;
    p.GridColor = "8421504";
    // Slot 1 starts as the shared current record; DrawChord refreshes it before every drawing.
    m_records[1] = m_ctx.CurrentChordRecord;
}

void fRevLookup::DrawChord()
{
    // With no start fret selected there is nothing to draw.
    if (Combo3->currentIndex() < 0)
        return;
    FoundationContext &f = m_ctx.foundation;
    m_records[1] = m_ctx.CurrentChordRecord;
    picRevLup->clear();
    for (size_t s = 1; s <= 12 && s <= static_cast<size_t>(f.NumStrings); ++s)
        m_records[1].CapoPerString[s] = m_capos.effective[s];
    DiagramEnv env(f, m_ctx.diagrams, m_ctx.chord.Formulas);
    env.CurrentChordRecord = &m_ctx.CurrentChordRecord;
    env.noteList = &m_ctx.chord.Notes;
    MeasureInput in;
    in.ChordName = m_records[1].ChordName.trimmed();
    in.Intervals = m_records[1].IntervalsShown.trimmed();
    in.TuningNames = m_records[1].TuningNames.trimmed();
    in.FretSpacing = kFretSpacing;
    in.StringSpacing = kStringSpacing;
    in.FretsShown = kFrets;
    in.GridWidth = static_cast<float>(f.NumStrings * kStringSpacing);
    in.StringCount = f.NumStrings;
    in.FretPositionText = std::to_string(startFret());
    const CellMeasure m = MeasureChordDiagram(env, picRevLup->surface(), m_params, in);
    // The cell box spans the grid from the measured offset: with 6 strings it is 960 wide and 1056
    // (6 rows of 176) high.
    m_cells[1] = ChordBox{m.OffsetX, m.OffsetY, m.OffsetX + in.GridWidth,
                          static_cast<float>(m.OffsetY + kFrets * kFretSpacing), 1};
    const bool before = m_ctx.diagrams.LeftHandedDiagram;
    // The shared left-handed flag follows this window's Lefty box only for this drawing and is
    // restored afterwards.
    m_ctx.diagrams.LeftHandedDiagram = chkLefty->isChecked();
    gDrawSingleChord(env, m_cells, m_records, 1, 1, picRevLup->surface(), f.NumStrings, 1, m_params, kFrets,
                     static_cast<float>(kStringSpacing), static_cast<float>(kFretSpacing), in.GridWidth,
                     static_cast<float>(kFrets * kFretSpacing), false);
    m_ctx.diagrams.LeftHandedDiagram = before;
    picRevLup->update();
}

void fRevLookup::LoadRLRuler()
{
    FoundationContext &f = m_ctx.foundation;
    const std::string fret = fromQ(Combo3->currentText().trimmed());
    // A ruler loads only for the orientations RD, RU, LD and LU; any other orientation leaves the
    // picture as it is.
    const bool right = RLOrientation == "RD" || RLOrientation == "RU";
    const bool left = RLOrientation == "LD" || RLOrientation == "LU";
    if (!right && !left)
        return;
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
        return s;
    };
    // A missing library or ruler is logged; the fretboard works without its picture.
    runLogged(f, kObject, "LoadRLRuler", [&] {
        const std::string ruler = right ? f.RulerGraphicR : f.RulerGraphicL;
        std::string name = upper(ruler);
        // A ruler made for the start fret is looked for under the fret text, an underscore and the
        // right-handed ruler's name; when it is found, that fret prefix goes on the ruler chosen
        // for the orientation.
        if (f.InstrumentResources.ResourceExists(upper(fret + "_" + f.RulerGraphicR), "2"))
            name = upper(fret + "_" + ruler);
        imgRLFretBoard->setPicture(f.InstrumentResources.LoadPictureFromDLL(name, 2));
    });
}

void fRevLookup::Combo3_Click()
{
    LoadRLRuler();
    CollapseRLCapos();
    UpdateStrNotes();
    DrawCapos();
    // During Form_Load the record and the drawing wait until the window is ready.
    if (RevLookupReady) {
        FillRLChordRecord();
        DrawChord();
    }
}

void fRevLookup::cmdClear_Click()
{
    runLogged(m_ctx.foundation, " fRevLookup", "Command1_Click", [&] {
        // Marks and note boxes are reset; the capo settings stay.
        ResetRevFretboard();
        List2->clear();
        picRevLup->clear();
        picRevLup->update();
    });
}

void fRevLookup::CollapseRLCapos()
{
    ComputeRevLookupCapos(m_capos, m_ctx.foundation.NumStrings, m_ctx.foundation.StringFirstFret);
}

void fRevLookup::DrawCapos()
{
    // Example: capo 5 and start fret 3 give p = 2, so rows 1 and 2 hide and the capo shows at the
    // bottom of row 3, which is fret 5.
    for (int s = 1; s <= m_ctx.foundation.NumStrings; ++s)
        PositionCapo(s, m_capos.effective[static_cast<size_t>(s)] - startFret());
}

void fRevLookup::PositionCapo(int s, int p)
{
    const auto i = static_cast<size_t>(s);
    // A capo below the start fret (p negative) hides the picture and shows every row; one beyond
    // row 6 hides the picture and every row.
    if (p >= 0 && p <= 5) {
        placeTwips(imgCapoAll[i], columnX(s), kCellTops[p + 1] + 255 - 60, 375, 135);
        imgCapoAll[i]->show();
        imgCapoAll[i]->raise();
    } else {
        imgCapoAll[i]->hide();
    }
    for (int r = 1; r <= 6; ++r) {
        const bool shown = r > p;
        imRLStr[i][static_cast<size_t>(r)]->setVisible(shown);
        imRLStr[i][static_cast<size_t>(r)]->setEnabled(shown);
    }
}

void fRevLookup::ShowFretRowsAboveCapo(int s)
{
    const auto i = static_cast<size_t>(s);
    const int S = startFret();
    for (int a = 1; a <= 6; ++a) {
        // Same rule as PositionCapo: with start fret 3 and capo 5, rows 3..6 show.
        const bool shown = a + S > m_capos.effective[i];
        imRLStr[i][static_cast<size_t>(a)]->setVisible(shown);
        imRLStr[i][static_cast<size_t>(a)]->setEnabled(shown);
    }
    // A string the capo reaches is at least muted, never unmarked.
    if (m_marks[i] == kRevUnmarked)
        setMark(s, kRevMuted);
}

void fRevLookup::cmbCapo_Click(int n)
{
    QComboBox *c = cmbCapo[static_cast<size_t>(n)];
    // A box with no selection counts as fret 0; the fret goes into slot 0, where
    // ComputeRevLookupCapos reads it.
    const auto fret = static_cast<int16_t>(std::max(c->currentIndex(), 0));
    (n == 1 ? m_capos.frets1 : n == 2 ? m_capos.frets2 : m_capos.frets3)[0] = fret;
    CollapseRLCapos();
    // Each string's rows are shown again first, since a lower capo may uncover rows that
    // PositionCapo had hidden.
    for (int s = 1; s <= m_ctx.foundation.NumStrings; ++s)
        ShowFretRowsAboveCapo(s);
    UpdateStrNotes();
    DrawCapos();
    FillRLChordRecord();
    DrawChord();
    List2->clear();
}

void fRevLookup::Check2_Click()
{
    // Any option change makes the listed results stale.
    List2->clear();
}

void fRevLookup::Check3_Click()
{
    List2->clear();
}

void fRevLookup::Check4_Click()
{
    List2->clear();
    // Added Bass and No Root are not used together: checking Added Bass unchecks No Root, which
    // clears the list again through Check2_Click.
    if (Check4->isChecked())
        Check2->setChecked(false);
}

void fRevLookup::chkLefty_Click()
{
    // Any Lefty change sets an upward orientation, LU or RU.
    RLOrientation = chkLefty->isChecked() ? "LU" : "RU";
    LoadRLRuler();
    placeColumns();
    DrawCapos();
    FillRLChordRecord();
    DrawChord();
}

// ---- tuning ---------------------------------------------------------------------

void fRevLookup::applyTuning(int t)
{
    if (t < 0 || t >= static_cast<int>(m_tunings.size()))
        return;
    // TunerByUser is cleared, so retune does nothing until an arrow sets it again.
    TunerByUser = false;
    const TuningRecord &r = m_tunings[static_cast<size_t>(t)];
    const NoteTables &tables = m_ctx.chord.Tables;
    std::array<int16_t, 13> open{};
    for (int s = 1; s <= m_ctx.foundation.NumStrings; ++s) {
        const auto i = static_cast<size_t>(s);
        Text5[i]->setText(toQ(r.NoteNames[i]));
        const int e = NoteEntryOfNumber(tables, r.Notes[i]);
        // A note number that is not in the table leaves the string's tuner index as it was.
        if (e >= 0)
            m_tuner[i] = e;
        open[i] = r.Notes[i];
    }
    // The open notes give the low-to-high string order that searchInput hands to the search.
    OrderStringsLowToHigh(open, m_ctx.foundation.NumStrings, m_lowToHigh);
}

void fRevLookup::Combo1_Click()
{
    applyTuning(Combo1->currentIndex());
    if (RevLookupReady) {
        UpdateStrNotes();
        DrawCapos();
        FillRLChordRecord();
        DrawChord();
    }
}

void fRevLookup::rimgUp_Click(int s)
{
    const int v = m_tuner[static_cast<size_t>(s)];
    // Steps up only while the next note-table entry has a name.
    if (v < kNoteTableSize - 1 && !m_ctx.chord.Tables.NoteTable[static_cast<size_t>(v + 1)].NoteName.empty()) {
        TunerByUser = true;
        retune(s, v + 1);
    }
}

void fRevLookup::rimgDown_Click(int s)
{
    const int v = m_tuner[static_cast<size_t>(s)];
    // Steps down only while above entry 0.
    if (v > 0) {
        TunerByUser = true;
        retune(s, v - 1);
    }
}

void fRevLookup::udRevTuner_Change(int s)
{
    // Retunes to the current value; this acts only when TunerByUser is set.
    retune(s, m_tuner[static_cast<size_t>(s)]);
}

void fRevLookup::retune(int s, int v)
{
    // Only a change the user made gets past here, because applyTuning clears the flag.
    if (!TunerByUser || s < 1 || s > m_ctx.foundation.NumStrings || m_tunings.empty())
        return;
    const auto i = static_cast<size_t>(s);
    // The last tuning entry is the one that takes the user's changes.
    const int u = static_cast<int>(m_tunings.size()) - 1;
    // Coming from another tuning, its notes are first copied into the last entry, so only the
    // stepped string differs; the switch runs Combo1_Click, which shows the copied notes.
    if (Combo1->currentIndex() != u) {
        const TuningRecord &from = m_tunings[static_cast<size_t>(std::max(Combo1->currentIndex(), 0))];
        TuningRecord &to = m_tunings[static_cast<size_t>(u)];
        for (int k = 1; k <= m_ctx.foundation.NumStrings; ++k) {
            to.Notes[static_cast<size_t>(k)] = from.Notes[static_cast<size_t>(k)];
            to.NoteNames[static_cast<size_t>(k)] = from.NoteNames[static_cast<size_t>(k)];
        }
        Combo1->setCurrentIndex(u);
    }
    const NoteEntry &e = m_ctx.chord.Tables.NoteTable[static_cast<size_t>(v)];
    m_tuner[i] = v;
    Text5[i]->setText(toQ(e.NoteName));
    TuningRecord &um = m_tunings[static_cast<size_t>(u)];
    um.Notes[i] = e.NoteNumber;
    um.NoteNames[i] = e.NoteName;
    // Refreshes the boxes and the low-to-high order from the edited entry.
    applyTuning(u);
    UpdateStrNotes();
    MidiOut *midi = m_ctx.midi.get();
    // With an open MIDI device, every string's channel takes the selected program and the new open
    // note sounds on the stepped string's channel at velocity 100.
    if (midi && midi->MidiDeviceOpen && Combo1->currentIndex() >= 0) {
        // The program is the main window's selected patch, or the MIDI output's own program when
        // there is no main window.
        const int16_t program = m_ctx.main ? m_ctx.main->selectedPatch() : midi->MidiProgram;
        if (MainPanels *main = m_ctx.mainPanels())
            if (frmPlayChord *player = main->PlayChord())
                player->blnProcessing = false;
        for (int k = 1; k <= m_ctx.foundation.NumStrings; ++k)
            midi->MidiSetInstrument(MidiChannelForString(k), midi->MidiBank, program);
        // The string's own channel, which skips the drum channel.
        midi->MidiChannel = MidiChannelForString(s);
        midi->MidiNoteOn(um.Notes[i], MidiChannelForString(s), 100);
    }
}

// ---- the tune arrows' hover watch and the tuning boxes' keys -----------------------

void fRevLookup::plainArrows()
{
    for (int s = 1; s <= m_ctx.foundation.NumStrings; ++s) {
        rimgUp[static_cast<size_t>(s)]->setPicture(picture("up"));
        rimgDown[static_cast<size_t>(s)]->setPicture(picture("down"));
    }
}

void fRevLookup::rimgUp_MouseMove(int s, double x, double y)
{
    hoverArrow(s, true, x, y);
}

void fRevLookup::rimgDown_MouseMove(int s, double x, double y)
{
    hoverArrow(s, false, x, y);
}

void fRevLookup::hoverArrow(int s, bool up, double x, double y)
{
    if (s < 1 || s > 12)
        return;
    const auto i = static_cast<size_t>(s);
    ImageControl *arrow = (up ? rimgUp : rimgDown)[i];
    ImageControl *other = (up ? rimgDown : rimgUp)[i];
    // The hovered arrow, its plain picture and its screen rectangle are kept for Timer2_Timer.
    m_hoverImage = arrow;
    m_hoverPlain = up ? "up" : "down";
    m_hoverRect = QRect(arrow->mapToGlobal(QPoint(0, 0)), arrow->size());
    const double w = pixelsToTwips(arrow->width());
    const double h = pixelsToTwips(arrow->height());
    QTimer *watch = Timer2[up ? 1 : 0];
    // Positions are in twips: only a point more than 15 twips inside the arrow changes pictures,
    // and not while the watch is already running.
    if (!(x > 15 && x < w - 15 && y > 15 && y < h - 15) || watch->isActive())
        return;
    for (int k = 1; k <= m_ctx.foundation.NumStrings; ++k) {
        if (k == s)
            continue;
        rimgUp[static_cast<size_t>(k)]->setPicture(picture("up"));
        rimgDown[static_cast<size_t>(k)]->setPicture(picture("down"));
    }
    arrow->setPicture(picture(up ? "up_o" : "down_o"));
    other->setPicture(picture(up ? "down" : "up"));
    // Polls every 3 ms until the pointer leaves.
    watch->start(3);
}

void fRevLookup::Timer2_Timer(int index)
{
    // pointerPos, when set, replaces the real pointer position.
    const QPoint at = pointerPos ? pointerPos() : QCursor::pos();
    const QRect &r = m_hoverRect;
    // The bounds are strict, so a pointer on the rectangle's left or top edge counts as outside.
    if (at.x() > r.left() && at.x() < r.left() + r.width() && at.y() > r.top() && at.y() < r.top() + r.height())
        return;
    // The pointer has left: the arrow goes back to its plain picture.
    if (m_hoverImage)
        m_hoverImage->setPicture(picture(m_hoverPlain));
    Timer2[static_cast<size_t>(index)]->stop();
}

bool fRevLookup::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == frmRevLookup) {
        if (type == QEvent::MouseMove)
            plainArrows();
        // Mouse moves over the frame are never consumed.
        return false;
    }
    int s = 0;
    for (int k = 1; k <= 12 && s == 0; ++k)
        if (watched == Text5[static_cast<size_t>(k)])
            s = k;
    // Not a tuning box: default handling.
    if (s == 0)
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::MouseMove) {
        plainArrows();
        return false;
    }
    if (type == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        // F1 is the box's own key here, not the main window's menu shortcut.
        event->accept();
        return true;
    }
    if (type != QEvent::KeyPress)
        return false;
    // Up and Down step the string, F1 opens the help; every key is consumed.
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Up)
        rimgUp_Click(s);
    else if (key == Qt::Key_Down)
        rimgDown_Click(s);
    else if (key == Qt::Key_F1 && m_ctx.main)
        m_ctx.main->mnuHelpItem_Click(1);
    return true;
}

// ---- the search -------------------------------------------------------------------

void fRevLookup::showProgress(const RevProgress &p)
{
    // The maximum is cut to an integer for the bar.
    ProgressBar2->setRange(0, static_cast<int>(p.maximum));
    ProgressBar2->setValue(p.value);
}

RevSearchInput fRevLookup::searchInput() const
{
    RevSearchInput in;
    const int n = m_ctx.foundation.NumStrings;
    in.stringCount = n;
    for (int s = 1; s <= n; ++s) {
        const auto i = static_cast<size_t>(s);
        // Names come from the note boxes, so UpdateStrNotes must have run first; cmdFindChord
        // calls it before this.
        in.names[i] = fromQ(Text3[i]->text());
        in.pitches[i] = RevMarkPitch(m_marks[i], startFret(), stringState(s));
    }
    in.lowToHigh = m_lowToHigh;
    in.bassStringCount = m_ctx.foundation.BassStringCount;
    // The order follows RevSearchOptions: added bass, no-root chords, incomplete chords.
    in.options = {Check4->isChecked(), Check2->isChecked(), Check3->isChecked()};
    return in;
}

void fRevLookup::cmdFindChord_Click()
{
    const int n = m_ctx.foundation.NumStrings;
    bool allMuted = true;
    for (int s = 1; s <= n; ++s)
        allMuted = allMuted && m_marks[static_cast<size_t>(s)] == kRevMuted;
    // If no string is marked (every string muted, or no strings at all), nothing is searched.
    if (allMuted)
        return;
    // The bar starts where RevProgress starts, at value 1 of 5000.
    ProgressBar2->setRange(0, 5000);
    ProgressBar2->setValue(1);
    ProgressBar2->show();
    List2->clear();
    UpdateStrNotes();
    // The input is kept so the ranking reads exactly what the search read.
    m_searched = searchInput();
    // The window stays while the search yields; a close waits for its end.
    const BusyRun run(this);
    RevProgress progress;
    QElapsedTimer sinceYield;
    sinceYield.start();
    progress.report = [&](const RevProgress &p) {
        // A long search shows its bar now and then; input waits until it ends.
        if (sinceYield.elapsed() < 25)
            return;
        showProgress(p);
        YieldWithoutInput();
        sinceYield.restart();
    };
    m_results = RevSearch(m_ctx.chord.Formulas, m_ctx.chord.Tables, m_searched, &progress);
    // The final count shows even when no report got through.
    showProgress(progress);
    RankRevRows(m_ctx.chord.Formulas, m_ctx.chord.Tables, m_searched, m_results);
    const QFontMetrics fm(List2->font());
    // Text widths are given in twips, as RevResultLine measures.
    const TextWidth width = [&](std::string_view t) {
        return static_cast<int>(pixelsToTwips(fm.horizontalAdvance(toQ(t))));
    };
    const int listWidth = static_cast<int>(pixelsToTwips(List2->width()));
    const int scrollWidth = static_cast<int>(pixelsToTwips(VScroll2->width()));
    for (const RevRow &row : m_results.rows)
        List2->addItem(toQ(RevResultLine(m_ctx.chord.Tables, row, m_results, listWidth, scrollWidth, width)));
    // "No chord found." is not a result row; the range check in List2_DblClick skips it.
    if (m_results.rows.empty())
        List2->addItem(QString::fromLatin1(kNoChordFound));
    else
        List2->setCurrentRow(0);
    ProgressBar2->hide();
}

void fRevLookup::cmdSaveRSList_Click()
{
    dialogs::FileDialogRequest req;
    req.save = true;
    req.title = "Save Reverse Search List";
    req.fileName = "ReverseSearchList.txt";
    req.defaultExt = ".txt";
    req.filter = "*.txt|*.txt";
    req.filterIndex = 1;
    // The dialog's own overwrite prompt is off; the check below asks instead.
    req.overwritePrompt = false;
    const auto chosen = dialogs::fileDialog(req, this);
    if (!chosen)
        return;
    // The name as the file system spells it, for the player; Latin-1 for the log.
    const QString name = shownPath(*chosen);
    if (std::filesystem::exists(*chosen)) {
        const int answer =
            dialogs::msgBoxText(QStringLiteral("File ") + name +
                                    QStringLiteral(" already exists. \r\nAre you sure you want to overwrite it? "),
                                dialogs::OkCancel, "Save Reverse Search List", this);
        // Any answer but OK saves nothing.
        if (answer != dialogs::Ok) {
            dialogs::msgBox("Nothing Saved!", dialogs::OkOnly, "Save Reverse Search List.", this);
            return;
        }
    }
    std::vector<std::string> lines;
    // The lines are saved as the list shows them, "No chord found." included.
    for (int k = 0; k < List2->count(); ++k)
        lines.push_back(fromQ(List2->item(k)->text()));
    std::string error;
    if (!saveAtomically(*chosen, RevExportText(lines), &error)) {
        // A failed write says so; the file that was there stays as it was.
        LogError(m_ctx.foundation, kObject, "cmdSaveRSList_Click", 75, fsName(*chosen) + ": " + error);
        dialogs::msgBoxText(QStringLiteral("Could not write ") + name + QStringLiteral(". Nothing Saved!"),
                            dialogs::OkOnly, "Save Reverse Search List.", this);
        return;
    }
    // The answer to this message is not read.
    dialogs::msgBoxText(QStringLiteral("File ") + name + QStringLiteral(" saved. "), dialogs::OkCancel,
                        "Save Reverse Search List", this);
}

// ---- drops ------------------------------------------------------------------------

void fRevLookup::dragEnterEvent(QDragEnterEvent *event)
{
    // Only dragged voicings are accepted.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kVoicingMimeType)))
        event->acceptProposedAction();
}

void fRevLookup::dropEvent(QDropEvent *event)
{
    DraggedVoicing v;
    if (!ReadVoicingMimeData(event->mimeData(), v))
        return;
    runLogged(m_ctx.foundation, kObject, "LoadChordIntoRevLookup", [&] {
        // A voicing that fails to read leaves the drop unaccepted and the window as it was.
        if (!LoadChordIntoRevLookup(v.voicing, v.startFret))
            return;
        CollapseRLCapos();
        UpdateStrNotes();
        DrawCapos();
        DrawChord();
        event->acceptProposedAction();
    });
}

bool fRevLookup::LoadChordIntoRevLookup(std::string &voicing, int S)
{
    // The start fret must be one that Combo3 offers.
    const auto items = ReadRevDrop(voicing, S, Combo3->count());
    if (!items)
        return false;
    // voicing is the caller's own string: it loses a leading colon and is made to end with one.
    if (!voicing.empty() && voicing.front() == ':')
        voicing.erase(0, 1);
    if (voicing.empty() || voicing.back() != ':')
        voicing += ':';
    // Clearing leaves every used string muted, so toggling row r marks that row and toggling row 0
    // makes the string open.
    cmdClear_Click();
    // Setting a new index runs Combo3_Click through the signal; an unchanged index runs it
    // directly, so the ruler and capos refresh either way.
    if (Combo3->currentIndex() != S - 1)
        Combo3->setCurrentIndex(S - 1);
    else
        Combo3_Click();
    const MainPanels *main = m_ctx.mainPanels();
    const FretWindowView fw = main ? main->fretWindow() : FretWindowView{};
    const int t = main ? main->tuningIndex() : 0;
    // The main window's tuning is taken when its index is one that Combo1 holds.
    if (t >= 0 && t < Combo1->count()) {
        if (Combo1->currentIndex() != t)
            Combo1->setCurrentIndex(t);
    }
    std::array<int16_t, 3> frets = {fw.capoFrets1[0], fw.capoFrets2[0], fw.capoFrets3[0]};
    // Sorted so the lowest of the fret window's capo frets goes to capo 1 and the highest to capo
    // 3: for example, frets 0, 5, 2 become 0, 2, 5.
    std::stable_sort(frets.begin(), frets.end());
    for (int n = 1; n <= 3; ++n) {
        QComboBox *c = cmbCapo[static_cast<size_t>(n)];
        // Clamped to the box's items; an unchanged index runs cmbCapo_Click directly.
        const int want = std::clamp<int>(frets[static_cast<size_t>(n - 1)], 0, c->count() - 1);
        if (c->currentIndex() != want)
            c->setCurrentIndex(want);
        else
            cmbCapo_Click(n);
    }
    // After the capo boxes are set, capo 3's frets and the effective capos are overwritten from
    // the fret window, slot 0 included, and capo 3 covers every used string.
    for (int a = 0; a <= m_ctx.foundation.NumStrings; ++a) {
        const auto i = static_cast<size_t>(a);
        m_capos.frets3[i] = fw.capoFrets1[i];
        m_capos.effective[i] = fw.effectiveCapo[i];
        if (a >= 1)
            m_capos.cover3[i] = true;
    }
    for (const RevDropItem &item : *items)
        ToggleStringNote(item.row, item.string);
    return true;
}

// ---- applying a result ------------------------------------------------------------

void fRevLookup::List2_DblClick()
{
    const int line = List2->currentRow();
    // Only real result rows apply; the "No chord found." line falls outside this range.
    if (line < 0 || line >= static_cast<int>(m_results.rows.size()))
        return;
    ChordDiagramWindow *cd = m_ctx.chordDiagram();
    // Nothing applies while the diagram window is generating.
    if (cd && cd->generating())
        return;
    MainPanels *main = m_ctx.mainPanels();
    if (!main || !cd)
        return;
    const RevRow &row = m_results.rows[static_cast<size_t>(line)];
    const std::string root = row.rec.Root;
    // The width is read before the mode change and the filter reset below.
    const int savedWidth = main->cgwSpinners().width;
    UpdateStrNotes();
    // Regeneration waits while the main window takes the reading; the one
    // generation is the request to show the voicing.
    RegenerationHold hold = cd->holdRegeneration();
    hold.keepClosed();
    if (m_ctx.main)
        m_ctx.main->mnuModeItem_Click(2);
    main->resetChordFilters(true);
    // The shared "User Modified" entry takes this window's notes first.
    const int t = Combo1->currentIndex();
    // The copy happens only when the last entry is selected and the shared table has that index.
    if (t == static_cast<int>(m_tunings.size()) - 1 && t < static_cast<int>(m_ctx.foundation.TuningTable.size()))
        m_ctx.foundation.TuningTable[static_cast<size_t>(t)] = m_tunings[static_cast<size_t>(t)];
    main->selectTuning(static_cast<int16_t>(t));
    main->setCgwWidth(static_cast<int16_t>(RevApplyWidth(savedWidth, m_marks)));
    const auto &roots = RootSpellings();
    const auto rootAt = std::find(roots.begin(), roots.end(), root);
    // A root that is not among the root spellings leaves the root selection as it was.
    if (rootAt != roots.end())
        main->selectRoot(static_cast<int16_t>(rootAt - roots.begin()));
    main->selectFormulaRecord(static_cast<int16_t>(row.formula));
    const int span = main->fretWindow().span;
    // The first fret moves down so the main window's span stays on the neck.
    main->setCgwFirstFret(static_cast<int16_t>(RevApplyFirstFret(startFret(), span, m_ctx.foundation.NeckFretCount)));
    main->placeCapo1(m_capos.frets3, m_capos.effective);
    // The added bass note is passed only when Added Bass is checked; otherwise the note is empty.
    main->selectAddedBass(Check4->isChecked() ? m_results.bassNote : std::string());
    // Each string's note and interval as the chosen chord spells them.
    const FormulaBarView bar = main->formulaBar();
    for (int s = 1; s <= m_ctx.foundation.NumStrings; ++s) {
        const auto i = static_cast<size_t>(s);
        Text3[i]->show();
        Label3[i]->clear();
        const std::string note = fromQ(Text3[i]->text());
        // The first formula-bar entry that shares the string's pitch class and whose interval is
        // one of the row's intervals wins; the colons make the match whole, so "3" is found in
        // "1:3:5" but not in "1:b3:5".
        for (const FormulaBarEntry &e : bar.entries)
            if (!e.note.empty() && SamePitchClass(m_ctx.chord.Tables, e.note, note) &&
                (":" + row.rec.Intervals + ":").find(":" + e.interval + ":") != std::string::npos) {
                Text3[i]->setText(toQ(e.note));
                Label3[i]->setText(toQ(e.interval));
                break;
            }
        // The interval label shows for every string that has a note.
        Label3[i]->setVisible(!Text3[i]->text().isEmpty());
        // The sounding marker shows its interval (the added bass its own picture).
        const int mark = m_marks[i];
        // Muted and unmarked strings keep their pictures; an open string's mark 0 selects cell 0.
        if (mark < 0)
            continue;
        if (Check4->isChecked() && s == m_results.bassString)
            imRLStr[i][static_cast<size_t>(mark)]->setPicture(picture(pictureName(Pic::dotAddB)));
        else if (!Label3[i]->text().isEmpty())
            imRLStr[i][static_cast<size_t>(mark)]->setPicture(
                picture(dotPictureName(Pic::Dot, fromQ(Label3[i]->text()))));
    }
    cd->UpdateBassAndLeadToneOptions();
    // No-root filtering applies only when the No Root option is checked and the row came from a
    // no-root pass; otherwise the complete-chord filter is set.
    const bool noRoot = Check2->isChecked() && row.noRoot;
    VoicingFilterChange change;
    change.noRoot = noRoot;
    change.completeChord = !noRoot;
    change.no3rd = false;
    change.no5th = false;
    change.incomplete = false;
    cd->setVoicingFilters(change);
    cd->clearBassRootBoxes();
    // The diagram window is asked for the shape as the marks and effective capos spell it.
    cd->showVoicing(RevApplyShapeText(m_marks, m_ctx.foundation.NumStrings, startFret(), m_capos.effective));
}

} // namespace qx

/*
 * Shows a chord page: the chord diagram records in m_page are drawn as a grid of cells on the
 * Picture1 canvas, with a vertical scroll bar, a selection frame, a pop-up label editor, and menu
 * and toolbar commands for saving, printing, image export, deleting and playing. Reading or adding
 * chords first computes the page maxima. Option7_Click then derives spacing and fonts from the
 * chosen size and lays out a sample chord. DisplayChords4 measures the visible chords, fits the
 * grid, works out the visible range, draws the chords into ChordPageLayoutTable and highlights the
 * selected cell. The mouse handlers map canvas points back to chords through that same table
 * (cells 1 to 300). The handlers share SelectedChord, SelectedCell, PreviousCell, FirstVisible,
 * LastVisible and the cell sizes, and the flags ControlTouched, ScrollArmed and m_settingLabels
 * decide when a change leads to a redraw.
 */
#include "pages/frmchordpage.h"

#include "chord/chordbox.h"
#include "chord/layout.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "foundation/instruments.h"
#include "midi/midiout.h"
#include "midi/playchord.h"
#include "pages/barprogress.h"
#include "pages/frmopen1.h"
#include "pages/pagecommands.h"
#include "pages/printing.h"
#include "pages/toolbuttons.h"
#include "platform/text.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/fitcaptions.h"
#include "resources/picturenames.h"
#include "shell/arrange.h"
#include "shell/appcontext.h"
#include "shell/docking.h"
#include "shell/interfaces.h"
#include "shell/pictures.h"
#include "theory/chorddata.h"
#include "theory/voicingtext.h"
#include "voicings/drag/voicingdrag.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qx {

namespace {

// Object name given to StepRunner and runLogged, so that logged steps name this window.
constexpr const char *kObject = ChordPageWindow::WindowName;

// Colour for the selection frame and the drop marker.
constexpr long kBlue = 16711680;
// Canvas background colour; drawing in it erases the marker and the selection frame.
constexpr long kWhite = 16777215;
// Side of the pop-up icon in twips, used both to size imgPopUp and to place it in SelectChordCell.
constexpr double kIconTwips = 255;

// Loads a named program picture for a Pic value.
QImage picture(Pic p)
{
    return ProgramPicture(pictureName(p));
}

// The pop-up icon and the close box are drawn here: small enough not to
// need a picture of their own.
QImage drawnIcon(bool close)
{
    // A transparent 16 by 16 image, so only the strokes drawn below show.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    // The close box is an X; the pop-up icon is a filled square with a downward chevron.
    if (close) {
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    } else {
        p.setBrush(QColor(255, 255, 192));
        p.drawRect(1, 1, 13, 13);
        p.drawLine(4, 6, 8, 10);
        p.drawLine(8, 10, 12, 6);
    }
    return img;
}

// Turns a bool into the kTrue or kFalse switch values that DiagramParams fields hold.
int16_t toSwitch(bool on)
{
    return on ? kTrue : kFalse;
}

} // namespace

// Controls are built before Form_Load runs, because Form_Load sets Option7 and hides VScroll1.
frmChordPage::frmChordPage(AppContext &ctx) : m_ctx(ctx)
{
    setObjectName(WindowName);
    setWindowTitle(QStringLiteral("Chord Page: "));
    buildControls();
    Form_Load();
}

frmChordPage::~frmChordPage() = default;

// Creates every child widget, places it in twips and wires its signals; ends by sizing the window
// and starting the edge-scroll timer setup.
void frmChordPage::buildControls()
{
    // Moved, not given a geometry: the corner is the frame's, so the title
    // bar opens on the screen.
    resize(twipsToPixels(11400), twipsToPixels(6900));
    move(0, 0);
    // Each toolbar button's tag is handed to Toolbar1_ButtonClick, and the returned map lets
    // buttons be looked up by tag further down.
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(16, 16));
    toolButtons = AddToolButtons(Toolbar1,
                                 {
                                     {Pic::Diskette16Black, "Save Chord Page", "SCP"},
                                     {Pic::Diskette16BlackSA, "Save Chord Page As", "SCPAS"},
                                     {Pic::Diskette16Black, nullptr, nullptr},
                                     {Pic::PrintPreview, "Print Preview", "PPV"},
                                     {Pic::Print, "Print Chord Page", "PRINT"},
                                     {Pic::Diskette16Black, nullptr, nullptr},
                                     {Pic::editCD, "Open Glimmet - Chord Diagram Editor", "PBM"},
                                     {Pic::Diskette16blue, "Save Image File (.jpg .bpm)", "SBM"},
                                     {Pic::Copy2Clipboard16, "Copy Chord Diagram to Clipboard", "C2C"},
                                     {Pic::Diskette16Black, nullptr, nullptr},
                                     {Pic::Delete, "Delete Chord", "DEL"},
                                     {Pic::ResetForm, "Reset Voicing Indication", "RVI"},
                                 },
                                 [this](const std::string &tag) { Toolbar1_ButtonClick(tag); });

    // The menu bar is drawn inside the window rather than by the platform, so resizeEvent can
    // place it above the toolbar.
    menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    mnuFile = menuBar->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName("mnuFile");
    mnuChord = menuBar->addMenu(QStringLiteral("Chord"));
    mnuChord->setObjectName("mnuChord");
    // Stores each action in the given map under its index; the index is what mnuFileItem_Click or
    // mnuChordItem_Click switches on, so the numbers here must match those cases.
    auto item = [this](QMenu *menu, std::map<int16_t, QAction *> &items, int16_t index, const char *caption,
                       bool file) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        items[index] = a;
        connect(a, &QAction::triggered, this, [this, index, file] {
            if (file)
                mnuFileItem_Click(index);
            else
                mnuChordItem_Click(index);
        });
    };
    // Indices 2, 6, 11 and 12 are also reused by Toolbar1_ButtonClick for its save and print
    // buttons.
    item(mnuFile, mnuFileItem, 2, "Save", true);
    item(mnuFile, mnuFileItem, 6, "Save As...", true);
    mnuFile->addSeparator();
    item(mnuFile, mnuFileItem, 11, "Print Preview", true);
    item(mnuFile, mnuFileItem, 12, "Print", true);
    item(mnuChord, mnuChordItem, 44, "Play Chord", false);
    item(mnuChord, mnuChordItem, 46, "Delete Chord", false);
    item(mnuChord, mnuChordItem, 50, "Open Chord Bitmap Editor", false);
    item(mnuChord, mnuChordItem, 52, "Save as Bitmap (.bmp, .jpg)", false);
    item(mnuChord, mnuChordItem, 54, "Save Diagram to Clipboard", false);
    // The image commands need the image editor and export.
    if (!m_ctx.hooks.ChordImageAction) {
        // Toolbar buttons and menu items are disabled together, so neither route reaches
        // imageCommand.
        for (QAction *a : {toolButtons["PBM"], toolButtons["SBM"], toolButtons["C2C"], mnuChordItem[50],
                           mnuChordItem[52], mnuChordItem[54]}) {
            a->setEnabled(false);
            a->setToolTip(QString::fromLatin1(kNotAvailableTip));
        }
    }

    // The page frame carries the bold font; the inner frames are given the normal font so they do
    // not inherit it.
    fraChordpage = new QGroupBox(QStringLiteral("Chord Page: "), this);
    fraChordpage->setObjectName("fraChordpage");
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    fraChordpage->setFont(bold);
    placeTwips(fraChordpage, 0, 420, 11400, 6435);
    QFont normal(QStringLiteral("Tahoma"));
    normal.setPointSizeF(8.25);

    // Builds one inner group box in the page frame at a twip position.
    auto frame = [&](const char *name, const char *caption, double l, double t, double w, double h) {
        auto *g = new QGroupBox(QString::fromLatin1(caption), fraChordpage);
        g->setObjectName(QString::fromLatin1(name));
        g->setFont(normal);
        placeTwips(g, l, t, w, h);
        return g;
    };
    Frame7 = frame("Frame7", "Diagram Control", 60, 360, 2375, 975);
    Frame4 = frame("Frame4", "Common Page Info", 2450, 360, 2925, 975);
    // The four frames lie within the page frame, the size frame too; the
    // diagram controls take the room the chord's values do not need.
    Frame5 = frame("Frame5", "Current Chord Info", 5390, 360, 4900, 975);
    Frame6 = frame("Frame6", "Size", 10305, 360, 1035, 975);

    // Each display check box is filtered so that a press or focus marks ControlTouched, and its
    // click goes to displaySwitch, which redraws only when that mark is set.
    auto check = [&](const char *name, const char *caption, const char *tip, double l, double t, bool on) {
        auto *c = new QCheckBox(QString::fromLatin1(caption), Frame7);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(QString::fromLatin1(tip));
        c->setChecked(on);
        placeTwips(c, l, t, 900, 240);
        c->installEventFilter(this);
        connect(c, &QCheckBox::clicked, this, [this, c] { displaySwitch(c); });
        return c;
    };
    // Intervals, Name and Labels start checked, matching the ShowIntervals, ShowChordName and
    // ShowUserLabel defaults that Form_Load sets.
    chkLeftHandCD = check("chkLeftHandCD", "Lefty", "Display Lefty Diagrams", 60, 210, false);
    chkDispNotes = check("chkDispNotes", "Notes", "Show Chord Notes", 60, 450, false);
    chkDispIntervals = check("chkDispIntervals", "Intervals", "Show Chord Intervals", 60, 690, true);
    chkDispName = check("chkDispName", "Name", "Show Chord Name", 1320, 210, true);
    chkVoicing = check("chkVoicing", "Voicing", "Display Chord Voicing", 1320, 450, false);
    chkDispLabels = check("chkDispLabels", "Labels", "Show User Labels", 1320, 690, true);

    // Radio index 0, 1 or 2 is the size index Option7_Click passes to PageSizeOption.
    const char *sizes[] = {"Lg", "Med", "Sm"};
    for (int i = 0; i < 3; ++i) {
        Option7[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(sizes[i]), Frame6);
        QRadioButton *o = Option7[static_cast<size_t>(i)];
        o->setObjectName(QStringLiteral("Option7_%1").arg(i));
        o->setToolTip(QStringLiteral("Set size of chord diagrams"));
        placeTwips(o, 60, 200 + 240 * i, 900, 240);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option7_Click(static_cast<int16_t>(i)); });
    }

    // Creates a label in the given frame; a null name leaves a caption label unnamed.
    auto label = [&](QGroupBox *g, const char *name, const char *text, double l, double t, double w) {
        auto *x = new QLabel(QString::fromLatin1(text), g);
        if (name)
            x->setObjectName(QString::fromLatin1(name));
        x->setFont(normal);
        placeTwips(x, l, t, w, 220);
        return x;
    };
    label(Frame4, nullptr, "Instr:", 60, 210, 600);
    label(Frame4, nullptr, "Tuning:", 60, 450, 600);
    label(Frame4, nullptr, "Capo:", 60, 690, 600);
    lblComInstru = label(Frame4, "lblComInstru", "", 720, 210, 2150);
    lblComTuning = label(Frame4, "lblComTuning", "", 720, 450, 2150);
    lblComCapo = label(Frame4, "lblComCapo", "", 720, 690, 2150);
    label(Frame5, nullptr, "Instr:", 60, 210, 600);
    label(Frame5, nullptr, "Tuning:", 60, 450, 600);
    label(Frame5, nullptr, "Capo:", 60, 690, 600);
    label(Frame5, nullptr, "Intervals", 2400, 210, 700);
    label(Frame5, nullptr, "Notes", 2400, 450, 700);
    label(Frame5, nullptr, "Ascii", 2400, 690, 700);
    lblCurInstru = label(Frame5, "lblCurInstru", "", 720, 210, 1650);
    lblCurTuning = label(Frame5, "lblCurTuning", "", 720, 450, 1650);
    lblCurCapo = label(Frame5, "lblCurCapo", "", 720, 690, 1650);
    lblCurIntervals = label(Frame5, "lblCurIntervals", "", 3100, 210, 1740);
    lblCurNotes = label(Frame5, "lblCurNotes", "", 3100, 450, 1740);
    lblCurAscii = label(Frame5, "lblCurAscii", "", 3100, 690, 1740);
    // The current-chord values are shown in green to set them apart from their captions.
    for (QLabel *l : {lblCurInstru, lblCurTuning, lblCurCapo, lblCurIntervals, lblCurNotes, lblCurAscii})
        l->setStyleSheet(QStringLiteral("color: green"));
    for (QGroupBox *g : {Frame7, Frame4, Frame5, Frame6})
        FitFrameCaptions(g);

    // Toggles the four control frames through imgShowHide_Click.
    imgShowHide = new ImageControl(fraChordpage);
    imgShowHide->setObjectName("imgShowHide");
    imgShowHide->setPicture(picture(Pic::minimize_u));
    imgShowHide->setToolTip(QStringLiteral("Hide Chord Diagram Controls"));
    placeTwips(imgShowHide, 11250, 150, 195, 195);
    connect(imgShowHide, &ImageControl::clicked, this, [this] { imgShowHide_Click(); });

    // Right-aligned label that showRange fills with the visible range text.
    Label24 = new QLabel(fraChordpage);
    Label24->setObjectName("Label24");
    Label24->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(Label24, 9000, 1350, 1700, 240);
    chkClickPlay = new QCheckBox(fraChordpage);
    chkClickPlay->setObjectName("chkClickPlay");
    chkClickPlay->setToolTip(QStringLiteral("Click-to-Play: Play chords when clicked"));
    placeTwips(chkClickPlay, 10890, 1380, 195, 225);
    cmdPlayChord = new QPushButton(fraChordpage);
    cmdPlayChord->setObjectName("cmdPlayChord");
    cmdPlayChord->setToolTip(QStringLiteral(" Play Current Chord "));
    cmdPlayChord->setIcon(QIcon(QPixmap::fromImage(picture(Pic::PickBlue16))));
    placeTwips(cmdPlayChord, 11160, 1320, 315, 315);
    connect(cmdPlayChord, &QPushButton::clicked, this, [this] { cmdPlayChord_Click(); });

    // The drawing canvas; its mouse signals carry points in the same units as scaleWidth and
    // scaleHeight, which the handlers compare them against.
    Picture1 = new PictureBox(fraChordpage);
    Picture1->setObjectName("Picture1");
    Picture1->setBackColor(kWhite);
    Picture1->surface().setFontName("Arial");
    Picture1->surface().setFontSize(8.25);
    placeTwips(Picture1, 60, 1680, 11445, 4635);
    Picture1->setAcceptDrops(true);
    // The filter lets the canvas accept dragged voicings.
    Picture1->installEventFilter(this);
    connect(Picture1, &PictureBox::mouseDown, this,
            [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); });
    connect(Picture1, &PictureBox::mouseMove, this,
            [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); });
    connect(Picture1, &PictureBox::mouseUp, this,
            [this](int b, int s, double x, double y) { Picture1_MouseUp(b, s, x, y); });

    // The scroll value is the index of the first visible chord; the range stays 1 to 1 and the bar
    // stays hidden until applyVisibleRange sets real values.
    VScroll1 = new QScrollBar(Qt::Vertical, fraChordpage);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setRange(1, 1);
    placeTwips(VScroll1, 11220, 1710, 255, 4605);
    VScroll1->hide();
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    // Progress bar over the top of the canvas, driven by SaveEChordPage and hidden again after it.
    ProgressBar1 = new QProgressBar(Picture1);
    ProgressBar1->setObjectName("ProgressBar1");
    placeTwips(ProgressBar1, 0, 0, 11415, 255);
    ProgressBar1->hide();

    // Pop-up icon that SelectChordCell moves next to the selected cell; it stays hidden until the
    // page has chords.
    imgPopUp = new ImageControl(Picture1);
    imgPopUp->setObjectName("imgPopUp");
    imgPopUp->setToolTip(QStringLiteral(" Open User Labels "));
    imgPopUp->setPicture(drawnIcon(false));
    imgPopUp->setStretch(true);
    placeTwips(imgPopUp, 0, 0, kIconTwips, kIconTwips);
    imgPopUp->hide();
    connect(imgPopUp, &ImageControl::mouseDown, this, [this] { imgPopUp_MouseDown(); });

    // Floating editor for the selected chord's two user labels, shown by imgPopUp_MouseDown.
    frmUserLabels = new QGroupBox(QStringLiteral("User Labels && Fingering"), Picture1);
    frmUserLabels->setObjectName("frmUserLabels");
    frmUserLabels->setStyleSheet(QStringLiteral("QGroupBox { background: #f0f0f0; color: #c04000; }"));
    placeTwips(frmUserLabels, 2580, 1290, 2625, 1815);
    // Only slots 1 and 2 of txtUser are used; Return in one box moves focus to the other and
    // redraws the page.
    for (int i = 1; i <= 2; ++i) {
        auto *l = new QLabel(QStringLiteral("%1:").arg(i), frmUserLabels);
        placeTwips(l, 30, i == 1 ? 270 : 600, 200, 240);
        auto *t = new QLineEdit(frmUserLabels);
        t->setObjectName(QStringLiteral("txtUser_%1").arg(i));
        t->setStyleSheet(QStringLiteral("background: #ffffc0"));
        placeTwips(t, 240, i == 1 ? 240 : 570, 2295, 285);
        t->installEventFilter(this);
        connect(t, &QLineEdit::textChanged, this, [this, i] { txtUser_Change(i); });
        connect(t, &QLineEdit::returnPressed, this, [this, i] {
            txtUser[static_cast<size_t>(i == 1 ? 2 : 1)]->setFocus();
            RefreshPage();
        });
        txtUser[static_cast<size_t>(i)] = t;
    }
    imgClose = new ImageControl(frmUserLabels);
    imgClose->setObjectName("imgClose");
    imgClose->setPicture(drawnIcon(true));
    placeTwips(imgClose, 2370, 30, 165, 165);
    connect(imgClose, &ImageControl::clicked, this, [this] { imgClose_Click(); });
    // Slot 0 holds the row caption; slots 1 to 14 hold one fingering mark per string.
    lblFingering[0] = new QLabel(QStringLiteral("Fingering"), frmUserLabels);
    placeTwips(lblFingering[0], 30, 930, 900, 240);
    for (int i = 1; i <= 14; ++i) {
        lblFingering[static_cast<size_t>(i)] = new QLabel(QStringLiteral("-"), frmUserLabels);
        lblFingering[static_cast<size_t>(i)]->setObjectName(QStringLiteral("lblFingering_%1").arg(i));
        // String 1 at the right end of the row.
        placeTwips(lblFingering[static_cast<size_t>(i)], 2400 - 150 * i, 1200, 150, 240);
    }
    // Finger choices for one string; the picked text goes to the label at FingeringSlot.
    cmbFingering = new QComboBox(frmUserLabels);
    cmbFingering->setObjectName("cmbFingering");
    for (const char *finger : {"-", "T", "1", "2", "3", "4"})
        cmbFingering->addItem(QString::fromLatin1(finger));
    placeTwips(cmbFingering, 30, 1450, 700, 285);
    cmbFingering->hide();
    cmbFingering->installEventFilter(this);
    connect(cmbFingering, &QComboBox::activated, this, [this] { cmbFingering_Click(); });
    // The page does not edit fingerings: the row keeps its texts unseen.
    for (QLabel *l : lblFingering)
        l->hide();
    FitFrameCaptions(frmUserLabels);
    frmUserLabels->hide();

    // The final height adds the menu bar and toolbar above the page frame.
    resize(twipsToPixels(11700), twipsToPixels(6900) + menuBar->sizeHint().height() + Toolbar1->sizeHint().height());
    // The canvas and the buttons at its right edge were laid out a little
    // past the page frame: held inside it, as a resize places them.
    fitCanvasToFrame(Picture1->height());
    // A single-shot 100 ms timer: Picture1_MouseMove starts it only when it is idle, so a drag
    // held at an edge scrolls at most one step per interval.
    m_edgeTimer = new QTimer(this);
    m_edgeTimer->setSingleShot(true);
    m_edgeTimer->setInterval(100);
    connect(m_edgeTimer, &QTimer::timeout, this, [this] { fireEdgeScroll(); });
}

// Sets the page to empty, registers the window for docking and loads the diagram defaults used
// until a size is chosen.
void frmChordPage::Form_Load()
{
    RegisterDockWindow(m_ctx, this, std::string());
    ControlTouched = false;
    // The page's own scroll values never reach the handler (signals
    // blocked), so the first change the player makes counts.
    ScrollArmed = true;
    setWindowIcon(ProgramIcon(pictureName(Pic::ChordPage)));
    // Twelve strings is the default until chords give the page's own maximum.
    MaxStringCount = 12;
    ChordAdded = false;
    m_page.NumChords = 0;
    VScroll1->hide();
    // A page is open once one is read (the opener says so): a window the
    // start-up restores empty leaves Add Chord Page working.
    ChordPageLayoutTable.assign(301, ChordBox{});
    DiagramParams &p = PageDiagramParams;
    p.LabelFontSize = 10;
    p.ChordNameFontSize = 10;
    p.FretPositionFontSize = 10;
    p.FormIdFontSize = 6;
    p.CapoLabelFontSize = 20;
    p.TuningFontSize = 20;
    p.ChordNameBold = kTrue;
    p.SpareFontSize = 8;
    p.NutLineWeight = 3;
    p.SpareLineWeight = 1;
    p.LineWeight = 1;
    p.SpareText1 = "3";
    p.UserLabel1FontSize = 8;
    p.UserLabel2FontSize = 8;
    p.ScaleFactor1 = 1.0F;
    p.ScaleFactor2 = 1.0F;
    p.ShowFormId = kFalse;
    p.ShowCapoGraphic = kTrue;
    p.ShowIntervals = kTrue;
    p.ShowFingering = kFalse;
    p.ShowNotes = kFalse;
    p.ShowUserLabel1 = kTrue;
    p.ShowUserLabel2 = kTrue;
    p.ShowDots = kTrue;
    p.ShowChordName = kTrue;
    p.ShowFretPosition = kTrue;
    p.GridColor = "0";
    p.NutColor = "0";
    // Default spacings in twips; Option7_Click replaces them with the chosen size's values once
    // chords exist.
    StringSpacing = 300;
    FretSpacing = 330;
    // With no chords Option7_Click returns at once, so only the radio state is set here.
    Option7[1]->setChecked(true);
    Option7_Click(1);
}

// Loads a page into m_page, cleans each chord's name, and if any chords were read selects the
// first one and draws the page at medium size.
void frmChordPage::ReadEChordPage(PageProgress &progress)
{
    // The window stays while the read yields; a close waits for its end.
    const BusyRun run(this);
    ::qx::ReadEChordPage(m_ctx.foundation, m_ctx.chord.Tables, m_page, progress, m_ctx.shell.ChordPageModified);
    // Names are cleaned here once; the view measures only what shows.
    for (int i = 1; i <= m_page.NumChords; ++i)
        DropAllVariantsText(m_page.PageChords[static_cast<size_t>(i)]);
    // The pop-up icon only has a chord to point at when the page has chords.
    if (m_page.NumChords > 0)
        imgPopUp->show();
    applyPageMaxima();
    MaxFretsShown = ComputePageMaxima(m_page.PageChords, m_page.NumChords, 0).MaxFretsShown;
    // A read page starts at medium size with its first chord and first cell selected;
    // ControlTouched is set so the display switches can redraw from the start.
    if (m_page.NumChords > 0) {
        Option7[1]->setChecked(true);
        SelectedChord = 1;
        PreviousCell = 1;
        SelectedCell = 1;
        Option7_Click(1);
        UpdateCommonPageInfo();
        UpdateCurrentChordInfo();
        ControlTouched = true;
        DisplayChords4();
    }
    // Cleared so that a read page is not taken as one to which a chord was just added.
    ChordAdded = false;
}

// Writes the page while showing progress on ProgressBar1; the bar is hidden afterwards and the
// write's success is returned.
bool frmChordPage::SaveEChordPage()
{
    const BusyRun run(this);
    BarProgress progress(ProgressBar1);
    const bool written = ::qx::SaveEChordPage(m_ctx.foundation, m_page, progress, m_ctx.shell.ChordPageModified);
    ProgressBar1->hide();
    return written;
}

// Takes the largest string count and frets shown across the page, passing 0 where addChord passes
// the foundation's DiagramFrets.
void frmChordPage::applyPageMaxima()
{
    const PageMaxima m = ComputePageMaxima(m_page.PageChords, m_page.NumChords, 0);
    MaxStringCount = m.MaxStringCount;
    MaxFretsShown = m.MaxFretsShown;
}

// Builds a fresh diagram environment for each draw; when the chord diagram window is open, its
// title goes into Label25.
DiagramEnv frmChordPage::makeEnv()
{
    DiagramEnv env(m_ctx.foundation, m_ctx.diagrams, m_ctx.chord.Formulas);
    env.noteList = &m_ctx.chord.Notes;
    if (ChordDiagramWindow *cd = m_ctx.chordDiagram())
        env.chordWindow.Label25 = cd->title();
    return env;
}

// A partly checked box counts as lefty too, since only Unchecked means right-handed.
bool frmChordPage::lefty() const
{
    return chkLeftHandCD->checkState() != Qt::Unchecked;
}

// ---- Adding ----------------------------------------------------------------------

void frmChordPage::addChord(const ChordDiagramRecord &chord)
{
    PageInstrument inst;
    inst.StringFirstFret = m_ctx.foundation.StringFirstFret;
    inst.StringLineWeights = m_ctx.foundation.StringLineWeights;
    inst.DiagramFrets = m_ctx.foundation.DiagramFrets;
    const bool wasEmpty = m_page.NumChords < 1;
    // A copy is passed so AddChordToPage can set the voicing number without changing the caller's
    // record.
    ChordDiagramRecord record = chord;
    const AddOutcome outcome = AddChordToPage(m_page, record, inst);
    // The chord in hand keeps the number the page gave it.
    if (&chord == &m_ctx.CurrentChordRecord)
        m_ctx.CurrentChordRecord.VoicingNumber = record.VoicingNumber;
    if (outcome == AddOutcome::Duplicate) {
        dialogs::msgBox("This exact chord is already in the chord page!", dialogs::OkOnly, "Add Chord to Chord Page",
                        this);
        return;
    }
    // The new chord is the last on the page, at index NumChords.
    DropAllVariantsText(m_page.PageChords[static_cast<size_t>(m_page.NumChords)]);
    // A first chord on an empty page becomes the selection, and no scrolling is needed yet.
    if (wasEmpty) {
        SelectedCell = PreviousCell = SelectedChord = 1;
        VScroll1->hide();
    }
    imgPopUp->show();
    m_ctx.shell.ChordPageModified = true;
    ChordAdded = true;
    const PageMaxima m = ComputePageMaxima(m_page.PageChords, m_page.NumChords, m_ctx.foundation.DiagramFrets);
    MaxFretsShown = m.MaxFretsShown;
    MaxStringCount = m.MaxStringCount;
    // A page of exactly one chord switches to the large size, so a single chord shows big.
    if (m_page.NumChords == 1) {
        Option7[0]->setChecked(true);
        SelectedCell = PreviousCell = SelectedChord = 1;
        Option7_Click(0);
    }
    DisplayChords4();
    UpdateCommonPageInfo();
}

// Adds the chord diagram window's current chord to the page when that window is open.
void frmChordPage::dropVoicing()
{
    if (ChordDiagramWindow *cd = m_ctx.chordDiagram())
        cd->CopyChordToCP();
}

// ---- Size and view ----------------------------------------------------------------

void frmChordPage::Option7_Click(int16_t index)
{
    // Without chords there is no sample to lay out.
    if (m_page.NumChords < 1)
        return;
    PreviousCell = SelectedCell;
    if (SelectedCell <= 1)
        SelectedCell = 1;
    DiagramState &d = m_ctx.diagrams;
    d.DiagramOffsetX = d.DiagramOffsetY = 0;
    GridOffsetX = GridOffsetY = 0;
    const PageSize &size = PageSizeOption(index);
    StringSpacing = size.StringSpacing;
    FretSpacing = size.FretSpacing;
    DiagramParams &p = PageDiagramParams;
    // The font sizes follow the chosen size; the chord name font is chosen below.
    p.LabelFontSize = size.LabelFontSize;
    p.FretPositionFontSize = size.FretPositionFontSize;
    p.SpareFontSize = size.AuxFontSize;
    p.FormIdFontSize = size.FormIdFontSize;
    const ChordDiagramRecord &first = m_page.PageChords[1];
    // The name that decides the smaller font is measured as it is drawn.
    const double room = static_cast<double>(first.StringCount) * StringSpacing;
    const double width = Picture1->surface().textWidth(first.ChordName.trimmed());
    p.ChordNameFontSize = room > 0 && width / room > 1 ? size.ChordNameFontSizeWide : size.ChordNameFontSize;
    p.ShowChordName = toSwitch(chkDispName->checkState() != Qt::Unchecked);
    p.ShowIntervals = toSwitch(chkDispIntervals->checkState() != Qt::Unchecked);
    p.ShowNotes = toSwitch(chkDispNotes->checkState() != Qt::Unchecked);
    // The page never shows form ids, capos, fingering lines or fingering here, whatever
    // DisplayChords4's measurement later sets.
    p.ShowFormId = kFalse;
    p.ShowFretPosition = kTrue;
    p.ShowDots = kTrue;
    p.ShowCapo = kFalse;
    p.ShowFingeringLine = kFalse;
    p.AutoFingering = 0;
    p.SpareValue3 = 1;
    p.ShowFingering = 0;
    // Example: 6 strings at a spacing of 300 give 5 gaps, so a grid 1500 twips wide.
    GridWidth = (MaxStringCount - 1) * StringSpacing;
    GridHeight = MaxFretsShown * FretSpacing;
    // The selected cell is clamped into 1..NumChords so the sample is always a real chord.
    const int16_t sample = static_cast<int16_t>(std::clamp<int>(SelectedCell, 1, m_page.NumChords));
    const ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(sample)];
    DiagramEnv env = makeEnv();
    LayoutInput in;
    in.FretsShown = MaxFretsShown;
    in.StringCount = MaxStringCount;
    // The scroll bar's width is taken off the canvas width in twips, since it sits over the
    // canvas.
    in.SurfaceWidth = Picture1->scaleWidth() - pixelsToTwips(VScroll1->width());
    in.SurfaceHeight = Picture1->scaleHeight();
    in.StringSpacing = StringSpacing;
    in.FretSpacing = FretSpacing;
    in.Intervals = c.IntervalsShown.trimmed();
    in.TuningNames = c.TuningNames.trimmed();
    in.ChordName = c.ChordName.trimmed();
    in.UserLabel1 = c.UserLabel1.trimmed();
    in.UserLabel2 = c.UserLabel2.trimmed();
    in.FretPositionText = std::to_string(c.StartFret);
    const LayoutResult r = CalcDiagramLayout(env, Picture1->surface(), p, in);
    NumCRows = r.Layout.Rows;
    NumCCols = r.Layout.Columns;
    CellWidth = r.Layout.CellWidth;
    CellHeight = r.Layout.CellHeight;
    GridOffsetX = r.Layout.OffsetX;
    GridOffsetY = r.Layout.OffsetY;
    UserLabel1Lines = r.UserLabel1Lines;
    UserLabel2Lines = r.UserLabel2Lines;
    // The layout found here is only a start; DisplayChords4 grows the cells to fit every visible
    // chord.
    DisplayChords4();
}

// Clears the canvas and redraws at the checked size, taking index 2 when neither of the first two
// radios is checked.
void frmChordPage::RefreshPage()
{
    Picture1->clear();
    Option7_Click(Option7[0]->isChecked() ? 0 : Option7[1]->isChecked() ? 1 : 2);
}

// Copies the visible range into FirstVisible and LastVisible and sets up the scroll bar, or hides
// it when the page fits.
void frmChordPage::applyVisibleRange(const VisibleRange &range)
{
    FirstVisible = range.First;
    LastVisible = range.Last;
    // A value set here is the page's own: it never redraws a second time.
    const QSignalBlocker block(VScroll1);
    if (!range.ScrollVisible) {
        VScroll1->hide();
        // A hidden bar is reset to 1 so the next visible range starts from the first chord.
        VScroll1->setValue(1);
        return;
    }
    VScroll1->setRange(range.ScrollMin, range.ScrollMax);
    VScroll1->setValue(range.ScrollValue);
    VScroll1->setPageStep(range.LargeChange);
    VScroll1->setSingleStep(range.SmallChange);
    VScroll1->show();
}

// Redraws the whole page: measures the visible chords, fits rows and columns, sets the visible
// range, draws the chords, then highlights the selected cell and refreshes the current chord's
// info. Each numbered step runs under StepRunner for logging.
void frmChordPage::DisplayChords4()
{
    // Counts redraws; measuredChords below counts the chords measured.
    ++displayCount;
    StepRunner step(m_ctx.foundation, kObject, "DisplayChords4");
    const int16_t n = m_page.NumChords;
    // An empty page only hides the scroll bar and icon and shows the empty range.
    if (n == 0) {
        VScroll1->hide();
        imgPopUp->hide();
        showRange();
        return;
    }
    DiagramState &d = m_ctx.diagrams;
    imgPopUp->show();
    // LastVisible may exceed the count after a delete, so it is clamped first.
    LastVisible = std::min(LastVisible, n);
    ChordAdded = false;
    Picture1->clear();
    // A hidden bar means the page fits, so drawing starts at chord 1.
    FirstVisible = static_cast<int16_t>(std::max(VScroll1->isHidden() ? 1 : VScroll1->value(), 1));
    // The lefty setting is only applied for this draw; done() puts the shared value back.
    const bool savedLefty = d.LeftHandedDiagram;
    bool leftySet = false;
    DiagramEnv env = makeEnv();
    if (SelectedCell >= 1) {
        leftySet = true;
        d.LeftHandedDiagram = lefty();
        // With no chord selected, the first visible chord is taken and cell 1 highlighted.
        if (SelectedChord < 1) {
            SelectedChord = FirstVisible;
            SelectedCell = 1;
        }
        GridOffsetY = 0;
        // A cell height of zero would fit no rows, so a grid height is used as the starting value.
        if (CellHeight == 0)
            CellHeight = MaxFretsShown * FretSpacing;
        step(4, [&] {
            const double width = Picture1->scaleWidth(), height = Picture1->scaleHeight();
            const double scroll = pixelsToTwips(VScroll1->width());
            auto measure = [&](int i) {
                ++measuredChords;
                ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(i)];
                DropAllVariantsText(c);
                // More than two fret positions marks a full chord; only such chords widen the
                // cells and use their full Intervals text.
                const bool chord = CountFretPositions(c.IntervalsShown.trimmed(), ":") > 2;
                LayoutInput in;
                in.FretsShown = MaxFretsShown;
                in.StringCount = MaxStringCount;
                in.SurfaceWidth = width - scroll;
                in.SurfaceHeight = height;
                in.StringSpacing = StringSpacing;
                in.FretSpacing = FretSpacing;
                in.Intervals = chord ? c.Intervals.trimmed() : c.IntervalsShown.trimmed();
                in.TuningNames = c.TuningNames.trimmed();
                in.ChordName = c.ChordName.trimmed();
                in.UserLabel1 = c.UserLabel1.trimmed();
                in.UserLabel2 = c.UserLabel2.trimmed();
                // A fret of zero or above gets a leading space, so its text is as wide as a
                // negative one's minus sign.
                in.FretPositionText = (c.StartFret >= 0 ? " " : "") + std::to_string(c.StartFret);
                const LayoutResult r = CalcDiagramLayout(env, Picture1->surface(), PageDiagramParams, in);
                GridWidth = r.Layout.GridWidth;
                GridHeight = r.Layout.GridHeight;
                UserLabel1Lines = r.UserLabel1Lines;
                UserLabel2Lines = r.UserLabel2Lines;
                // Offsets and cell height only grow, so the largest chord measured sets them for
                // every cell.
                GridOffsetX = std::max(GridOffsetX, r.Layout.OffsetX);
                GridOffsetY = std::max(GridOffsetY, r.Layout.OffsetY);
                CellHeight = std::max(CellHeight, r.Layout.CellHeight);
                if (chord)
                    CellWidth = std::max(CellWidth, r.Layout.CellWidth);
            };
            // Rows and columns that fit the canvas for the current cell size, allowing for the
            // scroll bar.
            auto fit = [&] { return FitCells(width, height, scroll, d.DiagramOffsetX, CellWidth, CellHeight); };
            auto cells = [&] {
                const GridFit f = fit();
                return static_cast<int32_t>(f.Rows) * f.Columns;
            };
            // Only the chords that show are measured. Each one measured can
            // only grow the cells, so fewer fit: measuring stops where the
            // grid is full.
            for (int i = FirstVisible; i <= n && i - FirstVisible < cells(); ++i)
                measure(i);
            // A page that fits whole shows from its first chord.
            if (n <= cells())
                for (int i = 1; i < std::min<int>(FirstVisible, n + 1); ++i)
                    measure(i);
            const GridFit f = fit();
            NumCRows = f.Rows;
            NumCCols = f.Columns;
        });
    }
    // The range depends on the grid just fitted, so it follows step 4.
    step(7, [&] { applyVisibleRange(ComputeVisibleRange(n, NumCRows, NumCCols, FirstVisible)); });
    step(8, [&] { showRange(); });
    // The vertical diagram offset is reset so that each redraw starts from the top.
    d.DiagramOffsetY = 0;
    auto done = [&] {
        if (leftySet)
            d.LeftHandedDiagram = savedLefty;
        Picture1->update();
    };
    // With no chord selected, only the drawing is kept and the lefty value restored.
    if (SelectedChord < 1) {
        done();
        return;
    }
    // gDrawChord fills ChordPageLayoutTable with each drawn cell's box and chord index and returns
    // the last chord drawn.
    step(10, [&] {
        RecordPageInput in;
        in.RangeBottomString = 1;
        in.FretsShown = MaxFretsShown;
        in.Columns = NumCCols;
        in.StringSpacing = StringSpacing;
        in.FretSpacing = FretSpacing;
        in.GridWidth = GridWidth;
        in.GridHeight = GridHeight;
        in.CellWidth = CellWidth;
        in.CellHeight = CellHeight;
        in.OffsetX = GridOffsetX;
        in.OffsetY = GridOffsetY;
        in.FirstIndex = FirstVisible;
        in.LastIndex = LastVisible;
        SelectedChord =
            gDrawChord(env, ChordPageLayoutTable, m_page.PageChords, Picture1->surface(), PageDiagramParams, in)
                .LastDrawn;
    });
    // A result of -1 means nothing was drawn, so selection falls back to cell 1.
    if (SelectedChord == -1)
        PreviousCell = SelectedCell = 1;
    if (SelectedCell < 1 || SelectedCell > 300) {
        done();
        return;
    }
    // The selected chord is read back from the table, so it is whichever chord now sits in the
    // selected cell.
    SelectedChord = ChordPageLayoutTable[static_cast<size_t>(SelectedCell)].ChordIndex;
    if (SelectedChord == -1) {
        done();
        return;
    }
    // Draws the selected chord's box at its cell's position to highlight it.
    step(12, [&] {
        const ChordBox &box = ChordPageLayoutTable[static_cast<size_t>(SelectedCell)];
        ChordBoxInput in;
        in.Columns = NumCCols;
        in.Rows = NumCRows;
        in.HighlightIndex = SelectedCell;
        in.ChordIndex = SelectedChord;
        in.FretsShown = MaxFretsShown;
        in.StringCount = m_page.PageChords[static_cast<size_t>(SelectedChord)].StringCount;
        in.RangeTopString = in.StringCount;
        in.RangeBottomString = 1;
        in.GridWidth = GridWidth;
        in.GridHeight = GridHeight;
        in.StringSpacing = StringSpacing;
        in.FretSpacing = FretSpacing;
        in.x = box.Left;
        in.y = box.Top;
        gDrawChordBox2(env, ChordPageLayoutTable, m_page.PageChords, Picture1->surface(), PageDiagramParams, in);
    });
    step(13, [&] { SelectChordCell(); });
    done();
    UpdateCurrentChordInfo();
    // Cleared so that a later display switch click needs a fresh press or focus to redraw.
    ControlTouched = false;
}

// The range label and the frame's caption, which names the page.
void frmChordPage::showRange()
{
    const int16_t n = m_page.NumChords;
    // An empty page asks for the range text of zero chords.
    const std::string range = n > 0 ? RangeText(FirstVisible, LastVisible, n) : RangeText(0, 0, 0);
    Label24->setText(toQ(range));
    fraChordpage->setTitle(toQ("Chord Page: " + m_page.ChordPageName + "  " + range));
}

// ---- Selection and information ------------------------------------------------------

void frmChordPage::drawSelectionFrame(long color, int16_t cell)
{
    // Cells outside the table or holding no chord have nothing to frame.
    if (cell < 1 || cell > 300)
        return;
    const ChordBox &e = ChordPageLayoutTable[static_cast<size_t>(cell)];
    if (e.ChordIndex < 0)
        return;
    DrawSurface &s = Picture1->surface();
    // The surface's fore colour is saved and put back, so later drawing keeps its own colour.
    const long fore = s.foreColor();
    const double il = pixelsToTwips(imgPopUp->x()), it = pixelsToTwips(imgPopUp->y());
    const double iw = pixelsToTwips(imgPopUp->width()), ih = pixelsToTwips(imgPopUp->height());
    s.setForeColor(color);
    s.setFillColor(Picture1->backColor());
    s.setDrawWidth(1);
    s.line(e.Right, e.Bottom, il + iw / 4, e.Bottom);
    s.line(il + iw / 4, e.Bottom, il, it + ih / 2);
    s.setDrawWidth(2);
    s.box(il, it, il + iw, it + ih);
    s.setDrawWidth(1);
    s.setForeColor(fore);
    Picture1->update();
}

// Erases the frame round the previous cell, moves the pop-up icon beside the selected cell and
// frames it in blue.
void frmChordPage::SelectChordCell()
{
    drawSelectionFrame(Picture1->backColor(), PreviousCell);
    PreviousCell = SelectedCell;
    if (SelectedCell < 1 || SelectedCell > 300)
        return;
    const ChordBox &e = ChordPageLayoutTable[static_cast<size_t>(SelectedCell)];
    if (e.ChordIndex < 0)
        return;
    // Example: a cell ending at 2000 twips with a spacing of 300 puts the icon at 2120 twips.
    const int left = twipsToPixels(e.Right + 0.4 * StringSpacing);
    // Each shown text row below the diagram (intervals, notes) moves the icon's place, so PopUpTop
    // is told how many rows there are.
    int rows = 1;
    if (chkDispIntervals->checkState() != Qt::Unchecked)
        ++rows;
    if (chkDispNotes->checkState() != Qt::Unchecked)
        ++rows;
    const int top = twipsToPixels(PopUpTop(e.Bottom, static_cast<int>(kIconTwips), rows, Picture1->scaleHeight()));
    imgPopUp->move(left, top);
    // An open label editor is refilled for the newly selected chord and moved with the icon.
    if (frmUserLabels->isVisible())
        imgPopUp_MouseDown();
    drawSelectionFrame(kBlue, SelectedCell);
}

// Fills the page-wide instrument, tuning and capo labels from the values the chords share.
void frmChordPage::UpdateCommonPageInfo()
{
    const auto name = [this](int16_t id) { return GetInstrumentName(m_ctx.foundation, id); };
    lblComCapo->setText(toQ(GetCommonCapo(m_page.PageChords, m_page.NumChords)));
    lblComInstru->setText(toQ(GetCommonInstrument(m_page.PageChords, m_page.NumChords, name)));
    lblComTuning->setText(toQ(GetCommonTuning(m_page.PageChords, m_page.NumChords)));
}

// Fills the current chord's labels; an invalid selection leaves the old texts.
void frmChordPage::UpdateCurrentChordInfo()
{
    if (SelectedChord < 1 || SelectedChord > m_page.NumChords)
        return;
    const ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(SelectedChord)];
    // Each text passes through HasNonPrintableChars on its own copy before it is shown.
    auto trimmed = [](std::string s) {
        HasNonPrintableChars(s);
        return s;
    };
    lblCurAscii->setText(toQ(trimmed(FormatVoicingText(c.Voicing.trimmed(), c.StringCount))));
    lblCurCapo->setText(toQ(CurrentCapoText(c)));
    lblCurInstru->setText(toQ(GetInstrumentName(m_ctx.foundation, c.InstrumentID)));
    lblCurIntervals->setText(toQ(trimmed(FormatVoicingText2(c.IntervalsShown.str()))));
    lblCurNotes->setText(toQ(trimmed(FormatVoicingText2(c.NoteNames.str()))));
    lblCurTuning->setText(toQ(trimmed(FormatVoicingText2(c.TuningNames.str()))));
    // The tooltip repeats each label's text, for texts too long for the label.
    for (QLabel *l : {lblCurAscii, lblCurCapo, lblCurInstru, lblCurIntervals, lblCurNotes, lblCurTuning})
        l->setToolTip(l->text());
}

// Copies a display check box into its diagram switch; the lefty box has no switch, because lefty()
// is read at each draw.
void frmChordPage::displaySwitch(QCheckBox *box)
{
    DiagramParams &p = PageDiagramParams;
    const int16_t on = toSwitch(box->checkState() != Qt::Unchecked);
    if (box == chkDispIntervals)
        p.ShowIntervals = on;
    else if (box == chkDispLabels)
        p.ShowUserLabel1 = p.ShowUserLabel2 = on;
    else if (box == chkDispName)
        p.ShowChordName = on;
    else if (box == chkDispNotes)
        p.ShowNotes = on;
    else if (box == chkVoicing)
        p.ShowFormId = on;
    // Without a preceding press or focus (see eventFilter), the switch is stored but nothing is
    // redrawn.
    if (!ControlTouched)
        return;
    // Switching hands clears the canvas first, because the diagrams are drawn mirrored in the same
    // cells.
    if (box == chkLeftHandCD)
        Picture1->clear();
    DisplayChords4();
    ControlTouched = false;
}

// ---- Playing -------------------------------------------------------------------------

void frmChordPage::cmdPlayChord_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdPlayChord_Click", [&] {
        if (MainPanels *panels = m_ctx.mainPanels())
            panels->stopTuningNoteRepeat();
        // Loading the player window is needed both to stop it and to play; without it the method
        // only stops the tuning note and resets MIDI.
        auto *player = dynamic_cast<frmPlayChord *>(m_ctx.loadWindow(frmPlayChord::WindowName));
        if (player) {
            player->RepeatNote = false;
            player->blnProcessing = false;
            player->StopPlay();
        }
        if (m_ctx.midi)
            m_ctx.midi->ResetChannelForChord();
        if (m_page.NumChords < 1 || SelectedChord < 1 || SelectedChord > m_page.NumChords || !player)
            return;
        const ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(SelectedChord)];
        std::string voicing = c.Voicing.trimmed();
        std::string intervals = c.Intervals.trimmed();
        // Per-string capo and first-fret values are copied into the fixed tables GetNoteList2
        // takes.
        StringTable capo{}, firstFret{};
        std::copy(c.CapoPerString.begin(), c.CapoPerString.end(), capo.begin());
        std::copy(c.StringFirstFret.begin(), c.StringFirstFret.end(), firstFret.begin());
        GetNoteList2(m_ctx.foundation, m_ctx.chord.Notes, voicing, intervals, c.TuningNotes.trimmed(), 0, c.StringCount,
                     capo, firstFret);
        player->PlayStyle = 1;
        player->PlayerFadeDone = false;
        if (m_ctx.midi)
            m_ctx.midi->MidiChannel = 0;
        player->PlayIndex = 0;
        // Play settings: style 1, from the first note, 500 ms per step of the player's timer.
        player->Timer1.setInterval(500);
    });
    // Focus goes back to the button whichever route started play.
    cmdPlayChord->setFocus();
}

// ---- The canvas: press, drag, release --------------------------------------------

void frmChordPage::Picture1_MouseDown(int button, int, double x, double y)
{
    // Clearing both means a release without a move drops nothing.
    DragSourceChord = DropAfterChord = -1;
    if (SelectedChord < 1)
        SelectedChord = FirstVisible;
    Picture1->unsetCursor();
    PreviousCell = SelectedCell;
    if (m_page.NumChords > 0 && SelectedChord >= 1 && SelectedChord <= m_page.NumChords) {
        const ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(SelectedChord)];
        DiagramState &d = m_ctx.diagrams;
        // The chord's own first frets and capo are put in place while it is hit-tested and
        // redrawn, then restored, so other windows keep their values.
        const StringTable savedFrets = m_ctx.foundation.StringFirstFret;
        const int16_t savedCapo = PageDiagramParams.ShowCapoGraphic;
        const bool savedLefty = d.LeftHandedDiagram;
        int capoSum = 0;
        // At most 12 strings are copied, the size the per-string loops rely on.
        for (int s = 1; s <= std::clamp<int>(c.StringCount, 0, 12); ++s) {
            m_ctx.foundation.StringFirstFret[static_cast<size_t>(s)] = c.StringFirstFret[static_cast<size_t>(s)];
            capoSum += c.CapoPerString[static_cast<size_t>(s)];
        }
        // A chord with no capo on any string hides the capo graphic for this redraw.
        if (capoSum == 0)
            PageDiagramParams.ShowCapoGraphic = kFalse;
        d.LeftHandedDiagram = lefty();
        DiagramEnv env = makeEnv();
        ChordBoxInput in;
        in.Columns = NumCCols;
        in.Rows = NumCRows;
        in.HighlightIndex = SelectedCell;
        in.ChordIndex = SelectedChord;
        in.FretsShown = MaxFretsShown;
        in.StringCount = c.StringCount;
        in.RangeTopString = c.StringCount;
        in.RangeBottomString = 1;
        in.GridWidth = GridWidth;
        in.GridHeight = GridHeight;
        in.StringSpacing = StringSpacing;
        in.FretSpacing = FretSpacing;
        in.x = static_cast<float>(std::lround(x));
        in.y = static_cast<float>(std::lround(y));
        // With the press point as x and y, gDrawChordBox2 returns the cell and chord found under
        // it.
        const ChordBoxSelection sel =
            gDrawChordBox2(env, ChordPageLayoutTable, m_page.PageChords, Picture1->surface(), PageDiagramParams, in);
        SelectedCell = sel.HighlightIndex;
        SelectedChord = sel.ChordIndex;
        SelectChordCell();
        m_ctx.foundation.StringFirstFret = savedFrets;
        PageDiagramParams.ShowCapoGraphic = savedCapo;
        d.LeftHandedDiagram = savedLefty;
        if (button == 2) {
            mnuChord->popup(QCursor::pos());
        } else if (button == 1) {
            // The drag source is the chord in the pressed cell, which MoveChord later moves.
            if (SelectedCell >= 1 && SelectedCell <= 300)
                DragSourceChord = ChordPageLayoutTable[static_cast<size_t>(SelectedCell)].ChordIndex;
            if (chkClickPlay->isChecked())
                cmdPlayChord_Click();
        }
        UpdateCurrentChordInfo();
    }
    // The chord cursor shows while the button is held; move and release unset it.
    Picture1->setCursor(QCursor(QPixmap::fromImage(picture(Pic::SmallChord))));
}

// Draws the drop marker as a thick vertical line between its saved points; in white it erases the
// marker.
void frmChordPage::drawMarker(long color)
{
    DrawSurface &s = Picture1->surface();
    s.setForeColor(color);
    s.setDrawWidth(3);
    s.line(MarkerX, MarkerTop, MarkerX, MarkerBottom);
    s.setForeColor(0);
    s.setDrawWidth(1);
    Picture1->update();
}

// Reports whether an edge scroll is still waiting to fire.
bool frmChordPage::edgeScrollPending() const
{
    return m_edgeTimer->isActive();
}

// Scrolls one small step up or down if that stays within the bar's range.
void frmChordPage::fireEdgeScroll()
{
    m_edgeTimer->stop();
    const int step = VScroll1->singleStep();
    if (VScroll1->isHidden())
        return;
    // Setting the value redraws through the scroll bar's own handler.
    if (m_edgeTop) {
        if (VScroll1->value() - step >= VScroll1->minimum())
            VScroll1->setValue(VScroll1->value() - step);
    } else if (VScroll1->value() + step <= VScroll1->maximum()) {
        VScroll1->setValue(VScroll1->value() + step);
    }
}

// During a left-button drag, scrolls near the top or bottom edge and moves the drop marker to the
// gap under the pointer.
void frmChordPage::Picture1_MouseMove(int button, int, double x, double y)
{
    // The first move after the label editor lost focus is ignored, and the flag is cleared.
    if (LabelsFocusLeft) {
        LabelsFocusLeft = false;
        return;
    }
    imgPopUp->setPicture(drawnIcon(false));
    Picture1->unsetCursor();
    if (button != 1)
        return;
    const double w = Picture1->scaleWidth(), h = Picture1->scaleHeight();
    // The pause before an edge scroll runs on the event loop: one row per
    // move at most.
    if ((y > 0 && y < 200) || (y > h - 200 && y < h)) {
        m_edgeTop = y < 200;
        if (!m_edgeTimer->isActive())
            m_edgeTimer->start();
    }
    // Outside the canvas the marker is erased and the drop cancelled.
    if (x < 0 || x > w || y < 0 || y > h) {
        drawMarker(kWhite);
        DropAfterChord = -1;
        return;
    }
    // FindDropPlace turns the point into the chord to drop after, the target cell and the marker's
    // line.
    const DropPlace place = FindDropPlace(ChordPageLayoutTable, NumCRows, NumCCols, x, y, w, StringSpacing);
    if (!place.found)
        return;
    // The old marker is erased first unless this is a gap between cells with no drop pending,
    // where there is nothing to erase.
    if (!place.betweenCells || DropAfterChord != -1)
        drawMarker(kWhite);
    MarkerX = place.MarkerX;
    MarkerTop = place.MarkerTop;
    MarkerBottom = place.MarkerBottom;
    DropAfterChord = place.DropAfterChord;
    DropCell = place.DropCell;
    drawMarker(kBlue);
}

// Ends a drag: stops edge scrolling and, for a release over the canvas with a drop pending, moves
// the chord and redraws.
void frmChordPage::Picture1_MouseUp(int, int, double x, double y)
{
    m_edgeTimer->stop();
    if (DropAfterChord != -1) {
        drawMarker(kWhite);
        const double w = Picture1->scaleWidth(), h = Picture1->scaleHeight();
        if (x >= 0 && x <= w && y >= 0 && y <= h) {
            // Only a successful move marks the page modified.
            if (MoveChord(m_page.PageChords, m_page.NumChords, DragSourceChord, DropAfterChord, DropCell))
                m_ctx.shell.ChordPageModified = true;
            PreviousCell = SelectedCell;
            // A chord moved out of sight leaves cell 1 current.
            const int shown = LastVisible - FirstVisible + 1;
            // Example: with chords 5 to 16 shown, 12 cells are in view; a drop cell of 13 leaves
            // cell 1 selected.
            SelectedCell = DropCell >= 1 && DropCell <= shown ? DropCell : int16_t(1);
            DisplayChords4();
        }
        DropAfterChord = -1;
    }
    Picture1->unsetCursor();
}

// ---- User labels ------------------------------------------------------------------------

void frmChordPage::imgPopUp_MouseDown()
{
    if (SelectedChord < 1 || SelectedChord > m_page.NumChords)
        return;
    const ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(SelectedChord)];
    // Showing a chord's labels is no edit of them.
    m_settingLabels = true;
    txtUser[1]->setText(toQ(c.UserLabel1.trimmed()));
    txtUser[2]->setText(toQ(c.UserLabel2.trimmed()));
    // The shown texts are kept as the last accepted entry, to restore if a later one is refused.
    m_labelsTyped[1] = txtUser[1]->text();
    m_labelsTyped[2] = txtUser[2]->text();
    m_settingLabels = false;
    frmUserLabels->show();
    frmUserLabels->raise();
    const int canvasW = Picture1->width() - VScroll1->width();
    const int fw = frmUserLabels->width();
    // The editor sits at the icon's left edge when it fits in the canvas, else it is pulled left
    // so its right edge clears the icon.
    const int left = canvasW >= fw + imgPopUp->x() ? imgPopUp->x() : canvasW - fw - imgPopUp->width();
    // Below the icon when the editor fits there, else above it; both positions are clamped at 0.
    const int top = imgPopUp->y() + imgPopUp->height() + frmUserLabels->height() <= Picture1->height()
                        ? imgPopUp->y() + imgPopUp->height()
                        : imgPopUp->y() - frmUserLabels->height();
    frmUserLabels->move(std::max(left, 0), std::max(top, 0));
    // Focus is not taken back while the editor is closing after losing it.
    if (!LabelsFocusLeft)
        txtUser[1]->setFocus();
    // The height is cut to 60 twips below the second box, so the hidden fingering row takes no
    // room.
    frmUserLabels->resize(frmUserLabels->width(), txtUser[2]->y() + txtUser[2]->height() + twipsToPixels(60));
}

// Stores an edited label in the selected chord, up to 50 characters, and turns that label's
// display on.
void frmChordPage::txtUser_Change(int index)
{
    if (m_settingLabels || SelectedChord < 1 || SelectedChord > m_page.NumChords)
        return;
    QLineEdit *box = txtUser[static_cast<size_t>(index)];
    const QString typed = box->text();
    const std::optional<std::string> latin1 = latin1Of(typed);
    if (!latin1) {
        // The page file holds Latin-1 labels: the entry is refused and the
        // label stays as it was before it.
        m_settingLabels = true;
        box->setText(m_labelsTyped[static_cast<size_t>(index)]);
        m_settingLabels = false;
        dialogs::msgBoxText(beyondLatin1Message(QStringLiteral("The label"), typed), dialogs::OkOnly, "User Labels",
                            this);
        return;
    }
    // Only accepted text becomes the value to fall back to.
    m_labelsTyped[static_cast<size_t>(index)] = typed;
    m_ctx.shell.ChordPageModified = true;
    std::string text = *latin1;
    HasNonPrintableChars(text);
    // Longer labels are cut at 50 bytes of the Latin-1 text.
    if (text.size() > 50)
        text.resize(50);
    ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(SelectedChord)];
    if (index == 1) {
        c.UserLabel1 = text;
        PageDiagramParams.ShowUserLabel1 = kTrue;
    } else {
        c.UserLabel2 = text;
        PageDiagramParams.ShowUserLabel2 = kTrue;
    }
}

// Puts the chosen finger in the current string's label, then rebuilds the chord's fingering from
// all 14 labels.
void frmChordPage::cmbFingering_Click()
{
    // FingeringSlot is clamped so it always names one of the 14 string labels.
    const size_t slot = static_cast<size_t>(std::clamp<int>(FingeringSlot, 1, 14));
    lblFingering[slot]->setText(cmbFingering->currentText());
    if (SelectedChord < 1 || SelectedChord > m_page.NumChords)
        return;
    ChordDiagramRecord &c = m_page.PageChords[static_cast<size_t>(SelectedChord)];
    // Slot 0 stays empty; captions 1 to 14 line up with the string labels.
    std::vector<std::string> captions(15);
    for (size_t i = 1; i <= 14; ++i)
        captions[i] = fromQ(lblFingering[i]->text());
    // The chord's string count is clamped to 0..14, the most labels there are.
    c.Fingering[1] = FingeringFromCaptions(captions, std::clamp<int>(c.StringCount, 0, 14));
}

// Restores the row caption and keeps the chosen finger when the list loses focus.
void frmChordPage::cmbFingering_LostFocus()
{
    lblFingering[0]->setText(QStringLiteral("Fingering"));
    lblFingering[static_cast<size_t>(std::clamp<int>(FingeringSlot, 1, 14))]->setText(cmbFingering->currentText());
    cmbFingering->hide();
}

// Closes the label editor and redraws so edited labels show.
void frmChordPage::imgClose_Click()
{
    frmUserLabels->hide();
    imgPopUp->setPicture(drawnIcon(false));
    RefreshPage();
}

// Hides or shows the four control frames and moves the range row and canvas up or down to match.
void frmChordPage::imgShowHide_Click()
{
    const bool shown = Frame4->isVisible();
    imgShowHide->setToolTip(shown ? QStringLiteral("Show Chord Diagram Controls")
                                  : QStringLiteral("Hide Chord Diagram Controls"));
    for (QGroupBox *g : {Frame4, Frame5, Frame6, Frame7})
        g->setVisible(!shown);
    // With the frames hidden, the row moves to 60 twips below their top; shown, to 30 twips below
    // their bottom.
    const int labelTop = shown ? Frame4->y() + twipsToPixels(60) : Frame4->y() + Frame4->height() + twipsToPixels(30);
    Label24->move(Label24->x(), labelTop);
    chkClickPlay->move(chkClickPlay->x(), labelTop);
    cmdPlayChord->move(cmdPlayChord->x(), labelTop - twipsToPixels(15));
    Picture1->move(Picture1->x(), labelTop + Label24->height() + twipsToPixels(75));
    // The canvas has moved, so its height and the grid are refitted.
    layOutResize();
    imgShowHide->setPicture(picture(shown ? Pic::restore_u : Pic::minimize_u));
}

// ---- Commands ---------------------------------------------------------------------------

void frmChordPage::setModified() const
{
    // Marks the page as changed in the shell state, which the page only holds by reference.
    m_ctx.shell.ChordPageModified = true;
}

// Reports a save result with the file's full path when it can be formed, else with the bare name;
// a successful write clears the modified flag.
void frmChordPage::reportSave(bool written, const std::string &name, const char *title)
{
    const auto rel = Folders::join(kPageFolder, name);
    const auto path = rel ? m_ctx.folders().forWrite(*rel, false) : std::nullopt;
    const QString shown = path ? shownPath(*path) : toQ(name);
    if (written)
        m_ctx.shell.ChordPageModified = false;
    dialogs::msgBoxText((written ? QStringLiteral("Saved: ") : QStringLiteral("Error saving ")) + shown +
                            QLatin1Char('!'),
                        dialogs::OkOnly, title, this);
}

// Saves under the current name and reports the result.
void frmChordPage::save()
{
    const bool blank = Trim(m_page.ChordPageName).empty();
    const bool written = SaveEChordPage();
    // A blank name and a declined replacement have said so already.
    if (!blank && !m_page.SaveDeclined)
        reportSave(written, WithExtension(Trim(m_page.ChordPageName), kPageExtension), "Save Chord Page");
}

// Asks for a new page name, checks it, saves under it and renames the window.
void frmChordPage::saveAs()
{
    OpenDialogRequest request{kPageFolder, "*.vzc", QStringLiteral("Save Chord Page Save As..."),
                              QStringLiteral("Page name: "), OpenDialogRequest::Fill::ChordPages};
    request.saveAs = true;
    const OpenDialogOutcome out = RunOpenDialog(m_ctx, request);
    // Only an answer saves: Cancel, a No, Escape and the close box do not.
    const std::string typed = out.name.value_or(std::string());
    // The page extension is added to a name typed without one.
    const std::string name = WithExtension(typed, kPageExtension);
    // A name must stay one file in the page folder.
    if (out.cancelled || typed.empty() || typed == ".vzc" || !IsSinglePageName(name)) {
        dialogs::msgBox("Nothing Saved!", dialogs::OkOnly, std::string(), this);
        return;
    }
    m_page.ChordPageName = name;
    // The name was chosen here: no further question about the file read.
    m_page.ReadDamaged = false;
    // Marked modified so the save writes even when nothing changed.
    m_ctx.shell.ChordPageModified = true;
    const bool written = SaveEChordPage();
    // The title drops the last four characters of the name.
    setWindowTitle(toQ("Chord Page: " + name.substr(0, name.size() - 4)));
    showRange();
    reportSave(written, name, "Save chord page as...");
}

// Runs a File menu command by its index, logged under this window.
void frmChordPage::mnuFileItem_Click(int16_t index)
{
    runLogged(m_ctx.foundation, kObject, "mnuFileItem_Click", [&] {
        switch (index) {
        case 2: save(); break;
        case 6: saveAs(); break;
        case 11: PrintPreview(*this); break;
        case 12: PrintPage(*this); break;
        default: break;
        }
    });
}

// Removes the selected chord, clears the info labels when the page becomes empty, then refits and
// redraws.
void frmChordPage::deleteChord()
{
    if (SelectedChord < 0 || m_page.NumChords < 1)
        return;
    // DeleteChordAt also updates the selection and the cells for the shorter page.
    DeleteChordAt(m_page, SelectedChord, SelectedCell, PreviousCell);
    if (m_page.NumChords == 0) {
        VScroll1->hide();
        Picture1->clear();
        for (QLabel *l : {lblComCapo, lblComInstru, lblComTuning, lblCurAscii, lblCurCapo, lblCurInstru,
                          lblCurIntervals, lblCurNotes, lblCurTuning})
            l->clear();
    }
    // The maxima are recomputed, since the deleted chord may have set them.
    applyPageMaxima();
    DisplayChords4();
    UpdateCommonPageInfo();
    setModified();
}

// Makes the selected chord the application's current chord and hands it to the image hook with
// action 0, 1 or 2.
void frmChordPage::imageCommand(int16_t action, const char *title)
{
    if (!m_ctx.hooks.ChordImageAction)
        return;
    if (SelectedChord < 1 || SelectedChord > m_page.NumChords) {
        dialogs::msgBox("No current chord!", dialogs::OkOnly, title, this);
        return;
    }
    m_ctx.CurrentChordRecord = m_page.PageChords[static_cast<size_t>(SelectedChord)];
    m_ctx.hooks.ChordImageAction(m_ctx, action);
}

// Runs a Chord menu command by its index, logged under this window.
void frmChordPage::mnuChordItem_Click(int16_t index)
{
    runLogged(m_ctx.foundation, kObject, "mnuChordItem_Click", [&] {
        switch (index) {
        case 44: cmdPlayChord_Click(); break;
        case 46: deleteChord(); break;
        case 50: imageCommand(0, "Open Glimmet"); break;
        case 52: imageCommand(1, "Save Diagram Bitmap"); break;
        case 54: imageCommand(2, "Copy to Clipboard"); break;
        default: break;
        }
    });
}

// Runs a toolbar command by tag; with no chord selected every button, saving included, does
// nothing.
void frmChordPage::Toolbar1_ButtonClick(const std::string &tag)
{
    if (SelectedChord <= 0)
        return;
    if (tag == "SCP")
        mnuFileItem_Click(2);
    else if (tag == "SCPAS")
        mnuFileItem_Click(6);
    else if (tag == "PPV") {
        // Print preview is followed by a redraw of the page.
        mnuFileItem_Click(11);
        RefreshPage();
    } else if (tag == "PRINT")
        mnuFileItem_Click(12);
    else if (tag == "PBM")
        imageCommand(0, "Open Glimmet");
    else if (tag == "SBM")
        imageCommand(1, "Save Diagram Bitmap");
    else if (tag == "C2C")
        imageCommand(2, "Copy to Clipboard");
    else if (tag == "DEL")
        mnuChordItem_Click(46);
    else if (tag == "RVI")
        ResetVoicingID(m_page.PageChords);
}

// ---- Scrolling, resizing, closing --------------------------------------------------

void frmChordPage::VScroll1_Change()
{
    // A disarmed handler swallows one change and re-arms; it is disarmed while its own redraw
    // runs.
    if (!ScrollArmed) {
        ScrollArmed = true;
        return;
    }
    FirstVisible = static_cast<int16_t>(VScroll1->value());
    ScrollCurrentCell(m_page.NumChords, VScroll1->value(), SelectedCell, PreviousCell);
    ScrollArmed = false;
    DisplayChords4();
    ScrollArmed = true;
}

// Widens the canvas to the page frame less a 90 twip margin, at least one pixel, and keeps the
// play button and show/hide icon at its right edge; returns the width.
int frmChordPage::fitCanvasToFrame(int canvasHeight)
{
    const int pw = std::max(fraChordpage->width() - Picture1->x() - twipsToPixels(90), 1);
    Picture1->resize(pw, canvasHeight);
    cmdPlayChord->move(Picture1->x() + pw - cmdPlayChord->width(), cmdPlayChord->y());
    imgShowHide->move(cmdPlayChord->x() + cmdPlayChord->width() - imgShowHide->width(), imgShowHide->y());
    return pw;
}

// Fits the page frame, canvas, scroll bar and range row to the window, then redraws only when the
// grid that fits has changed.
void frmChordPage::layOutResize()
{
    // An empty or minimized window has nothing to lay out.
    if (m_page.NumChords < 1 || isMinimized())
        return;
    const int margin = twipsToPixels(160);
    fraChordpage->setGeometry(fraChordpage->x(), fraChordpage->y(), std::max(width() - margin, 1),
                              std::max(height() - fraChordpage->y() - twipsToPixels(100), 1));
    const int ph = fraChordpage->height() - Picture1->y() - twipsToPixels(100);
    // A canvas that would be 60 twips high or less keeps its current height.
    const int pw = fitCanvasToFrame(ph > twipsToPixels(60) ? ph : Picture1->height());
    VScroll1->setGeometry(Picture1->x() + pw - VScroll1->width() - twipsToPixels(30), Picture1->y() + twipsToPixels(30),
                          VScroll1->width(), std::max(Picture1->height() - twipsToPixels(60), 1));
    chkClickPlay->move(cmdPlayChord->x() - chkClickPlay->width() - twipsToPixels(60), chkClickPlay->y());
    Label24->move(chkClickPlay->x() - Label24->width() - twipsToPixels(120), Label24->y());
    ProgressBar1->resize(pw, ProgressBar1->height());
    // Without cell sizes from a draw there is nothing to refit.
    if (CellWidth <= 0 || CellHeight <= 0)
        return;
    // Measured as the page view measures, so that a grid it drew is not
    // taken for a new one.
    const GridFit fit = FitCells(Picture1->scaleWidth(), Picture1->scaleHeight(), pixelsToTwips(VScroll1->width()),
                                 m_ctx.diagrams.DiagramOffsetX, CellWidth, CellHeight);
    // Redraws when the fit differs from the last one seen here or from the columns drawn;
    // otherwise only the selection is placed again.
    if (ResizeFitCols != NumCCols || fit.Columns != ResizeFitCols || fit.Rows != ResizeFitRows) {
        ResizeFitRows = fit.Rows;
        ResizeFitCols = fit.Columns;
        DisplayChords4();
    } else {
        SelectChordCell();
    }
}

// Keeps the menu bar and toolbar across the top and the page frame below them, then lays out the
// page.
void frmChordPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Modified = true;
    // The null checks cover resizes before the controls exist.
    if (Toolbar1)
        Toolbar1->setGeometry(0, menuBar->sizeHint().height(), width(), Toolbar1->sizeHint().height());
    if (menuBar)
        menuBar->setGeometry(0, 0, width(), menuBar->sizeHint().height());
    if (fraChordpage)
        fraChordpage->move(0, menuBar->sizeHint().height() + Toolbar1->sizeHint().height());
    layOutResize();
}

// Lets the exit handling decide on closing the open page; if the page is still open afterwards,
// the close is refused.
void frmChordPage::closeEvent(QCloseEvent *event)
{
    // m_closing keeps a close raised during Exit_ChordPage from entering it again, and only the
    // registered chord page window asks.
    if (!m_closing && m_ctx.shell.ChordPageOpen && m_ctx.window(WindowName) == this) {
        m_closing = true;
        int16_t answer = 0;
        Exit_ChordPage(m_ctx, answer);
        m_closing = false;
        if (m_ctx.shell.ChordPageOpen) {
            event->ignore();
            return;
        }
    }
    UnregisterDockWindow(m_ctx, this);
    QWidget::closeEvent(event);
}

// Handles voicing drags on the canvas, marks display boxes as touched, and reacts to focus leaving
// the finger list or the label boxes.
bool frmChordPage::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == Picture1) {
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            auto *e = static_cast<QDropEvent *>(event);
            // Only data carrying the voicing format is accepted for a drop.
            if (e->mimeData() && e->mimeData()->hasFormat(kVoicingMimeType)) {
                e->acceptProposedAction();
                return true;
            }
        } else if (type == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            DraggedVoicing v;
            if (ReadVoicingMimeData(e->mimeData(), v)) {
                e->acceptProposedAction();
                // A drop adds the chord diagram window's current chord to the page.
                dropVoicing();
                return true;
            }
        }
    } else if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
        // Four boxes count as touched on focus or press; Labels and Voicing only on a press.
        for (QCheckBox *c : {chkDispIntervals, chkDispName, chkDispNotes, chkLeftHandCD})
            if (watched == c)
                ControlTouched = true;
        if (type == QEvent::MouseButtonPress)
            for (QCheckBox *c : {chkDispLabels, chkVoicing})
                if (watched == c)
                    ControlTouched = true;
    } else if (type == QEvent::FocusOut && watched == cmbFingering) {
        cmbFingering_LostFocus();
    } else if (type == QEvent::FocusOut && (watched == txtUser[1] || watched == txtUser[2])) {
        // Leaving a label box redraws so the edited label shows, and flags the next canvas move to
        // be ignored.
        LabelsFocusLeft = true;
        DisplayChords4();
    }
    // The event always goes on to the base filter, except for the accepted drags and drops above.
    return QWidget::eventFilter(watched, event);
}

} // namespace qx

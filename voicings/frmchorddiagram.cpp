/*
 * Implements the chord diagram window. It builds its option boxes and drawing canvas, turns the
 * boxes into search options for the voicing generator (CreateChords, runGeneration) and pages the
 * generated voicings onto the canvas with a scroll bar (DisplayChords, LoadVoicingPage).
 * m_startupComplete acts as a gate: CreateChords and Option7_Click return at once while it is
 * false, and handlers open it around their own runs. A click on the canvas selects a diagram
 * through gDrawChordBox, may play it and hands it to the main window. FillCurrentChordRecord turns
 * the selected voicing into the shared chord record used by the image commands and the chord page.
 */
#include "voicings/frmchorddiagram.h"

#include "chord/chordbox.h"
#include "theory/inversionoptions.h"
#include "chord/layout.h"
#include "theory/naming.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "midi/playchord.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/busyyield.h"
#include "platform/widgets/fitcaptions.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"
#include "shell/docking.h"
#include "shell/pictures.h"
#include "voicings/drag/voicingdrag.h"
#include "resources/picturenames.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <climits>
#include <vector>

namespace qx {

namespace {

// The name under which the step and error logs of this window are filed.
constexpr const char *kObject = frmChordDiagram::WindowName;

// Caption colours.
const QColor kBlue(0, 0, 255);

// One row per size button, in the order Lg, Med, Sm, always read through DiagramSizeOf.
const DiagramSize kSizes[3] = {
    // Lg
    {233, 256, 1, 1, 10, 14, 10, 14, 8, 1.0f, 1.0f},
    // Med
    {166, 183, 1, 7, 7, 10, 8, 9, 6, 1.0f, 1.0f},
    // Sm
    {116, 128, 1, 1, 6, 6, 6, 6, 6, 2.0f, 2.2f},
};

// Converts a check state into the kTrue/kFalse values held by the DiagramParams flags.
int16_t onOff(bool on)
{
    return on ? kTrue : kFalse;
}

QImage pictureOrNull(const std::string &name)
{
    return programPicture(name); // null when the program has no such picture
}

void setCaptionColour(QWidget *w, const QColor &c)
{
    // Both roles are set, so group box titles and check and radio captions take the colour alike.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

// The option boxes' captions: the designed bold face is wider here than
// the boxes' room, so they are set in the plain one.
QFont plainFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(false); // set explicitly, or the window's bold face is inherited
    return f;
}

double twipsOf(int pixels)
{
    return pixelsToTwips(pixels);
}

// Lays the page out for the window: the layout in force is the window's,
// and what the calculation reaches replaces it.
void layOutPage(frmChordDiagram &w, DiagramState &d, DiagramEnv &env, DrawSurface &s, DiagramParams &p, LayoutInput in)
{
    // The current rows, columns, grid and cell measures go in as the layout in force. The result's
    // rows, columns, grid and cell sizes and offsets are written back, some to the shared diagram
    // state and some to the window's fields.
    in.InForce = {d.DiagramRows, d.DiagramCols, w.GridWidth, w.GridHeight,
                  w.CellWidth,   w.CellHeight,  w.GridLeft,  w.GridTop};
    const DiagramLayout L = CalcDiagramLayout(env, s, p, in).Layout;
    d.DiagramRows = L.Rows;
    d.DiagramCols = L.Columns;
    w.GridWidth = L.GridWidth;
    w.GridHeight = L.GridHeight;
    w.CellWidth = L.CellWidth;
    w.CellHeight = L.CellHeight;
    w.GridLeft = L.OffsetX;
    w.GridTop = L.OffsetY;
}

} // namespace

const DiagramSize &DiagramSizeOf(int16_t index)
{
    // An out-of-range index is clamped, so -1 gives the Lg row and 5 gives the Sm row.
    return kSizes[std::clamp<int16_t>(index, 0, 2)];
}

std::string ChordSubtitle(bool complete, bool noRoot, bool no3rd, bool no5th, bool incomplete,
                          const std::string &chordSymbol)
{
    // Compared in upper case, so a symbol like "C7 no 3" says its missing third itself and
    // suppresses the matching subtitle.
    const std::string symbol = UpperCase(chordSymbol);
    const bool says3 = symbol.find("NO 3") != std::string::npos;
    const bool says5 = symbol.find("NO 5") != std::string::npos;
    std::string subtitle;
    // Each later test that holds overwrites the earlier ones, so the last true case wins. No Root
    // together with Incomplete gives the incomplete text, and Complete gives an empty subtitle
    // only when no later case applies.
    if (complete)
        subtitle.clear();
    if (noRoot)
        subtitle = "(no root)";
    if (no3rd && !says3)
        subtitle = "(no 3rd)";
    if (no5th && !says5)
        subtitle = "(no 5th)";
    // No 3rd and No 5th together give the combined text, but only when the symbol names neither.
    if (no3rd && no5th && !says3 && !says5)
        subtitle = "(no 3rd/5th)";
    if (incomplete)
        subtitle = "(all varients)";
    return subtitle;
}

frmChordDiagram::frmChordDiagram(AppContext &ctx, std::unique_ptr<MainWindowLink> link, QWidget *parent)
    : QWidget(parent, Qt::Window), ImageChordRecord(ctx.ImageChordRecord), m_ctx(ctx), m_link(std::move(link))
{
    // build must run first, because nameControls and connectHandlers reach the controls it
    // creates. Form_Load then sets the window up and runs the first generation.
    setObjectName(WindowName);
    // Room for diagram cells 0..300, filled by DrawChord and read by gDrawChordBox.
    DiagramCellTable.resize(301);
    build();
    nameControls();
    connectHandlers();
    Form_Load();
}

// The controls' names, by which tests and logs find them.
void frmChordDiagram::nameControls()
{
    const std::pair<QWidget *, const char *> named[] = {{chkCompleteChord, "chkCompleteChord"},
                                                        {chkCorewise, "chkCorewise"},
                                                        {chkNoRoot, "chkNoRoot"},
                                                        {chkNo3rd, "chkNo3rd"},
                                                        {chkNo5th, "chkNo5th"},
                                                        {chkIncompltChord, "chkIncompltChord"},
                                                        {chkMuted, "chkMuted"},
                                                        {chkOpen, "chkOpen"},
                                                        {chkDispName, "chkDispName"},
                                                        {chkIntervals, "chkIntervals"},
                                                        {chkNotes, "chkNotes"},
                                                        {chkClickPlay, "chkClickPlay"},
                                                        {chkLeftHandCD, "chkLeftHandCD"},
                                                        {Frame1, "Frame1"},
                                                        {Frame5, "Frame5"},
                                                        {Label25, "Label25"},
                                                        {imgChord, "imgChord"},
                                                        {Picture1, "Picture1"},
                                                        {VScroll1, "VScroll1"}};
    for (const auto &[w, name] : named)
        w->setObjectName(QString::fromLatin1(name));
    for (size_t i = 0; i < 12; ++i) {
        // Suffixes count from 0, matching the array positions rather than the captions.
        chkBassRoot[i]->setObjectName(QStringLiteral("chkBassRoot_%1").arg(i));
        lblInversion[i]->setObjectName(QStringLiteral("lblInversion_%1").arg(i));
        chkLeadTone[i]->setObjectName(QStringLiteral("chkLeadTone_%1").arg(i));
    }
    for (size_t i = 0; i < Option7.size(); ++i)
        Option7[i]->setObjectName(QStringLiteral("Option7_%1").arg(i));
}

frmChordDiagram::~frmChordDiagram()
{
    // A run that is still yielding must not go on with a window that is gone.
    CancelCG = true;
}

// ---- Controls ---------------------------------------------------------------

void frmChordDiagram::build()
{
    // The window's own face is bold; the option boxes override it with plainFont.
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPointSizeF(8.25);
    windowFont.setBold(true);
    setFont(windowFont);
    // Every geometry here is given in twips and converted to pixels.
    resize(twipsToPixels(11400), twipsToPixels(3900));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    placeTwips(Toolbar1, 0, 0, 11400, 420);
    // Slots 1..10 hold the toolbar actions, with separators in slots 4 and 7. Each action's tag is
    // read from its data at click time, and Form_Load sets those tags, which Toolbar1_ButtonClick
    // dispatches on.
    for (int b = 1; b <= 10; ++b) {
        if (b == 4 || b == 7) {
            ToolbarButtons[static_cast<size_t>(b)] = Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(QString());
        ToolbarButtons[static_cast<size_t>(b)] = a;
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(fromQ(a->data().toString())); });
    }

    cmdCanChordGen = new QPushButton(QStringLiteral("STOP Chord Generation"), this);
    cmdCanChordGen->setFont(plainFont());
    placeTwips(cmdCanChordGen, 4680, 2490, 2175, 495);
    // Shown only while a generation runs, by runGeneration's started and finished callbacks.
    cmdCanChordGen->hide();

    fraScale = new QGroupBox(QStringLiteral("Chord Diagram Generation"), this);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    arial.setBold(true);
    fraScale->setFont(arial);
    placeTwips(fraScale, 30, 420, 11535, 3465);

    // Each frame gets mouse tracking and this window's event filter, so moving over it swaps the
    // show/hide picture in eventFilter.
    auto frame = [&](const char *caption, double l, double t, double w, double h, const QColor &c) {
        auto *f = new QGroupBox(QString::fromLatin1(caption), fraScale);
        f->setFont(windowFont);
        setCaptionColour(f, c);
        placeTwips(f, l, t, w, h);
        f->setMouseTracking(true);
        f->installEventFilter(this);
        return f;
    };
    Frame2 = frame("Diagram Control", 60, 330, 4095, 1215, kBlue);
    Frame1 = frame("Chord Inversion (Interval in Bass)", 4200, 330, 3525, 1215, QColor(192, 64, 0));
    Frame5 = frame("Lead Note", 7770, 330, 2895, 1215, QColor(0, 128, 0));
    Frame3 = frame("Size", 10710, 330, 735, 1215, QColor(128, 0, 128));

    auto box = [&](QWidget *parent, const char *caption, double l, double t, double w, bool checked, const char *tip) {
        auto *b = new QCheckBox(QString::fromLatin1(caption), parent);
        b->setFont(plainFont());
        placeTwips(b, l, t, w, 240);
        b->setChecked(checked);
        b->setToolTip(QString::fromLatin1(tip));
        setCaptionColour(b, kBlue);
        return b;
    };
    chkCompleteChord = box(Frame2, "Complete Chords", 90, 210, 1800, true, "Only Diagram Complete Chords");
    chkCorewise = box(Frame2, "Corewise", 90, 450, 1800, true, "Activate corewise Rules");
    chkIncompltChord = box(Frame2, "Incomplete Chords", 90, 690, 1800, false, "Diagram all Chord Derivations");
    chkMuted = box(Frame2, "with Muted Strings", 90, 930, 1800, true, "Show Diagrams with Muted Strings");
    chkNoRoot = box(Frame2, "No Root", 1920, 210, 1080, false, "Display Diagrams with no Root");
    chkNo3rd = box(Frame2, "No 3rd", 1920, 450, 1080, false, "Display Diagrams with no 3rd");
    chkNo5th = box(Frame2, "No 5th", 1920, 690, 1080, false, "Display Diagrams with no 5th");
    chkOpen = box(Frame2, "w/Open", 1920, 930, 1080, true, "Display Diagrams with Open Strings");
    chkDispName = box(Frame2, "Name", 3030, 210, 1000, true, "Display Chord Name");
    chkIntervals = box(Frame2, "Intervals", 3030, 450, 1000, false, "Display Chord Intervals");
    chkNotes = box(Frame2, "Notes", 3030, 690, 1000, false, "Display Chord Notes");
    chkLeftHandCD = box(Frame2, "Lefty", 3030, 930, 1000, false, "Display Lefty Diagrams");
    // The option frame was drawn for a narrow system font.
    FitCaptionColumns({{chkCompleteChord, chkCorewise, chkIncompltChord, chkMuted},
                       {chkNoRoot, chkNo3rd, chkNo5th, chkOpen},
                       {chkDispName, chkIntervals, chkNotes, chkLeftHandCD}},
                      Frame2->width());

    static const char *const bassCaptions[12] = {"Root", "1st", "2nd", "3rd", "4th",  "5th",
                                                 "6th",  "7th", "8th", "9th", "10th", "11th"};
    static const char *const inversionCaptions[4] = {"[1]", "[3]", "[5]", "[7]"};
    const double bassLefts[3] = {120, 1320, 2460};
    const double labelLefts[3] = {810, 1920, 3060};
    const double tops[4] = {210, 450, 690, 930};
    // Twelve bass boxes sit in three columns of four: i / 4 picks the column and i % 4 the row.
    // Each box has an inversion label beside it, and the labels beyond the fourth all start as
    // "[7]" until UpdateInversionLabels rewrites them.
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<size_t>(i);
        auto *b = new QCheckBox(QString::fromLatin1(bassCaptions[i]), Frame1);
        b->setFont(plainFont());
        placeTwips(b, bassLefts[i / 4], tops[i % 4], 690, 240);
        b->setToolTip(QStringLiteral("Put this Interval (Note) in the Bass"));
        chkBassRoot[k] = b;
        auto *l = new QLabel(QString::fromLatin1(inversionCaptions[std::min(i, 3)]), Frame1);
        l->setFont(plainFont());
        placeTwips(l, labelLefts[i / 4], tops[i % 4] + 15, 450, 225);
        lblInversion[k] = l;
    }
    // Twelve lead boxes in three columns of four, whose captions come later from
    // UpdateBassAndLeadToneOptions.
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<size_t>(i);
        auto *b = new QCheckBox(Frame5);
        b->setFont(plainFont());
        const int column = i / 4;
        int row = i % 4;
        // Boxes 8 and 9 swap rows 0 and 1 in the third column, so box 9 sits at the top.
        if (i == 8)
            row = 1;
        else if (i == 9)
            row = 0;
        placeTwips(b, 60 + 930.0 * column, tops[row], 900, 240);
        b->setToolTip(QStringLiteral("Put this note in the High String"));
        chkLeadTone[k] = b;
    }
    static const char *const sizeCaptions[3] = {"Lg", "Med", "Sm"};
    // The size buttons, Lg, Med and Sm, whose indices 0..2 are what Option7_Click and the
    // ChordSize setting use.
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(QString::fromLatin1(sizeCaptions[i]), Frame3);
        o->setFont(plainFont());
        placeTwips(o, 30, 180 + 240.0 * i, 690, 240);
        o->setToolTip(QStringLiteral("Set size of chord diagrams"));
        setCaptionColour(o, QColor(192, 0, 192));
        Option7[static_cast<size_t>(i)] = o;
    }

    imgShowHide = new ImageControl(fraScale);
    placeTwips(imgShowHide, 11220, 150, 195, 195);
    imgShowHide->setStretch(true);
    imgShowHide->setMouseTracking(true);
    // The filter lets eventFilter change the icon's picture as the pointer passes over it.
    imgShowHide->installEventFilter(this);
    fraScale->setMouseTracking(true);
    fraScale->installEventFilter(this);

    Label25 = new QLabel(fraScale);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    Label25->setFont(titleFont);
    setCaptionColour(Label25, Qt::red);
    placeTwips(Label25, 120, 1590, 6000, 270);

    Label24 = new QLabel(fraScale);
    Label24->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(Label24, 8740, 1620, 2000, 225);

    chkClickPlay = new QCheckBox(fraScale);
    placeTwips(chkClickPlay, 10800, 1560, 225, 255);
    chkClickPlay->setChecked(true);
    chkClickPlay->setToolTip(QStringLiteral("Play chords when clicked"));

    cmdPlayChord = new QPushButton(fraScale);
    placeTwips(cmdPlayChord, 11130, 1560, 315, 255);
    cmdPlayChord->setToolTip(QStringLiteral("Play the Current Chord"));

    // The canvas on which every diagram of a page is drawn and clicked.
    Picture1 = new PictureBox(fraScale);
    Picture1->setBackColor(0xFFFFFF);
    Picture1->surface().setFontName("Arial");
    Picture1->surface().setFontSize(8.25);
    placeTwips(Picture1, 90, 1830, 11385, 1575);

    ProgressBar1 = new QProgressBar(fraScale);
    placeTwips(ProgressBar1, 90, 1860, 11325, 255);
    ProgressBar1->hide();

    // A child of the canvas, with an empty range and hidden until DisplayChords shows it and sets
    // its range.
    VScroll1 = new QScrollBar(Qt::Vertical, Picture1);
    placeTwips(VScroll1, 11070, 0, 255, 2880);
    VScroll1->setRange(0, 0);
    VScroll1->hide();
    VScroll1->installEventFilter(this);

    // A hidden flat frame holding the chord, song and book icons and their highlight shapes.
    Frame4 = new QGroupBox(fraScale);
    Frame4->setFlat(true);
    placeTwips(Frame4, 10170, 2460, 525, 705);
    imgChord = new ImageControl(Frame4);
    placeTwips(imgChord, 30, 30, 240, 240);
    imgChord->setEnabled(false);
    // While a page is open a voicing dropped here goes to the page.
    imgChord->setAcceptDrops(true);
    imgChord->installEventFilter(this);
    imgSong = new ImageControl(Frame4);
    placeTwips(imgSong, 270, 30, 240, 240);
    imgBook = new ImageControl(Frame4);
    placeTwips(imgBook, 30, 330, 240, 240);
    auto shape = [&](double l, double t) {
        auto *s = new ShapeControl(Frame4);
        placeTwips(s, l, t, 240, 240);
        s->setBorderColor(8421631);
        s->setBorderWidth(3);
        s->hide();
        return s;
    };
    shpChord = shape(30, 30);
    shpSong = shape(270, 30);
    shpBook = shape(30, 330);
    Frame4->hide();

    // cmdCanChordGen belongs to the window, not to fraScale, and was created before it. Raising
    // keeps the STOP button and the progress bar above the frame and the canvas.
    ProgressBar1->raise();
    cmdCanChordGen->raise();
}

void frmChordDiagram::connectHandlers()
{
    // toggled also fires when a handler calls setChecked on another box, so the handlers below run
    // in chains: ticking No Root, for instance, unticks Complete and runs its handler too.
    connect(chkCompleteChord, &QCheckBox::toggled, this, [this] { chkCompleteChord_Click(); });
    connect(chkNoRoot, &QCheckBox::toggled, this, [this] { chkNoRoot_Click(); });
    connect(chkNo3rd, &QCheckBox::toggled, this, [this] { chkNo3rd_Click(); });
    connect(chkNo5th, &QCheckBox::toggled, this, [this] { chkNo5th_Click(); });
    connect(chkIncompltChord, &QCheckBox::toggled, this, [this] { chkIncompltChord_Click(); });
    connect(chkCorewise, &QCheckBox::toggled, this, [this] { chkCorewise_Click(); });
    connect(chkOpen, &QCheckBox::toggled, this, [this] { chkOpen_Click(); });
    connect(chkMuted, &QCheckBox::toggled, this, [this] { chkMuted_Click(); });
    // These four boxes only change what is drawn, so they redraw without generating again.
    for (QCheckBox *b : {chkIntervals, chkNotes, chkDispName, chkLeftHandCD})
        connect(b, &QCheckBox::toggled, this, [this] { displayOption_Click(); });
    for (QCheckBox *b : {chkOpen, chkMuted})
        b->installEventFilter(this);
    for (int i = 0; i < 12; ++i) {
        QCheckBox *bass = chkBassRoot[static_cast<size_t>(i)];
        QCheckBox *lead = chkLeadTone[static_cast<size_t>(i)];
        // chkBassRoot_Click and chkLeadTone_Click only record the choice, because toggled also
        // fires for the boxes they untick. Regeneration is left to clicked, which setChecked does
        // not emit.
        connect(bass, &QCheckBox::toggled, this, [this, i] { chkBassRoot_Click(i); });
        connect(lead, &QCheckBox::toggled, this, [this, i] { chkLeadTone_Click(i); });
        // A user's click comes after its click handling: one regeneration.
        connect(bass, &QCheckBox::clicked, this, [this] { regenerate(); });
        connect(lead, &QCheckBox::clicked, this, [this] { regenerate(); });
        bass->installEventFilter(this);
        lead->installEventFilter(this);
    }
    for (int i = 0; i < 3; ++i) {
        QRadioButton *o = Option7[static_cast<size_t>(i)];
        // Only the button turned on reacts, so switching from one size to another runs
        // Option7_Click once.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option7_Click(static_cast<int16_t>(i));
        });
        o->installEventFilter(this);
    }
    connect(cmdCanChordGen, &QPushButton::clicked, this, [this] { cmdCanChordGen_Click(); });
    connect(cmdPlayChord, &QPushButton::clicked, this, [this] { cmdPlayChord_Click(); });
    connect(imgShowHide, &ImageControl::clicked, this, [this] { imgShowHide_Click(); });
    // valueChanged also fires for setValue calls made in code, unless the bar's signals are
    // blocked as runGeneration does.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    connect(Picture1, &PictureBox::mouseDown, this,
            [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); });
    connect(Picture1, &PictureBox::mouseMove, this,
            [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); });
    connect(Picture1, &PictureBox::mouseUp, this,
            [this](int b, int s, double x, double y) { Picture1_MouseUp(b, s, x, y); });
}

bool frmChordDiagram::eventFilter(QObject *watched, QEvent *event)
{
    // Focus moving into a size button or the open or muted box opens the generation gate. Focus
    // moving into a bass or lead box closes it, so their toggled chains generate nothing until
    // regenerate opens the gate for its own run.
    if (event->type() == QEvent::FocusIn) {
        for (QRadioButton *o : Option7)
            if (watched == o)
                m_startupComplete = true;
        if (watched == chkOpen || watched == chkMuted)
            m_startupComplete = true;
        for (int i = 0; i < 12; ++i)
            if (watched == chkBassRoot[static_cast<size_t>(i)] || watched == chkLeadTone[static_cast<size_t>(i)])
                m_startupComplete = false;
    } else if (watched == imgChord && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                                       event->type() == QEvent::Drop)) {
        auto *e = static_cast<QDropEvent *>(event);
        DraggedVoicing v;
        // The chord icon accepts a drag only while a chord page is open and the data is a voicing
        // of ours; anything else takes the default handling. Accepting DragEnter and DragMove is
        // what lets the drop arrive.
        if (!m_ctx.shell.ChordPageOpen || !ReadVoicingMimeData(e->mimeData(), v))
            return QWidget::eventFilter(watched, event);
        e->acceptProposedAction();
        // The drop copies the window's current voicing through CopyChordToCP. The dragged data
        // only decides whether the drop is accepted.
        if (event->type() == QEvent::Drop)
            CopyChordToCP();
        return true;
    } else if (event->type() == QEvent::MouseMove) {
        // The icon shows one picture while the pointer is over it and another while the pointer is
        // over the frames. Each pair depends on whether the controls are shown or hidden.
        const bool shown = !Frame1->isHidden();
        if (watched == imgShowHide)
            imgShowHide->setPicture(pictureOrNull(shown ? pictureName(Pic::minimize_o) : pictureName(Pic::restore_o)));
        else if (watched == Frame1 || watched == Frame2 || watched == Frame5 || watched == fraScale)
            imgShowHide->setPicture(pictureOrNull(shown ? pictureName(Pic::minimize_u) : pictureName(Pic::restore_u)));
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Loading, sizes and resizing --------------------------------------------------

void frmChordDiagram::Form_Load()
{
    // Each numbered step is logged under this window's name if it fails.
    StepRunner step(m_ctx.foundation, kObject, "Form_Load");
    step(1, [&] { RegisterDockWindow(m_ctx, this, "A"); });
    step(2, [&] { setWindowTitle(QStringLiteral("Chord Diagram Generation")); });
    step(3, [&] {
        // The toolbar's 420 twips, fraScale's 3465 and a 550 margin: 4435 twips in all.
        const double height = 420 + 3465 + 550;
        const QRect main = m_link->mainFrame();
        // With no main window frame only the height changes. Otherwise the window sits directly
        // under the main window, at the same width.
        if (main.isEmpty()) {
            resize(width(), twipsToPixels(height));
            return;
        }
        move(main.left(), main.top() + main.height());
        resize(main.width(), twipsToPixels(height));
    });
    step(4, [&] {
        setWindowIcon(ProgramIcon(pictureName(Pic::CD32)));
        imgShowHide->setPicture(ProgramPicture(pictureName(Pic::minimize_u)));
    });
    // Cleared so that a mouse release before any resize does not apply the size again.
    step(5, [&] { SizeReapplyPending = false; });
    step(6, [&] {
        DiagramParams &p = m_ctx.diagrams.ChordWindowParams;
        p.ShowDots = kTrue;
        p.ShowStringLineWeights = kTrue;
        p.ShowIntervals = onOff(chkIntervals->isChecked());
        p.ShowNotes = onOff(chkNotes->isChecked());
    });
    step(7, [&] {
        struct Button {
            int index;
            const char *key;
            const char *tip;
            const char *tag;
        };
        static const Button buttons[] = {
            {1, "editCD", "Open Glimmet - Chord Diagram Editor", "PBM"},
            {2, "Diskette16blue", "Save Image File (.jpg .bmp)", "SBM"},
            {3, "Copy2Clipboard16", "Copy Chord Diagram to Clipboard", "C2C"},
            {5, "RevLookup16", "Open Reverse Chord Lookup", "ORL"},
            {6, "pickinfo", "Open Chord Information", "OCI"},
        };
        for (const Button &b : buttons) {
            QAction *a = ToolbarButtons[static_cast<size_t>(b.index)];
            const QImage picture = m_link->toolbarImage(b.key);
            // A button uses the main window's icon when there is one and otherwise shows its tag
            // as text. The tag also goes into the action's data for dispatch.
            if (!picture.isNull())
                a->setIcon(QIcon(QPixmap::fromImage(picture)));
            else
                a->setText(QString::fromLatin1(b.tag));
            a->setData(QString::fromLatin1(b.tag));
            // A command whose window or service this version lacks stays
            // disabled and says so, as the main window's toolbar does.
            const std::string tag = b.tag;
            // The three image commands need the ChordImageAction hook. The reverse lookup and
            // chord information buttons instead need a loader for their window.
            bool available = static_cast<bool>(m_ctx.hooks.ChordImageAction);
            if (tag == "ORL")
                available = m_ctx.hasLoader(WindowKey::ReverseLookup);
            else if (tag == "OCI")
                available = m_ctx.hasLoader(WindowKey::ChordInfo);
            a->setEnabled(available);
            a->setToolTip(QString::fromLatin1(b.tip) +
                          (available ? QString() : QStringLiteral(" (not available in this version)")));
        }
        // Slots 8..10 are checkable but hidden and disabled, with 8 checked.
        for (int b = 8; b <= 10; ++b) {
            QAction *a = ToolbarButtons[static_cast<size_t>(b)];
            a->setCheckable(true);
            a->setChecked(b == 8);
            a->setVisible(false);
            a->setEnabled(false);
        }
        cmdPlayChord->setIcon(QIcon(QPixmap::fromImage(ProgramPicture(pictureName(Pic::PickBLue16)))));
    });
    step(8, [&] {
        // The gate must be open here, or CreateChords returns without generating.
        m_startupComplete = true;
        CreateChords();
    });
    step(9, [&] {
        // The saved size ("1", Med, when none is stored) is applied through Option7_Click, which
        // also lays the page out.
        const int16_t size = ToInt16(Val(m_ctx.getSetting("Preferences", "ChordSize", "1")));
        Option7_Click(size);
    });
}

void frmChordDiagram::Option7_Click(int16_t index)
{
    if (!m_startupComplete)
        return;
    // Even an index outside 0..2 is saved. Such an index leads only to the redraw below.
    m_ctx.saveSetting("Preferences", "ChordSize", std::to_string(index));
    if (index >= 0 && index <= 2) {
        DiagramState &d = m_ctx.diagrams;
        DiagramParams &p = d.ChordWindowParams;
        const DiagramSize &z = DiagramSizeOf(index);
        // Frets shown is the larger of the instrument's diagram frets and the chord generation
        // window's width.
        m_numFrets = std::max<int16_t>(m_ctx.foundation.DiagramFrets, m_link->cgwWidth());
        StringSpacing = z.StringSpacing;
        FretSpacing = z.FretSpacing;
        d.DiagramRows = z.Rows;
        d.DiagramCols = z.Cols;
        d.DiagramOffsetX = 0;
        d.DiagramOffsetY = 0;
        p.LabelFontSize = z.LabelFontSize;
        p.ChordNameFontSize = z.ChordNameFontSize;
        // Once Lg has been chosen, m_nameBold stays set, so Med and Sm keep bold names afterwards.
        // Nothing here turns ChordNameBold off.
        if (index == 0)
            m_nameBold = true;
        if (m_nameBold)
            p.ChordNameBold = kTrue;
        p.FretPositionFontSize = z.FretPositionFontSize;
        p.SpareFontSize = z.SpareFontSize;
        p.FormIdFontSize = 6;
        p.ScaleFactor1 = z.ScaleFactor1;
        p.ScaleFactor2 = z.ScaleFactor2;
        p.ShowChordName = onOff(chkDispName->isChecked());
        p.ShowIntervals = onOff(chkIntervals->isChecked());
        p.ShowNotes = onOff(chkNotes->isChecked());
        p.ShowFretPosition = kTrue;
        p.ShowCapoGraphic = kTrue;
        p.ShowDots = kTrue;
        p.ShowFormId = p.ShowTuningName = p.ShowRelTuning = p.ShowTuning = kFalse;
        p.ShowCapoGraphicLabels = p.ShowCapo = p.ShowUserLabel1 = p.ShowUserLabel2 = kFalse;
        p.BoldMarks = kFalse;
        // A title wider than the strings gets the smaller name size.
        if (index < 2 && m_ctx.foundation.NumStrings > 0) {
            DrawSurface &s = Picture1->surface();
            const double w = s.textWidth(m_ctx.voicings.CurrentChordName);
            if (w / (m_ctx.foundation.NumStrings * StringSpacing) > 1.0)
                p.ChordNameFontSize = z.ChordNameFontSizeWide;
        }
        int16_t &current = m_ctx.voicings.CurrentChordIndex;
        // The current chord index selects the intervals used for the layout below. It is kept at
        // least 1, and under Sm at most 250.
        if (current < 1)
            current = 1;
        if (index == 2 && current > 250)
            current = 250;
        runLogged(m_ctx.foundation, kObject, "Option7_Click", [&] {
            DiagramEnv env = makeEnv();
            LayoutInput in;
            in.FretsShown = m_numFrets;
            in.StringCount = m_ctx.foundation.NumStrings;
            // The canvas width in twips, less the room the scroll bar takes.
            in.SurfaceWidth = Picture1->scaleWidth() - twipsOf(VScroll1->width());
            in.SurfaceHeight = Picture1->scaleHeight();
            in.StringSpacing = StringSpacing;
            in.FretSpacing = FretSpacing;
            in.Intervals = m_ctx.voicings.VoicingIntervals.at(static_cast<size_t>(current));
            in.TuningNames = m_currentTuningNames;
            in.ChordName = m_ctx.voicings.CurrentChordName;
            in.FretPositionText = std::to_string(m_link->fretWindow().firstFret);
            layOutPage(*this, d, env, Picture1->surface(), p, std::move(in));
        });
    }
    // A page is redrawn from the scroll bar's value only once a diagram has been highlighted.
    if (m_curChordHL >= 0) {
        int32_t first = VScroll1->value();
        DisplayChords(first);
    }
}

void frmChordDiagram::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmChordDiagram::Form_Resize()
{
    // Minimized windows keep their layout.
    if (isMinimized())
        return;
    const QRect outer = frameGeometry();
    applyResizeRules(outer.width(), outer.height());
}

void frmChordDiagram::applyResizeRules(int outerWidth, int outerHeight)
{
    // The window's minimum height is one diagram cell. Below it the heights below are left alone,
    // although the widths still follow the window.
    MinWindowHeight = ToInt32(CellHeight);
    SizeReapplyPending = true;
    const double W = twipsOf(outerWidth), H = twipsOf(outerHeight);
    auto left = [](QWidget *w) { return twipsOf(w->x()); };
    auto top = [](QWidget *w) { return twipsOf(w->y()); };
    auto wid = [](QWidget *w) { return twipsOf(w->width()); };
    auto hei = [](QWidget *w) { return twipsOf(w->height()); };
    auto setLeft = [](QWidget *w, double l) { w->move(twipsToPixels(l), w->y()); };
    auto setWidth = [](QWidget *w, double v) { w->resize(std::max(1, twipsToPixels(v)), w->height()); };
    auto setHeight = [](QWidget *w, double v) { w->resize(w->width(), std::max(1, twipsToPixels(v))); };

    // The widths follow the window. The play button is then aligned to the canvas's right edge,
    // and the show/hide icon, the click-play box (60 twips left) and the count label (120 twips
    // further left) are placed from it.
    setWidth(fraScale, W - 160 - left(fraScale));
    setWidth(Picture1, wid(fraScale) - left(Picture1) - 90);
    setLeft(VScroll1, wid(Picture1) - wid(VScroll1) - left(Picture1) + 20);
    setLeft(cmdPlayChord, left(Picture1) + wid(Picture1) - wid(cmdPlayChord));
    setLeft(imgShowHide, left(cmdPlayChord) + wid(cmdPlayChord) - wid(imgShowHide));
    setLeft(chkClickPlay, left(cmdPlayChord) - wid(chkClickPlay) - 60);
    setLeft(Label24, left(chkClickPlay) - wid(Label24) - 120);
    Toolbar1->resize(width(), Toolbar1->height());
    if (H >= MinWindowHeight) {
        // While the frame still has room below the canvas's top, the frame follows the window's
        // height. The canvas grows with the frame only when more than 60 twips are left. Otherwise
        // the frame shrinks to fit around the canvas.
        if (hei(fraScale) - top(Picture1) - 60 > 0) {
            setHeight(fraScale, H - 160 - top(fraScale) - 400);
            if (hei(fraScale) - top(Picture1) - 60 > 60)
                setHeight(Picture1, hei(fraScale) - top(Picture1) - 60);
            setHeight(VScroll1, hei(Picture1) - 60);
        } else {
            setHeight(fraScale, top(Picture1) + hei(Picture1) + 60);
        }
    }
    // The saved size is checked again and applied. A value outside 0..2 leaves the buttons as they
    // are, and Option7_Click then only saves it and redraws.
    const int16_t size = ToInt16(Val(m_ctx.getSetting("Preferences", "ChordSize", "")));
    if (size >= 0 && size <= 2)
        Option7[static_cast<size_t>(size)]->setChecked(true);
    // The gate is left open after every resize, so the next CreateChords may generate.
    m_startupComplete = true;
    Option7_Click(size);
    std::string all;
    RepositionDockedWindows(m_ctx, all);
}

void frmChordDiagram::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // After a resize the release applies the checked size once more. When no size is checked, Med
    // is picked.
    if (SizeReapplyPending) {
        int16_t chosen = -1;
        for (int i = 0; i < 3; ++i)
            if (Option7[static_cast<size_t>(i)]->isChecked()) {
                chosen = static_cast<int16_t>(i);
                break;
            }
        if (chosen < 0) {
            Option7[1]->setChecked(true);
            chosen = 1;
        }
        Option7_Click(chosen);
    }
    SizeReapplyPending = false;
}

void frmChordDiagram::closeEvent(QCloseEvent *event)
{
    // Closing is never refused. A close during a generation stops the run
    // and comes here once it has wound down (BusyRun).
    CancelCG = true;
    UnregisterDockWindow(m_ctx, this);
    event->accept();
}

// ---- Display options, frames, STOP ---------------------------------------------

void frmChordDiagram::displayOption_Click()
{
    // Only the drawing options change, so the page is redrawn from its first voicing without a new
    // generation.
    DiagramParams &p = m_ctx.diagrams.ChordWindowParams;
    p.ShowIntervals = onOff(chkIntervals->isChecked());
    p.ShowNotes = onOff(chkNotes->isChecked());
    p.ShowChordName = onOff(chkDispName->isChecked());
    // The left-handed choice is shared diagram state, not a DiagramParams flag.
    m_ctx.diagrams.LeftHandedDiagram = chkLeftHandCD->isChecked();
    int32_t first = 0;
    DisplayChords(first);
}

void frmChordDiagram::imgShowHide_Click()
{
    // The controls are hidden when Frame1 is shown, and shown otherwise. The title and count
    // labels move up to Frame1's top or down below it, and everything else follows the title
    // label.
    const bool hide = !Frame1->isHidden();
    auto top = [](QWidget *w) { return twipsOf(w->y()); };
    auto setTop = [](QWidget *w, double t) { w->move(w->x(), twipsToPixels(t)); };
    QGroupBox *frames[] = {Frame1, Frame2, Frame3, Frame5};
    if (hide) {
        imgShowHide->setToolTip(QStringLiteral("Show Chord Diagram Controls"));
        imgShowHide->setPicture(pictureOrNull(pictureName(Pic::restore_u)));
        for (QGroupBox *f : frames)
            f->hide();
        setTop(Label25, top(Frame1) + 45);
        setTop(Label24, top(Label25) + 60);
    } else {
        imgShowHide->setToolTip(QStringLiteral("Hide Chord  Diagram Controls"));
        imgShowHide->setPicture(pictureOrNull(pictureName(Pic::minimize_u)));
        setTop(Label25, top(Frame1) + twipsOf(Frame1->height()) + 60);
        setTop(Label24, top(Label25) + 45);
    }
    setTop(chkClickPlay, top(Label25));
    setTop(cmdPlayChord, top(Label25));
    setTop(Picture1, top(Label25) + twipsOf(Label25->height()));
    setTop(ProgressBar1, top(Picture1) + 30);
    // The button sits on the window but takes the frame-relative number.
    setTop(cmdCanChordGen, top(ProgressBar1) + twipsOf(ProgressBar1->height()) + 600);
    // The canvas takes the freed room or gives it back.
    const QRect outer = frameGeometry();
    Picture1->resize(Picture1->width(), std::max(1, twipsToPixels(twipsOf(fraScale->height()) - top(Picture1) - 60)));
    applyResizeRules(outer.width(), outer.height());
    // The frames reappear only after the canvas and the resize rules have taken their new places.
    if (!hide)
        for (QGroupBox *f : frames)
            f->show();
}

void frmChordDiagram::cmdCanChordGen_Click()
{
    // The running generation reads this flag at its yields and stops there.
    CancelCG = true;
}

// ---- The option boxes -------------------------------------------------------------

bool frmChordDiagram::boxChecked(const QCheckBox *box) const
{
    // A null box reads as unchecked, and setChecked ignores a null box.
    return box && box->isChecked();
}

void frmChordDiagram::setChecked(QCheckBox *box, bool on)
{
    if (box)
        box->setChecked(on);
}

void frmChordDiagram::setBoxBold(QCheckBox *box, bool bold)
{
    QFont f = box->font();
    f.setBold(bold);
    box->setFont(f);
}

RegenerationHold frmChordDiagram::holdRegeneration()
{
    // The hold receives the gate's current value and a way to set it.
    return RegenerationHold(this, m_startupComplete, [this](bool open) { m_startupComplete = open; });
}

void frmChordDiagram::showVoicing(const std::string &voicing)
{
    // The generation searches for this voicing and sets FindChordMatchIndex to its number, or
    // leaves it at 1.
    FindChordMatchStr = voicing;
    FindChordMatchIndex = 1;
    FindChordMatch = true;
    m_startupComplete = true;
    CreateChords();
    m_curChordHL = 1;
    // The display scrolls to the voicing the search found (or the first).
    FindChordMatch = true;
    int32_t first = FindChordMatchIndex;
    DisplayChords(first);
    // The gate is closed again after this display.
    m_startupComplete = false;
}

void frmChordDiagram::regenerate()
{
    // Opens the gate for one generation and a redraw from the first voicing, then closes it.
    // Outside such calls the gate stays closed until focus, a resize or a size change opens it.
    m_startupComplete = true;
    CreateChords();
    int32_t first = 0;
    DisplayChords(first);
    m_startupComplete = false;
}

void frmChordDiagram::chkCompleteChord_Click()
{
    // Unticking Complete does nothing by itself. Ticking it clears the four exclusive boxes, each
    // of whose handlers runs in turn, and then regenerates.
    if (!chkCompleteChord->isChecked())
        return;
    setChecked(chkNoRoot, false);
    setChecked(chkNo3rd, false);
    setChecked(chkNo5th, false);
    setChecked(chkIncompltChord, false);
    regenerate();
}

void frmChordDiagram::chkNoRoot_Click()
{
    // No Root clears the other chord-type boxes and the Root-in-bass box, and sets them in the
    // plain face. Unticking it falls back to Complete, whose own handler regenerates.
    if (chkNoRoot->isChecked()) {
        for (QCheckBox *b : {chkCompleteChord, chkNo3rd, chkNo5th, chkIncompltChord, chkBassRoot[0]}) {
            setChecked(b, false);
            setBoxBold(b, false);
        }
        regenerate();
    } else {
        setChecked(chkCompleteChord, true);
        setBoxBold(chkCompleteChord, false);
    }
}

void frmChordDiagram::chkNo3rd_Click()
{
    if (chkNo3rd->isChecked()) {
        setChecked(chkCompleteChord, false);
        setChecked(chkNoRoot, false);
        setChecked(chkIncompltChord, false);
        regenerate();
    } else if (!chkNo5th->isChecked()) {
        setChecked(chkCompleteChord, true);
        setChecked(chkNoRoot, false);
        setChecked(chkIncompltChord, false);
    } else {
        regenerate();
    }
}

void frmChordDiagram::chkNo5th_Click()
{
    if (chkNo5th->isChecked()) {
        setChecked(chkCompleteChord, false);
        setChecked(chkNoRoot, false);
        setChecked(chkIncompltChord, false);
        regenerate();
    } else if (!chkNo3rd->isChecked()) {
        setChecked(chkCompleteChord, true);
        setChecked(chkNoRoot, false);
        setChecked(chkIncompltChord, false);
    } else {
        regenerate();
    }
}

void frmChordDiagram::chkIncompltChord_Click()
{
    if (chkIncompltChord->isChecked()) {
        setChecked(chkCompleteChord, false);
        setChecked(chkNoRoot, false);
        setChecked(chkNo3rd, false);
        setChecked(chkNo5th, false);
    } else {
        setChecked(chkCompleteChord, true);
        setChecked(chkNoRoot, false);
        setChecked(chkNo3rd, false);
        setChecked(chkNo5th, false);
        setChecked(chkDispName, true);
    }
    regenerate();
}

void frmChordDiagram::chkCorewise_Click()
{
    // The gate is opened even when nothing is generated next.
    m_startupComplete = true;
    // Any optional tone at all makes the box matter.
    const FormulaRecord *f = selectedFormula();
    // Without a selected formula, or with no optional intervals, the box makes no difference and
    // nothing happens.
    if (!f || Trim(f->OptionalIntervals).empty())
        return;
    m_link->UpdateFormulaBar(1);
    regenerate();
}

void frmChordDiagram::chkOpen_Click()
{
    // Uses the gate as it stands: while it is closed, this only redraws the voicings already
    // generated.
    CreateChords();
    int32_t first = 0;
    DisplayChords(first);
}

void frmChordDiagram::chkMuted_Click()
{
    CreateChords();
    int32_t first = 0;
    DisplayChords(first);
}

std::string frmChordDiagram::selectedFormulaIntervals() const
{
    const FormulaRecord *f = selectedFormula();
    return f ? f->Intervals : std::string();
}

void frmChordDiagram::chkBassRoot_Click(int index)
{
    const auto k = static_cast<size_t>(index);
    if (chkBassRoot[k]->isChecked()) {
        // The label is field index + 1 of the formula's intervals. Box 2, "2nd", of "1:3:5:b7"
        // gives "5".
        const std::string label = GetField(selectedFormulaIntervals(), index + 1, ":");
        // Putting the root in the bass clears No Root. A third or fifth label in the bass clears
        // No 3rd or No 5th.
        if (index == 0) {
            setChecked(chkNoRoot, false);
        } else {
            if (IsThirdLabel(Trim(label)))
                setChecked(chkNo3rd, false);
            if (IsFifthLabel(Trim(label)))
                setChecked(chkNo5th, false);
        }
        // Boxes 9 to 11 stand for the 10th to 12th tone of long formulas
        // and act like the others; boxes 0 to 8 leave them as they are.
        const int lastOther = index <= 8 ? 8 : 11;
        for (int i = 0; i <= lastOther; ++i)
            if (i != index)
                setChecked(chkBassRoot[static_cast<size_t>(i)], false);
        // Unticking a box leaves BassInterval as it was.
        BassInterval = label;
    }
    setFocus();
}

void frmChordDiagram::chkLeadTone_Click(int index)
{
    const auto k = static_cast<size_t>(index);
    if (chkLeadTone[k]->isChecked()) {
        // Here the short group is boxes 0..7. Ticking box 8 clears all eleven others, while
        // ticking box 9, 10 or 11 does the same.
        const int lastOther = index <= 7 ? 8 : 11;
        for (int i = 0; i <= lastOther; ++i)
            if (i != index)
                setChecked(chkLeadTone[static_cast<size_t>(i)], false);
        LeadInterval = GetField(selectedFormulaIntervals(), index + 1, ":");
    }
    setFocus();
}

void frmChordDiagram::UpdateInversionLabels()
{
    const FormulaRecord *f = selectedFormula();
    // Without a selected formula, the first current formula record is used.
    OptionsContext oc{f ? f : &m_ctx.chord.CurrentFormulaRecord[1], m_link->formulaBar()};
    InversionLeadRows rows;
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<size_t>(i);
        rows.chkBassRoot[k] = {chkBassRoot[k]->isChecked(), chkBassRoot[k]->isEnabled(), true,
                               fromQ(chkBassRoot[k]->text())};
        rows.lblInversion[k] = {false, lblInversion[k]->isEnabled(), !lblInversion[k]->isHidden(),
                                fromQ(lblInversion[k]->text())};
    }
    qx::UpdateInversionLabels(oc, rows);
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<size_t>(i);
        chkBassRoot[k]->setChecked(rows.chkBassRoot[k].checked);
        chkBassRoot[k]->setEnabled(rows.chkBassRoot[k].enabled);
        lblInversion[k]->setEnabled(rows.lblInversion[k].enabled);
        lblInversion[k]->setVisible(rows.lblInversion[k].visible);
        lblInversion[k]->setText(toQ(rows.lblInversion[k].caption));
    }
}

void frmChordDiagram::UpdateBassAndLeadToneOptions()
{
    const FormulaRecord *f = selectedFormula();
    // The same round trip as UpdateInversionLabels, for the lead boxes and the inversion labels'
    // visibility.
    OptionsContext oc{f ? f : &m_ctx.chord.CurrentFormulaRecord[1], m_link->formulaBar()};
    InversionLeadRows rows;
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<size_t>(i);
        rows.chkLeadTone[k] = {chkLeadTone[k]->isChecked(), chkLeadTone[k]->isEnabled(), true,
                               fromQ(chkLeadTone[k]->text())};
        rows.lblInversion[k] = {false, lblInversion[k]->isEnabled(), !lblInversion[k]->isHidden(),
                                fromQ(lblInversion[k]->text())};
    }
    qx::UpdateBassAndLeadToneOptions(oc, rows);
    for (int i = 0; i < 12; ++i) {
        const auto k = static_cast<size_t>(i);
        chkLeadTone[k]->setChecked(rows.chkLeadTone[k].checked);
        chkLeadTone[k]->setEnabled(rows.chkLeadTone[k].enabled);
        chkLeadTone[k]->setText(toQ(rows.chkLeadTone[k].caption));
        lblInversion[k]->setVisible(rows.lblInversion[k].visible);
    }
}

// ---- Generation -------------------------------------------------------------------

const FormulaRecord *frmChordDiagram::selectedFormula() const
{
    const int16_t index = m_link->formulaIndex();
    const FormulaTable &t = m_ctx.chord.Formulas;
    // Null for an index outside 1..FormulaCount or past the stored records.
    if (index < 1 || index > t.FormulaCount || static_cast<size_t>(index) >= t.Records.size())
        return nullptr;
    return &t.record(index);
}

VoicingSearchInputs frmChordDiagram::searchInputs() const
{
    // A snapshot of the boxes and the main window's state for one generation run.
    VoicingSearchInputs in;
    const FoundationContext &f = m_ctx.foundation;
    const FretWindowView fw = m_link->fretWindow();
    const ChordSelection sel = m_link->chordSelection();
    in.NumStrings = f.NumStrings;
    in.HighString = m_link->highString();
    in.LowString = m_link->lowString();
    in.FirstFret = fw.firstFret;
    in.Span = fw.span;
    in.ChordData = &m_ctx.chord.ChordData;
    in.EffectiveCapo = fw.effectiveCapo;
    in.StringFirstFret = f.StringFirstFret;
    VoicingOptions &o = in.options;
    o.CompleteChords = boxChecked(chkCompleteChord);
    o.Corewise = boxChecked(chkCorewise);
    o.IncompleteChords = boxChecked(chkIncompltChord);
    o.NoRoot = boxChecked(chkNoRoot);
    o.No3rd = boxChecked(chkNo3rd);
    o.No5th = boxChecked(chkNo5th);
    o.Open = boxChecked(chkOpen);
    o.Muted = boxChecked(chkMuted);
    for (int i = 0; i < 12; ++i) {
        o.BassRoot[static_cast<size_t>(i)] = boxChecked(chkBassRoot[static_cast<size_t>(i)]);
        o.LeadTone[static_cast<size_t>(i)] = boxChecked(chkLeadTone[static_cast<size_t>(i)]);
    }
    o.BassInterval = BassInterval;
    o.LeadInterval = LeadInterval;
    if (const FormulaRecord *formula = selectedFormula()) {
        in.FormulaSelected = true;
        in.FormulaIntervals = formula->Intervals;
        in.OptionalIntervals = formula->OptionalIntervals;
    }
    // The interval list starts at index 1, and the count is clamped to its last index. A list of
    // size 5 with a count of 7 gives entries 1..4.
    const int count = std::clamp<int>(sel.intervalCount, 0, static_cast<int>(sel.intervalList.size()) - 1);
    for (int k = 1; k <= count; ++k)
        in.FretboardIntervals.push_back(Trim(sel.intervalList[static_cast<size_t>(k)]));
    in.AddedBassActive = sel.addedBassActive;
    in.BassStringCount = f.BassStringCount;
    // Copies only as many entries as the shorter of the two arrays holds.
    for (size_t j = 0; j < in.LowToHighStrings.size() && j < fw.lowToHighStrings.size(); ++j)
        in.LowToHighStrings[j] = fw.lowToHighStrings[j];
    in.DiagramRows = m_ctx.diagrams.DiagramRows;
    in.DiagramCols = m_ctx.diagrams.DiagramCols;
    return in;
}

ChordRequest frmChordDiagram::chordRequest() const
{
    ChordRequest r;
    const int16_t t = m_link->tuningIndex();
    const auto &table = m_ctx.foundation.TuningTable;
    // A tuning index outside the table leaves TuningSelected false and Tuning at its default.
    r.TuningSelected = t >= 0 && static_cast<size_t>(t) < table.size();
    if (r.TuningSelected)
        r.Tuning = table[static_cast<size_t>(t)];
    const ChordSelection sel = m_link->chordSelection();
    r.CurrentRoot = sel.root;
    r.CurrentChordSymbol = sel.chordSymbol;
    r.SlashText = sel.slashText;
    r.AddedBassNote = sel.addedBassNote;
    return r;
}

void frmChordDiagram::CreateChords()
{
    // A closed gate leaves the voicings shown as they are.
    if (!m_startupComplete)
        return;
    // A request during a run stops it at its next yield; the run then
    // starts once more with what the windows hold by then.
    if (m_running) {
        CancelCG = true;
        m_rerun = true;
        return;
    }
    // A close meanwhile stops the run and is done after it.
    const BusyRun run(this, cmdCanChordGen);
    m_running = true;
    // Runs again while a request arrived during the run, unless a close was asked for meanwhile.
    do {
        m_rerun = false;
        runGeneration();
    } while (m_rerun && !run.closeRequested());
    m_running = false;
}

void frmChordDiagram::runGeneration()
{
    // Built from the shared voicings, the cache count, the scratch file, the cancel flag and the
    // match-search fields that the generation fills.
    VoicingResults out{m_ctx.voicings, VoicingCacheCount, VoicingScratchFile, CancelCG,
                       FindChordMatch, FindChordMatchStr, FindChordMatchIndex};
    ++GenerationRuns;
    SearchHooks hooks;
    hooks.interval = YieldInterval;
    // Only STOP takes input while the run yields.
    hooks.yield = [this] { YieldWithoutInput(cmdCanChordGen); };
    hooks.progress = [this](int32_t count) {
        // The bar is set only while the count is below its maximum. The label shows the count
        // rounded down to tens, so 347 shows 340.
        if (ProgressBar1->maximum() > count)
            ProgressBar1->setValue(count);
        Label24->setText(QString::number(count - count % 10));
    };
    GenerationView view;
    view.started = [this](int64_t estimate) {
        Picture1->clear();
        // The estimate is clamped to INT_MAX to fit the bar's int range.
        ProgressBar1->setRange(0, static_cast<int>(std::min<int64_t>(estimate, INT_MAX)));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        cmdCanChordGen->show();
        cmdCanChordGen->setEnabled(true);
        cmdCanChordGen->raise();
    };
    view.finished = [this] {
        ProgressBar1->hide();
        cmdCanChordGen->hide();
    };
    RunGeneration(m_ctx.foundation, chordRequest(), searchInputs(), out, m_currentTuningNames, Estimate, hooks, view);
    // A new list of voicings is shown from its first one, whoever asked for
    // it; the reverse lookup's request places the page itself.
    if (!FindChordMatch) {
        // Blocked so that setting the value does not run VScroll1_Change, with its page load and
        // redraw.
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(1);
        PageFirst = 1;
    }
}

// ---- The page -----------------------------------------------------------------------

DiagramEnv frmChordDiagram::makeEnv()
{
    DiagramEnv env(m_ctx.foundation, m_ctx.diagrams, m_ctx.chord.Formulas);
    env.chordWindow.Label25 = fromQ(Label25->text());
    env.chordWindow.CompleteChords = chkCompleteChord->isChecked();
    env.chordWindow.IncompleteChords = chkIncompltChord->isChecked();
    env.formulaBar = m_link->formulaBar();
    env.CurrentChordRecord = &m_ctx.CurrentChordRecord;
    const FretWindowView fw = m_link->fretWindow();
    // Capo offsets for each string of the instrument.
    env.CapoFretOffset = fw.capoFretOffsets(m_ctx.foundation.NumStrings);
    env.CgwFirstFret = fw.firstFret;
    env.SelectedTuningIndex = std::max<int16_t>(m_link->tuningIndex(), 0);
    env.EffectiveCapo = fw.effectiveCapo;
    env.noteList = &m_ctx.chord.Notes;
    // The renderer rewrites the texts it draws; it gets a copy, so that the
    // page keeps VoicingStrings for the records filled from it.
    m_drawnVoicings = m_ctx.voicings;
    env.voicings = &m_drawnVoicings;
    return env;
}

void frmChordDiagram::LoadVoicingPage()
{
    GeneratedVoicings &v = m_ctx.voicings;
    const DiagramState &d = m_ctx.diagrams;
    // When more voicings exist than the grid has cells, a page is the grid's cells, capped at the
    // cache size, and the scroll bar pages through the rest. Otherwise every voicing fits, so the
    // page starts at 1 and the bar is hidden.
    const int32_t cells = static_cast<int32_t>(d.DiagramRows) * d.DiagramCols;
    if (v.VoicingCount > cells) {
        PageSize = static_cast<int16_t>(std::min<int32_t>(cells, kVoicingCacheSize));
        // With 40 voicings on a 3 × 5 grid the maximum is 35. A single row gets one more, 36.
        setScrollMaximum(v.VoicingCount - d.DiagramCols + (d.DiagramRows == 1 ? 1 : 0));
    } else {
        PageSize = static_cast<int16_t>(v.VoicingCount);
        PageFirst = 1;
        VScroll1->hide();
    }
    for (int k = 1; k <= PageSize; ++k) {
        const int32_t n = static_cast<int32_t>(PageFirst) + k - 1;
        // Running past the last voicing ends the page there and sets CancelCG.
        if (n > v.VoicingCount) {
            PageLast = v.VoicingCount;
            CancelCG = true;
            break;
        }
        // Slots 1..PageSize of VoicingList and VoicingIntervals hold voicings PageFirst onward.
        std::string voicing = VoicingScratchFile.read(n).Voicing.trimmed();
        if (HasNonPrintableChars(voicing)) {
            // A voicing with a non-printable character is taken as the end of good data, so the
            // count is cut back to the voicing before it.
            v.VoicingCount = n - 1;
            PageLast = n - 1;
            break;
        }
        VoicingScratchFile.readTexts(n, v.VoicingList[static_cast<size_t>(k)],
                                     v.VoicingIntervals[static_cast<size_t>(k)]);
        PageLast = n;
    }
    // The page is trimmed to the voicings left. PageFirst 36 with 40 voicings gives a page of 5.
    if (static_cast<int32_t>(PageFirst) + PageSize - 1 >= v.VoicingCount)
        PageSize = static_cast<int16_t>(std::max<int32_t>(v.VoicingCount - PageFirst + 1, 0));
    if (v.VoicingCount <= 0)
        Label24->setText(QStringLiteral("0"));
    else
        Label24->setText(QString::number(PageFirst) + QStringLiteral(" - ") + QString::number(PageLast) +
                         QStringLiteral(" of ") + QString::number(v.VoicingCount));
    // The label grows with its text; its right edge stays before the
    // Click & Play box, as the resize rules place it.
    Label24->adjustSize();
    // The label's right edge is kept 120 twips before the click-play box.
    Label24->move(chkClickPlay->x() - Label24->width() - twipsToPixels(120), Label24->y());
}

void frmChordDiagram::DisplayChords(int32_t &first)
{
    StepRunner step(m_ctx.foundation, kObject, "DisplayChords");
    GeneratedVoicings &v = m_ctx.voicings;
    DiagramState &d = m_ctx.diagrams;
    DiagramParams &p = d.ChordWindowParams;
    // first is the number of the voicing to highlight, 0 meaning 1. The steps clear the canvas,
    // set up the scroll bar, load the page and lay it out, draw cells 1..last, highlight one cell
    // and set the final scroll maximum.
    const bool incomplete = chkIncompltChord->isChecked();
    step(1, [&] {
        Picture1->clear();
        Label25->clear();
    });
    step(2, [&] {
        p.GridColor = "8421504";
        p.NutColor = "0";
    });
    step(4, [&] {
        if (first == 0)
            first = 1;
    });
    step(5, [&] {
        VScroll1->show();
        // The count serves as the maximum for now; step 14 sets the paged one.
        setScrollMaximum(v.VoicingCount);
    });
    step(6, [&] {
        if (FindChordMatch) {
            // The flag is cleared before setValue, so the VScroll1_Change that the change may
            // trigger redraws without scrolling again.
            FindChordMatch = false;
            VScroll1->setValue(first);
        }
    });
    // An empty grid ends the display here, with the canvas cleared.
    if (static_cast<int32_t>(d.DiagramRows) * d.DiagramCols < 1)
        return;
    step(8, [&] {
        VScroll1->setPageStep(d.DiagramRows * d.DiagramCols);
        VScroll1->setSingleStep(d.DiagramCols);
    });
    step(9, [&] { LoadVoicingPage(); });
    step(10, [&] {
        const ChordSelection sel = m_link->chordSelection();
        const std::string subtitle = ChordSubtitle(chkCompleteChord->isChecked(), chkNoRoot->isChecked(),
                                                   chkNo3rd->isChecked(), chkNo5th->isChecked(), incomplete,
                                                   sel.chordSymbol);
        Label25->setText(toQ(sel.root + sel.chordSymbol + sel.slashText + sel.addedBassNote + subtitle));
        Label25->adjustSize();
    });
    step(11, [&] {
        DiagramEnv env = makeEnv();
        const double width = Picture1->scaleWidth() - twipsOf(VScroll1->width());
        const double height = Picture1->scaleHeight();
        LayoutInput in;
        in.FretsShown = m_numFrets;
        in.StringCount = m_ctx.foundation.NumStrings;
        in.SurfaceWidth = width;
        in.SurfaceHeight = height;
        in.StringSpacing = StringSpacing;
        in.FretSpacing = FretSpacing;
        in.TuningNames = m_currentTuningNames;
        in.ChordName = v.CurrentChordName;
        in.FretPositionText = std::to_string(m_link->fretWindow().firstFret);
        // For complete chords the layout is measured from voicing 1's intervals.
        if (!incomplete) {
            in.Intervals = v.VoicingIntervals[1];
            const int32_t loadedCells = static_cast<int32_t>(d.DiagramRows) * d.DiagramCols;
            layOutPage(*this, d, env, Picture1->surface(), p, in);
            // The page was read for the grid of the last layout (after an
            // instrument switch a single row of five); read it again for
            // the grid just measured, so that it fills the canvas.
            if (static_cast<int32_t>(d.DiagramRows) * d.DiagramCols != loadedCells) {
                VScroll1->setPageStep(d.DiagramRows * d.DiagramCols);
                VScroll1->setSingleStep(d.DiagramCols);
                LoadVoicingPage();
            }
        } else {
            // For incomplete chords each voicing of the page is measured, and the largest cell
            // height and offsets are kept. The rows are the canvas height over the cell height:
            // 1500 over 480 gives 3.
            float bestHeight = CellHeight, bestLeft = 0, bestTop = 0;
            for (int k = 1; k <= PageSize; ++k) {
                in.Intervals = v.VoicingIntervals[static_cast<size_t>(k)];
                layOutPage(*this, d, env, Picture1->surface(), p, in);
                bestHeight = std::max(bestHeight, CellHeight);
                bestLeft = std::max(bestLeft, GridLeft);
                bestTop = std::max(bestTop, GridTop);
            }
            CellHeight = bestHeight;
            GridLeft = bestLeft;
            GridTop = bestTop;
            const int16_t rows = CellHeight > 0 ? static_cast<int16_t>(height / CellHeight) : int16_t(1);
            d.DiagramRows = std::max<int16_t>(rows, 1);
            VScroll1->setPageStep(d.DiagramRows * d.DiagramCols);
            VScroll1->setSingleStep(d.DiagramCols);
            PageSize = static_cast<int16_t>(
                std::min<int32_t>(static_cast<int32_t>(d.DiagramRows) * d.DiagramCols, kVoicingCacheSize));
        }
    });
    step(12, [&] {
        DiagramEnv env = makeEnv();
        // The last cell drawn is the smaller of the page size and the voicing count.
        int16_t last = static_cast<int16_t>(std::min<int32_t>(PageSize, v.VoicingCount));
        DrawChord(env, DiagramCellTable, Picture1->surface(), m_link->highString(), m_link->lowString(), p, m_numFrets,
                  StringSpacing, FretSpacing, GridWidth, GridHeight, CellWidth, CellHeight, incomplete, GridLeft,
                  GridTop, 1, last, m_ctx.foundation.StringFirstFret);
        Picture1->update();
    });
    step(13, [&] {
        // The highlight goes to first's place on the page: first 12 with PageFirst 10 gives cell
        // 3. The lowest cell is 1.
        m_curChordHL = static_cast<int16_t>(std::max<int32_t>(first - PageFirst + 1, 1));
        const auto cell = static_cast<size_t>(m_curChordHL);
        // A cell outside the table gives a default box.
        const ChordBox box = cell < DiagramCellTable.size() ? DiagramCellTable[cell] : ChordBox{};
        v.CurrentChordIndex = box.ChordIndex;
        DiagramEnv env = makeEnv();
        ChordBoxInput in;
        in.Columns = d.DiagramCols;
        in.Rows = d.DiagramRows;
        in.HighlightIndex = m_curChordHL;
        in.ChordIndex = v.CurrentChordIndex;
        in.FretsShown = m_numFrets;
        in.StringCount = m_ctx.foundation.NumStrings;
        in.RangeTopString = m_link->highString();
        in.RangeBottomString = m_link->lowString();
        in.GridWidth = GridWidth;
        in.GridHeight = GridHeight;
        in.StringSpacing = StringSpacing;
        in.FretSpacing = FretSpacing;
        in.IncompleteChords = incomplete;
        in.x = box.Left;
        in.y = box.Top;
        // Passing the cell's own position makes gDrawChordBox pick and highlight that cell, and it
        // returns the highlight and the chord index.
        const ChordBoxSelection sel = gDrawChordBox(env, DiagramCellTable, Picture1->surface(), p, in);
        m_curChordHL = sel.HighlightIndex;
        v.CurrentChordIndex = sel.ChordIndex;
        Picture1->update();
    });
    // The same paged maximum LoadVoicingPage sets.
    step(14, [&] { setScrollMaximum(v.VoicingCount - d.DiagramCols + (d.DiagramRows == 1 ? 1 : 0)); });
}

void frmChordDiagram::setScrollMaximum(int32_t maximum)
{
    // The bar runs from voicing 1; a maximum below that (every voicing on
    // one page) leaves it at 1 in one step, so that its value never swings
    // between two ends.
    ScrollMaximum = maximum;
    VScroll1->setRange(1, std::max<int32_t>(1, maximum));
}

void frmChordDiagram::VScroll1_Change()
{
    // The scroll value is the number of the page's first voicing.
    PageFirst = static_cast<int16_t>(VScroll1->value());
    runLogged(m_ctx.foundation, kObject, "VScroll1_Change", [&] { LoadVoicingPage(); });
    Picture1->clear();
    m_curChordHL = 1;
    // first equals PageFirst here, so DisplayChords highlights cell 1.
    int32_t first = VScroll1->value();
    DisplayChords(first);
    if (VScroll1->isVisible() && cmdPlayChord->isVisible())
        cmdPlayChord->setFocus();
}

// ---- Toolbar ---------------------------------------------------------------------

void frmChordDiagram::Toolbar1_ButtonClick(const std::string &tag)
{
    auto imageCommand = [&](int16_t action, const char *title) {
        // Needs a current chord and a highlighted cell. The record is filled before the hook runs,
        // and a missing hook is raised as an error and logged.
        if (m_ctx.voicings.CurrentChordIndex < 0 || m_curChordHL < 1) {
            dialogs::msgBox("No current chord!", dialogs::OkOnly, title, this);
            return;
        }
        runLogged(m_ctx.foundation, kObject, "Toolbar1_ButtonClick", [&] {
            FillCurrentChordRecord();
            if (!m_ctx.hooks.ChordImageAction)
                throw RuntimeError(ErrObjectNotSet, "No image editor");
            m_ctx.hooks.ChordImageAction(m_ctx, action);
        });
    };
    if (tag == "PBM") {
        imageCommand(0, "Open Glimmet");
    } else if (tag == "SBM") {
        imageCommand(1, "Save Diagram Bitmap");
    } else if (tag == "C2C") {
        imageCommand(2, "Copy to Clipboard");
    } else if (tag == "ORL") {
        ShowReverseLookup(m_ctx);
    } else if (tag == "OCI") {
        // Remembers where an open information window stood, replaces it with a freshly loaded one
        // and fills it.
        StepRunner step(m_ctx.foundation, kObject, "Toolbar1_ButtonClick");
        int left = 0, top = 0;
        step(1, [&] {
            if (QWidget *w = m_ctx.window(WindowKey::ChordInfo)) {
                const TwipsGeometry g = WindowTwips(w);
                left = ToInt32(g.left);
                top = ToInt32(g.top);
            }
        });
        step(2, [&] {
            if (QWidget *w = m_ctx.window(WindowKey::ChordInfo))
                m_ctx.windows.unload(w);
        });
        QWidget *w = nullptr;
        ChordInfoWindow *info = nullptr;
        step(3, [&] {
            w = m_ctx.loadWindow(WindowKey::ChordInfo);
            info = dynamic_cast<ChordInfoWindow *>(w);
            if (!info)
                throw RuntimeError(ErrObjectNotSet, "No chord information window");
            info->writeChordSummary();
        });
        // info stays null when step 3 did not reach its assignment.
        if (!info)
            return;
        step(4, [&] { info->writeScaleMatches(m_ctx.chord.CurrentFormulaRecord[1].Intervals); });
        step(5, [&] {
            w->setWindowTitle(QStringLiteral("Chord Information"));
            w->setWindowIcon(ProgramIcon(pictureName(Pic::Pick32)));
        });
        step(6, [&] {
            info->DrawChord2();
            info->DrawTAB();
        });
        step(7, [&] {
            // A window without a remembered place takes its saved dock place. Later matches
            // overwrite earlier ones, so the last saved entry wins.
            if (left == 0 && top == 0) {
                const WindowTable &t = m_ctx.shell.dock;
                for (int k = 1; k <= t.SavedWindowCount && static_cast<size_t>(k) < t.SavedWindows.size(); ++k)
                    if (t.SavedWindows[static_cast<size_t>(k)].Name == windowName(WindowKey::ChordInfo)) {
                        left = t.SavedWindows[static_cast<size_t>(k)].Left;
                        top = t.SavedWindows[static_cast<size_t>(k)].Top;
                    }
            }
        });
        step(8, [&] {
            w->move(twipsToPixels(left), twipsToPixels(top));
            w->show();
        });
    }
}

// ---- Selecting, playing, handing on -------------------------------------------------

void frmChordDiagram::FillCurrentChordRecord()
{
    GeneratedVoicings &v = m_ctx.voicings;
    const int16_t i = v.CurrentChordIndex;
    // Without a current chord the record is left as it was.
    if (i < 1)
        return;
    const auto k = static_cast<size_t>(i);
    const FoundationContext &f = m_ctx.foundation;
    // Per-string arrays are filled for at most kMaxStrings strings.
    const int n = std::min<int>(f.NumStrings, kMaxStrings);
    ChordDiagramRecord &r = m_ctx.CurrentChordRecord;
    r.Voicing = Trim(v.VoicingList.at(k));
    r.IntervalsShown = Trim(v.VoicingIntervals.at(k));
    r.Intervals = Trim(v.VoicingIntervals.at(k));
    r.TuningNames = Trim(m_currentTuningNames);
    r.SpareText = "";
    const int16_t t = m_link->tuningIndex();
    r.TuningNotes = TuningNotesText(f.TuningTable.at(static_cast<size_t>(t)), n);
    // Note names are cut to 50 characters.
    r.NoteNames = VoicingToNoteNames(r.IntervalsShown.trimmed(), m_link->formulaBar(), n).substr(0, 50);
    {
        std::string title = fromQ(Label25->text());
        std::string name;
        const DiagramEnv env = makeEnv();
        // The name comes from the title text and the voicing's intervals, in the same way the
        // diagrams label it.
        ChordLabelText2(env.naming(), title, name, v.VoicingIntervals.at(k), chkIncompltChord->isChecked());
        r.ChordName = name;
    }
    const FretWindowView fw = m_link->fretWindow();
    r.StartFret = fw.firstFret;
    // The same frets-shown rule Option7_Click uses.
    r.FretsShown = std::max<int16_t>(f.DiagramFrets, m_link->cgwWidth());
    r.StringCount = f.NumStrings;
    r.TuningName = m_link->tuningName();
    r.TuningIndex = t;
    r.VoicingNumber = 0;
    r.InstrumentID = f.InstrumentID;
    for (int s = 1; s <= n; ++s) {
        const auto si = static_cast<size_t>(s);
        r.Capo1[si] = fw.capoFrets1[si];
        r.Capo2[si] = fw.capoFrets2[si];
        r.Capo3[si] = fw.capoFrets3[si];
    }
    for (int s = 1; s <= n; ++s)
        r.CapoPerString[static_cast<size_t>(s)] = fw.effectiveCapo[static_cast<size_t>(s)];
    for (int s = 1; s <= n; ++s)
        r.StringFirstFret[static_cast<size_t>(s)] = f.StringFirstFret[static_cast<size_t>(s)];
    // Line weights are stored in reverse: with 6 strings, string 1's weight goes into slot 6.
    for (int s = 1; s <= n; ++s)
        r.StringLineWeight[static_cast<size_t>(n + 1 - s)] = f.StringLineWeights[static_cast<size_t>(s)];
    ImageChordRecord = r;
}

void frmChordDiagram::CopyChordToCP()
{
    // Needs an open chord page and a current chord other than -1.
    if (!m_ctx.shell.ChordPageOpen || m_ctx.voicings.CurrentChordIndex == -1)
        return;
    runLogged(m_ctx.foundation, kObject, "CopyChordToCP", [&] {
        const ChordDiagramRecord before = m_ctx.CurrentChordRecord;
        // FillCurrentChordRecord overwrites ImageChordRecord. The copy restores it afterwards, so
        // adding a chord to the page leaves the image record as it was.
        const ChordDiagramRecord image = ImageChordRecord;
        FillCurrentChordRecord();
        ChordDiagramRecord &r = m_ctx.CurrentChordRecord;
        r.UserLabel1 = "";
        r.UserLabel2 = "";
        // The page keeps the line weights the record had before this fill.
        r.StringLineWeight = before.StringLineWeight;
        ImageChordRecord = image;
        if (auto *page = dynamic_cast<ChordPageWindow *>(m_ctx.window(WindowKey::ChordPage)))
            page->addChord(r);
        if (m_ctx.midi)
            m_ctx.midi->MidiClickNote();
    });
}

void frmChordDiagram::cmdPlayChord_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdPlayChord_Click", [&] {
        // Any playing chord or repeated tuning note is stopped first, even when nothing new is
        // played.
        auto *player = dynamic_cast<frmPlayChord *>(m_ctx.loadWindow(frmPlayChord::WindowName));
        if (player) {
            player->RepeatNote = false;
            m_link->stopTuningNoteRepeat();
            player->blnProcessing = false;
            player->StopPlay();
        }
        if (m_ctx.midi)
            m_ctx.midi->ResetChannelForChord();
        const int16_t i = m_ctx.voicings.CurrentChordIndex;
        // Without a current chord or a player window, nothing further is done.
        if (i < 1 || !player)
            return;
        std::string voicing = m_ctx.voicings.VoicingList.at(static_cast<size_t>(i));
        std::string intervals = m_ctx.voicings.VoicingIntervals.at(static_cast<size_t>(i));
        // Builds the note list of the current voicing for the player from the capo, tuning and
        // string first frets.
        GetNoteList(m_ctx.foundation, m_ctx.chord.Notes, m_link->fretWindow().effectiveCapo, voicing, intervals,
                    m_link->tuningIndex(), std::string(), m_ctx.foundation.NumStrings,
                    m_ctx.foundation.StringFirstFret);
        player->PlayStyle = 1;
        player->PlayerFadeDone = false;
        if (m_ctx.midi)
            m_ctx.midi->MidiChannel = 0;
        player->PlayIndex = 0;
        player->Timer1.setInterval(500);
    });
    setFocus();
}

void frmChordDiagram::Picture1_MouseDown(int button, int, double x, double y)
{
    // The press position, in pixels, is kept for the drag threshold in Picture1_MouseMove.
    m_pressPos = QPoint(twipsToPixels(x), twipsToPixels(y));
    m_dragging = false;
    Picture1->unsetCursor();
    runLogged(m_ctx.foundation, kObject, "Picture1_MouseDown", [&] {
        m_link->CollapseCapo();
        if (m_curChordHL < 1)
            m_curChordHL = 1;
        DiagramEnv env = makeEnv();
        DiagramState &d = m_ctx.diagrams;
        ChordBoxInput in;
        in.Columns = d.DiagramCols;
        in.Rows = d.DiagramRows;
        in.HighlightIndex = m_curChordHL;
        in.ChordIndex = m_ctx.voicings.CurrentChordIndex;
        in.FretsShown = m_numFrets;
        in.StringCount = m_ctx.foundation.NumStrings;
        // The full string range is used here, unlike DisplayChords, which takes the main window's
        // high and low strings.
        in.RangeTopString = m_ctx.foundation.NumStrings;
        in.RangeBottomString = 1;
        in.GridWidth = GridWidth;
        in.GridHeight = GridHeight;
        in.StringSpacing = StringSpacing;
        in.FretSpacing = FretSpacing;
        in.IncompleteChords = chkIncompltChord->isChecked();
        // The click position picks the cell that gDrawChordBox highlights and whose chord becomes
        // current.
        in.x = static_cast<float>(RoundHalfEven(x));
        in.y = static_cast<float>(RoundHalfEven(y));
        const ChordBoxSelection sel =
            gDrawChordBox(env, DiagramCellTable, Picture1->surface(), d.ChordWindowParams, in);
        m_curChordHL = sel.HighlightIndex;
        m_ctx.voicings.CurrentChordIndex = sel.ChordIndex;
        Picture1->update();
    });
    // The window stays while this yields; a close waits for the end.
    const BusyRun run(this);
    // Each yield lets waiting work such as painting run before the next step, without taking
    // input.
    YieldWithoutInput();
    const QImage cursor = pictureOrNull(pictureName(Pic::SmallChord));
    if (!cursor.isNull())
        Picture1->setCursor(QCursor(QPixmap::fromImage(cursor)));
    YieldWithoutInput();
    // Plays only when the click-play box is fully checked.
    if (chkClickPlay->checkState() == Qt::Checked)
        cmdPlayChord_Click();
    // The chord cursor is set again after playing.
    if (!cursor.isNull())
        Picture1->setCursor(QCursor(QPixmap::fromImage(cursor)));
    // The yields above read the window system's queue and kept its input
    // (this press's release among it) for later; without a wake-up that
    // input waits until the next event comes in.
    if (QAbstractEventDispatcher *loop = QCoreApplication::eventDispatcher())
        loop->wakeUp();
    (void)button;
}

void frmChordDiagram::Picture1_MouseMove(int button, int, double x, double y)
{
    // Only the left button starts a drag, and only once per press.
    if (button != 1 || m_dragging)
        return;
    const QPoint here(twipsToPixels(x), twipsToPixels(y));
    if ((here - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    startDrag();
}

void frmChordDiagram::startDrag()
{
    const int16_t i = m_ctx.voicings.CurrentChordIndex;
    // Without a current chord there is nothing to drag.
    if (i < 1)
        return;
    m_dragging = true;
    // The drag carries the current voicing, its intervals and the generation window's first fret.
    DraggedVoicing dv{m_ctx.voicings.VoicingList.at(static_cast<size_t>(i)),
                      m_ctx.voicings.VoicingIntervals.at(static_cast<size_t>(i)), m_link->fretWindow().firstFret};
    auto *drag = new QDrag(Picture1);
    drag->setMimeData(VoicingMimeData(dv).release());
    const QImage cursor = pictureOrNull(pictureName(Pic::SmallChord));
    if (!cursor.isNull())
        drag->setPixmap(QPixmap::fromImage(cursor));
    // exec returns only once the drop or cancel is over.
    drag->exec(Qt::CopyAction);
    // The drag took the button's release: finish it as a release.
    Picture1_MouseUp(1, 0, 0, 0);
}

void frmChordDiagram::showChordPageIcon()
{
    // The chord icon shows its picture and is enabled only while a chord page is open.
    imgChord->setPicture(m_ctx.shell.ChordPageOpen ? pictureOrNull(pictureName(Pic::htdot1)) : QImage());
    imgChord->setEnabled(m_ctx.shell.ChordPageOpen);
}

void frmChordDiagram::Picture1_MouseUp(int button, int, double, double)
{
    Picture1->unsetCursor();
    // A left release hands the highlighted cell to the main window and runs image action 2, the
    // number the toolbar's clipboard command also passes.
    if (button == 1) {
        fraScale->unsetCursor();
        shpChord->hide();
        shpSong->hide();
        showChordPageIcon();
        runLogged(m_ctx.foundation, kObject, "Picture1_MouseUp", [&] {
            m_link->cd2SCD(m_curChordHL);
            if (m_ctx.hooks.ChordImageAction)
                m_ctx.hooks.ChordImageAction(m_ctx, 2);
        });
    } else if (button == 2) {
        // A right release fills the chord record before the context menu opens at the pointer.
        runLogged(m_ctx.foundation, kObject, "Picture1_MouseUp", [&] {
            FillCurrentChordRecord();
            m_link->popupChordMenu(QCursor::pos());
        });
    }
    // Cleared so that the next press can start a new drag.
    m_dragging = false;
    Picture1->unsetCursor();
}

} // namespace qx

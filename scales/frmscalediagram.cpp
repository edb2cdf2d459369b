/*
 * Builds a fretboard and scale diagram window. It draws into Picture1 from a snapshot of the main
 * panels, the chord diagram window and the voicings, and it also plays note sequences onto a tab
 * window and runs a scale pattern search. buildControls creates every control first. Form_Load
 * then sets the defaults in numbered steps, and only its last step draws, after m_loading is
 * cleared. Every handler writes m_model or the shared ScaleWindowParams and then redraws through
 * DrawFretboard2. That call builds a fresh environment and inputs each time and paints onto
 * drawSurface(). The flip flag, the sequence, the tab layout and the pattern search all live in
 * scalesModule(m_ctx) and are shared with other windows.
 */
#include "scales/frmscalediagram.h"

#include "chord/fretboard.h"
#include "foundation/errorlog.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/busyyield.h"
#include "resources/picturenames.h"
#include "resources/pictures.h"
#include "scales/frmtab.h"
#include "scales/neck/fretrange.h"
#include "scales/neck/sequencepath.h"
#include "scales/scalesmodule.h"
#include "scales/sequenceplayer.h"
#include "shell/arrange.h"
#include "shell/appcontext.h"
#include "platform/widgets/fitcaptions.h"
#include "shell/docking.h"
#include "shell/pictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

#include <algorithm>
#include <initializer_list>

namespace qx {

namespace {

// The window's name, used to tag every runLogged and StepRunner entry so that a logged error names
// this window and the procedure it came from.
constexpr const char *kObject = frmScaleDiagram::WindowName;

// Caption colours for the four option frames, passed to the frame helper in buildControls: Display
// blue, Format dark red, Range green, Span purple.
const QColor kBlue(0, 0, 255);
const QColor kDarkRed(192, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kPurple(192, 0, 192);

// A toolbar picture of the program, or a small drawn glyph for the
// commands the program has no picture for.
QIcon toolIcon(const std::string &key, const Pic *picture = nullptr)
{
    // A null picture pointer and a picture that fails to load both fall back to a drawn 16x16
    // glyph, so every toolbar command gets an icon.
    QImage img = picture ? programPicture(pictureName(*picture)) : QImage();
    if (img.isNull()) {
        img = QImage(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The limit glyphs are two blocks in the marker colours, purple for FROM and orange for
        // TO, matching markerPicture; the "off" form adds a diagonal strike across them.
        if (key == "limit_on" || key == "limit_off") {
            p.fillRect(2, 4, 5, 8, QColor(128, 0, 128));
            p.fillRect(9, 4, 5, 8, QColor(255, 128, 0));
            if (key == "limit_off") {
                p.setPen(QPen(Qt::black, 1.5));
                p.drawLine(1, 15, 15, 1);
            }
        } else if (key == "reset_markers") {
            // Qt arc angles are in sixteenths of a degree: the arc starts at 30 degrees and runs
            // 300, leaving a gap that the short line turns into a circular-arrow reset sign.
            p.setPen(QPen(QColor(128, 0, 128), 2));
            p.drawArc(3, 3, 10, 10, 30 * 16, 300 * 16);
            p.drawLine(12, 2, 12, 6);
        } else {
            // Every other key draws two overlapping circles. The left one is filled green for
            // OverlayOn, grey for OverlayOff and left empty for the rest; SwapOverlay adds an
            // arrow underneath.
            const bool on = key == "OverlayOn";
            p.setPen(QPen(QColor(0, 0, 160), 1.5));
            p.setBrush(on ? QColor(0, 160, 0) : (key == "OverlayOff" ? QColor(200, 200, 200) : Qt::NoBrush));
            p.drawEllipse(QRectF(1.5, 3.5, 8, 8));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(6.5, 3.5, 8, 8));
            if (key == "SwapOverlay") {
                p.drawLine(3, 14, 13, 14);
                p.drawLine(11, 12, 13, 14);
            }
        }
    }
    return QIcon(QPixmap::fromImage(img));
}

// The marker pictures: purple FROM and orange TO, shields for the groups.
QImage markerPicture(bool to, bool group)
{
    // Transparent 12x12 canvas, so only the coloured shape covers the diagram beneath the marker.
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QColor c = to ? QColor(255, 128, 0) : QColor(128, 0, 128);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Slot 0 holds the group markers, which get a five-point shield; the per-string markers get a
    // plain square inset by one pixel.
    if (group) {
        const QPointF shield[5] = {{0, 0}, {12, 0}, {12, 6}, {6, 12}, {0, 6}};
        p.drawPolygon(shield, 5);
    } else {
        p.drawRect(1, 1, 10, 10);
    }
    return img;
}

// Turns a bool into the kTrue/kFalse flag values that the int16_t fields of DiagramParams hold.
int16_t onOff(bool on)
{
    return on ? kTrue : kFalse;
}

} // namespace

// Controls are built before Form_Load because Form_Load sets pictures, checks and tooltips on
// them.
frmScaleDiagram::frmScaleDiagram(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QString::fromLatin1(WindowName));
    // Closing deletes the window, so the destructor runs right after closeEvent has unregistered
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    Form_Load();
}

// m_tab is only created on demand by tabWindow. Deleting a null pointer does nothing, so a window
// whose tab was never opened is destroyed without trouble.
frmScaleDiagram::~frmScaleDiagram()
{
    delete m_tab;
}

void frmScaleDiagram::buildControls()
{
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPointSizeF(8.25);
    windowFont.setBold(true);
    setFont(windowFont);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Sizes are kept in twips and converted to pixels: 9495 x 6990 twips is the window's starting
    // size, before applyResizeRule fixes it to the picture.
    resize(twipsToPixels(9495), twipsToPixels(6990));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    placeTwips(Toolbar1, 0, 0, 9495, 420);
    // Positions 1 to 11 fill m_buttons by index, with separators at 3, 7 and 10. Later code
    // reaches the actions by these fixed numbers (5, 6, 8, 9, 1), so inserting a slot shifts them
    // all.
    for (int b = 1; b <= 11; ++b) {
        if (b == 3 || b == 7 || b == 10) {
            m_buttons[static_cast<size_t>(b)] = Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(QString());
        m_buttons[static_cast<size_t>(b)] = a;
        // The tag is read from the action's data at click time. Form_Load step 4 sets that data,
        // so a click before then passes an empty tag, which matches no command.
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(fromQ(a->data().toString())); });
    }

    fraScale = new QGroupBox(QStringLiteral("Fretboard Diagram and Sequence Generation"), this);
    fraScale->setObjectName(QStringLiteral("fraScale"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    arial.setBold(true);
    fraScale->setFont(arial);
    placeTwips(fraScale, 30, 420, 9435, 6525);

    QFont plain(QStringLiteral("MS Sans Serif"));
    plain.setPointSizeF(8.25);
    // The options and check boxes use this plain font, while the frames' captions keep the bold
    // window font.
    plain.setBold(false); // not the frames' bold
    // WindowText and ButtonText are both set, so the frame caption and the labels of the radio
    // buttons and check boxes inside it take the frame's colour through palette inheritance.
    auto frame = [&](const char *name, const char *caption, double l, double t, double w, double h, const QColor &c) {
        auto *f = new QGroupBox(QString::fromLatin1(caption), fraScale);
        f->setObjectName(QString::fromLatin1(name));
        f->setFont(windowFont);
        QPalette captions = f->palette(); // the frame's colour, its options' too
        captions.setColor(QPalette::WindowText, c);
        captions.setColor(QPalette::ButtonText, c);
        f->setPalette(captions);
        placeTwips(f, l, t, w, h);
        return f;
    };
    fraFBAreaCtrl = frame("fraFBAreaCtrl", "Display", 60, 390, 2925, 975, kBlue);
    Frame1 = frame("Frame1", "Format", 3000, 390, 3195, 975, kDarkRed);
    fraScaleRangeCtrl = frame("fraScaleRangeCtrl", "Range", 6210, 390, 2235, 975, kGreen);
    frmNetCtrl = frame("frmNetCtrl", "Span", 8460, 390, 915, 975, kPurple);
    // Tracking plus the filter lets a pointer move over the frames restore imgShowHide's plain
    // picture after it was hovered; see eventFilter.
    frmNetCtrl->setMouseTracking(true);
    frmNetCtrl->installEventFilter(this);
    fraScale->setMouseTracking(true);
    fraScale->installEventFilter(this);

    auto option = [&](QWidget *parent, const QString &name, const char *caption, double l, double t, double w) {
        auto *o = new QRadioButton(QString::fromLatin1(caption), parent);
        o->setObjectName(name);
        o->setFont(plain);
        placeTwips(o, l, t, w, 240);
        return o;
    };
    // Every check box starts checked. Form_Load step 10 then overrides chkStringWt from the string
    // line weights.
    auto box = [&](const char *name, const char *caption, double l, double t, double w) {
        auto *b = new QCheckBox(QString::fromLatin1(caption), fraFBAreaCtrl);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(plain);
        placeTwips(b, l, t, w, 240);
        b->setChecked(true);
        return b;
    };
    // The three area options stack 240 twips apart, at tops 210, 450 and 690.
    static const char *const areas[3] = {"Full FretBoard", "Chord Gen Win", "Markers"};
    for (int i = 0; i < 3; ++i) {
        optFretboardArea[static_cast<size_t>(i)] =
            option(fraFBAreaCtrl, QStringLiteral("optFretboardArea_%1").arg(i), areas[i], 90, 210 + 240.0 * i, 1410);
        connect(optFretboardArea[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { optFretboardArea_Click(static_cast<int16_t>(i)); });
    }
    chkTuningLabel = box("chkTuningLabel", "String Labels", 1530, 210, 1350);
    chkStringWt = box("chkStringWt", "String Weight", 1530, 450, 1350);
    chkOpenNut = box("chkOpenNut", "Open Strings", 1530, 690, 1350);
    connect(chkTuningLabel, &QCheckBox::clicked, this, [this] {
        m_model.stringLabels = chkTuningLabel->isChecked();
        redraw("chkTuningLabel_Click");
    });
    connect(chkStringWt, &QCheckBox::clicked, this, [this] {
        m_ctx.diagrams.ScaleWindowParams.ShowStringLineWeights = onOff(chkStringWt->isChecked());
        redraw("chkStringWt_Click");
    });
    connect(chkOpenNut, &QCheckBox::clicked, this, [this] {
        runLogged(m_ctx.foundation, kObject, "chkOpenNut_Click", [&] {
            m_ctx.diagrams.ScaleWindowParams.SpareValue1 = onOff(chkOpenNut->isChecked());
            sizePicture(true);
            DrawFretboard2();
        });
    });

    static const char *const formats[6] = {"Dots",    "Intervals (half-tone)", "Intervals (bold)",
                                           "Circles", "Notes (bold)",          "Notes (half-tone)"};
    for (int i = 0; i < 6; ++i) {
        // Two columns of three: i / 3 picks the column, 1560 twips apart, and i % 3 picks the row.
        // For example, i = 4 lands at left 1650 and top 450.
        optFormat[static_cast<size_t>(i)] = option(Frame1, QStringLiteral("optFormat_%1").arg(i), formats[i],
                                                   90 + 1560.0 * (i / 3), 210 + 240.0 * (i % 3), 1560);
        connect(optFormat[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { optFormat_Click(i); });
    }

    // The option index is stored as m_model.rangeMode. Index 2 is a second "2 Octave" that is
    // hidden below, so the player can only pick 0, 1, 3 or 4.
    static const char *const ranges[5] = {"1 Octave", "2 Octave", "2 Octave", "Root - Any", "All Notes"};
    static const double rangeTop[5] = {210, 450, 450, 690, 930};
    for (int i = 0; i < 5; ++i) {
        optScaleCtrl[static_cast<size_t>(i)] = option(fraScaleRangeCtrl, QStringLiteral("optScaleCtrl_%1").arg(i),
                                                      ranges[i], 90, std::min(rangeTop[i], 690.0) - (i == 4 ? 0 : 0),
                                                      1000);
        connect(optScaleCtrl[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] {
            m_model.rangeMode = static_cast<int16_t>(i);
            redraw("optScaleCtrl_Click");
        });
    }
    // Two columns: 1 Octave, 2 Octave, Root - Any | All Notes.
    placeTwips(optScaleCtrl[3], 90, 690, 1000, 240);
    // Indexes 3 and 4 are moved from their loop positions into the two-column layout: Root - Any
    // under 2 Octave, and All Notes at the top of the second column.
    placeTwips(optScaleCtrl[4], 1110, 210, 1080, 240);
    optScaleCtrl[2]->hide();
    // Only the starting check; Form_Load step 12 selects All Notes and sets rangeMode to 4.
    optScaleCtrl[0]->setChecked(true);

    // The span runs from 0 to 6 frets. Each change relabels Label4 and stores the value in
    // m_model.span.
    udSpan = new UpDown(frmNetCtrl, Qt::Horizontal);
    udSpan->setObjectName(QStringLiteral("udSpan"));
    udSpan->setRange(0, 6);
    udSpan->setValue(0);
    placeTwips(udSpan, 120, 480, 600, 255);
    Label4 = new QLabel(QStringLiteral("Frets: "), frmNetCtrl);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(plain);
    placeTwips(Label4, 90, 240, 780, 225);
    connect(udSpan, &UpDown::valueChanged, this, [this] { udSpan_Change(); });
    // The string count control and its label stay hidden, but udStrs_Change still relabels and
    // redraws if the value changes.
    udStrs = new UpDown(frmNetCtrl, Qt::Horizontal);
    udStrs->setObjectName(QStringLiteral("udStrs"));
    udStrs->setRange(1, 5);
    udStrs->setValue(1);
    placeTwips(udStrs, 120, 720, 600, 255);
    udStrs->hide();
    Label6 = new QLabel(QStringLiteral("Strings"), frmNetCtrl);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->hide();
    connect(udStrs, &UpDown::valueChanged, this, [this] { udStrs_Change(); });

    // Clicking it toggles the control strip. eventFilter swaps its hover and plain pictures.
    imgShowHide = new ImageControl(fraScale);
    imgShowHide->setObjectName(QStringLiteral("imgShowHide"));
    imgShowHide->setStretch(true);
    imgShowHide->setToolTip(QStringLiteral("Hide Fretboard Diagram Controls"));
    placeTwips(imgShowHide, 9150, 180, 195, 195);
    imgShowHide->setMouseTracking(true);
    imgShowHide->installEventFilter(this);
    connect(imgShowHide, &ImageControl::clicked, this, [this] { toggleControlStrip(); });

    // White picture that holds the diagram and the marker images. Its surface is the drawing
    // target unless m_record is set.
    Picture1 = new PictureBox(fraScale);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(0xFFFFFF);
    placeTwips(Picture1, 30, 1380, 9345, 5055);
    // Thirteen marker slots per side: slot 0 is the group marker (shield) and slots 1 to 12 are
    // one per string. Only the group markers and the per-string stop markers get tooltips.
    for (int s = 0; s <= 12; ++s) {
        for (bool to : {false, true}) {
            auto *img = new ImageControl(Picture1);
            img->setObjectName(QStringLiteral("%1_%2").arg(to ? "imgToLimit" : "imgFromLimit").arg(s));
            img->setStretch(true);
            img->setPicture(markerPicture(to, s == 0));
            if (s == 0)
                img->setToolTip(to ? QStringLiteral("Move Stop Markers as Group")
                                   : QStringLiteral("Move Start Markers as Group"));
            else if (to)
                img->setToolTip(QStringLiteral("Move Marker onto string to mark Stop point"));
            // The lambda passes the pressed button and the x position; markerMove acts only on
            // button 1.
            connect(img, &ImageControl::mouseMove, this,
                    [this, to, s](int button, int, double x, double) { markerMove(to, s, button, x); });
            connect(img, &ImageControl::mouseUp, this, [this, to, s](int, int, double, double) { markerUp(to, s); });
            connect(img, &ImageControl::doubleClicked, this, [this, to, s] { markerDoubleClick(to, s); });
            (to ? imgToLimit : imgFromLimit)[static_cast<size_t>(s)] = img;
        }
    }

    // The size options are hidden and parented to the window itself. selectSize and Option7_Click
    // still use them to pick the diagram parameters.
    static const char *const sizes[3] = {"Large", "Medium", "Small"};
    for (int i = 0; i < 3; ++i) {
        Option7[static_cast<size_t>(i)] = option(this, QStringLiteral("Option7_%1").arg(i), sizes[i], 0, 0, 800);
        Option7[static_cast<size_t>(i)]->setToolTip(QStringLiteral("Set size of chord diagrams"));
        Option7[static_cast<size_t>(i)]->hide();
        connect(Option7[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { Option7_Click(static_cast<int16_t>(i)); });
    }

    FitCaptionColumns(
        {{optFretboardArea[0], optFretboardArea[1], optFretboardArea[2]}, {chkTuningLabel, chkStringWt, chkOpenNut}},
        fraFBAreaCtrl->width());
    FitCaptionColumns({{optFormat[0], optFormat[1], optFormat[2]}, {optFormat[3], optFormat[4], optFormat[5]}},
                      Frame1->width());
    FitCaptionColumns({{optScaleCtrl[0], optScaleCtrl[1], optScaleCtrl[3]}, {optScaleCtrl[4]}},
                      fraScaleRangeCtrl->width());

    // The sequence controls: kept hidden, no command shows them.
    fraPlayCOntrol = new QGroupBox(QStringLiteral("Sequence"), fraScale);
    fraPlayCOntrol->setObjectName(QStringLiteral("fraPlayCOntrol"));
    fraPlayCOntrol->hide();

    // Shown only while CreateScales runs. Its click sets m_cancelSearch, which the pattern search
    // reads by reference, and the CancelCG flag.
    cmdCanScaleGen = new QPushButton(QStringLiteral("STOP Chord Generation"), this);
    cmdCanScaleGen->setObjectName(QStringLiteral("cmdCanScaleGen"));
    cmdCanScaleGen->hide();
    connect(cmdCanScaleGen, &QPushButton::clicked, this, [this] {
        CancelCG = true;
        m_cancelSearch = true;
    });
    ProgressBar1 = new QProgressBar(fraScale);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
}

// Steps run in order under one log name. Steps 1 to 12 set state while m_loading holds; redraw and
// optFormat_Click skip drawing then. The first picture comes from step 13, after m_loading is
// cleared.
void frmScaleDiagram::Form_Load()
{
    StepRunner step(m_ctx.foundation, kObject, "Form_Load");
    DiagramParams &p = m_ctx.diagrams.ScaleWindowParams;
    step(1, [&] { RegisterDockWindow(m_ctx, this, ""); });
    step(2, [&] {
        setWindowTitle(QStringLiteral("Fretboard and Scale Diagram"));
        m_model.IntervalListText.clear();
    });
    step(3, [&] {
        imgShowHide->setPicture(programPicture(pictureName(Pic::minimize_u)));
        setWindowIcon(ProgramIcon(pictureName(Pic::CGW)));
    });
    // Each entry maps a toolbar position to its icon key, optional program picture, tooltip and
    // tag. The tag is stored both as the action's data, which the click handler reads, and as its
    // object name.
    step(4, [&] {
        static const Pic save = Pic::Diskette16blue, copy = Pic::Copy2Clipboard16, flip = Pic::FlipLR;
        struct Button {
            int position;
            const char *key;
            const Pic *picture;
            const char *tip;
            const char *tag;
        };
        static const Button buttons[] = {
            {1, "Diskette16blue", &save, "Save Image File (.jpg .bpm)", "SBM"},
            {2, "Copy2Clipboard16", &copy, "Copy Scale Diagram to Clipboard", "C2C"},
            {4, "SetOverLay", nullptr, "Set Chord Lookup to Overlay", "SETOL"},
            {5, "OverlayOff", nullptr, "Toggle Overlay On & Off", "OVRLAY"},
            {6, "SwapOverlay", nullptr, "Swap Current Formula and Overlay", "SWP_OVRLAY"},
            {8, "limit_on", nullptr, "Hide/Show Markers", "HL"},
            {9, "reset_markers", nullptr, "Reset To/From Markers", "RESET_HL"},
            {11, "FlipLR", &flip, "Flip Fretboard Left to Right", "FLR"},
        };
        for (const Button &b : buttons) {
            QAction *a = m_buttons[static_cast<size_t>(b.position)];
            a->setIcon(toolIcon(b.key, b.picture));
            a->setToolTip(QString::fromLatin1(b.tip));
            a->setData(QString::fromLatin1(b.tag));
            a->setObjectName(QString::fromLatin1(b.tag));
        }
        // The overlay toggle and swap buttons stay hidden until "SETOL" puts an overlay in place.
        m_buttons[5]->setCheckable(true);
        m_buttons[5]->setChecked(false);
        m_buttons[5]->setVisible(false);
        m_buttons[6]->setVisible(false);
        // Saving goes through the image export when the program has one.
        if (!m_ctx.hooks.SaveDiagramImage) {
            m_buttons[1]->setEnabled(false);
            m_buttons[1]->setToolTip(QString::fromLatin1(kNotAvailableTip));
        }
    });
    step(5, [&] { scalesModule(m_ctx).sequence.clear(); });
    step(6, [&] {
        // Marker positions are set up for the neck's fret count. The per-string markers start
        // hidden; only the two group markers show.
        m_model.markers.load(m_ctx.foundation.NeckFretCount);
        for (int s = 1; s <= 12; ++s) {
            imgFromLimit[static_cast<size_t>(s)]->hide();
            imgToLimit[static_cast<size_t>(s)]->hide();
        }
        placeMarkers();
    });
    step(7, [&] {
        // Starting grid metrics. Option7_Click(0) writes the same FretWidth and StringSpacing
        // again when the Large size is applied.
        m_model.FretWidth = 340;
        m_model.StringSpacing = 355;
        m_model.LeftMargin = 340;
    });
    step(8, [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        InitTabLayout(mod.tabLayout, mod.tabBands);
    });
    // Defaults for the full fretboard: open strings shown, string weights off, and the grid and
    // nut colours set to the string "0".
    step(9, [&] {
        optFretboardArea[0]->setChecked(true);
        m_model.area = AreaFullFretboard;
        p.ShowDots = FormatIntervalsBold;
        p.SpareValue1 = kTrue;
        p.ShowStringLineWeights = kFalse;
        p.GridColor = "0";
        p.NutColor = "0";
    });
    step(10, [&] {
        chkStringWt->setEnabled(false);
        chkStringWt->setChecked(false);
        // String line weights are turned on, and the box enabled, as soon as one string among
        // 1..min(NumStrings, kMaxStrings) has a weight above 1. Otherwise the box stays disabled
        // and unchecked, with weights off as step 9 left them.
        for (int s = 1; s <= m_ctx.foundation.NumStrings && s <= kMaxStrings; ++s) {
            if (m_ctx.foundation.FretboardLineWeights[static_cast<size_t>(s)] > 1) {
                chkStringWt->setEnabled(true);
                chkStringWt->setChecked(true);
                p.ShowStringLineWeights = kTrue;
                break;
            }
        }
    });
    // selectSize checks Small without firing its handler, so Option7_Click(2) is called directly
    // to apply the Small parameters once.
    step(11, [&] {
        selectSize(2);
        Option7_Click(2);
    });
    // setChecked does not emit clicked, so rangeMode is written here by hand. The format option is
    // only marked checked; ShowDots was already set in step 9.
    step(12, [&] {
        optScaleCtrl[4]->setChecked(true);
        m_model.rangeMode = 4;
        optFormat[2]->setChecked(true);
        // Before any change, Label4 reads "Fret: " plus the span value, for example "Fret: 0".
        Label4->setText(QStringLiteral("Fret: ") + QString::number(udSpan->value()));
        Label6->setText(QStringLiteral("String: ") + QString::number(udStrs->value()));
    });
    // Cleared before step 13 so that its draw is the first one that is not skipped.
    m_loading = false;
    step(13, [&] { optFretboardArea_Click(0); });
}

// Leaves the dock registry before the window is deleted on close.
void frmScaleDiagram::closeEvent(QCloseEvent *event)
{
    UnregisterDockWindow(m_ctx, this);
    event->accept();
}

// Over the button it shows the hovered picture, and over the two frames the plain one, so moving
// off the button restores it. Minimize is shown while the strip is visible and restore while it is
// hidden. The event is always passed on.
bool frmScaleDiagram::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        const bool shown = !frmNetCtrl->isHidden();
        if (watched == imgShowHide)
            imgShowHide->setPicture(programPicture(shown ? pictureName(Pic::minimize_o) : pictureName(Pic::restore_o)));
        else if (watched == fraScale || watched == frmNetCtrl)
            imgShowHide->setPicture(programPicture(shown ? pictureName(Pic::minimize_u) : pictureName(Pic::restore_u)));
    }
    return QWidget::eventFilter(watched, event);
}

// Every draw goes to m_record when that is set, otherwise to Picture1's surface.
DrawSurface &frmScaleDiagram::drawSurface()
{
    return m_record ? *m_record : Picture1->surface();
}

// Built fresh for each draw, so formula bar and chord window details reflect the current state.
// Both panels are optional and simply left unset when absent.
DiagramEnv frmScaleDiagram::makeEnv()
{
    DiagramEnv env(m_ctx.foundation, m_ctx.diagrams, m_ctx.chord.Formulas);
    if (MainPanels *mp = m_ctx.mainPanels())
        env.formulaBar = mp->formulaBar();
    if (ChordDiagramWindow *cd = m_ctx.chordDiagram())
        env.chordWindow.Label25 = cd->title();
    env.CurrentChordRecord = &m_ctx.CurrentChordRecord;
    env.ScaleDiagramFlipped = scalesModule(m_ctx).ScaleDiagramFlipped;
    // Lets drawing bring up a hidden window, except during Form_Load and when it is already
    // visible.
    env.showFretboardWindow = [this] {
        if (!m_loading && !isVisible())
            show();
    };
    return env;
}

// Takes a fresh snapshot of everything outside this window that the drawing reads; panels that do
// not exist leave their fields at their defaults.
ScaleDiagramInputs frmScaleDiagram::inputs() const
{
    ScaleDiagramInputs in;
    FoundationContext &f = m_ctx.foundation;
    in.chordData = &m_ctx.chord.ChordData;
    MainPanels *mp = m_ctx.mainPanels();
    // A missing panel, or a negative index, falls back to tuning 0. An index past the table leaves
    // tuning null and the string labels empty.
    int t = mp ? mp->tuningIndex() : 0;
    if (t < 0)
        t = 0;
    if (static_cast<size_t>(t) < f.TuningTable.size()) {
        in.tuning = &f.TuningTable[static_cast<size_t>(t)];
        in.tuningName = mp ? mp->tuningName() : in.tuning->Name;
        in.tuningIndex = static_cast<int16_t>(t);
        for (int s = 1; s <= 12; ++s)
            in.stringLabels[static_cast<size_t>(s)] = in.tuning->NoteNames[static_cast<size_t>(s)];
    }
    // The chord diagram window's title takes precedence; otherwise the title is the main
    // selection's root plus symbol.
    if (ChordDiagramWindow *cd = m_ctx.chordDiagram()) {
        in.chordTitle = cd->title();
    } else if (mp) {
        const ChordSelection sel = mp->chordSelection();
        in.chordTitle = sel.root + sel.chordSymbol;
    }
    // Both voicing tables are read at index 1, the first voicing.
    in.firstVoicing = m_ctx.voicings.VoicingList[1];
    in.firstIntervals = m_ctx.voicings.VoicingIntervals[1];
    if (mp) {
        const FretWindowView fw = mp->fretWindow();
        // Copies only as many capo entries as the shorter of the two arrays holds.
        for (size_t s = 0; s < in.effectiveCapo.size() && s < fw.effectiveCapo.size(); ++s)
            in.effectiveCapo[s] = fw.effectiveCapo[s];
        in.cgwFirstFret = fw.firstFret;
        in.cgwSpan = fw.span;
        const CgwSpinners cgw = mp->cgwSpinners();
        in.cgwWidth = cgw.width;
        in.cgwHighString = cgw.highString;
        in.cgwLowString = cgw.lowString;
        const ChordSelection sel = mp->chordSelection();
        in.chordName = sel.root + sel.chordSymbol + sel.slashText + sel.addedBassNote;
        // The interval list is read from index 1, up to intervalCount and below the list size. For
        // example, a count of 3 with a list of size 5 takes entries 1 to 3, and a count of 5 with
        // size 4 takes only 1 to 3.
        for (int k = 1; k <= sel.intervalCount && k < static_cast<int>(sel.intervalList.size()); ++k)
            in.formulaTones.push_back(sel.intervalList[static_cast<size_t>(k)]);
        in.addedBassActive = sel.addedBassActive;
        in.optionalIntervals = m_ctx.chord.CurrentFormulaRecord[1].OptionalIntervals;
    }
    // When set, the m_adjust callback gets the last word on the finished snapshot before it is
    // returned.
    if (m_adjust)
        m_adjust(in);
    return in;
}

// The common tail of the option handlers. The procedure name labels any logged error.
void frmScaleDiagram::redraw(const char *procedure)
{
    // Form_Load sets many options in a row; skipping here keeps them from drawing half-set states.
    if (m_loading)
        return;
    runLogged(m_ctx.foundation, kObject, procedure, [&] { DrawFretboard2(); });
}

void frmScaleDiagram::DrawFretboard2()
{
    runLogged(m_ctx.foundation, kObject, "DrawFretboard2", [&] {
        DiagramEnv env = makeEnv();
        const ScaleDiagramInputs in = inputs();
        // The drawing itself lives in the free function, which receives the model and snapshot.
        // update() only schedules a repaint of the picture.
        qx::DrawFretboard2(env, drawSurface(), m_model, in);
        Picture1->update();
    });
}

void frmScaleDiagram::DrawFretboardGridOnly()
{
    runLogged(m_ctx.foundation, kObject, "DrawFretboardGridOnly", [&] {
        DiagramEnv env = makeEnv();
        qx::DrawFretboardGridOnly(env, drawSurface(), m_model, inputs());
        Picture1->update();
    });
}

void frmScaleDiagram::DrawFretboardNotesOnly()
{
    runLogged(m_ctx.foundation, kObject, "DrawFretboardNotesOnly", [&] {
        DiagramEnv env = makeEnv();
        qx::DrawFretboardNotesOnly(env, drawSurface(), m_model, inputs());
        Picture1->update();
    });
}

// Returns the checked area index, or -1 when none of the three is checked.
int16_t frmScaleDiagram::fretboardArea() const
{
    for (int i = 0; i < 3; ++i)
        if (optFretboardArea[static_cast<size_t>(i)]->isChecked())
            return static_cast<int16_t>(i);
    return -1;
}

// Indexes outside 0..2 are ignored. Signals are blocked while checking, then set back to their
// previous blocked state, so no handler runs from this.
void frmScaleDiagram::selectSize(int16_t index)
{
    if (index < 0 || index > 2)
        return;
    QRadioButton *o = Option7[static_cast<size_t>(index)];
    const bool was = o->blockSignals(true);
    o->setChecked(true);
    o->blockSignals(was);
}

// Whatever the index, the picture is resized, cleared and redrawn. Only indexes 0 to 2 also update
// the model, the marker tools and the fret range.
void frmScaleDiagram::optFretboardArea_Click(int16_t index)
{
    runLogged(m_ctx.foundation, kObject, "optFretboardArea_Click", [&] {
        const int n = m_ctx.foundation.NumStrings;
        if (index >= 0 && index <= 2) {
            if (!optFretboardArea[static_cast<size_t>(index)]->isChecked())
                optFretboardArea[static_cast<size_t>(index)]->setChecked(true);
            m_model.area = index;
            // The marker toolbar buttons and the marker images are only available in the full
            // fretboard view.
            const bool full = index == AreaFullFretboard;
            m_buttons[8]->setEnabled(full);
            m_buttons[9]->setEnabled(full);
            m_buttons[8]->setIcon(toolIcon(full ? "limit_on" : "limit_off"));
            // Covers slot 0, the group markers, plus one slot per string, up to 12.
            for (int s = 0; s <= n && s <= 12; ++s) {
                imgFromLimit[static_cast<size_t>(s)]->setVisible(full);
                imgToLimit[static_cast<size_t>(s)]->setVisible(full);
            }
            // ApplyFretRange writes m_model.range from the area, the neck's fret count, the chord
            // window's first fret and span, the group markers' frets and the flip flag.
            RangeInputs r;
            r.neckFrets = m_ctx.foundation.NeckFretCount;
            const ScaleDiagramInputs in = inputs();
            r.cgwFirstFret = in.cgwFirstFret;
            r.cgwSpan = in.cgwSpan;
            r.fromLimit0 = m_model.markers.FromLimit[0];
            r.toLimit0 = m_model.markers.ToLimit[0];
            r.flipped = scalesModule(m_ctx).ScaleDiagramFlipped;
            ApplyFretRange(index, r, m_model.range);
        }
        sizePicture(false);
        Picture1->clear();
        DrawFretboard2();
    });
}

// Measures the chord name at 14pt bold to set the picture width, then leaves the surface at 10pt
// plain for the drawing that follows. The picture keeps its top and is placed at left 30.
void frmScaleDiagram::sizePicture(bool openStringsForm)
{
    DrawSurface &s = Picture1->surface();
    const double size = s.fontSize();
    const bool bold = s.fontBold();
    s.setFontSize(14);
    s.setFontBold(true);
    const std::string name = TrimmedName(m_model.CurrentSCD.ChordName);
    std::string stored = name;
    // The stored name is padded with spaces to at least 30 characters: an 8-character name gets 22
    // spaces, and a 35-character one is left as it is. The width is measured on the trimmed name.
    stored.resize(std::max<size_t>(30, name.size()), ' ');
    m_model.CurrentSCD.ChordName = stored;
    const double w = s.textWidth(name);
    s.setFontSize(10);
    s.setFontBold(false);
    (void)size;
    (void)bold;
    // The count is inclusive: frets 3 to 7 give 5.
    const int frets = m_model.range.ToFret - m_model.range.FromFret + 1;
    const ScalePictureSize ps = SizeScalePicture(w, frets, m_ctx.foundation.NumStrings, openStringsForm);
    const double top = pixelsToTwips(Picture1->y());
    // After the picture is resized, applyResizeRule resizes the frame and the window to match.
    placeTwips(Picture1, 30, top, ps.width, ps.height);
    applyResizeRule();
}

// The frame and the window are sized from the picture's top and height, so they track any change
// to the picture.
void frmScaleDiagram::applyResizeRule()
{
    // Resizing a minimized window is skipped.
    if (windowState() & Qt::WindowMinimized)
        return;
    const double top = pixelsToTwips(Picture1->y());
    const double h = pixelsToTwips(Picture1->height());
    placeTwips(fraScale, 30, 420, 9435, ScaleFrameHeight(top, h));
    // The player does not size the window: it follows the picture.
    setFixedSize(twipsToPixels(kScaleWindowWidth), twipsToPixels(ScaleWindowHeight(top, h)));
}

// Hides or shows the four option frames and moves the picture, the progress bar and the window to
// suit.
void frmScaleDiagram::toggleControlStrip()
{
    runLogged(m_ctx.foundation, kObject, "imgShowHide_Click", [&] {
        const bool shown = !frmNetCtrl->isHidden();
        double top;
        // Strip visible, so it is hidden and the picture moves up to 420 twips.
        if (shown) {
            imgShowHide->setToolTip(QStringLiteral("Show Fretboard Diagram Controls"));
            imgShowHide->setPicture(programPicture(pictureName(Pic::restore_u)));
            for (QWidget *f : {static_cast<QWidget *>(frmNetCtrl), static_cast<QWidget *>(fraScaleRangeCtrl),
                               static_cast<QWidget *>(Frame1), static_cast<QWidget *>(fraFBAreaCtrl)})
                f->hide();
            top = 390 + 30;
        } else {
            imgShowHide->setToolTip(QStringLiteral("Hide Fretboard Diagram Controls"));
            imgShowHide->setPicture(programPicture(pictureName(Pic::minimize_u)));
            // 390 is the frames' top and 975 their height, so the picture sits 30 twips below
            // them, at 1395.
            top = 390 + 975 + 30;
            for (QWidget *f : {static_cast<QWidget *>(frmNetCtrl), static_cast<QWidget *>(fraScaleRangeCtrl),
                               static_cast<QWidget *>(Frame1), static_cast<QWidget *>(fraFBAreaCtrl)})
                f->show();
        }
        // The picture keeps its size; only the top changes. The progress bar follows 30 twips
        // below the picture's top.
        placeTwips(Picture1, 30, top, pixelsToTwips(Picture1->width()), pixelsToTwips(Picture1->height()));
        placeTwips(ProgressBar1, 30, top + 30, 4000, 255);
        applyResizeRule();
    });
}

void frmScaleDiagram::Option7_Click(int16_t index)
{
    // The chord diagram window's size and layout are its own: this window
    // keeps its layout to itself and writes no preference.
    if (index < 0 || index > 2)
        return;
    runLogged(m_ctx.foundation, kObject, "Option7_Click", [&] {
        const int width = inputs().cgwWidth;
        // At least 5 frets: a chord window width of 3 gives 5, and 7 gives 7.
        NumFrets = static_cast<int16_t>(width > 5 ? width : 5);
        struct Size {
            int16_t label, name, fret, spare, form;
            float f1, f2;
            bool chordForm, intervals;
        };
        // Rows are Large, Medium and Small, matching the option index. Each row holds five font
        // sizes, two scale factors, and whether to show the form id and the intervals.
        static const Size sizes[3] = {
            {10, 10, 10, 8, 6, 1.4f, 1.7f, true, true},
            {7, 7, 7, 6, 6, 1.4f, 2.0f, false, true},
            {6, 6, 6, 6, 6, 2.0f, 2.2f, false, false},
        };
        const Size &z = sizes[index];
        DiagramParams &p = m_ctx.diagrams.ScaleWindowParams;
        p.LabelFontSize = z.label;
        p.ChordNameFontSize = z.name;
        p.FretPositionFontSize = z.fret;
        p.SpareFontSize = z.spare;
        p.FormIdFontSize = z.form;
        p.ScaleFactor1 = z.f1;
        p.ScaleFactor2 = z.f2;
        p.ShowFormId = onOff(z.chordForm);
        p.ShowIntervals = onOff(z.intervals);
        p.ShowChordName = kFalse;
        p.ShowCapo = kFalse;
        p.ShowFingering = kFalse;
        p.ShowNotes = kFalse;
        p.BoldMarks = kFalse;
        // Only Large also resets the grid top and spacing, so the smaller sizes keep whatever the
        // model holds.
        if (index == 0) {
            m_model.GridTop = 500;
            m_model.FretWidth = 340;
            m_model.StringSpacing = 355;
        }
        // What the layout routine makes of an empty interval list.
        if (m_model.IntervalListText.empty() || m_model.IntervalListText.back() != ':')
            m_model.IntervalListText += ":";
    });
}

// Sets the mark style, then applies the Large row of the size table whatever size option is
// checked, and draws unless loading.
void frmScaleDiagram::optFormat_Click(int index)
{
    runLogged(m_ctx.foundation, kObject, "optFormat_Click", [&] {
        m_ctx.diagrams.ScaleWindowParams.ShowDots = static_cast<int16_t>(index);
        Option7_Click(0);
        if (!m_loading)
            DrawFretboard2();
    });
}

// Singular only at 1: a value of 1 gives "Fret: 1" and 3 gives "Frets: 3".
void frmScaleDiagram::udSpan_Change()
{
    const int v = udSpan->value();
    Label4->setText((v == 1 ? QStringLiteral("Fret: ") : QStringLiteral("Frets: ")) + QString::number(v));
    m_model.span = v;
    redraw("udSpan_Change");
}

// Only the label changes; the model keeps no string count, so the redraw uses the same inputs.
void frmScaleDiagram::udStrs_Change()
{
    const int v = udStrs->value();
    Label6->setText((v == 1 ? QStringLiteral("String: ") : QStringLiteral("Strings: ")) + QString::number(v));
    redraw("udStrs_Change");
}

// ---- Markers ------------------------------------------------------------------------

ImageControl *frmScaleDiagram::markerImage(bool to, int slot) const
{
    // at() throws for a slot outside 0..12; the callers check the range first.
    return (to ? imgToLimit : imgFromLimit).at(static_cast<size_t>(slot));
}

// Moves all 26 marker images to the model's left positions, with tops set per side and slot by
// imageTop.
void frmScaleDiagram::placeMarkers()
{
    const FretMarkers &m = m_model.markers;
    for (int s = 0; s <= 12; ++s) {
        placeTwips(imgFromLimit[static_cast<size_t>(s)], m.fromLeft[static_cast<size_t>(s)],
                   FretMarkers::imageTop(false, s), FretMarkers::kImageSize, FretMarkers::kImageSize);
        placeTwips(imgToLimit[static_cast<size_t>(s)], m.toLeft[static_cast<size_t>(s)], FretMarkers::imageTop(true, s),
                   FretMarkers::kImageSize, FretMarkers::kImageSize);
    }
}

// Only a left-button drag within slots 0 to 12 counts. The model decides whether the step moves
// the marker and returns false when it does not.
void frmScaleDiagram::markerMove(bool to, int slot, int button, double x)
{
    if (button != 1 || slot < 0 || slot > 12)
        return;
    const int n = m_ctx.foundation.NumStrings;
    const bool moved = to ? m_model.markers.dragTo(slot, x, n) : m_model.markers.dragFrom(slot, x, n);
    if (!moved)
        return;
    // A drag step moves only its image; the release redraws.
    ImageControl *img = markerImage(to, slot);
    const double left = to ? m_model.markers.toLeft[static_cast<size_t>(slot)]
                           : m_model.markers.fromLeft[static_cast<size_t>(slot)];
    placeTwips(img, left, FretMarkers::imageTop(to, slot), FretMarkers::kImageSize, FretMarkers::kImageSize);
}

// The release commits the drag in the model. All markers are then placed again, since a release
// can change more than the one dragged, and the picture is redrawn.
void frmScaleDiagram::markerUp(bool to, int slot)
{
    if (slot < 0 || slot > 12)
        return;
    if (m_skipRelease) {
        // The release that ends a double-click: the double-click released already.
        m_skipRelease = false;
        return;
    }
    // The log name tells the two sides apart.
    runLogged(m_ctx.foundation, kObject, to ? "imgToLimit_MouseUp" : "imgFromLimit_MouseUp", [&] {
        const int n = m_ctx.foundation.NumStrings;
        if (to)
            m_model.markers.releaseTo(slot, n);
        else
            m_model.markers.releaseFrom(slot, n);
        placeMarkers();
        Picture1->clear();
        DrawFretboard2();
    });
}

// Double-clicks are handled in the model, and the picture redrawn at once.
void frmScaleDiagram::markerDoubleClick(bool to, int slot)
{
    if (slot < 0 || slot > 12)
        return;
    runLogged(m_ctx.foundation, kObject, to ? "imgToLimit_DblClick" : "imgFromLimit_DblClick", [&] {
        const int n = m_ctx.foundation.NumStrings;
        if (to)
            m_model.markers.doubleClickTo(slot, n);
        else
            m_model.markers.doubleClickFrom(slot, n);
        // A double-click is followed by a release; this flag makes markerUp drop that release
        // instead of committing again.
        m_skipRelease = true;
        placeMarkers();
        Picture1->clear();
        DrawFretboard2();
    });
}

// Resets the markers with the given key and redraws. The toolbar passes an empty string.
void frmScaleDiagram::ResetMarkers(const std::string &which)
{
    runLogged(m_ctx.foundation, kObject, "ResetMarkers", [&] {
        m_model.markers.reset(which, m_ctx.foundation.NumStrings);
        placeMarkers();
        Picture1->clear();
        DrawFretboard2();
    });
}

// ---- Toolbar ------------------------------------------------------------------------

void frmScaleDiagram::setOverlayButton(bool pressed)
{
    // Enables the overlay toggle, sets its pressed state and shows the OverlayOff picture while
    // pressed.
    QAction *b = m_buttons[5];
    b->setEnabled(true);
    b->setChecked(pressed);
    b->setIcon(toolIcon(pressed ? "OverlayOff" : "OverlayOn"));
}

void frmScaleDiagram::Toolbar1_ButtonClick(const std::string &tag)
{
    runLogged(m_ctx.foundation, kObject, "Toolbar1_ButtonClick", [&] {
        // Does nothing without an image export hook; Form_Load already disabled that button.
        if (tag == "SBM") {
            if (!m_ctx.hooks.SaveDiagramImage)
                return;
            std::string name = TrimmedName(m_model.CurrentSCD.ChordName);
            // The search restarts 7 characters past each match, the length of "_slash_", so the
            // inserted text is never scanned again. For example, "C/G" becomes "C_slash_G".
            for (size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at + 7))
                name.replace(at, 1, "_slash_");
            m_ctx.hooks.SaveDiagramImage(m_ctx, name, "LastScale", Picture1->image());
        } else if (tag == "C2C") {
            if (QClipboard *cb = QGuiApplication::clipboard()) {
                cb->clear();
                cb->setImage(Picture1->image());
            }
        } else if (tag == "SETOL") {
            // Freezes the current diagram record as the overlay, turns the overlay on and reveals
            // the toggle and swap buttons.
            m_model.OverlaySCD = m_model.CurrentSCD;
            m_model.OverlayIntervals = m_model.OverlaySCD.Intervals;
            m_model.OverlayVoicing = m_model.OverlaySCD.Voicing;
            m_model.OverlayOn = true;
            setOverlayButton(true);
            m_buttons[5]->setVisible(true);
            m_buttons[6]->setVisible(true);
            m_buttons[6]->setEnabled(true);
            DrawFretboard2();
        } else if (tag == "OVRLAY") {
            // The swap button is shown only while the overlay is on.
            m_model.OverlayOn = !m_model.OverlayOn;
            setOverlayButton(m_model.OverlayOn);
            m_buttons[6]->setVisible(m_model.OverlayOn);
            m_buttons[6]->setEnabled(m_model.OverlayOn);
            DrawFretboard2();
        } else if (tag == "SWP_OVRLAY") {
            // Flips which of the current formula and the overlay comes first, then shows the
            // toggle as pressed.
            m_model.OverlaySwapped = !m_model.OverlaySwapped;
            DrawFretboard2();
            setOverlayButton(true);
        } else if (tag == "HL") {
            // Each slot's pair is toggled by its own stop marker's visibility.
            const int n = m_ctx.foundation.NumStrings;
            bool wasShown = false;
            for (int i = 0; i <= n && i <= 12; ++i) {
                const bool v = !imgToLimit[static_cast<size_t>(i)]->isHidden();
                imgFromLimit[static_cast<size_t>(i)]->setVisible(!v);
                imgToLimit[static_cast<size_t>(i)]->setVisible(!v);
                wasShown = v;
            }
            // wasShown holds the last slot's state from the loop, and that alone picks the icon.
            m_buttons[8]->setIcon(toolIcon(wasShown ? "limit_off" : "limit_on"));
            m_buttons[8]->setData(QStringLiteral("HL"));
        } else if (tag == "RESET_HL") {
            ResetMarkers("");
        } else if (tag == "FLR") {
            // The flip flag is shared through the scales module. Redoing the area click recomputes
            // the fret range and redraws; an area of -1, none checked, falls back to 0.
            bool &flipped = scalesModule(m_ctx).ScaleDiagramFlipped;
            flipped = !flipped;
            const int16_t area = fretboardArea();
            optFretboardArea_Click(area == 2 ? 2 : (area == 1 ? 1 : 0));
        }
    });
}

} // namespace qx

namespace qx {

// ---- The note sequence ---------------------------------------------------------------

frmTAB *frmScaleDiagram::tabWindow()
{
    // Created on first use and kept until the destructor deletes it.
    if (!m_tab)
        m_tab = new frmTAB(m_ctx, this);
    return m_tab;
}

// The first two arguments are unused. Steps firstStep to lastStep are drawn; ringsOnly and the
// half-tone intervals option shape how each step looks.
void frmScaleDiagram::DrawFretBoardSeq(int, int, int firstStep, int lastStep, bool ringsOnly)
{
    runLogged(m_ctx.foundation, kObject, "DrawFretBoardSeq", [&] {
        DiagramState &d = m_ctx.diagrams;
        DotPictureLookup pictures = [&d](const std::string &name) { return d.DotPictures.find(name); };
        // Dot pictures are found by name in the shared table. The last callback arms
        // m_newSeqClear, so cmdNewSeq_Click then clears on its first press.
        DrawSequencePath(drawSurface(), scalesModule(m_ctx).sequence, firstStep, lastStep, ringsOnly,
                         optFormat[1]->isChecked(), pictures, [this] { m_newSeqClear = true; });
        Picture1->update();
    });
}

// The order matters: full redraw, the path, the notes on top of it, then the rings alone, so the
// rings drawn last stay visible over the notes.
void frmScaleDiagram::cmdDisplaySeq_Click()
{
    const int n = scalesModule(m_ctx).sequence.count();
    DrawFretboard2();
    DrawFretBoardSeq(1, m_ctx.foundation.NeckFretCount, 1, n, false);
    DrawFretboardNotesOnly();
    DrawFretBoardSeq(1, m_ctx.foundation.NeckFretCount, 1, n, true);
}

// Redraws every step of the sequence onto the tab window's layer, creating the tab window if
// needed.
void frmScaleDiagram::cmdRefreshTab_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdRefreshTab_Click", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        DrawTabNotes(mod.tabLayout, mod.tabBands, tabWindow()->picTAB_L0->surface(), mod.sequence, 1,
                     mod.sequence.count());
    });
}

void frmScaleDiagram::Command1_Click()
{
    // A scratch layout: what lasts is the shared band table back at its defaults.
    TabLayout scratch;
    // InitTabLayout is given a throwaway layout, so only the shared band table is reset.
    InitTabLayout(scratch, scalesModule(m_ctx).tabBands);
}

// Clearing takes two presses unless something has already armed the flag, such as drawing a
// sequence path. The first press only arms it.
void frmScaleDiagram::cmdNewSeq_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdNewSeq_Click", [&] {
        if (!m_newSeqClear) {
            m_newSeqClear = true;
            return;
        }
        // Disarmed again so that the next new sequence needs a fresh confirmation.
        m_newSeqClear = false;
        ScalesModule &mod = scalesModule(m_ctx);
        mod.sequence.clear();
        DrawFretboard2();
        frmTAB *tab = tabWindow();
        tab->picTab->clear();
        DrawTabStaff(mod.tabLayout, tab->picTAB_L0->surface(), tab->layerWidth(), &tab->picTab->surface(),
                     m_ctx.foundation.NumStrings);
        tab->CopyTabLayer();
    });
}

// Index 0 plays, or shows the path while playing. Every other index goes to TransportCommand,
// which can start playback through the callback.
void frmScaleDiagram::cmdMediaCntl_Click(int index)
{
    ScalesModule &mod = scalesModule(m_ctx);
    SequenceTransport &t = mod.transport;
    switch (index) {
    case 0:
        t.SequenceStopped = false;
        // m_playTag is true while PlaySequence's playback is in progress.
        if (!m_playTag) {
            PlaySequence(1, mod.sequence.count(), false);
        } else {
            // A press while the playback runs: the path is shown, the playback goes on.
            m_playTag = false;
            DrawFretboard2();
            DrawFretBoardSeq(1, m_ctx.foundation.NeckFretCount, 1, mod.sequence.count(), false);
        }
        break;
    default:
        TransportCommand(index, t, mod.sequence, [this](int first, int last) { PlaySequence(first, last, false); });
        break;
    }
}

void frmScaleDiagram::cmdPlaySeq_Click(int index)
{
    // Only index 1 acts. A press during playback just clears m_playTag without starting another
    // run.
    if (index != 1)
        return;
    if (!m_playTag)
        PlaySequence(1, scalesModule(m_ctx).sequence.count(), true);
    else
        m_playTag = false;
}

// Plays steps first to last through the sequence player: begin draws the tab and a bare grid,
// light and dark mark each step on both surfaces, and finish restores the colours and shows the
// path.
void frmScaleDiagram::PlaySequence(int first, int last, bool chordButton)
{
    ScalesModule &mod = scalesModule(m_ctx);
    const NoteSequence &seq = mod.sequence;
    frmTAB *tab = tabWindow();
    SequenceHooks hooks;
    // The hooks capture the tab window pointer and references into the scales module; they are
    // used while play runs.
    hooks.begin = [this, tab, &mod, &seq] {
        DrawSurface &layer = tab->picTAB_L0->surface();
        tab->picTAB_L0->clear();
        DrawTabNotes(mod.tabLayout, mod.tabBands, layer, seq, 1, seq.count());
        DrawTabStaff(mod.tabLayout, layer, tab->layerWidth(), &tab->picTab->surface(), m_ctx.foundation.NumStrings);
        DrawFretboardGridOnly();
        drawSurface().setFillStyle(FillSolid);
    };
    hooks.light = [this, tab, &mod, &seq](int i) {
        const NoteStep &st = seq.at(i);
        DrawSurface &f = drawSurface();
        // Steps labelled "1" are lit in a different colour from the rest.
        const long c = st.Label == "1" ? 215 : 0;
        f.setForeColor(c);
        f.setFillColor(c);
        f.circle(st.X, st.Y, kStepRadius);
        DrawSurface &layer = tab->picTAB_L0->surface();
        layer.setFontBold(true);
        layer.setForeColor(215);
        DrawTabNotes(mod.tabLayout, mod.tabBands, layer, seq, i, i);
        Picture1->update();
    };
    // A dark step is painted over with a fixed fill colour and its tab note is redrawn in colour
    // 0.
    hooks.dark = [this, tab, &mod, &seq](int j) {
        const NoteStep &st = seq.at(j);
        DrawSurface &f = drawSurface();
        f.setForeColor(15794175);
        f.setFillColor(15794175);
        f.circle(st.X, st.Y, kStepRadius);
        f.setForeColor(0);
        DrawSurface &layer = tab->picTAB_L0->surface();
        layer.setForeColor(0);
        DrawTabNotes(mod.tabLayout, mod.tabBands, layer, seq, j, j);
        Picture1->update();
    };
    // Clears m_playTag. The chord button version also redraws the whole fretboard before the path
    // is shown.
    hooks.finish = [this, tab, chordButton] {
        DrawSurface &f = drawSurface();
        f.setFillStyle(FillTransparent);
        f.setForeColor(0);
        f.setFillColor(0);
        tab->picTAB_L0->surface().setForeColor(0);
        m_playTag = false;
        if (chordButton)
            DrawFretboard2();
        cmdDisplaySeq_Click();
    };
    // Set before play so that presses during playback see it. A false return from play clears it
    // at once.
    m_playTag = true;
    if (!sequencePlayer(m_ctx).play(first, last, hooks))
        m_playTag = false;
}

} // namespace qx

namespace qx {

// ---- The scale pattern search --------------------------------------------------------

void frmScaleDiagram::CreateScales()
{
    // Fills the shared pattern list from the current chord, tuning and chord window settings, runs
    // the search with a progress bar and a stop button, and keeps its result.
    ScalesModule &mod = scalesModule(m_ctx);
    // The search yields to input while it runs, so a second call during a run is refused.
    if (mod.patternSearch.running())
        return;
    runLogged(m_ctx.foundation, kObject, "CreateScales", [&] {
        const ScaleDiagramInputs in = inputs();
        FoundationContext &f = m_ctx.foundation;
        ScalePatternList &list = mod.ScalePatterns;
        // The chord name is cut or padded to exactly 30 characters: "Cmaj7" gets 25 spaces.
        std::string name = in.chordName.substr(0, std::min<size_t>(in.chordName.size(), 30));
        name.resize(30, ' ');
        list.ChordName = name;
        list.TuningNames.clear();
        // Builds ':' followed by each string's trimmed note name, in string order; a null tuning
        // leaves the list empty.
        for (int s = 1; s <= f.NumStrings && in.tuning; ++s)
            list.TuningNames =
                TrimmedName(list.TuningNames) + ":" + TrimmedName(in.tuning->NoteNames[static_cast<size_t>(s)]);

        PatternSearchInput search;
        search.chordData = in.chordData;
        search.tuning = in.tuning;
        search.numStrings = f.NumStrings;
        search.highString = in.cgwHighString;
        search.lowString = in.cgwLowString;
        search.fromFret = 1;
        // The search always starts at fret 1 and ends at the chord window's last fret: first fret
        // 5 with a span of 4 gives 8.
        search.toFret = in.cgwFirstFret + in.cgwSpan - 1;
        search.effectiveCapo = in.effectiveCapo;
        search.stringFirstFret = f.StringFirstFret;
        search.requiredTones = in.formulaTones;
        search.optionalIntervals = in.optionalIntervals;
        search.addedBassActive = in.addedBassActive;

        // Both stop flags are reset, so a press from an earlier run cannot end this one.
        CancelCG = false;
        m_cancelSearch = false;
        // Closing the window stops the search; the window goes after it.
        const BusyRun run(this, cmdCanScaleGen);
        Picture1->clear();
        ProgressBar1->setRange(0, kPatternListSize);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        cmdCanScaleGen->show();
        cmdCanScaleGen->setEnabled(true);
        // The search reads m_cancelSearch by reference between steps. The bar is clamped at
        // kPatternListSize, its maximum.
        m_lastSearch = mod.patternSearch.run(search, list, m_cancelSearch, [&](const ScalePatternList &l, long) {
            ProgressBar1->setValue(static_cast<int>(std::min<long>(l.candidates, kPatternListSize)));
            // Only the stop button takes input while the search runs.
            run.yield();
        });
        // Hidden again once the search returns, whether it finished or was stopped.
        ProgressBar1->hide();
        cmdCanScaleGen->hide();
    });
}

} // namespace qx

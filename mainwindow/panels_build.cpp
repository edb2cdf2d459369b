// Building the panels' controls at their fixed places and connecting them.
#include "foundation/errorlog.h"
#include "mainwindow/panels.h"
#include "mainwindow/panelutil.h"
#include "theory/spelling.h"
#include "midi/playchord.h"
#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"
#include "resources/picturenames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QApplication>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace qx {

namespace {

// The window's client area counts its toolbar; the panel widget starts below it.
constexpr double kToolbarTwips = 390;

// A list whose drop-down opening is reported (the gate opens on it).
class DropList : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called just before the popup opens, so whatever it does happens before any item is picked
    // from the list; an empty function skips it. Only Combo2, Combo5 and Combo6 get one, in
    // connectHandlers.
    std::function<void()> onDropDown;
    void showPopup() override
    {
        if (onDropDown)
            onDropDown();
        QComboBox::showPopup();
    }
};

QColor Rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// Sets all three text roles because labels, line edits and lists, and buttons each draw their text
// with a different one, so one call colors any of these widgets.
void TextColor(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QImage Picture(const std::string &name)
{
    return PanelPicture(name);
}


// The panels' check boxes: a small indicator and a two-pixel gap before the
// caption. A style sheet on the panels said the same, but it made every
// control of the panels match its rules when polished, a tenth of the
// program's start.
class PanelCheckBoxStyle : public QProxyStyle {
public:
    // The proxied style is a new instance of the application's current style, found by name; the
    // proxy owns it, and the parent owner deletes the proxy with itself.
    PanelCheckBoxStyle(int indicator, QObject *owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_indicator(indicator)
    {
        setParent(owner);
    }
    // Only three metrics change: the indicator's width and height, which are both set to the same
    // value so the box is square, and the gap before the caption. Every other metric comes from
    // the proxied style.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight: return m_indicator;
        case PM_CheckBoxLabelSpacing: return 2;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

private:
    // The indicator's side in pixels; build passes max(8, twipsToPixels(150)), so it is never
    // under 8 pixels.
    int m_indicator;
};

} // namespace

// The layout is read before build runs because build ends in applyLayout, which places controls
// from m_layout.
QXPanels::QXPanels(AppContext &ctx, QXMain &main) : m_ctx(ctx), m_main(main)
{
    m_layout = DesignLayout();
    // Every capo starts out covering every string, 0 through 12.
    for (auto &capo : m_capoCovers)
        capo.fill(true);
    build();
}

// The controls are Qt children of m_widget or its frames, so Qt deletes them with their parents
// and this destructor has nothing of its own to free.
QXPanels::~QXPanels() = default;

// The names of the controls built without one, by which tests and logs
// find them.
void QXPanels::nameControls()
{
    // Only these controls and the two arrays below get names here; the others are named where they
    // are built.
    const std::pair<QWidget *, const char *> named[] = {{Combo8, "Combo8"},
                                                        {Combo9, "Combo9"},
                                                        {chkCompleteForm, "chkCompleteForm"},
                                                        {cmdSaveUserTuning, "cmdSaveUserTuning"},
                                                        {cmdDeleteTuning, "cmdDeleteTuning"},
                                                        {cmdPlayFormula, "cmdPlayFormula"},
                                                        {cmdStrumInstrument, "cmdStrumInstrument"}};
    // A name that is already set is kept, so calling this again renames nothing.
    for (const auto &[w, name] : named)
        if (w && w->objectName().isEmpty())
            w->setObjectName(QString::fromLatin1(name));
    // Suffixes follow the array index from 0, so the hidden first filter box is
    // "ckbChordFilter_0".
    for (size_t i = 0; i < ckbChordFilter.size(); ++i)
        if (ckbChordFilter[i] && ckbChordFilter[i]->objectName().isEmpty())
            ckbChordFilter[i]->setObjectName(QStringLiteral("ckbChordFilter_%1").arg(i));
    for (size_t i = 0; i < optDots.size(); ++i)
        if (optDots[i] && optDots[i]->objectName().isEmpty())
            optDots[i]->setObjectName(QStringLiteral("optDots_%1").arg(i));
}

// Order matters here. The font and the check-box style must exist before the panels that use them
// are built. Names are given once both panels exist, handlers are connected only after every
// control they dereference has been built, and the layout is applied last.
void QXPanels::build()
{
    // Built inside the main window: moving a finished tree of hundreds of
    // styled controls into it later polishes every one of them again.
    m_widget = new QWidget(&m_main);
    // This name is the one tests and logs use to find the panel widget.
    m_widget->setObjectName(QStringLiteral("panels"));
    // The panels' small dialog font: about 11 pixels at 96 dpi.
    QFont font = m_widget->font();
    // The 9-pixel floor keeps the text readable at low dpi, where 165 twips would round to fewer
    // pixels.
    font.setPixelSize(std::max(9, twipsToPixels(165)));
    m_widget->setFont(font);
    // The style is parented to m_widget, so it lives exactly as long as the controls that use it.
    m_checkBoxStyle = new PanelCheckBoxStyle(std::max(8, twipsToPixels(150)), m_widget);
    buildInstrumentPanel();
    buildLookupPanel();
    nameControls();
    connectHandlers();
    applyLayout();
}

void QXPanels::buildInstrumentPanel()
{
    // Mouse tracking lets the frame's move events reach eventFilter without a button held, and
    // those events reset the arrows and the capo handle.
    fraInstrument = new QGroupBox(m_widget);
    fraInstrument->setObjectName(QStringLiteral("fraInstrument"));
    fraInstrument->setMouseTracking(true);
    fraInstrument->installEventFilter(this);
    // Every instrument control below is a child of this frame, and its place is in the frame's
    // coordinates.
    QWidget *f = fraInstrument;

    // Bottom of the stack: the neck, then the capo segments, the dots, the
    // window's rectangle and its drag surface; the capo handle on top.
    Image7 = new ImageControl(f);
    Image7->setObjectName(QStringLiteral("Image7"));
    // With tracking on, moves over the neck arrive without a button held; each one resets the capo
    // handle, see connectHandlers.
    Image7->setMouseTracking(true);

    // The grid is 12 strings by frets 0 to 24; string index 0 is never filled. Each cell starts
    // hidden and disabled, and mouse events pass through it to the controls below.
    for (int s = 1; s <= 12; ++s)
        for (int j = 0; j <= 24; ++j) {
            auto *cell = new ImageControl(f);
            cell->setObjectName(QStringLiteral("imgStr%1_%2").arg(s).arg(j));
            cell->setVisible(false);
            cell->setEnabled(false);
            cell->setAttribute(Qt::WA_TransparentForMouseEvents);
            imgStr[static_cast<size_t>(s)][static_cast<size_t>(j)] = cell;
        }

    // Each of the three capos gets an outline, a home picture and 13 pictures. Only capo 1 is
    // visible at the start.
    for (int k = 1; k <= 3; ++k) {
        // These are references, so the writes below go into the member array picked by k.
        auto &pics = k == 1 ? imgCapo1 : k == 2 ? imgCapo2 : imgCapo3;
        auto &labels = k == 1 ? lblCapo1 : k == 2 ? lblCapo2 : lblCapo3;
        auto *outline = new ShapeControl(f);
        outline->setBorderColor(0x800080);
        outline->setBorderWidth(3);
        outline->setVisible(k == 1);
        shpCapo[static_cast<size_t>(k)] = outline;
        auto *home = new ImageControl(f);
        home->setStretch(true);
        home->setVisible(k == 1);
        imgCapoHome1[static_cast<size_t>(k)] = home;
        for (int s = 0; s <= 12; ++s) {
            auto *pic = new ImageControl(f);
            pic->setObjectName(QStringLiteral("imgCapo%1_%2").arg(k).arg(s));
            pic->setStretch(true);
            pic->setVisible(k == 1);
            pics[static_cast<size_t>(s)] = pic;
            // Picture 0 is the drag handle. The continue skips the label, so lblCapoN[0] is never
            // built.
            if (s == 0) {
                pic->setToolTip(QStringLiteral("Left-Click to Move Capo over Fretboard"));
                pic->setMouseTracking(true);
                continue;
            }
            auto *label = new QLabel(f);
            label->setAlignment(Qt::AlignCenter);
            QFont lf(QStringLiteral("Arial"));
            // The labels get a pixel size with an 8-pixel floor, so they stay legible at low dpi.
            lf.setPixelSize(std::max(8, twipsToPixels(135)));
            label->setFont(lf);
            label->setVisible(false);
            labels[static_cast<size_t>(s)] = label;
        }
    }

    // Built after the capo pieces, so it stacks above them.
    shpCGW = new ShapeControl(f);
    shpCGW->setObjectName(QStringLiteral("shpCGW"));
    shpCGW->setBorderColor(0x8080FF);
    shpCGW->setBorderWidth(5);

    // One label per fret from 0 to 24; fret 0's label is built but left blank.
    for (int j = 0; j <= 24; ++j) {
        auto *l = new QLabel(f);
        l->setObjectName(QStringLiteral("lblFretPos%1").arg(j));
        l->setAlignment(Qt::AlignCenter);
        l->setText(j == 0 ? QString() : QString::number(j));
        TextColor(l, Rgb(128, 128, 128));
        QFont lf = l->font();
        lf.setPointSizeF(7);
        l->setFont(lf);
        // Presses pass through the numbers to the slider beneath them.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        lblFretPos[static_cast<size_t>(j)] = l;
    }
    // The slider lies under the fret numbers, over the neck picture.
    Image8 = new ImageControl(f);
    Image8->setObjectName(QStringLiteral("Image8"));
    Image8->setToolTip(QStringLiteral("Position Chord Generation Window"));
    // Stacking under label 0 puts the slider under all 25 labels, because each later label was
    // created after label 0 and is already above it.
    Image8->stackUnder(lblFretPos[0]);

    // The drag surface is created after the neck and the cells, so it lies above them.
    Image9 = new ImageControl(f);
    Image9->setObjectName(QStringLiteral("Image9"));
    Image9->setStretch(true);
    Image9->setMouseTracking(true);

    // The outline and then the handle are raised in that order, which leaves each capo's handle
    // topmost, above the drag surface and the slider built after them.
    for (int k = 1; k <= 3; ++k) {
        auto &pics = k == 1 ? imgCapo1 : k == 2 ? imgCapo2 : imgCapo3;
        shpCapo[static_cast<size_t>(k)]->raise();
        pics[0]->raise();
    }
    picCapoMenu = new ImageControl(f);
    picCapoMenu->setObjectName(QStringLiteral("picCapoMenu"));
    picCapoMenu->setVisible(false);

    // A DropList, so opening its popup opens the gate; see connectHandlers.
    Combo2 = new DropList(f);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setToolTip(QStringLiteral("Set tuning"));
    Combo2->installEventFilter(this);
    cmdDeleteTuning = new QPushButton(f);
    cmdDeleteTuning->setToolTip(QStringLiteral("Delete Customized Tuning"));
    cmdDeleteTuning->setVisible(false);
    cmdSaveUserTuning = new QPushButton(f);
    cmdSaveUserTuning->setToolTip(QStringLiteral("Save Customized Tuning"));
    cmdSaveUserTuning->setVisible(false);
    lblTuning = new QLabel(QStringLiteral("Tuning Status"), f);
    lblTuning->setVisible(false);
    pbTunings = new QProgressBar(f);
    pbTunings->setTextVisible(false);
    pbTunings->setVisible(false);
    cmdStrumInstrument = new QPushButton(f);
    cmdStrumInstrument->setToolTip(QStringLiteral("Strum Instrument"));

    // The per-string controls use indices 1 to 12; slot 0 of each array stays empty.
    for (int s = 1; s <= 12; ++s) {
        const auto i = static_cast<size_t>(s);
        auto *button = new QPushButton(f);
        button->setObjectName(QStringLiteral("cmdTuning%1").arg(s));
        button->setToolTip(QStringLiteral("Click to Start/Stop Play of String for Tuning"));
        QPalette bp = button->palette();
        bp.setColor(QPalette::Button, Rgb(255, 224, 192));
        button->setPalette(bp);
        // Without auto-fill the palette's button color would not be painted behind the caption.
        button->setAutoFillBackground(true);
        QFont bf = button->font();
        bf.setBold(true);
        bf.setPointSizeF(8.25);
        button->setFont(bf);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        cmdTuning[i] = button;

        // This is a read-only box used as a clickable note display. eventFilter consumes its
        // presses, double clicks and key presses, so the edit never handles them itself.
        auto *box = new QLineEdit(f);
        box->setObjectName(QStringLiteral("Text1_%1").arg(s));
        box->setAlignment(Qt::AlignCenter);
        box->setReadOnly(true);
        box->setToolTip(QStringLiteral("Click to Start/Stop Play of String for Tuning"));
        box->setFrame(false);
        box->installEventFilter(this);
        Text1[i] = box;

        auto *tuner = new UpDown(f);
        tuner->setObjectName(QStringLiteral("udFBTuner%1").arg(s));
        // Both the range and the stepper's bounds are 0 to 200, so the arrows and typed values
        // stay inside the same limits.
        tuner->setRange(0, 200);
        // Its own arrows step as the arrow pictures do.
        tuner->setStepper(
            [this](int value, int direction) { return TunerStep(m_ctx.chord.Tables, value, direction, 0, 200); });
        tuner->setToolTip(QStringLiteral("Click Up or Down Arrow to Tune the String"));
        tuner->installEventFilter(this);
        udFBTuner[i] = tuner;

        // Two arrow pictures are built per string. The hover attribute delivers Enter and Leave to
        // eventFilter, which swaps their pictures.
        for (bool upArrow : {true, false}) {
            auto *arrow = new ImageControl(f);
            arrow->setStretch(true);
            arrow->setPicture(Picture(upArrow ? pictureName(Pic::up) : pictureName(Pic::down)));
            arrow->setAttribute(Qt::WA_Hover);
            arrow->installEventFilter(this);
            (upArrow ? imgUp : imgDown)[i] = arrow;
        }
    }

    // Values that code sets: never shown.
    for (size_t k = 0; k < 3; ++k) {
        udCGW[k] = new UpDown(f);
        udCGW[k]->setObjectName(QStringLiteral("udCGW_%1").arg(k));
        udCGW[k]->setVisible(false);
    }
    // The first spinner runs 1 to 6 and the other two run 1 to 12.
    udCGW[0]->setRange(1, 6);
    udCGW[1]->setRange(1, 12);
    udCGW[2]->setRange(1, 12);
    for (size_t k = 0; k < 4; ++k) {
        optDots[k] = new QRadioButton(f);
        optDots[k]->setVisible(false);
    }
    // These are plain lists, not DropLists, so opening them never touches the gate.
    Combo8 = new QComboBox(f);
    Combo8->setVisible(false);
    Combo9 = new QComboBox(f);
    Combo9->setVisible(false);
}

void QXPanels::buildLookupPanel()
{
    // Every control in this panel is placed here at fixed twips, not from m_layout.
    frmChordLookup = new QGroupBox(QStringLiteral("Chord Lookup"), m_widget);
    frmChordLookup->setObjectName(QStringLiteral("frmChordLookup"));
    frmChordLookup->setMouseTracking(true);
    frmChordLookup->installEventFilter(this);
    QWidget *f = frmChordLookup;

    // The formula bar and its frame lines.
    for (int i = 0; i < 4; ++i) {
        auto *line = new QFrame(f);
        line->setFrameShape(i < 2 ? QFrame::HLine : QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        TextColor(line, Rgb(128, 128, 128));
        m_barLines[static_cast<size_t>(i)] = line;
    }
    // The bar runs from x 2220 to 11160, so its width is 8940 twips. The top edge sits at 180 and
    // the bottom at 765; the 600-high sides reach 780, which is 765 plus the line's 15.
    placeTwips(m_barLines[0], 2220, 180, 11160 - 2220, 15);
    placeTwips(m_barLines[1], 2220, 765, 11160 - 2220, 15);
    placeTwips(m_barLines[2], 2220, 180, 15, 600);
    placeTwips(m_barLines[3], 11145, 180, 15, 600);
    // Columns 1 to 22 run left to right 360 apart: column 1 at 2280 and column 22 at 2280 + 360 ×
    // 21 = 9840. Each is 375 wide, so neighbours share 15 twips of border. Column 0 sits at 10680,
    // right of the run, and column 23 at 10200.
    for (int i = 0; i <= 23; ++i) {
        const double x = i == 0 ? 10680 : i == 23 ? 10200 : 2280 + 360.0 * (i - 1);
        auto *iv = new QLabel(f);
        iv->setObjectName(QStringLiteral("Label8_%1").arg(i));
        iv->setAlignment(Qt::AlignCenter);
        iv->setAutoFillBackground(true);
        auto *nt = new QLabel(f);
        nt->setObjectName(QStringLiteral("Label2_%1").arg(i));
        nt->setAlignment(Qt::AlignCenter);
        nt->setAutoFillBackground(true);
        nt->setFrameShape(QFrame::Box);
        // Only columns 1 to 22 toggle intervals, so only they get the hint; columns 0 and 23 still
        // get the event filter.
        if (i >= 1 && i <= 22) {
            iv->setToolTip(QStringLiteral("Click to Toggle interval On and Off"));
            nt->setToolTip(QStringLiteral("Click to Toggle interval On and Off"));
        }
        placeTwips(iv, x, 240, 375, 255);
        placeTwips(nt, x, 480, 375, 255);
        iv->installEventFilter(this);
        nt->installEventFilter(this);
        // Column 23 is built, filtered and placed but starts hidden.
        if (i == 23) {
            iv->setVisible(false);
            nt->setVisible(false);
        }
        Label8[static_cast<size_t>(i)] = iv;
        Label2[static_cast<size_t>(i)] = nt;
    }
    TextColor(Label2[5], QColor(0x12, 0, 0));
    Label11 = new QLabel(f);
    Label11->setVisible(false);

    // The lambda captures f by reference, so every caption becomes a child of the lookup frame.
    auto label = [&](const char *caption, double x, double y, double w, double h) {
        auto *l = new QLabel(QString::fromLatin1(caption), f);
        placeTwips(l, x, y, w, h);
        return l;
    };
    m_lookupLabels[0] = label(" Root", 2220, 810, 885, 255);
    m_lookupLabels[1] = label(" Chord List", 3120, 810, 1335, 255);
    m_lookupLabels[2] = label(" /Add Bass", 5850, 810, 1095, 255);
    // The loop covers only the Add Bass caption.
    for (QLabel *l : {m_lookupLabels[2]}) {
        QFont lf(QStringLiteral("Arial"));
        lf.setPointSizeF(9.75);
        lf.setBold(true);
        l->setFont(lf);
        TextColor(l, Rgb(192, 64, 0));
        // A stand-in for the designed font may run wider: the caption is
        // never cut (the room to its right is free).
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
    }

    // A DropList, but no drop-down callback is ever set for it, so opening its popup leaves the
    // gate alone.
    auto *roots = new DropList(f);
    roots->setObjectName(QStringLiteral("Combo4"));
    roots->setToolTip(QStringLiteral("Set the type of chord"));
    TextColor(roots, Rgb(255, 0, 0));
    placeTwips(roots, 2220, 1050, 885, 315);
    Combo4 = roots;
    auto *formulas = new DropList(f);
    formulas->setObjectName(QStringLiteral("Combo5"));
    formulas->setToolTip(QStringLiteral("Set the type of chord"));
    TextColor(formulas, Rgb(0, 0, 255));
    placeTwips(formulas, 3120, 1050, 2775, 315);
    formulas->setMaxVisibleItems(24);
    Combo5 = formulas;
    auto *bass = new DropList(f);
    bass->setObjectName(QStringLiteral("Combo6"));
    bass->setToolTip(QStringLiteral("Add Bass"));
    TextColor(bass, Rgb(192, 64, 0));
    placeTwips(bass, 5910, 1050, 975, 315);
    Combo6 = bass;
    // The filter lets these lists handle keys in eventFilter: letters are picked on release, and
    // Combo5's keys drive its key state.
    for (QComboBox *c : {Combo4, Combo5, Combo6})
        c->installEventFilter(this);

    udNumBassStrs = new UpDown(f);
    udNumBassStrs->setObjectName(QStringLiteral("udNumBassStrs"));
    udNumBassStrs->setToolTip(QStringLiteral("Number of Bass Note Strings"));
    // 0 to 12 strings, the same count as the per-string controls.
    udNumBassStrs->setRange(0, 12);
    udNumBassStrs->installEventFilter(this);
    placeTwips(udNumBassStrs, 6900, 1050, 255, 285);
    lblNumBassStrs = new QLabel(QStringLiteral(" /Add Bass"), f);
    lblNumBassStrs->setToolTip(QStringLiteral("Number of Bass Note Strings"));
    {
        QFont lf(QStringLiteral("Arial"));
        lf.setPointSizeF(9.75);
        lf.setBold(true);
        lblNumBassStrs->setFont(lf);
        TextColor(lblNumBassStrs, Rgb(192, 64, 0));
    }
    // Its place overlaps the Add Bass caption; see the next line.
    placeTwips(lblNumBassStrs, 6855, 810, 330, 255);
    // Its caption repeats the one of the Add Bass list, which it overlaps.
    lblNumBassStrs->setVisible(false);
    // The count itself stands beside its spinner.
    lblBassCount = new QLabel(f);
    lblBassCount->setToolTip(QStringLiteral("Number of Bass Note Strings"));
    lblBassCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    placeTwips(lblBassCount, 7170, 1050, 240, 285);

    chkCompleteForm = new QCheckBox(QStringLiteral("Complete Only"), f);
    // The shared style gives this box the panels' small indicator and two-pixel caption gap.
    chkCompleteForm->setStyle(m_checkBoxStyle);
    chkCompleteForm->setToolTip(QStringLiteral("Only Show Complete Formulas"));
    TextColor(chkCompleteForm, Rgb(0, 0, 255));
    placeTwips(chkCompleteForm, 4470, 840, 1335, 210);
    {
        QFont cf = chkCompleteForm->font();
        // The same floored pixel size as the filter boxes below, so all the lookup check boxes
        // match.
        cf.setPixelSize(std::max(8, twipsToPixels(150)));
        chkCompleteForm->setFont(cf);
    }
    chkCompleteForm->installEventFilter(this);

    // Places are in twips within the lookup frame. Index 0 is built but hidden, and only indices 1
    // to 10 open the gate in eventFilter.
    static const struct {
        const char *caption;
        double x, y, w, h;
    } kFilters[11] = {
        {"Check5", 6960, 810, 1215, 255},   {"Major", 7440, 930, 735, 255},    {"minor", 7440, 1140, 735, 255},
        {"Dom", 8280, 930, 735, 255},       {"Sus", 8280, 1140, 735, 255},     {"Dim", 9000, 930, 735, 255},
        {"Aug", 9000, 1140, 735, 255},      {"Alt", 9720, 930, 735, 255},      {"mMaj", 9720, 1140, 735, 255},
        {"Note/Int", 10530, 930, 975, 255}, {"Scales", 10530, 1170, 975, 195},
    };
    for (size_t j = 0; j <= 10; ++j) {
        auto *box = new QCheckBox(QString::fromLatin1(kFilters[j].caption), f);
        box->setStyle(m_checkBoxStyle);
        box->setToolTip(QStringLiteral("Show these chords in the Chord List"));
        // The height is never under 210 twips, so the Scales box's 195 becomes 210.
        placeTwips(box, kFilters[j].x, kFilters[j].y, kFilters[j].w, std::max(kFilters[j].h, 210.0));
        box->installEventFilter(this);
        QFont bf = box->font();
        bf.setPixelSize(std::max(8, twipsToPixels(150)));
        box->setFont(bf);
        ckbChordFilter[j] = box;
    }
    // Still connected in connectHandlers, so changing its state in code still calls
    // ckbChordFilter_Click(0).
    ckbChordFilter[0]->setVisible(false);

    rtbMatches = new QTextEdit(f);
    rtbMatches->setObjectName(QStringLiteral("rtbMatches"));
    rtbMatches->setReadOnly(true);
    rtbMatches->setToolTip(QStringLiteral("Displays basic information"));
    placeTwips(rtbMatches, 2220, 1560, 9255, 825);

    imgRestore = new ImageControl(f);
    imgRestore->setObjectName(QStringLiteral("imgRestore"));
    imgRestore->setMouseTracking(true);
    // The button is 165 twips square, placed right above the matches box's right end.
    placeTwips(imgRestore, 11310, 1380, 165, 165);
    // Raising keeps it above every sibling built before it in this frame.
    imgRestore->raise();

    cmdPlayFormula = new QPushButton(f);
    cmdPlayFormula->setToolTip(QStringLiteral("Play Formula"));
    placeTwips(cmdPlayFormula, 11160, 450, 315, 315);
}

// Layout tops are measured in the window's client area, which includes the toolbar, so
// kToolbarTwips is taken off each top. The panel's fixed size assumes the instrument frame reaches
// furthest right and the lookup frame furthest down. For example, a lookup top of 4000 and height
// of 2500 give 4000 + 2500 − 390 + 45 = 6155 twips of height.
void QXPanels::placeFrames()
{
    const PanelLayout &l = m_layout;
    placeTwips(fraInstrument, l.fraInstrument.Left, l.fraInstrument.Top - kToolbarTwips, l.fraInstrument.Width,
               l.fraInstrument.Height);
    placeTwips(frmChordLookup, l.frmChordLookup.Left, l.frmChordLookup.Top - kToolbarTwips, l.frmChordLookup.Width,
               l.frmChordLookup.Height);
    const int w = twipsToPixels(l.fraInstrument.Left + l.fraInstrument.Width + 30);
    const int h = twipsToPixels(l.frmChordLookup.Top + l.frmChordLookup.Height - kToolbarTwips + 45);
    m_widget->setFixedSize(w, h);
    // Only when the panels are the window's central widget does the window shrink to fit. The
    // minimum is cleared first so an older, larger one cannot hold it open.
    if (m_main.centralWidget() == m_widget) {
        m_main.setMinimumSize(0, 0);
        m_main.adjustSize();
    }
}

// The neck takes its picture's size, up to the frame's edges: the frame
// shows the part of the picture that is inside it.
void QXPanels::placeNeck()
{
    // The layout's size is used only while no picture is loaded; a loaded picture's pixel size
    // replaces it.
    TwipsRect neck = m_layout.Image7;
    if (!Image7->picture().isNull()) {
        neck.Width = pixelsToTwips(Image7->picture().width());
        neck.Height = pixelsToTwips(Image7->picture().height());
    }
    placeTwips(Image7, neck.Left, neck.Top, neck.Width, neck.Height);
    // The neck is clipped to the room left in the frame beyond its own offset. For example, an
    // 800-pixel frame with the neck at x 10 allows at most 790 pixels.
    Image7->resize(Image7->size().boundedTo(fraInstrument->size() - QSize(Image7->x(), Image7->y())));
}

void QXPanels::applyLayout()
{
    const PanelLayout &l = m_layout;
    // Null controls are skipped, so a slot never built is not an error.
    auto place = [](QWidget *w, const TwipsRect &r) {
        if (w)
            placeTwips(w, r.Left, r.Top, r.Width, r.Height);
    };
    placeFrames();
    // String index 0 is skipped here, as it was when the controls were built.
    for (size_t s = 1; s <= 12; ++s) {
        place(Text1[s], l.Text1[s]);
        place(cmdTuning[s], l.cmdTuning[s]);
        place(udFBTuner[s], l.udFBTuner[s]);
        place(imgUp[s], l.imgUp[s]);
        place(imgDown[s], l.imgDown[s]);
        place(lblCapo1[s], l.lblCapo[1][s]);
        place(lblCapo2[s], l.lblCapo[2][s]);
        place(lblCapo3[s], l.lblCapo[3][s]);
        for (size_t j = 0; j <= 24; ++j)
            place(imgStr[s][j], l.imgStr[s][j]);
    }
    for (size_t k = 1; k <= 3; ++k) {
        auto &pics = k == 1 ? imgCapo1 : k == 2 ? imgCapo2 : imgCapo3;
        // Each capo's 13 pictures, including handle 0, take their places from the layout.
        for (size_t s = 0; s <= 12; ++s)
            place(pics[s], l.imgCapo[k][s]);
        place(shpCapo[k], l.shpCapo[k]);
        place(imgCapoHome1[k], l.imgCapoHome[k]);
    }
    for (size_t j = 0; j <= 24; ++j)
        place(lblFretPos[j], l.lblFretPos[j]);
    // The neck and the slider take their pictures' sizes.
    placeNeck();
    place(Image8, l.Image8);
    place(Image9, l.Image9);
    place(shpCGW, l.shpCGW);
    place(picCapoMenu, l.picCapoMenu);
    // These top-row controls ignore m_layout and use fixed twips.
    placeTwips(Combo2, 30, 240, 2685, 315);
    placeTwips(cmdDeleteTuning, 2760, 240, 315, 315);
    placeTwips(cmdSaveUserTuning, 3120, 240, 315, 315);
    placeTwips(lblTuning, 4170, 270, 2400, 255);
    placeTwips(pbTunings, 30, 390, 2385, 165);
    placeTwips(cmdStrumInstrument, 11160, 240, 315, 315);
}

// Every control this dereferences must already be built; build calls this after both panels exist.
void QXPanels::connectHandlers()
{
    // The spinners' arrows: their presses open the gate before the value moves.
    std::vector<UpDown *> spinners{udNumBassStrs};
    for (size_t s = 1; s <= 12; ++s)
        spinners.push_back(udFBTuner[s]);
    for (UpDown *u : spinners)
        for (QToolButton *arrow : u->findChildren<QToolButton *>())
            arrow->installEventFilter(this);
    // currentIndexChanged also fires when code changes the index, so these handlers run for
    // programmatic changes too. activated, below, fires only for the user's choices.
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int) { Combo2_Click(); });
    connect(Combo4, &QComboBox::currentIndexChanged, this, [this](int) { Combo4_click(); });
    connect(Combo5, &QComboBox::currentIndexChanged, this, [this](int) { Combo5_Click(); });
    connect(Combo6, &QComboBox::currentIndexChanged, this, [this](int) { Combo6_Click(); });
    // These casts are valid because these three were built as DropList.
    static_cast<DropList *>(Combo2)->onDropDown = [this] { setGate(true); };
    static_cast<DropList *>(Combo5)->onDropDown = [this] { setGate(true); };
    static_cast<DropList *>(Combo6)->onDropDown = [this] { setGate(true); };
    // Single-shot: choiceByPlayer restarts it on each choice, so it fires only once the choices
    // stop for a full interval.
    m_choiceSettles = new QTimer(this);
    m_choiceSettles->setSingleShot(true);
    // Never early: a key before the list's type-ahead is over adds to it.
    m_choiceSettles->setTimerType(Qt::PreciseTimer);
    connect(m_choiceSettles, &QTimer::timeout, this, [this] { generateSettledChoice(); });
    // Only user choices reach choiceByPlayer, which may start the settle timer.
    for (QComboBox *list : {Combo4, Combo5, Combo6})
        connect(list, &QComboBox::activated, this, [this](int) { choiceByPlayer(); });
    // k is captured by value, so each spinner reports its own index, 0 to 2.
    for (int k = 0; k < 3; ++k)
        connect(udCGW[static_cast<size_t>(k)], &UpDown::valueChanged, this, [this, k](int) { udCGW_Change(k); });
    connect(udNumBassStrs, &UpDown::valueChanged, this, [this](int) { udNumBassStrs_Change(); });
    connect(udNumBassStrs, &UpDown::downClicked, this, [this] { setGate(true); });
    for (int k = 0; k < 4; ++k)
        connect(optDots[static_cast<size_t>(k)], &QRadioButton::clicked, this,
                [this, k] { optDots_Click(static_cast<int16_t>(k)); });
    // All 11 filters are connected, index 0 included.
    for (int j = 0; j <= 10; ++j)
        connect(ckbChordFilter[static_cast<size_t>(j)], &QCheckBox::stateChanged, this,
                [this, j](int) { ckbChordFilter_Click(j); });
    connect(chkCompleteForm, &QCheckBox::stateChanged, this, [this](int) { chkCompleteForm_Click(); });
    connect(cmdSaveUserTuning, &QPushButton::clicked, this, [this] { cmdSaveUserTuning_Click(); });
    connect(cmdDeleteTuning, &QPushButton::clicked, this, [this] { cmdDeleteTuning_Click(); });
    connect(cmdStrumInstrument, &QPushButton::clicked, this, [this] { cmdStrumInstrument_Click(); });
    connect(cmdPlayFormula, &QPushButton::clicked, this, [this] { cmdPlayFormula_Click(); });
    for (int s = 1; s <= 12; ++s) {
        const auto i = static_cast<size_t>(s);
        connect(udFBTuner[i], &UpDown::valueChanged, this, [this, s](int) { udFBTuner_Change(s); });
        connect(cmdTuning[i], &QPushButton::clicked, this, [this, s] { cmdTuning_Click(static_cast<int16_t>(s)); });
        connect(imgUp[i], &ImageControl::clicked, this, [this, s] { imgUp_Click(s); });
        connect(imgDown[i], &ImageControl::clicked, this, [this, s] { imgDown_Click(s); });
    }
    connect(imgRestore, &ImageControl::clicked, this, [this] { imgRestore_Click(); });
    // Hovering the button shows its _o picture: restore while the matches box is hidden, minimize
    // while it is shown. Moves over the frame switch it back to the _u pictures; see eventFilter.
    connect(imgRestore, &ImageControl::mouseMove, this, [this](int, int, double, double) {
        imgRestore->setPicture(
            Picture(rtbMatches->isHidden() ? pictureName(Pic::restore_o) : pictureName(Pic::minimize_o)));
    });
    connect(Image9, &ImageControl::mouseMove, this,
            [this](int button, int, double x, double y) { Image9_MouseMove(button, x, y); });
    // Marks a drag on the surface; it is cleared before Image9_MouseUp runs.
    connect(Image9, &ImageControl::mouseDown, this, [this](int, int, double, double) { m_surfacePressed = true; });
    connect(Image9, &ImageControl::mouseUp, this, [this](int button, int, double x, double y) {
        m_surfacePressed = false;
        Image9_MouseUp(button, x, y);
    });
    // Only button 1 counts as pressing the slider.
    connect(Image8, &ImageControl::mouseDown, this,
            [this](int button, int, double, double) { m_sliderPressed = button == 1; });
    connect(Image8, &ImageControl::mouseMove, this,
            [this](int button, int, double x, double y) { Image8_MouseMove(button, x, y); });
    connect(Image8, &ImageControl::mouseUp, this, [this](int button, int, double x, double y) {
        m_sliderPressed = false;
        Image8_MouseUp(button, x, y);
    });
    // Moving over the neck restores a handle left in its dragging picture.
    connect(Image7, &ImageControl::mouseMove, this, [this](int, int, double, double) { resetCapoHandle(); });
    // Only capo 1's pictures 0 to 12 get mouse handlers; capos 2 and 3 get none here.
    for (int s = 0; s <= 12; ++s) {
        ImageControl *pic = imgCapo1[static_cast<size_t>(s)];
        connect(pic, &ImageControl::mouseDown, this,
                [this, s](int b, int, double x, double y) { imgCapo1_MouseDown(s, b, x, y); });
        connect(pic, &ImageControl::mouseMove, this,
                [this, s](int b, int, double x, double y) { imgCapo1_MouseMove(s, b, x, y); });
        connect(pic, &ImageControl::mouseUp, this,
                [this, s](int b, int, double x, double y) { imgCapo1_MouseUp(s, b, x, y); });
    }
}

// An event is consumed only where this returns true. Every other event goes on to
// QObject::eventFilter, which does not consume it, so the control still handles it.
bool QXPanels::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A press on a spinner's arrow counts as a press on the spinner.
    if (type == QEvent::MouseButtonPress && qobject_cast<QToolButton *>(watched) &&
        qobject_cast<UpDown *>(watched->parent()))
        watched = watched->parent();
    // The lists, filters and spinners open the gate on the user's focus
    // and mouse; the tuning list and the bass-string spinner close it when
    // the focus leaves.
    if (type == QEvent::FocusIn) {
        // Combo6 opens the gate on focus in but is not among the controls that close it on focus
        // out.
        if (watched == Combo2 || watched == Combo4 || watched == Combo5 || watched == Combo6 ||
            watched == udNumBassStrs)
            setGate(true);
        // The hidden filter 0 is skipped here and for mouse presses below.
        for (size_t j = 1; j <= 10; ++j)
            if (watched == ckbChordFilter[j])
                setGate(true);
        // Giving a tuner focus enables tuner editing, asks for a display update and opens the
        // gate.
        for (size_t s = 1; s <= 12; ++s)
            if (watched == udFBTuner[s]) {
                m_state.TunerEditEnabled = true;
                m_state.UpdateDisplay = true;
                setGate(true);
            }
    } else if (type == QEvent::FocusOut) {
        if (watched == Combo4 || watched == Combo5 || watched == Combo6) {
            // Leaving the list settles the player's choice there.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && m_choiceSettles->isActive())
                m_choiceSettles->start(0);
            // Letter presses not yet released on this list are dropped, so a later release
            // elsewhere picks nothing.
            std::erase_if(m_lettersDown, [watched](const auto &down) { return down.first == watched; });
        }
        // Only the tuning list, the root list and the bass-string spinner close the gate on focus
        // out; Combo5 and Combo6 leave it as it is.
        if (watched == Combo2 || watched == Combo4 || watched == udNumBassStrs)
            setGate(false);
        // A tuner losing focus does the same as gaining it.
        for (size_t s = 1; s <= 12; ++s)
            if (watched == udFBTuner[s]) {
                m_state.TunerEditEnabled = true;
                m_state.UpdateDisplay = true;
                setGate(true);
            }
    } else if (type == QEvent::MouseButtonPress) {
        if (watched == chkCompleteForm || watched == udNumBassStrs)
            setGate(true);
        for (size_t j = 1; j <= 10; ++j)
            if (watched == ckbChordFilter[j])
                setGate(true);
        for (size_t s = 1; s <= 12; ++s) {
            if (watched == udFBTuner[s]) {
                m_state.TunerEditEnabled = true;
                m_state.UpdateDisplay = true;
                setGate(true);
            }
            // Consuming the press hands the click to Text1_Click and keeps the edit from placing a
            // caret or selecting.
            if (watched == Text1[s]) {
                Text1_Click(static_cast<int>(s));
                return true;
            }
            // The pressed _d picture; the release below swaps in _o.
            if (watched == imgUp[s] || watched == imgDown[s])
                setArrowPicture(static_cast<ImageControl *>(watched), watched == imgUp[s], "_d");
        }
        for (size_t i = 0; i <= 23; ++i) {
            // Only the left button toggles; other buttons pass on to the label.
            if (watched == Label8[i] && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                Label8_Click(static_cast<int>(i));
                return true;
            }
            if (watched == Label2[i] && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                Label2_Click(static_cast<int>(i));
                return true;
            }
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        // A double click plays the string once: its first click did.
        for (size_t s = 1; s <= 12; ++s)
            if (watched == Text1[s])
                return true;
    } else if (type == QEvent::ShortcutOverride) {
        // F1 in a note box is the box's own key: help, then the string.
        for (size_t s = 1; s <= 12; ++s)
            if (watched == Text1[s] && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
                // Accepting the override keeps any application shortcut from taking F1, so the key
                // press comes back here and goes to Text1_KeyDown.
                event->accept();
                return true;
            }
    } else if (type == QEvent::MouseButtonRelease) {
        for (size_t s = 1; s <= 12; ++s)
            if (watched == imgUp[s] || watched == imgDown[s])
                setArrowPicture(static_cast<ImageControl *>(watched), watched == imgUp[s], "_o");
    } else if (type == QEvent::Enter || type == QEvent::Leave) {
        // Entering an arrow shows its _o picture, and leaving it restores the plain one.
        for (size_t s = 1; s <= 12; ++s)
            if (watched == imgUp[s] || watched == imgDown[s])
                setArrowPicture(static_cast<ImageControl *>(watched), watched == imgUp[s],
                                type == QEvent::Enter ? "_o" : "");
    } else if (type == QEvent::MouseMove) {
        // A move over the bare frame means the mouse is off the arrows and the handle, so both
        // reset.
        if (watched == fraInstrument) {
            resetArrows();
            resetCapoHandle();
        } else if (watched == frmChordLookup) {
            imgRestore->setPicture(
                Picture(rtbMatches->isHidden() ? pictureName(Pic::restore_u) : pictureName(Pic::minimize_u)));
        } else {
            for (size_t s = 1; s <= 12; ++s)
                if (watched == cmdTuning[s])
                    resetArrows();
        }
    } else if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Every key press in a note box is consumed and handled by Text1_KeyDown.
        for (size_t s = 1; s <= 12; ++s)
            if (watched == Text1[s]) {
                Text1_KeyDown(static_cast<int>(s), key->key());
                return true;
            }
        // Only letters A to G and Up and Down reach these lists; every other key press is
        // swallowed. A letter press is recorded once, even when it auto-repeats, and swallowed
        // too; the release picks the item.
        if (watched == Combo4 || watched == Combo6) {
            const int k = key->key();
            const bool letter = k >= Qt::Key_A && k <= Qt::Key_G;
            if (!letter && k != Qt::Key_Up && k != Qt::Key_Down)
                return true;
            if (letter) {
                // The release picks the item, when this press was its own.
                const std::pair<const QObject *, int> down{watched, k};
                if (std::find(m_lettersDown.begin(), m_lettersDown.end(), down) == m_lettersDown.end())
                    m_lettersDown.push_back(down);
                return true;
            }
        }
        // Key state trace: Up or Down gives 1. From 0, Q gives 2, then X 3, M 4 and N 5, and R
        // keeps 5. A keypad slash leaves the state as it is, and any other key resets it to 0; Q
        // pressed at state 1, for example, gives 0. These keys are not consumed, so the list still
        // sees them.
        if (watched == Combo5) {
            // A fixed key sequence, or Up and Down, opens the gate.
            static const int kSequence[5] = {Qt::Key_Q, Qt::Key_X, Qt::Key_M, Qt::Key_N, Qt::Key_R};
            const int k = key->key();
            if (k == Qt::Key_Up || k == Qt::Key_Down)
                m_formulaKeyState = 1;
            else if (k == kSequence[0] && m_formulaKeyState == 0)
                m_formulaKeyState = 2;
            else if (k == kSequence[1] && m_formulaKeyState == 2)
                m_formulaKeyState = 3;
            else if (k == kSequence[2] && m_formulaKeyState == 3)
                m_formulaKeyState = 4;
            else if (k == kSequence[3] && m_formulaKeyState == 4)
                m_formulaKeyState = 5;
            else if (k == kSequence[4] && m_formulaKeyState == 5)
                m_formulaKeyState = 5;
            else if (k == Qt::Key_Slash && (key->modifiers() & Qt::KeypadModifier))
                ;
            else
                m_formulaKeyState = 0;
            // A state other than 0 opens the gate. A printable key at state 0 closes it, and a
            // non-printable one leaves it alone.
            if (m_formulaKeyState != 0)
                setGate(true);
            else if (!key->text().isEmpty() && key->text().at(0).isPrint())
                setGate(false); // the list's type-ahead: the voicings wait for the settled choice
        }
    } else if (type == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        // Auto-repeat releases are ignored, so a held letter picks only once.
        if ((watched == Combo4 || watched == Combo6) && !key->isAutoRepeat()) {
            auto *list = static_cast<QComboBox *>(watched);
            if (k >= Qt::Key_A && k <= Qt::Key_G) {
                // A release whose press went elsewhere (a menu's letter) picks nothing.
                const auto down =
                    std::find(m_lettersDown.begin(), m_lettersDown.end(), std::pair<const QObject *, int>{watched, k});
                // A release with no recorded press on this list is consumed and picks nothing.
                if (down == m_lettersDown.end())
                    return true;
                m_lettersDown.erase(down);
                std::vector<std::string> items;
                for (int i = 0; i < list->count(); ++i)
                    items.push_back(fromQ(list->itemText(i)));
                // The search starts from the current item. For example, Key_C gives 'A' + 2 = 'C'.
                // A result below 0 means no item matched, and nothing is chosen.
                const int found =
                    NextItemWithLetter(items, list->currentIndex(), static_cast<char>('A' + (k - Qt::Key_A)));
                if (found >= 0)
                    chooseByLetter(list, found);
                return true;
            }
            // Up and Down open the gate only when the move can happen: Up not at the first item,
            // Down not at the last.
            if (watched == Combo4) {
                if (k == Qt::Key_Up && list->currentIndex() > 0)
                    setGate(true);
                if (k == Qt::Key_Down && list->currentIndex() < list->count() - 1)
                    setGate(true);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// The suffix is added to the base name: "" is the plain picture, "_o" the hover one and "_d" the
// pressed one.
void QXPanels::setArrowPicture(ImageControl *arrow, bool up, const char *suffix)
{
    if (arrow)
        arrow->setPicture(Picture(std::string(up ? pictureName(Pic::up) : pictureName(Pic::down)) + suffix));
}

void QXPanels::resetArrows()
{
    // Only the strings in use are reset, and never more than the 12 arrows that were built.
    for (int s = 1; s <= m_ctx.foundation.NumStrings && s <= 12; ++s) {
        setArrowPicture(imgUp[static_cast<size_t>(s)], true, "");
        setArrowPicture(imgDown[static_cast<size_t>(s)], false, "");
    }
}

void QXPanels::resetCapoHandle()
{
    PanelState &p = m_state;
    // Does nothing unless capo 1's handle is marked as dragging, so repeated moves cost nothing.
    if (!p.CapoDragging[1])
        return;
    // The handle's resting picture is chosen by the shell's dpi suffix.
    imgCapo1[0]->setPicture(Picture(m_ctx.shell.DpiSuffix + pictureName(Pic::lblCapo1)));
    p.CapoDragging[1] = false;
}

// ---- shared helpers ---------------------------------------------------------

ChordDiagramWindow *QXPanels::chordWindow() const
{
    return m_ctx.chordDiagram();
}

bool QXPanels::gateOpen() const
{
    // While the chord window exists, the gate counts as open once its startup is complete; without
    // the window, the flag stored by setGate decides.
    if (const ChordDiagramWindow *cd = chordWindow())
        return cd->StartupComplete();
    return m_noGate;
}

void QXPanels::setGate(bool open)
{
    // Without a chord window only the flag is stored. With one, the request goes through a
    // regeneration hold, which releases the gate or keeps it closed.
    ChordDiagramWindow *cd = chordWindow();
    if (!cd) {
        m_noGate = open;
        return;
    }
    RegenerationHold hold = cd->holdRegeneration();
    if (open)
        hold.release();
    else
        hold.keepClosed();
}

void QXPanels::generate()
{
    if (ChordDiagramWindow *cd = chordWindow()) {
        // Only after startup are the voicings marked current and a pending settle cancelled, since
        // this generation is for the lists' chord.
        if (cd->StartupComplete()) {
            // These voicings are the lists' chord.
            m_voicingsBehind = false;
            if (m_choiceSettles)
                m_choiceSettles->stop();
        }
        cd->CreateChords();
        // Chords are displayed from position 0.
        int32_t first = 0;
        cd->DisplayChords(first);
    }
}

void QXPanels::generateChoiceIfOpen()
{
    // The highlight goes back to the first chord whether or not generation runs.
    if (ChordDiagramWindow *cd = chordWindow())
        cd->setCurChordHL(1);
    if (!gateOpen()) {
        // The run count is recorded so voicingsBehind can tell when a later run has drawn the
        // lists' chord.
        m_voicingsBehind = true;
        if (const ChordDiagramWindow *w = chordWindow())
            m_behindSinceRun = w->generationRuns();
        return;
    }
    generate();
    updateSD();
}

int QXPanels::typeAheadInterval()
{
    // A list's type-ahead takes a key up to and including this long after the last.
    return QApplication::keyboardInputInterval() + 1;
}

bool QXPanels::voicingsBehind()
{
    // A generation begun since the lists changed (a hand-over's or the
    // start's own, through a hold) drew what the lists show.
    const ChordDiagramWindow *cd = chordWindow();
    // Once any generation has run since the count was recorded, the lists' chord has been drawn,
    // and the flag clears.
    if (m_voicingsBehind && cd && cd->generationRuns() != m_behindSinceRun)
        m_voicingsBehind = false;
    return m_voicingsBehind;
}

void QXPanels::choiceByPlayer()
{
    // Only when voicings are behind does the timer (re)start, so each further choice pushes the
    // settle back by one interval.
    if (voicingsBehind() && m_choiceSettles)
        m_choiceSettles->start(typeAheadInterval());
}

void QXPanels::chooseByLetter(QComboBox *list, int index)
{
    // Letters in a row make one choice: each is shown at once, the voicings
    // follow the one they end on.
    const bool wasOpen = gateOpen();
    // The gate is closed before the index changes, so currentIndexChanged's handler does not
    // generate for each letter. Combo6's choice leaves the gate closed.
    setGate(false);
    list->setCurrentIndex(index);
    if (list == Combo4)
        setGate(wasOpen); // a root choice leaves the gate as it was
    choiceByPlayer();
}

void QXPanels::generateSettledChoice()
{
    ChordDiagramWindow *cd = chordWindow();
    if (!voicingsBehind() || !cd)
        return;
    // A generation under way (it yields) ends first.
    if (cd->generating()) {
        // The check is retried after another interval instead of starting a second generation.
        m_choiceSettles->start(typeAheadInterval());
        return;
    }
    m_voicingsBehind = false;
    cd->setCurChordHL(1);
    {
        // The hold lives only inside this block, so it ends before updateSD runs.
        RegenerationHold hold = cd->holdRegeneration();
        hold.generate(0);
    }
    updateSD();
}

void QXPanels::updateSD()
{
    m_main.UpdateSD();
}

void QXPanels::updateChordWindowOptions()
{
    if (ChordDiagramWindow *cd = chordWindow()) {
        cd->UpdateBassAndLeadToneOptions();
        cd->UpdateInversionLabels();
    }
}

int16_t QXPanels::patch() const
{
    return m_main.selectedPatch();
}

int16_t QXPanels::tuningIndex() const
{
    return Combo2 ? static_cast<int16_t>(Combo2->currentIndex()) : int16_t(-1);
}

// Out-of-range capos or strings report no cover rather than indexing outside the array.
bool QXPanels::capoCovers(int capo, int string) const
{
    if (capo < 1 || capo > 3 || string < 0 || string > 12)
        return false;
    return m_capoCovers[static_cast<size_t>(capo)][static_cast<size_t>(string)];
}

const std::string &QXPanels::cellPicture(int string, int fret) const
{
    // A static empty string, so the returned reference stays valid for out-of-range cells.
    static const std::string none;
    if (string < 1 || string > 12 || fret < 0 || fret > 24)
        return none;
    return m_cellPictures[static_cast<size_t>(string)][static_cast<size_t>(fret)];
}

bool QXPanels::cellVisible(int string, int fret) const
{
    if (string < 1 || string > 12 || fret < 0 || fret > 24)
        return false;
    // A cell counts as visible unless it was hidden itself, whatever its parents' state.
    return !imgStr[static_cast<size_t>(string)][static_cast<size_t>(fret)]->isHidden();
}

frmPlayChord *QXPanels::PlayChord()
{
    // The player window, loaded again on reference after an unload.
    auto *player = dynamic_cast<frmPlayChord *>(m_ctx.loadWindow(frmPlayChord::WindowName));
    // Each player instance is connected only once. When it is destroyed the pointer is cleared, so
    // a window loaded again is recognized as new and connected afresh.
    if (player && player != m_connectedPlayer) {
        m_connectedPlayer = player;
        connect(player, &frmPlayChord::tickEnded, this, [this] { onPlayerTickEnded(); });
        connect(player, &QObject::destroyed, this, [this, player] {
            if (m_connectedPlayer == player)
                m_connectedPlayer = nullptr;
        });
    }
    return player;
}

void QXPanels::stopApiTimer()
{
    // The hook may be unset, and then the call does nothing.
    if (m_ctx.hooks.StopApiTimer)
        m_ctx.hooks.StopApiTimer(m_ctx);
}

} // namespace qx

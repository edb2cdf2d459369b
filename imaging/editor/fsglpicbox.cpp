/*
 * A window that edits and draws one chord diagram picture from the image chord record, with a
 * thumbnail preview and save and copy commands. The constructor hooks the model's redraw, fit and
 * zoom callbacks to DrawChord2, FitWindowToDiagram and zoomPreview. It then has build() create
 * every control in twips and Form_Load() initialise them, so the controls exist before anything
 * draws. Each user action goes through userEdit, which changes the model; syncControls then writes
 * every model value back to the controls while m_syncing is set. LoadedImageEditor reaches the
 * window through the application's window loader and guards every call on it.
 */
#include "imaging/editor/fsglpicbox.h"

#include "chord/chordbox.h"
#include "chord/diagrampage.h"
#include "chord/layout.h"
#include "foundation/errorlog.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/fitcaptions.h"
#include "resources/picturenames.h"
#include "shell/appcontext.h"
#include "shell/docking.h"
#include "shell/pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>

namespace qx {

namespace {

// The object name passed, with each handler's name, to the error log.
constexpr const char *kObject = fSglPicBox::WindowName;
constexpr long kLabelOffColor = 11779555; // rose: the label is not drawn
constexpr long kPreviewBack = 12632256;   // light grey

// The rows of the frame "Elements && Font Size", top to bottom: the box, the
// spinner of its font size (if any) and its indent.
struct ElementRow {
    EdCtl box;
    // Read only when hasSize is set; rows without a size carry EdCtl::Count.
    EdCtl size;
    bool hasSize;
    // Twips the box moves right by and narrows by, which keeps its right edge at 1720.
    int indent;
};
constexpr ElementRow kRows[] = {
    {EdCtl::chkChordForm, EdCtl::UpDown8, true, 0},    {EdCtl::chkChordName, EdCtl::UpDown1, true, 0},
    {EdCtl::chkTuningName, EdCtl::UpDown7, true, 0},   {EdCtl::chkTuning, EdCtl::Count, false, 0},
    {EdCtl::chkRelTuning, EdCtl::Count, false, 0},     {EdCtl::chkCapo, EdCtl::UpDown10, true, 0},
    {EdCtl::chkCapoGraphic, EdCtl::Count, false, 0},   {EdCtl::chkCapoGraphicLbls, EdCtl::UpDown14, true, 240},
    {EdCtl::chkFretPosition, EdCtl::UpDown3, true, 0}, {EdCtl::chkDispDots, EdCtl::Count, false, 0},
    {EdCtl::chkIntervals, EdCtl::UpDown9, true, 0},    {EdCtl::chkNotes, EdCtl::Count, false, 0},
    {EdCtl::chkASCII, EdCtl::Count, false, 0},         {EdCtl::chkInstrName, EdCtl::Count, false, 0},
};
constexpr double kRowHeight = 300;

} // namespace

fSglPicBox::fSglPicBox(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_model(ctx.folders(), ctx.ImageChordRecord)
{
    setObjectName(WindowName);
    // The model calls these after its own changes. They are set before build and Form_Load, whose
    // steps already change the model.
    m_model.hooks.redraw = [this] { DrawChord2(); };
    m_model.hooks.fit = [this] { FitWindowToDiagram(); };
    m_model.hooks.zoom = [this](int percent) { zoomPreview(percent); };
    build();
    Form_Load();
}

fSglPicBox::~fSglPicBox() = default;

void fSglPicBox::build()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setMovable(false);
    placeTwips(Toolbar1, 0, 0, 3000, 420);

    auto group = [this](const char *name, const char *title, double l, double t, double w, double h) {
        auto *g = new QGroupBox(toQ(title), this);
        g->setObjectName(name);
        placeTwips(g, l, t, w, h);
        return g;
    };
    // Every box is kept in checks by its id, which syncControls walks; a click sends 1 or 0 to the
    // model.
    auto check = [this](QWidget *parent, EdCtl id, double l, double t, double w) {
        const EditorControlInfo &info = controlInfo(id);
        auto *b = new QCheckBox(toQ(info.caption), parent);
        b->setObjectName(info.name);
        if (*info.toolTip)
            b->setToolTip(info.toolTip);
        placeTwips(b, l, t, w, 285);
        checks[id] = b;
        connect(b, &QCheckBox::clicked, this, [this, id, b] {
            userEdit("Click", [&] { m_model.change(id, b->isChecked() ? 1 : 0, ChangeBy::User); });
        });
        return b;
    };
    auto spinner = [this](QWidget *parent, EdCtl id, Qt::Orientation o, double l, double t) {
        const EditorControlInfo &info = controlInfo(id);
        auto *u = new UpDown(parent, o);
        u->setObjectName(info.name);
        u->setRange(info.min, info.max);
        u->setIncrement(info.step);
        if (*info.toolTip)
            u->setToolTip(info.toolTip);
        if (o == Qt::Vertical)
            placeTwips(u, l, t, 255, 300);
        else
            placeTwips(u, l, t, 480, 255);
        spinners[id] = u;
        // Both arrows send the spinner's new value, so the model sees the same change whichever
        // arrow was pressed.
        auto stepped = [this, id, u] { userEdit("Change", [&] { m_model.change(id, u->value(), ChangeBy::User); }); };
        connect(u, &UpDown::upClicked, this, stepped);
        connect(u, &UpDown::downClicked, this, stepped);
        return u;
    };
    auto label = [](QWidget *parent, const char *name, const QString &text, double l, double t, double w) {
        auto *lb = new QLabel(text, parent);
        lb->setObjectName(name);
        placeTwips(lb, l, t, w, 255);
        return lb;
    };

    // Elements and their font sizes.
    Frame3 = group("Frame3", "Elements && Font Size", 120, 480, 3480, 600);
    // y starts at 300 and gains 300 twips per row. After the 14 rows it is 4500, where the hidden
    // fingering box goes, and the frame is then made 4560 twips high.
    double y = 300;
    for (const ElementRow &row : kRows) {
        check(Frame3, row.box, 120 + row.indent, y, 1600 - row.indent);
        if (row.hasSize) {
            spinner(Frame3, row.size, Qt::Vertical, 1900, y - 15);
            // The size label is named Label followed by the spinner's name from its seventh
            // character on.
            const std::string lname = std::string("Label") + (controlInfo(row.size).name + 6);
            spinLabels[row.size] = label(Frame3, lname.c_str(), "40 pt", 2200, y + 15, 700);
        }
        if (row.box == EdCtl::chkChordForm) {
            // The form ID box sits in the chord form row, after that row's size spinner and label.
            txtFormID = new QLineEdit("1", Frame3);
            txtFormID->setObjectName("txtFormID");
            txtFormID->setAlignment(Qt::AlignCenter);
            placeTwips(txtFormID, 2880, y, 480, 285);
            connect(txtFormID, &QLineEdit::textEdited, this, [this](const QString &t) {
                if (const auto kept = takeTyped(txtFormID, QStringLiteral("The form ID"), t, m_model.formIdText))
                    userEdit("txtFormID_Change", [&] { m_model.setFormIdText(*kept); });
            });
        }
        if (row.box == EdCtl::chkDispDots) {
            // The fingering switch of the chord page, hidden here.
            chkDispFingering = new QCheckBox("Display Fingering", Frame3);
            chkDispFingering->setObjectName("chkDispFingering");
            chkDispFingering->hide();
        }
        if (row.box == EdCtl::chkNotes)
            check(Frame3, EdCtl::chkAnnoLbls, 1900, y + kRowHeight / 2, 1400);
        y += kRowHeight;
    }
    // Made with the other boxes, so syncControls writes it too, then hidden.
    check(Frame3, EdCtl::chkFingering, 120, y, 1600)->hide();
    Frame3->resize(Frame3->width(), twipsToPixels(y + 60));

    // Spacing.
    fraSize = group("fraSize", "Size", 3720, 480, 2100, 1400);
    spinner(fraSize, EdCtl::UpDown2, Qt::Vertical, 120, 300);
    spinner(fraSize, EdCtl::UpDown4, Qt::Horizontal, 420, 320);
    lblChordSize = label(fraSize, "lblChordSize", "360 x 300", 120, 700, 1200);
    for (int i = 0; i < 2; ++i) {
        // stepSize is given true for L and false for S.
        Command2[static_cast<size_t>(i)] = new QPushButton(i == 0 ? "S" : "L", fraSize);
        Command2[static_cast<size_t>(i)]->setObjectName(QString("Command2(%1)").arg(i));
        placeTwips(Command2[static_cast<size_t>(i)], 1000 + 500 * i, 300, 420, 330);
        connect(Command2[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { userEdit("Command2_Click", [&] { m_model.stepSize(i == 1, ChangeBy::User); }); });
    }
    // The note-size spinner and its circle are made but kept hidden.
    spinner(fraSize, EdCtl::UpDown13, Qt::Vertical, 1700, 900)->hide();
    shpNoteSize = new ShapeControl(fraSize);
    shpNoteSize->setObjectName("shpNoteSize");
    shpNoteSize->setShape(ShapeControl::Circle);
    shpNoteSize->setBorderColor(255);
    shpNoteSize->hide();

    // Line weights.
    fraLineWeight = group("fraLineWeight", "Line Weight", 5940, 480, 2300, 1400);
    spinner(fraLineWeight, EdCtl::UpDown5, Qt::Vertical, 120, 300);
    spinner(fraLineWeight, EdCtl::UpDown6, Qt::Horizontal, 420, 320);
    lblLineWeight[0] = label(fraLineWeight, "lblLineWeight(0)", "Nut: 6", 120, 660, 1100);
    lblLineWeight[1] = label(fraLineWeight, "lblLineWeight(1)", "Str/Fret: 1", 120, 900, 1100);
    Line15 = new ShapeControl(fraLineWeight);
    Line15->setObjectName("Line15");
    placeTwips(Line15, 1300, 300, 800, 120);
    for (size_t i = 0; i < Line11.size(); ++i) {
        Line11[i] = new ShapeControl(fraLineWeight);
        Line11[i]->setObjectName(QString("Line11(%1)").arg(i));
        // Four strings and five frets of a small grid under the nut.
        if (i < 4)
            placeTwips(Line11[i], 1300 + 260.0 * static_cast<double>(i), 420, 30, 600);
        else
            placeTwips(Line11[i], 1300, 420 + 150.0 * static_cast<double>(i - 4), 800, 30);
    }
    check(fraLineWeight, EdCtl::chkShowStrLineWt, 120, 1100, 1500);

    // Margins.
    fraMargins = group("fraMargins", "Margins", 8360, 480, 1500, 1400);
    label(fraMargins, "lblLeft", "Left", 120, 300, 600);
    spinner(fraMargins, EdCtl::UpDown11, Qt::Horizontal, 120, 560);
    spinLabels[EdCtl::UpDown11] = label(fraMargins, "LblLtMargin", "0", 700, 560, 600);
    label(fraMargins, "lblRight", "Right", 120, 860, 600);
    spinner(fraMargins, EdCtl::UpDown12, Qt::Horizontal, 120, 1100);
    spinLabels[EdCtl::UpDown12] = label(fraMargins, "lblRtMargin", "0", 700, 1100, 600);

    // Colour schemes, top to bottom as the frame shows them.
    Frame4 = group("Frame4", "Color ", 9980, 480, 1900, 1900);
    // order maps a place in the frame to a scheme, so the top button is scheme 2. Option1 is
    // indexed by scheme, not by place, which lets syncControls compare an index with scheme().
    const int order[] = {2, 0, 3, 1, 4};
    for (int place = 0; place < 5; ++place) {
        const int i = order[place];
        auto *o = new QRadioButton(toQ(schemeCaption(static_cast<ColorScheme>(i))).replace("&&", "&&"), Frame4);
        o->setText(toQ(schemeCaption(static_cast<ColorScheme>(i))));
        o->setObjectName(QString("Option1(%1)").arg(i));
        o->setToolTip("Select color scheme");
        placeTwips(o, 120, 300 + 300.0 * place, 1700, 285);
        Option1[static_cast<size_t>(i)] = o;
        connect(o, &QRadioButton::clicked, this, [this, i] {
            userEdit("Option1_Click", [&] { m_model.selectScheme(static_cast<ColorScheme>(i), ChangeBy::User); });
        });
    }
    FitCaptionColumns({{Option1[0], Option1[1], Option1[2], Option1[3], Option1[4]}}, Frame4->width());

    // Diagram types and handedness.
    fraDiagram = group("fraDiagram", "Diagram", 3720, 1960, 1500, 1400);
    const char *types[] = {"Chord", "Setup", "Custom"};
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(types[i], fraDiagram);
        o->setObjectName(QString("optDiagramType(%1)").arg(i));
        placeTwips(o, 120, 300 + 260.0 * i, 1300, 255);
        optDiagramType[static_cast<size_t>(i)] = o;
        connect(o, &QRadioButton::clicked, this,
                [this, i] { userEdit("optDiagramType_Click", [&] { m_model.selectDiagramType(i); }); });
    }
    check(fraDiagram, EdCtl::chkLefty, 120, 1080, 1300);

    // The thumbnail.
    fraPreview = group("fraPreview", "Preview: 1\" (25.4mm) ", 5300, 1960, 4560, 2260);
    picPreview = new PictureBox(fraPreview);
    picPreview->setObjectName("picPreview");
    placeTwips(picPreview, 120, 300, 1440, 1440);
    spinner(fraPreview, EdCtl::udPreview, Qt::Vertical, 3600, 300);
    txtPreview = new QLineEdit("100%", fraPreview);
    txtPreview->setObjectName("txtPreview");
    txtPreview->setReadOnly(true);
    placeTwips(txtPreview, 3600, 660, 800, 285);
    cmdSaveThumbnail = new QPushButton(fraPreview);
    cmdSaveThumbnail->setObjectName("cmdSaveThumbnail");
    cmdSaveThumbnail->setToolTip("Save Thumbnail");
    cmdThumbnail2Clipboard = new QPushButton(fraPreview);
    cmdThumbnail2Clipboard->setObjectName("cmdThumbnail2Clipboard");
    cmdThumbnail2Clipboard->setToolTip("Save Thumbnail");
    // The thumbnail buttons are made and connected, but kept hidden and disabled.
    for (QPushButton *b : {cmdSaveThumbnail, cmdThumbnail2Clipboard}) {
        b->setEnabled(false);
        b->hide();
    }
    connect(cmdSaveThumbnail, &QPushButton::clicked, this, [this] { cmdSaveThumbnail_Click(); });
    connect(cmdThumbnail2Clipboard, &QPushButton::clicked, this, [this] { cmdThumbnail2Clipboard_Click(); });

    // User labels (and the hidden fingering editor).
    Frame5 = group("Frame5", "User Labels && Fingering", 3720, 4320, 6140, 1000);
    for (int i = 0; i < 2; ++i) {
        const double ty = 300 + 330.0 * i;
        const EdCtl box = i == 0 ? EdCtl::chkUser1 : EdCtl::chkUser2;
        check(Frame5, box, 120, ty, 500);
        auto *t = new QLineEdit(Frame5);
        t->setObjectName(QString("txtUser(%1)").arg(i + 1));
        placeTwips(t, 660, ty, 3000, 285);
        txtUser[static_cast<size_t>(i)] = t;
        connect(t, &QLineEdit::textEdited, this, [this, i, t](const QString &text) {
            if (const auto kept =
                    takeTyped(t, QStringLiteral("The user label"), text, m_model.userText[static_cast<size_t>(i)]))
                userEdit("txtUser_Change", [&] { m_model.setUserText(i + 1, *kept); });
        });
        const EdCtl size = i == 0 ? EdCtl::udUser1 : EdCtl::udUser2;
        spinner(Frame5, size, Qt::Vertical, 3720, ty - 15);
        spinLabels[size] = label(Frame5, i == 0 ? "lblUser(1)" : "lblUser(2)", "40 pt", 4020, ty + 15, 700);
        check(Frame5, i == 0 ? EdCtl::chkUserTextBold1 : EdCtl::chkUserTextBold2, 4800, ty, 900);
    }
    chkUserFingering = new QCheckBox("Fingering", Frame5);
    chkUserFingering->setObjectName("chkUserFingering(0)");
    chkUserFingering->hide();

    picChordBmp = new PictureBox(this);
    picChordBmp->setObjectName("picChordBmp");
    placeTwips(picChordBmp, 3720, 5400, 1500, 1500);
}

template <class F>
void fSglPicBox::userEdit(const char *handler, F &&edit)
{
    // Signals fired while syncControls writes values are ignored, so a value written back is never
    // sent to the model as a new edit. After an edit every control is resynced, since one change
    // can move other values.
    if (m_syncing)
        return;
    runLogged(m_ctx.foundation, kObject, handler, [&] { edit(); });
    syncControls();
}

// The chord record holds Latin-1: a typed text it cannot hold is refused as
// typed, and the box goes back to the text the record keeps, so the box shows
// what is drawn. Setting the text fires no textEdited, so nothing loops.
std::optional<std::string> fSglPicBox::takeTyped(QLineEdit *box, const QString &what, const QString &typed,
                                                 const std::string &kept)
{
    std::optional<std::string> latin1 = latin1Of(typed);
    if (!latin1) {
        PutBackText(box, toQ(kept));
        dialogs::msgBoxText(beyondLatin1Message(what, typed), dialogs::OkOnly + dialogs::Exclamation, std::string(),
                            this);
    }
    return latin1;
}

void fSglPicBox::Form_Load()
{
    StepRunner step(m_ctx.foundation, kObject, "Form_Load");
    step(1, [&] { RegisterDockWindow(m_ctx, this, ""); });
    // Until EditorLoaded is set again, RefreshPreview returns at once, so redraws set off by the
    // loading steps make no preview.
    EditorLoaded = false;
    step(3, [&] {
        const QColor window = palette().color(QPalette::Base);
        // Red goes in the low byte and blue in the high: (255, 0, 0) gives 255, and (0, 0, 255)
        // gives 16711680.
        picChordBmp->setBackColor(static_cast<long>(window.red()) | window.green() << 8 | window.blue() << 16);
        picPreview->setBackColor(kPreviewBack);
    });
    step(4, [&] { initForm(); });
    // With the fingering controls hidden, the frame's title drops the word.
    step(5, [&] { Frame5->setTitle("User Labels"); });
    step(6, [&] {
        // Fingering belongs to the chord page: switched off here.
        m_model.params.AutoFingering = kFalse;
        m_model.params.UserFingering = kFalse;
        m_model.params.ShowFingeringLine = kFalse;
        // The fingering box is turned off as a code change, not a user one.
        m_model.change(EdCtl::chkFingering, 0, ChangeBy::Code);
        // Frame5 is cut to end 60 twips below the second user text, and the picture is moved to 30
        // twips below the frame, before the window is fitted around both.
        Frame5->resize(Frame5->width(), txtUser[1]->geometry().bottom() + 1 + twipsToPixels(60));
        picChordBmp->move(picChordBmp->x(), Frame5->geometry().bottom() + 1 + twipsToPixels(30));
        FitWindowToDiagram();
    });
    step(7, [&] {
        setWindowTitle(Caption);
        setWindowIcon(ProgramIcon(pictureName(Pic::editCD)));
    });
    step(8, [&] {
        const struct {
            Pic picture;
            const char *tip, *tag;
        } buttons[] = {{Pic::Diskette16blue, "Save Image File (.jpg .bpm)", "SBM"},
                       {Pic::Copy2Clipboard16, "Copy Chord Diagram to Clipboard", "C2C"}};
        for (const auto &b : buttons) {
            QAction *a = Toolbar1->addAction(ProgramIcon(pictureName(b.picture), PictureKind::Bitmap), QString());
            a->setToolTip(b.tip);
            a->setObjectName(b.tag);
            const std::string tag = b.tag;
            // The tag is copied into the handler, and it is what Toolbar1_ButtonClick dispatches
            // on.
            connect(a, &QAction::triggered, this, [this, tag] { Toolbar1_ButtonClick(tag); });
        }
        cmdSaveThumbnail->setIcon(ProgramIcon(pictureName(Pic::Diskette16blue), PictureKind::Bitmap));
        cmdThumbnail2Clipboard->setIcon(ProgramIcon(pictureName(Pic::Copy2Clipboard16), PictureKind::Bitmap));
    });
    // Set before the first preview so that step 11 can draw it; syncControls then shows the loaded
    // values.
    EditorLoaded = true;
    step(11, [&] { RefreshPreview(); });
    syncControls();
}

void fSglPicBox::initForm()
{
    const ChordDiagramRecord &r = m_ctx.ImageChordRecord;
    // The clamp keeps s within 1..12 for the per-string arrays. capo is true when any of those
    // strings has a nonzero effective capo; the weight flag is true when the strings' line weights
    // add up to more than zero.
    const int n = std::clamp<int>(r.StringCount, 0, 12);
    bool capo = false;
    if (MainPanels *p = m_ctx.mainPanels()) {
        const FretWindowView fw = p->fretWindow();
        for (int s = 1; s <= n; ++s)
            capo = capo || fw.effectiveCapo[static_cast<size_t>(s)] != 0;
    }
    int weights = 0;
    for (int s = 1; s <= n; ++s)
        weights += r.StringLineWeight[static_cast<size_t>(s)];
    m_model.initForm(capo, weights > 0);
    syncControls();
}

// The size caption names the picture as it is written, in pixels; the
// spacing spinners' twips say nothing of that to a player.
void fSglPicBox::showPictureSize()
{
    if (picWd > 0 && picHt > 0)
        lblChordSize->setText(QStringLiteral("%1 x %2").arg(picWd).arg(picHt));
}

void fSglPicBox::syncControls()
{
    m_syncing = true;
    for (auto &[id, box] : checks) {
        const QSignalBlocker block(box);
        const int v = m_model.value(id);
        // Value 2 shows as a partly checked, tristate box, 1 as checked, and anything else as
        // unchecked.
        box->setTristate(v == 2);
        box->setCheckState(v == 2 ? Qt::PartiallyChecked : v == 1 ? Qt::Checked : Qt::Unchecked);
    }
    checks[EdCtl::chkShowStrLineWt]->setVisible(m_model.strLineWtVisible);
    for (auto &[id, spin] : spinners) {
        const QSignalBlocker block(spin);
        spin->setValue(m_model.value(id));
    }
    for (auto &[id, lb] : spinLabels) {
        const int v = m_model.value(id);
        // The margin labels show the bare value; every other label shows it in points, such as "
        // 40 pt".
        lb->setText(id == EdCtl::UpDown11 || id == EdCtl::UpDown12 ? QString::number(v)
                                                                   : QStringLiteral(" %1 pt").arg(v));
    }
    showPictureSize();
    lblLineWeight[0]->setText(QStringLiteral("Nut: %1").arg(m_model.value(EdCtl::UpDown5)));
    lblLineWeight[1]->setText(QStringLiteral("Str/Fret: %1").arg(m_model.value(EdCtl::UpDown6)));
    const int nut = m_model.value(EdCtl::UpDown5), line = m_model.value(EdCtl::UpDown6);
    Line15->setBorderWidth(nut);
    // The nut line is at least one pixel high, so a weight of 0 still shows it.
    Line15->resize(Line15->width(), std::max(nut, 1));
    for (ShapeControl *l : Line11)
        l->setBorderWidth(line);
    for (size_t i = 0; i < Option1.size(); ++i) {
        const QSignalBlocker block(Option1[i]);
        Option1[i]->setChecked(static_cast<int>(i) == static_cast<int>(m_model.scheme()));
    }
    for (size_t i = 0; i < optDiagramType.size(); ++i) {
        const QSignalBlocker block(optDiagramType[i]);
        optDiagramType[i]->setChecked(static_cast<int>(i) == m_model.diagramType());
    }
    for (size_t i = 0; i < 2; ++i) {
        QLineEdit *t = txtUser[i];
        const QSignalBlocker block(t);
        // Text is set only when it differs, as setText moves the caret of a box the user may be
        // typing in.
        if (fromQ(t->text()) != m_model.userText[i])
            t->setText(toQ(m_model.userText[i]));
        QFont f = t->font();
        f.setBold(m_model.ticked(i == 0 ? EdCtl::chkUserTextBold1 : EdCtl::chkUserTextBold2));
        t->setFont(f);
        QPalette pal = t->palette();
        const bool on = m_model.ticked(i == 0 ? EdCtl::chkUser1 : EdCtl::chkUser2);
        pal.setColor(QPalette::Base, on ? palette().color(QPalette::Base) : vbColor(kLabelOffColor));
        t->setPalette(pal);
    }
    {
        const QSignalBlocker block(txtFormID);
        if (fromQ(txtFormID->text()) != m_model.formIdText)
            txtFormID->setText(toQ(m_model.formIdText));
    }
    m_syncing = false;
}

void fSglPicBox::DrawChord2()
{
    DiagramState &d = m_ctx.diagrams;
    const bool lefty = d.LeftHandedDiagram;
    // The dot colours and handedness are shared with the other diagram
    // windows: set for this drawing only, whatever happens in it.
    struct Restore {
        DiagramState &d;
        bool lefty;
        // The destructor runs on every exit, the early return included. The colours go back to
        // fixed values, and handedness goes back to what it was before.
        ~Restore()
        {
            d.DiagramColors[0] = "215";
            d.DiagramColors[1] = "1418480";
            d.DiagramColors[2] = "0";
            d.LeftHandedDiagram = lefty;
        }
    } restore{d, lefty};
    d.LeftHandedDiagram = m_model.ticked(EdCtl::chkLefty);
    // The model's working colours 1 and 2 go to the shared slots 2 and 1.
    d.DiagramColors[0] = m_model.workingColors[0];
    d.DiagramColors[1] = m_model.workingColors[2];
    d.DiagramColors[2] = m_model.workingColors[1];

    // gDrawSingleChord reads the chord from m_records[1], so the image record is copied there for
    // each drawing.
    m_records[1] = m_ctx.ImageChordRecord;
    ChordDiagramRecord &r = m_records[1];
    picChordBmp->clear();
    // A record with no strings, more than 12 strings or no frets shown leaves the picture empty.
    if (r.StringCount < 1 || r.StringCount > 12 || r.FretsShown < 1) {
        // Nothing handed over yet: an empty picture.
        RefreshPreview();
        return;
    }
    // When m_recordTo is set, the drawing goes to it instead of the picture box.
    DrawSurface &surface = m_recordTo ? *m_recordTo : picChordBmp->surface();
    const float ss = m_model.stringSpacing, fs = m_model.fretSpacing;
    // Example: 6 strings at a spacing of 360 make a grid 1800 twips wide, and 5 frets at 300 make
    // it 1500 high.
    const float gridW = static_cast<float>(r.StringCount - 1) * ss;
    const float gridH = static_cast<float>(r.FretsShown) * fs;

    DiagramEnv env(m_ctx.foundation, m_ctx.diagrams, m_ctx.chord.Formulas);
    if (MainPanels *p = m_ctx.mainPanels()) {
        env.formulaBar = p->formulaBar();
        const FretWindowView fw = p->fretWindow();
        env.EffectiveCapo = fw.effectiveCapo;
        env.CgwFirstFret = fw.firstFret;
        // A negative tuning index is read as 0. Without the main panels, env keeps its defaults.
        env.SelectedTuningIndex = std::max<int16_t>(p->tuningIndex(), 0);
    }
    env.CurrentChordRecord = &m_ctx.CurrentChordRecord;
    env.noteList = &m_ctx.chord.Notes;

    MeasureInput in;
    in.ChordName = r.ChordName.trimmed();
    in.Intervals = r.IntervalsShown.trimmed();
    in.TuningNames = r.TuningNames.trimmed();
    in.FretSpacing = fs;
    in.StringSpacing = ss;
    in.FretsShown = r.FretsShown;
    in.GridWidth = gridW;
    in.UserLabel1 = r.UserLabel1.trimmed();
    in.UserLabel2 = r.UserLabel2.trimmed();
    in.StringCount = r.StringCount;
    in.FretPositionText = std::to_string(r.StartFret);
    // The name steps down rather than break inside a word; the chosen size
    // stays the control's.
    DiagramParams &params = m_model.params;
    // The fitted size is used only for measuring and drawing. m_drawnNameFontSize keeps it, and
    // the asked size is put back after drawing.
    const int16_t askedNameSize = params.ChordNameFontSize;
    const int16_t nameSize = FitChordNameFontSize(env, surface, params, in);
    params.ChordNameFontSize = nameSize;
    m_drawnNameFontSize = nameSize;
    const CellMeasure m = MeasureChordDiagram(env, surface, params, in);
    // The picture box takes the measured cell, at least one pixel each way, and picWd and picHt
    // keep its size for the size caption.
    picChordBmp->resize(std::max(twipsToPixels(m.CellWidth), 1), std::max(twipsToPixels(m.CellHeight), 1));
    picWd = picChordBmp->width();
    picHt = picChordBmp->height();
    showPictureSize();
    // The offsets are stored in the shared diagram state as well.
    d.DiagramOffsetX = m.OffsetX;
    d.DiagramOffsetY = m.OffsetY;
    // Cleared again after the resize, before the grid is drawn in box 1 at the measured offsets.
    picChordBmp->clear();
    ChordBoxTable boxes(2);
    boxes[1] = ChordBox{m.OffsetX, m.OffsetY, m.OffsetX + gridW, m.OffsetY + gridH, 1};
    gDrawSingleChord(env, boxes, m_records, 1, 1, surface, r.StringCount, 1, params, r.FretsShown, ss, fs, gridW, gridH,
                     false);
    if (nameSize != askedNameSize)
        params.ChordNameFontSize = askedNameSize;
    picChordBmp->update();
    // Every drawing ends with a preview refresh, which does nothing until the window has loaded.
    RefreshPreview();
}

QImage fSglPicBox::picture()
{
    return picChordBmp->image();
}

QImage fSglPicBox::previewPicture() const
{
    return picPreview->picture();
}

PreviewFiles fSglPicBox::previewFiles() const
{
    PreviewFiles files;
    const Folders &f = m_ctx.foundation.folders;
    // A path that cannot be had leaves its field empty, and RefreshPreview then stops after
    // clearing the preview.
    if (auto p = f.forWrite("\\tmp\\tn.bmp"))
        files.capture = *p;
    if (auto p = f.forWrite("\\tmp\\tn_2.bmp"))
        files.inch = *p;
    if (auto p = f.forWrite("\\tmp\\tn_3.bmp"))
        files.zoomed = *p;
    return files;
}

void fSglPicBox::showPreview(const QImage &image)
{
    // The preview box takes the image's size, at least one pixel each way.
    picPreview->resize(std::max(image.width(), 1), std::max(image.height(), 1));
    picPreview->setPicture(image);
    picPreview->update();
}

void fSglPicBox::RefreshPreview()
{
    if (!EditorLoaded)
        return;
    // Cleared first, so a refresh that fails leaves no old thumbnail behind.
    picPreview->setPicture(QImage());
    const PreviewFiles files = previewFiles();
    if (files.capture.empty() || files.inch.empty() || files.zoomed.empty())
        return;
    // The preview is rebuilt from the full picture, the screen's DPI and the zoom spinner's
    // percent.
    const QImage shown = RefreshPreviewImage(picture(), files, m_ctx.shell.ScreenDpi, m_model.value(EdCtl::udPreview));
    if (!shown.isNull())
        showPreview(shown);
}

void fSglPicBox::zoomPreview(int percent)
{
    const PreviewFiles files = previewFiles();
    // Zooming needs only the inch and zoomed files, not the capture.
    if (files.inch.empty() || files.zoomed.empty())
        return;
    const QImage zoomed = ZoomPreviewImage(files, percent);
    if (zoomed.isNull())
        return;
    showPreview(zoomed);
    // The frame title is rebuilt from the zoomed height, the screen's DPI and the locale's decimal
    // point, or '.' when the locale has none.
    const QString point = QLocale().decimalPoint();
    fraPreview->setTitle(
        toQ(previewCaption(zoomed.height(), m_ctx.shell.ScreenDpi, point.isEmpty() ? '.' : point.at(0).toLatin1())));
    txtPreview->setText(QStringLiteral("%1%").arg(percent));
}

void fSglPicBox::FitWindowToDiagram()
{
    const QRect pic = picChordBmp->geometry(), f4 = Frame4->geometry(), f3 = Frame3->geometry();
    // Example: with Frame4 where build places it, its right edge is 9980 + 1900 twips, which gives
    // a width of 12120 twips unless the picture's right edge plus 310 is wider.
    const double picW = pixelsToTwips(pic.x() + pic.width()) + 310, frameW = pixelsToTwips(f4.x() + f4.width()) + 240;
    // The height is the larger of the two bottoms plus 640, less 360 twips.
    const double picH = pixelsToTwips(pic.y() + pic.height()) + 640, frameH = pixelsToTwips(f3.y() + f3.height()) + 640;
    // The window's client area: its frame is the platform's.
    resize(twipsToPixels(frameW >= picW ? frameW : picW),
           twipsToPixels(frameH >= picH ? frameH : picH) - twipsToPixels(360));
    // Only a shown window is pulled back onto the screen.
    if (isVisible())
        ClampToScreen(this);
}

void fSglPicBox::Toolbar1_ButtonClick(const std::string &tag)
{
    runLogged(m_ctx.foundation, kObject, "Toolbar1_ButtonClick", [&] {
        // The tags are those of the actions made in Form_Load; any other tag does nothing.
        if (tag == "SBM") {
            SaveDiagramImage(DiagramImageBaseName(m_records[1]), "LastChord", picture());
        } else if (tag == "C2C") {
            if (QClipboard *clipboard = QGuiApplication::clipboard()) {
                // The clipboard is emptied before the image goes on it.
                clipboard->clear();
                clipboard->setImage(picture());
            }
        }
    });
}

void fSglPicBox::cmdSaveThumbnail_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdSaveThumbnail_Click", [&] {
        // The thumbnail is saved with " - small" added to the picture's base name.
        SaveDiagramImage(DiagramImageBaseName(m_records[1]) + " - small", "LastThumbnail", previewPicture());
    });
}

void fSglPicBox::cmdThumbnail2Clipboard_Click()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setImage(previewPicture());
    }
}

bool fSglPicBox::SaveJPEG(const std::string &fileName)
{
    // Both savers write the drawn picture, not the thumbnail.
    return qx::SaveJPEG(picture(), fileName);
}

bool fSglPicBox::SaveTIF(const std::string &fileName, int compression)
{
    return qx::SaveTIF(picture(), fileName, compression);
}

void fSglPicBox::closeEvent(QCloseEvent *event)
{
    // The window leaves the docking registry before it closes.
    UnregisterDockWindow(m_ctx, this);
    event->accept();
}

// ---- The editor as the image action reaches it ----------------------------------

void LoadedImageEditor::load()
{
    // A window that is missing or of another class leaves m_window null and throws. While m_window
    // is null, the other methods do nothing or return false or an empty image.
    m_window = dynamic_cast<fSglPicBox *>(m_ctx.loadWindow(fSglPicBox::WindowName));
    if (!m_window)
        throw RuntimeError(ErrObjectNotSet, "The image editor could not be loaded");
}

void LoadedImageEditor::DrawChord2()
{
    if (m_window)
        m_window->DrawChord2();
}

void LoadedImageEditor::show()
{
    if (m_window)
        m_window->show();
}

bool LoadedImageEditor::isMinimized() const
{
    return m_window && m_window->isMinimized();
}

void LoadedImageEditor::showNormal()
{
    if (m_window)
        m_window->showNormal();
}

QImage LoadedImageEditor::picture() const
{
    return m_window ? m_window->picture() : QImage();
}

} // namespace qx

/*
 * Runs the scales, modes and chords window. The player picks a root and a scale, and each degree
 * of the harmonised scale gets a column with its numeral, transposed note, note, quality and a
 * list of chords. build creates the controls and wires every signal through handled; Form_Load
 * then registers the window, fills the combos and sizes it. cmbScale_Click is the hub: it
 * recomputes the harmonisation, refills and shows or hides the columns, sets the key quality, lays
 * out through Form_Resize and refreshes the transposed notes. Double clicks on a chord, the
 * formula or the combos hand the choice to chord lookup.
 */
#include "harmony/frmsmc.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "harmony/handoff.h"
#include "platform/paintersurface.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/fitcaptions.h"
#include "resources/picturenames.h"
#include "shell/appcontext.h"
#include "shell/docking.h"
#include "shell/interfaces.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QLabel>
#include <QListWidget>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// The object name given with every logged procedure of this window.
constexpr const char *kObject = frmSMC::WindowName;
// Colour values are passed to vbColor, one per group of controls: root, scale, key, transpose and
// formula.
constexpr long kRed = 255, kBlue = 16711680, kGreen = 49152, kDarkRed = 192, kBrown = 16576;
constexpr long kLightYellow = 12648447, kMagenta = 16711935;
// Top of the chord lists in twips; Form_Resize subtracts it from the frame height to size them.
constexpr double kListTop = 1860;
// Narrowest width in twips, used both as the window's minimum width and as the floor Form_Resize
// lays out with.
constexpr double kMinWidth = 5200;

void SetTextColor(QWidget *w, long color)
{
    // All three text roles are set so labels, combo boxes and check boxes take the colour
    // whichever role they paint with.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, vbColor(color));
    p.setColor(QPalette::Text, vbColor(color));
    p.setColor(QPalette::ButtonText, vbColor(color));
    w->setPalette(p);
}

void SetBackColor(QListWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    // Base is the role a list widget paints its item area with.
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

QFont Font(const char *family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The note of a marked column's caption: the text before its first blank.
std::string NoteOfCaption(const std::string &caption)
{
    // E.g. " E  Em7 " trims to "E  Em7" and gives "E". A caption without a blank is returned
    // whole.
    const std::string t = Trim(caption);
    const size_t blank = t.find(' ');
    return blank == std::string::npos ? t : Trim(t.substr(0, blank));
}

int Twips(double value)
{
    return twipsToPixels(value);
}

// The formula label's font, which it keeps wherever the window leaves it room.
QFont FormulaFont()
{
    return Font("Arial", 9.75, true);
}

// A scale's intervals as the formula label shows them.
QString FormulaText(const std::string &scaleList)
{
    // E.g. "1:b3:5:" shows as "1  b3  5  ", each colon becoming two spaces.
    return toQ(ReplaceAll(scaleList, ":", "  "));
}

// Every text the key label can show.
std::vector<QString> KeyOfTexts()
{
    // The list mirrors what showKeyOf can produce: the placeholder, then each quality with an
    // empty root and with each of its roots. build measures these to find the widest.
    std::vector<QString> texts{QStringLiteral("Key of ...")};
    for (const char *quality : {"Major", "Minor"}) {
        const auto &roots = std::string_view(quality) == "Major" ? MajorKeyRoots() : MinorKeyRoots();
        // A root not in the key's list leaves the key root empty.
        texts.push_back(QStringLiteral("Key of  ") + QString::fromLatin1(quality));
        for (const std::string &r : roots)
            texts.push_back(QStringLiteral("Key of ") + toQ(r) + QStringLiteral(" ") + QString::fromLatin1(quality));
    }
    return texts;
}

} // namespace

frmSMC::frmSMC(AppContext &ctx) : m_ctx(ctx), m_tables(HarmonyTables())
{
    setObjectName(QString::fromLatin1(WindowName));
    setWindowTitle(QStringLiteral("Scales Modes and Chords"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    Form_Load();
}

frmSMC::~frmSMC()
{
    // Skipped when closeEvent has already unregistered the window.
    if (!m_unregistered)
        UnregisterDockWindow(m_ctx, this);
}

void frmSMC::handled(const char *procedure, const std::function<void()> &body)
{
    // The single wrapper every connected slot and the resize handler go through, tagged with the
    // procedure name they are logged under.
    runLogged(m_ctx.foundation, kObject, procedure, body);
}

void frmSMC::build()
{
    resize(Twips(13890), Twips(7950));
    setMinimumWidth(Twips(kMinWidth));
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    placeTwips(Toolbar1, 0, 0, 13890, 420);

    Frame1 = new QGroupBox(QStringLiteral("Scale, Modes and Chords "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(Font("MS Sans Serif", 9.75, true));
    placeTwips(Frame1, 30, 420, 13215, 5925);

    // Both helpers create a control inside Frame1 at a twip position. The labels share the row at
    // top 240 and the combos the row at 480.
    auto label = [&](const char *name, const char *text, double left, double top, double width, long color) {
        auto *l = new QLabel(QString::fromLatin1(text), Frame1);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(Font("Arial", 9.75, true));
        SetTextColor(l, color);
        placeTwips(l, left, top, width, 240);
        return l;
    };
    auto combo = [&](const char *name, double left, double width, long color) {
        auto *c = new QComboBox(Frame1);
        c->setObjectName(QString::fromLatin1(name));
        c->setFont(Font("MS Sans Serif", 8.25, false));
        SetTextColor(c, color);
        placeTwips(c, left, 480, width, 315);
        return c;
    };
    Label14 = label("Label14", " Root", 60, 240, 800, kRed);
    cmbRoot = combo("cmbRoot", 90, 795, kRed);
    Label15 = label("Label15", "Scale List", 930, 240, 1500, kBlue);
    cmbScale = combo("cmbScale", 900, 2205, kBlue);
    lblKeyOf = label("lblKeyOf", "Key of ...", 3330, 240, 1745, kGreen);
    cmbKeyRoot = combo("cmbKeyRoot", 3300, 645, kGreen);
    KeyQuality = combo("KeyQuality", 3960, 975, kGreen);
    lblTransposeOf = label("lblTransposeOf", "Transpose", 5100, 240, 1200, kDarkRed);
    // The key label holds its longest text and keeps a gap before "Transpose".
    int keyOf = lblKeyOf->width();
    for (const QString &text : KeyOfTexts())
        keyOf = std::max(keyOf, ShownTextWidth(lblKeyOf->font(), text) + lblKeyOf->contentsMargins().left() +
                                    lblKeyOf->contentsMargins().right());
    lblKeyOf->resize(keyOf, lblKeyOf->height());
    // The transpose label only ever moves right, and only when the widened key label would come
    // within 60 twips of it.
    lblTransposeOf->move(std::max(lblTransposeOf->x(), lblKeyOf->x() + keyOf + Twips(60)), lblTransposeOf->y());
    cmbTransposeRoot = combo("cmbTransposeRoot", 5070, 1035, kDarkRed);
    Label16 = label("Label16", "Scale Formula: ", 6150, 510, 1500, kBrown);
    Label16->adjustSize();
    lblFormula = label("lblFormula", "", 7680, 540, 3000, kBrown);
    lblFormula->setToolTip(QStringLiteral("Double-CLick to load into Chord Lookup"));
    // The caption's font may be wider here than the design's: the formula follows it.
    lblFormula->move(std::max(lblFormula->x(), Label16->x() + Label16->width() + Twips(30)), lblFormula->y());
    // Double clicks on these four widgets are caught in eventFilter and load the scale into chord
    // lookup.
    Label16->installEventFilter(this);
    lblFormula->installEventFilter(this);
    cmbRoot->installEventFilter(this);
    cmbScale->installEventFilter(this);

    // The frame's bold caption font is not the columns' font.
    const QFont plain = Font("MS Sans Serif", 8.25, false);
    // Columns are numbered from 1 to kMaxDegrees; slot 0 of each array is not filled here.
    for (int k = 1; k <= kMaxDegrees; ++k) {
        const auto i = static_cast<size_t>(k);
        // Every column starts at the first column's x; Form_Resize spreads the visible ones across
        // the frame.
        auto make = [&](const char *name, double top, double height) {
            auto *l = new QLabel(Frame1);
            l->setFont(plain);
            l->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(k));
            l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            placeTwips(l, 90, top, 600, height);
            return l;
        };
        lblChordList[i] = make("lblChordList", 840, 195);
        lblTransNote[i] = make("lblTransNote", 1020, 285);
        lblTransNote[i]->setFont(Font("MS Sans Serif", 8.25, true));
        SetTextColor(lblTransNote[i], kDarkRed);
        lblNote[i] = make("lblNote", 1230, 495);
        lblNote[i]->setFont(Font("MS Sans Serif", 8.25, true));
        lblNote[i]->setWordWrap(true);
        lblQuality[i] = make("lblQuality", 1650, 195);
        List1[i] = new QListWidget(Frame1);
        List1[i]->setObjectName(QStringLiteral("List1_%1").arg(k));
        List1[i]->setFont(plain);
        List1[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        placeTwips(List1[i], 90, kListTop, 600, 3765);
        // The column number is captured so the slot knows which list was double clicked.
        connect(List1[i], &QListWidget::itemDoubleClicked, this,
                [this, k](QListWidgetItem *) { handled("List1_DblClick", [&] { List1_DblClick(k); }); });
    }
    chkIncludeIncomplete = new QCheckBox(QStringLiteral("Include Incomplete Chords"), Frame1);
    chkIncludeIncomplete->setObjectName(QStringLiteral("chkIncludeIncomplete"));
    chkIncludeIncomplete->setFont(plain);
    placeTwips(chkIncludeIncomplete, 90, 5670, 2205, 195);
    chkIncludeIncomplete->adjustSize();

    connect(cmbScale, &QComboBox::currentIndexChanged, this,
            [this] { handled("cmbScale_Click", [&] { cmbScale_Click(); }); });
    connect(cmbRoot, &QComboBox::currentIndexChanged, this,
            [this] { handled("cmbRoot_Click", [&] { cmbRoot_Click(); }); });
    // Toggling incomplete chords reruns the whole harmonisation through cmbScale_Click.
    connect(chkIncludeIncomplete, &QCheckBox::toggled, this,
            [this] { handled("chkIncludeIncomplete_Click", [&] { cmbScale_Click(); }); });
    // A key root the player picks also sets the root; one set by code does not.
    connect(cmbKeyRoot, &QComboBox::currentIndexChanged, this,
            [this] { handled("cmbKeyRoot_Click", [&] { cmbKeyRoot_Click(false); }); });
    // currentIndexChanged fires on every change and activated only on the player's, so a player's
    // pick runs cmbKeyRoot_Click once with each flag.
    connect(cmbKeyRoot, &QComboBox::activated, this,
            [this] { handled("cmbKeyRoot_Click", [&] { cmbKeyRoot_Click(true); }); });
    // Only the player's choice of key quality selects a scale.
    connect(KeyQuality, &QComboBox::currentIndexChanged, this,
            [this] { handled("KeyQuality_Click", [&] { KeyQuality_Changed(); }); });
    // KeyQuality_Changed refills the key roots on any change; KeyQuality_UserClick, run only when
    // the player activates the combo, may also pick a scale.
    connect(KeyQuality, &QComboBox::activated, this,
            [this] { handled("KeyQuality_Click", [&] { KeyQuality_UserClick(); }); });
    connect(cmbTransposeRoot, &QComboBox::currentIndexChanged, this,
            [this] { handled("cmbTransposeRoot_Click", [&] { cmbTransposeRoot_Click(); }); });
}

void frmSMC::Form_Load()
{
    // Each step runs under a step number within Form_Load for the log.
    StepRunner step(m_ctx.foundation, kObject, "Form_Load");
    step(1, [&] { RegisterDockWindow(m_ctx, this, ""); });
    step(2, [&] {
        // The program has no pictures of its own for this window: the scale picture stands in.
        const QImage picture = ProgramPicture(pictureName(Pic::Scale16));
        setWindowIcon(QIcon(QPixmap::fromImage(picture)));
        QAction *load = Toolbar1->addAction(QIcon(QPixmap::fromImage(picture)), QString());
        load->setObjectName(QStringLiteral("S2CL"));
        load->setData(QStringLiteral("S2CL"));
        load->setToolTip(QStringLiteral("Load Scale into Chord Lookup"));
        connect(load, &QAction::triggered, this, [this] {
            handled("Toolbar1_ButtonClick",
                    [&] { LoadScaleIntoChordLookup(fromQ(cmbScale->currentText()), fromQ(cmbRoot->currentText())); });
        });
    });
    step(3, [&] {
        // Index 0 is the empty quality, meaning no key; 1 is Major and 2 is Minor, which is how
        // KeyQuality_Changed and KeyQuality_UserClick read it.
        KeyQuality->addItems({QString(), QStringLiteral("Major"), QStringLiteral("Minor")});
        const FormulaTable &table = m_ctx.chord.Formulas;
        // Only formulas whose Categories is "10" are listed. Each item's data is the formula's
        // 1-based index, which scaleList and cmbScale_Click read back.
        for (int i = 1; i <= table.FormulaCount; ++i)
            if (table.record(i).Categories == "10")
                AddListItem(cmbScale, toQ(table.record(i).Names[1]), i);
        if (cmbScale->count() > 0)
            cmbScale->setCurrentIndex(0);
    });
    step(4, [&] {
        for (std::string_view r : RootSpellings())
            AddListItem(cmbRoot, toQ(r));
        // Selecting entry 7 of the root spellings runs cmbRoot_Click, and with it the first
        // harmonisation.
        cmbRoot->setCurrentIndex(7);
    });
    step(5, [&] {
        AddListItem(cmbTransposeRoot, QStringLiteral(" "));
        for (std::string_view r : RootSpellings())
            AddListItem(cmbTransposeRoot, toQ(r));
        cmbTransposeRoot->setCurrentIndex(0);
        // Called directly because the first added item already made index 0 current;
        // setCurrentIndex(0) then emits nothing, and this hides the transposed notes.
        cmbTransposeRoot_Click();
    });
    step(6, [&] {
        // Wide enough for the longest formula of the list, as far as the screen allows.
        const FormulaTable &table = m_ctx.chord.Formulas;
        // Finds the widest formula among all listed scales, in the formula font and with the
        // trailing colon scaleList adds. The window becomes at least 9200 twips wide, capped at
        // the screen's available width less the window frame.
        int formula = 0;
        for (int i = 0; i < cmbScale->count(); ++i) {
            const int index = cmbScale->itemData(i).toInt();
            if (index >= 1 && index <= table.FormulaCount)
                formula = std::max(formula, ShownTextWidth(FormulaFont(), FormulaText(table.record(index).Intervals + ":")));
        }
        const int frame = lblFormula->x() + formula + Twips(60);
        int width = std::max(Twips(9200), frame + Twips(4 * 30 + 60));
        if (const QScreen *s = screen())
            width = std::min(width, s->availableGeometry().width() - (frameGeometry().width() - this->width()));
        resize(width, height());
    });
}

std::string frmSMC::scaleList() const
{
    // An empty combo gives index 0, and so an empty list.
    const int index = cmbScale->currentIndex() >= 0 ? cmbScale->currentData().toInt() : 0;
    const FormulaTable &table = m_ctx.chord.Formulas;
    if (index < 1 || index > table.FormulaCount)
        return {};
    // The intervals always end in ":" here, which is the form FormulaText and SpellScale are
    // given.
    return table.record(index).Intervals + ":";
}

void frmSMC::cmbScale_Click()
{
    // First removes the marks a chord double click leaves: the yellow list, the coloured note and
    // the selections.
    for (int k = 1; k <= kMaxDegrees; ++k) {
        const auto i = static_cast<size_t>(k);
        SetBackColor(List1[i], palette().color(QPalette::Window));
        SetTextColor(lblNote[i], 0);
        List1[i]->clearSelection();
    }
    // Regeneration stays closed until the player's next choice.
    HoldRegeneration(m_ctx).keepClosed();
    const int index = cmbScale->currentIndex() >= 0 ? cmbScale->currentData().toInt() : 0;
    // Uses the formula index, the root's text and the incomplete flag. The per-degree arrays in
    // the result are indexed from 1, like the columns.
    const Harmonisation h = HarmoniseScale(m_ctx.chord.Formulas, m_tables, index, fromQ(cmbRoot->currentText()),
                                           chkIncludeIncomplete->isChecked());
    lblFormula->setText(FormulaText(h.scaleList));
    placeFormula();
    DegreeNotes = h.notes;
    // DegreeQualities is kept for Form_Resize, which shortens the quality labels from it.
    DegreeQualities = h.qualities;
    for (int k = 1; k <= kMaxDegrees; ++k) {
        const auto i = static_cast<size_t>(k);
        // Columns past the degree count keep their old texts but are hidden. Form_Resize lays out
        // only up to the last visible list.
        const bool shown = k <= h.degreeCount;
        if (shown) {
            lblQuality[i]->setText(toQ(h.qualities[i]));
            lblQuality[i]->setToolTip(toQ(" " + h.qualities[i] + " "));
            lblNote[i]->setText(toQ(h.notes[i]));
            lblNote[i]->setToolTip(toQ(" " + h.notes[i] + " "));
            lblChordList[i]->setText(toQ(h.numerals[i]));
            List1[i]->clear();
            for (const std::string &c : h.chords[i])
                List1[i]->addItem(toQ(c));
        }
        for (QWidget *w : {static_cast<QWidget *>(lblChordList[i]), static_cast<QWidget *>(List1[i]),
                           static_cast<QWidget *>(lblQuality[i]), static_cast<QWidget *>(lblNote[i]),
                           static_cast<QWidget *>(lblTransNote[i])})
            w->setVisible(shown);
    }
    // The key follows the scale; the scale stays the player's choice.
    KeyQuality->setCurrentIndex(KeyQualityForScalePosition(cmbScale->currentIndex()));
    // Layout follows the new column count, then the transposed notes follow the new scale.
    Form_Resize();
    cmbTransposeRoot_Click();
}

void frmSMC::cmbRoot_Click()
{
    // Recomputes the scale for the new root, then moves the key root to match it and rewrites the
    // key label.
    cmbScale_Click();
    selectKeyRootFor(fromQ(cmbRoot->currentText()));
    showKeyOf();
}

void frmSMC::selectKeyRootFor(const std::string &root)
{
    std::vector<std::string> items;
    for (int i = 0; i < cmbKeyRoot->count(); ++i)
        items.push_back(fromQ(cmbKeyRoot->itemText(i)));
    // When KeyRootItem finds no match it returns a negative value, and the key root stays as it
    // was.
    const int item = KeyRootItem(m_tables, items, root);
    if (item >= 0)
        cmbKeyRoot->setCurrentIndex(item);
}

void frmSMC::showKeyOf()
{
    // With no quality chosen the label shows the placeholder, otherwise e.g. "Key of G Major". An
    // empty key root gives "Key of  Major", one of the texts build sized the label for.
    if (KeyQuality->currentIndex() <= 0) {
        lblKeyOf->setText(QStringLiteral("Key of ..."));
        return;
    }
    lblKeyOf->setText(QStringLiteral("Key of ") + cmbKeyRoot->currentText() + QStringLiteral(" ") +
                      KeyQuality->currentText());
}

void frmSMC::cmbKeyRoot_Click(bool byUser)
{
    if (byUser) {
        // Only a player's pick copies the key root to the root combo, matched by exact text, which
        // reruns cmbRoot_Click. With no match the root is left alone.
        const int root = cmbRoot->findText(cmbKeyRoot->currentText());
        if (root >= 0)
            cmbRoot->setCurrentIndex(root);
    }
    showKeyOf();
}

void frmSMC::KeyQuality_Changed()
{
    const int quality = KeyQuality->currentIndex();
    // Any change of quality empties the key roots and refills them from that quality's list. It
    // then clears the selection and selects the root matching the current one, if any.
    ClearList(cmbKeyRoot);
    if (quality <= 0) {
        showKeyOf();
        return;
    }
    for (const std::string &r : quality == 2 ? MinorKeyRoots() : MajorKeyRoots())
        AddListItem(cmbKeyRoot, toQ(r));
    cmbKeyRoot->setCurrentIndex(-1);
    selectKeyRootFor(fromQ(cmbRoot->currentText()));
    showKeyOf();
}

void frmSMC::KeyQuality_UserClick()
{
    const int quality = KeyQuality->currentIndex();
    // Major selects the first scale and Minor the entry at index 6 when the list is that long.
    // Either change reruns cmbScale_Click, which sets the quality from the scale's position.
    if (quality == 1 && cmbScale->count() > 0)
        cmbScale->setCurrentIndex(0);
    else if (quality == 2 && cmbScale->count() > 6)
        cmbScale->setCurrentIndex(6);
    showKeyOf();
}

void frmSMC::cmbTransposeRoot_Click()
{
    const std::string root = Trim(fromQ(cmbTransposeRoot->currentText()));
    // The blank first entry, or an empty text, hides every transposed note and leaves.
    if (cmbTransposeRoot->currentIndex() <= 0 || root.empty()) {
        for (int k = 1; k <= kMaxDegrees; ++k)
            lblTransNote[static_cast<size_t>(k)]->setVisible(false);
        return;
    }
    const std::string list = scaleList();
    TransposedNotes = SpellScale(m_tables, root, list);
    // One transposed note per field of the scale list, at most kMaxDegrees. Each is placed at its
    // note column's x and width, since Form_Resize may have moved those.
    const int count = std::min<int>(FieldCount(list, ":"), kMaxDegrees);
    for (int k = 1; k <= kMaxDegrees; ++k) {
        const auto i = static_cast<size_t>(k);
        QLabel *t = lblTransNote[i];
        if (k > count) {
            t->setVisible(false);
            continue;
        }
        t->setText(toQ(TransposedNotes[i]));
        t->setGeometry(lblNote[i]->x(), t->y(), lblNote[i]->width(), t->height());
        t->setVisible(true);
    }
    lblTransposeOf->setText(QStringLiteral("Transpose"));
}

void frmSMC::List1_DblClick(int column)
{
    QListWidget *list = List1.at(static_cast<size_t>(column));
    QListWidgetItem *chosen = list->currentItem();
    if (!chosen)
        return;
    const std::string c = fromQ(chosen->text());
    // The separator entry of a list does nothing.
    if (c == kChordListSeparator)
        return;
    std::string note;
    for (int j = 1; j <= kMaxDegrees; ++j) {
        const auto i = static_cast<size_t>(j);
        QLabel *label = lblNote[i];
        // A caption may already carry a chord from an earlier double click; NoteOfCaption recovers
        // the bare note, e.g. "E Em7" gives "E".
        const std::string own = NoteOfCaption(fromQ(label->text()));
        if (j == column) {
            note = own;
            // The clicked column is marked with a yellow list and a magenta note whose caption
            // adds the chord.
            SetBackColor(List1[i], vbColor(kLightYellow));
            SetTextColor(label, kMagenta);
            label->setText(toQ(own + " " + Trim(c)));
        } else {
            // Every other column is reset to its bare note and has items with the same chord text
            // selected, so the chord's other places in the scale show.
            SetBackColor(List1[i], palette().color(QPalette::Window));
            SetTextColor(label, 0);
            label->setText(toQ(own));
            List1[i]->clearSelection();
            for (int r = 0; r < List1[i]->count(); ++r)
                if (fromQ(List1[i]->item(r)->text()) == c)
                    List1[i]->item(r)->setSelected(true);
        }
        label->setToolTip(QStringLiteral(" ") + label->text() + QStringLiteral(" "));
    }
    // The clicked column's note and the chord go to chord lookup.
    HandToChordLookup(m_ctx, note, c);
}

void frmSMC::LoadScaleIntoChordLookup(const std::string &scale, const std::string &root)
{
    // Handed over like a chord double click, with the root in the note's place and the scale name
    // in the chord's.
    HandToChordLookup(m_ctx, root, scale);
}

void frmSMC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    handled("Form_Resize", [&] { Form_Resize(); });
}

// The formula is sized to its text; in a window narrowed below it, it keeps
// to the frame and its font steps down.
void frmSMC::placeFormula()
{
    lblFormula->setFont(FormulaFont());
    // The label is sized to its text in the full formula font, plus its margins.
    lblFormula->resize(ShownTextWidth(lblFormula->font(), lblFormula->text()) + lblFormula->contentsMargins().left() +
                           lblFormula->contentsMargins().right(),
                       lblFormula->sizeHint().height());
    // Room is the frame width right of the label less 2 pixels. A wider text has the label cut to
    // that room (never below 1 pixel), and FitLabelText fits the text to it.
    const int room = Frame1->width() - 2 - lblFormula->x();
    if (lblFormula->width() > room) {
        lblFormula->resize(std::max(room, 1), lblFormula->height());
        FitLabelText(lblFormula);
    }
}

void frmSMC::Form_Resize()
{
    // Nothing is laid out while minimised, or before build has created the frame.
    if (isMinimized() || !Frame1)
        return;
    const double width = std::max(pixelsToTwips(this->width()), kMinWidth);
    const double height = pixelsToTwips(this->height());
    const double frameLeft = 30, frameTop = 420;
    // The frame is the window width less 180 twips, the same margin Form_Load adds past the
    // formula, e.g. 9200 gives 9020.
    const double frameWidth = width - 4 * frameLeft - 60;
    const double check = pixelsToTwips(chkIncludeIncomplete->height());
    const double h = height - frameTop - 140 - 400;
    // E.g. a 7950-twip window with a 195-twip check box: h = 7950 − 960 = 6990, and the frame is
    // 6990 + 195 − 210 = 6975. When h is 255 or less the frame is a fixed 400.
    const double frameHeight = h > 255 ? h + check - 210 : 400;
    placeTwips(Frame1, frameLeft, frameTop, frameWidth, frameHeight);
    placeTwips(Toolbar1, 0, 0, width, 420);
    placeFormula();
    chkIncludeIncomplete->move(chkIncludeIncomplete->x(), Twips(frameHeight - 90 - check));
    // The last visible list sets the column count. With none visible, layout stops after the
    // frame, toolbar, formula and check box.
    int columns = 0;
    for (int k = 1; k <= kMaxDegrees; ++k)
        if (!List1[static_cast<size_t>(k)]->isHidden())
            columns = k;
    if (columns == 0)
        return;
    const double a = std::round(pixelsToTwips(cmbRoot->x()));
    // Columns share the frame width less the root combo's left margin on each side, e.g. (9020 − 2
    // × 90) / 7 ≈ 1262.9 twips each. Each list is 30 twips narrower than its share.
    const double spacing = std::round(frameWidth - 2 * a) / columns;
    const double listHeight = frameHeight - kListTop - 60 - check;
    for (int j = 1; j <= columns; ++j) {
        const auto i = static_cast<size_t>(j);
        const double left = spacing * (j - 1) + a;
        const double w = spacing - 30;
        QListWidget *list = List1[i];
        placeTwips(list, left, kListTop, w,
                   frameHeight - kListTop - 60 > 255 ? listHeight : pixelsToTwips(list->height()));
        // The four labels of each column follow the list's x and width and keep their own y and
        // height.
        for (QLabel *l : {lblChordList[i], lblTransNote[i], lblNote[i], lblQuality[i]})
            l->setGeometry(list->x(), l->y(), list->width(), l->height());
        // The full quality, cut to three letters or one where it does not fit.
        QLabel *q = lblQuality[i];
        const QString full = toQ(DegreeQualities[i]);
        const QFontMetrics fm(q->font());
        QString shown = full;
        if (fm.horizontalAdvance(shown) > q->width())
            shown = full.left(3);
        if (fm.horizontalAdvance(shown) > q->width())
            shown = full.left(1);
        q->setText(shown);
    }
}

bool frmSMC::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on either combo consumes the event and loads the trimmed scale and root into
    // chord lookup.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == cmbRoot || watched == cmbScale)) {
        handled("cmbScale_DblClick", [&] {
            LoadScaleIntoChordLookup(Trim(fromQ(cmbScale->currentText())), Trim(fromQ(cmbRoot->currentText())));
        });
        return true;
    }
    // A double click on the formula or its caption loads the untrimmed texts. It also calls the
    // main window's UpdateSD when a main window exists.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == Label16 || watched == lblFormula)) {
        handled("lblFormula_DblClick", [&] {
            LoadScaleIntoChordLookup(fromQ(cmbScale->currentText()), fromQ(cmbRoot->currentText()));
            if (m_ctx.main)
                m_ctx.main->UpdateSD();
        });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSMC::closeEvent(QCloseEvent *event)
{
    // Unregistering here and marking it keeps the destructor from unregistering again.
    UnregisterDockWindow(m_ctx, this);
    m_unregistered = true;
    event->accept();
}

} // namespace qx

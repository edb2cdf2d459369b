/*
 * Builds the tablature window and draws the note sequence onto a hidden layer picture, whose image
 * is then copied to the visible view picture. Drawing goes through view() and layer(). These
 * return the recording surfaces when recordDrawingTo has set them, and otherwise the two pictures'
 * own surfaces. The constructor creates every widget and then runs Form_Load, which empties the
 * sequence, builds the band layout and draws the first view. Press, move and release on the view
 * share the drag state: Dragging, DragStep, PressedStep and MarkerColumn. Play hands per-step
 * hooks to the shared sequence player, which light and darken each note on the layer and on the
 * fretboard window.
 */
#include "scales/frmtab.h"

#include "foundation/errorlog.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "scales/frmscalediagram.h"
#include "scales/neck/sequencepath.h"
#include "scales/scalesmodule.h"
#include "scales/sequenceplayer.h"
#include "shell/appcontext.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include <cmath>
#include <optional>

namespace qx {

namespace {

// Names this window in every step logged through StepRunner and runLogged.
constexpr const char *kObject = frmTAB::WindowName;
// Size of the view and of the layer in twips; the window adds room below them for the lyrics line,
// transport and status bar.
constexpr double kViewWidth = 12000;
constexpr double kViewHeight = 4200;
constexpr double kBandButtonSize = 255;
// Indexed by band number 1..7; slot 0 is unused, like every band-indexed array here.
constexpr double kBandButtonTops[8] = {0, 180, 480, 780, 1080, 1350, 1650, 1950};
// Three band button colours: open, closed when the window loads, and closed after a click.
constexpr long kOpenColor = 8454016;
constexpr long kClosedAtLoadColor = 32768;
constexpr long kClosedColor = 49152;
// Colour for the held note, the marker ring and the band guides.
constexpr long kHeld = 215;
// The key handler and the change handler both print at this x, so the erasing print lands exactly
// on the printed lyrics.
constexpr double kLyricsLeft = 950;

// Key codes as the lyrics line counts them: Shift, Ctrl and Alt are 16 to 18.
int keyCodeOf(const QKeyEvent &e)
{
    switch (e.key()) {
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Delete: return 46;
    // Qt codes for printable keys are below 256; any other key becomes 0, which rtbLyric_KeyDown
    // still treats as a key that erases.
    default: return e.key() < 256 ? e.key() : 0;
    }
}

} // namespace

frmTAB::frmTAB(AppContext &ctx, frmScaleDiagram *fretboard, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_fretboard(fretboard)
{
    setObjectName(QString::fromLatin1(WindowName));
    setWindowTitle(QStringLiteral("TAB"));
    // All placement is in twips, converted to pixels; the extra 300 and 1500 twips leave room for
    // the margins and the controls under the view.
    resize(twipsToPixels(kViewWidth + 300), twipsToPixels(kViewHeight + 1500));
    picTab = new PictureBox(this);
    picTab->setObjectName(QStringLiteral("picTab"));
    placeTwips(picTab, 60, 60, kViewWidth, kViewHeight);
    picTAB_L0 = new PictureBox(this);
    picTAB_L0->setObjectName(QStringLiteral("picTAB_L0"));
    // The layer takes the view's exact place and size, so twip coordinates mean the same point on
    // both.
    placeTwips(picTAB_L0, 60, 60, kViewWidth, kViewHeight);
    // The layer stays hidden; only its image reaches the screen, through CopyTabLayer.
    picTAB_L0->hide();
    // Down and up ignore the button and shift arguments; move passes the button on so that only
    // left-button drags act.
    connect(picTab, &PictureBox::mouseDown, this, [this](int, int, double x, double y) { picTab_MouseDown(x, y); });
    connect(picTab, &PictureBox::mouseMove, this,
            [this](int button, int, double x, double y) { picTab_MouseMove(button, x, y); });
    connect(picTab, &PictureBox::mouseUp, this, [this](int, int, double, double) { picTab_MouseUp(); });

    static const char *const captions[8] = {"", "M", "N", "D", "B", "A", "T", "L"};
    for (int b = 1; b <= 7; ++b) {
        // The band buttons are children of picTab, so their twip positions are inside the view,
        // 375 twips from its right edge.
        auto *btn = new QPushButton(QString::fromLatin1(captions[b]), picTab);
        btn->setObjectName(QStringLiteral("cmdOC_%1").arg(b));
        placeTwips(btn, kViewWidth - 375, kBandButtonTops[b], kBandButtonSize, kBandButtonSize);
        // Mouse tracking delivers moves with no button pressed; the event filter turns them into
        // cmdOC_MouseMove calls.
        btn->setMouseTracking(true);
        btn->installEventFilter(this);
        connect(btn, &QPushButton::clicked, this, [this, b] { cmdOC_Click(b); });
        cmdOC[static_cast<size_t>(b)] = btn;
    }
    rtbLyric = new QLineEdit(this);
    rtbLyric->setObjectName(QStringLiteral("rtbLyric"));
    placeTwips(rtbLyric, 60, kViewHeight + 120, kViewWidth, 300);
    // The filter sees each key before the line edit applies it, so the old lyrics are erased
    // before textChanged prints the new text.
    rtbLyric->installEventFilter(this);
    connect(rtbLyric, &QLineEdit::textChanged, this, [this] { rtbLyric_Change(); });
    static const char *const media[5] = {"Play", "Pause", "Stop", "Start", "End"};
    for (int i = 0; i < 5; ++i) {
        auto *btn = new QPushButton(QString::fromLatin1(media[i]), this);
        btn->setObjectName(QStringLiteral("cmdMediaCntl_%1").arg(i));
        // The five transport buttons sit 700 twips apart, in the order of the indexes
        // cmdMediaCntl_Click switches on.
        placeTwips(btn, 60 + 700.0 * i, kViewHeight + 480, 680, 300);
        connect(btn, &QPushButton::clicked, this, [this, i] { cmdMediaCntl_Click(i); });
        cmdMediaCntl[static_cast<size_t>(i)] = btn;
    }
    cmdNewSeq = new QPushButton(this);
    cmdNewSeq->setObjectName(QStringLiteral("cmdNewSeq"));
    placeTwips(cmdNewSeq, 3700, kViewHeight + 480, 300, 300);
    connect(cmdNewSeq, &QPushButton::clicked, this, [this] { cmdNewSeq_Click(); });
    lblNewSeq = new QLabel(QStringLiteral("New Sequence"), this);
    placeTwips(lblNewSeq, 4050, kViewHeight + 520, 1400, 250);
    chkShading = new QCheckBox(QStringLiteral("Shade Areas"), this);
    chkShading->setObjectName(QStringLiteral("chkShading"));
    placeTwips(chkShading, 5500, kViewHeight + 480, 1400, 300);
    connect(chkShading, &QCheckBox::clicked, this, [this] { chkShading_Click(); });
    StatusBar1 = new QStatusBar(this);
    placeTwips(StatusBar1, 0, kViewHeight + 850, kViewWidth + 300, 300);
    // Runs last because it reads cmdOC and draws on both pictures.
    Form_Load();
}

frmTAB::~frmTAB() = default;

double frmTAB::layerWidth() const
{
    // The layer's pixel width in twips, handed to the drawing routines as the width of the view.
    return pixelsToTwips(picTAB_L0->width());
}

void frmTAB::Form_Load()
{
    // The numbered steps run in order. The sequence is emptied before the layout is built, so the
    // first DrawView gets an empty sequence.
    StepRunner step(m_ctx.foundation, kObject, "Form_Load");
    ScalesModule &mod = scalesModule(m_ctx);
    step(1, [&] { mod.sequence.clear(); });
    step(2, [&] { InitTabLayout(mod.tabLayout, mod.tabBands); });
    step(3, [&] {
        static const char *const tips[8] = {"",
                                            "Open/Close Meter Bar",
                                            "Open/Close Chord Names",
                                            "Open/Close Chord Diagrams",
                                            "Open/Close Chord Edit Bars",
                                            "Open/Close Annotation",
                                            "Open/Close TAB Staff",
                                            "Open/Close Lyrics"};
        for (int b = 1; b <= 7; ++b) {
            // Button colours follow each band's Open flag in the layout just built;
            // setBandButtonColor also stores the colour so bandButtonColor can report it.
            setBandButtonColor(b, mod.tabBands[b].Open ? kOpenColor : kClosedAtLoadColor);
            QFont f = cmdOC[static_cast<size_t>(b)]->font();
            f.setBold(true);
            cmdOC[static_cast<size_t>(b)]->setFont(f);
            cmdOC[static_cast<size_t>(b)]->setToolTip(QString::fromLatin1(tips[b]));
        }
        TabStartMeasure = 1;
        // Starts the window with a fresh annotation list; Command2_Click fills it.
        TabAnnotations = NewTabAnnotationList();
    });
    step(4, [&] { DrawView(); });
}

void frmTAB::DrawView()
{
    ScalesModule &mod = scalesModule(m_ctx);
    // Draws on the layer's own surface rather than layer(), so recordDrawingTo does not capture a
    // full redraw. Steps 1 to count are drawn.
    picTAB_L0->clear();
    DrawTabView(mod.tabLayout, mod.tabBands, picTAB_L0->surface(), layerWidth(), mod.sequence, TabAnnotations, 1,
                mod.sequence.count(), m_ctx.foundation.NumStrings);
    CopyTabLayer();
}

void frmTAB::CopyTabLayer()
{
    // The flush has to come before image(), so the copy holds every pending stroke. After
    // setPicture, the view shows the layer again without what was drawn on it directly, which is
    // how hover guides and drag copies are taken away.
    picTAB_L0->painterSurface().flush();
    picTab->setPicture(picTAB_L0->image());
    picTab->clear();
}

void frmTAB::cmdOC_Click(int band)
{
    // Only bands 1..7 have buttons; any other number is ignored.
    if (band < 1 || band > 7)
        return;
    runLogged(m_ctx.foundation, kObject, "cmdOC_Click", [&] {
        TabBand &b = scalesModule(m_ctx).tabBands[band];
        b.Open = !b.Open;
        setBandButtonColor(band, b.Open ? kOpenColor : kClosedColor);
        // Opening or closing a band changes the layout, so the whole view is redrawn rather than
        // just the button.
        DrawView();
    });
}

void frmTAB::setBandButtonColor(int band, long color)
{
    // at() throws for a band past 7; the stored value is the raw long, and vbColor turns it into
    // the style-sheet colour.
    m_ocColor.at(static_cast<size_t>(band)) = color;
    cmdOC[static_cast<size_t>(band)]->setStyleSheet(QStringLiteral("background-color: %1").arg(vbColor(color).name()));
}

void frmTAB::cmdOC_MouseMove(int band, double x, double y)
{
    if (band < 1 || band > 7)
        return;
    runLogged(m_ctx.foundation, kObject, "cmdOC_MouseMove", [&] {
        QPushButton *btn = cmdOC[static_cast<size_t>(band)];
        const double W = pixelsToTwips(btn->width()), H = pixelsToTwips(btn->height());
        DrawSurface &v = view();
        // Within 50 twips of the button's edge the pointer counts as leaving. The view's pen goes
        // to its back colour and dotted style, and the view is restored from the layer. With a
        // 255-twip button, only 50 < x < 205 draws the guide.
        if (x <= 50 || x >= W - 50 || y <= 50 || y >= H - 50) {
            v.setForeColor(picTab->backColor());
            v.setDrawStyle(DrawDot);
            CopyTabLayer();
            return;
        }
        const ScalesModule &mod = scalesModule(m_ctx);
        const TabLayout &l = mod.tabLayout;
        const TabBand &row = mod.tabBands[band];
        // The button's position in view twips, valid because the buttons are children of picTab.
        const double L = pixelsToTwips(btn->x()), T = pixelsToTwips(btn->y());
        const double Y = row.Top, Hb = row.Height, h8 = TabTextHeight(v, 8);
        const double left = l.LeftMargin / 2;
        v.setFontBold(true);
        v.setForeColor(kHeld);
        v.setDrawStyle(DrawSolid);
        v.setDrawWidth(1);
        // The band's edge (its middle when open) joined to the button.
        const double yb = row.Open ? Y + Hb / 2 : Y;
        // An elbow from the band to the middle of the button: a stub from L-120 to L-60, a
        // vertical run at L-60, then across into the button.
        v.line(L - 120, yb, L - 60, yb);
        v.line(L - 60, yb, L - 60, T + H / 2);
        v.line(L - 60, T + H / 2, L, T + H / 2);
        v.setFontSize(8);
        v.setCurrentX(left);
        // An open band gets its name at its bottom and a dotted box around it, with the fill style
        // put back afterwards. A closed band gets its name just above its line, redrawn 2 wide.
        if (row.Open) {
            v.setCurrentY(Y + Hb - h8);
            v.print(" " + row.Name);
            v.setDrawStyle(DrawDot);
            const int fill = v.fillStyle();
            v.setFillStyle(FillTransparent);
            v.box(left, Y - 10, L - 120, Y + Hb + 10);
            v.setFillStyle(fill);
        } else {
            v.setCurrentY(Y - h8 - 10);
            v.print(row.Name);
            v.setDrawWidth(2);
            v.line(left, Y, L - 120, Y);
        }
        // After the guide, the view's pen is left at plain font, colour 0, dashed and width 1.
        v.setFontBold(false);
        v.setForeColor(0);
        v.setDrawStyle(DrawDash);
        v.setDrawWidth(1);
        // Only a repaint; the guide stays on the view until the pointer reaches the rim and
        // CopyTabLayer runs.
        picTab->update();
    });
}

bool frmTAB::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rtbLyric && event->type() == QEvent::KeyPress) {
        // The key code is taken before the line edit changes its text, so m_lyric still holds the
        // lyrics as printed.
        rtbLyric_KeyDown(keyCodeOf(*static_cast<QKeyEvent *>(event)));
    } else if (event->type() == QEvent::MouseMove) {
        for (int b = 1; b <= 7; ++b) {
            if (watched == cmdOC[static_cast<size_t>(b)]) {
                const QPointF p = static_cast<QMouseEvent *>(event)->position();
                cmdOC_MouseMove(b, pixelsToTwips(p.x()), pixelsToTwips(p.y()));
            }
        }
    }
    // Returns the base result, so every event still reaches its widget; the filter only observes.
    return QWidget::eventFilter(watched, event);
}

void frmTAB::rtbLyric_KeyDown(int keyCode)
{
    // Codes 15 to 18 cover the modifiers Shift, Ctrl and Alt (16 to 18), which change no text, so
    // the lyrics are not erased for them.
    if (keyCode >= 15 && keyCode <= 18)
        return;
    runLogged(m_ctx.foundation, kObject, "rtbLyric_KeyDown", [&] {
        const TabBand &row = scalesModule(m_ctx).tabBands[BandLyrics];
        DrawSurface &l = layer();
        // Reprints the kept lyrics in the view's back colour, at the same place and size the
        // change handler uses, to erase them. No copy is made; the change handler's CopyTabLayer
        // shows the result.
        l.setForeColor(picTab->backColor());
        l.setFontSize(row.FontSize);
        l.setCurrentX(kLyricsLeft);
        l.setCurrentY(row.Top);
        l.print(m_lyric);
    });
}

void frmTAB::rtbLyric_Change()
{
    const QString typed = rtbLyric->text();
    // Empty when the typed text holds a character Latin-1 cannot hold; m_lyric then keeps its
    // previous value.
    const std::optional<std::string> kept = latin1Of(typed);
    if (kept) {
        m_lyric = *kept;
    } else {
        // Drawn in Latin-1: lyrics it cannot hold are refused as typed. The
        // line goes back to the lyrics kept (blocked: they are printed below,
        // once), as a key may have erased them from the layer already.
        const QSignalBlocker block(rtbLyric);
        PutBackText(rtbLyric, toQ(m_lyric));
    }
    // Prints the kept lyrics in the lyrics band's colour at the spot the key handler erased, then
    // copies the layer so the view shows them.
    runLogged(m_ctx.foundation, kObject, "rtbLyric_Change", [&] {
        const TabBand &row = scalesModule(m_ctx).tabBands[BandLyrics];
        DrawSurface &l = layer();
        l.setForeColor(row.ForeColor);
        l.setFontSize(row.FontSize);
        l.setCurrentX(kLyricsLeft);
        l.setCurrentY(row.Top);
        l.print(m_lyric);
        CopyTabLayer();
    });
    // The message comes after the redraw, so the kept lyrics are already shown while the box is
    // open.
    if (!kept)
        dialogs::msgBoxText(beyondLatin1Message(QStringLiteral("The lyrics"), typed),
                            dialogs::OkOnly + dialogs::Exclamation, std::string(), this);
}

void frmTAB::chkShading_Click()
{
    // Both ShadeAreas entries follow the box. Nothing is redrawn here, so the shading appears on
    // the next DrawView.
    scalesModule(m_ctx).tabLayout.ShadeAreas = {chkShading->isChecked(), chkShading->isChecked()};
}

void frmTAB::cmdForwardRepeat_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdForwardRepeat_Click", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        // The repeat marks are drawn straight on the view, not the layer, so they are not part of
        // the image the layer gives at the next copy.
        DrawForwardRepeat(mod.tabLayout, mod.tabBands, picTab->surface(), 2, m_ctx.foundation.NumStrings,
                          TabStartMeasure);
        DrawBackwardRepeat(mod.tabLayout, mod.tabBands, picTab->surface(), 3, m_ctx.foundation.NumStrings,
                           TabStartMeasure);
        picTab->update();
    });
}

void frmTAB::Command1_Click()
{
    runLogged(m_ctx.foundation, kObject, "Command1_Click", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        // No writable path and a failed export both raise ErrPathFileAccess, with the export's
        // error text appended.
        const auto target = m_ctx.folders().forWrite("text.tab");
        std::string error;
        if (!target || !ExportTabText(mod.tabLayout, mod.sequence, m_ctx.foundation.NumStrings, *target, &error))
            throw RuntimeError(ErrPathFileAccess, "text.tab " + error);
    });
}

void frmTAB::Command2_Click()
{
    runLogged(m_ctx.foundation, kObject, "Command2_Click", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        mod.tabLayout.FirstMeasure = 1;
        // The four sample annotations are added only while the list holds two entries or fewer.
        // Once they are added the list is longer, so later clicks draw without adding again.
        if (TabAnnotations.size() <= 2) {
            AddTabAnnotation(TabAnnotations, 14, "P.M.", 1, 1, 2, 6, 0, 0);
            AddTabAnnotation(TabAnnotations, 15, "*", 3, 3, 7, 8, 0, 0);
            AddTabAnnotation(TabAnnotations, 21, "P.H.", 2, 2, 1, 3, 0, 0);
            AddTabAnnotation(TabAnnotations, 16, "tr", 2, 2, 4, 8, 0, 0);
        }
        // Drawn on the view directly, with the Annotations band's own colour.
        DrawTabAnnotations(mod.tabLayout, mod.tabBands, picTab->surface(), TabAnnotations,
                           mod.tabBands[BandAnnotations].ForeColor, 1, 3, 1, 8, 0, 0);
        picTab->update();
    });
}

void frmTAB::picTab_MouseDown(double x, double y)
{
    runLogged(m_ctx.foundation, kObject, "picTab_MouseDown", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        const TabLayout &l = mod.tabLayout;
        int band = 0;
        TabBandAt(l, x, y, band);
        if (band == BandAnnotations) {
            int m = 0, d = 0;
            TabPointToMeasure(l, x, y, m, d);
            // Entries are scanned from index 1. The first whose measure range and division range
            // both contain the pressed point is redrawn alone (first and last index both i) in
            // colour 215.
            for (size_t i = 1; i < TabAnnotations.size(); ++i) {
                const TabAnnotation &a = TabAnnotations[i];
                if (a.StartMeasure <= m && m <= a.EndMeasure && a.StartDivision <= d && d <= a.EndDivision) {
                    DrawTabAnnotations(l, mod.tabBands, picTab->surface(), TabAnnotations, 215, a.StartMeasure,
                                       a.EndMeasure, a.StartDivision, a.EndDivision, static_cast<int>(i),
                                       static_cast<int>(i));
                    break;
                }
            }
        } else if (band == BandTabStaff) {
            const double w = l.ColumnWidth, x0 = l.MeterLeft, s = l.StringSpacing;
            // Column c covers MeterLeft + c*w ± w/2. With w 300 and MeterLeft 1000, x 1100 gives
            // floor(250/300) = 0 and x 1160 gives floor(310/300) = 1.
            const int c = static_cast<int>(std::floor((x - (x0 - w / 2)) / w));
            DrawSurface &lay = layer();
            lay.setFillStyle(FillTransparent);
            lay.setForeColor(kHeld);
            // The ring sits at the bottom of the meter band, drawn on the layer in the held colour
            // set above.
            lay.circle(c * w + x0, l.MeterTop + l.MeterHeight - l.MarkerRadius, l.MarkerRadius);
            lay.setFillStyle(FillSolid);
            // Row k covers TabTop + k*s ± s/2, so a press at TabTop + s gives floor(1.5) = 1, the
            // first string.
            const int row = static_cast<int>(std::floor((y - (l.TabTop - s / 2)) / s));
            // Set even when the row is off the strings or no note is found.
            GrabbedString = row;
            const NoteSequence &seq = mod.sequence;
            if (row >= 1 && row <= m_ctx.foundation.NumStrings) {
                for (int i = 1; i <= seq.count(); ++i) {
                    const NoteStep &st = seq.at(i);
                    // A step's Step is its column plus one; the first step on this column and
                    // string is the one held.
                    if (st.Step != c + 1 || st.StringNumber != row)
                        continue;
                    // Redrawn on the layer in the held colour, which the pen still has from the
                    // ring.
                    DrawTabNotes(l, mod.tabBands, lay, seq, i, i);
                    GrabbedStep = i;
                    DragStep.clear();
                    // DragStep is the copy that moves with the drag; PressedStep keeps the cell
                    // the note was grabbed from.
                    DragStep.add(st);
                    PressedStep.clear();
                    PressedStep.add(st);
                    Dragging = true;
                    break;
                }
            }
            CopyTabLayer();
        }
        picTab->update();
    });
}

void frmTAB::ringAt(int column, long color)
{
    const TabLayout &l = scalesModule(m_ctx).tabLayout;
    DrawSurface &lay = layer();
    // The caller sets the fill style; the centre uses the same formula as the ring drawn on a
    // press.
    lay.setForeColor(color);
    lay.circle(column * l.ColumnWidth + l.MeterLeft, l.MeterTop + l.MeterHeight - l.MarkerRadius, l.MarkerRadius);
}

void frmTAB::picTab_MouseMove(int button, double x, double y)
{
    // Only the left button, reported as 1, drags.
    if (button != 1)
        return;
    runLogged(m_ctx.foundation, kObject, "picTab_MouseMove", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        const TabLayout &l = mod.tabLayout;
        const double w = l.ColumnWidth, x0 = l.MeterLeft, s = l.StringSpacing;
        // This rounding differs from the press: column c runs from MeterLeft + (c-0.99)*w. With w
        // 300 and MeterLeft 1000, x from 1003 to 1302 gives c = 1.
        const int c = static_cast<int>(std::floor((x - x0 + 0.99 * w) / w));
        bool markerMoved = false;
        // The ring moves only while dragging and only when the column changes: the old ring is
        // erased in the layer's back colour and the new one drawn. MarkerColumn starts at 0, so
        // the first move erases a ring at column 0.
        if (c != MarkerColumn && Dragging) {
            DrawSurface &lay = layer();
            lay.setFillStyle(FillTransparent);
            ringAt(MarkerColumn, picTAB_L0->backColor());
            ringAt(c, kHeld);
            lay.setFillStyle(FillSolid);
            MarkerColumn = c;
            markerMoved = true;
        }
        // A ring move may already have happened above even when no note is held.
        if (!Dragging || DragStep.empty() || PressedStep.empty())
            return;
        int row = static_cast<int>(std::floor((y - (l.TabTop - s / 2)) / s));
        if (row < 1 || row > m_ctx.foundation.NumStrings)
            row = DragStep.at(1).StringNumber;

        // The held note may not land on the cell of a step that comes before
        // it; its own entry, or any later one, settles that it moves.
        const NoteStep &held = DragStep.at(1);
        const NoteStep &pressed = PressedStep.at(1);
        const NoteSequence &seq = mod.sequence;
        bool moves = markerMoved;
        // Entries are checked in sequence order, and the first rule that matches an entry decides.
        // If the loop ends without a break, the copy is redrawn only when the ring moved.
        for (int i = 1; i <= seq.count(); ++i) {
            const NoteStep &st = seq.at(i);
            const bool onTarget = st.Step == c + 1 && st.StringNumber == row;
            if (onTarget && held.Step == c + 1 && held.StringNumber == row) {
                moves = true;
                break;
            }
            if (st.Step == pressed.Step && st.StringNumber == pressed.StringNumber) {
                moves = true;
                break;
            }
            if (onTarget) {
                moves = false;
                break;
            }
            if (st.Step > c + 1) {
                moves = true;
                break;
            }
        }
        if (!moves)
            return;

        // The view starts again from the layer, where the held note still
        // stands at its pressed cell: that is the copy to blank out before the
        // note is drawn at its new cell, else it would show twice.
        CopyTabLayer();
        DrawSurface &v = view();
        DrawSurface &lay = layer();
        v.setFontBold(true);
        lay.setFontBold(true);
        // Blanks the held note at its pressed cell on the view, then moves DragStep's entry to the
        // new cell and draws it in the held colour. The layer is left as it was.
        v.setForeColor(picTab->backColor());
        lay.setForeColor(picTab->backColor());
        DrawTabNotes(l, mod.tabBands, v, PressedStep, 1, 1);
        // Only the copy in DragStep changes; mod.sequence is not written.
        NoteStep &moved = DragStep.at(1);
        moved.Step = c + 1;
        moved.StringNumber = static_cast<int16_t>(row);
        v.setForeColor(kHeld);
        lay.setForeColor(kHeld);
        DrawTabNotes(l, mod.tabBands, v, DragStep, 1, 1);
        picTab->update();
    });
}

void frmTAB::picTab_MouseUp()
{
    runLogged(m_ctx.foundation, kObject, "picTab_MouseUp", [&] {
        DrawSurface &lay = layer();
        lay.setFillStyle(FillTransparent);
        // Erases the ring with the view's back colour and copies the layer. DragStep and
        // PressedStep keep their entries, but with Dragging false, moves ignore them until a press
        // finds a note.
        ringAt(MarkerColumn, picTab->backColor());
        lay.setFillStyle(FillSolid);
        CopyTabLayer();
        Dragging = false;
    });
}

DrawSurface &frmTAB::view()
{
    // The recording surface when recordDrawingTo set one, otherwise the picture's own surface;
    // layer() works the same way.
    return m_recordView ? *m_recordView : picTab->surface();
}

DrawSurface &frmTAB::layer()
{
    return m_recordLayer ? *m_recordLayer : picTAB_L0->surface();
}

std::string frmTAB::statusText() const
{
    // The last message shown, which is the measure and beat written by the dark hook during play.
    return fromQ(StatusBar1->currentMessage());
}

void frmTAB::cmdNewSeq_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdNewSeq_Click", [&] {
        // Two clicks are needed: the first only changes the label, and the second clears the
        // sequence and resets the label.
        if (!m_clearTag) {
            m_clearTag = true;
            lblNewSeq->setText(QStringLiteral("Clear Sequence"));
            return;
        }
        m_clearTag = false;
        lblNewSeq->setText(QStringLiteral("New Sequence"));
        ScalesModule &mod = scalesModule(m_ctx);
        mod.sequence.clear();
        // The fretboard window is redrawn only when one was given to the constructor.
        if (m_fretboard)
            m_fretboard->DrawFretboard2();
        picTab->clear();
        picTAB_L0->clear();
        // Both pictures are cleared, then an empty staff is drawn on the layer, with the view's
        // surface also passed, and the layer is copied.
        DrawTabStaff(mod.tabLayout, picTAB_L0->surface(), layerWidth(), &picTab->surface(),
                     m_ctx.foundation.NumStrings);
        CopyTabLayer();
    });
}

void frmTAB::cmdMediaCntl_Click(int index)
{
    ScalesModule &mod = scalesModule(m_ctx);
    SequenceTransport &t = mod.transport;
    switch (index) {
    // Play clears SequenceStopped, and only when nothing is already playing redraws the view and
    // plays every step from 1. The other indexes go to TransportCommand, which can start playback
    // through the callback.
    case 0:
        t.SequenceStopped = false;
        if (!m_playing) {
            DrawView();
            PlayTabSequence(1, mod.sequence.count());
        }
        break;
    default:
        TransportCommand(index, t, mod.sequence, [this](int first, int last) { PlayTabSequence(first, last); });
        break;
    }
}

void frmTAB::PlayTabSequence(int first, int last)
{
    ScalesModule &mod = scalesModule(m_ctx);
    SequencePlayer &player = sequencePlayer(m_ctx);
    const NoteSequence &seq = mod.sequence;
    // Gives the fretboard window's surface, or null, so each hook skips the fretboard when there
    // is none.
    auto fretboard = [this]() -> DrawSurface * { return m_fretboard ? &m_fretboard->drawSurface() : nullptr; };
    SequenceHooks hooks;
    // Before the first step, the fretboard is redrawn as a bare grid and its fill set to solid for
    // the lit circles.
    hooks.begin = [this, fretboard] {
        if (m_fretboard)
            m_fretboard->DrawFretboardGridOnly();
        if (DrawSurface *f = fretboard())
            f->setFillStyle(FillSolid);
    };
    hooks.light = [this, &seq, &mod, fretboard](int i) {
        const NoteStep &st = seq.at(i);
        if (DrawSurface *f = fretboard()) {
            // A step labelled "1" is circled in 215, any other in 0; the note is drawn bold in 215
            // on the layer and copied at once, so it shows while it plays.
            const long c = st.Label == "1" ? 215 : 0;
            f->setForeColor(c);
            f->setFillColor(c);
            f->circle(st.X, st.Y, kStepRadius);
        }
        DrawSurface &layer = picTAB_L0->surface();
        layer.setFontBold(true);
        layer.setForeColor(215);
        DrawTabNotes(mod.tabLayout, mod.tabBands, layer, seq, i, i);
        CopyTabLayer();
        if (m_fretboard)
            m_fretboard->picture()->update();
    };
    hooks.dark = [this, &seq, &mod, fretboard](int j) {
        const NoteStep &st = seq.at(j);
        if (DrawSurface *f = fretboard()) {
            // The step's circle on the fretboard is filled over in 15794175 and the pen is reset
            // to 0.
            f->setForeColor(15794175);
            f->setFillColor(15794175);
            f->circle(st.X, st.Y, kStepRadius);
            f->setForeColor(0);
        }
        DrawSurface &layer = picTAB_L0->surface();
        // The note is redrawn in the TAB staff band's own colour and boldness; no copy is made
        // here, so the view shows it at the next light hook's copy.
        layer.setForeColor(mod.tabBands[BandTabStaff].ForeColor);
        layer.setFontBold(mod.tabBands[BandTabStaff].FontBold);
        DrawTabNotes(mod.tabLayout, mod.tabBands, layer, seq, j, j);
        StatusBar1->showMessage(QStringLiteral("M: %1  B: %2").arg(st.Measure).arg(st.Beat));
    };
    // At the end, the fretboard and layer pens go back to 0 and m_playing is cleared, which lets
    // Play start again.
    hooks.finish = [this, fretboard] {
        if (DrawSurface *f = fretboard()) {
            f->setFillStyle(FillTransparent);
            f->setForeColor(0);
            f->setFillColor(0);
        }
        picTAB_L0->surface().setForeColor(0);
        m_playing = false;
    };
    // Set before play, so a finish hook that runs inside play still leaves it false; a start that
    // play refuses clears it as well.
    m_playing = true;
    if (!player.play(first, last, hooks))
        m_playing = false;
}

} // namespace qx

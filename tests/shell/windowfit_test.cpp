// Every window of the program as main() wires it, loaded with typical
// content and shown: each visible caption fits the room its control gives it
// in the control's own font, no visible control pokes out of its parent, and
// each window's frame stays on the screen.
#include "tests/shell/shelltest.h"

#include "app/wiring.h"
#include "shell/arrange.h"
#include "shell/interfaces.h"
#include "shell/qxmain.h"
#include "shell/startup.h"
#include "shell/startwindows.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qx::test {
namespace {

std::string Name(const QWidget *w)
{
    std::string path;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        const std::string n = p->objectName().isEmpty() ? p->metaObject()->className() : p->objectName().toStdString();
        path = path.empty() ? n : n + "/" + path;
        if (p->isWindow())
            break;
    }
    return path;
}

// A caption as it shows: "&&" is one ampersand, a single "&" marks a key.
QString Shown(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// A control the program made (Qt's inner parts have no name or a "qt_" one).
bool IsControl(const QWidget *w)
{
    const QString n = w->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

// Inside a widget that lays out or scrolls its own children: not placed by
// the window, so not the window's to keep in its parent.
bool InsideCompositeControl(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QComboBox *>(p) || qobject_cast<const QToolBar *>(p))
            return true;
    return false;
}

// How far right of the pen's start a one-line text leaves ink.
int InkRight(const QFontMetrics &fm, const QString &text)
{
    const QRect ink = fm.boundingRect(text);
    return ink.isEmpty() ? 0 : ink.right() + 1;
}

// The span of a plain one-line label's ink along its parent's row, as the
// label aligns the text in its contents.
std::pair<int, int> InkSpan(const QLabel *l, const QString &text)
{
    const QFontMetrics fm(l->font());
    const QRect room = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0);
    const int advance = fm.horizontalAdvance(text);
    int pen = room.left();
    if (l->alignment() & Qt::AlignRight)
        pen = room.right() + 1 - advance;
    else if (l->alignment() & Qt::AlignHCenter)
        pen = room.left() + (room.width() - advance) / 2;
    // Blanks around the text leave no ink.
    const QString core = text.trimmed();
    pen += fm.horizontalAdvance(text.left(text.indexOf(core)));
    const QRect ink = fm.boundingRect(core);
    const int left = pen + std::min(0, ink.left()), right = pen + std::max(fm.horizontalAdvance(core), ink.right() + 1);
    // The label cuts what leaves its contents.
    return {l->x() + std::max(left, room.left()), l->x() + std::min(right, room.right() + 1)};
}

// The band a plain one-line label's line of text takes down its parent.
std::pair<int, int> LineBand(const QLabel *l)
{
    const int line = QFontMetrics(l->font()).height();
    const QRect room = l->contentsRect();
    int top = room.top() + (room.height() - line) / 2;
    if (l->alignment() & Qt::AlignTop)
        top = room.top();
    else if (l->alignment() & Qt::AlignBottom)
        top = room.bottom() + 1 - line;
    return {l->y() + top, l->y() + top + line};
}

class Checker {
public:
    std::vector<std::string> faults;

    // Labels side by side on one row leave a gap between their texts.
    void labelGaps(QWidget *top)
    {
        struct Placed {
            QLabel *label;
            std::pair<int, int> span, band;
        };
        std::vector<Placed> labels;
        for (QLabel *l : top->findChildren<QLabel *>()) {
            const QString text = Shown(l->text());
            if (l->window() != top || !l->isVisible() || !IsControl(l) || text.trimmed().isEmpty() || l->wordWrap() ||
                text.contains(QLatin1Char('\n')) || l->textFormat() == Qt::RichText ||
                (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
                continue;
            labels.push_back({l, InkSpan(l, text), LineBand(l)});
        }
        // At least one clear column of pixels between two texts.
        constexpr int kGap = 2;
        for (const Placed &a : labels)
            for (const Placed &b : labels) {
                if (a.label == b.label || a.label->parentWidget() != b.label->parentWidget() ||
                    a.span.first > b.span.first)
                    continue;
                // Lines of text on one row, not stacked labels that share a pixel.
                const int shared = std::min(a.band.second, b.band.second) - std::max(a.band.first, b.band.first);
                if (2 * shared <= std::min(a.band.second - a.band.first, b.band.second - b.band.first))
                    continue;
                if (b.span.first - a.span.second < kGap)
                    fault(b.label, "text runs into \"" + Shown(a.label->text()).toStdString() + "\" before it",
                          kGap, b.span.first - a.span.second);
            }
    }

    void window(QWidget *top)
    {
        std::vector<QWidget *> all{top};
        for (QWidget *w : top->findChildren<QWidget *>())
            if (w->window() == top)
                all.push_back(w);
        for (QWidget *w : all) {
            if (!w->isVisible())
                continue;
            if (auto *l = qobject_cast<QLabel *>(w))
                label(l);
            else if (auto *b = qobject_cast<QCheckBox *>(w))
                indicatorButton(b, QStyle::SE_CheckBoxContents);
            else if (auto *r = qobject_cast<QRadioButton *>(w))
                indicatorButton(r, QStyle::SE_RadioButtonContents);
            else if (auto *p = qobject_cast<QPushButton *>(w))
                pushButton(p);
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                groupTitle(g);
            else if (auto *h = qobject_cast<QHeaderView *>(w))
                header(h);
            else if (auto *t = qobject_cast<QTabBar *>(w))
                tabs(t);
            if (w != top && IsControl(w) && !InsideCompositeControl(w) && w->parentWidget() &&
                !w->parentWidget()->rect().contains(w->geometry()))
                fault(w, "lies outside its parent", w->geometry(), w->parentWidget()->rect());
        }
    }

    void frameOnScreen(QWidget *top)
    {
        QScreen *screen = top->screen();
        ASSERT_NE(screen, nullptr);
        if (!screen->availableGeometry().contains(top->frameGeometry()))
            fault(top, "frame is off the screen", top->frameGeometry(), screen->availableGeometry());
    }

private:
    void fault(const QWidget *w, const std::string &what, int needed, int given)
    {
        std::ostringstream s;
        s << Name(w) << ": " << what << " (" << needed << " px needed, " << given << " given)";
        add(s.str());
    }
    void fault(const QWidget *w, const std::string &what, const QRect &r, const QRect &in)
    {
        std::ostringstream s;
        s << Name(w) << ": " << what << " (" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
          << in.x() << "," << in.y() << " " << in.width() << "x" << in.height() << ")";
        add(s.str());
    }
    // A window measured once per text it shows reports each fault once.
    void add(const std::string &f)
    {
        if (std::find(faults.begin(), faults.end(), f) == faults.end())
            faults.push_back(f);
    }

    void label(QLabel *l)
    {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return;
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm(l->font());
        const QString text = Shown(l->text());
        if (l->wordWrap()) {
            // Wrapped, it may take as many lines as its height holds.
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setPlainText(text);
            doc.setTextWidth(room.width());
            const int needed = static_cast<int>(std::ceil(doc.size().height()));
            if (needed > room.height())
                fault(l, "text \"" + text.left(40).toStdString() + "\" is taller than its label", needed,
                      room.height());
            if (static_cast<int>(std::ceil(doc.idealWidth())) > room.width())
                fault(l, "a word of \"" + text.left(40).toStdString() + "\" is wider than its label",
                      static_cast<int>(std::ceil(doc.idealWidth())), room.width());
            return;
        }
        // Blanks at the end of a left-aligned text leave no ink.
        QString inked = text;
        if (l->alignment() & Qt::AlignLeft)
            while (inked.endsWith(QLatin1Char(' ')))
                inked.chop(1);
        const QSize needed = fm.size(0, inked);
        // A glyph's ink may reach past its advance.
        const int width = std::max(needed.width(), InkRight(fm, inked));
        if (width > room.width())
            fault(l, "text \"" + text.toStdString() + "\" is wider than its label", width, room.width());
        if (text.contains(QLatin1Char('\n')) && needed.height() > room.height())
            fault(l, "text \"" + text.left(40).toStdString() + "\" is taller than its label", needed.height(),
                  room.height());
    }

    void indicatorButton(QAbstractButton *b, QStyle::SubElement contents)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        const int needed = QFontMetrics(b->font()).horizontalAdvance(Shown(b->text()));
        if (needed > room.width())
            fault(b, "caption \"" + Shown(b->text()).toStdString() + "\" is wider than its box", needed, room.width());
    }

    void pushButton(QPushButton *b)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (b->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        if (!b->icon().isNull())
            room -= b->iconSize().width() + 4;
        const int needed = QFontMetrics(b->font()).horizontalAdvance(Shown(b->text()));
        if (needed > room)
            fault(b, "caption \"" + Shown(b->text()).toStdString() + "\" is wider than its button", needed, room);
    }

    void groupTitle(QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = Qt::AlignLeft;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        // The title is drawn from its place to the frame's right edge; a
        // trailing blank leaves no ink.
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        const int needed = QFontMetrics(g->font()).horizontalAdvance(Shown(g->title()).trimmed());
        const int room = g->width() - title.left();
        if (needed > room)
            fault(g, "title \"" + Shown(g->title()).toStdString() + "\" is wider than its frame", needed, room);
    }

    void header(QHeaderView *h)
    {
        const QFontMetrics fm(h->font());
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || !h->model())
                continue;
            const QString text = h->model()->headerData(i, h->orientation()).toString();
            if (text.isEmpty())
                continue;
            const int needed = fm.horizontalAdvance(text) + margin;
            if (needed > h->sectionSize(i))
                fault(h, "section \"" + text.toStdString() + "\" is wider than its place", needed, h->sectionSize(i));
        }
    }

    void tabs(QTabBar *t)
    {
        const QFontMetrics fm(t->font());
        const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i) || t->tabText(i).isEmpty())
                continue;
            const int needed = fm.horizontalAdvance(Shown(t->tabText(i))) + space;
            if (needed > t->tabRect(i).width())
                fault(t, "tab \"" + Shown(t->tabText(i)).toStdString() + "\" is wider than its tab", needed,
                      t->tabRect(i).width());
        }
    }
};

std::string Joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// The platform's fonts and resolution, which the measures below stand on.
TEST(WindowFit, TheTestsRunInThePlatformsFontAndResolution)
{
    const QFont font = QApplication::font();
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(font).pointSize(), 9);
    EXPECT_EQ(QApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
}

TEST(WindowFit, EveryWindowShowsItsTextsWholeAndItsControlsInside)
{
    ShellFixture run;
    AddBuiltLibrariesAndBanner(run.folders.program());
    wireProgram(*run.ctx);
    Main(*run.ctx);
    ASSERT_NE(run.ctx->main, nullptr);
    AppContext &ctx = *run.ctx;
    // A past run's error log: the report window has something to show.
    run.folders.writeUserFile("dat/QXerror.log", "\"\"\r\n\"an old line\"\r\n");

    // A chord in hand (C major) and every window that can be loaded.
    if (MainPanels *panels = ctx.mainPanels()) {
        panels->selectRoot(0);
        panels->selectFormula(0);
    }
    std::vector<std::string> names;
    for (const auto &[name, loader] : ctx.hooks.loaders)
        if (loader)
            names.push_back(name);
    for (const std::string &name : names)
        ASSERT_NE(OpenWindow(ctx, name, "WindowFit"), nullptr) << name;
    // Found again once all are open: opening one may replace another.
    std::vector<QPointer<QWidget>> windows{ctx.main};
    for (const std::string &name : names)
        if (QWidget *w = ctx.window(name))
            windows.emplace_back(w);
    if (auto *info = dynamic_cast<ChordInfoWindow *>(ctx.window("frmChordInfo")))
        info->writeChordSummary();
    AboutWindow about(ctx);
    SplashWindow splash(ctx);
    windows.push_back(&about);
    windows.push_back(&splash);

    Checker check;
    for (const QPointer<QWidget> &w : windows) {
        // A window that another one's showing closed is not on the screen.
        if (!w)
            continue;
        if (!w->isVisible())
            w->show();
        QApplication::processEvents();
        check.window(w);
        check.labelGaps(w);
        check.frameOnScreen(w);
    }
    // Windows whose captions follow a choice, measured with every text the
    // shipped tables give them, in the width they open with.
    if (QWidget *smc = ctx.window("frmSMC")) {
        auto *scale = smc->findChild<QComboBox *>(QStringLiteral("cmbScale"));
        auto *quality = smc->findChild<QComboBox *>(QStringLiteral("KeyQuality"));
        auto *keyRoot = smc->findChild<QComboBox *>(QStringLiteral("cmbKeyRoot"));
        ASSERT_TRUE(scale && quality && keyRoot);
        ASSERT_GT(scale->count(), 10);
        auto measure = [&] {
            QApplication::processEvents();
            check.window(smc);
            check.labelGaps(smc);
        };
        for (int i = 0; i < scale->count(); ++i) {
            scale->setCurrentIndex(i);
            measure();
        }
        for (int q = 0; q < quality->count(); ++q) {
            quality->setCurrentIndex(q);
            for (int r = 0; r < keyRoot->count(); ++r) {
                keyRoot->setCurrentIndex(r);
                measure();
            }
        }
    }
    EXPECT_EQ(check.faults, std::vector<std::string>()) << Joined(check.faults);
}

} // namespace
} // namespace qx::test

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

#include <sstream>
#include <string>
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

class Checker {
public:
    std::vector<std::string> faults;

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
        faults.push_back(s.str());
    }
    void fault(const QWidget *w, const std::string &what, const QRect &r, const QRect &in)
    {
        std::ostringstream s;
        s << Name(w) << ": " << what << " (" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
          << in.x() << "," << in.y() << " " << in.width() << "x" << in.height() << ")";
        faults.push_back(s.str());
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
        if (needed.width() > room.width())
            fault(l, "text \"" + text.toStdString() + "\" is wider than its label", needed.width(), room.width());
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
        check.frameOnScreen(w);
    }
    EXPECT_EQ(check.faults, std::vector<std::string>()) << Joined(check.faults);
}

} // namespace
} // namespace qx::test

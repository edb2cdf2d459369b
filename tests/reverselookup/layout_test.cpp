// The reverse lookup window's frame: its fixed width and least height, the
// frame and list stretching, the capo label picture and the capo bar's
// outline, and every caption readable in the window's own fonts.
#include "reverselookup/window/frevlookup.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "shell/pictures.h"
#include "tests/mainwindow/fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

class RevLayoutTest : public ::testing::Test, public PanelFixture {
protected:
    fRevLookup &open(const InstrumentSpec &spec)
    {
        start(spec);
        auto *w = new fRevLookup(*ctx);
        ctx->windows.add(w);
        window = w;
        w->show();
        QApplication::processEvents();
        return *w;
    }
    QPointer<fRevLookup> window;
};

void release(QWidget *w, Qt::MouseButton button)
{
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// The text a control shows and the width it needs for it, or nothing for
// controls without a caption.
std::optional<std::pair<QString, int>> caption(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        return std::make_pair(l->text(), l->sizeHint().width());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return std::make_pair(b->text(), b->sizeHint().width());
    return std::nullopt;
}

// Every visible caption fits its control in the control's own font, no
// captioned control overlaps a visible sibling, and no visible control of
// the window's own lies outside its parent.
void expectReadable(QWidget *window)
{
    std::vector<QWidget *> controls = {window};
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisible() && (w->parentWidget() == window || w->parentWidget()->parentWidget() == window))
            controls.push_back(w);
    for (QWidget *w : controls) {
        if (w == window)
            continue;
        const std::string name = w->objectName().toStdString();
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name << " lies outside its parent";
        if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
            const int need = QFontMetrics(g->font()).horizontalAdvance(g->title());
            EXPECT_LE(need + 16, g->width()) << name;
        }
        const auto text = caption(w);
        if (!text)
            continue;
        EXPECT_GE(w->width(), text->second) << text->first.toStdString() << " is cut";
        for (QWidget *other : controls) {
            if (other != w && other->parentWidget() == w->parentWidget()) {
                EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                    << text->first.toStdString() << " overlaps " << other->objectName().toStdString();
            }
        }
    }
}

} // namespace

TEST_F(RevLayoutTest, TheWidthIsFixedAndTheFrameAndListStretchDownFromTheLeastHeight)
{
    fRevLookup &w = open(Guitar6());
    const int width = w.width();
    EXPECT_EQ(w.minimumWidth(), width);
    EXPECT_EQ(w.maximumWidth(), width);
    // Below the least height: held there, the frame and list as designed.
    w.resize(width, 10);
    QApplication::processEvents();
    const int least = twipsToPixels(6090);
    EXPECT_EQ(w.minimumHeight(), least);
    EXPECT_EQ(w.height(), least);
    const int frame = w.frmRevLookup->height();
    const int list = w.List2->height();
    EXPECT_EQ(frame, twipsToPixels(6015));
    EXPECT_EQ(list, twipsToPixels(855));
    // Taller and wider: only the height takes, and the frame and list grow by it.
    w.resize(width + 120, least + 150);
    QApplication::processEvents();
    EXPECT_EQ(w.width(), width);
    EXPECT_EQ(w.height(), least + 150);
    EXPECT_EQ(w.frmRevLookup->height(), frame + 150);
    EXPECT_EQ(w.List2->height(), list + 150);
    EXPECT_EQ(w.List2->geometry().bottom() + twipsToPixels(60), w.frmRevLookup->height() - 1);
    // Back below the least height.
    w.resize(width, least - 80);
    QApplication::processEvents();
    EXPECT_EQ(w.height(), least);
    EXPECT_EQ(w.frmRevLookup->height(), frame);
    EXPECT_EQ(w.List2->height(), list);
    // The Lefty arrangement keeps the height the user gave.
    w.resize(width, least + 40);
    QApplication::processEvents();
    w.chkLefty->setChecked(!w.chkLefty->isChecked());
    EXPECT_EQ(w.height(), least + 40);
    EXPECT_EQ(w.List2->height(), list + 40);
}

TEST_F(RevLayoutTest, TheCapoLabelPictureReappliesTheCaposOnAReleaseButNotOnTheRightButton)
{
    fRevLookup &w = open(Guitar6());
    ImageControl *label = w.imgCapo3[0];
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_EQ(label->picture(), ProgramPicture("lblCapo1.bmp"));
    EXPECT_FALSE(label->picture().isNull());
    // Beside the capo list, right of it.
    EXPECT_GT(label->x(), w.cmbCapo[3]->geometry().right());
    EXPECT_EQ(label->geometry(), twipsRect(5340 - (4140 - 360.0 * 5 - 150), 1680, 345, 225));

    w.ToggleStringNote(0, 2); // B open
    w.cmbCapo[3]->setCurrentIndex(2);
    ASSERT_EQ(w.Text3[2]->text(), QStringLiteral("C#"));
    const std::string voicing = ctx->CurrentChordRecord.Voicing.trimmed();
    // What the capos set is gone stale: the right button leaves it so.
    w.Text3[2]->setText(QStringLiteral("?"));
    ctx->CurrentChordRecord.Voicing = "stale";
    release(label, Qt::RightButton);
    EXPECT_EQ(w.Text3[2]->text(), QStringLiteral("?"));
    EXPECT_EQ(ctx->CurrentChordRecord.Voicing.trimmed(), "stale");
    // The left button applies the capos again: notes, capo markers, record.
    w.imgCapoAll[2]->hide();
    release(label, Qt::LeftButton);
    EXPECT_EQ(w.Text3[2]->text(), QStringLiteral("C#"));
    EXPECT_EQ(ctx->CurrentChordRecord.Voicing.trimmed(), voicing);
    EXPECT_TRUE(w.imgCapoAll[2]->isVisible());
    EXPECT_EQ(w.capos().effective[2], 2);
}

TEST_F(RevLayoutTest, TheCapoBarsOutlineHoldsEveryStringsCapoPiece)
{
    for (const InstrumentSpec &spec : {Guitar6(), Guitar12()}) {
        fRevLookup &w = open(spec);
        const int n = spec.strings;
        ShapeControl *outline = w.Shape1[3];
        ASSERT_NE(outline, nullptr);
        EXPECT_TRUE(outline->isVisible()) << n;
        EXPECT_EQ(outline->geometry(), twipsRect(90, 1710, 375.0 * n + 96, 195)) << n;
        EXPECT_EQ(outline->borderColor(), 0x808080);
        EXPECT_EQ(outline->borderWidth(), 3);
        EXPECT_EQ(w.Shape1[1], nullptr);
        EXPECT_EQ(w.Shape1[2], nullptr);
        for (int s = 1; s <= n; ++s)
            EXPECT_TRUE(outline->geometry().contains(w.imgCapo3[static_cast<size_t>(s)]->geometry())) << n << " " << s;
        // Mirrored, the pieces stay inside it.
        w.chkLefty->setChecked(!w.chkLefty->isChecked());
        for (int s = 1; s <= n; ++s)
            EXPECT_TRUE(outline->geometry().contains(w.imgCapo3[static_cast<size_t>(s)]->geometry())) << n << " " << s;
        w.close();
        QApplication::processEvents();
    }
}

TEST_F(RevLayoutTest, EveryCaptionReadsWholeAndNoControlCoversAnother)
{
    for (const InstrumentSpec &spec : {Guitar6(), Guitar12(), Banjo5()}) {
        SCOPED_TRACE(spec.name);
        fRevLookup &w = open(spec);
        w.ToggleStringNote(0, 1);
        w.cmdFindChord_Click();
        expectReadable(&w);
        w.chkLefty->setChecked(!w.chkLefty->isChecked());
        expectReadable(&w);
        w.close();
        QApplication::processEvents();
    }
}

} // namespace qx::test

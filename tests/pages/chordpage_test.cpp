// The chord page window: adding chords (also by a drop), the view and its
// scrolling, selecting with the mouse, dragging to reorder, the labels
// pop-up and the page commands.
#include "pages/frmchordpage.h"

#include "chord/diagramstate.h"
#include "pages/barprogress.h"
#include "pages/frmopen1.h"
#include "pages/pageview.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "shell/appcontext.h"
#include "tests/common/chordwindowstandin.h"
#include "tests/common/postedinput.h"
#include "pagechord.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/windowfixture.h"
#include "voicings/drag/voicingdrag.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace qx::test {
namespace {

// The chord diagram window hands its highlighted voicing on as the real
// one does: fills the current record and hands it to the page's addChord.
class DiagramWindow : public ChordWindowStandIn {
public:
    explicit DiagramWindow(AppContext &ctx) : m_ctx(ctx) {}
    void CreateChords() override {}
    void DisplayChords(int32_t &) override {}
    void Option7_Click(int16_t) override {}
    void UpdateBassAndLeadToneOptions() override {}
    void UpdateInversionLabels() override {}
    void CopyChordToCP() override
    {
        if (highlighted.empty())
            return;
        m_ctx.CurrentChordRecord = highlighted.front();
        highlighted.pop_front();
        if (auto *page = dynamic_cast<ChordPageWindow *>(m_ctx.window(ChordPageWindow::WindowName)))
            page->addChord(m_ctx.CurrentChordRecord);
    }
    std::deque<ChordDiagramRecord> highlighted;

private:
    AppContext &m_ctx;
};

ChordDiagramRecord pageChord(int k, const std::string &name = "C")
{
    return CShapeChord(k, name);
}

int tagOf(const ChordDiagramRecord &c)
{
    return std::stoi(c.SpareText14[1].trimmed());
}

class ChordPageTest : public ::testing::Test, public WindowFixture {
protected:
    ChordPageTest() : WindowFixture(std::make_unique<RecordingMidi>())
    {
        ctx->foundation.NumStrings = 6;
        ctx->foundation.DiagramFrets = 5;
        for (int s = 1; s <= 6; ++s)
            ctx->foundation.StringLineWeights[static_cast<size_t>(s)] = static_cast<int16_t>(s);
        ctx->hooks.loaders["frmChordPage"] = [](AppContext &c) -> QWidget * { return new frmChordPage(c); };
        diagram = new DiagramWindow(*ctx);
        ctx->windows.add(diagram);
    }
    ~ChordPageTest() override
    {
        closeWindows();
        frmOpen1::setModalHandler(nullptr);
    }

    frmChordPage &open()
    {
        auto *w = dynamic_cast<frmChordPage *>(ctx->loadWindow("frmChordPage"));
        w->resize(w->width(), w->height());
        return *w;
    }

    // Adds chords 1..n through the chord diagram window.
    frmChordPage &pageOf(int n)
    {
        frmChordPage &w = open();
        for (int k = 1; k <= n; ++k) {
            diagram->highlighted.push_back(pageChord(k));
            diagram->CopyChordToCP();
        }
        return w;
    }

    std::vector<int> order(frmChordPage &w)
    {
        std::vector<int> out;
        for (int i = 1; i <= w.numChords(); ++i)
            out.push_back(tagOf(w.pageModel().PageChords[static_cast<size_t>(i)]));
        return out;
    }

    ChordBox cell(frmChordPage &w, int k) { return w.ChordPageLayoutTable[static_cast<size_t>(k)]; }

    DiagramWindow *diagram = nullptr;
};

TEST_F(ChordPageTest, FirstChordOpensTheLargeSize)
{
    frmChordPage &w = open();
    // A window loaded without a page (as the start-up restores it) opens none.
    EXPECT_FALSE(ctx->shell.ChordPageOpen);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    diagram->highlighted.push_back(pageChord(1));
    diagram->CopyChordToCP();
    ASSERT_EQ(w.numChords(), 1);
    EXPECT_TRUE(w.Option7[0]->isChecked());
    EXPECT_EQ(w.StringSpacing, 233);
    EXPECT_EQ(w.FretSpacing, 256);
    EXPECT_EQ(w.SelectedCell, 1);
    EXPECT_EQ(w.SelectedChord, 1);
    EXPECT_TRUE(w.VScroll1->isHidden());
    EXPECT_TRUE(ctx->shell.ChordPageModified);
    EXPECT_FALSE(w.ChordAdded); // the redraw took the request
    EXPECT_EQ(cell(w, 1).ChordIndex, 1);
    EXPECT_EQ(cell(w, 2).ChordIndex, -1);
    // Instrument line weights 1..6 of strings 1..6, stored string 6 first.
    const ChordDiagramRecord &r = w.pageModel().PageChords[1];
    for (int pos = 1; pos <= 6; ++pos)
        EXPECT_EQ(r.StringLineWeight[static_cast<size_t>(pos)], 7 - pos);
    EXPECT_EQ(w.Label24->text().toStdString(), " 1 -  1 of  1");
}

TEST_F(ChordPageTest, ARefusedDuplicateChangesNothing)
{
    frmChordPage &w = pageOf(2);
    ctx->shell.ChordPageModified = false;
    const auto before = w.pageModel().PageChords;
    diagram->highlighted.push_back(pageChord(2));
    diagram->CopyChordToCP();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "This exact chord is already in the chord page!");
    EXPECT_EQ(boxes[0].title, "Add Chord to Chord Page");
    EXPECT_EQ(w.numChords(), 2);
    EXPECT_EQ(w.pageModel().PageChords, before);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
}

TEST_F(ChordPageTest, ADropOfOurTypeAddsTheHighlightedChord)
{
    frmChordPage &w = pageOf(1);
    diagram->highlighted.push_back(pageChord(7, "G"));
    const auto data = VoicingMimeData({":63:52:40:30:20:13", ":1:3:5:1:3:1", 3});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Picture1, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Picture1, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(w.numChords(), 2);
    EXPECT_EQ(w.pageModel().PageChords[2].ChordName.trimmed(), "G");
    // A drop of another type adds nothing.
    QMimeData other;
    other.setText("C");
    diagram->highlighted.push_back(pageChord(8, "A"));
    QDropEvent plain(QPointF(20, 20), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Picture1, &plain);
    EXPECT_EQ(w.numChords(), 2);
}

TEST_F(ChordPageTest, CellsFollowTheLayoutAndTheScrollBar)
{
    frmChordPage &w = pageOf(40);
    w.Option7[2]->setChecked(true);
    w.Option7_Click(2);
    EXPECT_EQ(w.StringSpacing, 116);
    const int cells = w.NumCRows * w.NumCCols;
    ASSERT_GT(cells, 1);
    ASSERT_LT(cells, 40) << "the canvas must not hold the whole page";
    EXPECT_TRUE(w.VScroll1->isVisibleTo(&w));
    EXPECT_EQ(w.VScroll1->maximum(), 40);
    EXPECT_EQ(w.VScroll1->pageStep(), cells);
    EXPECT_EQ(w.VScroll1->singleStep(), w.NumCCols);
    // Cells row by row from chord 1, each grid where its row and column say.
    for (int k = 1; k <= cells; ++k) {
        const ChordBox b = cell(w, k);
        EXPECT_EQ(b.ChordIndex, k);
        const CellOrigin o = CellOriginAt(k - 1, w.NumCCols, w.CellWidth, w.CellHeight, w.GridOffsetX, w.GridOffsetY);
        EXPECT_FLOAT_EQ(b.Left, o.Left) << k;
        EXPECT_FLOAT_EQ(b.Top, o.Top) << k;
        EXPECT_FLOAT_EQ(b.Right, b.Left + 5 * w.StringSpacing) << k;
    }
    EXPECT_EQ(cell(w, cells + 1).ChordIndex, -1);

    // Scrolling to the last chords: the current cell stays on a chord.
    w.SelectedCell = static_cast<int16_t>(cells);
    const int before = w.displayCount;
    w.VScroll1->setValue(38);
    EXPECT_EQ(w.displayCount, before + 1); // one redraw, none for its own value
    EXPECT_EQ(w.FirstVisible, 38);
    EXPECT_EQ(w.LastVisible, 40);
    EXPECT_EQ(cell(w, 1).ChordIndex, 38);
    EXPECT_EQ(cell(w, 3).ChordIndex, 40);
    EXPECT_EQ(cell(w, 4).ChordIndex, -1);
    EXPECT_EQ(w.SelectedCell, 3);
    EXPECT_EQ(w.SelectedChord, 40);
    EXPECT_EQ(w.Label24->text().toStdString(), " 38 -  40 of  40");
}

// A redraw lays out the chords it shows, never those before them: opening
// a long page and redrawing it scrolled to its end each measure at most
// the cells on the canvas.
TEST_F(ChordPageTest, ARedrawMeasuresOnlyTheChordsItShows)
{
    constexpr int kCount = 400;
    std::vector<ChordDiagramRecord> chords(1);
    for (int k = 1; k <= kCount; ++k)
        chords.push_back(pageChord(1 + k % 9, k == kCount ? "C(all varients)" : "C"));
    const auto path = folders.user() / "Long.vzc";
    std::filesystem::create_directories(path.parent_path());
    PageProgress quiet;
    ASSERT_TRUE(SaveCP(ctx->foundation, path, chords, kCount, quiet));
    frmChordPage &w = open();
    w.pageModel().FullFilename = path;
    w.pageModel().ChordPageName = "Long";
    PageProgress progress;
    w.ReadEChordPage(progress);
    ASSERT_EQ(w.numChords(), kCount);
    const auto shown = [&] { return w.LastVisible - w.FirstVisible + 1; };
    ASSERT_LT(shown(), kCount / 4);
    EXPECT_LE(w.measuredChords, 2 * shown()) << "opening";
    // The name is cleaned as the page is read, not as the chord first shows.
    EXPECT_EQ(w.pageModel().PageChords[kCount].ChordName.trimmed(), "C");

    w.Option7[2]->setChecked(true);
    w.Option7_Click(2);
    // The last screen full.
    w.VScroll1->setValue(kCount - w.NumCRows * w.NumCCols + 1);
    ASSERT_EQ(w.LastVisible, kCount);
    ASSERT_GT(shown(), 1);
    const int before = w.measuredChords;
    w.DisplayChords4();
    EXPECT_EQ(w.LastVisible, kCount);
    EXPECT_LE(w.measuredChords - before, shown()) << "redraw at the end";
}

// Every caption of the window shows whole in its own font and every control
// lies inside its parent; the window's frame opens on the screen.
TEST_F(ChordPageTest, CaptionsFitAndControlsLieInsideTheirParents)
{
    frmChordPage &w = pageOf(3);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.UpdateCurrentChordInfo();
    w.UpdateCommonPageInfo();
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.frameGeometry()))
        << "frame at " << w.frameGeometry().x() << "," << w.frameGeometry().y();
    const auto check = [&](const std::string &when) {
        int checked = 0;
        for (QWidget *c : w.findChildren<QWidget *>()) {
            if (!c->isVisibleTo(&w) || qobject_cast<QToolButton *>(c))
                continue;
            QString text;
            int need = 0;
            if (auto *l = qobject_cast<QLabel *>(c)) {
                text = l->text();
                need = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
            } else if (auto *b = qobject_cast<QAbstractButton *>(c)) {
                // What the style asks for the text in the button's font now.
                text = b->text();
                QStyleOptionButton opt;
                opt.initFrom(b);
                opt.text = text;
                const QSize size = b->fontMetrics().size(Qt::TextShowMnemonic, text);
                const auto type = qobject_cast<QRadioButton *>(b) ? QStyle::CT_RadioButton
                                  : qobject_cast<QCheckBox *>(b)  ? QStyle::CT_CheckBox
                                                                  : QStyle::CT_PushButton;
                need = b->style()->sizeFromContents(type, &opt, size, b).width();
            } else if (auto *g = qobject_cast<QGroupBox *>(c)) {
                text = g->title();
                need = g->fontMetrics().horizontalAdvance(text);
            } else {
                continue;
            }
            ++checked;
            const std::string what = when + ": " + c->objectName().toStdString() + " \"" + text.toStdString() + "\"";
            if (!text.isEmpty()) {
                EXPECT_LE(need, c->width()) << what;
            }
            EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry()))
                << what << " at " << c->x() << "+" << c->width() << " in " << c->parentWidget()->width();
        }
        return checked;
    };
    EXPECT_GT(check("the page"), 20);
    // The labels pop-up over the page.
    w.imgPopUp_MouseDown();
    ASSERT_TRUE(w.frmUserLabels->isVisible());
    EXPECT_GT(check("the labels pop-up"), 20);
}

TEST_F(ChordPageTest, WideningAddsColumns)
{
    frmChordPage &w = pageOf(20);
    w.show();
    w.resize(w.width() + 1, w.height()); // the first resize learns the grid
    const int16_t cols = w.NumCCols;
    int before = w.displayCount;
    w.resize(w.width() + 3, w.height()); // the same grid: no redraw
    EXPECT_EQ(w.displayCount, before);
    before = w.displayCount;
    // Two cells wider (the redraw may widen the cells a little as it
    // measures the chords it now shows).
    w.resize(w.width() + twipsToPixels(2 * w.CellWidth) + 2, w.height());
    EXPECT_GT(w.displayCount, before);
    EXPECT_GT(w.NumCCols, cols);
}

TEST_F(ChordPageTest, APressSelectsTheCellUnderIt)
{
    frmChordPage &w = pageOf(6);
    const ChordBox b = cell(w, 3);
    ASSERT_EQ(b.ChordIndex, 3);
    w.Picture1_MouseDown(1, 0, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    w.Picture1_MouseUp(1, 0, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    EXPECT_EQ(w.SelectedCell, 3);
    EXPECT_EQ(w.SelectedChord, 3);
    EXPECT_EQ(w.lblCurCapo->text().toStdString(), "0 0 0 0 0 0");
    EXPECT_EQ(w.lblCurAscii->text().toStdString(), "X 3 2 0 1 0");
    EXPECT_EQ(order(w), (std::vector<int>{1, 2, 3, 4, 5, 6})); // no move without a drag
    // Between two cells: the selection stays.
    const ChordBox a = cell(w, 1);
    w.Picture1_MouseDown(1, 0, a.Right + 10, a.Top + 10);
    EXPECT_EQ(w.SelectedCell, 3);
    w.Picture1_MouseUp(1, 0, a.Right + 10, a.Top + 10);
}

TEST_F(ChordPageTest, DraggingReordersThePage)
{
    frmChordPage &w = pageOf(6);
    ASSERT_GE(w.NumCCols, 3) << "the Large size holds three cells across";
    ctx->shell.ChordPageModified = false;
    // Chord 5 into the gap after chord 2.
    const ChordBox src = cell(w, 5), two = cell(w, 2), three = cell(w, 3);
    const double gapX = (two.Right + three.Left) / 2, gapY = (two.Top + two.Bottom) / 2;
    w.Picture1_MouseDown(1, 0, (src.Left + src.Right) / 2, (src.Top + src.Bottom) / 2);
    EXPECT_EQ(w.DragSourceChord, 5);
    w.Picture1_MouseMove(1, 0, gapX, gapY);
    EXPECT_EQ(w.DropAfterChord, 2);
    w.Picture1_MouseUp(1, 0, gapX, gapY);
    EXPECT_EQ(order(w), (std::vector<int>{1, 2, 5, 3, 4, 6}));
    EXPECT_TRUE(ctx->shell.ChordPageModified);
    EXPECT_EQ(tagOf(w.pageModel().PageChords[static_cast<size_t>(w.SelectedChord)]), 5);
    EXPECT_EQ(w.SelectedCell, 3);

    // Into the left margin of the first cell: it becomes chord 1.
    const ChordBox first = cell(w, 1), six = cell(w, 6);
    w.Picture1_MouseDown(1, 0, (six.Left + six.Right) / 2, (six.Top + six.Bottom) / 2);
    w.Picture1_MouseMove(1, 0, first.Left / 2, (first.Top + first.Bottom) / 2);
    w.Picture1_MouseUp(1, 0, first.Left / 2, (first.Top + first.Bottom) / 2);
    EXPECT_EQ(order(w), (std::vector<int>{6, 1, 2, 5, 3, 4}));
    EXPECT_EQ(w.SelectedCell, 1);

    // Right of the last chord: it becomes the last.
    const ChordBox last = cell(w, 6);
    const ChordBox one = cell(w, 1);
    w.Picture1_MouseDown(1, 0, (one.Left + one.Right) / 2, (one.Top + one.Bottom) / 2);
    const double afterX = std::min<double>(last.Right + 50, w.Picture1->scaleWidth() - 1);
    w.Picture1_MouseMove(1, 0, afterX, (last.Top + last.Bottom) / 2);
    w.Picture1_MouseUp(1, 0, afterX, (last.Top + last.Bottom) / 2);
    EXPECT_EQ(order(w), (std::vector<int>{1, 2, 5, 3, 4, 6}));

    // Released outside the canvas: the marker goes, the order stays.
    const ChordBox c2 = cell(w, 2);
    w.Picture1_MouseDown(1, 0, (c2.Left + c2.Right) / 2, (c2.Top + c2.Bottom) / 2);
    w.Picture1_MouseMove(1, 0, gapX, gapY);
    w.Picture1_MouseUp(1, 0, -100, gapY);
    EXPECT_EQ(order(w), (std::vector<int>{1, 2, 5, 3, 4, 6}));
    EXPECT_EQ(w.DropAfterChord, -1);

    // A right-button drag shows no marker.
    w.Picture1_MouseDown(2, 0, (c2.Left + c2.Right) / 2, (c2.Top + c2.Bottom) / 2);
    w.Picture1_MouseMove(2, 0, gapX, gapY);
    EXPECT_EQ(w.DropAfterChord, -1);
}

TEST_F(ChordPageTest, DraggingNearTheBottomScrollsOneRowAfterThePause)
{
    frmChordPage &w = pageOf(40);
    w.Option7[2]->setChecked(true);
    w.Option7_Click(2);
    ASSERT_TRUE(w.VScroll1->isVisibleTo(&w));
    const ChordBox b = cell(w, 1);
    w.Picture1_MouseDown(1, 0, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    const double h = w.Picture1->scaleHeight();
    w.Picture1_MouseMove(1, 0, 100, h - 100);
    // The pause runs on the event loop: nothing has scrolled yet.
    EXPECT_TRUE(w.edgeScrollPending());
    EXPECT_EQ(w.FirstVisible, 1);
    const int row = w.VScroll1->singleStep();
    w.fireEdgeScroll();
    EXPECT_EQ(w.FirstVisible, 1 + row);
    EXPECT_FALSE(w.edgeScrollPending());
    // A right-button drag never scrolls.
    w.Picture1_MouseMove(2, 0, 100, h - 100);
    EXPECT_FALSE(w.edgeScrollPending());
    w.Picture1_MouseUp(1, 0, 100, h - 100);
}

TEST_F(ChordPageTest, LabelsAreModifiedOnlyByEdits)
{
    frmChordPage &w = pageOf(2);
    ctx->shell.ChordPageModified = false;
    w.pageModel().PageChords[1].UserLabel1 = "verse";
    w.imgPopUp_MouseDown();
    EXPECT_TRUE(w.frmUserLabels->isVisibleTo(&w));
    EXPECT_EQ(w.txtUser[1]->text().toStdString(), "verse");
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    w.txtUser[2]->setText(QString(" ") + QString(60, QLatin1Char('x')) + " ");
    EXPECT_TRUE(ctx->shell.ChordPageModified);
    EXPECT_EQ(w.pageModel().PageChords[1].UserLabel2.trimmed(), std::string(50, 'x'));
    EXPECT_EQ(w.PageDiagramParams.ShowUserLabel2, kTrue);
    w.imgClose_Click();
    EXPECT_FALSE(w.frmUserLabels->isVisibleTo(&w));
    // Closing builds nothing anew: one fingering selector, one row of labels.
    EXPECT_EQ(w.frmUserLabels->findChildren<QComboBox *>().size(), 1);
    EXPECT_EQ(w.frmUserLabels->findChildren<QLabel *>().size(), 2u + 15u);
}

TEST_F(ChordPageTest, FingeringSelectorRebuildsTheSelectedChord)
{
    frmChordPage &w = pageOf(1);
    const char *captions[] = {"-", "1", "T", "2", "-", "-"};
    for (int i = 1; i <= 6; ++i)
        w.lblFingering[static_cast<size_t>(i)]->setText(captions[i - 1]);
    w.FingeringSlot = 3;
    w.cmbFingering->setCurrentText("3");
    w.cmbFingering_Click();
    EXPECT_EQ(w.pageModel().PageChords[1].Fingering[1].str(), "-132--        ");
    EXPECT_FALSE(w.lblFingering[0]->isVisibleTo(&w)); // the row stays hidden
    w.cmbFingering_LostFocus();
    EXPECT_EQ(w.lblFingering[0]->text().toStdString(), "Fingering");
    EXPECT_FALSE(w.cmbFingering->isVisibleTo(&w));
}

TEST_F(ChordPageTest, DisplayBoxesRedrawOnlyForThePlayer)
{
    frmChordPage &w = pageOf(2);
    w.show();
    int before = w.displayCount;
    w.chkDispNotes->setChecked(true); // from code: stored, not drawn
    EXPECT_EQ(w.displayCount, before);
    before = w.displayCount;
    QTest::mouseClick(w.chkDispNotes, Qt::LeftButton);
    EXPECT_EQ(w.displayCount, before + 1);
    EXPECT_EQ(w.PageDiagramParams.ShowNotes, kFalse);
    EXPECT_FALSE(w.ControlTouched);
}

TEST_F(ChordPageTest, DeletingChords)
{
    frmChordPage &w = pageOf(5);
    ctx->shell.ChordPageModified = false;
    const ChordBox b = cell(w, 3);
    w.Picture1_MouseDown(1, 0, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    w.Picture1_MouseUp(1, 0, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    w.Toolbar1_ButtonClick("DEL");
    EXPECT_EQ(order(w), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(tagOf(w.pageModel().PageChords[static_cast<size_t>(w.SelectedChord)]), 4);
    EXPECT_TRUE(ctx->shell.ChordPageModified);

    // The last chord goes in memory like any other; the file stays.
    frmChordPage &one = w;
    while (one.numChords() > 1)
        one.mnuChordItem_Click(46);
    ctx->shell.ChordPageModified = false;
    one.mnuChordItem_Click(46);
    EXPECT_EQ(one.numChords(), 0);
    EXPECT_TRUE(ctx->shell.ChordPageModified);
    EXPECT_TRUE(one.VScroll1->isHidden());
    EXPECT_TRUE(one.imgPopUp->isHidden());
    EXPECT_TRUE(one.lblComCapo->text().isEmpty());
    // Every toolbar button does nothing on an empty page.
    const size_t shown = boxes.size();
    one.Toolbar1_ButtonClick("SCP");
    EXPECT_EQ(boxes.size(), shown);
}

// Deleting the only chord leaves an empty page: a count of 0, no range of
// chords, empty information labels, no scroll bar; the frame still names
// the page.
TEST_F(ChordPageTest, DeletingTheOnlyChordLeavesAnEmptyPage)
{
    frmChordPage &w = pageOf(1);
    w.pageModel().ChordPageName = "Solo.vzc";
    w.RefreshPage();
    ASSERT_EQ(w.Label24->text().toStdString(), " 1 -  1 of  1");
    ASSERT_FALSE(w.lblCurAscii->text().isEmpty());
    w.mnuChordItem_Click(46);
    EXPECT_EQ(w.numChords(), 0);
    EXPECT_EQ(w.Label24->text().toStdString(), " 0 -  0 of  0");
    EXPECT_EQ(w.fraChordpage->title().toStdString(), "Chord Page: Solo.vzc   0 -  0 of  0");
    for (QLabel *l : {w.lblComCapo, w.lblComInstru, w.lblComTuning, w.lblCurAscii, w.lblCurCapo, w.lblCurInstru,
                      w.lblCurIntervals, w.lblCurNotes, w.lblCurTuning})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString() << ": " << l->text().toStdString();
    EXPECT_TRUE(w.VScroll1->isHidden());
}

// Save As renames the page at once wherever its name shows: the window's
// caption and the page frame's caption.
TEST_F(ChordPageTest, SaveAsShowsTheNewNameAtOnce)
{
    ctx->hooks.loaders["frmOpen1"] = [](AppContext &c) -> QWidget * { return new frmOpen1(c); };
    frmOpen1::setModalHandler([](frmOpen1 &d) {
        d.setText("x.vzc.vzc");
        d.Command1_Click();
    });
    frmChordPage &w = pageOf(2);
    w.pageModel().ChordPageName = "My Song.vzc";
    w.RefreshPage();
    ASSERT_EQ(w.fraChordpage->title().toStdString(), "Chord Page: My Song.vzc   1 -  2 of  2");
    w.mnuFileItem_Click(6);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text.rfind("Saved: ", 0), 0u) << boxes.back().text;
    EXPECT_EQ(w.windowTitle().toStdString(), "Chord Page: x.vzc");
    EXPECT_EQ(w.fraChordpage->title().toStdString(), "Chord Page: x.vzc.vzc   1 -  2 of  2");
    EXPECT_TRUE(ctx->folders().findExisting("\\Books\\Pages\\Chord\\x.vzc.vzc").has_value());
}

// A page name with accents (the program's Latin-1 text) is the file's UTF-8
// name on disk, and the messages about it spell it as typed.
TEST_F(ChordPageTest, AccentedPageNamesAreSavedAndSaidWithTheirLetters)
{
    frmChordPage &w = pageOf(4);
    w.pageModel().ChordPageName = "Balada Se\xF1or";
    w.mnuFileItem_Click(2);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string &said = boxes[0].text;
    EXPECT_EQ(said.rfind("Saved: ", 0), 0u) << said;
    EXPECT_NE(said.find("/Balada Se\xF1or.vzc!"), std::string::npos) << said;
    EXPECT_EQ(said.find('\xC3'), std::string::npos) << said;
    const std::filesystem::path file = folders.user() / "Books/Pages/Chord/Balada Se\xC3\xB1or.vzc";
    ASSERT_TRUE(std::filesystem::exists(file));

    // Read back damaged: the notice names the page as typed.
    const std::string whole = readFile(file);
    writeFile(file, whole.substr(0, whole.size() / 2));
    boxes.clear();
    w.pageModel().FullFilename = file;
    PageProgress none;
    w.ReadEChordPage(none);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Chord page \"Balada Se\xF1or.vzc\" is damaged", 0), 0u) << boxes[0].text;
}

TEST_F(ChordPageTest, SaveSaysSavedOnlyWhenWritten)
{
    frmChordPage &w = pageOf(2);
    w.pageModel().ChordPageName = "Jazz";
    w.mnuFileItem_Click(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Saved: ", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("Jazz.vzc!"), std::string::npos);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    EXPECT_TRUE(ctx->folders().findExisting("\\Books\\Pages\\Chord\\Jazz.vzc").has_value());

    // A name that is no single file: nothing written, and said so.
    boxes.clear();
    ctx->shell.ChordPageModified = true;
    w.pageModel().ChordPageName = "../Jazz";
    w.mnuFileItem_Click(2);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text.rfind("Error saving ", 0), 0u) << boxes.back().text;
    EXPECT_TRUE(ctx->shell.ChordPageModified);

    // A blank name shows only its own message.
    boxes.clear();
    w.pageModel().ChordPageName = "  ";
    w.mnuFileItem_Click(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No filename entered.  Nothing Saved.");
}

// A page read damaged is never written over without a yes: No keeps the
// file's bytes, Yes writes the page; Save As asks nothing more.
TEST_F(ChordPageTest, APageReadDamagedIsReplacedOnlyOnYes)
{
    std::vector<ChordDiagramRecord> four(1);
    for (int k = 1; k <= 4; ++k)
        four.push_back(pageChord(k));
    const std::string whole = EncodePage(ctx->foundation, four, 4);
    const std::string half = whole.substr(0, whole.size() / 2);
    const auto path = folders.writeUserFile("Books/Pages/Chord/Cut.vzc", half);
    frmChordPage &w = open();
    w.pageModel().FullFilename = path;
    w.pageModel().ChordPageName = "Cut.vzc";
    PageProgress none;
    w.ReadEChordPage(none);
    const int read = w.numChords();
    ASSERT_GE(read, 1);
    ASSERT_LT(read, 4);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("is damaged"), std::string::npos) << boxes[0].text;
    diagram->highlighted.push_back(pageChord(9));
    diagram->CopyChordToCP();
    ASSERT_EQ(w.numChords(), read + 1);
    const std::string counted = std::to_string(read) + (read == 1 ? " chord" : " chords");

    boxes.clear();
    answers = {dialogs::No};
    w.mnuFileItem_Click(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Chord page \"Cut.vzc\" was damaged when it was read: " + counted +
                  " could be read.  Saving replaces the file with this page.  Do you want to replace it?");
    EXPECT_EQ(readFile(path), half);
    EXPECT_TRUE(ctx->shell.ChordPageModified);

    boxes.clear();
    answers = {dialogs::Yes};
    w.mnuFileItem_Click(2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text.rfind("Saved: ", 0), 0u) << boxes[1].text;
    EXPECT_NE(readFile(path), half);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    // Written whole now: a later save asks nothing.
    boxes.clear();
    w.mnuFileItem_Click(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("Saved: ", 0), 0u) << boxes[0].text;
}

TEST_F(ChordPageTest, ImageCommandsNeedTheImageAction)
{
    frmChordPage &w = pageOf(1);
    EXPECT_FALSE(w.toolButtons["PBM"]->isEnabled());
    EXPECT_EQ(w.toolButtons["C2C"]->toolTip().toStdString(), "Not available in this version");
    EXPECT_FALSE(w.mnuChordItem[54]->isEnabled());
    ctx->shell.ChordPageModified = false;
    ASSERT_TRUE(ctx->windows.unload(&w));

    std::vector<int16_t> actions;
    ctx->hooks.ChordImageAction = [&](AppContext &c, int16_t a) {
        actions.push_back(a);
        EXPECT_EQ(tagOf(c.CurrentChordRecord), 2);
    };
    frmChordPage &again = pageOf(2);
    EXPECT_TRUE(again.toolButtons["SBM"]->isEnabled());
    const ChordBox b = cell(again, 2);
    again.Picture1_MouseDown(1, 0, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    again.Picture1_MouseUp(1, 0, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    again.Toolbar1_ButtonClick("PBM");
    again.Toolbar1_ButtonClick("SBM");
    again.mnuChordItem_Click(54);
    EXPECT_EQ(actions, (std::vector<int16_t>{0, 1, 2}));
}

TEST_F(ChordPageTest, ResetVoicingIndicationRenumbersQuietly)
{
    frmChordPage &w = pageOf(3);
    ctx->shell.ChordPageModified = false;
    w.pageModel().PageChords[2].VoicingNumber = 9;
    const int before = w.displayCount;
    w.Toolbar1_ButtonClick("RVI");
    EXPECT_EQ(w.pageModel().PageChords[2].VoicingNumber, 2);
    EXPECT_FALSE(ctx->shell.ChordPageModified);
    EXPECT_EQ(w.displayCount, before);
}

TEST_F(ChordPageTest, CommonInformationOfThePage)
{
    frmChordPage &w = pageOf(2);
    EXPECT_EQ(w.lblComCapo->text().toStdString(), "None");
    EXPECT_EQ(w.lblComTuning->text().toStdString(), "E A D G B E");
    ChordDiagramRecord capo = pageChord(3);
    for (int s = 1; s <= 6; ++s)
        capo.CapoPerString[static_cast<size_t>(s)] = 2;
    diagram->highlighted.push_back(capo);
    diagram->CopyChordToCP();
    EXPECT_EQ(w.lblComCapo->text().toStdString(), "Mixed");
}

TEST_F(ChordPageTest, TheHiddenSongSquarePlaysNothing)
{
    frmChordPage &w = pageOf(1);
    recorder->clear();
    // The square of canvas points 9090..9345 across, 3000..3255 down.
    w.Picture1_MouseDown(1, 0, 9200, 3100);
    w.Picture1_MouseUp(1, 0, 9200, 3100);
    EXPECT_TRUE(recorder->messages().empty());
}

TEST_F(ChordPageTest, PlayOnAnEmptyPageSilencesOnly)
{
    frmChordPage &w = open();
    recorder->clear();
    w.cmdPlayChord_Click();
    const std::vector<uint32_t> want = {PackShortMessage(0xB0, 0, 120, 0), PackShortMessage(0xB0, 0, 123, 0),
                                        PackShortMessage(0xB0, 0, 121, 0), PackShortMessage(0xB0, 0, 7, 127)};
    EXPECT_EQ(recorder->messages(), want);
}

// Reads the page "Slow" of six chords into the window; the read yields once
// it has worked 25 ms, which its first chord makes it do. `during` is called
// just before the read and `after` just after it. Returns whether the read
// was slowed.
bool ReadSlowPage(frmChordPage &w, AppContext &ctx, const std::function<void()> &during,
                  const std::function<void()> &after)
{
    w.pageModel().ChordPageName = "Slow";
    w.mnuFileItem_Click(2);
    const auto file = ctx.folders().findExisting("\\Books\\Pages\\Chord\\Slow.vzc");
    if (!file)
        return false;
    w.pageModel().FullFilename = *file;
    QProgressBar bar;
    bool slowed = false;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) {
        if (v >= 2 && !slowed) {
            slowed = true;
            QThread::msleep(30);
        }
    });
    BarProgress progress(&bar);
    during();
    w.ReadEChordPage(progress);
    after();
    return slowed;
}

// A click that arrives while a page is read waits until the read ends: its
// handler never runs in the middle of it.
TEST_F(ChordPageTest, AClickDuringAPageReadWaitsForItsEnd)
{
    frmChordPage &w = pageOf(6);
    bool reading = false;
    int midRead = 0;
    QPushButton other(QStringLiteral("Other"));
    other.show();
    QObject::connect(&other, &QPushButton::clicked, [&] { midRead += reading; });
    EXPECT_TRUE(ReadSlowPage(
        w, *ctx,
        [&] {
            postClick(&other);
            reading = true;
        },
        [&] { reading = false; }));
    EXPECT_EQ(w.numChords(), 6);
    EXPECT_EQ(midRead, 0);
}

// A close from the window manager while a page is read waits for the read's
// end: the window is still there when the read returns, and goes after it.
TEST_F(ChordPageTest, ACloseDuringAPageReadWaitsForItsEnd)
{
    frmChordPage &w = pageOf(6);
    w.show();
    QPointer<frmChordPage> alive(&w);
    bool openAfterRead = false;
    EXPECT_TRUE(ReadSlowPage(
        w, *ctx, [&] { QCoreApplication::postEvent(w.windowHandle(), new QCloseEvent); },
        [&] { openAfterRead = alive && alive->isVisible(); }));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(openAfterRead);
    EXPECT_EQ(w.numChords(), 6);
    for (int k = 0; k < 1000 && alive && alive->isVisible(); ++k) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(!alive || !alive->isVisible());
}

} // namespace
} // namespace qx::test

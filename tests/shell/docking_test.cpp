// The window table and the saved window positions.
#include "tests/shell/shelltest.h"

#include "foundation/rc4file.h"
#include "platform/twips.h"
#include "shell/arrange.h"
#include "shell/docking.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include "platform/bytefile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace qx::test {
namespace {

SavedWindowPosition Entry(const std::string &name, int top, int left, int wid, int ht, bool docked = false,
                          const std::string &code = "")
{
    SavedWindowPosition e;
    e.Name = name;
    e.Top = top;
    e.Left = left;
    e.Width = wid;
    e.Height = ht;
    e.Docked = docked;
    e.DockCode = code;
    return e;
}

WindowTable TableOf(std::vector<SavedWindowPosition> entries)
{
    WindowTable t;
    for (auto &e : entries)
        t.SavedWindows.push_back(e);
    t.SavedWindowCount = static_cast<int16_t>(entries.size());
    return t;
}

bool SameEntry(const SavedWindowPosition &a, const SavedWindowPosition &b)
{
    return a.Name == b.Name && a.Top == b.Top && a.Left == b.Left && a.Width == b.Width && a.Height == b.Height &&
           a.Docked == b.Docked && a.DockCode == b.DockCode;
}

TEST(WindowPositionsText, RowsAreWrittenInTheTaggedForm)
{
    const WindowTable t = TableOf({Entry("frmChordDiagram", 5235, 0, 9000, 4000, true, "A")});
    EXPECT_EQ(BuildWindowPositionsText(t), "<fn>frmChordDiagram</fn><top>5235</top><left>0</left><wid>9000</wid>"
                                           "<ht>4000</ht><doc>True</doc><loc>A</loc>}");
}

TEST(WindowPositionsText, TheTextRoundTrips)
{
    const WindowTable t =
        TableOf({Entry("fQXMain", 0, 0, 9600, 5235), Entry("frmChordDiagram", 5235, 0, 9600, 4000, true, "A"),
                 Entry("frmSMC", 1200, 3000, 7000, 5000)});
    WindowTable back;
    ParseWindowPositionsText(BuildWindowPositionsText(t), back);
    ASSERT_EQ(back.SavedWindowCount, 3);
    for (size_t i = 1; i <= 3; ++i)
        EXPECT_TRUE(SameEntry(back.SavedWindows[i], t.SavedWindows[i])) << i;
}

TEST(WindowPositionsText, UnsizedAndMinimisedEntriesFollowTheRules)
{
    // An entry without a size is not written; a negative place (a window
    // minimised at exit) is written at k x 400 for entry k.
    const WindowTable t = TableOf({Entry("fQXMain", 0, 0, 9600, 5235), Entry("fBook", 100, 100, 0, 3000),
                                   Entry("frmSMC", -48000, -48000, 7000, 5000)});
    WindowTable back;
    ParseWindowPositionsText(BuildWindowPositionsText(t), back);
    ASSERT_EQ(back.SavedWindowCount, 2);
    EXPECT_EQ(back.SavedWindows[2].Name, "frmSMC");
    EXPECT_EQ(back.SavedWindows[2].Top, 3 * 400);
    EXPECT_EQ(back.SavedWindows[2].Left, 3 * 400);
}

TEST(WindowPositionsText, TheReaderSkipsRowsWithoutWidthAndClampsSmallPlaces)
{
    const std::string text =
        "<fn>a</fn><top>1</top><left>1.4</left><wid>100</wid><ht>50</ht><doc>0</doc><loc></loc>}"
        "<fn>b</fn><wid>0</wid><doc>True</doc>}"
        "<fn>c</fn><doc>True</doc>}"
        "<fn>d</fn><wid></wid><doc>True</doc>}"
        "<fn> e </fn><top>7.5</top><left>2</left><wid>10.5</wid><ht>9</ht><doc>-1</doc><loc> A </loc>}";
    WindowTable t;
    ParseWindowPositionsText(text, t);
    ASSERT_EQ(t.SavedWindowCount, 2);
    EXPECT_EQ(t.SavedWindows[1].Name, "a");
    EXPECT_EQ(t.SavedWindows[1].Top, 0);  // 1 or less restores as 0
    EXPECT_EQ(t.SavedWindows[1].Left, 1); // 1.4 is above 1: the nearest whole twip
    EXPECT_FALSE(t.SavedWindows[1].Docked);
    EXPECT_EQ(t.SavedWindows[2].Name, "e");
    EXPECT_EQ(t.SavedWindows[2].Top, 8);    // 7.5 to the even neighbour
    EXPECT_EQ(t.SavedWindows[2].Width, 10); // 10.5 to the even neighbour
    EXPECT_TRUE(t.SavedWindows[2].Docked);
    EXPECT_EQ(t.SavedWindows[2].DockCode, "A");
}

TEST(WindowPositionsText, AnUnreadableTruthValueEndsTheReading)
{
    const std::string text = "<fn>a</fn><wid>100</wid><ht>50</ht><doc>False</doc>}"
                             "<fn>b</fn><wid>100</wid><ht>50</ht><doc>maybe</doc>}"
                             "<fn>c</fn><wid>100</wid><ht>50</ht><doc>True</doc>}";
    WindowTable t;
    ParseWindowPositionsText(text, t);
    ASSERT_EQ(t.SavedWindowCount, 1);
    EXPECT_EQ(t.SavedWindows[1].Name, "a");
}

TEST(WindowsOnTheScreen, APlaceIsKeptAsFarAsWhoseItIsAllows)
{
    // A twm frame: a border of 2 and a title bar of 19 above the inside.
    const QMargins twm(2, 21, 2, 2);
    const QRect screen(0, 0, 1024, 768), smaller(0, 0, 800, 600);
    const QSize scales(806, 530); // its frame 810 x 553
    const auto P = WindowPlace::Program, Y = WindowPlace::Player;
    struct Case {
        const char *what;
        WindowPlace place;
        QPoint corner;
        QSize inside;
        QMargins frame;
        QRect area;
        QPoint keptCorner;
        QSize keptSize;
    };
    const Case cases[] = {
        {"program's: on the screen", P, {48, 29}, scales, twm, screen, {48, 29}, scales},
        {"program's: partly off the right", P, {640, 100}, scales, twm, screen, {214, 100}, scales},
        {"program's: below the main window", P, {0, 480}, {775, 296}, twm, screen, {0, 449}, {775, 296}},
        {"program's: title bar above the top", P, {-2, -21}, scales, twm, screen, {0, 0}, scales},
        {"player's: partly off the right", Y, {640, 100}, scales, twm, screen, {640, 100}, scales},
        {"player's: a grip of the title bar on the left", Y, {-700, 100}, scales, twm, screen, {-700, 100}, scales},
        {"player's: title bar just above the bottom", Y, {100, 747}, scales, twm, screen, {100, 747}, scales},
        {"player's: title bar above the top", Y, {100, -5}, scales, twm, screen, {100, 0}, scales},
        {"player's: title bar below the bottom", Y, {100, 760}, scales, twm, screen, {100, 215}, scales},
        {"player's: nearly wholly off the left", Y, {-790, 100}, scales, twm, screen, {0, 100}, scales},
        {"player's: nearly wholly off the right", Y, {1000, 100}, scales, twm, screen, {214, 100}, scales},
        {"player's: beyond a smaller screen", Y, {900, 650}, scales, twm, smaller, {0, 47}, {796, 530}},
        {"player's: unframed, a grip on the screen", Y, {990, 100}, scales, {}, screen, {990, 100}, scales},
        {"player's: unframed, less than a grip", Y, {1000, 100}, scales, {}, screen, {218, 100}, scales},
        {"player's: a size larger than the screen", Y, {10, 10}, {1200, 900}, twm, screen, {0, 0}, {1020, 745}},
    };
    for (const Case &c : cases) {
        const QRect kept = KeptOnScreen(c.corner, c.inside, c.frame, c.area, c.place);
        EXPECT_EQ(kept, QRect(c.keptCorner, c.keptSize)) << c.what;
        // What is kept is kept again: no window is moved back and forth.
        EXPECT_EQ(KeptOnScreen(kept.topLeft(), kept.size(), c.frame, c.area, c.place), kept) << c.what;
        const QRect frame(kept.topLeft(), kept.size().grownBy(c.frame));
        EXPECT_TRUE(TitleBarReachable(frame, c.frame.top(), c.area)) << c.what;
    }
}

TEST(WindowsOnTheScreen, AMoveByNoMoreThanItsFrameIsTheWindowManagers)
{
    struct Case {
        const char *what;
        QPoint from, to;
        QMargins frame;
        bool byItsFrame;
    };
    const Case cases[] = {
        {"the frame's corner taken for the inside's", {0, 0}, {-2, -21}, {2, 21, 2, 2}, true},
        {"the inside's corner taken for the frame's", {0, 449}, {2, 470}, {2, 21, 2, 2}, true},
        {"on a screen scaled by 1.5, rounded", {0, 0}, {-2, -15}, {1, 14, 1, 1}, true},
        {"the player's move across the screen", {48, 29}, {638, 79}, {2, 21, 2, 2}, false},
        {"the player's move down by more than the frame", {48, 29}, {48, 60}, {2, 21, 2, 2}, false},
        {"the player's move to the side by more than the frame", {48, 29}, {40, 29}, {2, 21, 2, 2}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MovedByItsFrame(c.from, c.to, c.frame), c.byItsFrame) << c.what;
}

// A window shown with KeepOnScreenWhenShown, and the area it is kept in. The
// offscreen platform frames it with margins of 2 and tells of each change of
// its geometry only when the events are processed, as a window manager does.
class KeptWindow {
public:
    KeptWindow(QPoint at, QSize size)
    {
        w.resize(size);
        w.move(at);
        KeepOnScreenWhenShown(&w);
    }
    // Shows it and delivers what the platform tells: its exposure included.
    void show()
    {
        w.show();
        QCoreApplication::processEvents();
    }
    // The window system tells of the frame put at a place: the window
    // manager placing it, or the player moving it.
    void framePutAt(QPoint p)
    {
        w.windowHandle()->setFramePosition(p);
        QCoreApplication::processEvents();
        // What the filter asks for once that event is done.
        QCoreApplication::processEvents();
    }
    bool wholeOnTheScreen() const { return area().contains(w.frameGeometry()); }
    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QWidget w;
};

std::string FrameText(const QWidget &w)
{
    const QRect f = w.frameGeometry();
    return std::to_string(f.width()) + "x" + std::to_string(f.height()) + " at " + std::to_string(f.x()) + "," +
           std::to_string(f.y());
}

TEST(WindowsOnTheScreen, TheProgramsOwnMoveOfAShownWindowIsNotThePlayers)
{
    // Shown and hidden, then shown again where its frame reaches below the
    // screen: the program clamps it as it shows, a move of its own.
    const QRect area = KeptWindow::area();
    KeptWindow k({area.left() + 40, area.top() + 40}, {300, 200});
    k.show();
    ASSERT_TRUE(k.w.windowHandle()->isExposed());
    k.w.hide();
    k.w.move(area.left() + 40, area.bottom() - 100);
    k.show();
    ASSERT_TRUE(k.wholeOnTheScreen()) << FrameText(k.w);
    // The program grows it past the bottom and keeps it on the screen, as the
    // image editor fits itself to a diagram: the place is still the program's.
    k.w.resize(300, 400);
    ClampToScreen(&k.w);
    QCoreApplication::processEvents();
    EXPECT_TRUE(k.wholeOnTheScreen()) << FrameText(k.w);
}

TEST(WindowsOnTheScreen, AWindowManagersLatePlacementIsNotThePlayers)
{
    // The chord diagram window at the first start: shown below the main
    // window, its frame partly below the screen, the program clamps it; the
    // window manager's placement where it was shown is told only once the
    // window is exposed, further from the last place told than its frame.
    const QRect area = KeptWindow::area();
    const QPoint shownAt(area.left() + 40, area.bottom() - 100);
    KeptWindow k(shownAt, {300, 200});
    k.show();
    ASSERT_TRUE(k.w.windowHandle()->isExposed());
    ASSERT_TRUE(k.wholeOnTheScreen()) << FrameText(k.w);
    k.framePutAt(shownAt);
    EXPECT_TRUE(k.wholeOnTheScreen()) << FrameText(k.w);
}

TEST(WindowsOnTheScreen, ThePlayersMovePartlyOffTheScreenStays)
{
    const QRect area = KeptWindow::area();
    KeptWindow k({area.left() + 40, area.top() + 40}, {300, 200});
    k.show();
    ASSERT_TRUE(k.w.windowHandle()->isExposed());
    // Moved partly off the right edge, its title bar within reach.
    const QPoint movedTo(area.right() - 100, area.top() + 120);
    k.framePutAt(movedTo);
    EXPECT_EQ(k.w.frameGeometry().topLeft(), movedTo) << FrameText(k.w);
    // Kept there by the program's clamps too, and when it grows.
    ClampToScreen(&k.w);
    k.w.resize(320, 220);
    QCoreApplication::processEvents();
    EXPECT_EQ(k.w.frameGeometry().topLeft(), movedTo) << FrameText(k.w);
}

class DockingTest : public ::testing::Test, public ShellFixture {
protected:
    DockingTest()
    {
        installFakes();
        main = new QXMain(*ctx);
        main->move(0, 0);
        main->resize(640, 400);
        main->show();
    }
    fs::path positionsFile() const { return folders.user() / "dat" / "wdw.ebf"; }
    QXMain *main = nullptr;
};

TEST_F(DockingTest, SavingAndLoadingTheFileRoundTrips)
{
    QWidget *smc = ctx->loadWindow("frmSMC");
    smc->move(twipsToPixels(1500), twipsToPixels(900));
    smc->resize(twipsToPixels(6000), twipsToPixels(4500));
    SaveWindowPositions(*ctx);
    ASSERT_TRUE(fs::exists(positionsFile()));
    const WindowTable written = ctx->shell.dock;
    LoadWindowPositions(*ctx);
    ASSERT_EQ(ctx->shell.dock.SavedWindowCount, 2);
    for (size_t i = 1; i <= 2; ++i)
        EXPECT_TRUE(SameEntry(ctx->shell.dock.SavedWindows[i], written.SavedWindows[i])) << i;
    EXPECT_EQ(ctx->shell.dock.SavedWindows[2].Left, 1500);
    EXPECT_EQ(ctx->shell.dock.SavedWindows[2].Width, 6000);
}

TEST_F(DockingTest, TheFileIsEncipheredWithTheKeySetting)
{
    ctx->loadWindow("frmSMC");
    ctx->saveSetting("Keys", "WindowPositionsKey", "another key");
    SaveWindowPositions(*ctx);
    WindowTable t;
    ParseWindowPositionsText(DecryptHexText(readFile(positionsFile()), "another key"), t);
    EXPECT_EQ(t.SavedWindowCount, 2);
    // Read with the default key the file gives nothing.
    ctx->saveSetting("Keys", "WindowPositionsKey", "");
    LoadWindowPositions(*ctx);
    EXPECT_EQ(ctx->shell.dock.SavedWindowCount, 0);
}

TEST_F(DockingTest, AMissingFileRestoresNothing)
{
    LoadWindowPositions(*ctx);
    std::string which;
    RestoreWindowPositions(*ctx, which);
    EXPECT_EQ(which, "ALL");
    EXPECT_EQ(ctx->windows.count(), 1);
}

TEST_F(DockingTest, RestoreReopensInTheFilesOrderWithTheDefaultSizes)
{
    ctx->shell.dock = TableOf({Entry("fQXMain", 3000, 3000, 900, 900), Entry("frmChordPage", 600, 600, 0, 0),
                               Entry("fSglPicBox", 600, 600, 3000, 3000), Entry("fRevLookup", 300, 900, 4000, 0),
                               Entry("frmChordInfo", 600, 600, 3000, 3000), Entry("frmSMC", 900, 300, 5000, 300)});
    calls.clear();
    std::string all = "ALL";
    RestoreWindowPositions(*ctx, all);
    EXPECT_EQ(calls, (CallLog{"frmChordPage.Load", "fRevLookup.Load", "frmSMC.Load"}));
    const auto twips = [](QWidget *w) { return WindowTwips(w); };
    // Chord page: 11685 x 4500 by default.
    QWidget *page = ctx->window("frmChordPage");
    EXPECT_NEAR(twips(page).width, 11685, 15);
    EXPECT_NEAR(twips(page).height, 4500, 15);
    // Reverse lookup: the saved width, a height of 6570 by default.
    QWidget *rev = ctx->window("fRevLookup");
    EXPECT_NEAR(twips(rev).width, 4000, 15);
    EXPECT_NEAR(twips(rev).height, 6570, 15);
    // A height below 600 twips becomes 4120.
    EXPECT_NEAR(twips(ctx->window("frmSMC")).height, 4120, 15);
    EXPECT_NEAR(twips(ctx->window("frmSMC")).left, 300, 15);
    for (const char *name : {"frmChordPage", "fRevLookup", "frmSMC"})
        EXPECT_TRUE(ctx->window(name)->isVisible()) << name;
    // The main window keeps its own place and size.
    EXPECT_EQ(main->pos(), QPoint(0, 0));
    EXPECT_EQ(main->size(), QSize(640, 400));
}

TEST_F(DockingTest, ARestoredWindowIsKeptOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ctx->shell.dock = TableOf({Entry("frmSMC", 90000, 90000, 5000, 4000)});
    std::string all = "ALL";
    RestoreWindowPositions(*ctx, all);
    QWidget *w = ctx->window("frmSMC");
    ASSERT_NE(w, nullptr);
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                      << " in " << area.width() << "x" << area.height();
}

TEST_F(DockingTest, RegisteringReusesTheRowOfTheName)
{
    QWidget *a = ctx->loadWindow("fRevLookup");
    ctx->loadWindow("frmSMC");
    const std::string firstName = ctx->shell.dock.DockTable[1].FormName;
    EXPECT_EQ(firstName, "fRevLookup");
    EXPECT_EQ(ctx->shell.dock.DockTable[1].MainFormName, "fQXMain");
    ctx->windows.unload(a);
    // The row stays after the window unloads and is reused when it comes back.
    EXPECT_EQ(ctx->shell.dock.DockTable[1].FormName, "fRevLookup");
    ctx->loadWindow("fRevLookup");
    EXPECT_EQ(ctx->shell.dock.DockTable[1].FormName, "fRevLookup");
    EXPECT_EQ(ctx->shell.dock.DockTable[2].FormName, "frmSMC");
    EXPECT_TRUE(ctx->shell.dock.DockTable[3].FormName.empty());
    // The previous window procedure is always 0: docking is off.
    EXPECT_EQ(RegisterDockWindow(*ctx, ctx->window("frmSMC"), "B"), 0);
    EXPECT_TRUE(ctx->shell.dock.DockTable[2].Docked);
}

TEST_F(DockingTest, SortingFollowsTheLoadOrderAndDropsUnloadedWindows)
{
    QWidget *a = ctx->loadWindow("fRevLookup");
    ctx->loadWindow("frmSMC");
    ctx->loadWindow("fBook");
    ctx->windows.unload(a);
    SortDockTableByForms(*ctx);
    EXPECT_EQ(ctx->shell.dock.DockTable[1].FormName, "frmSMC");
    EXPECT_EQ(ctx->shell.dock.DockTable[2].FormName, "fBook");
    EXPECT_TRUE(ctx->shell.dock.DockTable[3].FormName.empty());
}

TEST_F(DockingTest, RestoreAllPutsTheChordDiagramWindowBelowTheMainWindow)
{
    auto *cd = dynamic_cast<QWidget *>(ctx->loadWindow("frmChordDiagram"));
    QWidget *smc = ctx->loadWindow("frmSMC");
    cd->show();
    smc->show();
    cd->move(500, 500);
    smc->move(300, 200);
    smc->setWindowState(Qt::WindowMinimized);
    RestoreAllWindows(*ctx);
    const QRect m = main->frameGeometry();
    EXPECT_EQ(cd->pos(), QPoint(m.left(), m.bottom() + 1));
    EXPECT_EQ(smc->pos(), QPoint(300, 200));
    EXPECT_FALSE(smc->windowState() & Qt::WindowMinimized);
}

TEST_F(DockingTest, CascadeStepsTheVisibleWindowsAndSkipsHiddenOnes)
{
    QWidget *smc = ctx->loadWindow("frmSMC");
    QWidget *hidden = ctx->loadWindow("fBook");
    QWidget *rev = ctx->loadWindow("fRevLookup");
    smc->show();
    rev->show();
    main->move(200, 200);
    hidden->move(77, 77);
    CascadeWindows(*ctx);
    EXPECT_EQ(main->pos(), QPoint(0, 0));
    EXPECT_EQ(smc->pos(), QPoint(twipsToPixels(420), twipsToPixels(420)));
    EXPECT_EQ(rev->pos(), QPoint(twipsToPixels(840), twipsToPixels(840)));
    EXPECT_EQ(hidden->pos(), QPoint(77, 77));
}

TEST_F(DockingTest, MinimisingAllOrAllButTheMainWindow)
{
    for (bool others : {false, true}) {
        QWidget *smc = ctx->loadWindow("frmSMC");
        QWidget *hidden = ctx->loadWindow("fBook");
        smc->show();
        main->showNormal();
        if (others)
            MinimizeOtherWindows(*ctx);
        else
            MinimizeAllWindows(*ctx);
        EXPECT_TRUE(smc->windowState() & Qt::WindowMinimized);
        EXPECT_TRUE(hidden->windowState() & Qt::WindowMinimized);
        EXPECT_FALSE(hidden->isVisible());
        EXPECT_EQ(static_cast<bool>(main->windowState() & Qt::WindowMinimized), !others);
        ctx->windows.unload(smc);
        ctx->windows.unload(hidden);
    }
}

// Records what happens to a window: the largest size it is given, and
// whether it is hidden or changes its state.
class WindowWatch : public QObject {
public:
    explicit WindowWatch(QWidget *w) : m_w(w) { w->installEventFilter(this); }
    QSize largest;
    int hides = 0;
    int stateChanges = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_w) {
            if (e->type() == QEvent::Resize)
                largest = largest.expandedTo(m_w->size());
            else if (e->type() == QEvent::Hide)
                ++hides;
            else if (e->type() == QEvent::WindowStateChange)
                ++stateChanges;
        }
        return false;
    }

private:
    QWidget *m_w;
};

std::string PositionRow(const std::string &name, int top, int left, int wid, int ht)
{
    return "<fn>" + name + "</fn><top>" + std::to_string(top) + "</top><left>" + std::to_string(left) + "</left><wid>" +
           std::to_string(wid) + "</wid><ht>" + std::to_string(ht) + "</ht><doc>False</doc><loc></loc>}";
}

TEST_F(DockingTest, AHugeFileIsReadOnlyAsFarAsTheWindowsNeed)
{
    // A known window first, then twenty thousand rows of unknown windows,
    // then a known window that lies far beyond anything we would write.
    std::string text = PositionRow("frmSMC", 900, 1500, 6000, 4500);
    for (int i = 0; i < 20000; ++i)
        text += PositionRow("stray" + std::to_string(i), 100, 100, 3000, 3000);
    text += PositionRow("fRevLookup", 600, 600, 4000, 5000);
    fs::create_directories(positionsFile().parent_path());
    writeFile(positionsFile(), EncryptToHexText(text, kMainWindowName));
    LoadWindowPositions(*ctx);
    const WindowTable &t = ctx->shell.dock;
    // Every row is at least as long as the shortest row above, and two
    // hexadecimal digits stand for each of its characters.
    const size_t shortest = PositionRow("stray0", 100, 100, 3000, 3000).size();
    EXPECT_LE(static_cast<size_t>(t.SavedWindowCount), kWindowPositionsReadLimit / 2 / shortest);
    ASSERT_GE(t.SavedWindowCount, 1);
    EXPECT_EQ(t.SavedWindows[1].Name, "frmSMC");
    EXPECT_EQ(t.SavedWindows[1].Width, 6000);
    for (size_t i = 2; i <= static_cast<size_t>(t.SavedWindowCount); ++i) {
        const SavedWindowPosition &e = t.SavedWindows[i];
        // Whole rows only: a row cut at the bound gives no entry.
        EXPECT_EQ(e.Name, "stray" + std::to_string(i - 2));
        EXPECT_EQ(e.Width, 3000);
        EXPECT_EQ(e.Height, 3000);
    }
}

TEST_F(DockingTest, RestoredSizesStayBetweenAUsableMinimumAndTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize least(twipsToPixels(kMinRestoredWidth), twipsToPixels(kMinRestoredHeight));
    struct Case {
        const char *what;
        int wid, ht;
    };
    const Case cases[] = {
        {"one by one twips", 1, 1},
        {"a sliver", 30, 2000},
        {"absurdly large", 2000000000, 2000000000},
        {"wide and flat", 2000000000, 700},
    };
    for (const Case &c : cases) {
        QWidget *smc = ctx->loadWindow("frmSMC");
        smc->show();
        WindowWatch watch(smc);
        ctx->shell.dock = TableOf({Entry("frmSMC", 300, 300, c.wid, c.ht)});
        std::string all = "ALL";
        RestoreWindowPositions(*ctx, all);
        const QSize size = smc->size();
        EXPECT_GE(size.width(), least.width()) << c.what;
        EXPECT_GE(size.height(), least.height()) << c.what;
        EXPECT_LE(size.width(), area.width()) << c.what;
        EXPECT_LE(size.height(), area.height()) << c.what;
        // Never larger than the screen, not even for a moment.
        EXPECT_LE(watch.largest.width(), area.width()) << c.what;
        EXPECT_LE(watch.largest.height(), area.height()) << c.what;
        EXPECT_TRUE(area.contains(smc->frameGeometry())) << c.what;
        // What is saved at the next exit is the usable size, not the odd one.
        SaveWindowPositions(*ctx);
        LoadWindowPositions(*ctx);
        bool found = false;
        for (size_t i = 1; i <= static_cast<size_t>(ctx->shell.dock.SavedWindowCount); ++i)
            if (ctx->shell.dock.SavedWindows[i].Name == "frmSMC") {
                found = true;
                EXPECT_GE(ctx->shell.dock.SavedWindows[i].Width, kMinRestoredWidth - 15) << c.what;
                EXPECT_GE(ctx->shell.dock.SavedWindows[i].Height, kMinRestoredHeight - 15) << c.what;
            }
        EXPECT_TRUE(found) << c.what;
        ctx->windows.unload(smc);
    }
    EXPECT_EQ(log(), "");
}

TEST_F(DockingTest, RestoringNeverHidesOrReshowsAShownWindow)
{
    // The load sequence has shown the chord diagram window before the
    // positions are restored; hiding it there loses it under a window manager.
    QWidget *cd = ctx->loadWindow("frmChordDiagram");
    cd->move(0, 420);
    cd->resize(640, 300);
    cd->show();
    WindowWatch watch(cd);
    ctx->shell.dock =
        TableOf({Entry("fQXMain", 0, 0, 9600, 6000), Entry("frmChordDiagram", 3000, 1500, 8000, 4000, true, "A")});
    std::string all = "ALL";
    RestoreWindowPositions(*ctx, all);
    EXPECT_EQ(watch.hides, 0);
    EXPECT_EQ(watch.stateChanges, 0);
    EXPECT_TRUE(cd->isVisible());
    EXPECT_EQ(cd->pos(), QPoint(twipsToPixels(1500), twipsToPixels(3000)));
    EXPECT_EQ(cd->size(), QSize(twipsToPixels(8000), twipsToPixels(4000)));
    // A minimised window still comes back in the normal state.
    cd->setWindowState(Qt::WindowMinimized);
    watch.hides = 0;
    RestoreWindowPositions(*ctx, all);
    EXPECT_FALSE(cd->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(watch.hides, 0);
}

class SaveTemporaryTest : public ::testing::Test, public ShellFixture {
protected:
    fs::path positionsFile() const { return folders.user() / "dat" / "wdw.ebf"; }
};

TEST_F(SaveTemporaryTest, ASaveCutShortLeavesATemporaryThatTheNextStartRemoves)
{
    // What a save has on the disk before it is renamed into place, kept as
    // a crash in the middle of the write would leave it.
    fs::create_directories(positionsFile().parent_path());
    std::vector<fs::path> during;
    ASSERT_TRUE(saveAtomically(positionsFile(), [&](QIODevice &d) {
        for (const auto &entry : fs::directory_iterator(positionsFile().parent_path()))
            during.push_back(entry.path());
        return d.write("ABCD", 4) == 4;
    }));
    ASSERT_EQ(during.size(), 1u) << "a temporary of a name the next start knows";
    const fs::path stale = during.front();
    const std::string tail = stale.filename().string().substr(positionsFile().filename().string().size());
    writeFile(stale, "AB");
    // The same kind of leftover deeper down, beside a chord page.
    const fs::path page = folders.user() / "Books" / "page.vzc";
    const fs::path stalePage = page.parent_path() / (page.filename().string() + tail);
    // Files of the user that only look alike stay.
    const std::vector<fs::path> kept = {positionsFile(), page, folders.user() / "dat" / "notes.qxsave-12345",
                                        folders.user() / "dat" / "wdw.ebf.backup"};
    for (const fs::path &p : kept) {
        fs::create_directories(p.parent_path());
        writeFile(p, "x");
    }
    writeFile(stalePage, "half a page");
    installFakes();
    Main(*ctx);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stalePage));
    for (const fs::path &p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
}

} // namespace
} // namespace qx::test

// The table of the program's windows drives the menus: a window's loader
// enables exactly the commands of its row, and its View item and toolbar
// button load and show it.
#include "tests/shell/shelltest.h"

#include "shell/programwindows.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QAction>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qx::test {
namespace {

// Gives each test a ShellFixture next to gtest, but builds no main window until start() is called,
// so a test can first change hooks or read the table without one.
class ProgramWindowsTest : public ::testing::Test, public ShellFixture {
protected:
    // Every hook is set before Main runs, so the main window it builds already sees a loader for
    // each table row and the chord page and book openers. An ASSERT here returns only from
    // start(), not from the test.
    void start()
    {
        installFakes();
        // Every window of the table has a loader, and the services its
        // commands need beside it are there.
        for (const WindowRow &row : kProgramWindows)
            if (!ctx->hasLoader(row.name))
                addWindowLoader(row.name);
        // Loads the chord page window by its key and shows it; if loadWindow gives null, nothing
        // is shown.
        ctx->hooks.AddChordPage = [](AppContext &c) {
            if (QWidget *page = c.loadWindow(WindowKey::ChordPage))
                page->show();
        };
        // The book opener works the same way: it loads by key and shows only a non-null window.
        ctx->hooks.OpenBookDialog = [](AppContext &c) {
            if (QWidget *book = c.loadWindow(WindowKey::Book))
                book->show();
        };
        // Main sets ctx->main; the assertion checks that before the pointer is kept for the
        // helpers below.
        Main(*ctx);
        ASSERT_NE(ctx->main, nullptr);
        main = ctx->main;
    }
    // Finds a toolbar action by the tag stored in its data. It returns nullptr when no button has
    // the tag, which the callers' ASSERT_NE checks catch.
    QAction *button(const char *tag) const
    {
        for (QAction *a : main->Toolbar1Buttons)
            if (a && a->data().toString() == QString::fromLatin1(tag))
                return a;
        return nullptr;
    }
    // Every menu item and toolbar button a window could enable.
    std::vector<QAction *> allCommands() const
    {
        // Collects every action a row could enable: the items of five menus, taken as index/action
        // pairs, and the toolbar buttons. It skips null entries and separators, and toolbar
        // buttons with no tag in their data.
        std::vector<QAction *> out;
        for (const auto *menu : {&main->mnuViewItem, &main->mnuBookItem, &main->mnuChordDiagramItem,
                                 &main->mnuToolsItem, &main->mnuHelpItem})
            for (const auto &[index, a] : *menu)
                if (a && !a->isSeparator())
                    out.push_back(a);
        for (QAction *a : main->Toolbar1Buttons)
            if (a && !a->isSeparator() && !a->data().toString().isEmpty())
                out.push_back(a);
        return out;
    }
    QXMain *main = nullptr;
};

// For each row, removing its loader must disable exactly that row's commands and give them the
// "not available" tooltip. Putting the loader back must restore every command's state to the
// baseline.
TEST_F(ProgramWindowsTest, AWindowsLoaderEnablesExactlyTheCommandsOfItsRow)
{
    start();
    // The commands each window enables, as the menus and toolbar have them.
    const std::map<std::string, std::vector<QAction *>> expected = {
        {"frmChordDiagram", {main->mnuViewItem[2], button("OCD")}},
        {"fRevLookup", {main->mnuViewItem[4], button("ORL")}},
        {"frmSMC", {main->mnuViewItem[6], button("OCS")}},
        {"frmScaleDiagram", {main->mnuViewItem[8], button("OSD")}},
        {"frmChordPage", {main->mnuViewItem[10], button("OCP")}},
        {"fBook", {main->mnuBookItem[0], main->mnuBookItem[1], button("OBK")}},
        {"frmChordInfo", {main->mnuChordDiagramItem[10]}},
        {"frmSetup", {main->mnuToolsItem[20]}},
        {"frmOpen1", {}},
        {"fSglPicBox", {}},
        {"frmPlayChord", {}},
        {"frmInetComm", {}},
        {"SndErrRpt", {}},
    };
    // The map must cover the whole table, so a row added without an entry here fails at once.
    ASSERT_EQ(expected.size(), kProgramWindows.size());
    const std::vector<QAction *> all = allCommands();
    // The baseline is taken while every row has a loader, so each row's own commands must be
    // enabled in it.
    main->updateCommandStates();
    std::map<QAction *, bool> before;
    for (QAction *a : all)
        before[a] = a->isEnabled();
    for (const WindowRow &row : kProgramWindows) {
        const auto want = expected.find(row.name);
        ASSERT_NE(want, expected.end()) << row.name;
        // A set removes duplicates. Rows such as frmOpen1 have an empty set, so removing their
        // loader must change no command at all.
        const std::set<QAction *> own(want->second.begin(), want->second.end());
        for (QAction *a : own) {
            ASSERT_NE(a, nullptr) << row.name;
            EXPECT_TRUE(a->isEnabled()) << row.name << " " << a->text().toStdString();
        }

        // The loader is copied before it is erased so it can be put back; at() cannot throw here
        // because start() added a loader for every row.
        const WindowLoader loader = ctx->hooks.loaders.at(row.name);
        ctx->hooks.loaders.erase(row.name);
        main->updateCommandStates();
        for (QAction *a : all) {
            const std::string what =
                std::string(row.name) + " " + a->text().toStdString() + " " + a->data().toString().toStdString();
            if (own.count(a)) {
                EXPECT_FALSE(a->isEnabled()) << what;
                EXPECT_NE(a->toolTip().toLower().toStdString().find("not available in this version"), std::string::npos)
                    << what;
            } else {
                EXPECT_EQ(a->isEnabled(), before[a]) << what;
            }
        }

        // Restoring and recomputing here means the next row starts from the same baseline instead
        // of inheriting this row's disabled commands.
        ctx->hooks.loaders[row.name] = loader;
        main->updateCommandStates();
        for (QAction *a : all)
            EXPECT_EQ(a->isEnabled(), before[a]) << row.name << " " << a->text().toStdString();
    }
}

TEST_F(ProgramWindowsTest, AViewItemOrToolbarButtonLoadsAndShowsItsRowsWindow)
{
    start();
    struct Case {
        QAction *command;
        const char *window;
    };
    const Case cases[] = {
        {main->mnuViewItem[2], "frmChordDiagram"},
        {main->mnuViewItem[4], "fRevLookup"},
        {main->mnuViewItem[6], "frmSMC"},
        {main->mnuViewItem[8], "frmScaleDiagram"},
        {main->mnuViewItem[10], "frmChordPage"},
        {button("OCD"), "frmChordDiagram"},
        {button("ORL"), "fRevLookup"},
        {button("OCS"), "frmSMC"},
        {button("OSD"), "frmScaleDiagram"},
        {button("OCP"), "frmChordPage"},
        {button("OBK"), "fBook"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.command, nullptr) << c.window;
        // A window may already be loaded by an earlier case that shares it, since a View item and
        // a button open the same window. Unloading it first makes each trigger prove it can load
        // the window itself.
        if (QWidget *open = ctx->window(c.window)) {
            ASSERT_TRUE(ctx->windows.unload(open)) << c.window;
        }
        c.command->trigger();
        QWidget *w = ctx->window(c.window);
        ASSERT_NE(w, nullptr) << c.window << " after " << c.command->text().toStdString();
        EXPECT_TRUE(w->isVisible()) << c.window;
        // Shown alone is not enough: a minimized window would also count as visible, so the
        // minimized flag is checked too.
        EXPECT_FALSE(w->windowState() & Qt::WindowMinimized) << c.window;
    }
    // A row without an opener of its own: its window is loaded and shown.
    ASSERT_EQ(windowRow(WindowKey::Setup).open, nullptr);
    // This opening runs its body straight away, with no deferral, so openWindowRow finishes before
    // the checks below.
    const WindowOpening direct{"test", false, [](const std::function<void()> &body) { body(); }};
    // The Setup row has no opener of its own, so this checks the fallback: the row's window is
    // loaded and shown directly.
    EXPECT_TRUE(main->openWindowRow(windowRow(WindowKey::Setup), direct));
    ASSERT_NE(ctx->window(WindowKey::Setup), nullptr);
    EXPECT_TRUE(ctx->window(WindowKey::Setup)->isVisible());
}

// The table's position and WindowKey agree: key i names row i. windowRowNamed returns the address
// of the table entry itself, not a copy.
TEST_F(ProgramWindowsTest, EveryKeyNamesItsRowAndEveryNameIsOnce)
{
    std::set<std::string> names;
    for (size_t i = 0; i < kProgramWindows.size(); ++i) {
        const WindowRow &row = kProgramWindows[i];
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_EQ(windowRowNamed(row.name), &row);
        EXPECT_STREQ(windowName(static_cast<WindowKey>(i)), row.name);
    }
    EXPECT_EQ(windowRowNamed("frmNoSuchWindow"), nullptr);
    // Lookups that no row matches give nullptr: an unknown name, an untagged toolbar tag, and View
    // index 3, which lies between the used indices 2 and 4.
    EXPECT_EQ(windowRowOf(CommandMenu::Toolbar, 0, "FTB"), nullptr);
    EXPECT_EQ(windowRowOf(CommandMenu::View, 3), nullptr);
}

} // namespace
} // namespace qx::test

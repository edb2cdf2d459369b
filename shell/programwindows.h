// The program's windows by key: one row per window that a loader makes, with
// its internal name, the menu items and toolbar buttons it enables, what its
// View item and toolbar button do, and how the window positions of the last
// run bring it back. The shell builds the menus' enablement and dispatch from
// these rows; the window's folder supplies the loader (app/wire_<folder>.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qx {

struct AppContext;
class QXMain;

enum class WindowKey : uint8_t {
    ChordDiagram,
    ReverseLookup,
    ScalesModesChords,
    ScaleDiagram,
    ChordPage,
    Book,
    OpenDialog,
    ChordInfo,
    ImageEditor,
    Setup,
    PlayChord,
    Transfer,
    ErrorReport,
};

// The menus whose items a window enables; Toolbar names a button by its tag.
enum class CommandMenu : uint8_t { None, View, Book, Chord, Tools, Toolbar };

// One menu item (menu and index) or toolbar button (tag). Beside the window's
// loader it may need a service: null when the loader is enough.
struct WindowCommand {
    CommandMenu menu = CommandMenu::None;
    int16_t index = 0;
    const char *tag = "";
    bool (*alsoNeeds)(const AppContext &) = nullptr;
};

// How a View item or toolbar button opens its window. The menu runs the
// steps in one handler; the toolbar runs each as a logged step of its own.
struct WindowOpening {
    const char *procedure;
    bool toolbar;
    std::function<void(const std::function<void()> &)> step;
    // A service the command needs is missing: the menu logs it, the toolbar's
    // step fails with it.
    void notAvailable(AppContext &ctx, const std::string &what) const;
};
// Opens (loads and shows) the window; false when there is nothing to bring
// to the front.
using WindowOpener = bool (*)(QXMain &, const WindowOpening &);

// The last run's positions reopen the window at start (0 keeps the window's
// own width or height), and "Restore All Windows" shows it again.
struct WindowReopen {
    bool atStart = false;
    int32_t width = 0;  // twips
    int32_t height = 0; // twips
    bool shownAfterRestore = false;
};

struct WindowRow {
    WindowKey key;
    // The object name, the key in the window positions file and in the log.
    const char *name;
    std::array<WindowCommand, 3> commands{};
    // Null: the window is loaded and shown.
    WindowOpener open = nullptr;
    WindowReopen reopen{};
};

// The services some commands need beside their window.
bool HavePanels(const AppContext &ctx);
bool HaveAddChordPage(const AppContext &ctx);
bool HaveOpenBookDialog(const AppContext &ctx);

// The openers of the View items and toolbar buttons (shell/commands.cpp).
bool OpenChordDiagramWindow(QXMain &main, const WindowOpening &how);
bool OpenReverseLookupWindow(QXMain &main, const WindowOpening &how);
bool OpenScalesModesChordsWindow(QXMain &main, const WindowOpening &how);
bool OpenScaleDiagramWindow(QXMain &main, const WindowOpening &how);
bool OpenChordPageWindow(QXMain &main, const WindowOpening &how);
bool OpenBookWindow(QXMain &main, const WindowOpening &how);

namespace windowrows {
using M = CommandMenu;
inline constexpr WindowCommand item(M menu, int16_t index, bool (*alsoNeeds)(const AppContext &) = nullptr)
{
    return {menu, index, "", alsoNeeds};
}
inline constexpr WindowCommand button(const char *tag, bool (*alsoNeeds)(const AppContext &) = nullptr)
{
    return {M::Toolbar, 0, tag, alsoNeeds};
}
} // namespace windowrows

// Adding a window: its row here, its loader under the row's key in its
// folder's app/wire_<folder>.cpp.
inline constexpr std::array<WindowRow, 13> kProgramWindows = [] {
    using namespace windowrows;
    using K = WindowKey;
    return std::array<WindowRow, 13>{{
        {K::ChordDiagram,
         "frmChordDiagram",
         {item(M::View, 2), button("OCD")},
         OpenChordDiagramWindow,
         {.shownAfterRestore = true}},
        {K::ReverseLookup,
         "fRevLookup",
         {item(M::View, 4), button("ORL")},
         OpenReverseLookupWindow,
         {.atStart = true, .height = 6570, .shownAfterRestore = true}},
        {K::ScalesModesChords,
         "frmSMC",
         {item(M::View, 6), button("OCS")},
         OpenScalesModesChordsWindow,
         {.atStart = true, .width = 7000, .height = 5000, .shownAfterRestore = true}},
        {K::ScaleDiagram,
         "frmScaleDiagram",
         {item(M::View, 8), button("OSD")},
         OpenScaleDiagramWindow,
         {.atStart = true, .width = 9585, .shownAfterRestore = true}},
        {K::ChordPage,
         "frmChordPage",
         {item(M::View, 10, HaveAddChordPage), button("OCP", HaveAddChordPage)},
         OpenChordPageWindow,
         {.atStart = true, .width = 11685, .height = 4500, .shownAfterRestore = true}},
        // A book window opens only with a book: none is open at start.
        {K::Book,
         "fBook",
         {item(M::Book, 0), item(M::Book, 1, HaveOpenBookDialog), button("OBK", HaveOpenBookDialog)},
         OpenBookWindow,
         {.shownAfterRestore = true}},
        {K::OpenDialog, "frmOpen1"},
        {K::ChordInfo, "frmChordInfo", {item(M::Chord, 10, HavePanels)}, nullptr, {.shownAfterRestore = true}},
        {K::ImageEditor, "fSglPicBox", {}, nullptr, {.shownAfterRestore = true}},
        {K::Setup, "frmSetup", {item(M::Tools, 20)}},
        {K::PlayChord, "frmPlayChord"},
        {K::Transfer, "frmInetComm"},
        {K::ErrorReport, "SndErrRpt"},
    }};
}();

// Row i is the row of key i.
constexpr bool RowsFollowKeys()
{
    for (size_t i = 0; i < kProgramWindows.size(); ++i)
        if (static_cast<size_t>(kProgramWindows[i].key) != i)
            return false;
    return true;
}
static_assert(RowsFollowKeys(), "the rows follow the order of WindowKey");

constexpr const WindowRow &windowRow(WindowKey key)
{
    return kProgramWindows[static_cast<size_t>(key)];
}

// The internal name of a window.
constexpr const char *windowName(WindowKey key)
{
    return windowRow(key).name;
}

// The row of an internal name, or null.
const WindowRow *windowRowNamed(std::string_view name);
// The row whose window a menu item or toolbar tag opens, or null.
const WindowRow *windowRowOf(CommandMenu menu, int16_t index, std::string_view tag = {});

} // namespace qx

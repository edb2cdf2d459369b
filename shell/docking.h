// The window table of the secondary windows and the saved window positions
// "\dat\wdw.ebf". Docking windows to the main window is off in this program:
// registering keeps a row per window name and the dock code, which "Restore
// All Windows" uses to put a window back beside the main window.
#pragma once

#include <QMargins>
#include <QRect>
#include <QtGlobal>
#include <array>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace qx {

struct AppContext;

struct DockTableRow {
    int32_t hWnd = 0;
    std::string DockCode;
    std::string FormName;
    bool Docked = false;
    std::string MainFormName;
    int32_t MainHwnd = 0;
    int32_t PrevWndProc = 0;
    int32_t Top = 0;  // twips
    int32_t Left = 0; // twips
};

struct SavedWindowPosition {
    std::string Name;
    int32_t Top = 0;    // twips
    int32_t Left = 0;   // twips
    int32_t Width = 0;  // twips, 0 = not recorded
    int32_t Height = 0; // twips, 0 = not recorded
    bool Docked = false;
    std::string DockCode;
    int16_t WindowState = 0;
    bool Visible = false;
};

inline constexpr int kDockRows = 21; // row 0 is the main window's
inline constexpr char kWindowPositionFile[] = "\\dat\\wdw.ebf";
inline constexpr char kMainWindowName[] = "fQXMain";
// The key of the positions file: a setting with the main window's name as
// its default.
inline constexpr char kWindowPositionsKeySetting[] = "WindowPositionsKey";

// How much of the positions file is read: a file of ours holds one row of
// about a hundred characters per window, two hexadecimal digits each.
inline constexpr size_t kWindowPositionsReadLimit = 64 * 1024;
// The smallest size a window is restored at (twips); a stored height below
// 600 is read as 4120 before this applies.
inline constexpr int kMinRestoredWidth = 1440;
inline constexpr int kMinRestoredHeight = 600;

struct WindowTable {
    std::array<DockTableRow, kDockRows> DockTable{};
    // Entries 1..SavedWindowCount (entry 0 unused).
    std::vector<SavedWindowPosition> SavedWindows{1};
    int16_t SavedWindowCount = 0;

    void clearSaved()
    {
        SavedWindows.assign(1, SavedWindowPosition{});
        SavedWindowCount = 0;
    }
};

// The plain text of the positions file for the entries (1..count of the
// table): one tagged row per entry with a width and a height above 0; a
// negative top or left becomes k x 400 for entry k.
std::string BuildWindowPositionsText(const WindowTable &table);
// Reads the rows of a deciphered positions file into the saved entries
// (cleared first). Stops at a row whose "doc" value is no truth value.
void ParseWindowPositionsText(const std::string &text, WindowTable &table);
// Reads a truth value: "True", "False" (any letter case) or a number (0 for
// False). Returns false for anything else.
bool ParseTruthValue(const std::string &text, bool &value);


// The key the positions file is enciphered with.
std::string WindowPositionsKey(const AppContext &ctx);

int32_t RegisterDockWindow(AppContext &ctx, QWidget *window, const std::string &code);
void UnregisterDockWindow(AppContext &ctx, QWidget *window);
void RepositionDockedWindows(AppContext &ctx, std::string &name);
void MoveDockedWindow(AppContext &ctx, int row);
void SortDockTableByForms(AppContext &ctx);
void RecordWindowPosition(AppContext &ctx, QWidget *window);
void SaveWindowPositions(AppContext &ctx);
void LoadWindowPositions(AppContext &ctx);
void RestoreWindowPositions(AppContext &ctx, std::string &name);

// Window geometry in twips: the frame's outer corner and the inside size,
// as Qt's saveGeometry keeps them.
struct TwipsGeometry {
    double left = 0, top = 0, width = 0, height = 0;
};
TwipsGeometry WindowTwips(const QWidget *window);
void SetWindowTwips(QWidget *window, const TwipsGeometry &g);
// Whose a window's place is: the program's own, or one the player chose (a
// move once the window was on the screen, or a saved place restored).
enum class WindowPlace { Program, Player };
// How much of a title bar's width must lie on the screen for the pointer to
// take it (pixels); also the bar's height taken before a window is framed.
inline constexpr int kTitleGrip = 32;
// A frame's title bar can be taken: its top on the area, its height and a
// grip of its width (the frame's whole width, when narrower) on it.
bool TitleBarReachable(const QRect &frame, int titleHeight, const QRect &area);
// Where a window (its frame's corner and its inside's size, the frame's
// margins around it) is kept in an area: the program's own place with the
// whole frame on the area; the player's as it is while its title bar can be
// reached. Otherwise, or when the area cannot hold its size, it is shrunk to
// the area and the frame moved onto it whole.
QRect KeptOnScreen(QPoint corner, QSize inside, const QMargins &frame, const QRect &area, WindowPlace place);
// A move by no more than the frame's margins: a window manager that takes
// the frame's corner for the inside's, or the reverse, as it answers the
// program. Once a window is on the screen, a move the window system tells of
// that is further from every place the program or the window manager put it
// at is the player's.
bool MovedByItsFrame(QPoint from, QPoint to, const QMargins &frame);
// Moves and, when larger than the screen, shrinks a top-level window so
// that it is kept (KeptOnScreen) in the available area of its screen.
void ClampToScreen(QWidget *window);
// The same each time the window is shown, and while a window manager frames,
// places and answers it: a window opens on the screen wherever it placed
// itself. The player's move (MovedByItsFrame) is never undone: the place is
// theirs from then on. The program's own moves, and the window manager's
// placement however late it is told, never make a place the player's.
void KeepOnScreenWhenShown(QWidget *window);
// Puts a window at a saved geometry, the player's place: the size kept
// between a usable minimum and its screen, the frame's corner where it was
// while its title bar can be reached on that screen. A shown window stays
// shown.
void RestoreWindowGeometry(QWidget *window, const TwipsGeometry &g);

} // namespace qx

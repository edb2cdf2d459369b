// The main window "fQXMain": its frame, menus, toolbar and image list, the
// load sequence that builds the running program, the commands of its menus
// and toolbar, the user modes and the orderly exit. The panels inside it
// (instrument panel, fretboard, chord lookup) come from the MainPanels
// interface when that subsystem is present.
#pragma once

#include "midi/patchlist.h"
#include "foundation/errorlog.h"
#include "foundation/instruments.h"
#include "shell/programwindows.h"
#include "shell/startwindows.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QToolBar;

namespace qx {

struct AppContext;
class Folders;
class ImageControl;
class MainPanels;
class ChordDiagramWindow;

// The toolbar's image list: 16 x 16 pictures by key, in the order added.
class ImageList {
public:
    void add(const std::string &key, const QImage &picture);
    bool contains(const std::string &key) const;
    // Throws RuntimeError 35601 "Element not found" for a missing key.
    const QImage &image(const std::string &key) const;
    int count() const { return static_cast<int>(m_keys.size()); }
    const std::vector<std::string> &keys() const { return m_keys; }
    void clear();

private:
    std::vector<std::string> m_keys;
    std::map<std::string, QImage> m_images;
};

// One row of the image list table: key, resource name, icon or bitmap.
struct ImageListEntry {
    const char *key;
    const char *resource;
    bool icon;
};
const std::array<ImageListEntry, 32> &ImageListEntries();

// One toolbar button: image key, tool tip, tag; an empty tag with no image
// is a separator.
struct ToolbarButtonSpec {
    const char *image;
    const char *toolTip;
    const char *tag;
};
const std::array<ToolbarButtonSpec, 16> &ToolbarButtonSpecs();

// The folder names under "\Instruments", in the folder list's order.
std::vector<std::string> InstrumentFolderNames(AppContext &ctx);

// The user mode presets of the Mode menu (index 0 Beginner, 1
// Intermediate, 2 Advanced) and their setting texts.
const char *ModeName(int16_t index);
// The menu index of a stored "Mode" text (exact), -1 for any other text.
int16_t ModeIndexOf(const std::string &mode);

// The address of the maker's contact page and web site (a setting each,
// with the built-in host as default), and the help page.
std::string MakerHost(const AppContext &ctx);
std::string ContactPageAddress(const AppContext &ctx);
std::string WebSiteAddress(const AppContext &ctx);
inline constexpr char kHelpFile[] = "\\help\\index.html";
// What the Help item says when the help file is missing (found false) or
// nothing can open it.
QString HelpNotOpenedText(const std::filesystem::path &file, bool found);
// A program-relative path in the program folder.
std::filesystem::path ProgramFilePath(const Folders &folders, const std::string &path);

// A control or window that is not there: an unset object (error 91).
template <typename T>
T *Need(T *p)
{
    if (!p)
        throw RuntimeError(ErrObjectNotSet);
    return p;
}

class QXMain : public QMainWindow, public InstrumentView {
    Q_OBJECT
public:
    explicit QXMain(AppContext &ctx);
    ~QXMain() override;

    AppContext &context() { return m_ctx; }

    // The load routine: runs once, from the start routine.
    void Form_Load();
    // The orderly exit; returns only when a save prompt was cancelled.
    void Exit_QX();
    // The exit in two halves, for an updater that must start between them:
    // the save prompts (false when one was cancelled), then the rest.
    bool ExitSavePrompts();
    void ExitAfterPrompts();

    // Menu and toolbar handlers.
    void mnuModeItem_Click(int16_t index);
    void mnuInstrumentList_Click(int16_t index);
    void mnuViewItem_Click(int16_t index);
    void mnuChordDiagramItem_Click(int16_t index);
    void mnuToolsItem_Click(int16_t index);
    void mnuWindowsItems_Click(int16_t index);
    void mnuDynamicItem_Click(int16_t index);
    void mnuHelpItem_Click(int16_t index);
    void mnuBookItem_Click(int16_t index);
    void Toolbar1_ButtonClick(const std::string &tag);
    void imgOEM_DblClick();
    void imgOEM2_DblClick();
    void imgBook_DblClick();
    void imgChord_DblClick();

    // Window openers.
    // What a View item or toolbar button of the row does: its opener, or
    // load and show; false when there is nothing to bring to the front.
    bool openWindowRow(const WindowRow &row, const WindowOpening &how);
    void UpdateSD();
    void ShowScalesModesChords();
    void ShowScaleDiagram();
    void ShowBook();
    // The book picture and toolbar button for an open or a closed book.
    void showBookState(bool open);

    // Steps of the load that build the menus, the image list and the toolbar.
    void BuildInstrumentMenu();
    void BuildImageList();
    void SetupToolbarButtons();
    void LoadCommandButtonPictures();

    // Enables the menu items and buttons whose windows exist.
    void updateCommandStates();
    // Puts the Instrument menu's check mark on the instrument applied (the
    // guitar when the chosen one could not be).
    void CheckShownInstrument();
    // Enables Close Book while a book is open.
    void updateBookCommands();

    // The splash window while the load runs.
    SplashWindow *splash() const { return m_splash; }

    // InstrumentView.
    std::string fretboardOrientation() const override;
    void setFretboardOrientation(const std::string &orientation) override;
    void FlipFretboardTB() override;
    void FlipFBLtoR() override;
    std::string dpiSuffix() const override;
    int16_t cgwSpanLimit() const override;
    void setCgwWidthMax(int16_t max) override;
    void setBassStringSpinnerMax(int16_t max) override;
    void setBassStringSpinnerValue(int16_t value) override;
    void setChordDiagramNumFrets(int16_t frets) override;
    void setChordWindowFullGrid(bool fullGrid) override;
    void clearNoteDoubling() override;
    void setNeckPicture(const QImage &picture) override;

    // Menus (item arrays by the index the handlers receive): "File" with
    // "Exit", "View" (the windows), "Instrument" (one item per instrument
    // folder), "Book", the chord pop-up, "Mode", "Tools", "Windows", the
    // partner's menu (mnuDynamic, shown with partner branding) and "Help".
    QMenu *mnuFile = nullptr;
    QMenu *mnuView = nullptr;
    QMenu *mnuInstrument = nullptr;
    QMenu *mnuBook = nullptr;
    QMenu *mnuChordDiagram = nullptr; // pop-up only
    // The chord menu at a screen position.
    void popupChordMenu(const QPoint &globalPos);
    QMenu *mnuMode = nullptr;
    QMenu *mnuTools = nullptr;
    QMenu *mnuWindows = nullptr;
    QMenu *mnuDynamic = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuExit = nullptr;
    std::map<int, QAction *> mnuViewItem;
    std::map<int, QAction *> mnuChordDiagramItem;
    std::map<int, QAction *> mnuToolsItem;
    std::map<int, QAction *> mnuWindowsItems;
    std::map<int, QAction *> mnuHelpItem;
    std::map<int, QAction *> mnuBookItem;
    std::array<QAction *, 3> mnuModeItem{};
    std::vector<QAction *> mnuInstrumentList;
    std::map<int, QAction *> mnuDynamicItem;
    QAction *mnuDynamicAction = nullptr;

    // The toolbar, its buttons 1..16 (separators included) and their
    // pictures by key.
    QToolBar *Toolbar1 = nullptr;
    std::array<QAction *, 17> Toolbar1Buttons{};
    ImageList ImageList1;

    // The hidden patch list: item text a patch name, item data its number.
    QComboBox *Combo11 = nullptr;
    // The patch chosen in the patch list (its number; 26 without a choice).
    int16_t selectedPatch() const;
    // The patch list as the MIDI routines read and select it.
    PatchList &patchList() { return *m_patchList; }
    // Partner logos and the book, chord page and song page pictures, at the
    // toolbar's right end; a double-click opens the partner's site, the book
    // window or the open chord page.
    ImageControl *imgOEM = nullptr;
    ImageControl *imgOEM2 = nullptr;
    ImageControl *imgBook = nullptr;
    ImageControl *imgChord = nullptr;
    ImageControl *imgSong = nullptr;

    // The panels, when that subsystem is present.
    std::unique_ptr<MainPanels> panels;

protected:
    void closeEvent(QCloseEvent *event) override;

    // Logs that a step needs a window or panel that does not exist yet.
    void logMissing(const std::string &what);
    // Runs a menu, toolbar or picture handler: a failure that reaches it is
    // logged under its procedure name and goes no further.
    void Handler(const char *procedure, const std::function<void()> &handler);
    // Runs the handler under Handler() whenever the action is triggered.
    void onTriggered(QAction *action, const char *procedure, std::function<void()> handler);

private:
    std::string m_orientation = "RU";
    std::unique_ptr<ComboPatchList> m_patchList;
    // What the load's step groups share.
    struct LoadRun {
        MainPanels *p = nullptr;
        ChordDiagramWindow *cd = nullptr;
    };
    // The load's step groups, in the order Form_Load runs them.
    void loadSplash(LoadRun &r);
    void loadMenus(LoadRun &r);
    void loadMidi(LoadRun &r);
    void loadInstrument(LoadRun &r);
    void loadFormulas(LoadRun &r);
    void loadFretWindow(LoadRun &r);
    void loadSliderAndMode(LoadRun &r);
    void loadSound(LoadRun &r);
    void loadNoteTables(LoadRun &r);
    void loadFormulaList(LoadRun &r);
    void loadStrings(LoadRun &r);
    void loadFirstVoicings(LoadRun &r);
    void loadErrorReport(LoadRun &r);
    void loadClosing(LoadRun &r);
    void loadBranding(LoadRun &r);
    void loadWindows(LoadRun &r);
    void progressPlus(int n);
    // Log that the panels or the chord diagram window are missing.
    bool needPanels(const LoadRun &r);
    ChordDiagramWindow *needChordWindow();

    void buildMenus();
    void buildPictures();
    void setButtonImage(int button, const std::string &key);
    // The chord size setting, as the load reads it.
    int16_t m_chordSize = 0;
    AppContext &m_ctx;
    QPointer<SplashWindow> m_splash;

protected:
    // Runs one statement of the load: a failure is logged ("QXMain",
    // "fMnLoad", StartupStep) and the load goes on.
    StepRunner Step;
};

} // namespace qx

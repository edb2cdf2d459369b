// The application context: created once in main() (tests make their own),
// it owns the module state of every subsystem that the shell knows and the
// hooks through which the shell loads and calls the windows of the later
// subsystems. A hook that is missing means that window or service does not
// exist yet: its menu item is disabled and start-up logs the step.
#pragma once

#include "theory/chordengine.h"
#include "theory/chordrecord.h"
#include "chord/diagramstate.h"
#include "foundation/context.h"
#include "midi/midiout.h"
#include "shell/branding.h"
#include "shell/docking.h"
#include "shell/interfaces.h"
#include "shell/programwindows.h"
#include "shell/windowlist.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace qx {

class QXMain;
struct AppContext;

// Values that start-up sets and the shell keeps (module data of the
// routines module).
struct ShellState {
    int32_t StartupStep = 0;
    bool DockingEnabled = false;
    // The screen: logical dots per inch and the picture variant suffix.
    double ScreenDpi = 96;
    std::string DpiSuffix;
    // The chord generation window's largest and smallest width in frets.
    std::array<int16_t, 2> CgwSpanLimits{6, 1};
    // The package the update service named; read by the start routine.
    std::string UpdaterFileName;
    bool ChordPageOpen = false;
    // The open chord page has unsaved changes.
    bool ChordPageModified = false;
    // The page file name (with ".vzc") typed in the last Add Chord Page dialog.
    std::string ChordPageFileName;
    bool BookOpen = false;
    bool BookModified = false;
    std::string BookFileName;
    // Set by a cancelled save prompt during the exit.
    bool CloseCancelled = false;
    // 1 Beginner, 2 Intermediate, 3 Advanced.
    int16_t UserMode = 3;
    // What the Help menu opens (program-relative).
    std::string HelpFile;
    // The error report window's outcome: -1 send (or closed), 0 declined.
    int16_t ErrorReportResult = 0;
    // True once the exit has ended the program (no second exit runs).
    bool Exiting = false;

    Branding branding;
    WindowTable dock;
};

// One window of a later subsystem: load (create, not show) it. The window
// enters the loaded-window list through AppContext::loadWindow.
using WindowLoader = std::function<QWidget *(AppContext &)>;

// Said when a close prompt's Yes could not save the book or the page.
inline constexpr char kBookNotSavedText[] = "The book could not be saved.  It stays open.";
inline constexpr char kPageNotSavedText[] = "The chord page could not be saved.  It stays open.";

struct ShellHooks {
    // Window loaders by internal name (the names of kProgramWindows).
    std::map<std::string, WindowLoader> loaders;
    void setLoader(WindowKey key, WindowLoader loader) { loaders[windowName(key)] = std::move(loader); }

    // The panels of the main window (instrument panel, chord lookup).
    std::function<std::unique_ptr<MainPanels>(AppContext &, QXMain &)> createPanels;

    // MIDI at start-up: the device choice with its sustain time, and the
    // patch selection once the patch list is filled.
    std::function<void(AppContext &)> ChooseMidiOutput;
    std::function<void(AppContext &)> SelectSavedPatch;
    // The interval timer of the player, stopped at exit.
    std::function<bool(AppContext &)> ApiTimerRunning;
    std::function<void(AppContext &)> StopApiTimer;

    // Chord pages and books: the save prompts of the exit (the answer comes
    // back through the argument), the page opener and the book routines.
    std::function<void(AppContext &, int16_t &answer)> Exit_ChordPage;
    std::function<void(AppContext &)> Exit_Book;
    std::function<void(AppContext &)> AddChordPage;
    std::function<void(AppContext &)> OpenBookDialog;
    std::function<void(AppContext &, QWidget *book, const std::filesystem::path &file)> OpenBook;
    // Writes the open book: true when the file was written.
    std::function<bool(AppContext &, QWidget *book)> SaveBook;

    // Online services.
    std::function<void(AppContext &, bool &showWindow)> CheckForUpdate;
    // Shows the error report window modally; returns ErrorReportResult.
    std::function<int16_t(AppContext &)> ShowErrorReport;
    std::function<bool(AppContext &, const std::filesystem::path &log)> UploadErrorLog;

    // The diagram image action on the current chord record.
    std::function<void(AppContext &, int16_t action)> ChordImageAction;
    // The image export: asks for a file and type, then saves the picture
    // under that name, under the companion name and as a 300 dpi copy.
    std::function<void(AppContext &, const std::string &name, const std::string &companion, const QImage &picture)>
        SaveDiagramImage;
};

struct AppContext {
    explicit AppContext(FoundationContext foundation);
    // Program folder of the executable, user folder and settings of the
    // environment.
    static std::unique_ptr<AppContext> fromEnvironment();

    FoundationContext foundation;
    ShellState shell;
    ChordEngineState chord;
    DiagramState diagrams;
    // The voicings of the last generation.
    GeneratedVoicings voicings;
    // The chord in hand.
    ChordDiagramRecord CurrentChordRecord;
    // The chord the image editor draws and the image action acts on, whoever
    // handed it over; it outlives the windows.
    ChordDiagramRecord ImageChordRecord;
    // The MIDI devices and the program's output (main() gives the real
    // devices, tests their own).
    std::unique_ptr<MidiOutApi> midiApi;
    std::unique_ptr<MidiOut> midi;
    LoadedWindows windows;
    ShellHooks hooks;

    // The main window once it exists.
    QXMain *main = nullptr;

    // State a subsystem keeps for the whole run, beyond the life of its
    // windows, by subsystem name; made on first use.
    std::map<std::string, std::shared_ptr<void>> modules;
    template <class T>
    T &moduleState(const std::string &name)
    {
        std::shared_ptr<void> &slot = modules[name];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

    Folders &folders() { return foundation.folders; }
    SettingsStore &settings() { return foundation.settings; }
    // A setting of the application "pelmora4".
    std::string getSetting(const std::string &section, const std::string &key,
                           const std::string &def = std::string()) const;
    void saveSetting(const std::string &section, const std::string &key, const std::string &value);

    bool hasLoader(const std::string &name) const { return hooks.loaders.count(name) != 0; }
    bool hasLoader(WindowKey key) const { return hasLoader(windowName(key)); }
    // The loaded window of that name, or null.
    QWidget *window(const std::string &name) const { return windows.find(name); }
    QWidget *window(WindowKey key) const { return window(windowName(key)); }
    // The loaded window of that name, loading it first when needed; null
    // when no loader exists or loading failed.
    QWidget *loadWindow(const std::string &name);
    QWidget *loadWindow(WindowKey key) { return loadWindow(windowName(key)); }
    // The chord diagram window when it is loaded.
    ChordDiagramWindow *chordDiagram() const;
    // The main window's panels once they exist.
    MainPanels *mainPanels() const;
};

} // namespace qx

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
#include "shell/windowlist.h"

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

// State of the main window's panels that the load sequence presets and the
// panels, the chord engine and the other windows read.
struct PanelState {
    std::string FretboardOrientation = "RU";
    std::array<bool, 4> CapoDragging{};       // 1..3
    std::array<int32_t, 4> CapoHomeLeft{};    // 1..3, twips
    std::array<int16_t, 4> CapoPosition{};    // 1..3
    std::array<int16_t, 13> EffectiveCapo{};  // 0..12
    int16_t CgwHomeHeight = 0;
    int16_t CgwHomeTop = 0;
    int16_t CgwFirstFret = 1;
    int16_t CgwSpan = 4;
    int16_t DotLabelMode = 0;
    bool AddedBassActive = false;
    int16_t AddedBassIndex = 0;
    bool TunerEditEnabled = false;
    // The main window's public NumFrets.
    int16_t NumFrets = 0;

    // The capos: element 0 the fret the capo stands on (0 = home), element
    // s the fret it holds on string s; CapoFretOffset(s) places the capo in
    // a diagram that starts at CgwFirstFret.
    std::array<int16_t, 13> CapoFrets1{};
    std::array<int16_t, 13> CapoFrets2{};
    std::array<int16_t, 13> CapoFrets3{};
    std::array<int16_t, 13> CapoFretOffset{};
    // Width in twips of the fret slider picture.
    int16_t CgwSliderWidth = 0;
    // The strings by open-string pitch, lowest first (1..NumStrings), and
    // the first BassStringCount of them (1..12, 0 for none).
    std::array<int16_t, 13> LowToHighStrings{};
    std::array<int16_t, 13> BassStrings{};
    // The chord in the chord lookup panel.
    std::string CurrentRoot;
    std::string CurrentFormulaName;
    std::string CurrentChordSymbol;
    int16_t CurrentFormulaIndex = 0;
    std::array<std::string, 27> MajorScaleNotes{};   // degrees 1..16
    std::array<std::string, 24> FormulaScaleNotes{}; // interval rows 1..23
    // Spelled tones of the chord in interval order, the added bass last.
    std::array<std::string, 27> ChordTones{};
    int16_t ChordToneCount = 0;
    std::array<int16_t, 27> ChordToneFlags{};       // interval row of each tone
    std::array<bool, 25> IntervalPresent{};         // rows 1..24
    // The added bass note.
    std::string AddedBassNote;
    std::string AddedBassText;
    std::string SlashText;
    int16_t AddedBassSlot = 0;
    int16_t BassToneIndex = 0;
    std::string BassToneName;
    bool BassIsChordTone = false;
    // The interval list the dots were drawn for, split for the voicing
    // evaluation (items 1..ChordIntervalCount; found flags its working state).
    std::string DotIntervals;
    std::array<std::string, 14> ChordIntervalList{};
    int16_t ChordIntervalCount = 0;
    std::array<bool, 14> ChordIntervalFound{};
    // False while a tuning button repeats its note; every play sets it True.
    bool StopTuningNote = true;
    // The string count the play commands hand to GetNoteList.
    int16_t PlayStringCount = 0;
    // False while a tuning is applied to the string rows: a retune does not redraw.
    bool UpdateDisplay = true;
};

// One window of a later subsystem: load (create, not show) it. The window
// enters the loaded-window list through AppContext::loadWindow.
using WindowLoader = std::function<QWidget *(AppContext &)>;

struct ShellHooks {
    // Window loaders by internal name ("frmChordDiagram", "fRevLookup",
    // "fBook", "frmChordPage", "frmScaleDiagram", "frmSMC", "frmChordInfo",
    // "fSglPicBox", "frmSetup", "SndErrRpt", ...).
    std::map<std::string, WindowLoader> loaders;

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
    // The open dialog of the Book menu: returns the typed name (empty after
    // Cancel) and the folder the dialog lists.
    std::function<std::string(AppContext &, std::filesystem::path &listFolder)> RunOpenBookDialog;
    std::function<void(AppContext &, QWidget *book, const std::filesystem::path &file)> OpenBook;
    std::function<void(AppContext &, QWidget *book)> SaveBook;

    // Online services.
    std::function<void(AppContext &, bool &showWindow)> CheckForUpdate;
    // Shows the error report window modally; returns ErrorReportResult.
    std::function<int16_t(AppContext &)> ShowErrorReport;
    std::function<bool(AppContext &, const std::filesystem::path &log)> UploadErrorLog;

    // The diagram image action on the current chord record.
    std::function<void(AppContext &, int16_t action)> ChordImageAction;
};

struct AppContext {
    explicit AppContext(FoundationContext foundation);
    // Program folder of the executable, user folder and settings of the
    // environment.
    static std::unique_ptr<AppContext> fromEnvironment();

    FoundationContext foundation;
    ShellState shell;
    PanelState panels;
    ChordEngineState chord;
    DiagramState diagrams;
    // The voicings of the last generation.
    GeneratedVoicings voicings;
    // The chord in hand.
    ChordDiagramRecord CurrentChordRecord;
    // The MIDI devices and the program's output (main() gives the real
    // devices, tests their own).
    std::unique_ptr<MidiOutApi> midiApi;
    std::unique_ptr<MidiOut> midi;
    LoadedWindows windows;
    ShellHooks hooks;

    // The main window once it exists.
    QXMain *main = nullptr;

    Folders &folders() { return foundation.folders; }
    SettingsStore &settings() { return foundation.settings; }
    // A setting of the application "pelmora4".
    std::string getSetting(const std::string &section, const std::string &key,
                           const std::string &def = std::string()) const;
    void saveSetting(const std::string &section, const std::string &key, const std::string &value);

    bool hasLoader(const std::string &name) const { return hooks.loaders.count(name) != 0; }
    // The loaded window of that name, or null.
    QWidget *window(const std::string &name) const { return windows.find(name); }
    // The loaded window of that name, loading it first when needed; null
    // when no loader exists or loading failed.
    QWidget *loadWindow(const std::string &name);
    // The chord diagram window when it is loaded.
    ChordDiagramWindow *chordDiagram() const;
};

} // namespace qx

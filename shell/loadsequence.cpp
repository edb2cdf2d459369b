// The main window's load routine: named groups of steps, each statement run
// by the load's step runner, which logs a failure with the current start-up
// step and goes on, so that start-up always reaches the main window.
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/instruments.h"
#include "foundation/numbers.h"
#include "platform/bytefile.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/busyyield.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "shell/appcontext.h"
#include "shell/arrange.h"
#include "shell/interfaces.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"
#include "shell/startwindows.h"
#include "resources/picturenames.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolBar>

namespace qx {

namespace {

// The windows are half built: the player's input waits for the load.
void Yield()
{
    // Called between load steps so that pending events are processed while the player's input
    // stays held back.
    YieldWithoutInput();
}

// Loads a program picture of the icon kind; here it only supplies the main window's icon.
QImage Icon16(const std::string &name)
{
    return ProgramPicture(name, PictureKind::Icon);
}

// Lets the window system put a shown window on the screen (at most a
// second; the load goes on either way).
void WaitUntilExposed(QWidget *w)
{
    QElapsedTimer waited;
    waited.start();
    // windowHandle() is null until the widget has a native window, so it is tested before
    // isExposed(); WaitForMoreEvents lets each call sleep up to 20 ms instead of spinning, and
    // user input is left queued.
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
}

} // namespace

void QXMain::logMissing(const std::string &what)
{
    // Records ErrObjectNotSet under QXMain/fMnLoad with the current StartupStep as its last field,
    // so a missing panel or window is logged and the load goes on.
    LogError(m_ctx.foundation, "QXMain", "fMnLoad", ErrObjectNotSet, what + " is " + kNotAvailable,
             std::to_string(m_ctx.shell.StartupStep));
}

void QXMain::BuildInstrumentMenu()
{
    std::vector<std::string> names;
    // If reading the folder names fails, names stays empty and the menu is left as it is.
    Step([&] { names = InstrumentFolderNames(m_ctx); });
    for (size_t i = 0; i < names.size(); ++i) {
        Step([&] {
            // Entry 0 is never created here and must already exist for at(0) below; later entries
            // are only appended past the list's end, so existing actions are reused. Example:
            // three names and one action create actions 1 and 2.
            if (i > 0 && i >= mnuInstrumentList.size()) {
                QAction *a = mnuInstrument->addAction(QString());
                a->setCheckable(true);
                // Captured by value so each action's handler passes its own position.
                const auto index = static_cast<int16_t>(i);
                onTriggered(a, "mnuInstrumentList_Click", [this, index] { mnuInstrumentList_Click(index); });
                mnuInstrumentList.push_back(a);
            }
        });
        Step([&] {
            QAction *a = mnuInstrumentList.at(i);
            // The caption is the bare folder name; "&" is no access key here.
            a->setText(toQ(ReplaceAll(names[i], "&", "&&")));
            // The data keeps the unescaped name; loadInstrument compares it with CurrentInstrument
            // to check the matching entry.
            a->setData(toQ(names[i]));
        });
    }
}

void QXMain::BuildImageList()
{
    Step([&] { ImageList1.clear(); });
    // Each picture is added in its own step, so one that fails to load leaves the others in the
    // list.
    for (const ImageListEntry &e : ImageListEntries())
        Step([&] {
            ImageList1.add(e.key, ProgramPicture(e.resource, e.icon ? PictureKind::Icon : PictureKind::Bitmap));
        });
}

void QXMain::SetupToolbarButtons()
{
    const auto &specs = ToolbarButtonSpecs();
    // Buttons are numbered 1..16 while the specs are 0-based (b - 1); Toolbar1Buttons is indexed
    // by b itself.
    for (int b = 1; b <= 16; ++b) {
        const ToolbarButtonSpec &s = specs[static_cast<size_t>(b - 1)];
        QAction *&a = Toolbar1Buttons[static_cast<size_t>(b)];
        // An empty tag marks a separator: the placeholder action is replaced at the same toolbar
        // position.
        if (std::string(s.tag).empty()) {
            // Style 3: a separator.
            Step([&] {
                QAction *sep = new QAction(Toolbar1);
                sep->setSeparator(true);
                // Inserted before the removal so that the separator takes the placeholder's spot;
                // the slot then holds the separator, so later reads of Toolbar1Buttons[b] get it.
                Toolbar1->insertAction(a, sep);
                Toolbar1->removeAction(a);
                delete a;
                a = sep;
            });
            continue;
        }
        Step([&] { setButtonImage(b, s.image); });
        Step([&] {
            // The tooltip text also serves as the action's text.
            a->setToolTip(QString::fromLatin1(s.toolTip));
            a->setText(QString::fromLatin1(s.toolTip));
        });
        Step([&] { a->setData(QString::fromLatin1(s.tag)); });
        // Button 2 is set up like the others but stays hidden.
        if (b == 2)
            Step([&] { a->setVisible(false); });
    }
}

void QXMain::LoadCommandButtonPictures()
{
    if (!panels) {
        logMissing("The instrument panel");
        return;
    }
    Step([&] { panels->loadCommandButtonPictures(); });
}

void QXMain::progressPlus(int n)
{
    // Without a splash, for example after it is unloaded, the advance is dropped.
    if (m_splash)
        m_splash->advance(n);
}

bool QXMain::needPanels(const LoadRun &r)
{
    // Logs on each call, so every group that needs the panels adds its own line; the plain `if
    // (p)` checks skip silently to avoid a second line.
    if (!r.p)
        logMissing("The instrument panel");
    return r.p != nullptr;
}

ChordDiagramWindow *QXMain::needChordWindow()
{
    // r.cd is only set from this in loadFormulas; earlier groups fetch the window themselves.
    ChordDiagramWindow *cd = m_ctx.chordDiagram();
    if (!cd)
        logMissing("The window frmChordDiagram");
    return cd;
}

void QXMain::loadSplash(LoadRun &r)
{
    AppContext &c = m_ctx;
    ShellState &sh = m_ctx.shell;
    MainPanels *p = r.p;
    // Window and splash.
    Step([&] { move(0, 0); });
    // Docking is written off in the preferences and cleared in the shell state together.
    Step([&] { c.saveSetting("Preferences", "Docking", "no"); });
    Step([&] { sh.DockingEnabled = false; });
    Step([&] {
        if (QWidget *init = c.windows.find(kInitWindowName))
            c.windows.unload(init);
    });
    Step([&] {
        // Registered with the window list so that the later unloads can find it.
        m_splash = new SplashWindow(c);
        c.windows.add(m_splash);
        m_splash->show();
    });
    Step([&] { Yield(); });
    // Need throws when the splash is missing, so each of these steps fails and logs on its own.
    // The bar runs 0..1000 and progressPlus moves it.
    Step([&] { Need(m_splash.data())->ProgressBar1->setMinimum(0); });
    Step([&] { Need(m_splash.data())->ProgressBar1->setMaximum(1000); });
    Step([&] { Need(m_splash.data())->ProgressBar1->setVisible(true); });
    Step([&] { Need(m_splash.data())->ProgressBar1->setValue(1); });
    Step([&] { Need(m_splash.data())->lblStatus->setText(QStringLiteral("Initializing...")); });
    // Regeneration closes; the window itself loads at step 11.
    Step([&] {
        // The temporary hold closes the gate and, marked keepClosed, leaves it closed when it is
        // destroyed at the end of the statement; generations stay blocked until loadFirstVoicings
        // releases it.
        if (ChordDiagramWindow *cd = c.chordDiagram())
            cd->holdRegeneration().keepClosed();
    });
    Step([&] { setWindowIcon(QIcon(QPixmap::fromImage(Icon16(pictureName(Pic::MainIcon))))); });
    Step([&] { sh.ChordPageOpen = false; });
    if (needPanels(r)) {
        Step([&] { p->prepareInfoToggle(); });
    }
}

void QXMain::loadMenus(LoadRun &r)
{
    AppContext &c = m_ctx;
    FoundationContext &f = m_ctx.foundation;
    MainPanels *p = r.p;
    // Menus, toolbar and panel pictures.
    BuildInstrumentMenu();
    BuildImageList();
    SetupToolbarButtons();
    Step([&] { updateCommandStates(); });
    LoadCommandButtonPictures();
    Step([&] { setFretboardOrientation("RU"); });
    if (needPanels(r))
        Step([&] { p->loadCapoMenuPicture(); });
    // Checked with `if (p)` so a missing panel is logged only once by the needPanels call above.
    if (p)
        Step([&] { p->clearCapoDragging(); });
    Step([&] { ReadInstrumentList(f); });
    if (needPanels(r))
        Step([&] { p->selectDotLabels(0); });
    Step([&] {
        const std::string name = windowName(WindowKey::ChordDiagram);
        // A missing loader or failed load is thrown as ErrObjectNotSet, which the step logs; later
        // groups then run without the chord diagram window.
        if (!c.hasLoader(name))
            throw RuntimeError(ErrObjectNotSet, "The window " + name + " is " + kNotAvailable);
        if (!c.loadWindow(name))
            throw RuntimeError(ErrObjectNotSet, ErrorText(ErrObjectNotSet) + " (" + name + ")");
    });
    Step([&] { setWindowTitle(QStringLiteral("Quexel")); });
}

void QXMain::loadMidi(LoadRun &)
{
    AppContext &c = m_ctx;
    ShellState &sh = m_ctx.shell;
    // MIDI output.
    Step([&] {
        // Without the hook the error is logged and no device is chosen.
        if (!c.hooks.ChooseMidiOutput)
            throw RuntimeError(ErrObjectNotSet,
                               std::string("No MIDI output device: the MIDI output is ") + kNotAvailable);
        c.hooks.ChooseMidiOutput(c);
    });
    Step([&] { c.diagrams.DiagramColors = {"215", "1418480", "0", "1418480"}; });
    // Later failures are logged with this step number.
    Step([&] { sh.StartupStep = 26; });
    Step([&] { Need(m_splash.data())->ProgressBar1->setValue(2); });
}

void QXMain::loadInstrument(LoadRun &r)
{
    AppContext &c = m_ctx;
    ShellState &sh = m_ctx.shell;
    FoundationContext &f = m_ctx.foundation;
    MainPanels *p = r.p;
    // Instrument.
    Step([&] { f.CurrentInstrument = c.getSetting("Preferences", "Instrument", kFallbackInstrument); });
    Step([&] {
        // Only the first entry whose data equals the name is checked; none is checked when no
        // folder matches.
        for (QAction *a : mnuInstrumentList)
            if (fromQ(a->data().toString()) == f.CurrentInstrument) {
                a->setChecked(true);
                break;
            }
    });
    Step([&] { InitInstrument(f, this, f.StringFirstFret); });
    // The guitar stands in for an instrument that could not be applied.
    Step([&] { CheckShownInstrument(); });
    if (needPanels(r)) {
        Step([&] { p->setInstrumentTitle(f.CurrentInstrument); });
        // Rows are hidden, capo pictures loaded, then the handles measured where they stand.
        Step([&] { p->hideUnusedStringRows(f.NumStrings); });
        Step([&] { p->loadCapoPictures(sh.DpiSuffix); });
        Step([&] { p->measureCapoHomes(); });
    }
    if (p)
        Step([&] { p->clearCapoPositions(); });
    if (p)
        Step([&] { p->hideUnusedCapoSegments(f.NumStrings); });
}

void QXMain::loadFormulas(LoadRun &r)
{
    MainPanels *p = r.p;
    AppContext &c = m_ctx;
    FoundationContext &f = m_ctx.foundation;
    // Formula table and diagram presets.
    Step([&] { ReadEFormulaFile(f, c.chord.Formulas, [&] { progressPlus(1); }); });
    // The reader takes a missing file for an empty table; the log says why
    // the formula list is empty.
    Step([&] {
        if (!FileExists(f.folders, FormulaFile))
            throw RuntimeError(ErrFileNotFound, ErrorText(ErrFileNotFound) + " (" + FormulaFile + ")");
    });
    // No formula record is current until a formula is chosen.
    Step([&] { c.chord.CurrentFormulaRecord = {}; });
    if (p)
        Step([&] { p->setDiagramFrets(f.DiagramFrets); });
    Step([&] {
        // One row of five diagrams, without offset.
        c.diagrams.DiagramRows = 1;
        c.diagrams.DiagramCols = 5;
        c.diagrams.DiagramOffsetX = 0;
        c.diagrams.DiagramOffsetY = 0;
    });
    r.cd = needChordWindow();
    ChordDiagramWindow *cd = r.cd;
    if (cd)
        Step([&] { cd->setCurChordHL(-1); });
    Step([&] {
        m_chordSize = 0;
        // Preset to 0 so a throwing conversion leaves size 0; values above 2 also fall back to 0.
        // Example: "5" gives 0, "1" gives 1.
        m_chordSize = StrictToInt16(c.getSetting("Preferences", "ChordSize", "0"));
        if (m_chordSize > 2)
            m_chordSize = 0;
    });
    if (cd)
        Step([&] { cd->selectChordSize(m_chordSize); });
    progressPlus(1);
}

void QXMain::loadFretWindow(LoadRun &r)
{
    AppContext &c = m_ctx;
    MainPanels *p = r.p;
    if (needPanels(r))
        Step([&] { p->measureCgwHome(); });
    Step([&] { c.voicings.VoicingCount = 0; });
    if (p)
        Step([&] { p->resetCgwFirstFret(); });
    // Fret labels 1..4 are bolded, one progress unit each.
    for (int i = 1; i <= 4; ++i) {
        if (p)
            Step([&] { p->boldFretLabel(static_cast<int16_t>(i)); });
        progressPlus(1);
    }
    // Sixteen progress units, each followed by a yield.
    for (int i = 0; i < 16; ++i) {
        progressPlus(1);
        Yield();
    }
}

void QXMain::loadSliderAndMode(LoadRun &r)
{
    AppContext &c = m_ctx;
    ShellState &sh = m_ctx.shell;
    FoundationContext &f = m_ctx.foundation;
    MainPanels *p = r.p;
    Step([&] {
        const std::string mode = c.getSetting("Preferences", "Mode", "Advanced");
        // UserMode 1 is set first, so an unknown mode name (index -1) keeps mode 1 without running
        // any mode handler.
        sh.UserMode = 1;
        const int16_t index = ModeIndexOf(mode);
        if (index >= 0)
            mnuModeItem_Click(index);
    });
    // After the mode's preset: the width the player chose in Setup wins over
    // the mode's own.
    if (p)
        Step([&] { p->presetCgwSpan(ValInt16(c.getSetting("Preferences", "NumSliderFrets", "4"))); });
    if (needPanels(r)) {
        // CgwSpanLimits[1] is passed as the minimum width and CgwSpanLimits[0] as the maximum.
        Step([&] { p->setupCgwSpinners(sh.CgwSpanLimits[1], sh.CgwSpanLimits[0], f.NumStrings); });
    }
}

void QXMain::loadSound(LoadRun &r)
{
    AppContext &c = m_ctx;
    ShellState &sh = m_ctx.shell;
    FoundationContext &f = m_ctx.foundation;
    MainPanels *p = r.p;
    ChordDiagramWindow *cd = r.cd;
    if (cd)
        Step([&] {
            const int v = ValInt16(c.getSetting("Preferences", "Click-to-Play", "1"));
            // Only 1 and 2 are kept; any other value sets click-to-play off. Example: "3" gives 0.
            cd->setClickPlay(static_cast<int16_t>(v == 1 || v == 2 ? v : 0));
        });
    Step([&] {
        std::vector<PatchItem> patches;
        // This runner logs failures inside the patch list read with the current StartupStep,
        // separately from the surrounding step.
        StepRunner runner(f, "QXMain", "fMnLoad", &sh.StartupStep);
        ReadPatchList(f.folders, patches, runner);
        // The list is cleared before filling; each item carries its patch number.
        ClearList(Combo11);
        for (const PatchItem &item : patches)
            AddListItem(Combo11, toQ(item.Name), item.Number);
    });
    Step([&] {
        if (!c.hooks.SelectSavedPatch)
            throw RuntimeError(ErrObjectNotSet, std::string("The patch selection is ") + kNotAvailable);
        c.hooks.SelectSavedPatch(c);
    });
    if (p)
        Step([&] { p->clearAddedBass(); });
    progressPlus(1);
    Yield();
    progressPlus(1);
    Yield();
    if (p) {
        Step([&] { p->hideStringBoundLists(); });
    }
    progressPlus(1);
    Yield();
}

void QXMain::loadNoteTables(LoadRun &r)
{
    AppContext &c = m_ctx;
    MainPanels *p = r.p;
    // Tables and lists.
    Step([&] {
        for (int block = 0; block < 6; ++block)
            Yield();
        // The spelling table is built after six yields, before the note table.
        BuildSpellingTable(c.chord.Tables);
    });
    progressPlus(1);
    Yield();
    Step([&] { BuildNoteTable(c.chord.Tables); });
    progressPlus(1);
    Yield();
    if (needPanels(r)) {
        Step([&] { p->fillRootList(); });
        Step([&] {
            // The callback runs after each added-bass entry, advancing the splash and yielding.
            p->fillAddedBassList([&] {
                progressPlus(1);
                Yield();
            });
        });
    }
}

void QXMain::loadFormulaList(LoadRun &r)
{
    AppContext &c = m_ctx;
    MainPanels *p = r.p;
    Step([&] { BuildIntervalTable(c.chord.Tables); });
    progressPlus(1);
    Yield();
    if (p) {
        Step([&] {
            p->listAllFormulas([&] {
                progressPlus(1);
                Yield();
            });
        });
        // List position 7 and the first formula entry are selected as the starting chord.
        Step([&] { p->selectRoot(7); });
        Step([&] { p->selectFormula(0); });
    }
}

void QXMain::loadStrings(LoadRun &r)
{
    FoundationContext &f = m_ctx.foundation;
    MainPanels *p = r.p;
    // Instrument panel and first voicings.
    if (needPanels(r))
        Step([&] { p->LoadNewInstrument(); });
    if (p)
        Step([&] { p->setTunerEditEnabled(false); });
    if (p)
        for (int i = 1; i <= f.NumStrings; ++i) {
            const auto s = static_cast<size_t>(i);
            progressPlus(1);
            Yield();
            Step([&] { p->showTuningOnStringRow(static_cast<int16_t>(s)); });
        }
    if (p)
        Step([&] {
            int16_t t = 0;
            const std::string path = "\\Instruments\\" + f.CurrentInstrument + "\\user.ini";
            // The file must both be found and exist; otherwise tuning 0 is selected.
            if (const auto file = f.folders.findExisting(path); file && FileExists(f.folders, path)) {
                ByteFile in;
                if (!in.open(*file, ByteFile::Mode::Read))
                    throw RuntimeError(ErrPathFileAccess);
                // The file's first 16-bit value is the tuning index.
                t = in.readI16();
                // A damaged file's index outside the table selects the first tuning.
                if (t > f.TuningCount || t < 0)
                    t = 0;
            }
            // An index the tuning list does not hold is an error; with an empty list even 0
            // throws, and no tuning is selected.
            if (t >= p->tuningCount())
                throw RuntimeError(ErrInvalidPropertyValue);
            p->selectTuning(t);
        });
}

void QXMain::loadFirstVoicings(LoadRun &r)
{
    AppContext &c = m_ctx;
    MainPanels *p = r.p;
    ChordDiagramWindow *cd = r.cd;
    progressPlus(1);
    if (cd)
        Step([&] { cd->setCurChordHL(1); });
    Step([&] { c.voicings.CurrentChordIndex = 1; });
    progressPlus(1);
    Yield();
    if (cd) {
        // The temporary hold closes the gate and, released, opens it when destroyed, so the calls
        // below run through it.
        Step([&] { cd->holdRegeneration().release(); });
        // The size read in loadFormulas is applied again now that the gate is open.
        Step([&] { cd->Option7_Click(m_chordSize); });
        Step([&] { cd->CreateChords(); });
        Step([&] {
            // DisplayChords takes the first index by reference; 0 starts at the beginning.
            int32_t first = 0;
            cd->DisplayChords(first);
        });
        // The highlight is set again after the display.
        Step([&] { cd->setCurChordHL(1); });
    }
    Step([&] { c.voicings.CurrentChordIndex = 1; });
    progressPlus(1);
    Step([&] { Need(m_splash.data())->ProgressBar1->setVisible(false); });
    // After this, progressPlus finds no splash unless the pointer still holds it.
    Step([&] { c.windows.unload(Need(m_splash.data())); });
    if (p)
        Step([&] { p->setTunerEditEnabled(true); });
}

void QXMain::loadErrorReport(LoadRun &)
{
    AppContext &c = m_ctx;
    ShellState &sh = m_ctx.shell;
    FoundationContext &f = m_ctx.foundation;
    // The error log of the previous run.
    Step([&] { sh.StartupStep = 60; });
    Step([&] { sh.ErrorReportResult = 0; });
    // Stays false when the check fails, which skips the report.
    bool haveLog = false;
    Step([&] { haveLog = FileExists(f.folders, kErrorLogPath); });
    // Without the error report window there is nobody to offer the log
    // to; that is no error, and the log stays for a later build.
    if (haveLog && c.hooks.ShowErrorReport) {
        Step([&] { f.SuppressErrorMessages = true; });
        Step([&] { sh.StartupStep = 62; });
        Step([&] { sh.ErrorReportResult = c.hooks.ShowErrorReport(c); });
        // Only a result of -1 leads to the upload; a failed step leaves the result 0.
        if (sh.ErrorReportResult == -1) {
            Step([&] { sh.StartupStep = 63; });
            Step([&] { f.SuppressErrorMessages = true; });
            Step([&] {
                if (!c.hooks.UploadErrorLog)
                    return;
                const auto log = f.folders.findExisting(kErrorLogPath);
                // An empty path is passed when the log cannot be found.
                const bool sent = c.hooks.UploadErrorLog(c, log ? *log : std::filesystem::path());
                // The log is removed only when it was sent and still exists.
                if (sent && FileExists(f.folders, kErrorLogPath))
                    f.folders.removeFile(kErrorLogPath);
            });
            Step([&] { sh.StartupStep = 64; });
            Step([&] { f.SuppressErrorMessages = false; });
            // A log that was not sent stays for the next start.
        }
    }
}

void QXMain::loadClosing(LoadRun &r)
{
    AppContext &c = m_ctx;
    ShellState &sh = m_ctx.shell;
    FoundationContext &f = m_ctx.foundation;
    ChordDiagramWindow *cd = r.cd;
    // Closing steps.
    Step([&] { sh.StartupStep = 65; });
    Step([&] { f.SuppressErrorMessages = false; });
    Step([&] {
        // Checked because the splash may already be gone after loadFirstVoicings.
        if (m_splash)
            c.windows.unload(m_splash);
    });
    if (cd)
        Step([&] { cd->holdRegeneration().release(); });
}

void QXMain::loadBranding(LoadRun &)
{
    ShellState &sh = m_ctx.shell;
    FoundationContext &f = m_ctx.foundation;
    const Branding &b = sh.branding;
    // Without OEM branding the logos, help entry and dynamic menu are left untouched.
    if (b.OemBrandingPresent) {
        Step([&] { imgOEM->setPicture(LoadPictureFile(f.folders, "\\qxo\\" + b.OemStrings.logo1)); });
        Step([&] { imgOEM->setVisible(true); });
        Step([&] { imgOEM->setToolTip(toQ(b.OemStrings.ToolTip1)); });
        if (!b.OemStrings.logo2.empty()) {
            Step([&] { imgOEM2->setPicture(LoadPictureFile(f.folders, "\\qxo\\" + b.OemStrings.logo2)); });
            Step([&] { imgOEM2->setVisible(true); });
            Step([&] { imgOEM2->setToolTip(toQ(b.OemStrings.ToolTip2)); });
        }
        Step([&] { mnuHelpItem[14]->setEnabled(true); });
        Step([&] { mnuHelpItem[14]->setText(toQ(b.OemStrings.www1_lbl)); });
        Step([&] { mnuHelpItem[14]->setVisible(true); });
        Step([&] { mnuDynamicAction->setEnabled(true); });
        Step([&] { mnuDynamicAction->setVisible(true); });
        Step([&] { mnuDynamic->setTitle(toQ(b.OemStrings.menu_name)); });
        // Indexes 0..19 read OemMenu rows 1..20; blank rows are skipped. Example: i = 0 reads row
        // 1.
        for (int i = 0; i <= 19; ++i) {
            const OemMenuEntry &row = b.OemMenu[static_cast<size_t>(i + 1)];
            if (Trim(row.menu_item).empty())
                continue;
            Step([&] {
                QAction *a = nullptr;
                // An existing action is reused; a new one goes before the first entry found with a
                // higher index, or at the end when there is none.
                if (const auto it = mnuDynamicItem.find(i); it != mnuDynamicItem.end()) {
                    a = it->second;
                } else {
                    // Entries stand in the order of their indexes.
                    QAction *before = nullptr;
                    for (const auto &[j, other] : mnuDynamicItem)
                        if (j > i) {
                            before = other;
                            break;
                        }
                    a = new QAction(mnuDynamic);
                    mnuDynamic->insertAction(before, a);
                    mnuDynamicItem[i] = a;
                    // i is captured by value so each item reports its own index.
                    onTriggered(a, "mnuDynamicItem_Click",
                                [this, i] { mnuDynamicItem_Click(static_cast<int16_t>(i)); });
                }
                a->setText(toQ(row.menu_item));
                a->setEnabled(true);
                a->setVisible(true);
            });
        }
    }
}

void QXMain::loadWindows(LoadRun &r)
{
    AppContext &c = m_ctx;
    MainPanels *p = r.p;
    ChordDiagramWindow *cd = r.cd;
    if (p)
        Step([&] { p->DrawCGW(); });
    // Sized before it shows, so that the window system places it by its
    // frame's corner.
    Step([&] {
        // WA_Resized is unset while no size has been given, so only then is the hint applied.
        if (!testAttribute(Qt::WA_Resized))
            resize(sizeHint());
    });
    Step([&] { show(); });
    // Its frame, below which the chord diagram window goes, is known once
    // the window is on the screen.
    Step([&] { WaitUntilExposed(this); });
    if (cd)
        Step([&] {
            // Need throws when the window is not a QWidget, and the step logs it.
            QWidget *cdw = Need(dynamic_cast<QWidget *>(cd));
            const QRect outer = frameGeometry();
            // The frame's extra width is subtracted so the outer widths match. Example: an outer
            // width of 1200 and 16 of frame give a client width of 1184.
            const int extra = cdw->frameGeometry().width() - cdw->width();
            cdw->resize(std::max(1, outer.width() - extra), cdw->height());
            // A nested step: its failure is logged and the placement goes on.
            Step([&] { cd->UpdateBassAndLeadToneOptions(); });
            // Placed directly under the main window's frame.
            cdw->move(outer.left(), outer.top() + outer.height());
            cdw->show();
        });
    // Stored positions are loaded and restored for all windows, so they override the placement
    // above.
    Step([&] { LoadWindowPositions(c); });
    Step([&] {
        std::string all = "ALL";
        RestoreWindowPositions(c, all);
    });
}

void QXMain::Form_Load()
{
    // The load's step groups, in the order they run.
    struct Group {
        const char *name;
        void (QXMain::*run)(LoadRun &);
    };
    // Each group only logs its failures and returns nothing, so every group runs in this order.
    static constexpr Group kGroups[] = {
        {"splash", &QXMain::loadSplash},
        {"menus", &QXMain::loadMenus},
        {"MIDI", &QXMain::loadMidi},
        {"instrument", &QXMain::loadInstrument},
        {"formulas", &QXMain::loadFormulas},
        {"fret window", &QXMain::loadFretWindow},
        {"slider and mode", &QXMain::loadSliderAndMode},
        {"sound", &QXMain::loadSound},
        {"note tables", &QXMain::loadNoteTables},
        {"formula list", &QXMain::loadFormulaList},
        {"strings", &QXMain::loadStrings},
        {"first voicings", &QXMain::loadFirstVoicings},
        {"error report", &QXMain::loadErrorReport},
        {"closing", &QXMain::loadClosing},
        {"branding", &QXMain::loadBranding},
        {"windows", &QXMain::loadWindows},
    };
    // The window stays while the load yields; a close waits for its end.
    const BusyRun busy(this);
    // The chord window starts null; loadFormulas fills it, so groups before it see none.
    LoadRun run{panels.get(), nullptr};
    for (const Group &g : kGroups)
        (this->*g.run)(run);
}

} // namespace qx

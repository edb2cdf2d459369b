#include "tests/shell/shelltest.h"

#include "factory/factorysource.h"
#include "foundation/numbers.h"
#include "foundation/tunings.h"
#include "shell/branding.h"
#include "shell/docking.h"
#include "shell/pictures.h"
#include "platform/twips.h"
#include "theory/notetables.h"
#include "shell/qxmain.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTextEdit>
#include <algorithm>

namespace fs = std::filesystem;

namespace qx::test {

bool Contains(const CallLog &log, const std::string &call)
{
    return std::find(log.begin(), log.end(), call) != log.end();
}

// Gives the position of the first matching entry, or -1 if there is none; for {"A","B","A"} and
// "A" it returns 0.
int IndexOf(const CallLog &log, const std::string &call)
{
    const auto it = std::find(log.begin(), log.end(), call);
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

// Creates the target first. The copy is recursive and replaces files of the same name that already
// exist in the target.
void CopyTree(const fs::path &from, const fs::path &to)
{
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Builds the factory program data only once per process: the static initializer runs on the first
// call, and later fixtures copy from this folder instead of building it again.
const fs::path &FactoryProgramFolder()
{
    // Static, so the temporary directory, and the files in it, last until the process ends rather
    // than being deleted on return.
    static QTemporaryDir dir;
    static const fs::path folder = [] {
        const fs::path p = fs::path(dir.path().toStdString()) / "program";
        fs::create_directories(p);
        factory::WriteProgramData(factory::LoadFactorySource(fs::path(QX_SOURCE_DIR) / "factory"), p);
        return p;
    }();
    return folder;
}

// Links the built bin folder instead of copying it. create_directory_symlink throws if program/bin
// already exists, so this can run only once per program folder.
void AddBuiltLibrariesAndBanner(const fs::path &program)
{
    const fs::path built = QX_PROGRAM_DIR;
    fs::create_directory_symlink(built / "bin", program / "bin");
    fs::copy_file(built / "quexel_3.bmp", program / "quexel_3.bmp", fs::copy_options::overwrite_existing);
}

// ---- panels ----------------------------------------------------------------

FakePanels::FakePanels(AppContext &ctx, CallLog &log) : m_ctx(ctx), m_log(log), m_widget(new QWidget)
{
    // Every child below is parented to m_widget, so deleting it, or the window it is later placed
    // in, also deletes them all.
    QWidget *w = m_widget;
    w->setMinimumSize(600, 300);
    // Each list logs "<name>_Click" whenever its current index changes, unless its signals are
    // blocked, as the fill methods below do.
    auto combo = [&](const char *name) {
        auto *c = new QComboBox(w);
        QObject::connect(c, &QComboBox::currentIndexChanged, w,
                         [this, name](int) { m_log.push_back(std::string(name) + "_Click"); });
        return c;
    };
    Combo2 = combo("Combo2");
    Combo4 = combo("Combo4");
    Combo5 = combo("Combo5");
    Combo6 = combo("Combo6");
    Combo8 = combo("Combo8");
    Combo9 = combo("Combo9");
    // The three spinners start at a range of 0 to 30; setupCgwSpinners narrows that range later.
    for (size_t k = 0; k < 3; ++k) {
        udCGW[k] = new UpDown(w);
        udCGW[k]->setRange(0, 30);
        QObject::connect(udCGW[k], &UpDown::valueChanged, w,
                         [this, k](int) { m_log.push_back("udCGW_Change(" + std::to_string(k) + ")"); });
    }
    udNumBassStrs = new UpDown(w);
    auto *dotsBox = new QWidget(w);
    for (size_t i = 0; i < 4; ++i) {
        optDots[i] = new QRadioButton(dotsBox);
        // Only the button being turned on logs a click. Moving the choice between buttons that
        // share dotsBox logs one click, not the toggle-off as well.
        QObject::connect(optDots[i], &QRadioButton::toggled, w, [this, i](bool on) {
            if (on)
                optDots_Click(static_cast<int16_t>(i));
        });
    }
    for (size_t i = 0; i < ckbChordFilter.size(); ++i) {
        ckbChordFilter[i] = new QCheckBox(w);
        QObject::connect(ckbChordFilter[i], &QCheckBox::toggled, w,
                         [this, i](bool) { m_log.push_back("ckbChordFilter_Click(" + std::to_string(i) + ")"); });
    }
    chkCompleteForm = new QCheckBox(w);
    // String rows use indices 1 to 12 and leave slot 0 empty. The capo arrays below also use slot
    // 0, as the home position.
    for (size_t s = 1; s <= 12; ++s) {
        Text1[s] = new QLineEdit(w);
        cmdTuning[s] = new QPushButton(w);
        udFBTuner[s] = new UpDown(w);
        udFBTuner[s]->setRange(0, 240);
        imgUp[s] = new ImageControl(w);
        imgDown[s] = new ImageControl(w);
    }
    for (size_t s = 0; s <= 12; ++s) {
        imgCapo1[s] = new ImageControl(w);
        imgCapo2[s] = new ImageControl(w);
        imgCapo3[s] = new ImageControl(w);
    }
    // These x positions (6, 30, 54) are what measureCapoHomes reads back.
    imgCapo1[0]->move(6, 0);
    imgCapo2[0]->move(30, 0);
    imgCapo3[0]->move(54, 0);
    for (size_t i = 1; i <= 3; ++i)
        imgCapoHome1[i] = new ImageControl(w);
    picCapoMenu = new ImageControl(w);
    imgRestore = new ImageControl(w);
    fraInstrument = new QGroupBox(w);
    shpCGW = new ShapeControl(w);
    shpCGW->setGeometry(10, 20, 40, 90);
    for (size_t i = 0; i < lblFretPos.size(); ++i)
        lblFretPos[i] = new QLabel(w);
    cmdSaveUserTuning = new QPushButton(w);
    cmdDeleteTuning = new QPushButton(w);
    cmdPlayFormula = new QPushButton(w);
    cmdStrumInstrument = new QPushButton(w);
}

FakePanels::~FakePanels()
{
    // The widget belongs to the main window once it is placed there.
    if (!m_widget->parent())
        delete m_widget;
}

// Stores the mode before logging, so a test that reads DotLabelMode after the click sees the new
// index.
void FakePanels::optDots_Click(int16_t index)
{
    DotLabelMode = index;
    m_log.push_back("optDots_Click(" + std::to_string(index) + ")");
}

void FakePanels::FlipFretboardTB()
{
    m_log.push_back("FlipFretboardTB");
}
void FakePanels::FlipFBLtoR()
{
    m_log.push_back("FlipFBLtoR");
}

// Reads the factory tuning file for the current instrument, then refills Combo2 with entries 0 to
// TuningCount inclusive, which is TuningCount+1 names. The blocker means the clear, the adds and
// the final selection log no Combo2_Click. at() throws if the table holds fewer entries.
void FakePanels::LoadNewInstrument()
{
    m_log.push_back("LoadNewInstrument");
    FoundationContext &f = m_ctx.foundation;
    ReadETuningFile(f, FactoryTuningPath(f.CurrentInstrument));
    const QSignalBlocker quiet(Combo2);
    Combo2->clear();
    for (int i = 0; i <= f.TuningCount; ++i)
        Combo2->addItem(QString::fromLatin1(f.TuningTable.at(static_cast<size_t>(i)).Name.c_str()));
    Combo2->setCurrentIndex(0);
}

FretWindowView FakePanels::fretWindow() const
{
    FretWindowView v;
    v.span = CgwSpan;
    v.orientation = orientation;
    return v;
}

// Reads the three spinner values, narrowed to int16_t, in the order 0, 1, 2.
CgwSpinners FakePanels::cgwSpinners() const
{
    return {static_cast<int16_t>(udCGW[0]->value()), static_cast<int16_t>(udCGW[1]->value()),
            static_cast<int16_t>(udCGW[2]->value())};
}

void FakePanels::setInstrumentTitle(const std::string &name)
{
    fraInstrument->setTitle(QString::fromStdString(name));
}

void FakePanels::prepareInfoToggle()
{
    imgRestore->setPicture(ProgramPicture("minimize_u"));
    imgRestore->setToolTip(QStringLiteral("Hide Chord Information"));
}

void FakePanels::loadCommandButtonPictures()
{
    // Picks a picture per button: the save button gets Diskette16red, the delete button gets
    // Delete, and the other two get PickBlue16.
    for (QPushButton *b : {cmdSaveUserTuning, cmdDeleteTuning, cmdPlayFormula, cmdStrumInstrument})
        b->setIcon(QIcon(QPixmap::fromImage(ProgramPicture(b == cmdSaveUserTuning ? "Diskette16red"
                                                           : b == cmdDeleteTuning ? "Delete"
                                                                                  : "PickBlue16"))));
}

void FakePanels::loadCapoMenuPicture()
{
    picCapoMenu->setPicture(ProgramPicture(orientation + "cs0.bmp"));
}

void FakePanels::hideUnusedStringRows(int16_t numStrings)
{
    // Hides rows from 12 down to numStrings+1; for example, 6 strings hides rows 7 to 12, and 12
    // strings hides none.
    for (int i = 12; i >= numStrings + 1; --i) {
        const auto s = static_cast<size_t>(i);
        for (QWidget *w : std::initializer_list<QWidget *>{Text1[s], cmdTuning[s], udFBTuner[s], imgUp[s], imgDown[s]})
            w->setVisible(false);
    }
}

void FakePanels::loadCapoPictures(const std::string &dpiSuffix)
{
    // Only the first capo strip's home image and the first capo home get pictures here.
    imgCapo1[0]->setPicture(ProgramPicture(dpiSuffix + "lblCapo1.bmp"));
    imgCapoHome1[1]->setPicture(ProgramPicture(dpiSuffix + "lblCapo1g"));
}

void FakePanels::measureCapoHomes()
{
    // Converts each strip's home x from pixels to twips, for example from the 6, 30 and 54 set in
    // the constructor, and stores them at indices 1 to 3.
    CapoHomeLeft[1] = ToInt32(pixelsToTwips(imgCapo1[0]->x()));
    CapoHomeLeft[2] = ToInt32(pixelsToTwips(imgCapo2[0]->x()));
    CapoHomeLeft[3] = ToInt32(pixelsToTwips(imgCapo3[0]->x()));
}

void FakePanels::hideUnusedCapoSegments(int16_t numStrings)
{
    // Hides segments numStrings+1 to 12 in all three capo strips; segment 0, the home, always
    // stays.
    for (int i = numStrings + 1; i <= 12; ++i)
        for (auto *capo : {&imgCapo1, &imgCapo2, &imgCapo3})
            (*capo)[static_cast<size_t>(i)]->setVisible(false);
}

void FakePanels::boldFretLabel(int16_t fret)
{
    // at() throws out_of_range for a fret outside the label array.
    QLabel *l = lblFretPos.at(static_cast<size_t>(fret));
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
}

void FakePanels::setupCgwSpinners(int16_t minWidth, int16_t maxWidth, int16_t numStrings)
{
    // Sets the value first, then moves one bound at a time, each call keeping the other bound as
    // it is. Spinners 1 and 2 end with a range of 1 to numStrings, with values numStrings and 1.
    udCGW[0]->setValue(CgwSpan);
    udCGW[0]->setRange(minWidth, udCGW[0]->max());
    udCGW[0]->setRange(udCGW[0]->min(), maxWidth);
    for (size_t k = 1; k <= 2; ++k) {
        udCGW[k]->setRange(1, udCGW[k]->max());
        udCGW[k]->setRange(udCGW[k]->min(), numStrings);
        udCGW[k]->setValue(k == 1 ? numStrings : 1);
        udCGW[k]->setIncrement(1);
    }
}

void FakePanels::hideStringBoundLists()
{
    Combo9->setVisible(false);
    Combo8->setVisible(false);
}

// The lists fill without selecting and without running a handler.
void FakePanels::fillRootList()
{
    // Blocked, and left with index -1, so filling runs no Combo4_Click.
    const QSignalBlocker quiet(Combo4);
    for (std::string_view root : RootSpellings())
        Combo4->addItem(QString::fromLatin1(root.data(), static_cast<int>(root.size())));
    Combo4->setCurrentIndex(-1);
}

void FakePanels::fillAddedBassList(const std::function<void()> &perItem)
{
    const QSignalBlocker quiet(Combo6);
    // A blank first item comes before one copy of each root, so Combo6 ends with one more item
    // than Combo4. fillRootList must run first, or only the blank item is added.
    Combo6->addItem(QString());
    for (int i = 0; i < Combo4->count(); ++i) {
        perItem();
        Combo6->addItem(Combo4->itemText(i));
    }
    Combo6->setCurrentIndex(-1);
}

void FakePanels::listAllFormulas(const std::function<void()> &perItem)
{
    // Formulas 1 to FormulaCount are added with their number as item data, and perItem runs after
    // each add. The list is then left with nothing selected.
    const QSignalBlocker quiet(Combo5);
    Combo5->clear();
    const FormulaTable &t = m_ctx.chord.Formulas;
    for (int i = 1; i <= t.FormulaCount; ++i) {
        Combo5->addItem(QString::fromStdString(t.record(i).Names[1]), i);
        perItem();
    }
    Combo5->setCurrentIndex(-1);
}

void FakePanels::showTuningOnStringRow(int16_t string)
{
    const auto s = static_cast<size_t>(string);
    // Requires a current Combo2 item: the row shows the note name and number that the selected
    // tuning gives for that string.
    const TuningRecord &t = m_ctx.foundation.TuningTable.at(static_cast<size_t>(Combo2->currentIndex()));
    Text1[s]->setText(QString::fromStdString(t.NoteNames.at(s)));
    cmdTuning[s]->setText(Text1[s]->text());
    udFBTuner[s]->setValue(NoteEntryOfNumber(m_ctx.chord.Tables, t.Notes.at(s)));
}

void FakePanels::setCgwStrings(int16_t high, int16_t low)
{
    udCGW[1]->setValue(high);
    udCGW[2]->setValue(low);
}

void FakePanels::showCgwStringSpinners(bool visible)
{
    udCGW[1]->setVisible(visible);
    udCGW[2]->setVisible(visible);
}

void FakePanels::resetChordFilters(bool visible)
{
    // Index 0 is left as it is. Unchecking is not blocked, so each filter that was checked logs a
    // ckbChordFilter_Click.
    for (size_t i = 1; i < ckbChordFilter.size(); ++i) {
        ckbChordFilter[i]->setVisible(visible);
        ckbChordFilter[i]->setChecked(false);
    }
    chkCompleteForm->setVisible(visible);
    chkCompleteForm->setChecked(false);
}

void FakePanels::DrawCGW()
{
    m_log.push_back("DrawCGW");
}
void FakePanels::LoadFormulasToFormulaList()
{
    m_log.push_back("LoadFormulasToFormulaList");
}
void FakePanels::cd2SCD(int16_t index)
{
    m_log.push_back("cd2SCD(" + std::to_string(index) + ")");
}
void FakePanels::CopyChordToRTB(QTextEdit *)
{
    m_log.push_back("CopyChordToRTB");
}
void FakePanels::MatchScales(QTextEdit *, const std::string &)
{
    m_log.push_back("MatchScales");
}
void FakePanels::PlayCurrentChord(int16_t v)
{
    // Logs before it throws, so a failing play still appears in the call log.
    m_log.push_back("PlayCurrentChord(" + std::to_string(v) + ")");
    if (playFails)
        throw RuntimeError(ErrSubscript);
}
void FakePanels::setNeckPicture(const QImage &)
{
    m_log.push_back("setNeckPicture");
}

// ---- chord diagram window --------------------------------------------------

FakeChordDiagram::FakeChordDiagram(AppContext &ctx, CallLog &log) : m_ctx(ctx), m_log(log)
{
    // Logs the Load, registers as dock window "A" and opens the gate before CreateChords, so it
    // logs the open form. The saved ChordSize, "1" if missing, then goes through Option7_Click,
    // which saves it back.
    resize(300, 200);
    for (size_t i = 0; i < 3; ++i) {
        QObject::connect(Option7[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option7_Click(static_cast<int16_t>(i));
        });
    }
    QObject::connect(chkNoRoot, &QCheckBox::toggled, this, [this](bool) { m_log.push_back("chkNoRoot_Click"); });
    m_log.push_back("frmChordDiagram.Load");
    RegisterDockWindow(ctx, this, "A");
    gateOpen = true;
    CreateChords();
    Option7_Click(ValInt16(ctx.getSetting("Preferences", "ChordSize", "1")));
}

void FakeChordDiagram::CreateChords()
{
    m_log.push_back(gateOpen ? "CreateChords" : "CreateChords(gate closed)");
}

void FakeChordDiagram::DisplayChords(int32_t &first)
{
    m_log.push_back("DisplayChords(" + std::to_string(first) + ")");
}

void FakeChordDiagram::Option7_Click(int16_t index)
{
    // With the gate closed, a size change is neither saved nor logged.
    if (!gateOpen)
        return;
    m_ctx.saveSetting("Preferences", "ChordSize", std::to_string(index));
    m_log.push_back("Option7_Click(" + std::to_string(index) + ")");
}

void FakeChordDiagram::CopyChordToCP()
{
    m_log.push_back("CopyChordToCP");
}
void FakeChordDiagram::UpdateBassAndLeadToneOptions()
{
    m_log.push_back("UpdateBassAndLeadToneOptions");
}
void FakeChordDiagram::UpdateInversionLabels()
{
    m_log.push_back("UpdateInversionLabels");
}

// ---- other windows ---------------------------------------------------------

FakeWindow::FakeWindow(AppContext &ctx, const std::string &name, CallLog &log) : m_log(log)
{
    // The object name prefixes this window's later Unload or Refused entries.
    setObjectName(QString::fromStdString(name));
    resize(200, 150);
    m_log.push_back(name + ".Load");
    RegisterDockWindow(ctx, this, "");
}

void FakeWindow::closeEvent(QCloseEvent *e)
{
    // A refusing window ignores the event, which keeps it open, and logs each attempt; otherwise
    // it logs Unload and accepts.
    if (refuseClose) {
        m_log.push_back(objectName().toStdString() + ".Refused");
        e->ignore();
        return;
    }
    m_log.push_back(objectName().toStdString() + ".Unload");
    e->accept();
}

// ---- MIDI ------------------------------------------------------------------

std::unique_ptr<RecordingMidi> RecordingShellMidi()
{
    // A recorder with a single named device; the next handle it hands out is 1.
    auto midi = std::make_unique<RecordingMidi>(std::vector{RecordingMidi::named("Recording Synth 0", 32)});
    midi->nextHandle = 1;
    midi->anyHandle = true;
    return midi;
}

// ---- fixture ---------------------------------------------------------------

ShellFixture::ShellFixture(const FolderNames &names) : WindowFixture(RecordingShellMidi(), names)
{
    // Each fixture gets its own copy of the factory data, so files a test writes do not reach
    // other tests.
    CopyTree(FactoryProgramFolder(), folders.program());
    midiApi = recorder;
    // The online services of a wired program reach only a closed local port.
    ctx->saveSetting("Online", "UpdateService", "https://127.0.0.1:1");
    ctx->saveSetting("Online", "ErrorReportService", "http://127.0.0.1:1");
    // Opened links are recorded instead of opened, and the opener reports success.
    setUrlOpener([this](const std::string &url) {
        opened.push_back(url);
        return true;
    });
}

ShellFixture::~ShellFixture()
{
    // The stand-in windows write into this fixture's call log.
    closeWindows();
    // Cleared so that nothing later calls a lambda that captures this destroyed fixture.
    setUrlOpener(nullptr);
}

void ShellFixture::addWindowLoader(const std::string &name)
{
    // The name is captured by value, so each loader makes a FakeWindow of its own name that logs
    // into this fixture's calls.
    ctx->hooks.loaders[name] = [this, name](AppContext &c) -> QWidget * { return new FakeWindow(c, name, calls); };
}

void ShellFixture::installFakes()
{
    ctx->hooks.createPanels = [this](AppContext &c, QXMain &) { return std::make_unique<FakePanels>(c, calls); };
    ctx->hooks.loaders["frmChordDiagram"] = [this](AppContext &c) -> QWidget * {
        return new FakeChordDiagram(c, calls);
    };
    for (const char *name :
         {"fBook", "fRevLookup", "frmChordPage", "frmScaleDiagram", "frmSMC", "frmChordInfo", "fSglPicBox", "frmSetup"})
        addWindowLoader(name);
    ctx->hooks.ChooseMidiOutput = [this](AppContext &) { calls.push_back("ChooseMidiOutput"); };
    ctx->hooks.SelectSavedPatch = [this](AppContext &c) {
        calls.push_back("SelectSavedPatch");
        QComboBox *list = c.main->Combo11;
        // Selects the Combo11 entry whose data is 26. If several match, the last one wins; if none
        // do, the selection is left unchanged.
        for (int i = 0; i < list->count(); ++i)
            if (list->itemData(i).toInt() == 26)
                list->setCurrentIndex(i);
    };
    ctx->hooks.CheckForUpdate = [this](AppContext &, bool &show) {
        calls.push_back(show ? "CheckForUpdate(True)" : "CheckForUpdate(False)");
    };
}

std::string ShellFixture::log() const
{
    // Returns the error log's text, or an empty string when no log file exists.
    const auto p = ctx->folders().findExisting(kErrorLogPath);
    return p ? readFile(*p) : std::string();
}

std::string ShellFixture::setting(const std::string &section, const std::string &key) const
{
    return ctx->getSetting(section, key, "<none>");
}

} // namespace qx::test

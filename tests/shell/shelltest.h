// An application context over a temporary program folder (with the factory
// data written into it), a temporary user folder and settings, stand-ins
// for the windows of the later subsystems that record what the shell does
// to them, and the dialog seams answered from a script.
#pragma once

#include "foundation/errorlog.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/widgets/controls.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "tests/common/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qx::test {

// What the stand-ins saw, in order ("optDots_Click(0)", "CreateChords", ...).
using CallLog = std::vector<std::string>;
bool Contains(const CallLog &log, const std::string &call);
// Index of the first call, -1 when absent.
int IndexOf(const CallLog &log, const std::string &call);

// The main window's panels with real controls; the handlers the panel
// subsystem connects are stood in for by entries in the call log.
class FakePanels : public MainPanels {
public:
    FakePanels(AppContext &ctx, CallLog &log);
    ~FakePanels() override;
    QWidget *widget() override { return m_widget; }

    void optDots_Click(int16_t index) override;
    void FlipFretboardTB() override;
    void FlipFBLtoR() override;
    void LoadNewInstrument() override;
    void DrawCGW() override;
    void LoadFormulasToFormulaList() override;
    void cd2SCD(int16_t index) override;
    void CopyChordToRTB(QTextEdit *box) override;
    void MatchScales(QTextEdit *box, const std::string &intervals) override;
    void PlayCurrentChord(int16_t value) override;
    void setNeckPicture(const QImage &picture) override;

    // Playing fails with "Subscript out of range" (a fault inside a handler).
    bool playFails = false;

private:
    AppContext &m_ctx;
    CallLog &m_log;
    QWidget *m_widget;
};

// The chord diagram window: its load registers it with dock code "A",
// opens the gate, generates once and applies the stored chord size.
class FakeChordDiagram : public QWidget, public ChordDiagramWindow {
public:
    FakeChordDiagram(AppContext &ctx, CallLog &log);
    void CreateChords() override;
    void DisplayChords(int32_t &first) override;
    void Option7_Click(int16_t index) override;
    void CopyChordToCP() override;
    void UpdateBassAndLeadToneOptions() override;
    void UpdateInversionLabels() override;

private:
    AppContext &m_ctx;
    CallLog &m_log;
};

// A window of a later subsystem: registers itself with an empty dock code
// when it loads; may refuse to close.
class FakeWindow : public QWidget {
public:
    FakeWindow(AppContext &ctx, const std::string &name, CallLog &log);
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    CallLog &m_log;
};

// MIDI devices that record every short message.
class RecordingMidiApi : public MidiOutApi {
public:
    int devices = 1;
    std::vector<uint32_t> messages;
    int closes = 0;
    int deviceCount() override { return devices; }
    int capabilities(int device, MidiOutCaps &caps) override;
    int open(int device, int32_t &handle) override;
    int shortMessage(int32_t handle, uint32_t message) override;
    int close(int32_t handle) override;
};

class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();

    // The loaders and hooks of every later window as stand-ins.
    void installFakes();
    // Registers a stand-in loader for one window name.
    void addWindowLoader(const std::string &name);

    std::string log() const;
    std::string setting(const std::string &section, const std::string &key) const;

    TempFolders folders;
    QTemporaryDir config;
    std::unique_ptr<AppContext> ctx;
    CallLog calls;
    // Message boxes shown, and the answers to give in turn (default OK /
    // the box's default answer).
    std::vector<dialogs::MessageBoxRequest> boxes;
    std::deque<int> answers;
    std::vector<std::string> opened; // addresses handed to the browser
    RecordingMidiApi *midiApi = nullptr;
};

// The program folder with the factory data, written once per test run.
const std::filesystem::path &FactoryProgramFolder();
// Gives a fixture program folder what the build adds to the factory data:
// the instrument libraries (linked, they are large) and the banner picture.
void AddBuiltLibrariesAndBanner(const std::filesystem::path &program);
// Copies a folder tree.
void CopyTree(const std::filesystem::path &from, const std::filesystem::path &to);

} // namespace qx::test

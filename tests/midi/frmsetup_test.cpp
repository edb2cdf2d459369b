// The preferences window on the offscreen platform: its controls driven,
// the settings and the program's state checked.
#include "midi/frmsetup.h"

#include "foundation/context.h"
#include "midi/devicedisplay.h"
#include "midi/midiout.h"
#include "midi/midistartup.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "platform/dialogs.h"
#include "tests/common/testsupport.h"
#include "tests/common/realdialogs.h"
#include "tests/common/recordingmidi.h"
#include "tests/midi/heldstart.h"
#include "midi/mididevices.h"

#include <cstdlib>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace qx {
namespace {

using test::RecordingMidi;

// Stands in for the main window and records the span, instrument, click-play and picture calls.
// CgwSpanLimits gives the spinner its maximum 6 first and its minimum 1 second, as the opening
// test checks.
struct FakeHost : SetupHost {
    int16_t span = 3;
    std::vector<int16_t> spansSet;
    // Declared before patchView, which is built on it, since members are constructed in
    // declaration order.
    QComboBox patches;
    ComboPatchList patchView{patches};
    std::vector<int> instrumentSwitches;
    std::vector<int> clickPlay;
    std::vector<std::string> pictures;
    std::string dpi;

    int16_t CgwSpan() const override { return span; }
    void SetCgwSpan(int16_t s) override
    {
        span = s;
        spansSet.push_back(s);
    }
    std::array<int16_t, 2> CgwSpanLimits() const override { return {6, 1}; }
    std::string DpiSuffix() const override { return dpi; }
    PatchList *patchList() override { return &patchView; }
    void mnuInstrumentList_Click(int index) override { instrumentSwitches.push_back(index); }
    void SetChordDiagramClickPlay(int value) override { clickPlay.push_back(value); }
    // Each request is logged by name, so tests can read the last fret picture asked for. The 8 by
    // 8 image lets a test check that the picture is shown at its own size.
    QImage Picture(const std::string &name) override
    {
        pictures.push_back(name);
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::green);
        return img;
    }
};

// Members depend on those above them: ctx on the temporary folders, midi on ctx and devices.
// window is a QPointer, so it reads null once a closed window has deleted itself.
struct SetupTest : ::testing::Test {
    test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    RecordingMidi devices{
        {RecordingMidi::synth("Synth A"), RecordingMidi::port("Port P"), RecordingMidi::synth("Synth B")}};
    MidiOut midi{ctx, devices};
    FakeHost host;
    std::vector<dialogs::MessageBoxRequest> boxes;
    std::deque<int> answers;
    QPointer<frmSetup> window;

    void SetUp() override
    {
        // An instrument is a folder with a definition.
        for (const char *name : {"Banjo", "Guitar - 6 String", "Mandolin"})
            tf.writeProgramFile(std::string("Instruments/") + name + "/Instr.dat", "");
        // The item data is the program number; index 3, Jazz Guitar, is 26, matching the
        // MidiProgram set below.
        const std::pair<int, const char *> patchList[] = {
            {0, "Acoustic Grand Piano"}, {24, "Nylon Guitar"}, {25, "Steel Guitar"},
            {26, "Jazz Guitar"},         {40, "Violin"},       {73, "Flute"}};
        for (const auto &[program, name] : patchList)
            host.patches.addItem(QString::fromLatin1(name), program);
        host.patches.setCurrentIndex(3);
        ctx.NumStrings = 6;
        ASSERT_EQ(midi.OpenDevice(0), MidiOk);
        midi.MidiProgram = 26;
        // Every box is recorded and answered from the front of answers, or Ok once that queue is
        // empty, so a test queues only the answers to questions.
        dialogs::setMessageBoxHandler([this](const dialogs::MessageBoxRequest &r) {
            boxes.push_back(r);
            if (answers.empty())
                return static_cast<int>(dialogs::Ok);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        dialogs::resetHandlers();
        // Deletes a window the test left open; with a null QPointer this does nothing.
        delete window.data();
    }
    // Both helpers work on the Preferences section of the application's settings.
    std::string setting(const char *key) { return ctx.settings.get(kSettingsApp, "Preferences", key); }
    void store(const char *key, const std::string &v) { ctx.settings.save(kSettingsApp, "Preferences", key, v); }
    frmSetup &open()
    {
        window = new frmSetup(ctx, midi, host);
        return *window;
    }
    // Lets the deferred deletion of a closed window happen.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(SetupTest, OpeningLoadsEveryControlAndLeavesApplyDisabled)
{
    store("Instrument", "Mandolin");
    store("MidiDevName", "Synth A");
    store("Click-to-Play", "1");
    midi.NoteTailSeconds = 4;
    // Cleared so that texts() below holds only what opening the window sends.
    devices.clear();
    frmSetup &w = open();

    EXPECT_EQ(w.windowTitle(), "Quexel - Configuration and Preferences");
    EXPECT_EQ(w.TabStrip1->tabText(0), "General");
    EXPECT_EQ(w.TabStrip1->tabText(1), "Midi Setup");
    EXPECT_FALSE(w.Frame1[1]->isHidden());
    EXPECT_TRUE(w.Frame1[2]->isHidden());

    ASSERT_EQ(w.Combo1->count(), 3);
    EXPECT_EQ(w.Combo1->itemText(1), "Port P");
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_EQ(w.LoadedDeviceIndex, 0);
    EXPECT_EQ(w.Label1[1]->text(), "Synth A");
    EXPECT_EQ(w.Label5[1]->text(), "Generic Internal Synth");

    ASSERT_EQ(w.cmbInstruments->count(), 3);
    EXPECT_EQ(w.cmbInstruments->currentText(), "Mandolin");
    EXPECT_EQ(ctx.CurrentInstrument, "Mandolin");

    // udCGW[1] and udCGW[2] show the host's limits, 6 and 1.
    EXPECT_EQ(w.udCGW[0]->value(), 3);
    EXPECT_EQ(w.udCGW[0]->min(), 1);
    EXPECT_EQ(w.udCGW[0]->max(), 6);
    EXPECT_EQ(w.udCGW[1]->value(), 6);
    EXPECT_EQ(w.udCGW[2]->value(), 1);
    EXPECT_EQ(host.span, 3);
    // Opening sets the span nowhere (not even through the spinner's minimum).
    EXPECT_TRUE(host.spansSet.empty());
    ASSERT_FALSE(host.pictures.empty());
    EXPECT_EQ(host.pictures.back(), "FretSlider3");
    EXPECT_TRUE(w.chkClickPlay->isChecked());

    ASSERT_EQ(w.cbxPatches->count(), 6);
    EXPECT_EQ(w.cbxPatches->currentIndex(), 3);
    // 26 is 0x1A, the second byte of the program change checked below; "B0 20 00" is controller 32
    // set to 0 on channel 0.
    EXPECT_EQ(w.txtPatch->text(), "26");
    EXPECT_TRUE(w.txtPatch->isHidden());
    EXPECT_FALSE(w.txtPatch->isEnabled());
    // The patch is selected on the channel in use as the window opens.
    EXPECT_EQ(devices.texts(), (std::vector<std::string>{"B0 20 00", "C0 1A 00"}));

    // Option1's index is the note tail in seconds: 4 here, and 5 or 1 in later tests.
    EXPECT_TRUE(w.Option1[4]->isChecked());
    EXPECT_EQ(setting("NoteTailLength"), "4");
    EXPECT_FALSE(w.cmdApply[1]->isEnabled());
    EXPECT_FALSE(w.cmdApply[2]->isEnabled());
}

// The outline in the chord generation window's colour frames the span
// spinner: the spinner stands wholly inside it, and no part of the outline
// stands empty beside it.
TEST_F(SetupTest, SpanSpinnerStandsInItsOutline)
{
    frmSetup &w = open();
    // With QX_SHOTS_DIR set, a picture of the shown window is also saved there; the checks below
    // use geometry alone.
    if (const char *shots = std::getenv("QX_SHOTS_DIR")) {
        w.show();
        QCoreApplication::processEvents();
        w.grab().save(QString::fromLocal8Bit(shots) + "/preferences.png");
    }
    const QRect outline = w.Shape3->geometry();
    const QRect spinner = w.udCGW[0]->geometry();
    EXPECT_TRUE(outline.contains(spinner))
        << outline.x() << "," << outline.y() << " " << outline.width() << "x" << outline.height() << " around "
        << spinner.x() << "," << spinner.y() << " " << spinner.width() << "x" << spinner.height();
    // The allowed gap on each side is the border plus 3 pixels; anything wider counts as empty
    // outline.
    const int room = w.Shape3->borderWidth() + 3;
    EXPECT_LE(spinner.left() - outline.left(), room);
    EXPECT_LE(outline.right() - spinner.right(), room);
    EXPECT_LE(spinner.top() - outline.top(), room);
    EXPECT_LE(outline.bottom() - spinner.bottom(), room);
}

TEST_F(SetupTest, LaterOfTwoEqualDeviceNamesIsSelected)
{
    devices.devices = {RecordingMidi::synth("Twin"), RecordingMidi::synth("Twin"), RecordingMidi::synth("Other")};
    store("MidiDevName", "Twin");
    frmSetup &w = open();
    // Both items are named Twin, and the later one, index 1, is expected to be chosen.
    EXPECT_EQ(w.Combo1->currentIndex(), 1);
}

TEST_F(SetupTest, UnknownInstrumentSelectsTheGuitarElseNothing)
{
    store("Instrument", "Lute");
    frmSetup &w = open();
    EXPECT_EQ(w.cmbInstruments->currentText(), "Guitar - 6 String");
    // Closed and flushed so the first window is gone before the second opens into the same
    // QPointer.
    w.close();
    flush();

    // With the guitar folder removed, no instrument matches "Lute", so nothing is selected.
    std::filesystem::remove_all(tf.program() / "Instruments" / "Guitar - 6 String");
    frmSetup &w2 = open();
    EXPECT_EQ(w2.cmbInstruments->currentIndex(), -1);
    // Apply with no instrument selected switches nothing.
    w2.ApplyTab(1);
    EXPECT_TRUE(host.instrumentSwitches.empty());
}

TEST_F(SetupTest, SpanStartsFromTheCurrentSpanAndCancelRestoresIt)
{
    // The stored span differs from the host's, showing that the spinner starts from the host's
    // span.
    store("NumSliderFrets", "5");
    host.span = 2;
    frmSetup &w = open();
    EXPECT_EQ(w.udCGW[0]->value(), 2);
    w.udCGW[0]->stepUp();
    EXPECT_EQ(host.span, 3); // at once
    EXPECT_TRUE(w.cmdApply[1]->isEnabled());
    EXPECT_EQ(host.pictures.back(), "FretSlider3");
    // No to the save question, so Cancel must undo the live span change and store nothing.
    answers = {dialogs::No};
    w.cmdCancel[1]->click();
    flush();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(host.span, 2);
    EXPECT_EQ(setting("NumSliderFrets"), "5");
}

TEST_F(SetupTest, SpanIsStoredOnApply)
{
    host.dpi = "120";
    frmSetup &w = open();
    w.udCGW[0]->setValue(5);
    // The DPI suffix follows the span: 5 then 120.
    EXPECT_EQ(host.pictures.back(), "FretSlider5120");
    // The picture is shown whole, at its own size.
    EXPECT_EQ(w.Image8->size(), QSize(8, 8));
    w.cmdApply[1]->click();
    EXPECT_FALSE(w.cmdApply[1]->isEnabled());
    EXPECT_EQ(setting("NumSliderFrets"), "5");
    // Nothing is pending after Apply, so Cancel asks nothing and the applied span stays.
    w.cmdCancel[1]->click();
    flush();
    EXPECT_EQ(host.span, 5);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SetupTest, SpanOutsideTheSpinnerIsClampedAndRestored)
{
    host.span = 8;
    frmSetup &w = open();
    // 8 is above the maximum of 6, so the spinner shows 6; closing without a change is expected to
    // give the host back 8.
    EXPECT_EQ(w.udCGW[0]->value(), 6);
    w.close();
    flush();
    EXPECT_EQ(host.span, 8);
}

TEST_F(SetupTest, ApplyGeneralSwitchesInstrumentAndClickPlay)
{
    store("Instrument", "Guitar - 6 String");
    frmSetup &w = open();
    // Index 2 is Mandolin, the third instrument folder.
    w.cmbInstruments->setCurrentIndex(2);
    EXPECT_TRUE(w.cmdApply[1]->isEnabled());
    w.chkClickPlay->setChecked(true);
    w.cmdApply[1]->click();
    // The host receives the combo index, not the instrument name.
    EXPECT_EQ(host.instrumentSwitches, (std::vector<int>{2}));
    EXPECT_EQ(setting("Click-to-Play"), "1");
    EXPECT_EQ(host.clickPlay, (std::vector<int>{1}));
    EXPECT_FALSE(w.cmdApply[1]->isEnabled());
}

TEST_F(SetupTest, PatchChoiceSoundsAtOnceAndApplyStoresIt)
{
    midi.MidiChannel = 2;
    frmSetup &w = open();
    devices.clear();
    // Index 5 is Flute, program 73 or 0x49. On channel 2 the bank and program messages start with
    // B2 and C2.
    w.cbxPatches->setCurrentIndex(5);
    EXPECT_EQ(w.txtPatch->text(), "73");
    EXPECT_EQ(midi.MidiProgram, 73);
    EXPECT_EQ(devices.texts(), (std::vector<std::string>{"B2 20 00", "C2 49 00"}));
    EXPECT_TRUE(w.cmdApply[2]->isEnabled());
    w.Option1[5]->setChecked(true);
    devices.clear();
    // Apply sends the same two messages again and stores the patch in the host's list and in the
    // settings.
    w.cmdApply[2]->click();
    EXPECT_EQ(setting("MidiPatch"), "73");
    EXPECT_EQ(host.patches.currentIndex(), 5);
    EXPECT_EQ(devices.texts(), (std::vector<std::string>{"B2 20 00", "C2 49 00"}));
    EXPECT_EQ(midi.NoteTailSeconds, 5);
    EXPECT_EQ(setting("NoteTailLength"), "5");
    EXPECT_FALSE(w.cmdApply[2]->isEnabled());
    // The device was not changed.
    EXPECT_EQ(devices.opened, (std::vector<int>{0}));
}

TEST_F(SetupTest, ApplyOpensTheChosenDeviceAndRemembersItsName)
{
    frmSetup &w = open();
    const int32_t old = midi.MidiOutHandle;
    // Choosing the second tab swaps which frame is shown.
    w.TabStrip1->setCurrentIndex(1);
    EXPECT_TRUE(w.Frame1[1]->isHidden());
    EXPECT_FALSE(w.Frame1[2]->isHidden());
    w.Combo1->setCurrentIndex(2);
    EXPECT_EQ(w.Label1[1]->text(), "Synth B");
    EXPECT_TRUE(w.cmdApply[2]->isEnabled());
    // OK on the Midi tab applies and closes the window: the old handle is closed and device 2 is
    // opened.
    w.cmdOK[2]->click();
    flush();
    EXPECT_EQ(devices.opened, (std::vector<int>{0, 2}));
    EXPECT_EQ(devices.closed, (std::vector<int32_t>{old}));
    EXPECT_EQ(midi.MidiDeviceIndex, 2);
    EXPECT_TRUE(midi.MidiDeviceOpen);
    EXPECT_EQ(setting("MidiDevName"), "Synth B");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SetupTest, DeviceThatFailsToOpenKeepsThePreviousAndTellsTheUser)
{
    // Port P, device 1, refuses to open.
    devices.failOpen = {1};
    store("MidiDevName", "Synth A");
    frmSetup &w = open();
    const int32_t old = midi.MidiOutHandle;
    w.Combo1->setCurrentIndex(1);
    w.cmdApply[2]->click();
    EXPECT_EQ(midi.MidiOutHandle, old);
    EXPECT_EQ(midi.MidiDeviceIndex, 0);
    EXPECT_TRUE(midi.MidiDeviceOpen);
    EXPECT_EQ(setting("MidiDevName"), "Synth A");
    ASSERT_EQ(boxes.size(), 1u);
    // The error names the device chosen, and the list is expected back on the device still in use.
    EXPECT_NE(boxes[0].text.find("Port P"), std::string::npos);
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_EQ(w.LoadedDeviceIndex, 0);
}

TEST_F(SetupTest, DeviceInUseWithoutAudioOutputSaysSoOnItsLine)
{
    struct Case {
        const char *what;
        std::vector<int> silent;
        std::vector<std::string> lines;
    } cases[] = {
        {"device in use not heard", {0}, {"Synth A (no audio output)", "Port P", "Synth B"}},
        {"device in use heard", {}, {"Synth A", "Port P", "Synth B"}},
        // Only the open device is known to be silent or not.
        {"another device not heard", {2}, {"Synth A", "Port P", "Synth B"}},
    };
    // Each case gets a fresh window, deleted at its end, so the list is built with that case's
    // silent devices.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        devices.silent = c.silent;
        frmSetup &w = open();
        std::vector<std::string> lines;
        for (int i = 0; i < w.Combo1->count(); ++i)
            lines.push_back(w.Combo1->itemText(i).toStdString());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(w.Combo1->currentIndex(), 0);
        EXPECT_EQ(w.Label1[1]->text(), "Synth A");
        EXPECT_FALSE(w.cmdApply[2]->isEnabled());
        delete window.data();
    }
}

TEST_F(SetupTest, ApplyingADeviceWithoutAudioOutputMarksItAndTellsOncePerRun)
{
    devices.silent = {2};
    frmSetup &w = open();
    // Every box recorded must be modeless; each call to this lambda checks them all again.
    auto notices = [this] {
        std::vector<std::string> out;
        for (const auto &b : boxes) {
            EXPECT_TRUE(b.modeless) << b.text;
            out.push_back(b.text);
        }
        return out;
    };
    w.Combo1->setCurrentIndex(2);
    w.cmdApply[2]->click();
    EXPECT_EQ(midi.MidiDeviceIndex, 2);
    EXPECT_EQ(w.Combo1->itemText(2), "Synth B (no audio output)");
    EXPECT_EQ(w.Combo1->itemText(0), "Synth A");
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_NE(notices()[0].find("\"Synth B\" has no audio output"), std::string::npos) << notices()[0];
    // Away and back: the mark follows the device in use, the notice is not repeated.
    w.Combo1->setCurrentIndex(0);
    w.cmdApply[2]->click();
    EXPECT_EQ(w.Combo1->itemText(2), "Synth B");
    w.Combo1->setCurrentIndex(2);
    w.cmdApply[2]->click();
    EXPECT_EQ(w.Combo1->itemText(2), "Synth B (no audio output)");
    // Still one: choosing Synth B a second time does not repeat the notice.
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_EQ(setting("MidiDevName"), "Synth B");
}

// The window opens, and applies, while the built-in synthesizer is still
// coming up; whether it is heard shows on its line once it is up.
TEST(SetupWhileTheSynthesizerStarts, TheWindowDoesNotWaitForTheStart)
{
    test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    auto latch = std::make_shared<test::StartLatch>();
    // A real device list with no system ports, so index 0 is the built-in synthesizer. Its audio
    // driver cannot be found, so it starts but is not heard.
    MidiDevices::Options o;
    o.systemPorts = false;
    o.audioDrivers = {"no-such-driver"}; // it comes up, but is not heard
    // The start stops at the latch until the test opens it.
    o.beforeStart = test::StartLatch::hold(latch);
    MidiDevices devices(o);
    MidiOut midi(ctx, devices);
    FakeHost host;
    host.patches.addItem(QStringLiteral("Jazz Guitar"), 26);
    dialogs::setMessageBoxHandler([](const dialogs::MessageBoxRequest &) { return static_cast<int>(dialogs::Ok); });
    ASSERT_EQ(midi.OpenDevice(0), MidiOk);
    // Waits until the start is held, so the window below surely opens while the synthesizer is
    // coming up.
    ASSERT_TRUE(latch->waitUntilReached());
    {
        // The window lives in this block, so it is destroyed before the handlers are reset and the
        // output closed.
        frmSetup w(ctx, midi, host);
        EXPECT_EQ(w.Combo1->itemText(0).toStdString(), MidiDevices::SynthName);
        w.cbxPatches->setCurrentIndex(0);
        w.cmdApply[2]->click();
        // The latch is expected not to have opened on its own, so opening the window and applying
        // did not wait for the start.
        EXPECT_FALSE(latch->openedByItself());
        latch->open();
        const QString silent = QString::fromLatin1(MidiDevices::SynthName) + " " + kNoAudioOutput;
        // Polls for up to 60 s until the line gains the no-audio-output text.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.Combo1->itemText(0) == silent; }, 60000))
            << w.Combo1->itemText(0).toStdString();
    }
    dialogs::resetHandlers();
    midi.MidiCloseOutput();
    // Waits for the background start to finish before the test ends.
    EXPECT_TRUE(MidiDevices::settleStarts(std::chrono::seconds(60)));
}

TEST_F(SetupTest, DeviceThatFailsToOpenSaysWhatItLookedFor)
{
    devices.failOpen = {2};
    // The detail given for device 2 is expected inside the error box, and that box is modal.
    devices.failDetail[2] = "The SoundFont \"/opt/sf2/Missing.sf2\" was not found.";
    frmSetup &w = open();
    w.Combo1->setCurrentIndex(2);
    w.cmdApply[2]->click();
    EXPECT_EQ(midi.MidiDeviceIndex, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].modeless);
    EXPECT_NE(boxes[0].text.find("\"Synth B\" could not be opened"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("\"/opt/sf2/Missing.sf2\""), std::string::npos) << boxes[0].text;
}

TEST_F(SetupTest, ChoosingTheDeviceInUseDisablesApply)
{
    frmSetup &w = open();
    w.cbxPatches->setCurrentIndex(1);
    // The patch and the tail are changed too, yet choosing the device in use is expected to
    // disable Apply.
    w.Option1[2]->setChecked(true);
    w.Combo1->setCurrentIndex(1);
    EXPECT_TRUE(w.cmdApply[2]->isEnabled());
    w.Combo1->setCurrentIndex(0);
    EXPECT_FALSE(w.cmdApply[2]->isEnabled());
}

TEST_F(SetupTest, OkOnGeneralAsksAboutMidiSetupBeforeClosing)
{
    frmSetup &w = open();
    w.chkClickPlay->setChecked(true);
    w.Option1[1]->setChecked(true);
    // Yes answers the Midi Setup question; the "Changes saved." note that follows gets the default
    // Ok. Option1[1] above makes the tail 1 second.
    answers = {dialogs::Yes};
    w.cmdOK[1]->click();
    flush();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(setting("Click-to-Play"), "1");
    // Only two boxes: the General change is saved by its own OK with no question, and only Midi
    // Setup is asked about.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Changes made in the \"Midi Setup\" section have not been saved!  Do you want to save them?");
    EXPECT_EQ(boxes[0].title, "Setup: Changes Not Saved!");
    EXPECT_EQ(boxes[0].style, dialogs::YesNo);
    EXPECT_EQ(boxes[1].text, "Changes saved.");
    EXPECT_EQ(midi.NoteTailSeconds, 1);
}

TEST_F(SetupTest, CancelWithBothTabsPendingAsksGeneralFirst)
{
    frmSetup &w = open();
    w.chkClickPlay->setChecked(true);
    w.Option1[2]->setChecked(true);
    // Two Nos for the two questions; the note after each one takes Ok.
    answers = {dialogs::No, dialogs::No};
    w.cmdCancel[2]->click();
    flush();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Changes made in the \"General\" section have not been saved!  Do you want to save them?");
    EXPECT_EQ(boxes[1].text, "Changes not saved.");
    EXPECT_EQ(boxes[2].text,
              "Changes made in the \"Midi Setup\" section have not been saved!  Do you want to save them?");
    EXPECT_EQ(boxes[3].text, "Changes not saved.");
    // Empty, because the setting was never stored.
    EXPECT_EQ(setting("Click-to-Play"), "");
    EXPECT_EQ(midi.NoteTailSeconds, 3);
    // The sustain was written on opening all the same.
    EXPECT_EQ(setting("NoteTailLength"), "3");
}

// Left without applying, through the window's Cancel or its close box and
// the real question answered No, by Escape or by the question's own close
// box: the patch heard meanwhile goes back to the one in use, on the
// channel as well, and no preference changes. Yes keeps and stores it.
TEST_F(SetupTest, LeavingWithoutApplyingPutsThePatchBackAndStoresNothing)
{
    struct Case {
        const char *what;
        std::function<void(frmSetup &)> leave;
        std::function<void(QMessageBox &)> answer;
        bool kept;
    };
    const auto cancel = [](frmSetup &w) { w.cmdCancel[2]->click(); };
    const auto closeBox = [](frmSetup &w) { test::ClickCloseBox(w); };
    const auto escape = [](QMessageBox &b) { test::PressEscape(b); };
    // Each case pairs a way of leaving with an answer to the real question box; kept says whether
    // the new patch should survive.
    const Case cases[] = {
        {"Cancel, Escape", cancel, escape, false},
        {"Cancel, No", cancel, [](QMessageBox &b) { b.button(QMessageBox::No)->click(); }, false},
        {"close box, Escape", closeBox, escape, false},
        {"close box, close box", closeBox, [](QMessageBox &b) { test::ClickCloseBox(b); }, false},
        {"close box, Yes", closeBox, [](QMessageBox &b) { b.button(QMessageBox::Yes)->click(); }, true},
    };
    midi.MidiChannel = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Settings, program, tail and host patch are reset each round, since each case either
        // applies them or puts them back.
        store("MidiPatch", "26");
        store("NoteTailLength", "3");
        midi.MidiProgram = 26;
        midi.NoteTailSeconds = 3;
        host.patches.setCurrentIndex(3);
        // Real Qt message boxes, so Escape and the box's close button are truly pressed.
        dialogs::setMessageBoxHandler(
            [](const dialogs::MessageBoxRequest &r) { return dialogs::qtBoxes().messageBox(r, nullptr); });
        frmSetup &w = open();
        w.show();
        w.TabStrip1->setCurrentIndex(1);
        w.cbxPatches->setCurrentIndex(5);
        w.Option1[5]->setChecked(true);
        ASSERT_EQ(midi.MidiProgram, 73);
        devices.clear();
        // The question is answered as the case says; the note after it is
        // closed with its OK.
        std::vector<std::string> asked;
        // Runs the leave action and answers each box as it appears, with n counting boxes from 0:
        // the first is the question and the second is the note.
        const test::DialogsAnswered seen = test::AnswerWhileRunning<QMessageBox>(
            [&](QMessageBox &box, int n) {
                asked.push_back(box.text().toStdString());
                if (n == 0)
                    c.answer(box);
                else
                    box.button(QMessageBox::Ok)->click();
            },
            [&] { c.leave(w); });
        flush();
        EXPECT_EQ(seen.leftOpen, 0);
        EXPECT_TRUE(window.isNull());
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0],
                  "Changes made in the \"Midi Setup\" section have not been saved!  Do you want to save them?");
        EXPECT_EQ(asked[1], c.kept ? "Changes saved." : "Changes not saved.");
        const int program = c.kept ? 73 : 26;
        EXPECT_EQ(midi.MidiProgram, program);
        EXPECT_EQ(setting("MidiPatch"), std::to_string(program));
        EXPECT_EQ(host.patches.currentIndex(), c.kept ? 5 : 3);
        EXPECT_EQ(midi.NoteTailSeconds, c.kept ? 5 : 3);
        EXPECT_EQ(setting("NoteTailLength"), c.kept ? "5" : "3");
        // The channel is left on the patch in use.
        const std::vector<std::string> sent = devices.texts();
        ASSERT_FALSE(sent.empty());
        // The last message is the program change on channel 2: 0x49 is 73 and 0x1A is 26.
        EXPECT_EQ(sent.back(), c.kept ? "C2 49 00" : "C2 1A 00");
    }
}

TEST_F(SetupTest, NoDevicesLeaveTheListEmptyAndOpenNothing)
{
    // The open device is closed first, so nothing is in use when the list is empty.
    midi.MidiCloseOutput();
    devices.devices.clear();
    frmSetup &w = open();
    EXPECT_EQ(w.Combo1->count(), 0);
    EXPECT_EQ(w.Label1[1]->text(), "");
    EXPECT_EQ(w.LoadedDeviceIndex, -1);
    w.cmdOK[2]->click();
    // Only SetUp's open of device 0 remains: OK with an empty list opens nothing.
    EXPECT_EQ(devices.opened, (std::vector<int>{0}));
    EXPECT_FALSE(midi.MidiDeviceOpen);
}

TEST(DeviceDisplay, RowsOfACapabilitiesRecord)
{
    MidiOutCaps caps;
    // The length 17 keeps the embedded NUL and the junk after it; the name shown is expected to
    // stop at the NUL and be trimmed of spaces.
    caps.name = std::string(" Wave Synth \0junk", 17);
    caps.manufacturerId = 0x1;
    caps.productId = 0xABCD;
    // Numbers are shown in upper-case hex without a prefix, so 32 voices read "20".
    caps.driverVersion = 0x50A00;
    caps.technology = 4;
    caps.voices = 32;
    caps.notes = 0;
    caps.channelMask = 0xFFFF;
    // Bits 1 and 4 give volume control and patch caching; bit 2 alone is separate left-right
    // control.
    caps.support = 1 | 4;
    const auto v = DeviceDisplayValues(caps);
    EXPECT_EQ(v[0], "Wave Synth");
    EXPECT_EQ(v[1], "1");
    EXPECT_EQ(v[2], "ABCD");
    EXPECT_EQ(v[3], "50A00");
    EXPECT_EQ(v[4], "FM Internal Synth");
    EXPECT_EQ(v[5], "20");
    EXPECT_EQ(v[6], "0");
    EXPECT_EQ(v[7], "FFFF");
    EXPECT_EQ(v[8], "Volume control\r\nPatch catching");
    EXPECT_EQ(MidiSupportText(7), "Volume control\r\nSeparate left-right volume control\r\nPatch catching");
    EXPECT_EQ(MidiSupportText(2), "Separate left-right volume control\r\n");
    // Technologies 1 to 5 have names, while 0 and 6 give empty text.
    const char *tech[] = {
        "", "Output Port", "Generic Internal Synth", "Square Wave Internal Synth", "FM Internal Synth", "MIDI Mapper",
        ""};
    for (int t = 0; t <= 6; ++t)
        EXPECT_EQ(MidiTechnologyText(t), tech[t]) << t;
    EXPECT_EQ(DeviceDisplayCaptions()[0], "Name:");
    EXPECT_EQ(DeviceDisplayCaptions()[8], "Support:");
}

} // namespace
} // namespace qx

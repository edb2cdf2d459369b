// Choosing the MIDI output device and the patch at start-up.
#include "midi/midistartup.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/bytefile.h"
#include "tests/common/testsupport.h"
#include "tests/common/recordingmidi.h"
#include "platform/dialogs.h"

#include "midi/builtinsynth.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace qx {
namespace {

using test::RecordingMidi;

// Each test gets fresh temporary folders and settings, an empty recording device list, and a step
// counter that ChooseMidiOutput advances. Message boxes never show; their texts are recorded.
struct StartupTest : ::testing::Test {
    test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    RecordingMidi devices;
    int32_t step = 0;
    std::vector<std::string> boxes;   // boxes that wait for an answer
    std::vector<std::string> notices; // boxes that do not

    void SetUp() override
    {
        // Every box is answered Ok at once. Modeless boxes go to notices and the rest to boxes, so
        // tests can tell a waiting message from a notice.
        dialogs::setMessageBoxHandler([this](const dialogs::MessageBoxRequest &r) {
            (r.modeless ? notices : boxes).push_back(r.text);
            return static_cast<int>(dialogs::Ok);
        });
    }
    // The handler captures this fixture, so it must be reset before the fixture goes away.
    void TearDown() override { dialogs::resetHandlers(); }

    std::string setting(const char *key) { return ctx.settings.get(kSettingsApp, "Preferences", key); }
    void store(const char *key, const std::string &v) { ctx.settings.save(kSettingsApp, "Preferences", key, v); }
    // True once anything has written the error log file.
    bool logged() const { return ctx.folders.findExisting(kErrorLogPath).has_value(); }
};

TEST_F(StartupTest, NoDeviceOpensNothingAndStillReadsTheSustain)
{
    // With no devices nothing opens, the index is -1 and no name is stored. The stored note tail
    // of 1 is still read, and step ends at 24.
    store("NoteTailLength", "1");
    MidiOut midi(ctx, devices);
    ChooseMidiOutput(midi, step);
    EXPECT_FALSE(midi.MidiDeviceOpen);
    EXPECT_EQ(midi.MidiDeviceIndex, -1);
    EXPECT_EQ(midi.MidiOutHandle, 0);
    EXPECT_FALSE(ctx.settings.contains(kSettingsApp, "Preferences", "MidiDevName"));
    EXPECT_EQ(midi.NoteTailSeconds, 1);
    EXPECT_EQ(step, 24);
}

TEST_F(StartupTest, FirstSynthesizerOnFirstRunThenTheSameByName)
{
    // On the first run no name is stored. The port is passed over and the first synthesizer, at
    // index 1, is opened and its name saved.
    devices.devices = {RecordingMidi::port("Port P"), RecordingMidi::synth("Synth A"), RecordingMidi::synth("Synth B")};
    {
        MidiOut midi(ctx, devices);
        ChooseMidiOutput(midi, step);
        EXPECT_TRUE(midi.MidiDeviceOpen);
        EXPECT_EQ(midi.MidiDeviceIndex, 1); // the device's own number
        EXPECT_GT(midi.MidiOutHandle, 0);
        EXPECT_EQ(setting("MidiDevName"), "Synth A");
    }
    // The user chose Synth B since; the device list has grown in front.
    store("MidiDevName", "Synth B");
    // A device now sits in front, so Synth B moves from index 2 to 3. It is found by its stored
    // name, opened at 3, and no box is shown.
    devices.devices.insert(devices.devices.begin(), RecordingMidi::synth("Synth New"));
    // Cleared so that only the second run's opens are checked.
    devices.opened.clear();
    MidiOut midi(ctx, devices);
    ChooseMidiOutput(midi, step);
    EXPECT_EQ(devices.opened, (std::vector<int>{3}));
    EXPECT_EQ(midi.MidiDeviceIndex, 3);
    EXPECT_EQ(setting("MidiDevName"), "Synth B");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartupTest, NameMatchIsExactAfterTrimming)
{
    struct Case {
        std::string stored;
        int opened;
    } cases[] = {
        {"Synth B", 1},
        {"synth b", 0},                         // letter case counts
        {std::string("  Synth B\0\0 ", 12), 1}, // stored with blanks and NULs
        {"Synth", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Reassigning the recording for each case resets its opened list. The device name carries
        // trailing blanks and NULs, and so does one stored name. Matching trims both sides but
        // keeps letter case, and a mere prefix does not match; those cases fall back to the first
        // synthesizer at 0.
        devices =
            RecordingMidi({RecordingMidi::synth("Synth A"), RecordingMidi::synth(std::string("Synth B \0\0\0", 11))});
        store("MidiDevName", c.stored);
        MidiOut midi(ctx, devices);
        ChooseMidiOutput(midi, step);
        EXPECT_EQ(devices.opened, (std::vector<int>{c.opened}));
    }
}

TEST_F(StartupTest, APortTheUserChoseIsOpenedItself)
{
    // A port chosen by name is opened, even though a synthesizer comes first in the list.
    devices.devices = {RecordingMidi::synth("Synth A"), RecordingMidi::port("Port P")};
    store("MidiDevName", "Port P");
    MidiOut midi(ctx, devices);
    ChooseMidiOutput(midi, step);
    EXPECT_EQ(devices.opened, (std::vector<int>{1}));
    EXPECT_TRUE(midi.MidiDeviceOpen);
    EXPECT_EQ(midi.MidiDeviceIndex, 1);
}

TEST_F(StartupTest, OnlyPortsAndNoNameOpenNothing)
{
    // A port is not picked when no name is stored, so a list of only ports opens nothing.
    devices.devices = {RecordingMidi::port("Port P")};
    MidiOut midi(ctx, devices);
    ChooseMidiOutput(midi, step);
    EXPECT_TRUE(devices.opened.empty());
    EXPECT_FALSE(midi.MidiDeviceOpen);
}

TEST_F(StartupTest, NamedDeviceThatFailsFallsBackToTheFirstSynthesizer)
{
    devices.devices = {RecordingMidi::synth("Synth A"), RecordingMidi::port("Port P")};
    // The stored port fails to open, so the first synthesizer is opened instead and its name
    // replaces the stored one. The failure is logged, and one waiting box names both devices.
    devices.failOpen = {1};
    store("MidiDevName", "Port P");
    MidiOut midi(ctx, devices);
    ChooseMidiOutput(midi, step);
    EXPECT_EQ(devices.opened, (std::vector<int>{0}));
    EXPECT_TRUE(midi.MidiDeviceOpen);
    EXPECT_EQ(midi.MidiDeviceIndex, 0);
    EXPECT_EQ(setting("MidiDevName"), "Synth A");
    EXPECT_TRUE(logged());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"Port P\" could not be opened"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("\"Synth A\" instead"), std::string::npos) << boxes[0];
}

TEST_F(StartupTest, NoDeviceOpensIsNotReportedOpen)
{
    devices.devices = {RecordingMidi::synth("Synth A")};
    // The only device fails and the stored name matches nothing. Nothing is open, the stored name
    // Old is kept, and one waiting box says the program runs without sound.
    devices.failOpen = {0};
    store("MidiDevName", "Old");
    MidiOut midi(ctx, devices);
    ChooseMidiOutput(midi, step);
    EXPECT_FALSE(midi.MidiDeviceOpen);
    EXPECT_EQ(midi.MidiOutHandle, 0);
    EXPECT_EQ(midi.MidiDeviceIndex, -1);
    EXPECT_EQ(setting("MidiDevName"), "Old");
    EXPECT_TRUE(logged());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("without sound"), std::string::npos) << boxes[0];
}

TEST_F(StartupTest, DeviceWithoutAudioOutputIsReportedOnceWithoutWaiting)
{
    // The synthesizer is the first candidate; only the device that opens
    // counts, and only when it is not heard.
    struct Case {
        const char *what;
        std::vector<int> silent;
        const char *stored;
        const char *reported; // nullptr: no notice
    } cases[] = {
        {"synthesizer not heard", {0}, "", "Synth A"},
        {"synthesizer heard", {}, "", nullptr},
        {"named port heard, synthesizer would not be", {0}, "Port P", nullptr},
        {"named synthesizer not heard", {2}, "Synth B", "Synth B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        notices.clear();
        devices.devices = {RecordingMidi::synth("Synth A"), RecordingMidi::port("Port P"),
                           RecordingMidi::synth("Synth B")};
        // silent lists the indices of devices that open but are not heard. A notice appears only
        // when the device actually opened is silent, and never as a waiting box. A silent
        // synthesizer passed over for the named port is therefore not reported.
        devices.silent = c.silent;
        store("MidiDevName", c.stored);
        MidiOut midi(ctx, devices);
        ChooseMidiOutput(midi, step);
        ASSERT_TRUE(midi.MidiDeviceOpen);
        EXPECT_TRUE(boxes.empty());
        if (!c.reported) {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(std::string("\"") + c.reported + "\" has no audio output"), std::string::npos)
            << notices[0];
        // Once per run.
        ReportSilentOutput(midi);
        EXPECT_EQ(notices.size(), 1u);
    }
}

TEST_F(StartupTest, MissingSoundFontIsNamedInTheMessageAndTheLog)
{
    const std::filesystem::path soundFont = tf.user() / "sounds" / "Missing GM.sf2";
    MidiDevices::Options o;
    // The real device layer, with a missing SoundFont, no live audio and no system ports, lists
    // only the synthesizer, and its open fails at once. A waiting box quotes the path and says the
    // program runs without sound, and the error log names the path too.
    o.soundFont = soundFont;
    o.liveAudio = false;
    o.systemPorts = false;
    MidiDevices real(o);
    MidiOut midi(ctx, real);
    ChooseMidiOutput(midi, step);
    EXPECT_FALSE(midi.MidiDeviceOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"" + soundFont.string() + "\""), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("without sound"), std::string::npos) << boxes[0];
    std::string log;
    ASSERT_TRUE(readWholeFile(*ctx.folders.findExisting(kErrorLogPath), log));
    EXPECT_NE(log.find(soundFont.string()), std::string::npos) << log;
}

// The built-in synthesizer opens at once and comes up on its worker: when it
// cannot come up, the player is told what failed, not that no sound
// device could be started.
std::vector<std::string> noticesOfTheSynthesizer(StartupTest &t, const std::filesystem::path &soundFont)
{
    // With the default start in the background, open succeeds at once and the failure comes later
    // from the start. So no waiting box appears and synth() stays null. ReportSilentOutput is
    // called twice to show the notice comes only once, and the collected notices are returned.
    MidiDevices::Options o;
    o.soundFont = soundFont;
    o.liveAudio = false;
    o.systemPorts = false;
    MidiDevices real(o);
    MidiOut midi(t.ctx, real);
    ChooseMidiOutput(midi, t.step);
    EXPECT_TRUE(midi.MidiDeviceOpen);
    EXPECT_TRUE(t.boxes.empty());
    EXPECT_EQ(real.synth(), nullptr); // waits for the start, which fails
    ReportSilentOutput(midi);
    ReportSilentOutput(midi); // once per run
    return t.notices;
}

TEST_F(StartupTest, ADamagedSoundFontIsNamedInTheNotice)
{
    const std::filesystem::path soundFont = tf.user() / "sounds" / "Damaged GM.sf2";
    // The file exists but is not a readable SoundFont, unlike the missing file above, which fails
    // at open.
    test::writeFile(soundFont, "RIFF\x01\x02garbage");
    const std::vector<std::string> told = noticesOfTheSynthesizer(*this, soundFont);
    // The single notice quotes the path followed by "could not be read" and names the built-in
    // synthesizer. It does not fall back to the generic no-sound-device text.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("The SoundFont \"" + soundFont.string() + "\" could not be read."), std::string::npos)
        << told[0];
    EXPECT_NE(told[0].find(std::string("\"") + MidiDevices::SynthName + "\""), std::string::npos) << told[0];
    EXPECT_EQ(told[0].find("no sound device"), std::string::npos) << told[0];
}

// The synthesizer library is found, by the dynamic loader, as a file that is
// no library: the notice names the library and gives the loader's reason.
// The loader reads its search path when the process starts, so the test
// runs itself again with that path, and reads what it was told.
TEST_F(StartupTest, ASynthesizerLibraryThatWillNotOpenIsNamedWithTheLoadersReason)
{
    // In the child run the helper's notices are printed with a "notice: " prefix for the parent to
    // search, and the test returns. Any failed expectation in the helper makes the child's exit
    // code nonzero.
    if (qEnvironmentVariableIsSet("QX_TEST_TELL_NOTICES")) {
        for (const std::string &n : noticesOfTheSynthesizer(*this, MidiDevices::DefaultSoundFont))
            std::printf("notice: %s\n", n.c_str());
        return;
    }
    QTemporaryDir libraries;
    // In the parent run, a file that is not a library, named as the synthesizer library, goes in a
    // temporary folder. That folder is put first in LD_LIBRARY_PATH, ahead of the inherited value.
    const std::filesystem::path fake = std::filesystem::path(libraries.path().toStdString()) / SynthLibraryName();
    test::writeFile(fake, "not a library");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_LIBRARY_PATH", libraries.path() + ":" + env.value("LD_LIBRARY_PATH"));
    env.insert("QX_TEST_TELL_NOTICES", "1");
    // The offscreen platform lets the child start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(env);
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The child is this same test binary, filtered to run only this test.
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromStdString(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name())});
    // The parent waits two minutes at most; exit code 0 means the child's own expectations passed.
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0);
    const std::string told = child.readAllStandardOutput().toStdString();
    // The notice must name the library, quote the fake file's path from the loader's reason, and
    // avoid the generic no-sound-device text.
    EXPECT_NE(told.find("notice: "), std::string::npos) << told;
    EXPECT_NE(told.find("The synthesizer could not be started."), std::string::npos) << told;
    EXPECT_NE(told.find("\"" + SynthLibraryName() + "\" could not be opened"), std::string::npos) << told;
    EXPECT_NE(told.find(fake.string()), std::string::npos) << told; // the loader's reason names what it found
    EXPECT_EQ(told.find("no sound device"), std::string::npos) << told;
}

TEST(NoteTailFromSetting, NearestWholeNumberClamped)
{
    // Whole numbers 1 to 5 are kept. Zero, negatives, empty or non-numeric text give 3, and
    // anything above 5 gives 5. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A
    // leading blank is accepted.
    struct {
        const char *text;
        int16_t want;
    } cases[] = {
        {"0", 3},   {"9", 5},   {"1", 1},   {"5", 5},   {"-2", 3},       {"", 3},
        {"abc", 3}, {"2.5", 2}, {"3.5", 4}, {"4.4", 4}, {"99999999", 5}, {" 2", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteTailFromSetting(c.text), c.want) << c.text;
}

TEST(SavedPatchIndex, FirstEqualNumberElsePositionFour)
{
    // The saved number is rounded, 24.4 to 24, then matched against the programs. The first match
    // wins, so 26 gives index 3, not 5. With no match the answer is index 4, or -1 when the list
    // has no index 4.
    const std::vector<int> programs = {0, 24, 25, 26, 40, 26, 73};
    EXPECT_EQ(SavedPatchIndex(programs, "26"), 3);
    EXPECT_EQ(SavedPatchIndex(programs, "73"), 6);
    EXPECT_EQ(SavedPatchIndex(programs, "0"), 0);
    EXPECT_EQ(SavedPatchIndex(programs, "99"), 4);
    EXPECT_EQ(SavedPatchIndex(programs, "24.4"), 1);
    EXPECT_EQ(SavedPatchIndex({1, 2, 3}, "99"), -1);
}

TEST_F(StartupTest, SelectSavedPatchInTheList)
{
    MidiOut midi(ctx, devices);
    QComboBox combo;
    const int programs[] = {0, 24, 25, 26, 40, 73};
    for (int p : programs)
        combo.addItem(QString("Patch %1").arg(p), p);
    combo.setCurrentIndex(-1);
    // ComboPatchList gives the combo's item data as the program list. With nothing saved, 26 is
    // selected at index 3. 73 is at index 5, and 12 is absent, so it falls to index 4.
    ComboPatchList list(combo);
    SelectSavedPatch(midi, list); // absent: 26
    EXPECT_EQ(combo.currentIndex(), 3);
    store("MidiPatch", "73");
    SelectSavedPatch(midi, list);
    EXPECT_EQ(combo.currentIndex(), 5);
    store("MidiPatch", "12");
    SelectSavedPatch(midi, list);
    EXPECT_EQ(combo.currentIndex(), 4);

    QComboBox shortList;
    shortList.addItem("One", 1);
    ComboPatchList shortPatches(shortList);
    // The saved 12 is absent from a one-item list that has no index 4. SelectSavedPatch then
    // throws ErrInvalidPropertyValue and leaves the selection at -1.
    try {
        SelectSavedPatch(midi, shortPatches);
        FAIL() << "no error";
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), ErrInvalidPropertyValue);
    }
    EXPECT_EQ(shortList.currentIndex(), -1);
}

} // namespace
} // namespace qx

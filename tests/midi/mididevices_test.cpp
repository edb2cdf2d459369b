// The real device layer: the built-in synthesizer first, the ALSA ports
// after it, and no failure on a machine without a sequencer or sound.
#include "midi/builtinsynth.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "platform/text.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qx {
namespace {

// Options with live audio off, so the synthesizer renders without trying any audio driver; every
// other option keeps its default.
MidiDevices::Options quiet()
{
    MidiDevices::Options o;
    o.liveAudio = false;
    return o;
}

// Device 0 must be the built-in synthesizer, with voices and notes. Each later index is an ALSA
// output port that reports zero of both. On a machine without a sequencer the count is 1 and the
// loop runs no times.
TEST(MidiDevicesTest, SynthesizerFirstThenPortsWithoutVoices)
{
    // With or without an ALSA sequencer on this machine: never a failure.
    MidiDevices devices(quiet());
    const int count = devices.deviceCount();
    ASSERT_GE(count, 1);
    MidiOutCaps caps;
    ASSERT_EQ(devices.capabilities(0, caps), MidiOk);
    EXPECT_EQ(caps.name, MidiDevices::SynthName);
    EXPECT_EQ(caps.technology, MidiTechSynth);
    EXPECT_GT(caps.voices, 0);
    EXPECT_GT(caps.notes, 0);
    for (int d = 1; d < count; ++d) {
        ASSERT_EQ(devices.capabilities(d, caps), MidiOk);
        EXPECT_LE(caps.name.size(), MidiOutCaps::NameLength);
        EXPECT_EQ(caps.technology, MidiTechOutputPort);
        EXPECT_EQ(caps.voices, 0);
        EXPECT_EQ(caps.notes, 0);
    }
    // One past the last device and a negative index are both refused with MidiErrBadDeviceId.
    EXPECT_EQ(devices.capabilities(count, caps), MidiErrBadDeviceId);
    EXPECT_EQ(devices.capabilities(-1, caps), MidiErrBadDeviceId);
}

TEST(MidiDevicesTest, WithoutSystemPortsOnlyTheSynthesizer)
{
    MidiDevices::Options o = quiet();
    // With system ports turned off no ALSA port is listed, so the synthesizer is the only device.
    o.systemPorts = false;
    MidiDevices devices(o);
    EXPECT_EQ(devices.deviceCount(), 1);
}

TEST(MidiDevicesTest, OpenSendClose)
{
    MidiDevices devices(quiet());
    devices.deviceCount();
    int32_t handle = 0;
    // Opening creates the synthesizer, which synth() returns until close. Live audio stays off
    // because quiet() asked for none.
    ASSERT_EQ(devices.open(0, handle), MidiOk);
    EXPECT_GT(handle, 0);
    ASSERT_NE(devices.synth(), nullptr);
    EXPECT_FALSE(devices.synth()->hasLiveAudio());
    int32_t second = 0;
    // A second open of a device that is already open is refused, and the output handle stays at 0.
    EXPECT_EQ(devices.open(0, second), MidiErrAllocated);
    EXPECT_EQ(second, 0);
    // Status 0xC0 with data 25 is a program change on channel 0, so the synthesizer's program for
    // channel 0 must read 25.
    EXPECT_EQ(devices.shortMessage(handle, PackShortMessage(0xC0, 0, 25, 0)), MidiOk);
    EXPECT_EQ(devices.synth()->program(0), 25);
    EXPECT_EQ(devices.shortMessage(handle, 0x40), MidiErrInvalidParam); // no status byte
    // Only the handle that open returned is valid; the number after it and 0 are not.
    EXPECT_EQ(devices.shortMessage(handle + 1, PackShortMessage(0xB0, 0, 7, 100)), MidiErrInvalidHandle);
    EXPECT_EQ(devices.shortMessage(0, PackShortMessage(0xB0, 0, 7, 100)), MidiErrInvalidHandle);
    EXPECT_EQ(devices.close(handle), MidiOk);
    // Closing releases the synthesizer. After that the old handle is rejected both for messages
    // and for a second close.
    EXPECT_EQ(devices.synth(), nullptr);
    EXPECT_EQ(devices.shortMessage(handle, PackShortMessage(0xB0, 0, 7, 100)), MidiErrInvalidHandle);
    EXPECT_EQ(devices.close(handle), MidiErrInvalidHandle);
    ASSERT_EQ(devices.open(0, second), MidiOk);
    // A reopen hands out a handle number different from the one that was closed.
    EXPECT_NE(second, handle);
    devices.close(second);
}

TEST(MidiDevicesTest, LiveAudioWithoutSoundStillWorks)
{
    // On a machine without sound every audio driver fails: the synthesizer
    // is silent but takes its messages.
    MidiDevices devices;
    devices.deviceCount();
    int32_t handle = 0;
    ASSERT_EQ(devices.open(0, handle), MidiOk);
    EXPECT_EQ(devices.shortMessage(handle, PackShortMessage(0xB0, 0, 7, 0)), MidiOk);
    EXPECT_EQ(devices.close(handle), MidiOk);
}

// A SoundFont that is missing or not one is named as the file system
// spells it, in any script.
TEST(MidiDevicesTest, ASoundFontThatFailsToOpenIsNamedWhole)
{
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    // The folder and file names mix scripts, so the message must carry the path unaltered. The one
    // file written holds plain text, not a SoundFont.
    const fs::path folder = pathOf(dir.path()) / "Звуки 🎸";
    fs::create_directories(folder);
    std::ofstream(folder / "音色.sf2") << "not a SoundFont";
    struct Case {
        fs::path soundFont;
        const char *says;
    } cases[] = {
        {"/nonexistent/none.sf2", "\" was not found."},
        {folder / "нет.sf2", "\" was not found."},
        {folder / "音色.sf2", "\" could not be read."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.soundFont.string());
        MidiDevices::Options o = quiet();
        o.soundFont = c.soundFont;
        // Starting in the foreground makes the SoundFont failure come out of open itself as
        // MidiErrNoDriver, with no handle and no synthesizer left behind.
        o.startInBackground = false;
        MidiDevices devices(o);
        devices.deviceCount();
        int32_t handle = 0;
        EXPECT_EQ(devices.open(0, handle), MidiErrNoDriver);
        EXPECT_EQ(handle, 0);
        EXPECT_EQ(devices.synth(), nullptr);
        // The detail for device 0 must quote the path as shownPath renders it, followed by the
        // ending that tells a missing file from an unreadable one.
        const QString detail = devices.openFailureDetail(0);
        EXPECT_TRUE(
            detail.contains(QStringLiteral("The SoundFont \"") + shownPath(c.soundFont) + QLatin1String(c.says)))
            << detail.toStdString();
    }
}

TEST(MidiDevicesTest, SynthesizerWithoutAnAudioDriverWorksButIsNotHeard)
{
    // A driver list that names no real driver leaves the synthesizer open and taking messages, but
    // not heard. With live audio off it counts as heard. Neither case leaves an open-failure
    // detail.
    struct Case {
        const char *what;
        bool liveAudio;
        std::vector<std::string> drivers;
        bool heard;
    } cases[] = {
        // Live sound wanted, and no driver there to start.
        {"no audio driver starts", true, {"no-such-driver"}, false},
        // Rendering without live sound was asked for: nothing failed.
        {"live sound not wanted", false, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MidiDevices::Options o = quiet();
        o.liveAudio = c.liveAudio;
        o.audioDrivers = c.drivers;
        MidiDevices devices(o);
        devices.deviceCount();
        int32_t handle = 0;
        ASSERT_EQ(devices.open(0, handle), MidiOk);
        ASSERT_NE(devices.synth(), nullptr); // up: whether it is heard is known
        EXPECT_EQ(devices.hasAudioOutput(handle), c.heard);
        EXPECT_EQ(devices.shortMessage(handle, PackShortMessage(0x90, 0, 60, 100)), MidiOk);
        EXPECT_TRUE(devices.openFailureDetail(0).isEmpty());
        EXPECT_EQ(devices.close(handle), MidiOk);
    }
}

TEST(ShortMessageLength, ByStatus)
{
    // Expected lengths by status: data bytes below 0x80, 0xF0 and 0xF7 give 0. Channel messages
    // give 3, except 0xC_ and 0xD_, which give 2. 0xF1 and 0xF3 give 2, 0xF2 gives 3, and 0xF6,
    // 0xF8 and 0xFF give 1.
    struct {
        int status, length;
    } cases[] = {
        {0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xB0, 3}, {0xC5, 2}, {0xD0, 2}, {0xE0, 3},
        {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xFF, 1},
    };
    // The status is narrowed to uint8_t for shortMessageLength, while the failure message prints
    // the int.
    for (const auto &c : cases)
        EXPECT_EQ(shortMessageLength(static_cast<uint8_t>(c.status)), c.length) << c.status;
}

} // namespace
} // namespace qx

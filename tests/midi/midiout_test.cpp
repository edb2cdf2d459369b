// MIDI output messages: byte layout, ranges, the click, closing and the
// error log lines of a refused note on.
#include "midi/midiout.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "tests/common/testsupport.h"
#include "tests/common/recordingmidi.h"

#include <gtest/gtest.h>

#include <set>

namespace qx {
namespace {

using test::RecordingMidi;

// Members are built in declaration order: ctx uses tf, and midi needs both ctx and devices, so
// this order must stay. The recording starts with a single synthesizer named Synth A.
struct Fixture : ::testing::Test {
    test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    RecordingMidi devices{{RecordingMidi::synth("Synth A")}};
    MidiOut midi{ctx, devices};

    // Opens device 0 and then clears the recording, so each test sees only its own messages. The
    // list of opened indices survives the clear, which DevicesOfOneNameAreTwoDevices relies on.
    void openDevice()
    {
        ASSERT_EQ(midi.OpenDevice(0), MidiOk);
        devices.clear();
    }
    // Returns no lines when no error log file exists, which is how tests check that nothing was
    // logged. Otherwise it splits on CR LF, drops blank lines, strips quotes and drops the header.
    std::vector<std::string> logLines() const
    {
        auto path = ctx.folders.findExisting(kErrorLogPath);
        if (!path)
            return {};
        std::vector<std::string> lines;
        for (const std::string &l : SplitText(test::readFile(*path), "\r\n"))
            if (!l.empty())
                lines.push_back(StripQuotes(l));
        // The first line is the file's header.
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
};

using MidiOutTest = Fixture;

// Each message is status plus channel, then the data bytes in hex. Note 60 is 3C and velocity 127
// is 7F. Program 26 on channel 3 is C3 1A, padded with 00. Note off carries velocity 00.
TEST_F(MidiOutTest, MessagesAreStatusPlusChannelThenTheDataBytes)
{
    openDevice();
    midi.MidiNoteOn(60, 0, 127);
    midi.MidiNoteOff(60, 0);
    midi.MidiControlChange(7, 127, 0);
    midi.MidiControlChange(120, 0, 0);
    midi.MidiProgramChange(26, 3);
    midi.MidiNoteOn(64, 15, 1);
    EXPECT_EQ(devices.texts(),
              (std::vector<std::string>{"90 3C 7F", "80 3C 00", "B0 07 7F", "B0 78 00", "C3 1A 00", "9F 40 01"}));
}

TEST_F(MidiOutTest, ChannelAndDataBytesStayInTheirRanges)
{
    openDevice();
    // Out-of-range values must not reach a neighbouring byte or the status.
    struct Case {
        int16_t a, b, c;
        const char *text;
    } cases[] = {
        {60, 16, 100, "90 3C 64"}, // channel 16 wraps to 0, not into note off's A0
        {60, 0, 128, "90 3C 00"},  // velocity 128 does not carry into bits 24..31
        {200, 1, 100, "91 48 64"}, // note 200 keeps its low seven bits
        {-1, 2, 100, "92 7F 64"},
    };
    for (const auto &c : cases)
        midi.MidiNoteOn(c.a, c.b, c.c);
    // All four out-of-range calls are still sent; none is dropped.
    ASSERT_EQ(devices.sent.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Note 200 is 0xC8, whose low seven bits give 0x48, and -1 gives 0x7F. The top byte of
        // every packed message must stay zero.
        EXPECT_EQ(test::messageText(devices.sent[i].message), cases[i].text) << i;
        EXPECT_EQ(devices.sent[i].message >> 24, 0u) << i;
    }
}

TEST_F(MidiOutTest, SetInstrumentSelectsBankThenProgram)
{
    openDevice();
    // Bank select goes first as controller 0x20 with value 0, then program 26 (0x1A), both on
    // channel 0.
    midi.MidiSetInstrument(0, 0, 26);
    EXPECT_EQ(devices.texts(), (std::vector<std::string>{"B0 20 00", "C0 1A 00"}));
}

TEST_F(MidiOutTest, ClickNoteSoundsOnTheSecondChannelAndRestoresTheSound)
{
    openDevice();
    midi.MidiChannel = 0;
    midi.MidiBank = 0;
    midi.MidiProgram = 26;
    // The click sets program 0 on channel 0, then sounds note 48 (0x30) at velocity 100 (0x64) on
    // channel 1. It then restores bank 0 and program 26 from MidiBank and MidiProgram on channel
    // 0.
    midi.MidiClickNote();
    EXPECT_EQ(devices.texts(), (std::vector<std::string>{"B0 20 00", "C0 00 00", "91 30 64", "B0 20 00", "C0 1A 00"}));
}

TEST_F(MidiOutTest, WithoutADeviceNoteOnsAreSkippedOtherMessagesHandedOn)
{
    // No device is open, so the note on is dropped before it reaches the device layer. The control
    // change still goes out with handle 0, and neither message leaves a log line.
    midi.MidiNoteOn(60, 0, 127);
    EXPECT_TRUE(devices.sent.empty());
    midi.MidiControlChange(7, 127, 0);
    ASSERT_EQ(devices.sent.size(), 1u);
    EXPECT_EQ(devices.sent[0].handle, 0);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(MidiOutTest, RefusedNoteOnLeavesTwoLogLines)
{
    openDevice();
    // Every message is now refused with code 5. A refused note on logs one line from step
    // mMIDI_err: with number 0, then a second from mMIDI: with the code and its MidiErrorText.
    // Error messages are not turned off.
    devices.refuseMessagesWith = 5;
    midi.MidiNoteOn(60, 0, 127);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    // ...,object,procedure:step,step,number,description
    EXPECT_EQ(GetField(lines[0], 6, ","), "mMidi");
    EXPECT_EQ(GetField(lines[0], 7, ","), "mMIDI_err:");
    EXPECT_EQ(Trim(GetField(lines[0], 9, ",")), "0");
    EXPECT_EQ(GetField(lines[1], 7, ","), "mMIDI:");
    EXPECT_EQ(Trim(GetField(lines[1], 9, ",")), "5");
    EXPECT_EQ(GetField(lines[1], 10, ","), "Device handle is invalid");
    EXPECT_FALSE(ctx.SuppressErrorMessages);
}

TEST_F(MidiOutTest, RefusedControlChangeIsNotLogged)
{
    openDevice();
    devices.refuseMessagesWith = 5;
    // Only refused note ons are logged; refused control changes, program changes and note offs
    // leave no line.
    midi.MidiControlChange(7, 100, 0);
    midi.MidiProgramChange(1, 0);
    midi.MidiNoteOff(60, 0);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(MidiOutTest, ErrorTexts)
{
    // Codes 1, 2, 5, 12, 13, 963 and 966 have texts. Code 0 and the neighbouring codes tried here
    // give an empty string.
    struct {
        int code;
        const char *text;
    } cases[] = {
        {1, "Unspecified error."},
        {2, "Device ID out of range."},
        {5, "Device handle is invalid"},
        {12, "Handle being used on another thread."},
        {13, "Specified alias not found."},
        {963, "nonSYS-EX Midi Message (Note on, note off, pitch ch., bank ch. volume ch. etc..)"},
        {966, "An error occured inputting SYS-EX data."},
        {0, ""},
        {14, ""},
        {64, ""},
        {960, ""},
        {967, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MidiErrorText(c.code), c.text) << c.code;
}

TEST_F(MidiOutTest, UnknownCodeGivesAnEmptyDescription)
{
    openDevice();
    // Code 64 has no text, so the second log line keeps the number with an empty description.
    devices.refuseMessagesWith = 64;
    midi.MidiNoteOn(60, 0, 127);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Trim(GetField(lines[1], 9, ",")), "64");
    EXPECT_EQ(GetField(lines[1], 10, ","), "");
}

TEST_F(MidiOutTest, CloseClearsTheHandleSoLaterNoteOnsAreSkipped)
{
    openDevice();
    const int32_t handle = midi.MidiOutHandle;
    // Closing hands the open handle to the device layer once, zeroes MidiOutHandle and clears
    // MidiDeviceOpen. Later note ons are then skipped without a log line, and a second close calls
    // nothing.
    midi.MidiCloseOutput();
    EXPECT_EQ(devices.closed, (std::vector<int32_t>{handle}));
    EXPECT_EQ(midi.MidiOutHandle, 0);
    EXPECT_FALSE(midi.MidiDeviceOpen);
    midi.MidiNoteOn(60, 0, 127);
    EXPECT_TRUE(devices.sent.empty());
    EXPECT_TRUE(logLines().empty());
    midi.MidiCloseOutput(); // nothing left to close
    EXPECT_EQ(devices.closed.size(), 1u);
}

TEST_F(MidiOutTest, FailedOpenKeepsThePreviousDevice)
{
    devices.devices.push_back(RecordingMidi::synth("Synth B"));
    openDevice();
    const int32_t handle = midi.MidiOutHandle;
    devices.failOpen = {1};
    // Opening device 1 fails with MidiErrAllocated. The old handle, index and open flag stay, and
    // nothing is closed.
    EXPECT_EQ(midi.OpenDevice(1), MidiErrAllocated);
    EXPECT_EQ(midi.MidiOutHandle, handle);
    EXPECT_EQ(midi.MidiDeviceIndex, 0);
    EXPECT_TRUE(midi.MidiDeviceOpen);
    EXPECT_TRUE(devices.closed.empty());

    devices.failOpen.clear();
    // Once device 1 opens, the old handle is closed and the new device's index and name take over.
    EXPECT_EQ(midi.OpenDevice(1), MidiOk);
    EXPECT_NE(midi.MidiOutHandle, handle);
    EXPECT_EQ(devices.closed, (std::vector<int32_t>{handle}));
    EXPECT_EQ(midi.MidiDeviceIndex, 1);
    EXPECT_EQ(midi.OpenDeviceName(), "Synth B");
}

TEST_F(MidiOutTest, DevicesOfOneNameAreTwoDevices)
{
    // Devices are told apart by index, not by name, so the second Twin opens even though its name
    // matches the device in use.
    devices.devices = {RecordingMidi::synth("Twin"), RecordingMidi::synth("Twin")};
    openDevice();
    EXPECT_EQ(midi.OpenDevice(1), MidiOk);
    EXPECT_EQ(devices.opened, (std::vector<int>{0, 1}));
    // Asking again for the device in use opens nothing.
    EXPECT_EQ(midi.OpenDevice(1), MidiOk);
    EXPECT_EQ(devices.opened.size(), 2u);
}

TEST_F(MidiOutTest, DeviceInUseFoundByNameWhenTheListMoved)
{
    devices.devices = {RecordingMidi::synth("Synth A"), RecordingMidi::synth("Synth B")};
    // Device 1, Synth B, is opened first. When the list changes, OpenDevice(0) names the same
    // Synth B, so nothing new is opened and only MidiDeviceIndex moves to 0.
    ASSERT_EQ(midi.OpenDevice(1), MidiOk);
    // A port disappeared: Synth B is now device 0.
    devices.devices = {RecordingMidi::synth("Synth B"), RecordingMidi::synth("Synth C")};
    EXPECT_EQ(midi.OpenDevice(0), MidiOk);
    EXPECT_EQ(devices.opened, (std::vector<int>{1}));
    EXPECT_EQ(midi.MidiDeviceIndex, 0);
}

TEST(MidiChannelForString, SkipsThePercussionChannel)
{
    // General MIDI reserves channel index 9 for percussion.
    for (int s = 1; s <= 12; ++s) {
        const int ch = MidiChannelForString(s);
        EXPECT_NE(ch, 9) << s;
        EXPECT_GE(ch, 0);
        EXPECT_LE(ch, 15);
        if (s < 9) {
            EXPECT_EQ(ch, s);
        }
    }
    // Twelve strings still get twelve different channels.
    std::set<int> used;
    for (int s = 1; s <= 12; ++s)
        used.insert(MidiChannelForString(s));
    EXPECT_EQ(used.size(), 12u);
}

TEST(MidiDeviceNameTest, RemovesNulsAndTrims)
{
    // The explicit lengths keep embedded NULs in the std::string, where a plain C string would
    // stop at the first one. NULs anywhere are removed and blanks trimmed, so an all-blank name
    // becomes empty.
    EXPECT_EQ(MidiDeviceName(std::string("  Synth A \0\0\0", 14)), "Synth A");
    EXPECT_EQ(MidiDeviceName("Port"), "Port");
    EXPECT_EQ(MidiDeviceName(std::string("\0abc", 4)), "abc");
    EXPECT_EQ(MidiDeviceName("   "), "");
}

} // namespace
} // namespace qx

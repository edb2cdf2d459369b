// Sequence playback on the hand-moved clock and a recording MIDI device.
#include "foundation/context.h"
#include "midi/midiout.h"
#include "scales/sequenceplayer.h"
#include "tests/common/fakeclock.h"
#include "tests/common/recordingmidi.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qx::test {
namespace {

// The members are built in declaration order, and later ones take earlier ones: `ctx` and
// `devices` go into `midi`, and `clock`, `seq` and `transport` go into `player`. Moving a member
// above the ones it uses would hand it members that are not yet built.
struct Player : ::testing::Test {
    TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    FakeClock clock;
    RecordingMidi devices{{RecordingMidi::synth("Synth")}, &clock};
    MidiOut midi{ctx, devices};
    NoteSequence seq;
    SequenceTransport transport;
    SequencePlayer player{clock, seq, transport};
    std::vector<std::string> events;

    Player()
    {
        midi.MidiDelay = 0;
        EXPECT_EQ(midi.OpenDevice(0), MidiOk);
        // Clearing after `OpenDevice` drops whatever the opening sent, so `devices.sent` holds
        // only what playback sends.
        devices.clear();
        player.setMidi(&midi);
        // Each test starts with the transport running. A test that stops playback sets this to
        // true itself.
        transport.SequenceStopped = false;
    }
    // Steps on string 1 whose notes rise a semitone per step from 60.
    void steps(const std::vector<int> &stepValues)
    {
        for (size_t k = 0; k < stepValues.size(); ++k) {
            NoteStep s;
            s.Step = stepValues[k];
            // For example, `steps({1, 2, 2, 3})` gives notes 60, 61, 62 and 63 with step numbers
            // 1, 2, 2 and 3. The two steps numbered 2 share a group and sound together.
            s.MidiNote = static_cast<int16_t>(60 + k);
            s.Label = k == 0 ? "1" : "3";
            seq.add(s);
        }
    }
    SequenceHooks hooks()
    {
        // Times are cut to whole ticks, so each event reads like "light 2@225".
        auto at = [this] { return "@" + std::to_string(static_cast<int>(clock.now())); };
        return {[this, at] { events.push_back("begin" + at()); },
                [this, at](int i) { events.push_back("light " + std::to_string(i) + at()); },
                [this, at](int j) { events.push_back("dark " + std::to_string(j) + at()); },
                [this, at] { events.push_back("end" + at()); }};
    }
    // Note-ons and note-offs as "+60" and "-60" with their times.
    std::vector<std::string> notes() const
    {
        std::vector<std::string> out;
        for (const SentMessage &m : devices.sent) {
            // The upper nibble is the message kind. A note-on with velocity 0 counts as a
            // note-off, so 0x90 with data2 0 for note 60 gives "-60".
            const int kind = m.status() & 0xF0;
            if (kind == 0x90 && m.data2() > 0)
                out.push_back("+" + std::to_string(m.data1()) + "@" + std::to_string(static_cast<int>(m.time)));
            else if (kind == 0x80 || kind == 0x90)
                out.push_back("-" + std::to_string(m.data1()) + "@" + std::to_string(static_cast<int>(m.time)));
        }
        return out;
    }
};

// Each group sounds for 225 ticks. Steps 2 and 3 share a group, so they light together at 225 and
// both go dark at 450, just before step 4 lights. The end comes at 675, which is three groups of
// 225.
TEST_F(Player, GroupsLightAndGoDarkInTurnWithPauses)
{
    steps({1, 2, 2, 3});
    ASSERT_TRUE(player.play(1, 4, hooks()));
    clock.advance(2000);
    EXPECT_EQ(events, (std::vector<std::string>{"begin@0", "light 1@0", "dark 1@225", "light 2@225", "light 3@450",
                                                "dark 2@450", "dark 3@450", "light 4@450", "end@675"}));
    EXPECT_EQ(notes(), (std::vector<std::string>{"+60@0", "-60@225", "+61@225", "+62@450", "-61@450", "-62@450",
                                                 "+63@450", "-63@675"}));
    EXPECT_FALSE(player.running());
    EXPECT_TRUE(player.sounding().empty());
}

TEST_F(Player, StopEndsEveryNoteAndPlayStartsAgainFromTheFirstStep)
{
    steps({1, 2, 3, 4});
    player.play(1, 4, hooks());
    // At 230, step 1 ended at 225 and step 2 is sounding. The stop lets that group finish at 450,
    // and step 3 never sounds.
    clock.advance(230); // steps 1 and 2 have sounded
    transport.SequenceStopped = true;
    EXPECT_TRUE(player.running());
    clock.advance(300);
    EXPECT_FALSE(player.running());
    EXPECT_EQ(events.back(), "end@450");
    EXPECT_EQ(notes(), (std::vector<std::string>{"+60@0", "-60@225", "+61@225", "-61@450"}));
    // Play again: from step 1.
    events.clear();
    devices.clear();
    transport.SequenceStopped = false;
    // This second play starts at tick 530, which is 230 plus 300. The "light 1@530" event shows it
    // starts again from step 1.
    player.play(1, 4, hooks());
    EXPECT_EQ(events[1], "light 1@530");
    // A second start while it runs is refused; the playback goes on.
    EXPECT_FALSE(player.play(3, 4, hooks()));
    clock.advance(2000);
    EXPECT_EQ(devices.noteOns(), (std::vector<int>{60, 61, 62, 63}));
}

TEST_F(Player, EveryNoteOnHasItsNoteOffAndRepeatLoops)
{
    steps({1, 1, 2});
    // With repeat on, the two groups loop until the stop. So 1000 ticks give more than three
    // note-ons.
    transport.SequenceRepeat = true;
    player.play(1, 3, hooks());
    clock.advance(1000);
    transport.SequenceStopped = true;
    clock.advance(1000);
    EXPECT_FALSE(player.running());
    // Each note-on adds one to its note's count and each note-off takes one away. A count left
    // above zero would be a note left sounding.
    std::map<int, int> open;
    for (const SentMessage &m : devices.sent) {
        if ((m.status() & 0xF0) == 0x90 && m.data2() > 0)
            ++open[m.data1()];
        else if ((m.status() & 0xF0) == 0x80 || (m.status() & 0xF0) == 0x90)
            --open[m.data1()];
    }
    for (const auto &[note, count] : open)
        EXPECT_EQ(count, 0) << note;
    EXPECT_GT(devices.noteOns().size(), 3u); // more than one pass
}

TEST_F(Player, AnEmptySequencePlaysNothingButEnds)
{
    // With a count of 0, begin and end both fire at tick 0.
    player.play(1, 0, hooks());
    EXPECT_EQ(events, (std::vector<std::string>{"begin@0", "end@0"}));
    EXPECT_TRUE(devices.noteOns().empty());
    // The program change goes out all the same.
    ASSERT_FALSE(devices.sent.empty());
    // 0xC0 is the MIDI program-change kind.
    EXPECT_EQ(devices.sent[0].status() & 0xF0, 0xC0);
}

} // namespace
} // namespace qx::test

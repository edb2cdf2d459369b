#include "chord/fretwindow.h"

#include "foundation/context.h"
#include "foundation/tunings.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace qx;

namespace {

// The C major scale: pitch class -> interval label above C (theory).
const std::map<int, const char *> kCMajor = {{0, "1"}, {2, "2"}, {4, "3"}, {5, "4"}, {7, "5"}, {9, "6"}, {11, "7"}};

class FretWindowTest : public ::testing::Test {
protected:
    qx::test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    ChordDataTables data;
    TuningRecord standard;
    StringTable from{}, to{};
    std::string voicing, intervals;

    FretWindowTest()
    {
        standard.StringCount = 6;
        standard.Notes = {0, 64, 59, 55, 50, 45, 40}; // E4 B3 G3 D3 A2 E2
        from.fill(-1);
        to.fill(25);
    }

    // The main window's dots of the C major scale over the whole neck, fret
    // by fret on each string.
    void fillCMajor()
    {
        for (int s = 1; s <= 6; ++s) {
            data.clearString(s);
            for (int f = 0; f <= 22; ++f) {
                const auto it = kCMajor.find((standard.Notes[s] + f) % 12);
                if (it != kCMajor.end())
                    BuildChordData(ctx, data, static_cast<int16_t>(s), static_cast<int16_t>(f), it->second, "");
            }
        }
    }

    void collect(int startFret, int endFret, int mode, bool flipped = false)
    {
        FretWindowContext fw{data, 6, 22, flipped, &standard};
        CollectFretWindowNotes(fw, 6, 1, startFret, endFret, 1, 0, from, to, mode, voicing, intervals);
    }
};

} // namespace

TEST_F(FretWindowTest, EmptyTablesLeaveTheTexts)
{
    voicing = ":x";
    intervals = ":y";
    collect(0, 22, RangeAllNotes);
    EXPECT_EQ(voicing, ":x");
    EXPECT_EQ(intervals, ":y");
}

TEST_F(FretWindowTest, OneOctaveInTheOpenPosition)
{
    fillCMajor();
    collect(0, 5, RangeOneOctave);
    // C3 on string 5 fret 3 starts the run, C4 on string 3 fret 5 ends it.
    EXPECT_EQ(voicing, ":53:55:42:43:45:32:34:35");
    EXPECT_EQ(intervals, ":1:2:3:4:5:6:7:1");
}

TEST_F(FretWindowTest, OneOctaveOnTheWholeNeckFollowsTheLowestString)
{
    fillCMajor();
    collect(0, 22, RangeOneOctave);
    // The first C on string 6 is fret 8 (C3); every rising scale tone up to C4.
    EXPECT_EQ(voicing, ":68:610:612:613:615:617:619:620");
    EXPECT_EQ(intervals, ":1:2:3:4:5:6:7:1");
}

TEST_F(FretWindowTest, TwoOctavesEndOnTheThirdRoot)
{
    fillCMajor();
    collect(0, 22, RangeTwoOctaves);
    // C3 .. C5 rising: string 6 up to D4, then E4 F4 G4 on string 5, A4 B4 on
    // string 4 and C5 at its fret 22; nothing after it.
    EXPECT_EQ(voicing, ":68:610:612:613:615:617:619:620:622:519:520:522:419:421:422");
    EXPECT_EQ(intervals, ":1:2:3:4:5:6:7:1:2:3:4:5:6:7:1");
}

TEST_F(FretWindowTest, TwoOctavesInTheOpenPositionStopAtTheWindow)
{
    fillCMajor();
    collect(0, 5, RangeTwoOctaves);
    // C3 .. C4, then D4 E4 on string 2 and F4 G4 A4 on string 1; C5 lies beyond fret 5.
    EXPECT_EQ(voicing, ":53:55:42:43:45:32:34:35:23:25:11:13:15");
    EXPECT_EQ(intervals, ":1:2:3:4:5:6:7:1:2:3:4:5:6");
}

TEST_F(FretWindowTest, FromMarkerLeavesOutTheLowFretsOfItsString)
{
    fillCMajor();
    from[5] = 5;
    collect(0, 22, RangeAllNotes);
    // String 5 keeps frets above 5 only; string 4 keeps its open D.
    EXPECT_EQ(voicing.find(":50"), std::string::npos);
    EXPECT_EQ(voicing.find(":53"), std::string::npos);
    EXPECT_NE(voicing.find(":57"), std::string::npos);
    EXPECT_NE(voicing.find(":40"), std::string::npos);
}

TEST_F(FretWindowTest, MirroredMarkersCountFromTheNeckEnd)
{
    fillCMajor();
    to[2] = 20; // lower limit 22 - 20 = 2 on string 2
    collect(0, 22, RangeAllNotes, true);
    EXPECT_EQ(voicing.find(":20"), std::string::npos);
    EXPECT_EQ(voicing.find(":21:"), std::string::npos);
    EXPECT_NE(voicing.find(":23"), std::string::npos);
    EXPECT_NE(voicing.find(":10"), std::string::npos); // unset markers: open strings pass
}

TEST_F(FretWindowTest, RootAnyWithoutRootTakesNothing)
{
    data.clearString(6);
    BuildChordData(ctx, data, 6, 3, "3", "");
    BuildChordData(ctx, data, 6, 5, "5", "");
    collect(0, 22, RangeRootAny);
    EXPECT_EQ(voicing, "");
    collect(0, 22, RangeAllNotes);
    EXPECT_EQ(voicing, ":63:65");
}

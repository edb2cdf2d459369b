#include "theory/chorddata.h"

#include "foundation/context.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qx;

namespace {

// Standard guitar tuning, strings 1..6: E4 B3 G3 D3 A2 E2.
constexpr int kE4 = 64, kB3 = 59, kG3 = 55, kD3 = 50, kA2 = 45, kE2 = 40;

class ChordDataTest : public ::testing::Test {
protected:
    qx::test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    NoteListState out;
    StringTable capo{};
    StringTable firstFret{};

    ChordDataTest()
    {
        ctx.NumStrings = 6;
        TuningRecord standard;
        standard.Name = "Standard";
        standard.StringCount = 6;
        standard.Notes = {0, kE4, kB3, kG3, kD3, kA2, kE2};
        TuningRecord dropD = standard;
        dropD.Name = "Drop D";
        dropD.Notes[6] = 38;
        TuningRecord userModified = standard;
        userModified.Name = "User Modified";
        ctx.TuningTable = {standard, dropD, userModified};
        ctx.TuningCount = 2;
    }

    std::string log() const { return qx::test::readFile(tf.user() / "dat" / "QXerror.log"); }

    std::vector<int> notes() const
    {
        std::vector<int> n;
        for (int i = 1; i <= out.NoteCount; ++i)
            n.push_back(out.NoteList[i].Note);
        return n;
    }
    std::vector<int> notesOf(std::string voicing, int16_t tuning = 0, const std::string &tuningNotes = "")
    {
        std::string intervals = ":X:1:3:5:1:3";
        GetNoteList(ctx, out, capo, voicing, intervals, tuning, tuningNotes, 6, firstFret);
        return notes();
    }
};

int pitchClass(int midi)
{
    return midi % 12;
}

} // namespace

TEST_F(ChordDataTest, OpenCMajorSoundsCEGCE)
{
    // C3 = 48, E3 = 52, G3 = 55, C4 = 60, E4 = 64.
    EXPECT_EQ(notesOf(":6-1:53:42:30:21:10"), (std::vector<int>{48, 52, 55, 60, 64}));
    for (int n : notes()) {
        const int pc = pitchClass(n);
        EXPECT_TRUE(pc == 0 || pc == 4 || pc == 7) << n; // C, E or G
    }
    EXPECT_EQ(out.NoteList[1].String, 5);
    EXPECT_EQ(out.NoteList[1].Fret, 3);
    EXPECT_EQ(out.NoteList[5].String, 1);
}

TEST_F(ChordDataTest, NormalisesBothTexts)
{
    std::string voicing = "  :6-1:53:42:30:21:10 ";
    std::string intervals = ":X:1:3:5:1:3";
    GetNoteList(ctx, out, capo, voicing, intervals, 0, "", 6, firstFret);
    EXPECT_EQ(voicing, "6-1:53:42:30:21:10:");
    EXPECT_EQ(intervals, "X:1:3:5:1:3:");
}

TEST_F(ChordDataTest, CapoRaisesOpenStringsOnly)
{
    capo.fill(2);
    // Open strings sound two semitones higher; fretted notes sound at their fret.
    EXPECT_EQ(notesOf(":60:52:40:30:20:10"), (std::vector<int>{kE2 + 2, kA2 + 2, kD3 + 2, kG3 + 2, kB3 + 2, kE4 + 2}));
    EXPECT_EQ(notesOf(":6-1:53:42:30:21:10"), (std::vector<int>{48, 52, kG3 + 2, 60, kE4 + 2}));
}

TEST_F(ChordDataTest, ShortStringCountsFromItsOwnFirstFret)
{
    // Five-string banjo, open G tuning: strings 1..5 D4 B3 G3 D3 G4; the fifth
    // string starts at the fifth fret.
    ctx.NumStrings = 5;
    TuningRecord banjo;
    banjo.StringCount = 5;
    banjo.Notes = {0, 62, 59, 55, 50, 67};
    ctx.TuningTable = {banjo, banjo};
    firstFret[5] = 5;
    auto sound = [&](std::string voicing) {
        std::string intervals = "1:3:5:1:5";
        GetNoteList(ctx, out, capo, voicing, intervals, 0, "", 5, firstFret);
        return notes();
    };
    // Fret 7 of the full neck is two frets above the short string's nut.
    EXPECT_EQ(sound(":57:40:30:20:10"), (std::vector<int>{69, 50, 55, 59, 62}));
    // Open, no capo: the short string's open note.
    EXPECT_EQ(sound(":50:40:30:20:10")[0], 67);
    // Capo at 2 lies below the short string's nut: it does not hold it.
    capo.fill(2);
    EXPECT_EQ(sound(":50:40:30:20:10"), (std::vector<int>{67, 52, 57, 61, 64}));
    // A capo at 7 holds it two frets above its nut: A4.
    capo.fill(7);
    EXPECT_EQ(sound(":50:40:30:20:10")[0], 69);
}

TEST_F(ChordDataTest, TuningTextGoesIntoAScratchTuning)
{
    const TuningRecord before = ctx.TuningTable.back();
    // Open D tuning as text, string 6 first: D2 A2 D3 F#3 A3 D4.
    EXPECT_EQ(notesOf(":60:50:40:30:20:10", 0, "38:45:50:54:57:62:"), (std::vector<int>{38, 45, 50, 54, 57, 62}));
    EXPECT_EQ(ctx.TuningTable.back().Notes, before.Notes);
    EXPECT_EQ(ctx.TuningTable.back().Name, "User Modified");
    EXPECT_EQ(notesOf(":60:50:40:30:20:10", 1), (std::vector<int>{38, kA2, kD3, kG3, kB3, kE4}));
}

TEST_F(ChordDataTest, ShortOrRefusedInputKeepsThePreviousList)
{
    notesOf(":6-1:53:42:30:21:10");
    const auto previous = notes();
    EXPECT_EQ(notesOf(":"), previous);
    EXPECT_EQ(notesOf(":6-1:53:42:30:21:10", -1), previous);
    EXPECT_EQ(log(), "");
    // An index beyond the table is a failure, logged.
    EXPECT_EQ(notesOf(":6-1:53:42:30:21:10", 9), previous);
    EXPECT_NE(log().find("mQX_Routines,GetNoteList:"), std::string::npos);
}

TEST_F(ChordDataTest, DecimalFirstTokenOnTwelveStrings)
{
    ctx.NumStrings = 12;
    TuningRecord twelve;
    twelve.StringCount = 12;
    for (int s = 1; s <= 12; ++s)
        twelve.Notes[s] = static_cast<int16_t>(40 + 5 * (12 - s));
    ctx.TuningTable = {twelve, twelve};
    std::string voicing = ":122:B-1:A0";
    std::string intervals = ":1:X:5";
    GetNoteList(ctx, out, capo, voicing, intervals, 0, "", 12, firstFret);
    EXPECT_EQ(voicing, "C2:B-1:A0:");
    ASSERT_EQ(out.NoteCount, 2);
    EXPECT_EQ(out.NoteList[1].String, 12);
    EXPECT_EQ(out.NoteList[1].Note, 42);
    EXPECT_EQ(out.NoteList[2].Note, 50);
}

TEST_F(ChordDataTest, DoubledCoursesComeWithTheirOffset)
{
    ctx.MultiToneOffsets[3] = 12;
    ctx.MultiToneOffsets[4] = 12;
    notesOf(":60:52:40:30:20:10");
    EXPECT_EQ(out.NoteDoubling[1], 0);  // string 6
    EXPECT_EQ(out.NoteDoubling[3], 12); // string 4
    EXPECT_EQ(out.NoteDoubling[4], 12); // string 3
}

TEST_F(ChordDataTest, ChordPageEntryUsesItsOwnTuningCapoAndFirstFrets)
{
    StringTable entryCapo{};
    entryCapo.fill(3);
    StringTable entryFirst{};
    std::string voicing = ":6-1:53:42:30:21:10";
    std::string intervals = ":X:1:3:5:1:3";
    // Tuning notes, highest string number first: E2 A2 D3 G3 B3 E4.
    GetNoteList2(ctx, out, voicing, intervals, "40:45:50:55:59:64:", 0, 6, entryCapo, entryFirst);
    EXPECT_EQ(notes(), (std::vector<int>{48, 52, kG3 + 3, 60, kE4 + 3}));
}

TEST_F(ChordDataTest, ChordDataAppendsAndDropsTheTwentySeventh)
{
    ChordDataTables tables;
    tables.clearString(3);
    EXPECT_EQ(tables.ChordDataFret[3][26], "-1");
    BuildChordData(ctx, tables, 3, 0, " 5 ", "");
    BuildChordData(ctx, tables, 3, 4, "3", "/");
    EXPECT_EQ(tables.ChordDataCount[3], 2);
    EXPECT_EQ(tables.ChordDataLabel[3][1], "5");
    EXPECT_EQ(tables.ChordDataFret[3][1], "0");
    EXPECT_EQ(tables.ChordDataLabel[3][2], "/3");
    EXPECT_EQ(tables.ChordDataFret[3][2], "4");
    EXPECT_EQ(log(), "");
    for (int f = 3; f <= 26; ++f)
        BuildChordData(ctx, tables, 3, static_cast<int16_t>(f), "1", "");
    EXPECT_EQ(tables.ChordDataCount[3], 26);
    BuildChordData(ctx, tables, 3, 27, "9", "");
    EXPECT_EQ(tables.ChordDataCount[3], 26);
    EXPECT_EQ(tables.ChordDataFret[3][26], "26");
    EXPECT_NE(log().find("mQX_Routines,BuildChordData:"), std::string::npos);
    BuildChordData(ctx, tables, 27, 1, "1", "");
    EXPECT_EQ(tables.ChordDataCount[26], 0);
}

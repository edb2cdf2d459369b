// A generation as a whole: the cap, the list of the newest voicings, the
// reverse lookup's request, the estimate, repeats, stopping, and the
// records it stores.
#include "voicingtest.h"

#include "tests/common/testsupport.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace qx::test {
namespace {

// Ukulele, every chord tone of C anywhere on the neck, incomplete chords:
// plenty of voicings.
Rig manyVoicings()
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 18);
    s.in.options.CompleteChords = false;
    s.in.options.IncompleteChords = true;
    return s;
}

// Rows and columns that put the cap at the given count.
void capAt(VoicingSearchInputs &in, int32_t cap)
{
    // 32767 - cols x (rows + 1) = cap, with cols 1.
    in.DiagramCols = 1;
    in.DiagramRows = static_cast<int16_t>(32767 - cap - 1);
    ASSERT_EQ(VoicingCap(in.DiagramRows, in.DiagramCols), cap);
}

TEST(VoicingGenerator, CapFromTheGrid)
{
    EXPECT_EQ(VoicingCap(1, 5), 32757);
    EXPECT_EQ(VoicingCap(2, 5), 32752);
}

TEST(VoicingGenerator, NewestVoicingsStayInMemory)
{
    Rig s = manyVoicings();
    capAt(s.in, 252); // 251 stored, the 252nd stops the run
    Outputs run;
    generate(s.in, run);
    EXPECT_TRUE(run.cancel);
    EXPECT_EQ(run.voicings.VoicingCount, 252);
    ASSERT_EQ(run.cacheCount, 241);
    // The ten oldest went: entry 1 is voicing 11, entry 241 voicing 251.
    EXPECT_EQ(run.voicings.VoicingList[1], run.store.read(11).Voicing.trimmed());
    EXPECT_EQ(run.voicings.VoicingIntervals[1], run.store.read(11).IntervalsShown.trimmed());
    EXPECT_EQ(run.voicings.VoicingList[241], run.store.read(251).Voicing.trimmed());
    EXPECT_FALSE(run.store.isWritten(252));
}

TEST(VoicingGenerator, FewVoicingsAllInMemory)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
    Outputs run;
    generate(s.in, run);
    ASSERT_EQ(run.cacheCount, 3);
    EXPECT_EQ(run.voicings.VoicingList[1], ":40:30:20:13");
    EXPECT_EQ(run.voicings.VoicingList[3], ":40:3-1:20:13");
    EXPECT_EQ(run.voicings.VoicingIntervals[2], ":5:1:3:X");
}

// A whole generation keeps 32756 voicings with one row of five diagrams.
TEST(VoicingGenerator, OneRowOfFiveStopsAfter32756)
{
    // Eight strings, C anywhere in frets 1 to 12, any two tones: far more
    // than the cap.
    TestInstrument inst = instrument("E2 A2 D3 G3 B3 E4 A4 D5", 22, 2);
    Rig s = setup(inst, chord("C", "1:3:5"), 1, 12);
    s.in.options.CompleteChords = false;
    s.in.options.IncompleteChords = true;
    QTemporaryDir config;
    TempFolders folders;
    FoundationContext ctx(folders.folders(), SettingsStore(config.path().toStdString()));
    Outputs run;
    std::string tuningNames;
    int64_t estimate = 0;
    ChordRequest request;
    request.TuningSelected = true;
    RunGeneration(ctx, request, s.in, run.results, tuningNames, estimate, {}, {});
    EXPECT_TRUE(run.cancel);
    EXPECT_EQ(run.voicings.VoicingCount, 32756);
    EXPECT_TRUE(run.store.isWritten(32756));
    EXPECT_FALSE(run.store.isWritten(32757));
}

TEST(VoicingGenerator, ReverseLookupRequest)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
    {
        Outputs run;
        run.findMatch = true;
        run.findStr = ":40:3-1:20:13";
        generate(s.in, run);
        EXPECT_FALSE(run.findMatch);
        EXPECT_EQ(run.findIndex, 3);
    }
    {
        Outputs run;
        run.findMatch = true;
        run.findStr = ":45:34:23:13";
        generate(s.in, run);
        EXPECT_TRUE(run.findMatch);
        EXPECT_EQ(run.findIndex, 1);
    }
}

TEST(VoicingGenerator, EstimateIsAWideCount)
{
    // Twelve strings with eight chord tones each inside frets 1 to 8:
    // 9 to the 12th power, far beyond 32 bits.
    ChordDataTables t;
    VoicingSearchInputs in;
    in.ChordData = &t;
    in.NumStrings = 12;
    in.HighString = 12;
    in.LowString = 1;
    in.FirstFret = 1;
    in.Span = 8;
    for (int s = 1; s <= 12; ++s) {
        t.clearString(s);
        for (int f = 1; f <= 10; ++f) {
            t.ChordDataCount[static_cast<size_t>(s)] = static_cast<int16_t>(f);
            t.ChordDataFret[static_cast<size_t>(s)][static_cast<size_t>(f)] = std::to_string(f);
            t.ChordDataLabel[static_cast<size_t>(s)][static_cast<size_t>(f)] = "1";
        }
    }
    EXPECT_EQ(EstimateCombinations(in), 282429536481LL);
    // Fret 0 counts, a capo fret outside the window does not.
    t.ChordDataFret[1][1] = "0";
    in.EffectiveCapo[2] = 10;
    EXPECT_EQ(EstimateCombinations(in), 282429536481LL);
}

TEST(VoicingGenerator, MinimumSoundingStrings)
{
    VoicingSearchInputs in;
    in.FormulaSelected = true;
    in.FormulaIntervals = "1:3:5:b7:9:13";
    in.OptionalIntervals = "5:9";
    EXPECT_EQ(MinimumSoundingStrings(in), 4);
    in.options.NoRoot = true;
    EXPECT_EQ(MinimumSoundingStrings(in), 3);
    in.FormulaIntervals = "1:5";
    in.OptionalIntervals = "";
    EXPECT_EQ(MinimumSoundingStrings(in), 2);
    in.options.IncompleteChords = true;
    in.FormulaIntervals = "1:3:5:7";
    EXPECT_EQ(MinimumSoundingStrings(in), 2);
}

// A string without chord tones plays in no voicing; muting it repeats
// voicings already found, and no voicing is listed twice, also after the
// first 250.
TEST(VoicingGenerator, RepeatsAreCheckedAgainstTheWholeRun)
{
    Rig s = setup(guitar(), chord("C", "1:3:5"), 1, 12);
    s.in.options.CompleteChords = false;
    s.in.options.IncompleteChords = true;
    s.tables->clearString(4);
    Outputs run;
    generate(s.in, run);
    const auto all = run.list();
    ASSERT_GT(all.size(), 500u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    for (const std::string &v : all)
        EXPECT_NE(v.find(":4-1"), std::string::npos);
}

// Two chord tones at the same fret text (the capo fret and fret 0 both
// written "0") make one voicing, not two.
TEST(VoicingGenerator, SameTokenTwiceIsOneVoicing)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
    s.in.options.Muted = false;
    // String 4 gets a second entry at fret 2 held by a capo.
    auto &t = *s.tables;
    t.ChordDataCount[4] = 2;
    t.ChordDataFret[4][2] = "2";
    t.ChordDataLabel[4][2] = "5";
    s.in.EffectiveCapo[4] = 2;
    Outputs run;
    generate(s.in, run);
    EXPECT_EQ(run.list(), (std::vector<std::string>{":40:30:20:13"}));
}

TEST(VoicingGenerator, StopEndsTheRunAtTheNextYield)
{
    TestInstrument inst = instrument("E2 A2 D3 G3 B3 E4 A4 D5", 22, 2);
    Rig s = setup(inst, chord("C", "1:3:5"), 1, 12);
    s.in.options.CompleteChords = false;
    s.in.options.IncompleteChords = true;
    Outputs run;
    int yields = 0;
    int32_t atStop = -1;
    SearchHooks hooks;
    hooks.interval = std::chrono::milliseconds(0);
    hooks.yield = [&] {
        if (++yields == 2) {
            run.cancel = true;
            atStop = run.voicings.VoicingCount;
        }
    };
    GenerateVoicings(s.in, run.results, hooks);
    ASSERT_EQ(yields, 2);
    EXPECT_EQ(run.voicings.VoicingCount, atStop);
    // The voicings found so far stay, and the list holds the newest.
    EXPECT_GT(atStop, 0);
    EXPECT_EQ(run.voicings.VoicingList[run.cacheCount], run.store.read(atStop).Voicing.trimmed());
}

TEST(VoicingGenerator, AlreadyCancelledRunsNothing)
{
    Rig s = manyVoicings();
    Outputs run;
    run.cancel = true;
    generate(s.in, run);
    EXPECT_EQ(run.voicings.VoicingCount, 0);
}

TEST(VoicingGenerator, GenerationSetsTitleTuningAndRecords)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
    QTemporaryDir config;
    TempFolders folders;
    FoundationContext ctx(folders.folders(), SettingsStore(config.path().toStdString()));
    ChordRequest request;
    request.TuningSelected = true;
    request.Tuning.NoteNames = {"", " A' ", "E'", "C'", "G'"};
    request.Tuning.Notes = {0, 69, 64, 60, 67};
    request.CurrentRoot = "C";
    request.CurrentChordSymbol = "maj";
    Outputs run;
    run.voicings.VoicingCount = 99; // the last generation's
    std::string names;
    int64_t estimate = 0;
    int started = 0, finished = 0;
    GenerationView view{[&](int64_t e) { started += e == 24 ? 1 : 100; }, [&] { ++finished; }};
    RunGeneration(ctx, request, s.in, run.results, names, estimate, {}, view);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    // Frets 0..3 hold G on string 4, C on 3, E and G on 2, C on 1.
    EXPECT_EQ(estimate, 2 * 2 * 3 * 2);
    EXPECT_EQ(run.voicings.CurrentChordName, "Cmaj");
    EXPECT_EQ(names, ":A':E':C':G'");
    ASSERT_EQ(run.voicings.VoicingCount, 3);
    const ChordDiagramRecord r = run.store.read(2);
    EXPECT_EQ(r.Voicing.trimmed(), ":40:30:20:1-1");
    EXPECT_EQ(r.IntervalsShown.trimmed(), ":5:1:3:X");
    EXPECT_EQ(r.TuningNames.trimmed(), ":A':E':C':G'");
    EXPECT_EQ(r.TuningNotes.trimmed(), "67:60:64:69:");
    EXPECT_EQ(r.Intervals.str(), std::string(50, ' '));
    EXPECT_EQ(r.ChordName.str(), std::string(50, ' '));
    // Never set: empty, and NULs in the record bytes only.
    EXPECT_EQ(r.NoteNames.str(), std::string(50, ' '));
    EXPECT_EQ(run.store.readBytes(2).substr(300, 50), std::string(50, '\0'));
    EXPECT_EQ(r.StringCount, 0);
    EXPECT_EQ(run.store.readBytes(2).size(), kChordRecordSize);
}

TEST(VoicingGenerator, NoTuningSelectedLeavesAnEmptyResult)
{
    Rig s = setup(ukulele(), chord("C", "1:3:5"), 1, 3);
    QTemporaryDir config;
    TempFolders folders;
    FoundationContext ctx(folders.folders(), SettingsStore(config.path().toStdString()));
    Outputs run;
    run.voicings.VoicingCount = 7;
    run.cacheCount = 7;
    std::string names = "old";
    int64_t estimate = 0;
    RunGeneration(ctx, ChordRequest{}, s.in, run.results, names, estimate, {}, {});
    EXPECT_EQ(run.voicings.VoicingCount, 0);
    EXPECT_EQ(run.cacheCount, 0);
    EXPECT_EQ(names, "old");
}

TEST(ScratchStore, RecordsByNumber)
{
    ScratchStore store;
    ChordDiagramRecord common;
    common.TuningNames = ":E:A";
    store.reset(common);
    store.write(1, ":20:10", ":5:1");
    store.write(3, ":22:12", ":1:5");
    EXPECT_EQ(store.size(), 3);
    EXPECT_EQ(store.read(1).Voicing.trimmed(), ":20:10");
    EXPECT_EQ(store.read(1).TuningNames.trimmed(), ":E:A");
    // Record 2 was skipped: it reads as zero bytes and counts as damaged.
    std::string v = store.read(2).Voicing.trimmed();
    EXPECT_TRUE(HasNonPrintableChars(v));
    EXPECT_EQ(store.readBytes(2), std::string(kChordRecordSize, '\0'));
    v = store.read(4).Voicing.trimmed();
    EXPECT_TRUE(HasNonPrintableChars(v));
    // A 48-character voicing fits its field and reads back as written.
    const std::string twelve = ":C-1:B-1:A-1:9-1:8-1:7-1:6-1:5-1:4-1:3-1:2-1:1-1";
    ASSERT_EQ(twelve.size(), 48u);
    store.write(5, twelve, "");
    EXPECT_EQ(store.read(5).Voicing.trimmed(), twelve);
    EXPECT_THROW(store.write(0, "", ""), RuntimeError);
    store.reset(common);
    EXPECT_EQ(store.size(), 0);
}

TEST(VoicingTexts, TokensAndLabels)
{
    EXPECT_EQ(VoicingStringToken(12, "-1"), ":C-1");
    EXPECT_EQ(VoicingStringToken(10, "0"), ":A0");
    EXPECT_EQ(VoicingStringFret(":6-1:53:42:30:21:10", 5), "3");
    EXPECT_EQ(VoicingStringFret(":6-1:53:42:30:21:10", 6), "-1");
    EXPECT_EQ(VoicingStringFret(":6-1:53:42:30:21:110", 1), "10");
    EXPECT_EQ(VoicingStringFret(":6-1:53", 1), "");
    EXPECT_EQ(IntervalStringLabel(":X:1:3:5:1:3", 6, 6), "X");
    EXPECT_EQ(IntervalStringLabel(":X:1:3:5:1:3", 6, 2), "1");
    TuningRecord t;
    t.NoteNames = {"", "E'", "B", "G", "D", "A,", "E,"};
    t.Notes = {0, 64, 59, 55, 50, 45, 40};
    EXPECT_EQ(TuningNamesText(t, 6), ":E':B:G:D:A,:E,");
    EXPECT_EQ(TuningNotesText(t, 6), "40:45:50:55:59:64:");
}

} // namespace
} // namespace qx::test

// The scale pattern search on small chord-tone tables written here.
#include "neckfixture.h"

#include "scales/neck/patternsearch.h"

#include <atomic>
#include <chrono>

namespace qx::test {
namespace {

struct Search : ::testing::Test {
    TuningRecord tuning;
    ChordDataTables data;
    PatternSearchInput in;
    ScalePatternList list;
    std::atomic<bool> cancel{false};
    ScalePatternSearch search;

    Search()
    {
        for (int s = 1; s <= 6; ++s)
            tuning.Notes[static_cast<size_t>(s)] = static_cast<int16_t>(kGuitar[static_cast<size_t>(s - 1)]);
        in.chordData = &data;
        in.tuning = &tuning;
    }
    void entry(int string, int fret, const std::string &label)
    {
        auto &n = data.ChordDataCount[static_cast<size_t>(string)];
        ++n;
        data.ChordDataFret[static_cast<size_t>(string)][static_cast<size_t>(n)] = std::to_string(fret);
        data.ChordDataLabel[static_cast<size_t>(string)][static_cast<size_t>(n)] = label;
    }
    PatternSearchResult run(const ScalePatternSearch::Yield &yield = {}) { return search.run(in, list, cancel, yield); }
};

// C4 on the B string and E4 open above it: C then E, the root first.
TEST_F(Search, TwoStringsGiveTheOneRisingPatternWithEveryTone)
{
    entry(2, 1, "1");
    entry(1, 0, "3");
    in.numStrings = 2;
    in.highString = 2;
    in.lowString = 1;
    in.requiredTones = {"1", "3"};
    const PatternSearchResult r = run();
    EXPECT_FALSE(r.budgetReached);
    EXPECT_FALSE(r.cancelled);
    ASSERT_EQ(list.patterns.size(), 1u);
    EXPECT_EQ(list.patterns[0].Voicing, ":21:10");
    EXPECT_EQ(list.patterns[0].Intervals, ":1:3");
    EXPECT_EQ(list.candidates, 1);

    // A tone the formula may leave out need not be there.
    in.requiredTones = {"1", "3", "5"};
    run();
    EXPECT_TRUE(list.patterns.empty());
    in.optionalIntervals = "5";
    run();
    EXPECT_EQ(list.patterns.size(), 1u);
    // With an added bass the first string played must carry it.
    in.addedBassActive = true;
    run();
    EXPECT_TRUE(list.patterns.empty());
}

TEST_F(Search, MutedStringsComeFirstAndAreSkippedByTheRootTest)
{
    entry(3, 2, "2");
    entry(2, 1, "1");
    entry(1, 0, "3");
    in.numStrings = 3;
    in.highString = 3;
    in.lowString = 1;
    in.muted[3] = true;
    in.requiredTones = {"1", "3"};
    run();
    ASSERT_EQ(list.patterns.size(), 1u);
    EXPECT_EQ(list.patterns[0].Voicing, ":3-1:21:10");
    EXPECT_EQ(list.patterns[0].Intervals, ":X:1:3");
}

// A minor pentatonic on the A and D strings, frets 0 to 4: A2 C3 | D3 E3.
// Rising runs from the root that hold A, C and E: A C E and A C D E.
TEST_F(Search, EveryRisingRunWithTheRequiredTonesIsFound)
{
    const auto table = ChordTones(kGuitar, 4, 9, kMinorPentatonic);
    for (int s : {4, 5}) {
        data.ChordDataCount[static_cast<size_t>(s)] = table.ChordDataCount[static_cast<size_t>(s)];
        data.ChordDataFret[static_cast<size_t>(s)] = table.ChordDataFret[static_cast<size_t>(s)];
        data.ChordDataLabel[static_cast<size_t>(s)] = table.ChordDataLabel[static_cast<size_t>(s)];
    }
    ASSERT_EQ(data.ChordDataCount[5], 2); // A open, C at fret 3
    ASSERT_EQ(data.ChordDataCount[4], 2); // D open, E at fret 2
    in.numStrings = 6;
    in.highString = 5;
    in.lowString = 4;
    in.toFret = 4;
    in.requiredTones = {"1", "b3", "5"};
    const PatternSearchResult r = run();
    EXPECT_FALSE(r.budgetReached);
    std::set<std::pair<std::string, std::string>> got;
    for (const ScalePattern &p : list.patterns)
        got.insert({p.Voicing, p.Intervals});
    const std::set<std::pair<std::string, std::string>> want = {{":50:53:42", ":1:b3:5"},
                                                                {":50:53:40:42", ":1:b3:4:5"}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(list.candidates, 2);
    // C above the fret range: nothing qualifies.
    in.toFret = 2;
    run();
    EXPECT_TRUE(list.patterns.empty());
}

TEST_F(Search, BudgetEndsALongWalkAndStopEndsItWithinOneYield)
{
    data = ChordTones(kGuitar, 22, 0, kMajorScale);
    in.numStrings = 6;
    in.highString = 6;
    in.lowString = 1;
    in.toFret = 22;
    in.requiredTones = {"1", "2", "3", "4", "5", "6", "7"};
    ScalePatternSearch small(5000);
    PatternSearchResult r = small.run(in, list, cancel, {});
    EXPECT_TRUE(r.budgetReached);
    EXPECT_EQ(r.nodes, 5000);

    // A clock that moves 1 ms per step: a yield every 25 steps, STOP at the first.
    double t = 0;
    search.setClock([&t] { return t += 1; });
    long yieldedAt = -1;
    bool secondRefused = false;
    r = run([&](const ScalePatternList &, long nodes) {
        if (yieldedAt < 0) {
            yieldedAt = nodes;
            ScalePatternList other;
            secondRefused = search.run(in, other, cancel, {}).refused;
            cancel = true;
        }
    });
    EXPECT_TRUE(secondRefused);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.nodes, yieldedAt);
    EXPECT_LE(yieldedAt, 26);
    EXPECT_FALSE(search.running());
}

TEST(PatternList, AFullListKeepsItsNewestFortyAndAppends)
{
    ScalePatternList list;
    for (int i = 1; i <= 50; ++i)
        list.add({":" + std::to_string(i), ""});
    ASSERT_EQ(list.patterns.size(), 50u);
    list.add({":51", ""});
    ASSERT_EQ(list.patterns.size(), 41u);
    EXPECT_EQ(list.patterns.front().Voicing, ":11");
    EXPECT_EQ(list.patterns.back().Voicing, ":51");
    EXPECT_TRUE(list.holds(":50"));
    EXPECT_FALSE(list.holds(":10"));
}

} // namespace
} // namespace qx::test

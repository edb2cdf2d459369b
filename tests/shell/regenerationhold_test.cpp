// The chord diagram window's regeneration hold: closed while held, one
// generation through generate(), and the gate at its end as the caller said.
#include "shell/interfaces.h"
#include "tests/common/chordwindowstandin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx::test {
namespace {

class LoggingWindow : public ChordWindowStandIn {
public:
    void CreateChords() override { log.push_back(gateOpen ? "CreateChords" : "CreateChords(gate closed)"); }
    void DisplayChords(int32_t &first) override { log.push_back("DisplayChords(" + std::to_string(first) + ")"); }
    void Option7_Click(int16_t) override {}
    void CopyChordToCP() override {}
    void UpdateBassAndLeadToneOptions() override {}
    void UpdateInversionLabels() override {}
    std::vector<std::string> log;
};

// The three ways a hold can end: with nothing called, with release(), or with keepClosed().
enum class Ending { AsBefore, Release, KeepClosed };

// Six cases pair each starting gate state with each ending. AsBefore restores the gate's earlier
// state, Release opens it and KeepClosed closes it, whatever the starting state was.
TEST(RegenerationHold, HoldsThenGeneratesOnceAndEndsAsAsked)
{
    struct Case {
        bool openBefore;
        Ending ending;
        bool openAfter;
    };
    const Case cases[] = {
        {true, Ending::AsBefore, true}, {false, Ending::AsBefore, false}, {true, Ending::KeepClosed, false},
        {false, Ending::Release, true}, {true, Ending::Release, true},    {false, Ending::KeepClosed, false},
    };
    for (const Case &c : cases) {
        LoggingWindow w;
        w.gateOpen = c.openBefore;
        {
            // The inner scope makes the hold's destructor run before the checks at the end, where
            // the gate's final state is read.
            RegenerationHold hold = w.holdRegeneration();
            // A handler's generation while held is skipped.
            w.CreateChords();
            EXPECT_FALSE(w.StartupComplete());
            // generate runs CreateChords with the gate open and DisplayChords(3). The gate is
            // closed again afterwards, as the next check shows.
            hold.generate(3);
            EXPECT_FALSE(w.StartupComplete());
            if (c.ending == Ending::Release)
                hold.release();
            else if (c.ending == Ending::KeepClosed)
                hold.keepClosed();
        }
        // The log is the same in every case; only the gate's state at the end depends on the case.
        EXPECT_EQ(w.log, (std::vector<std::string>{"CreateChords(gate closed)", "CreateChords", "DisplayChords(3)"}));
        EXPECT_EQ(w.StartupComplete(), c.openAfter);
    }
}

TEST(RegenerationHold, WithoutAWindowNothingIsHeld)
{
    // A default hold has no window. generate and release must then do nothing and must not fail.
    RegenerationHold hold;
    hold.generate(); // no window: nothing to run
    hold.release();
}

} // namespace
} // namespace qx::test

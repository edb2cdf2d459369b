// The user modes set the controls of their table, in the chord diagram
// window and in the main window's panels.
#include "tests/shell/shelltest.h"

#include "shell/qxmain.h"

#include <QAction>
#include <algorithm>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Whether the mode leaves a control visible; `preset` hides every box first, so `Shown` can only
// pass if the mode itself showed it.
enum Vis { Shown, Hidden };
// `On` and `Off` are checked states the mode forces; `Kept` means the box keeps whatever `preset`
// gave it, which the first test reads as `startChecked`.
enum Val { On, Off, Kept };

// What one mode does to one control: its visibility and its checked state.
struct Expect {
    Vis vis;
    Val val;
};

// One row per control of the table: Beginner, Intermediate, Advanced.
struct Row {
    const char *name;
    // Picks the control out of the rig's chord diagram or its panels, so one table can cover boxes
    // in both windows.
    std::function<QCheckBox *(FakeChordDiagram &, FakePanels &)> box;
    // Indexed by the mode number 0..2 that `mnuModeItem_Click` takes.
    Expect mode[3];
};

// The fakes are installed before `QXMain` is built, and the chord diagram window is loaded before
// `cd` fetches it, so both pointers reach the fake windows.
struct ModeRig : ShellFixture {
    ModeRig()
    {
        installFakes();
        main = new QXMain(*ctx);
        ctx->loadWindow("frmChordDiagram");
        cd = dynamic_cast<FakeChordDiagram *>(ctx->chordDiagram());
        p = static_cast<FakePanels *>(main->panels.get());
    }
    // Every box checked, or cleared, and hidden, so that each value and
    // visibility the mode sets can be seen.
    void preset(bool checked)
    {
        for (QCheckBox *b :
             {cd->chkCompleteChord, cd->chkCorewise, cd->chkNoRoot, cd->chkNo3rd, cd->chkNo5th, cd->chkIncompltChord,
              cd->chkMuted, cd->chkOpen, cd->chkDispName, cd->chkIntervals, cd->chkNotes, p->chkCompleteForm}) {
            b->setChecked(checked);
            b->setVisible(false);
        }
        // These boxes are checked whatever `checked` is, so the test can tell which indices the
        // mode clears.
        for (size_t i = 0; i < 12; ++i) {
            cd->chkBassRoot[i]->setChecked(true);
            cd->chkLeadTone[i]->setChecked(true);
        }
        for (QCheckBox *b : p->ckbChordFilter) {
            b->setChecked(true);
            b->setVisible(false);
        }
        // Both frames start hidden, so a shown frame proves the mode showed it.
        cd->Frame1->setVisible(false);
        cd->Frame5->setVisible(false);
        // The value 9 matches no width (3..5) and no string bound (7 or 1), so a changed value
        // proves the mode wrote it; the boxes start visible so hiding them can be seen.
        for (UpDown *u : p->udCGW) {
            u->setValue(9);
            u->setVisible(true);
        }
    }
    QXMain *main = nullptr;
    FakeChordDiagram *cd = nullptr;
    FakePanels *p = nullptr;
};

// Built on the first call and shared by every later call.
const std::vector<Row> &Table()
{
    using C = FakeChordDiagram;
    using P = FakePanels;
    static const std::vector<Row> rows = {
        {"chkCompleteChord",
         [](C &c, P &) { return c.chkCompleteChord; },
         {{Hidden, On}, {Shown, Kept}, {Shown, Kept}}},
        {"chkCorewise", [](C &c, P &) { return c.chkCorewise; }, {{Hidden, On}, {Shown, Kept}, {Shown, Kept}}},
        {"chkNoRoot", [](C &c, P &) { return c.chkNoRoot; }, {{Hidden, Off}, {Hidden, Off}, {Shown, Kept}}},
        {"chkNo3rd", [](C &c, P &) { return c.chkNo3rd; }, {{Hidden, Off}, {Shown, Kept}, {Shown, Kept}}},
        {"chkNo5th", [](C &c, P &) { return c.chkNo5th; }, {{Hidden, Off}, {Shown, Kept}, {Shown, Kept}}},
        {"chkIncompltChord",
         [](C &c, P &) { return c.chkIncompltChord; },
         {{Hidden, Off}, {Hidden, Off}, {Shown, Kept}}},
        {"chkMuted", [](C &c, P &) { return c.chkMuted; }, {{Hidden, On}, {Shown, On}, {Shown, On}}},
        {"chkOpen", [](C &c, P &) { return c.chkOpen; }, {{Hidden, On}, {Shown, On}, {Shown, On}}},
        {"chkDispName", [](C &c, P &) { return c.chkDispName; }, {{Shown, On}, {Shown, On}, {Shown, On}}},
        {"chkIntervals", [](C &c, P &) { return c.chkIntervals; }, {{Shown, Off}, {Shown, Off}, {Shown, Off}}},
        {"chkNotes", [](C &c, P &) { return c.chkNotes; }, {{Shown, Off}, {Shown, Off}, {Shown, Off}}},
        {"chkCompleteForm", [](C &, P &p) { return p.chkCompleteForm; }, {{Hidden, Off}, {Shown, Off}, {Shown, Off}}},
    };
    return rows;
}

class UserModeTest : public ::testing::Test {};

TEST_F(UserModeTest, EachModeSetsTheControlsOfItsTable)
{
    const char *names[] = {"Beginner", "Intermediate", "Advanced"};
    // Each mode is tried from both starting states, with a fresh rig each time, so nothing carries
    // over between runs.
    for (int16_t mode = 0; mode < 3; ++mode)
        for (bool startChecked : {true, false}) {
            ModeRig r;
            // Seven strings give the Beginner's string range its expected bounds of 7 and 1.
            r.ctx->foundation.NumStrings = 7;
            r.preset(startChecked);
            r.main->mnuModeItem_Click(mode);
            const auto m = static_cast<size_t>(mode);
            for (const Row &row : Table()) {
                QCheckBox *box = row.box(*r.cd, *r.p);
                const Expect e = row.mode[m];
                const std::string where = std::string(names[m]) + " " + row.name;
                EXPECT_EQ(box->isHidden(), e.vis == Hidden) << where;
                // For example, Intermediate leaves `chkCompleteChord` `Kept`, so from
                // `startChecked` false the box must stay unchecked.
                const bool want = e.val == On ? true : e.val == Off ? false : startChecked;
                EXPECT_EQ(box->isChecked(), want) << where << " from " << startChecked;
            }
            // Frames: the inversion row from Intermediate on, the lead-note
            // row in Advanced only; boxes 1..11 always cleared, box 0 kept.
            EXPECT_EQ(r.cd->Frame1->isHidden(), mode == 0) << names[m];
            EXPECT_EQ(r.cd->Frame5->isHidden(), mode != 2) << names[m];
            for (size_t i = 1; i < 12; ++i) {
                EXPECT_FALSE(r.cd->chkBassRoot[i]->isChecked()) << names[m] << i;
                EXPECT_FALSE(r.cd->chkLeadTone[i]->isChecked()) << names[m] << i;
            }
            EXPECT_TRUE(r.cd->chkBassRoot[0]->isChecked());
            EXPECT_TRUE(r.cd->chkLeadTone[0]->isChecked());
            // Chord-family filters 1..10: hidden for Beginners, always cleared;
            // box 0 is not touched.
            for (size_t i = 1; i <= 10; ++i) {
                EXPECT_EQ(r.p->ckbChordFilter[i]->isHidden(), mode == 0) << names[m] << i;
                EXPECT_FALSE(r.p->ckbChordFilter[i]->isChecked()) << names[m] << i;
            }
            EXPECT_TRUE(r.p->ckbChordFilter[0]->isChecked());
            // The generation window: width 3, 4, 5 frets; the string range is
            // reset to all strings (7 down to 1) for Beginners only.
            EXPECT_EQ(r.p->udCGW[0]->value(), 3 + mode);
            EXPECT_EQ(r.p->udCGW[1]->value(), mode == 0 ? 7 : 9);
            EXPECT_EQ(r.p->udCGW[2]->value(), mode == 0 ? 1 : 9);
            EXPECT_TRUE(r.p->udCGW[1]->isHidden());
            EXPECT_TRUE(r.p->udCGW[2]->isHidden());
            // Menu check marks, the mode and its setting.
            for (int16_t i = 0; i < 3; ++i)
                EXPECT_EQ(r.main->mnuModeItem[static_cast<size_t>(i)]->isChecked(), i == mode);
            // The stored mode is one-based: Advanced, index 2, stores 3.
            EXPECT_EQ(r.ctx->shell.UserMode, mode + 1);
            EXPECT_EQ(r.setting("Preferences", "Mode"), names[m]);
        }
}

TEST_F(UserModeTest, AChangedValueRunsItsHandlerOnceAndAnUnchangedOneNot)
{
    ModeRig r;
    // Advanced shows "No Root" and keeps its value, so the box can be checked here and the later
    // change observed.
    r.main->mnuModeItem_Click(2);
    r.cd->chkNoRoot->setChecked(true);
    // Drops the calls made during setup, so only the switch below is counted.
    r.calls.clear();
    // Advanced to Intermediate clears "No Root": its handler runs once.
    r.main->mnuModeItem_Click(1);
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "chkNoRoot_Click"), 1);
    r.calls.clear();
    // The box is already cleared, so switching to Intermediate again must not run its handler.
    r.main->mnuModeItem_Click(1);
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "chkNoRoot_Click"), 0);
}

TEST_F(UserModeTest, TheRectangleFollowsTheWidthOfTheMode)
{
    ModeRig r;
    for (int16_t mode : {0, 1, 2}) {
        r.calls.clear();
        r.main->mnuModeItem_Click(mode);
        // `std::find` gives the first occurrence of each call, and comparing the two iterators
        // checks their order in the log.
        const auto width = std::find(r.calls.begin(), r.calls.end(), "udCGW_Change(0)");
        const auto placed = std::find(r.calls.begin(), r.calls.end(), "DrawCGW");
        ASSERT_NE(width, r.calls.end()) << mode;
        ASSERT_NE(placed, r.calls.end()) << mode;
        // The width change must be recorded before the rectangle is drawn, so the drawing uses the
        // mode's width.
        EXPECT_LT(width, placed) << mode;
    }
}

TEST_F(UserModeTest, TheFormulaListIsReloadedOnlyWhileTheGateIsOpen)
{
    for (bool gate : {true, false}) {
        ModeRig r;
        // Each gate state gets its own rig, so the two runs cannot affect each other.
        r.cd->gateOpen = gate;
        r.calls.clear();
        r.main->mnuModeItem_Click(0);
        // Selecting Beginner reloads the formula list only when the chord diagram's gate is open.
        EXPECT_EQ(Contains(r.calls, "LoadFormulasToFormulaList"), gate);
    }
}

} // namespace
} // namespace qx::test

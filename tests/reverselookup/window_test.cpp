// The reverse lookup window beside the real main window panels and a chord
// diagram window that records what it is asked: labels, capos, drops,
// retuning, applying a reading and the export.
#include "reverselookup/window/frevlookup.h"
#include "foundation/errorlog.h"
#include "midi/midiout.h"
#include "platform/dialogs.h"
#include "platform/widgets/controls.h"
#include "shell/pictures.h"
#include "tests/mainwindow/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qx::test {
namespace {

class RevWindowTest : public ::testing::Test, public PanelFixture {
protected:
    fRevLookup &open(const InstrumentSpec &spec)
    {
        start(spec);
        auto *w = new fRevLookup(*ctx);
        ctx->windows.add(w);
        window = w;
        return *w;
    }
    // Marks a shape given low string first (as chord charts write it): -1
    // muted, 0 open, else the row under start fret 1.
    void shape(fRevLookup &w, const std::vector<int> &lowFirst)
    {
        const int n = static_cast<int>(lowFirst.size());
        for (int k = 0; k < n; ++k) {
            const int s = n - k;
            const int f = lowFirst[static_cast<size_t>(k)];
            if (f == -1)
                continue;             // strings start muted
            w.ToggleStringNote(0, s); // open
            if (f > 0)
                w.ToggleStringNote(f, s);
        }
    }
    std::string label(fRevLookup &w, int s) { return w.Text3[static_cast<size_t>(s)]->text().toStdString(); }
    std::string log() const
    {
        const auto file = ctx->folders().findExisting(kErrorLogPath);
        return file ? readFile(*file) : std::string();
    }

    QPointer<fRevLookup> window;
};

TEST_F(RevWindowTest, OpensWithEveryStringMutedOnItsOwnTuningsAndGoesOnWithoutARuler)
{
    fRevLookup &w = open(Guitar6());
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(w.marks()[static_cast<size_t>(s)], kRevMuted) << s;
    EXPECT_EQ(w.marks()[7], kRevUnmarked);
    EXPECT_EQ(w.Combo1->count(), static_cast<int>(ctx->foundation.TuningTable.size()));
    EXPECT_EQ(w.Combo3->count(), ctx->foundation.NeckFretCount - 2);
    EXPECT_EQ(w.cmbCapo[3]->count(), ctx->foundation.NeckFretCount);
    // The test instrument has no resource library: the ruler is logged and the window works.
    EXPECT_NE(log().find("fRevLookup,LoadRLRuler"), std::string::npos) << log();
    EXPECT_TRUE(w.RevLookupReady);
    w.ToggleStringNote(0, 1);
    EXPECT_EQ(label(w, 1), "E");
}

TEST_F(RevWindowTest, LabelsFollowMarksCaposStartFretAndShortStrings)
{
    fRevLookup &w = open(Banjo5());
    // G D G B D, the fifth string tuned to G at its fifth fret.
    w.ToggleStringNote(0, 5);
    EXPECT_EQ(label(w, 5), "G");
    // Rows below a short string's first fret do nothing.
    w.ToggleStringNote(2, 5);
    EXPECT_EQ(w.marks()[5], kRevOpen);
    w.ToggleStringNote(0, 4); // D open
    w.ToggleStringNote(2, 4); // E at fret 2
    EXPECT_EQ(label(w, 4), "E");
    // Start fret 5: the dot moves to fret 6 and sounds G#.
    w.Combo3->setCurrentIndex(4);
    EXPECT_EQ(label(w, 4), "G#");
    w.Combo3->setCurrentIndex(0);
    // Capo at 3: the open D string sounds F, the dot on row 2 (hidden by the
    // capo) stays and sounds as the open string at the capo; the short string is not held.
    w.ToggleStringNote(0, 3); // G open
    w.cmbCapo[3]->setCurrentIndex(3);
    EXPECT_EQ(w.capos().effective[3], 3);
    EXPECT_EQ(w.capos().effective[4], 3);
    EXPECT_EQ(w.capos().effective[5], 0);
    EXPECT_EQ(label(w, 3), "A#"); // G + 3
    EXPECT_EQ(w.marks()[4], 2);
    EXPECT_EQ(label(w, 4), "F");
    EXPECT_EQ(label(w, 5), "G");
    EXPECT_TRUE(w.imRLStr[4][2]->isHidden());
    EXPECT_FALSE(w.imRLStr[4][3]->isHidden());
    // A click on the capo's row leaves the string open at the capo.
    w.ToggleStringNote(3, 2);
    EXPECT_EQ(w.marks()[2], kRevOpen);
    EXPECT_EQ(label(w, 2), "D"); // B + 3
    // Nut clicks on a muted string: open (at the capo), muted, open.
    w.ToggleStringNote(0, 1);
    EXPECT_EQ(w.marks()[1], kRevOpen);
    EXPECT_EQ(label(w, 1), "F"); // D + 3
    w.ToggleStringNote(0, 1);
    EXPECT_EQ(w.marks()[1], kRevMuted);
    EXPECT_EQ(label(w, 1), "");
    w.ToggleStringNote(0, 1);
    EXPECT_EQ(w.marks()[1], kRevOpen);
}

TEST_F(RevWindowTest, ADropIsLoadedAtItsStartFretWithTheMainWindowsTuningAndCapo)
{
    fRevLookup &w = open(Guitar6());
    std::string v = ":6-1:55:44:33:23:10";
    ASSERT_TRUE(w.LoadChordIntoRevLookup(v, 3));
    EXPECT_EQ(v, "6-1:55:44:33:23:10:");
    EXPECT_EQ(w.startFret(), 3);
    const std::vector<int> want = {0, kRevOpen, 1, 1, 2, 3, kRevMuted};
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(w.marks()[static_cast<size_t>(s)], want[static_cast<size_t>(s)]) << s;
    // A start fret outside the list refuses the drop and changes nothing.
    std::string other = ":60:50:40:30:20:10";
    EXPECT_FALSE(w.LoadChordIntoRevLookup(other, 0));
    EXPECT_FALSE(w.LoadChordIntoRevLookup(other, w.Combo3->count() + 1));
    EXPECT_EQ(w.startFret(), 3);
    EXPECT_EQ(w.marks()[6], kRevMuted);
    // A capo at 2 in the main window comes along; an open string sounds at it.
    std::array<int16_t, 13> capo{}, effective{};
    capo[0] = 2;
    for (int s = 1; s <= 6; ++s)
        capo[static_cast<size_t>(s)] = effective[static_cast<size_t>(s)] = 2;
    panels->placeCapo1(capo, effective);
    std::string open = ":6-1:50:40:30:20:10";
    ASSERT_TRUE(w.LoadChordIntoRevLookup(open, 1));
    EXPECT_EQ(w.cmbCapo[3]->currentIndex(), 2);
    EXPECT_EQ(w.capos().effective[1], 2);
    EXPECT_EQ(label(w, 1), "F#");
    EXPECT_EQ(label(w, 5), "B");
}

TEST_F(RevWindowTest, ARetuneWritesTheWindowsUserModifiedCopyAndSoundsOnTheStringsChannel)
{
    fRevLookup &w = open(Guitar12());
    const auto shared = ctx->foundation.TuningTable;
    const int userModified = w.Combo1->count() - 1;
    ASSERT_GT(userModified, 0);
    midi->sent.clear();
    w.rimgUp_Click(9); // string 9 is tuned to A (45): A# next
    EXPECT_EQ(w.Combo1->currentIndex(), userModified);
    EXPECT_EQ(w.tunings()[static_cast<size_t>(userModified)].Notes[9], 46);
    EXPECT_EQ(w.tunings()[static_cast<size_t>(userModified)].Notes[10], 57);
    // The shared table is untouched until a result is applied.
    EXPECT_EQ(ctx->foundation.TuningTable[static_cast<size_t>(userModified)].Notes,
              shared[static_cast<size_t>(userModified)].Notes);
    std::vector<SentMessage> notes;
    for (const SentMessage &m : midi->sent)
        if (m.startsNote())
            notes.push_back(m);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].data1(), 46);
    // String 9 sounds on channel index 10: the drum channel (index 9) is passed over.
    EXPECT_EQ(notes[0].channel(), 10);
    for (const SentMessage &m : midi->sent)
        EXPECT_NE(m.channel(), 9) << std::hex << m.message;
    // A step down at the table's first entry does nothing.
    midi->sent.clear();
    for (int k = 0; k < 300; ++k)
        w.rimgDown_Click(1);
    EXPECT_EQ(w.tunerValue(1), 0);
}

TEST_F(RevWindowTest, ApplyingAReadingSetsTheMainWindowAndFindsTheShape)
{
    fRevLookup &w = open(Guitar6());
    // C/E: 0 3 2 0 1 0 with Added Bass, capo list at 0, start fret 1.
    shape(w, {0, 3, 2, 0, 1, 0});
    w.Check4->setChecked(true);
    w.cmdFindChord_Click();
    ASSERT_GT(w.List2->count(), 0);
    EXPECT_TRUE(w.List2->item(0)->text().startsWith("Cmaj/E")) << w.List2->item(0)->text().toStdString();
    // Nothing selected: nothing happens.
    w.List2->setCurrentRow(-1);
    clearCalls();
    w.List2_DblClick();
    EXPECT_TRUE(calls.empty());
    w.List2->setCurrentRow(0);
    panels->state().CgwSpan = 4;
    w.List2_DblClick();
    EXPECT_EQ(panels->Combo4->currentText().toStdString(), "C");
    EXPECT_EQ(panels->Combo5->currentText().toStdString(), "maj");
    EXPECT_EQ(panels->Combo6->currentText().toStdString(), "E");
    EXPECT_EQ(panels->state().CgwFirstFret, 1);
    EXPECT_EQ(panels->udCGW[0]->value(), 4); // the shape reaches row 3 only
    EXPECT_EQ(chordWindow->FindChordMatchStr, ":60:53:42:30:21:10");
    EXPECT_EQ(count("CreateChords"), 1);
    EXPECT_EQ(count("DisplayChords(1)"), 1);
    EXPECT_FALSE(gate());
    EXPECT_TRUE(chordWindow->chkCompleteChord->isChecked());
    EXPECT_FALSE(chordWindow->chkNoRoot->isChecked());
    EXPECT_EQ(ctx->shell.UserMode, 3);
    // The string labels take the chord's intervals.
    EXPECT_EQ(w.Label3[6]->text().toStdString(), "3");
    EXPECT_EQ(w.Label3[5]->text().toStdString(), "1");
    EXPECT_EQ(w.Label3[4]->text().toStdString(), "3");
    // The markers show their intervals; the added bass its own picture.
    EXPECT_EQ(w.imRLStr[5][3]->picture(), ProgramPicture("Dot1.bmp"));
    EXPECT_EQ(w.imRLStr[3][0]->picture(), ProgramPicture("Dot5.bmp"));
    EXPECT_EQ(w.imRLStr[6][0]->picture(), ProgramPicture("dotAddB.bmp"));
}

TEST_F(RevWindowTest, ApplyingAtAFretWithACapoAndARetunedString)
{
    fRevLookup &w = open(Guitar6());
    // A C major shape a fifth up: start fret 8, capo 7 on every string.
    w.Combo3->setCurrentIndex(7);
    w.cmbCapo[3]->setCurrentIndex(7);
    shape(w, {-1, 3, 2, 0, 1, 0}); // rows under start fret 8: frets 10, 9, capo, 8, capo
    w.rimgUp_Click(6);             // E up to E#: a retuned, muted string
    const int userModified = w.Combo1->count() - 1;
    w.cmdFindChord_Click();
    ASSERT_GT(w.List2->count(), 0);
    w.List2->setCurrentRow(0);
    w.List2_DblClick();
    EXPECT_EQ(panels->state().CgwFirstFret, 8);
    EXPECT_EQ(panels->state().CapoFrets1[0], 7);
    EXPECT_EQ(panels->state().EffectiveCapo[1], 7);
    // The window's "User Modified" went into the shared entry first.
    EXPECT_EQ(ctx->foundation.TuningTable[static_cast<size_t>(userModified)].Notes[6], 41);
    EXPECT_EQ(panels->Combo2->currentIndex(), userModified);
    EXPECT_EQ(chordWindow->FindChordMatchStr, ":6-1:510:49:30:28:10");
}

TEST_F(RevWindowTest, TheExportIsSavedWholeAndAFailedWriteSaysSo)
{
    fRevLookup &w = open(Guitar6());
    shape(w, {-1, 3, 2, 0, 1, 0});
    w.cmdFindChord_Click();
    const std::filesystem::path target = folders.user() / "list.txt";
    std::filesystem::path chosen = target;
    dialogs::setFileDialogHandler([&](const dialogs::FileDialogRequest &r) -> std::optional<std::filesystem::path> {
        EXPECT_EQ(r.fileName, "ReverseSearchList.txt");
        EXPECT_EQ(r.title, "Save Reverse Search List");
        return chosen;
    });
    w.cmdSaveRSList_Click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "File " + target.string() + " saved. ");
    const std::string text = readFile(target);
    std::string want;
    for (int k = 0; k < w.List2->count(); ++k)
        want += RevExportLine(w.List2->item(k)->text().toStdString()) + "\r\n";
    EXPECT_EQ(text, want);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Cmaj  [1:3:5]");
    // Saving again asks first; Cancel leaves the file as it was.
    answers = {dialogs::Cancel};
    w.List2->clear();
    w.cmdSaveRSList_Click();
    EXPECT_EQ(boxes.back().text, "Nothing Saved!");
    EXPECT_EQ(readFile(target), want);
    // A folder that does not exist: the failure is told, never "saved".
    chosen = folders.user() / "missing" / "list.txt";
    boxes.clear();
    w.cmdSaveRSList_Click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text.find("saved. "), std::string::npos) << boxes.back().text;
    EXPECT_NE(boxes.back().text.find("Nothing Saved!"), std::string::npos);
    dialogs::setFileDialogHandler({});
}

} // namespace
} // namespace qx::test

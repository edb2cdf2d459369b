// The reverse lookup window beside the real main window panels and a chord
// diagram window that records what it is asked: labels, capos, drops,
// retuning, applying a reading and the export.
#include "reverselookup/window/frevlookup.h"
#include "foundation/errorlog.h"
#include "midi/midiout.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "tests/common/realdialogs.h"
#include "shell/pictures.h"
#include "platform/twips.h"
#include "tests/mainwindow/fixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <QComboBox>
#include <QFileDialog>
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
    explicit RevWindowTest(bool withChordWindow = true) : PanelFixture(withChordWindow) {}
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
    EXPECT_EQ(chordWindow->shownVoicing, ":60:53:42:30:21:10");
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
    EXPECT_EQ(chordWindow->shownVoicing, ":6-1:510:49:30:28:10");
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

// The real save dialog with a name typed over the offered one: Escape, the
// close box and Cancel write nothing, neither the typed file nor the
// offered one in the folder the dialog opens on; Save writes the typed one.
TEST_F(RevWindowTest, ExportDialogEndedWithoutSaveWritesNothing)
{
    fRevLookup &w = open(Guitar6());
    shape(w, {-1, 3, 2, 0, 1, 0});
    w.cmdFindChord_Click();
    dialogs::setFileDialogHandler(
        [](const dialogs::FileDialogRequest &r) { return dialogs::qtBoxes().fileDialog(r, nullptr); });
    const std::filesystem::path typed = folders.user() / "list.txt";
    const std::filesystem::path offered = std::filesystem::current_path() / "ReverseSearchList.txt";
    ASSERT_FALSE(std::filesystem::exists(offered));
    for (const DialogEnd &e : DialogEnds()) {
        SCOPED_TRACE(e.what);
        std::filesystem::remove(typed);
        boxes.clear();
        const DialogsAnswered seen = AnswerWhileRunning<QFileDialog>(
            [&](QFileDialog &d, int) {
                d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(shownPath(typed));
                e.end(d);
            },
            [&] { w.cmdSaveRSList_Click(); });
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.leftOpen, 0);
        EXPECT_EQ(std::filesystem::exists(typed), e.accepts);
        EXPECT_FALSE(std::filesystem::exists(offered));
        EXPECT_EQ(boxes.size(), e.accepts ? 1u : 0u);
    }
    // Nothing of a failed run stays behind for the next.
    std::filesystem::remove(offered);
    dialogs::setFileDialogHandler({});
}

// The export's messages name the file as the file system spells it, in any
// script: saved, already there, not written.
TEST_F(RevWindowTest, TheExportsMessagesNameTheFileWhole)
{
    fRevLookup &w = open(Guitar6());
    shape(w, {-1, 3, 2, 0, 1, 0});
    w.cmdFindChord_Click();
    struct Case {
        const char *folder, *name;
    } cases[] = {
        {"lists", "Caf\xC3\xA9 Se\xC3\xB1or.txt"},
        {"Пользователь/Списки", "Аккорды.txt"},
        {"ユーザー", "和音 🎸.txt"},
    };
    std::filesystem::path chosen;
    dialogs::setFileDialogHandler(
        [&](const dialogs::FileDialogRequest &) -> std::optional<std::filesystem::path> { return chosen; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = folders.user() / c.folder;
        std::filesystem::create_directories(folder);
        chosen = folder / c.name;
        boxes.clear();
        w.cmdSaveRSList_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].shown(), QStringLiteral("File ") + shownPath(chosen) + QStringLiteral(" saved. "));
        EXPECT_EQ(readFile(chosen).substr(0, 13), "Cmaj  [1:3:5]");

        answers = {dialogs::Ok};
        boxes.clear();
        w.cmdSaveRSList_Click();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].shown(), QStringLiteral("File ") + shownPath(chosen) +
                                        QStringLiteral(" already exists. \r\nAre you sure you want to overwrite it? "));
        EXPECT_EQ(boxes[1].shown(), QStringLiteral("File ") + shownPath(chosen) + QStringLiteral(" saved. "));

        chosen = folder / "нет フォルダ" / c.name;
        boxes.clear();
        w.cmdSaveRSList_Click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].shown(),
                  QStringLiteral("Could not write ") + shownPath(chosen) + QStringLiteral(". Nothing Saved!"));
    }
    dialogs::setFileDialogHandler({});
}

TEST_F(RevWindowTest, TheSearchStepsItsBarAndHidesIt)
{
    fRevLookup &w = open(Guitar6());
    // One open E: the pass (1) and its spelling scan (12 rows), then E and Fb
    // as roots, each three steps and one for its encoding: 1 + 21 steps.
    shape(w, {0, -1, -1, -1, -1, -1});
    w.cmdFindChord_Click();
    EXPECT_EQ(w.ProgressBar2->value(), 22);
    EXPECT_EQ(w.ProgressBar2->maximum(), 5000);
    EXPECT_TRUE(w.ProgressBar2->isHidden());
    // With "(No Root) Chords": 19 candidates (the 21 spellings but E and Fb),
    // each a pass of 1 + 12 steps and two spellings of E, each 8 steps.
    w.Check2->setChecked(true);
    w.cmdFindChord_Click();
    EXPECT_EQ(w.ProgressBar2->value(), 22 + 19 * (13 + 2 * 8));
    // Every string muted: nothing changes, not even the bar.
    w.cmdClear_Click();
    w.ProgressBar2->setValue(3);
    w.cmdFindChord_Click();
    EXPECT_EQ(w.ProgressBar2->value(), 3);
}

TEST_F(RevWindowTest, ATuneArrowLightsWhileThePointerIsOnIt)
{
    fRevLookup &w = open(Guitar6());
    auto shows = [&](ImageControl *arrow, const char *name) { return arrow->picture() == ProgramPicture(name); };
    QPoint pointer;
    w.pointerPos = [&] { return pointer; };
    // Well inside up arrow 3 (225 x 150 twips): lit, its watch started.
    pointer = w.rimgUp[3]->mapToGlobal(QPoint(2, 2));
    w.rimgUp_MouseMove(3, 100, 75);
    EXPECT_TRUE(shows(w.rimgUp[3], "up_o"));
    EXPECT_TRUE(shows(w.rimgDown[3], "down"));
    EXPECT_TRUE(w.Timer2[1]->isActive());
    EXPECT_FALSE(w.Timer2[0]->isActive());
    // A tick with the pointer still inside changes nothing; outside, the arrow
    // goes back to plain and the watch stops.
    w.Timer2_Timer(1);
    EXPECT_TRUE(shows(w.rimgUp[3], "up_o"));
    EXPECT_TRUE(w.Timer2[1]->isActive());
    pointer = w.rimgUp[3]->mapToGlobal(QPoint(w.rimgUp[3]->width() + 3, 2));
    w.Timer2_Timer(1);
    EXPECT_TRUE(shows(w.rimgUp[3], "up"));
    EXPECT_FALSE(w.Timer2[1]->isActive());
    // While the up watch runs, another up arrow does not light.
    w.rimgUp_MouseMove(3, 100, 75);
    w.rimgUp_MouseMove(4, 100, 75);
    EXPECT_TRUE(shows(w.rimgUp[4], "up"));
    w.Timer2[1]->stop();
    // On the arrow's edge (within 15 twips) nothing lights.
    w.rimgDown_MouseMove(2, 10, 75);
    EXPECT_TRUE(shows(w.rimgDown[2], "down"));
    EXPECT_FALSE(w.Timer2[0]->isActive());
    // A lit arrow of one string goes plain when another string's arrow lights.
    w.rimgDown_MouseMove(2, 100, 75);
    EXPECT_TRUE(shows(w.rimgDown[2], "down_o"));
    w.rimgUp_MouseMove(5, 100, 75);
    EXPECT_TRUE(shows(w.rimgUp[5], "up_o"));
    EXPECT_TRUE(shows(w.rimgDown[2], "down"));
    // A move over the frame puts every arrow plain.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.frmRevLookup, &move);
    EXPECT_TRUE(shows(w.rimgUp[5], "up"));
    w.Timer2[0]->stop();
    w.Timer2[1]->stop();
}

TEST_F(RevWindowTest, TuningBoxKeysStepTheStringOpenTheHelpAndTypeNothing)
{
    fRevLookup &w = open(Guitar6());
    auto press = [&](int key, const QString &text = {}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w.Text5[2], &e);
    };
    const QString before = w.Text5[2]->text();
    const int tuner = w.tunerValue(2);
    press(Qt::Key_A, QStringLiteral("a"));
    press(Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(w.Text5[2]->text(), before);
    EXPECT_EQ(w.tunerValue(2), tuner);
    press(Qt::Key_Up);
    EXPECT_EQ(w.tunerValue(2), tuner + 1);
    press(Qt::Key_Down);
    EXPECT_EQ(w.tunerValue(2), tuner);
    // F1: the program's help; the test folder has none, which is said.
    boxes.clear();
    press(Qt::Key_F1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("help"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(w.tunerValue(2), tuner);
}

TEST_F(RevWindowTest, ApplyingSetsTheMainCapoBarAtItsFretOrAtRest)
{
    fRevLookup &w = open(Guitar6());
    // Capo 2 of the main window stands on fret 5, where this capo goes too:
    // capo 1 still lands there (a drag would stop).
    panels->state().CapoFrets2[0] = 5;
    w.Combo3->setCurrentIndex(4); // rows from fret 5
    w.cmbCapo[3]->setCurrentIndex(5);
    shape(w, {0, 3, 3, 2, 0, 0}); // E major's shape at the capo: A major
    w.cmdFindChord_Click();
    w.List2->setCurrentRow(0);
    w.List2_DblClick();
    EXPECT_EQ(panels->Combo4->currentText().toStdString(), "A");
    const auto &l = panels->layout();
    const auto &label = l.lblFretPos[5];
    EXPECT_EQ(panels->state().CapoFrets1[0], 5);
    EXPECT_EQ(l.shpCapo[1].Left, label.Left - 60);
    EXPECT_EQ(l.imgCapo[1][0].Left, label.Left - 60);
    for (int s = 1; s <= 6; ++s) {
        const auto i = static_cast<size_t>(s);
        EXPECT_EQ(l.imgCapo[1][i].Left, label.Left + label.Width) << s;
        EXPECT_EQ(panels->imgCapo1[i]->picture(), ProgramPicture(ctx->shell.DpiSuffix + "Capo2.bmp")) << s;
        EXPECT_FALSE(panels->lblCapo1[i]->isHidden()) << s;
    }
    EXPECT_EQ(panels->shpCapo[1]->x(), twipsToPixels(label.Left - 60));
    // The window's capo at 0: the bar goes back to rest and its labels hide.
    w.cmbCapo[3]->setCurrentIndex(0);
    w.cmdFindChord_Click();
    w.List2->setCurrentRow(0);
    w.List2_DblClick();
    EXPECT_EQ(panels->state().CapoFrets1[0], 0);
    EXPECT_EQ(l.shpCapo[1].Left, panels->state().CapoHomeLeft[1]);
    for (int s = 1; s <= 6; ++s)
        EXPECT_TRUE(panels->lblCapo1[static_cast<size_t>(s)]->isHidden()) << s;
}

// A chord diagram window that can be caught generating.
class BusyChordWindow : public StubChordWindow {
public:
    using StubChordWindow::StubChordWindow;
    bool generating() const override { return busy; }
    bool busy = false;
};

class RevBusyChordTest : public RevWindowTest {
protected:
    RevBusyChordTest() : RevWindowTest(false)
    {
        ctx->hooks.loaders["frmChordDiagram"] = [this](AppContext &) -> QWidget * {
            busyWindow = new BusyChordWindow(calls);
            chordWindow = busyWindow;
            return busyWindow;
        };
        ctx->loadWindow("frmChordDiagram");
    }
    BusyChordWindow *busyWindow = nullptr;
};

TEST_F(RevBusyChordTest, ADoubleClickWhileVoicingsGenerateDoesNothing)
{
    fRevLookup &w = open(Guitar6());
    ASSERT_NE(busyWindow, nullptr);
    shape(w, {-1, 0, 2, 2, 2, 0}); // A major
    w.cmdFindChord_Click();
    w.List2->setCurrentRow(0);
    const std::string rootBefore = panels->Combo4->currentText().toStdString();
    ASSERT_NE(rootBefore, "A");
    busyWindow->busy = true;
    clearCalls();
    w.List2_DblClick();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(panels->Combo4->currentText().toStdString(), rootBefore);
    EXPECT_TRUE(busyWindow->shownVoicing.empty());
    // Once the run is over the same double click applies the reading.
    busyWindow->busy = false;
    w.List2_DblClick();
    EXPECT_EQ(panels->Combo4->currentText().toStdString(), "A");
    EXPECT_EQ(count("CreateChords"), 1);
}

} // namespace
} // namespace qx::test

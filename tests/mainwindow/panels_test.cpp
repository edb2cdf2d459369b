// The panels as a window: the handlers that the controls run, what they
// draw, store and ask of the chord diagram window, on the offscreen platform.
#include "theory/chorddata.h"
#include "foundation/errorlog.h"
#include "midi/midiout.h"
#include "midi/playchord.h"
#include "platform/widgets/controls.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "resources/pictures.h"
#include "shell/qxmain.h"
#include "platform/widgets/dialogs.h"
#include "tests/common/realdialogs.h"
#include "tests/mainwindow/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace qx::test {
namespace {

std::string Text(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return fromQ(l->text());
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return fromQ(e->text());
    if (auto *b = qobject_cast<QPushButton *>(w))
        return fromQ(b->text());
    if (auto *c = qobject_cast<QComboBox *>(w))
        return fromQ(c->currentText());
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return fromQ(g->title());
    return {};
}

// The frets of a string's chord-tone records, with their labels.
std::vector<std::pair<int, std::string>> Records(const AppContext &c, int s)
{
    std::vector<std::pair<int, std::string>> out;
    const ChordDataTables &d = c.chord.ChordData;
    for (int k = 1; k <= d.ChordDataCount[static_cast<size_t>(s)]; ++k)
        out.emplace_back(std::stoi(d.ChordDataFret[static_cast<size_t>(s)][static_cast<size_t>(k)]),
                         d.ChordDataLabel[static_cast<size_t>(s)][static_cast<size_t>(k)]);
    return out;
}

class Panels : public ::testing::Test {
protected:
    PanelFixture fx;
    QXPanels &p = *fx.panels;
    AppContext &c = *fx.ctx;
    void startGuitar() { fx.start(Guitar6()); }
    // Drags capo 1 onto a fret and drops it there.
    void capoTo(int fret)
    {
        const double x = p.layout().lblFretPos[static_cast<size_t>(fret)].Left + 50 - p.layout().imgCapo[1][0].Left;
        p.imgCapo1_MouseMove(0, 1, x, 10);
        p.imgCapo1_MouseUp(0, 1, x, 10);
        ASSERT_EQ(p.state().CapoFrets1[0], fret);
    }
    // The note string s has in the tuning in force.
    int tunedNote(int s) const
    {
        return c.foundation.TuningTable.at(static_cast<size_t>(p.Combo2->currentIndex())).Notes[static_cast<size_t>(s)];
    }
    std::string userFile(const std::string &instrument, const std::string &name) const
    {
        return readFile(fx.folders.user() / "Instruments" / instrument / name);
    }
};

TEST_F(Panels, InstrumentSwitchLaysOutAndGeneratesOnce)
{
    startGuitar();
    EXPECT_EQ(Text(p.fraInstrument), "Guitar - 6 String");
    EXPECT_DOUBLE_EQ(p.layout().fraInstrument.Height, 3610);
    for (size_t s = 1; s <= 12; ++s) {
        EXPECT_EQ(!p.Text1[s]->isHidden(), s <= 6) << s;
        EXPECT_EQ(!p.udFBTuner[s]->isHidden(), s <= 6) << s;
        EXPECT_EQ(!p.cmdTuning[s]->isHidden(), s <= 6) << s;
    }
    // Root C, the first formula, the first tuning, the window over all strings.
    EXPECT_EQ(Text(p.Combo4), "C");
    EXPECT_EQ(p.Combo5->currentIndex(), 0);
    EXPECT_EQ(Text(p.Combo2), "Standard");
    EXPECT_EQ(p.udCGW[1]->value(), 6);
    EXPECT_EQ(p.udCGW[2]->value(), 1);
    EXPECT_EQ(p.state().FretboardOrientation, "RU");
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_EQ(fx.count("CreateChords(gate closed)"), 0);
    EXPECT_TRUE(fx.gate());
    EXPECT_EQ(fx.chordWindow->curChordHL, 1);

    fx.clearCalls();
    fx.switchTo(Guitar12());
    EXPECT_DOUBLE_EQ(p.layout().fraInstrument.Height, 5770);
    EXPECT_DOUBLE_EQ(p.layout().WindowHeight, 9430);
    EXPECT_FALSE(p.Text1[12]->isHidden());
    EXPECT_EQ(p.udCGW[1]->value(), 12);
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_EQ(fx.count("CreateChords(gate closed)"), 0);
}

TEST_F(Panels, CMajorOnAStandardGuitar)
{
    startGuitar();
    // The string boxes show the tuning.
    const std::vector<std::string> names{"", "E'", "B", "G", "D", "A,", "E,"};
    for (size_t s = 1; s <= 6; ++s)
        EXPECT_EQ(Text(p.Text1[s]), names[s]);
    // The formula bar: C E G on rows 1, 5, 8.
    EXPECT_EQ(Text(p.Label2[1]), "C");
    EXPECT_EQ(Text(p.Label2[5]), "E");
    EXPECT_EQ(Text(p.Label2[8]), "G");
    EXPECT_EQ(p.Label8[5]->property("Tag").toString().toStdString(), "1");
    EXPECT_EQ(p.Label8[3]->property("Tag").toString().toStdString(), "");
    // Every string's records: the chord tones over the whole neck.
    EXPECT_EQ(Records(c, 1), (std::vector<std::pair<int, std::string>>{
                                 {0, "3"}, {3, "5"}, {8, "1"}, {12, "3"}, {15, "5"}, {20, "1"}}));
    EXPECT_EQ(Records(c, 2).front(), (std::pair<int, std::string>{1, "1"}));
    // The dots: the B string's C on fret 1 inside the window, its octave outside.
    EXPECT_EQ(p.cellPicture(2, 1), "dot1.bmp");
    EXPECT_TRUE(p.cellVisible(2, 1));
    EXPECT_EQ(p.cellPicture(2, 13), "htdot1.bmp");
    EXPECT_FALSE(p.cellVisible(2, 2));
    EXPECT_EQ(p.state().ChordIntervalCount, 3);
    EXPECT_EQ(p.state().ChordIntervalList[2], "3");
    // The summary.
    EXPECT_EQ(fromQ(p.rtbMatches->toPlainText()), "C Major\nCmaj\nCM");
}

TEST_F(Panels, LabelModesRedrawTheDots)
{
    startGuitar();
    p.optDots_Click(1);
    EXPECT_EQ(p.cellPicture(2, 1), "rdotC.bmp");
    EXPECT_EQ(p.cellPicture(1, 0), "dotE.bmp");
    p.optDots_Click(2);
    EXPECT_EQ(p.cellPicture(2, 1), "dot1.bmp");
    EXPECT_EQ(p.cellPicture(2, 13), "rhtdotC.bmp");
    p.optDots_Click(3);
    EXPECT_EQ(p.cellPicture(2, 1), "rdotC.bmp");
    EXPECT_EQ(p.cellPicture(2, 13), "htdot1.bmp");
    EXPECT_EQ(p.state().DotLabelMode, 3);
}

TEST_F(Panels, RootChoiceRegeneratesOnlyWithTheGateOpen)
{
    startGuitar();
    fx.gate() = false;
    fx.clearCalls();
    p.Combo4->setCurrentIndex(fx.rootIndex("G"));
    EXPECT_EQ(fx.count("CreateChords"), 0);
    EXPECT_EQ(Text(p.Label2[1]), "G");
    EXPECT_EQ(Text(p.Label2[5]), "B");
    // The high E string: G (the root) on fret 3 is its lowest tone of G major.
    EXPECT_EQ(Records(c, 1).front(), (std::pair<int, std::string>{3, "1"}));
    fx.gate() = true;
    p.Combo4->setCurrentIndex(fx.rootIndex("Ab"));
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_EQ(Text(p.Label2[5]), "C");
    EXPECT_TRUE(fx.gate()); // a root choice leaves the gate as it was
    // The Add Bass list offers the notes above the new root.
    EXPECT_EQ(p.Combo6->currentIndex(), -1);
    EXPECT_EQ(fromQ(p.Combo6->itemText(2)), "Bb");
}

TEST_F(Panels, FormulaChoiceClosesTheGate)
{
    startGuitar();
    fx.clearCalls();
    p.Combo5->setCurrentIndex(fx.formulaIndex("7"));
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_FALSE(fx.gate());
    EXPECT_EQ(p.state().CurrentChordSymbol, "7");
    EXPECT_EQ(Text(p.Label2[11]), "Bb");
    EXPECT_EQ(p.state().ChordToneCount, 4);
    EXPECT_GE(fx.count("UpdateInversionLabels"), 1);
}

TEST_F(Panels, FormulaListFollowsFiltersWhileTheGateIsOpen)
{
    startGuitar();
    fx.gate() = false;
    p.ckbChordFilter[2]->setChecked(true); // set by code: no reload
    EXPECT_EQ(p.Combo5->count(), 9);
    // A user's click: the box's focus or mouse opens the gate, the reload closes it.
    fx.gate() = true;
    p.ckbChordFilter[2]->setChecked(false);
    EXPECT_FALSE(fx.gate());
    EXPECT_EQ(p.Combo5->count(), 9);
    fx.gate() = true;
    p.ckbChordFilter[3]->setChecked(true);
    // Category 3 (7 and 9), and the "99" record; the gate closed by the reload.
    std::vector<std::string> items;
    for (int i = 0; i < p.Combo5->count(); ++i)
        items.push_back(fromQ(p.Combo5->itemText(i)));
    EXPECT_EQ(items, (std::vector<std::string>{"7", "9", "User Modified"}));
    EXPECT_EQ(p.Combo5->currentIndex(), 0);
    EXPECT_EQ(p.state().CurrentChordSymbol, "7");
}

TEST_F(Panels, FormulaBarToggleBuildsTheUserFormula)
{
    startGuitar();
    fx.clearCalls();
    p.Label8_Click(15); // add the ninth to C major
    const FormulaRecord &user = c.chord.Formulas.record(c.chord.Formulas.FormulaCount);
    EXPECT_EQ(user.Intervals, "1:3:5:9");
    EXPECT_EQ(Text(p.Combo5), "User Modified");
    EXPECT_EQ(c.chord.CurrentFormulaRecord[1].Intervals, "1:3:5:9");
    EXPECT_EQ(Text(p.Label2[15]), "D");
    // The formulas with the same pitch content are listed.
    EXPECT_EQ(fromQ(p.rtbMatches->toPlainText()), "C add9   :   C Added 9th   [1:3:5:9]\n");
    // A second toggle with the user formula current regenerates directly.
    fx.clearCalls();
    p.Label8_Click(11);
    EXPECT_EQ(c.chord.Formulas.record(c.chord.Formulas.FormulaCount).Intervals, "1:3:5:b7:9");
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_TRUE(fx.gate());
}

TEST_F(Panels, TheLastIntervalCannotBeSwitchedOff)
{
    startGuitar();
    p.Combo5->setCurrentIndex(fx.formulaIndex("User Modified"));
    p.Label8_Click(5);
    p.Label8_Click(8);
    ASSERT_EQ(c.chord.Formulas.record(c.chord.Formulas.FormulaCount).Intervals, "1");
    // A formula with the root alone: the root row is never toggled, so the
    // formula keeps an interval. Build one without the root to try.
    c.chord.CurrentFormulaRecord[1].Intervals = "3";
    p.UpdateFormulaBar(1);
    const std::string before = p.Label8[5]->property("Tag").toString().toStdString();
    p.Label8_Click(5);
    EXPECT_EQ(p.Label8[5]->property("Tag").toString().toStdString(), before);
    EXPECT_EQ(c.chord.Formulas.record(c.chord.Formulas.FormulaCount).Intervals, "1");
    EXPECT_FALSE(fx.folders.folders().exists(kErrorLogPath));
}

TEST_F(Panels, AddedBassNote)
{
    startGuitar();
    fx.clearCalls();
    fx.gate() = true;
    fx.chordWindow->chkBassRoot[1]->setChecked(true);
    p.Combo6->setCurrentIndex(p.Combo6->findText("E"));
    EXPECT_EQ(p.state().AddedBassNote, "E");
    EXPECT_TRUE(p.state().AddedBassActive);
    EXPECT_EQ(Text(p.Label8[0]), "/B");
    EXPECT_EQ(Text(p.Label2[0]), "E");
    EXPECT_EQ(p.state().ChordTones[static_cast<size_t>(p.state().ChordToneCount)], "E");
    EXPECT_TRUE(p.state().BassIsChordTone);
    EXPECT_EQ(fromQ(p.rtbMatches->toPlainText()).substr(0, 17), "C Major w/ E Bass");
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_FALSE(fx.gate());
    for (QCheckBox *box : fx.chordWindow->chkBassRoot) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    for (QLabel *label : fx.chordWindow->lblInversion)
        EXPECT_TRUE(label->isHidden());
    // The bass strings (6 and 5) carry the bass dots, with "/" records.
    EXPECT_EQ(p.cellPicture(6, 12), "htdotAddB.bmp");
    EXPECT_EQ(Records(c, 6).front(), (std::pair<int, std::string>{0, "/3"}));
    EXPECT_EQ(p.cellPicture(1, 12), "htdot3.bmp");
    // A root change keeps the bass note; item 0 removes it.
    p.Combo4->setCurrentIndex(fx.rootIndex("D"));
    EXPECT_EQ(Text(p.Label2[0]), "E");
    EXPECT_EQ(p.Combo6->currentIndex(), -1);
    p.Combo6->setCurrentIndex(0);
    EXPECT_EQ(Text(p.Label8[0]), "");
    EXPECT_FALSE(p.state().AddedBassActive);
}

TEST_F(Panels, TheAddBassCaptionIsNotCut)
{
    startGuitar();
    QLabel *caption = nullptr;
    for (QLabel *l : p.widget()->findChildren<QLabel *>())
        if (l->text() == QStringLiteral(" /Add Bass") && !l->isHidden())
            caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(caption->width(), caption->sizeHint().width());
    // Its row stays clear of the filter boxes.
    const QRect box = p.ckbChordFilter[1]->geometry();
    const QPoint boxLeft = p.ckbChordFilter[1]->parentWidget()->mapTo(p.widget(), box.topLeft());
    const QPoint captionRight = caption->parentWidget()->mapTo(p.widget(), caption->geometry().topRight());
    EXPECT_LT(captionRight.x(), boxLeft.x());
}

TEST_F(Panels, BassStringCountRecomputesTheOrder)
{
    startGuitar();
    EXPECT_EQ(std::vector<int>(p.state().LowToHighStrings.begin() + 1, p.state().LowToHighStrings.begin() + 7),
              (std::vector<int>{6, 5, 4, 3, 2, 1}));
    p.udNumBassStrs->setValue(3);
    EXPECT_EQ(c.foundation.BassStringCount, 3);
    EXPECT_EQ(p.state().BassStrings[3], 4);
    EXPECT_EQ(p.state().BassStrings[4], 0);
    // A tuning applied reorders the strings (Open G: strings 5 and 6 lowest, 6 first).
    fx.switchTo(Banjo5());
    EXPECT_EQ(std::vector<int>(p.state().LowToHighStrings.begin() + 1, p.state().LowToHighStrings.begin() + 6),
              (std::vector<int>{4, 3, 2, 1, 5}));
    // And every tuning applied, by code too: string 1 is the lowest here.
    fx.gate() = false;
    p.Combo2->setCurrentIndex(2);
    EXPECT_EQ(std::vector<int>(p.state().LowToHighStrings.begin() + 1, p.state().LowToHighStrings.begin() + 6),
              (std::vector<int>{1, 3, 2, 4, 5}));
    EXPECT_EQ(p.state().BassStrings[1], 1);
}

TEST_F(Panels, TuningsAppliedAndRememberedPerInstrument)
{
    startGuitar();
    fx.gate() = false;
    fx.clearCalls();
    p.Combo2->setCurrentIndex(1); // Drop D
    EXPECT_EQ(Text(p.Text1[6]), "D,");
    EXPECT_EQ(Text(p.cmdTuning[6]), "D,");
    EXPECT_EQ(p.udFBTuner[6]->value(), NoteEntryOfNumber(c.chord.Tables, 38));
    EXPECT_EQ(fx.count("CreateChords"), 0); // by code, gate closed: no regeneration
    EXPECT_EQ(userFile("Guitar - 6 String", "user.ini"), std::string("\x01\x00", 2));
    p.Combo2->setCurrentIndex(3);
    EXPECT_EQ(userFile("Guitar - 6 String", "user.ini"), std::string("\x03\x00", 2));
    EXPECT_FALSE(p.cmdDeleteTuning->isVisibleTo(p.fraInstrument));
    // Another instrument keeps its own choice; coming back restores this one.
    fx.switchTo(Banjo5());
    EXPECT_EQ(Text(p.Combo2), "Standard (Open G)");
    p.Combo2->setCurrentIndex(1);
    fx.switchTo(Guitar6());
    EXPECT_EQ(Text(p.Combo2), "DADGAD");
    EXPECT_EQ(Text(p.Text1[1]), "D'");
    fx.switchTo(Banjo5());
    EXPECT_EQ(Text(p.Combo2), "Double C");
}

TEST_F(Panels, SaveAndDeleteUserTunings)
{
    startGuitar();
    // Retune string 6 down: the scratch tuning "User Modified".
    p.imgDown_Click(6);
    EXPECT_EQ(Text(p.Combo2), "User Modified");
    EXPECT_FALSE(p.cmdSaveUserTuning->isHidden());
    const std::string retuned = Text(p.Text1[6]);
    // A name holding a field separator is refused; so is Cancel.
    for (std::optional<QString> answer :
         {std::optional<QString>("Low, C"), std::optional<QString>("Low]C"), std::optional<QString>()}) {
        fx.boxes.clear();
        fx.inputs.push_back(answer);
        p.cmdSaveUserTuning_Click();
        ASSERT_EQ(fx.boxes.size(), 1u);
        EXPECT_EQ(fx.boxes[0].text, "Tuning not saved!");
        EXPECT_EQ(fx.boxes[0].title, "Save Custom Tuning");
        EXPECT_EQ(p.Combo2->count(), 5);
    }
    EXPECT_FALSE(std::filesystem::exists(fx.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat"));

    // A name with letters the tuning file cannot hold is refused as typed,
    // never stored as question marks (two such names would become one).
    for (const char *typed : {"\u0414\u0440\u043e\u043f \u0420\u0435", "\u0421\u043e\u043b\u044c \u041c\u0438"}) {
        fx.boxes.clear();
        fx.inputs.push_back(QString::fromUtf8(typed));
        p.cmdSaveUserTuning_Click();
        ASSERT_EQ(fx.boxes.size(), 1u);
        const QString shown = fx.boxes[0].shown();
        EXPECT_TRUE(shown.contains(QStringLiteral("\"") + QString::fromUtf8(typed) + QStringLiteral("\"")))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1Char('?'))) << shown.toStdString();
        EXPECT_EQ(p.Combo2->count(), 5);
    }
    EXPECT_EQ(fx.boxes[0].shown(),
              QString::fromUtf8("The tuning name \"\u0421\u043e\u043b\u044c \u041c\u0438\" cannot be kept.\r\n\r\nThe "
                                "program's files hold only Western European (Latin-1) letters, and not these: "
                                "\u0421 \u043e \u043b \u044c \u041c \u0438"));
    EXPECT_FALSE(std::filesystem::exists(fx.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat"));

    fx.boxes.clear();
    fx.inputs.push_back(QStringLiteral("Low Drop"));
    p.cmdSaveUserTuning_Click();
    EXPECT_EQ(p.Combo2->count(), 6);
    EXPECT_EQ(Text(p.Combo2), "User: Low Drop");
    EXPECT_EQ(fromQ(p.Combo2->itemText(5)), "User Modified");
    EXPECT_EQ(c.foundation.TuningTable[5].Notes[6], 40); // the scratch entry: the first tuning's notes
    EXPECT_EQ(Text(p.Text1[6]), retuned);
    EXPECT_TRUE(p.cmdSaveUserTuning->isHidden());
    ASSERT_EQ(fx.boxes.size(), 1u);
    EXPECT_EQ(fx.boxes[0].text, "Saved Tuning: Low Drop");
    EXPECT_TRUE(std::filesystem::exists(fx.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat"));
    EXPECT_FALSE(p.cmdDeleteTuning->isHidden());

    // Reading the instrument again brings it back.
    fx.switchTo(Guitar6());
    EXPECT_EQ(Text(p.Combo2), "User: Low Drop");
    EXPECT_EQ(c.foundation.UserTuningCount, 1);

    fx.answers.push_back(dialogs::Yes);
    fx.boxes.clear();
    p.cmdDeleteTuning_Click();
    ASSERT_EQ(fx.boxes.size(), 1u);
    EXPECT_EQ(fx.boxes[0].text, "Are you sure you want to delete tuning  \r\nUSER: LOW DROP");
    EXPECT_EQ(Text(p.Combo2), "User Modified");
    EXPECT_EQ(p.Combo2->count(), 5);
    EXPECT_EQ(Text(p.lblTuning), "Deleted USER: LOW DROP");
    fx.switchTo(Guitar6());
    EXPECT_EQ(c.foundation.UserTuningCount, 0);
}

// Save User Tuning's name box as the real input dialog: a name typed and
// then Escape, the close box or Cancel stores no tuning; OK stores it.
TEST_F(Panels, UserTuningNameBoxEndedWithoutOkStoresNothing)
{
    startGuitar();
    p.imgDown_Click(6);
    ASSERT_EQ(Text(p.Combo2), "User Modified");
    const std::filesystem::path file = fx.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat";
    dialogs::setInputHandler([](const dialogs::InputRequest &r) { return dialogs::qtBoxes().inputBox(r, nullptr); });
    for (const DialogEnd &e : DialogEnds()) {
        SCOPED_TRACE(e.what);
        const DialogsAnswered seen = AnswerWhileRunning<QInputDialog>(
            [&](QInputDialog &d, int) {
                QTest::keyClicks(d.findChild<QLineEdit *>(), QStringLiteral("Low Drop"));
                e.end(d);
            },
            [&] { p.cmdSaveUserTuning_Click(); });
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.leftOpen, 0);
        EXPECT_EQ(std::filesystem::exists(file), e.accepts);
        EXPECT_EQ(p.Combo2->count(), e.accepts ? 6 : 5);
        EXPECT_EQ(c.foundation.UserTuningCount, e.accepts ? 1 : 0);
    }
}

TEST_F(Panels, RetuneStepsThroughTheNoteNames)
{
    startGuitar();
    fx.midi->sent.clear();
    fx.gate() = false;
    fx.clearCalls();
    // String 3 is G; one step up is G#.
    p.imgUp_Click(3);
    // The redraw opens the gate before it generates.
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_EQ(fx.count("CreateChords(gate closed)"), 0);
    EXPECT_EQ(Text(p.Text1[3]), "G#");
    EXPECT_EQ(c.foundation.TuningTable[static_cast<size_t>(c.foundation.TuningCount)].Notes[3], 56);
    // Every other string kept its note.
    EXPECT_EQ(Text(p.Text1[2]), "B");
    // C# up is Db: the same pitch, another name.
    fx.clock.advance(5000);
    EXPECT_EQ(fx.midi->noteOns(), (std::vector<int>{56}));
    // The dots follow the new note: G# is no tone of C major, A (fret 1) neither.
    EXPECT_EQ(Records(c, 3).front().first, 4); // C at the fourth fret
    EXPECT_TRUE(fx.gate());
}

TEST_F(Panels, RetunedNoteFadesAndIsNotLeftHanging)
{
    startGuitar();
    fx.midi->sent.clear();
    p.imgDown_Click(1);
    fx.clock.advance(10000);
    // The note sounded, faded in steps and was ended.
    ASSERT_EQ(fx.midi->noteOns().size(), 1u);
    const int note = fx.midi->noteOns().front();
    std::vector<int> volumes;
    bool ended = false;
    for (const SentMessage &s : fx.midi->sent) {
        if (s.isControl(7))
            volumes.push_back(s.data2());
        if (((s.status() & 0xF0) == 0x80 || ((s.status() & 0xF0) == 0x90 && s.data2() == 0)) && s.data1() == note)
            ended = true;
    }
    ASSERT_GE(volumes.size(), 16u);
    EXPECT_LT(volumes.back(), 16);
    // The last sixteen volume steps fall.
    EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rbegin() + 16)) << ::testing::PrintToString(volumes);
    EXPECT_TRUE(ended);
}

TEST_F(Panels, TuningButtonRepeatsUntilClickedAgain)
{
    startGuitar();
    fx.midi->sent.clear();
    p.cmdTuning_Click(2);
    EXPECT_TRUE(p.tuningRepeatRunning());
    fx.clock.advance(9000);
    const std::vector<int> notes = fx.midi->noteOns();
    EXPECT_GE(notes.size(), 3u);
    for (int n : notes)
        EXPECT_EQ(n, 59);
    EXPECT_EQ(Text(p.cmdTuning[2]), "");
    // Another string's button stops this one and starts its own.
    p.cmdTuning_Click(5);
    EXPECT_EQ(Text(p.cmdTuning[2]), "B");
    EXPECT_EQ(p.cmdTuning[2]->property("Tag").toString().toStdString(), "");
    fx.midi->sent.clear();
    fx.clock.advance(5000);
    EXPECT_EQ(fx.midi->noteOns().front(), 45);
    // The same button again stops it with volume 0.
    p.cmdTuning_Click(5);
    EXPECT_FALSE(p.tuningRepeatRunning());
    EXPECT_EQ(Text(p.cmdTuning[5]), "A,");
    fx.midi->sent.clear();
    fx.clock.advance(10000);
    EXPECT_TRUE(fx.midi->noteOns().empty());
    EXPECT_EQ(c.midi->NoteTailSeconds, 3);
}

TEST_F(Panels, StrumAndFormula)
{
    startGuitar();
    fx.midi->sent.clear();
    p.cmdStrumInstrument_Click();
    fx.clock.advance(20000);
    EXPECT_EQ(fx.midi->noteOns(), (std::vector<int>{40, 45, 50, 55, 59, 64}));
    // C major from the first C at or above the lowest open string: C3 E3 G3.
    fx.midi->sent.clear();
    p.cmdPlayFormula_Click();
    fx.clock.advance(20000);
    EXPECT_EQ(fx.midi->noteOns(), (std::vector<int>{48, 52, 55}));
    // A root the note names cannot match plays nothing.
    p.Label2[1]->setText(QStringLiteral("H"));
    fx.midi->sent.clear();
    p.cmdPlayFormula_Click();
    fx.clock.advance(20000);
    EXPECT_TRUE(fx.midi->noteOns().empty());
}

TEST_F(Panels, PlayCurrentChordWithoutAVoicingLeavesChannelZero)
{
    startGuitar();
    c.voicings.CurrentChordIndex = -1;
    fx.midi->sent.clear();
    p.PlayCurrentChord(1);
    EXPECT_EQ(c.midi->MidiChannel, 0);
    fx.clock.advance(20000);
    EXPECT_TRUE(fx.midi->noteOns().empty());
    // With one: the voicing's notes, on the channels of the strings.
    c.voicings.VoicingList[1] = ":6-1:53:42:30:21:10";
    c.voicings.VoicingIntervals[1] = ":X:1:3:5:1:3";
    c.voicings.CurrentChordIndex = 1;
    fx.midi->sent.clear();
    p.PlayCurrentChord(1);
    fx.clock.advance(20000);
    std::vector<int> notes = fx.midi->noteOns();
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    EXPECT_EQ(notes, (std::vector<int>{48, 52, 55, 60, 64}));
}

TEST_F(Panels, CapoOnAFret)
{
    startGuitar();
    fx.clearCalls();
    const TwipsRect label = p.layout().lblFretPos[3];
    const double x = label.Left + 50 - p.layout().imgCapo[1][0].Left;
    p.imgCapo1_MouseMove(0, 1, x, 10);
    EXPECT_TRUE(p.state().CapoDragging[1]);
    p.imgCapo1_MouseUp(0, 1, x, 10);
    EXPECT_EQ(p.state().CapoFrets1[0], 3);
    EXPECT_FALSE(p.state().CapoDragging[1]);
    for (size_t s = 1; s <= 6; ++s) {
        EXPECT_EQ(p.state().CapoFrets1[s], 3);
        EXPECT_EQ(p.state().EffectiveCapo[s], 3);
        EXPECT_EQ(p.state().CapoFretOffset[s], 3);
    }
    EXPECT_EQ(p.state().CapoPosition[1], 3);
    // The high E sounds G at the capo; no tone below it.
    EXPECT_EQ(Text(p.lblCapo1[1]), "G");
    EXPECT_EQ(Text(p.lblCapo1[2]), "D");
    EXPECT_EQ(Records(c, 1).front(), (std::pair<int, std::string>{3, "5"}));
    EXPECT_EQ(p.cellPicture(1, 3), "dot5.bmp");
    EXPECT_EQ(fx.count("CreateChords"), 1);
    // Home again: a drop that takes it off the fret regenerates too.
    p.imgCapo1_MouseMove(0, 1, p.layout().lblFretPos[1].Left - 200 - p.layout().imgCapo[1][0].Left, 10);
    p.imgCapo1_MouseUp(0, 1, 0, 10);
    EXPECT_EQ(p.state().CapoFrets1[0], 0);
    EXPECT_EQ(p.state().EffectiveCapo[1], 0);
    EXPECT_TRUE(p.lblCapo1[1]->isHidden());
    EXPECT_EQ(fx.count("CreateChords"), 2);
    // A release at home with the capo home before regenerates nothing.
    p.imgCapo1_MouseUp(0, 1, 0, 10);
    EXPECT_EQ(fx.count("CreateChords"), 2);
}

TEST_F(Panels, TransposeLabelsFollowEveryRetune)
{
    startGuitar();
    capoTo(3);
    EXPECT_EQ(Text(p.lblCapo1[6]), "G"); // E + 3 semitones
    // Drop D from the list: the low D under the capo sounds F.
    p.Combo2->setCurrentIndex(1);
    EXPECT_EQ(Text(p.lblCapo1[6]), "E#/F");
    EXPECT_EQ(Text(p.lblCapo1[1]), "G");
    // The tuner's arrows: D# sounds F# at the capo, then E sounds G.
    p.imgUp_Click(6);
    EXPECT_EQ(Text(p.lblCapo1[6]), "F#/Gb");
    p.imgUp_Click(6); // "User Modified" stays selected: no list change
    EXPECT_EQ(Text(p.lblCapo1[6]), "G");
    p.imgDown_Click(6);
    EXPECT_EQ(Text(p.lblCapo1[6]), "F#/Gb");
    // With the capo home the labels stay hidden through a retune.
    p.imgCapo1_MouseMove(0, 1, p.layout().lblFretPos[1].Left - 200 - p.layout().imgCapo[1][0].Left, 10);
    p.imgCapo1_MouseUp(0, 1, 0, 10);
    p.Combo2->setCurrentIndex(0);
    EXPECT_TRUE(p.lblCapo1[6]->isHidden());
}

TEST_F(Panels, BanjoShortStringUnderACapo)
{
    fx.start(Banjo5());
    capoTo(6);
    // The fifth string's G4 sounds at its fifth fret: a capo on 6 raises it a semitone.
    EXPECT_EQ(p.state().EffectiveCapo[5], 6);
    EXPECT_EQ(Text(p.lblCapo1[5]), "G#/Ab");
    // The full-length D3 string: six semitones up.
    EXPECT_EQ(Text(p.lblCapo1[4]), "G#/Ab");
    // On the fifth string's own first fret the capo leaves it free.
    capoTo(5);
    EXPECT_EQ(p.state().EffectiveCapo[5], 0);
    EXPECT_EQ(Text(p.lblCapo1[5]), "G");
}

TEST_F(Panels, TunerArrowsMoveThePitchTheirWay)
{
    startGuitar();
    const int e4 = 64; // string 1
    ASSERT_EQ(tunedNote(1), e4);
    // Up three times from E: F, F#, G, a semitone each (the table's Fb and
    // the second spellings of a pitch are passed over).
    for (int k = 1; k <= 3; ++k) {
        p.imgUp_Click(1);
        EXPECT_EQ(tunedNote(1), e4 + k) << k;
    }
    for (int k = 2; k >= 0; --k) {
        p.imgDown_Click(1);
        EXPECT_EQ(tunedNote(1), e4 + k) << k;
    }
    // The note box keys and the spinner's own arrows step alike.
    p.Text1_KeyDown(1, Qt::Key_Up);
    EXPECT_EQ(tunedNote(1), e4 + 1);
    p.Text1_KeyDown(1, Qt::Key_Up);
    EXPECT_EQ(tunedNote(1), e4 + 2);
    QToolButton *up = nullptr, *down = nullptr;
    for (QToolButton *b : p.udFBTuner[1]->findChildren<QToolButton *>())
        (b->arrowType() == Qt::UpArrow ? up : down) = b;
    ASSERT_TRUE(up && down);
    up->click();
    EXPECT_EQ(tunedNote(1), e4 + 3);
    for (int k = 2; k >= -2; --k) {
        down->click();
        EXPECT_EQ(tunedNote(1), e4 + k) << k;
    }
    // The spinner still holds a row of the note table with that pitch.
    EXPECT_EQ(c.chord.Tables.NoteTable.at(static_cast<size_t>(p.udFBTuner[1]->value())).NoteNumber, e4 - 2);
}

TEST_F(Panels, AddedBassSpelledFarFromItsPitch)
{
    // E# augmented: E#, G## (a major third up), B## (an augmented fifth up).
    c.chord.Formulas = MakeFormulas({
        {4, 1, "1", "maj;M", "Major", "1:3:5", ""},
        {4, 1, "1", "aug;+", "Augmented", "1:3:#5", ""},
        {4, 1, "99", "User Modified", "User Modified", "1:3:5", ""},
    });
    startGuitar();
    p.Combo4->setCurrentIndex(fx.rootIndex("E#"));
    p.Combo5->setCurrentIndex(fx.formulaIndex("aug"));
    ASSERT_EQ(Text(p.Label2[1]), "E#");
    ASSERT_EQ(Text(p.Label2[9]), "B##");
    const int item = p.Combo6->findText("B##");
    ASSERT_GT(item, 0); // the bass list offers it
    p.Combo6->setCurrentIndex(item);
    EXPECT_TRUE(p.state().BassIsChordTone);
    // B## sounds C#: on the bass strings (E2 and A2) at frets 9 and 4 it is
    // the bass, elsewhere the chord's augmented fifth.
    auto labelAt = [&](int s, int fret) {
        for (const auto &[f, label] : Records(c, s))
            if (f == fret)
                return label;
        return std::string("none");
    };
    EXPECT_EQ(labelAt(6, 9), "/#5");
    EXPECT_EQ(labelAt(5, 4), "/#5");
    EXPECT_EQ(labelAt(4, 11), "#5"); // D3 + 11 = C#4
    EXPECT_EQ(labelAt(1, 9), "#5");  // E4 + 9 = C#5
    // The other tones stay on the bass strings: E# (F) on E2 at fret 1.
    EXPECT_EQ(labelAt(6, 1), "1");
}

TEST_F(Panels, PartialCapoFromTheHandleMenu)
{
    startGuitar();
    // The right button on the handle shows the choices beside it.
    p.imgCapo1_MouseDown(0, 2, 10, 10);
    EXPECT_FALSE(p.picCapoMenu->isHidden());
    const TwipsRect handle = p.layout().imgCapo[1][0];
    const double menuTop = p.layout().picCapoMenu.Top - handle.Top;
    p.imgCapo1_MouseUp(0, 2, handle.Width + 3 * 255 + 20, menuTop + 300); // item 3
    EXPECT_TRUE(p.picCapoMenu->isHidden());
    EXPECT_FALSE(p.capoCovers(1, 1));
    EXPECT_TRUE(p.capoCovers(1, 2));
    EXPECT_FALSE(p.capoCovers(1, 6));
    const double x = p.layout().lblFretPos[2].Left + 50 - p.layout().imgCapo[1][0].Left;
    p.imgCapo1_MouseMove(0, 1, x, 10);
    p.imgCapo1_MouseUp(0, 1, x, 10);
    EXPECT_EQ(p.state().EffectiveCapo[1], 0);
    EXPECT_EQ(p.state().EffectiveCapo[3], 2);
    EXPECT_EQ(p.state().EffectiveCapo[6], 0);
    // An instrument switch covers every string again and takes the capo home.
    fx.switchTo(Guitar6());
    EXPECT_TRUE(p.capoCovers(1, 1));
    EXPECT_EQ(p.state().CapoFrets1[0], 0);
    EXPECT_EQ(p.state().EffectiveCapo[3], 0);
}

TEST_F(Panels, WindowSpinnersPushBackAndWidthSetsDiagramFrets)
{
    startGuitar();
    p.udCGW[2]->setValue(3);
    fx.gate() = false;
    fx.clearCalls();
    // Lowering the from-string below the to-string is pushed back and generates.
    p.udCGW[1]->setValue(2);
    EXPECT_EQ(p.udCGW[1]->value(), 3);
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_TRUE(fx.gate());
    // Width 6: diagrams of 6 frets; others keep the instrument's.
    p.udCGW[0]->setValue(6);
    EXPECT_EQ(p.state().NumFrets, 6);
    EXPECT_EQ(p.state().CgwSpan, 6);
    p.udCGW[0]->setValue(3);
    EXPECT_EQ(p.state().NumFrets, 5);
    for (int j = 1; j <= 24; ++j)
        EXPECT_EQ(p.lblFretPos[static_cast<size_t>(j)]->font().bold(), j >= 1 && j <= 3) << j;
    // The window never runs past the neck.
    p.state().CgwFirstFret = 20;
    p.udCGW[0]->setValue(5);
    EXPECT_EQ(p.state().CgwFirstFret + p.state().CgwSpan - 1, 22);
}

TEST_F(Panels, WidthChosenElsewhereMovesTheRectangleAndGenerates)
{
    startGuitar();
    p.DrawCGW();
    const double fourFrets = p.layout().shpCGW.Width;
    const int pixels = p.shpCGW->width();
    fx.gate() = false;
    fx.clearCalls();
    p.ChangeCgwSpan(6);
    EXPECT_EQ(p.state().CgwSpan, 6);
    EXPECT_EQ(p.udCGW[0]->value(), 6);
    // Two more fret columns, on screen too.
    const double pitch = p.layout().imgStr[1][6].Left - p.layout().imgStr[1][5].Left;
    EXPECT_DOUBLE_EQ(p.layout().shpCGW.Width, fourFrets + 2 * pitch);
    EXPECT_GT(p.shpCGW->width(), pixels);
    EXPECT_DOUBLE_EQ(p.layout().Image9.Width, p.layout().shpCGW.Width + 60);
    // The voicings follow once, the diagrams show all six frets, and the
    // gate is left as it was.
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_EQ(fx.count("CreateChords(gate closed)"), 0);
    EXPECT_EQ(fx.chordWindow->numFrets, 6);
    EXPECT_EQ(fx.chordWindow->curChordHL, 1);
    EXPECT_FALSE(fx.gate());
    // The same width again changes nothing.
    fx.clearCalls();
    p.ChangeCgwSpan(6);
    EXPECT_EQ(fx.count("CreateChords"), 0);
}

TEST_F(Panels, DraggingTheWindowSnapsAndGenerates)
{
    startGuitar();
    p.DrawCGW();
    const TwipsRect surface = p.layout().Image9;
    // Hover the right band, drag to just past the middle of fret 6, release.
    p.Image9_MouseMove(0, surface.Width - 30, surface.Height / 2);
    EXPECT_EQ(p.cgwDragMode(), "LE");
    const TwipsRect d6 = p.layout().imgStr[1][6];
    const double x = d6.Left + d6.Width / 2 + 10 - p.layout().Image9.Left;
    p.Image9_MouseMove(1, x, surface.Height / 2);
    fx.clearCalls();
    p.Image9_MouseUp(1, x, surface.Height / 2);
    EXPECT_EQ(p.state().CgwFirstFret, 1);
    EXPECT_EQ(p.state().CgwSpan, 6);
    EXPECT_EQ(p.state().NumFrets, 6);
    EXPECT_EQ(fx.chordWindow->numFrets, 6);
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_FALSE(fx.gate());
    // The top edge to string 3's row.
    p.Image9_MouseMove(0, surface.Width / 2, 20);
    EXPECT_EQ(p.cgwDragMode(), "T");
    const double row3 = p.layout().Text1[3].Top - p.layout().Image9.Top;
    p.Image9_MouseMove(1, surface.Width / 2, row3);
    p.Image9_MouseUp(1, surface.Width / 2, row3);
    EXPECT_EQ(p.udCGW[2]->value(), 3);
    EXPECT_DOUBLE_EQ(p.layout().shpCGW.Top, p.layout().Text1[3].Top - 142.5);
}

TEST_F(Panels, FretSliderMovesTheWindowFretByFret)
{
    startGuitar();
    fx.clearCalls();
    const double width = p.state().CgwSliderWidth;
    EXPECT_DOUBLE_EQ(width, 1440); // FretSlider4 at 96 dpi
    // Pressed and pulled at its right end: one fret per move.
    emit p.Image8->mouseDown(1, 0, 100, 10);
    for (int i = 0; i < 3; ++i)
        p.Image8_MouseMove(1, width - 10, 10);
    EXPECT_EQ(p.state().CgwFirstFret, 4);
    EXPECT_FALSE(p.lblFretPos[1]->font().bold());
    EXPECT_TRUE(p.lblFretPos[7]->font().bold());
    EXPECT_EQ(fx.count("CreateChords"), 0);
    p.Image8_MouseUp(1, width - 10, 10);
    EXPECT_EQ(fx.count("CreateChords"), 1);
    // Released again without a move: nothing new.
    p.Image8_MouseUp(1, width - 10, 10);
    EXPECT_EQ(fx.count("CreateChords"), 1);
}

TEST_F(Panels, FlipsMoveRowsAndColumnsAndReportAMissingNeck)
{
    startGuitar();
    const double top1 = p.layout().Text1[1].Top;
    const double top6 = p.layout().Text1[6].Top;
    // No resource library here: the neck picture fails after the rows moved.
    EXPECT_THROW(p.FlipFretboardTB(), RuntimeError);
    EXPECT_EQ(p.state().FretboardOrientation, "RD");
    EXPECT_DOUBLE_EQ(p.layout().Text1[1].Top, top6);
    EXPECT_DOUBLE_EQ(p.layout().Text1[6].Top, top1);
    EXPECT_EQ(p.Text1[1]->geometry().top(), qx::twipsToPixels(top6));
    const double left0 = p.layout().imgStr[1][0].Left;
    EXPECT_THROW(p.FlipFBLtoR(), RuntimeError);
    EXPECT_EQ(p.state().FretboardOrientation, "LD");
    EXPECT_DOUBLE_EQ(p.layout().imgStr[1][22].Left, left0);
    // The switch brings the standard orientation back.
    fx.switchTo(Guitar6());
    EXPECT_EQ(p.state().FretboardOrientation, "RU");
}

TEST_F(Panels, AFailedSwitchKeepsTheInstrumentsName)
{
    startGuitar();
    InstrumentSpec lost = Guitar6();
    lost.name = "Lost Lute";
    // No tuning file for it: the guitar's tunings, but its own name and folder.
    fx.switchTo(lost);
    EXPECT_EQ(c.foundation.CurrentInstrument, "Lost Lute");
    EXPECT_EQ(Text(p.fraInstrument), "Lost Lute");
    EXPECT_EQ(Text(p.Combo2), "Standard");
    p.Combo2->setCurrentIndex(2);
    EXPECT_TRUE(std::filesystem::exists(fx.folders.user() / "Instruments" / "Lost Lute" / "user.ini"));
    EXPECT_EQ(userFile("Guitar - 6 String", "user.ini"), std::string("\x00\x00", 2));
}

TEST_F(Panels, ChordRecordAndInformation)
{
    startGuitar();
    c.voicings.VoicingList[1] = ":6-1:53:42:30:21:10";
    c.voicings.VoicingIntervals[1] = ":X:1:3:5:1:3";
    c.voicings.CurrentChordIndex = 1;
    p.state().CapoFrets1.fill(2);
    p.state().EffectiveCapo.fill(2);
    // The chord diagram window's title and the names its last generation
    // was made with (here those of a tuning since left) are what the record
    // takes.
    fx.chordWindow->Label25->setText("Cmaj(no 5th)");
    fx.chordWindow->tuningNames = ":D':B:G:D:A,:D,";
    p.cd2SCD(1);
    const ChordDiagramRecord &r = c.CurrentChordRecord;
    EXPECT_EQ(r.Voicing.trimmed(), ":6-1:53:42:30:21:10");
    EXPECT_EQ(r.TuningNotes.trimmed(), "40:45:50:55:59:64:");
    EXPECT_EQ(r.TuningNames.trimmed(), ":D':B:G:D:A,:D,");
    EXPECT_EQ(r.TuningName.trimmed(), "Standard");
    EXPECT_EQ(r.ChordName.trimmed(), "Cmaj(no 5th)");
    fx.chordWindow->Label25->setText("Cmaj(all varients)");
    p.cd2SCD(1);
    EXPECT_EQ(r.ChordName.trimmed(), "Cmaj");
    EXPECT_EQ(r.NoteNames.trimmed().substr(0, 4), ":-:C");
    EXPECT_EQ(r.FretsShown, 5);
    EXPECT_EQ(r.Capo1[3], 2);
    EXPECT_EQ(r.CapoPerString[6], 2);
    EXPECT_EQ(r.InstrumentID, 1);
    // An index outside the cache is refused, logged and changes nothing.
    p.cd2SCD(400);
    EXPECT_TRUE(fx.folders.folders().exists(kErrorLogPath));

    QTextEdit box;
    p.CopyChordToRTB(&box);
    p.MatchScales(&box, "1:3:5");
    const std::string text = fromQ(box.toPlainText());
    EXPECT_EQ(text.substr(0, 18), "Chord Information\n");
    EXPECT_NE(text.find("\tAscii Diagram: \tX 3 2 0 1 0\n"), std::string::npos);
    EXPECT_NE(text.find("Derived From Scale(s)\n\tMajor Scale"), std::string::npos);
    EXPECT_EQ(text.find("Chromatic"), std::string::npos);
    EXPECT_EQ(c.CurrentChordRecord.SpareText.trimmed(), "1:3:5");
    EXPECT_EQ(c.CurrentChordRecord.InstrumentID, 0);
    EXPECT_EQ(c.CurrentChordRecord.TuningNames.trimmed(), ":D':B:G:D:A,:D,");
    fx.chordWindow->Label25->setText("  Cmaj(no 5th) ");
    p.CopyChordToRTB(&box);
    EXPECT_EQ(c.CurrentChordRecord.ChordName.trimmed(), "Cmaj(no 5th)");
}

TEST_F(Panels, InformationStripHidesAndShows)
{
    startGuitar();
    const double lookup = p.layout().frmChordLookup.Height;
    const double window = p.layout().WindowHeight;
    p.imgRestore_Click();
    EXPECT_TRUE(p.rtbMatches->isHidden());
    EXPECT_DOUBLE_EQ(p.layout().frmChordLookup.Height, lookup - 825);
    EXPECT_DOUBLE_EQ(p.layout().WindowHeight, window - 825);
    EXPECT_EQ(fromQ(p.imgRestore->toolTip()), "Open Chord Information");
    p.imgRestore_Click();
    EXPECT_FALSE(p.rtbMatches->isHidden());
    EXPECT_DOUBLE_EQ(p.layout().WindowHeight, window);
    EXPECT_EQ(fromQ(p.imgRestore->toolTip()), "Hide Chord Information");
}

TEST_F(Panels, BanjoShortStringDots)
{
    fx.start(Banjo5());
    // The fifth string is tuned to G4 at its fifth fret: nothing below it.
    const auto records = Records(c, 5);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), (std::pair<int, std::string>{5, "5"}));
    EXPECT_FALSE(p.cellVisible(5, 2));
    EXPECT_TRUE(p.cellVisible(5, 5));
}

TEST_F(Panels, AShorterNeckLeavesNoDotsBeyondItsLastFret)
{
    startGuitar();
    // C major on the guitar: C (E plus 8 semitones) on string 1 at fret 20.
    ASSERT_TRUE(p.cellVisible(1, 20));
    InstrumentSpec uke;
    uke.name = "Ukulele";
    uke.strings = 4;
    uke.frets = 18;
    uke.bassStrings = 0;
    uke.id = 40;
    uke.tunings = {MakeTuning("Standard", {69, 64, 60, 67})};
    fx.install(uke);
    fx.switchTo(uke);
    for (int s = 1; s <= 12; ++s)
        for (int fret = 19; fret <= 24; ++fret)
            EXPECT_FALSE(p.cellVisible(s, fret)) << s << " " << fret;
    // The ukulele's own dots: C on string 3 open and at fret 12.
    EXPECT_TRUE(p.cellVisible(3, 0));
    EXPECT_TRUE(p.cellVisible(3, 12));
}

TEST_F(Panels, FarSpelledStringNoteStillGetsItsDots)
{
    startGuitar();
    // A box spelled with a far sharp: the pitch comes from the note number.
    p.Text1[3]->setText(QStringLiteral("F##"));
    p.DrawFretBoard(0, 22);
    EXPECT_EQ(Records(c, 3).front(), (std::pair<int, std::string>{0, "5"}));
}

TEST_F(Panels, PressingTheBassSpinnerOpensTheGateForItsChange)
{
    startGuitar();
    fx.main->show();
    p.Combo6->setCurrentIndex(p.Combo6->findText("D"));
    ASSERT_FALSE(fx.gate());
    fx.clearCalls();
    const auto arrows = p.udNumBassStrs->findChildren<QToolButton *>();
    ASSERT_EQ(arrows.size(), 2);
    QToolButton *up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(c.foundation.BassStringCount, 3);
    EXPECT_EQ(fx.count("CreateChords"), 1);
    EXPECT_FALSE(fx.gate()); // closed again after the redraw
    // Without an added bass the count only reorders.
    p.Combo6->setCurrentIndex(0);
    fx.clearCalls();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(c.foundation.BassStringCount, 4);
    EXPECT_EQ(fx.count("CreateChords"), 0);
}

TEST_F(Panels, NoteBoxKeysRetuneAndPlay)
{
    startGuitar();
    fx.midi->sent.clear();
    // Up retunes the string a step and plays it; any other key only plays.
    p.Text1_KeyDown(1, Qt::Key_Up);
    EXPECT_EQ(Text(p.Text1[1]), "E#'");
    p.Text1_KeyDown(1, Qt::Key_X);
    EXPECT_EQ(Text(p.Text1[1]), "E#'");
    fx.clock.advance(20000);
    const std::vector<int> notes = fx.midi->noteOns();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), 65);
    // At the bottom of the range Down only plays.
    p.udFBTuner[2]->setValue(0);
    const std::string name = Text(p.Text1[2]);
    p.Text1_KeyDown(2, Qt::Key_Down);
    EXPECT_EQ(Text(p.Text1[2]), name);
    EXPECT_EQ(p.udFBTuner[2]->value(), 0);
}

TEST_F(Panels, TunerArrowsLightOnEnterAndLeave)
{
    startGuitar();
    auto shows = [&](ImageControl *arrow, const char *name) { return arrow->picture() == programPicture(name); };
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(p.imgUp[2], &enter);
    EXPECT_TRUE(shows(p.imgUp[2], "up_o"));
    QApplication::sendEvent(p.imgUp[2], &leave);
    EXPECT_TRUE(shows(p.imgUp[2], "up"));
    QApplication::sendEvent(p.imgDown[4], &enter);
    EXPECT_TRUE(shows(p.imgDown[4], "down_o"));
    QApplication::sendEvent(p.imgDown[4], &leave);
    EXPECT_TRUE(shows(p.imgDown[4], "down"));
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

// A fretboard and scale window that counts its refreshes.
class ScaleWindowCounter : public QWidget, public ScaleDiagramWindow {
public:
    ScaleWindowCounter() { setObjectName(QStringLiteral("frmScaleDiagram")); }
    void optFretboardArea_Click(int16_t index) override { areas.push_back(index); }
    void Option7_Click(int16_t) override {}
    int16_t fretboardArea() const override { return 1; }
    void selectSize(int16_t) override {}
    std::vector<int16_t> areas;
};

TEST_F(Panels, TuningChangesRefreshTheScaleWindow)
{
    startGuitar();
    auto *sd = new ScaleWindowCounter;
    c.windows.add(sd);
    p.Combo2->setCurrentIndex(1); // Drop D
    ASSERT_FALSE(sd->areas.empty());
    EXPECT_EQ(sd->areas.back(), 1); // its own range again
    sd->areas.clear();
    p.imgUp_Click(3); // a string tuner
    EXPECT_FALSE(sd->areas.empty());
    fx.clock.advance(5000);
}

// The lists typed into as a player types: the formula list's own type-ahead,
// the root and added bass lists' letters.
class TypedLists : public Panels {
protected:
    void SetUp() override
    {
        c.chord.Formulas = MakeFormulas({
            {4, 1, "1", "maj", "Major", "1:3:5", ""},
            {4, 1, "2", "m", "Minor", "1:b3:5", ""},
            {4, 1, "2", "m7", "Minor 7th", "1:b3:5:b7", ""},
            {4, 1, "5", "m7b5", "Half-diminished 7th", "1:b3:b5:b7", ""},
            {4, 1, "3", "7", "Dominant 7th", "1:3:5:b7", ""},
            {4, 1, "6", "7#5", "Augmented 7th", "1:3:#5:b7", ""},
            {4, 1, "4", "9sus4", "Dominant 9th suspended 4th", "1:4:5:b7:9", ""},
            {4, 1, "99", "User Modified", "User Modified", "1:3:5", ""},
        });
        startGuitar();
    }
    std::vector<std::string> &generated() { return fx.chordWindow->generatedChords; }
    // Waits (bounded) until the last generation was for this chord.
    bool settlesOn(const std::string &chord)
    {
        return QTest::qWaitFor([&] { return !generated().empty() && generated().back() == chord; }, 20000);
    }
};

// However the gate stood, the voicings end on the chord the lists show,
// generated once for the keys in a row.
TEST_F(TypedLists, KeysInARowGenerateOnceTheChordTheListsShow)
{
    struct Case {
        const char *list;
        bool gateOpen;
        const char *keys;
        const char *shown;
        const char *chord;
    };
    // Over C: the type-ahead "m7b5" ends on the half-diminished 7th; D three
    // times steps through Db, D and D#; the bass notes above C run Db, D,
    // Eb, E, so E twice ends on E.
    const Case cases[] = {
        {"Combo5", false, "m7b5", "m7b5", "Cm7b5"}, {"Combo5", true, "m7b5", "m7b5", "Cm7b5"},
        {"Combo4", false, "ddd", "D#", "D#maj"},    {"Combo4", true, "ddd", "D#", "D#maj"},
        {"Combo6", false, "ee", "E", "Cmaj/E"},     {"Combo6", true, "ee", "E", "Cmaj/E"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.list) + (k.gateOpen ? " gate open " : " gate closed ") + k.keys);
        fx.gate() = false;
        p.Combo6->setCurrentIndex(0); // no added bass
        p.Combo5->setCurrentIndex(fx.formulaIndex("maj"));
        p.Combo4->setCurrentIndex(fx.rootIndex("C"));
        ASSERT_EQ(p.chordSelection().root + p.chordSelection().chordSymbol + p.chordSelection().slashText, "Cmaj");
        fx.gate() = k.gateOpen;
        generated().clear();
        QComboBox *list = p.widget()->findChild<QComboBox *>(QString::fromLatin1(k.list));
        ASSERT_NE(list, nullptr);
        QTest::keyClicks(list, QString::fromLatin1(k.keys));
        EXPECT_EQ(Text(list), k.shown);
        EXPECT_TRUE(settlesOn(k.chord));
        EXPECT_EQ(generated(), std::vector<std::string>{k.chord});
    }
}

// Typed slowly, each key is a choice of its own with its own voicings.
TEST_F(TypedLists, EachSettledKeyGeneratesItsChord)
{
    p.Combo5->setCurrentIndex(fx.formulaIndex("m7b5"));
    fx.gate() = false;
    generated().clear();
    // After m7b5 the next item starting with 7 is the dominant 7th; then 9
    // finds 9sus4.
    QTest::keyClicks(p.Combo5, QStringLiteral("7"));
    EXPECT_TRUE(settlesOn("C7"));
    QTest::keyClicks(p.Combo5, QStringLiteral("9"));
    EXPECT_TRUE(settlesOn("C9sus4"));
    EXPECT_EQ(Text(p.Combo5), "9sus4");
    EXPECT_EQ(generated(), (std::vector<std::string>{"C7", "C9sus4"}));
}

// A hand-over (the reverse lookup's pick, the harmony window's chord) sets
// the lists with the gate closed and generates once through a hold; the
// start does the same. Choosing in a drop-down the entry already chosen
// afterwards generates nothing: the voicing the hand-over showed stays.
TEST_F(TypedLists, ChoosingTheChosenEntryAfterAHandOverGeneratesNothing)
{
    const auto waitPastSettling = [] { QTest::qWait(3 * QApplication::keyboardInputInterval() + 100); };
    // After the start, before any hand-over.
    generated().clear();
    for (QComboBox *list : {p.Combo4, p.Combo5, p.Combo6})
        Q_EMIT list->activated(list->currentIndex());
    waitPastSettling();
    EXPECT_TRUE(generated().empty()) << "after the start";

    for (QComboBox *list : {p.Combo4, p.Combo5, p.Combo6}) {
        SCOPED_TRACE(fromQ(list->objectName()));
        fx.gate() = true;
        {
            RegenerationHold hold = fx.chordWindow->holdRegeneration();
            p.Combo4->setCurrentIndex(fx.rootIndex("D"));
            p.Combo5->setCurrentIndex(fx.formulaIndex("m7"));
            p.Combo6->setCurrentIndex(p.Combo6->findText(QStringLiteral("A")));
            hold.generate(0);
        }
        ASSERT_FALSE(generated().empty());
        EXPECT_EQ(generated().back(), "Dm7/A");
        generated().clear();
        Q_EMIT list->activated(list->currentIndex());
        waitPastSettling();
        EXPECT_TRUE(generated().empty());
        // A change the lists make with the gate closed is still followed.
        fx.gate() = false;
        p.Combo5->setCurrentIndex(fx.formulaIndex("7"));
        Q_EMIT p.Combo5->activated(p.Combo5->currentIndex());
        EXPECT_TRUE(settlesOn("D7/A"));
        p.Combo6->setCurrentIndex(0);
    }
}

// A letter released in the root or added bass list picks only after its
// own press there: the release of a menu's letter (Alt+V, then C) changes
// nothing.
TEST_F(Panels, ALetterPicksInTheRootAndBassListsOnlyAfterItsOwnPress)
{
    startGuitar();
    struct Case {
        QComboBox *list;
        Qt::Key key;
        const char *picked;
    };
    // From D the next root starting with C, round the list, is Cb; over C
    // the bass notes run Db, D, Eb, E, F, Gb: from D, G picks Gb.
    const Case cases[] = {{p.Combo6, Qt::Key_G, "Gb"}, {p.Combo4, Qt::Key_C, "Cb"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(fromQ(k.list->objectName()));
        k.list->setCurrentIndex(k.list->findText(QStringLiteral("D")));
        ASSERT_EQ(Text(k.list), "D");
        QTest::keyRelease(k.list, k.key);
        EXPECT_EQ(Text(k.list), "D");
        QTest::keyClick(k.list, k.key);
        EXPECT_EQ(Text(k.list), k.picked);
    }
}

} // namespace
} // namespace qx::test

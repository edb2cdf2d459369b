// The scales, modes and chords window and the chord information window
// against the main window's panels and a recording chord diagram window.
#include "harmony/frmchordinfo.h"
#include "harmony/frmsmc.h"
#include "harmony/loaders.h"
#include "harmony/theory/harmonise.h"
#include "mainwindow/chordinfo.h"
#include "foundation/fields.h"
#include "platform/recordingsurface.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "shell/qxmain.h"
#include "tests/harmony/harmonytables.h"
#include "tests/mainwindow/fixture.h"

#include <algorithm>
#include <cstdlib>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>

#include <gtest/gtest.h>

namespace qx::test {
namespace {

class HarmonyWindows : public ::testing::Test {
protected:
    HarmonyWindows()
    {
        f.ctx->chord.Formulas = HarmonyFormulas();
        f.start(Guitar6());
        RegisterHarmonyLoaders(*f.ctx);
        f.gate() = false;
        f.clearCalls();
    }

    frmSMC *openSmc() { return dynamic_cast<frmSMC *>(f.ctx->loadWindow(frmSMC::WindowName)); }
    frmChordInfo *openInfo() { return dynamic_cast<frmChordInfo *>(f.ctx->loadWindow(frmChordInfo::WindowName)); }

    std::string mainRoot() const { return f.panels->Combo4->currentText().toStdString(); }
    std::string mainFormula() const { return f.panels->Combo5->currentText().toStdString(); }
    static void select(QComboBox *box, const char *text)
    {
        const int i = box->findText(QString::fromLatin1(text));
        ASSERT_GE(i, 0) << text;
        box->setCurrentIndex(i);
    }
    static void chooseChord(frmSMC *smc, int column, const char *chord)
    {
        QListWidget *list = smc->List1[static_cast<size_t>(column)];
        const auto found = list->findItems(QString::fromLatin1(chord), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << chord;
        list->setCurrentItem(found.first());
        smc->List1_DblClick(column);
    }
    // One generation from the first voicing with the gate open, nothing else.
    void expectOneGeneration() const
    {
        EXPECT_EQ(f.count("CreateChords"), 1);
        EXPECT_EQ(f.count("CreateChords(gate closed)"), 0);
        EXPECT_EQ(f.count("DisplayChords(0)"), 1);
    }

    PanelFixture f;
};

TEST_F(HarmonyWindows, LoadsOnTheFirstScaleFromC)
{
    frmSMC *smc = openSmc();
    ASSERT_NE(smc, nullptr);
    EXPECT_EQ(smc->cmbScale->currentText(), "Major scale");
    EXPECT_EQ(smc->cmbRoot->currentText(), "C");
    EXPECT_EQ(smc->cmbRoot->count(), 21);
    EXPECT_EQ(smc->cmbTransposeRoot->currentIndex(), 0);
    EXPECT_EQ(smc->KeyQuality->currentText(), "Major");
    EXPECT_EQ(smc->lblKeyOf->text(), "Key of C Major");
    EXPECT_EQ(smc->lblFormula->text(), "1  2  3  4  5  6  7  ");
    const char *notes[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (size_t k = 1; k <= 12; ++k) {
        EXPECT_EQ(!smc->List1[k]->isHidden(), k <= 7) << k;
        EXPECT_TRUE(smc->lblTransNote[k]->isHidden()) << k;
        if (k <= 7) {
            EXPECT_EQ(smc->lblNote[k]->text().toStdString(), notes[k - 1]);
        }
    }
    EXPECT_EQ(smc->lblChordList[5]->text(), "V7");
    // Only the scales are listed, in table order.
    EXPECT_EQ(smc->cmbScale->count(), 11);
    // The window keeps the regeneration gate closed and generates nothing.
    EXPECT_FALSE(f.gate());
    EXPECT_EQ(f.count("CreateChords"), 0);
}

// A degree's chord goes to the main window: filters cleared, the column's
// note as root, the chord as formula, one generation.
TEST_F(HarmonyWindows, DegreeChordHandedToTheMainWindow)
{
    frmSMC *smc = openSmc();
    f.panels->ckbChordFilter[2]->setChecked(true);
    f.panels->LoadFormulasToFormulaList();
    f.clearCalls();
    chooseChord(smc, 2, "m7");
    EXPECT_EQ(mainRoot(), "D");
    EXPECT_EQ(mainFormula(), "m7");
    expectOneGeneration();
    EXPECT_FALSE(f.gate());
    EXPECT_FALSE(f.panels->ckbChordFilter[2]->isChecked());
    EXPECT_GE(f.panels->Combo5->findText("maj7"), 0);
    // The chosen column is marked; the same chord is selected where it fits.
    EXPECT_EQ(smc->lblNote[2]->text(), "D m7");
    EXPECT_EQ(smc->lblNote[3]->text(), "E");
    for (size_t k : {3u, 6u}) {
        ASSERT_EQ(smc->List1[k]->selectedItems().size(), 1) << k;
        EXPECT_EQ(smc->List1[k]->selectedItems().first()->text(), "m7");
    }
    EXPECT_TRUE(smc->List1[1]->selectedItems().isEmpty());
    // A second choice unmarks the first column.
    f.clearCalls();
    chooseChord(smc, 5, "7");
    EXPECT_EQ(smc->lblNote[2]->text(), "D");
    EXPECT_EQ(smc->lblNote[5]->text(), "G 7");
    EXPECT_EQ(mainRoot(), "G");
    EXPECT_EQ(mainFormula(), "7");
    expectOneGeneration();
}

// G# harmonic minor has F## on its seventh degree; the root list has G.
TEST_F(HarmonyWindows, DoubleSharpDegreeHandsOverTheListsSpelling)
{
    frmSMC *smc = openSmc();
    select(smc->cmbScale, "Harmonic Minor scale");
    select(smc->cmbRoot, "G#");
    EXPECT_EQ(smc->lblNote[7]->text(), "F##");
    chooseChord(smc, 7, "dim7");
    EXPECT_EQ(mainRoot(), "G");
    EXPECT_EQ(mainFormula(), "dim7");
    expectOneGeneration();
}

TEST_F(HarmonyWindows, SeparatorDoesNothing)
{
    frmSMC *smc = openSmc();
    smc->chkIncludeIncomplete->setChecked(true);
    const std::string root = mainRoot(), formula = mainFormula();
    chooseChord(smc, 1, kChordListSeparator);
    EXPECT_EQ(mainRoot(), root);
    EXPECT_EQ(mainFormula(), formula);
    EXPECT_EQ(f.count("CreateChords"), 0);
    EXPECT_EQ(smc->lblNote[1]->text(), "C");
}

TEST_F(HarmonyWindows, ScaleHandedToTheMainWindow)
{
    frmSMC *smc = openSmc();
    select(smc->cmbScale, "Natural Minor scale");
    select(smc->cmbRoot, "Eb");
    f.clearCalls();
    smc->Toolbar1->actions().first()->trigger();
    EXPECT_EQ(mainRoot(), "Eb");
    EXPECT_EQ(mainFormula(), "Natural Minor scale");
    expectOneGeneration();
    EXPECT_FALSE(f.gate());
}

// The scale sets the key quality and the key follows; only the player's
// own choice of key quality selects a scale, so every chain ends.
TEST_F(HarmonyWindows, KeyQualityChainEnds)
{
    frmSMC *smc = openSmc();
    smc->cmbScale->setCurrentIndex(6);
    EXPECT_EQ(smc->KeyQuality->currentText(), "Minor");
    EXPECT_EQ(smc->cmbKeyRoot->count(), 15);
    EXPECT_GE(smc->cmbKeyRoot->findText("G#"), 0);
    EXPECT_EQ(smc->lblKeyOf->text(), "Key of C Minor");

    // The sixth scale sets "Minor" and stays chosen.
    smc->cmbScale->setCurrentIndex(0);
    smc->cmbScale->setCurrentIndex(5);
    EXPECT_EQ(smc->cmbScale->currentIndex(), 5);
    EXPECT_EQ(smc->KeyQuality->currentText(), "Minor");

    // Any other scale empties the key.
    smc->cmbScale->setCurrentIndex(2);
    EXPECT_EQ(smc->KeyQuality->currentIndex(), 0);
    EXPECT_EQ(smc->cmbKeyRoot->count(), 0);
    EXPECT_EQ(smc->lblKeyOf->text(), "Key of ...");

    // The player's "Major" selects the first scale.
    smc->KeyQuality->setCurrentIndex(1);
    emit smc->KeyQuality->activated(1);
    EXPECT_EQ(smc->cmbScale->currentIndex(), 0);
    EXPECT_EQ(smc->lblKeyOf->text(), "Key of C Major");

    // No A# major key: the key root is its other spelling.
    select(smc->cmbRoot, "A#");
    EXPECT_EQ(smc->cmbKeyRoot->currentText(), "Bb");
    EXPECT_EQ(smc->lblKeyOf->text(), "Key of Bb Major");

    // A key root the player picks sets the root; one set by code does not.
    smc->cmbKeyRoot->setCurrentIndex(smc->cmbKeyRoot->findText("D"));
    EXPECT_EQ(smc->cmbRoot->currentText(), "A#");
    const int eb = smc->cmbKeyRoot->findText("Eb");
    smc->cmbKeyRoot->setCurrentIndex(eb);
    emit smc->cmbKeyRoot->activated(eb);
    EXPECT_EQ(smc->cmbRoot->currentText(), "Eb");
    EXPECT_EQ(smc->lblNote[4]->text(), "Ab");
    EXPECT_EQ(f.count("CreateChords"), 0);
}

TEST_F(HarmonyWindows, TranspositionShowsTheScaleFromAnotherRoot)
{
    frmSMC *smc = openSmc();
    select(smc->cmbScale, "Minor Pentatonic scale");
    select(smc->cmbRoot, "A");
    select(smc->cmbTransposeRoot, "F#");
    const char *notes[] = {"F#", "A", "B", "C#", "E"};
    for (size_t k = 1; k <= 12; ++k) {
        EXPECT_EQ(!smc->lblTransNote[k]->isHidden(), k <= 5) << k;
        if (k <= 5) {
            EXPECT_EQ(smc->lblTransNote[k]->text().toStdString(), notes[k - 1]);
            EXPECT_EQ(smc->lblTransNote[k]->x(), smc->lblNote[k]->x());
        }
    }
    // A new scale keeps the transposition; the blank entry hides it.
    select(smc->cmbScale, "Major scale");
    EXPECT_EQ(smc->lblTransNote[7]->text(), "E#");
    smc->cmbTransposeRoot->setCurrentIndex(0);
    for (size_t k = 1; k <= 12; ++k)
        EXPECT_TRUE(smc->lblTransNote[k]->isHidden()) << k;
}

// "Half-Diminished" in a narrow column shows its first three letters or
// its first; a wide window shows it whole again.
TEST_F(HarmonyWindows, QualityCaptionsCutToFit)
{
    frmSMC *smc = openSmc();
    smc->show();
    smc->resize(twipsToPixels(4000), smc->height());
    QLabel *q = smc->lblQuality[7];
    const QString narrow = q->text();
    EXPECT_TRUE(narrow == "Hal" || narrow == "H") << narrow.toStdString() << " in " << q->width();
    EXPECT_TRUE(narrow.size() == 1 || QFontMetrics(q->font()).horizontalAdvance(narrow) <= q->width());
    // Never narrower than 5200 twips: the columns share that width.
    EXPECT_GE(smc->Frame1->width(), twipsToPixels(5200 - 180) - 2);
    smc->resize(twipsToPixels(30000), smc->height());
    EXPECT_EQ(q->text(), "Half-Diminished");
    EXPECT_EQ(smc->DegreeQualities[7], "Half-Diminished");
    // Columns share the frame's width in order.
    EXPECT_LT(smc->List1[1]->x(), smc->List1[2]->x());
    EXPECT_EQ(smc->lblNote[3]->x(), smc->List1[3]->x());
}

// ---- the chord information window ----------------------------------------------

class ChordInfo : public HarmonyWindows {
protected:
    ChordInfo()
    {
        select(f.panels->Combo4, "C");
        select(f.panels->Combo5, "7");
        ChordDiagramRecord &r = f.ctx->CurrentChordRecord;
        r.Voicing = ":6-1:53:42:33:21:10";
        r.Intervals = ":X:1:3:b7:1:3";
        r.IntervalsShown = ":X:1:3:b7:1:3";
        r.SpareText = "1:3:5:b7";
        r.ChordName = "C7";
        r.TuningNotes = "40:45:50:55:59:64:";
        r.TuningNames = ":E':B:G:D:A,:E,";
        r.TuningName = "Standard";
        r.StringCount = 6;
        r.FretsShown = 5;
        r.StartFret = 1;
        f.clearCalls();
    }

    int at(frmChordInfo *info, const std::string &word) const
    {
        const std::string text = info->rtbInfo->toPlainText().toStdString();
        const size_t p = text.find(word);
        EXPECT_NE(p, std::string::npos) << word;
        return static_cast<int>(p) + 1;
    }

    const std::string kText = "Chord Information\n"
                              "\tChord Symbol: \tC7\n"
                              "Derived From Scale(s)\n"
                              "\tMixolydian scale\n"
                              "\tMajor scale\n"
                              "\n"
                              "Poly Chord Analysis\n"
                              "\t3-tone Chords= \tCmaj\tEdim\t\n"
                              "maj7\n"
                              "nothing known";
};

TEST_F(ChordInfo, ScaleMatchesEndWithThePolyChordAnalysis)
{
    frmChordInfo *info = openInfo();
    ASSERT_NE(info, nullptr);
    info->rtbInfo->setPlainText("Chord");
    f.panels->MatchScales(info->rtbInfo, "1:3:5:b7");
    const std::string text = info->rtbInfo->toPlainText().toStdString();
    const std::string poly = "Poly Chord Analysis\n\t3-tone Chords= \tCmaj\tEdim\t";
    ASSERT_GE(text.size(), poly.size());
    EXPECT_EQ(text.substr(text.size() - poly.size()), poly);
    EXPECT_LT(text.find("Derived From Scale(s)"), text.find("Poly Chord Analysis"));
}

// The summary as the main window writes it: each value stands on its
// label's line, inside the box, also with the scales and the poly-chord
// analysis under it (a scroll bar takes its room) and a long chord name.
TEST_F(ChordInfo, SummaryValuesStandOnTheirLabelsLines)
{
    for (const char *name : {"C7", "C7(b9,#11)/E"}) {
        SCOPED_TRACE(name);
        frmChordInfo *info = openInfo();
        ASSERT_NE(info, nullptr);
        f.ctx->CurrentChordRecord.ChordName = name;
        info->rtbInfo->setPlainText(
            QString::fromStdString(ReplaceAll(ChordInformationText(f.ctx->CurrentChordRecord, 6), "\r\n", "\n")));
        f.panels->MatchScales(info->rtbInfo, "1:3:5:b7");
        info->DrawChord2();
        info->show();
        QApplication::processEvents();
        if (const char *shots = std::getenv("QX_SHOTS_DIR"))
            info->grab().save(QString::fromLocal8Bit(shots) + "/chord_info_" + QString::number(name[2] == '(') +
                              ".png");
        QTextDocument *doc = info->rtbInfo->document();
        const qreal right = info->rtbInfo->viewport()->width() - doc->documentMargin();
        int labels = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const QString text = b.text();
            if (text.startsWith(QLatin1String("Derived From")))
                break;
            if (!text.startsWith(QLatin1Char('\t')))
                continue;
            ++labels;
            ASSERT_NE(b.layout(), nullptr);
            EXPECT_EQ(b.layout()->lineCount(), 1) << text.trimmed().toStdString();
            if (b.layout()->lineCount() == 1) {
                const int inked = static_cast<int>(text.trimmed().size() + text.indexOf(text.trimmed()));
                EXPECT_LE(b.layout()->lineAt(0).cursorToX(inked), right) << text.trimmed().toStdString();
            }
        }
        EXPECT_EQ(labels, 6);
        info->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct ClickCase {
    const char *what;
    const char *word;
    const char *root;
    const char *formula;
    int generations;
    bool opensSmc;
};

TEST_F(ChordInfo, DoubleClickHandsChordsAndScalesOver)
{
    const std::vector<ClickCase> cases{
        {"chord of the analysis", "Edim", "E", "dim", 1, false},
        {"scale line", "Major scale", "C", "Major scale", 1, true},
        // A symbol alone: the formula changes, the root stays.
        {"line without tab or scale", "maj7", "F", "maj7", 1, false},
        // No tab after it: the whole "C7" is looked up as a formula name.
        {"chord of the summary, last on its line", "C7\n", "F", "m", 0, false},
        {"scales heading", "Derived", "F", "m", 0, false},
        {"unknown name", "nothing", "F", "m", 0, false},
        {"scale the formula list lacks", "Mixolydian", "F", "m", 0, true},
    };
    for (bool gateBefore : {false, true}) {
        for (const ClickCase &c : cases) {
            if (QWidget *smc = f.ctx->window(frmSMC::WindowName))
                f.ctx->windows.unload(smc);
            select(f.panels->Combo4, "F");
            select(f.panels->Combo5, "m");
            frmChordInfo *info = openInfo();
            info->rtbInfo->setPlainText(QString::fromStdString(kText));
            f.clearCalls();
            f.gate() = gateBefore;
            info->rtbInfo_DblClick(at(info, c.word));
            EXPECT_EQ(mainRoot(), c.root) << c.what;
            EXPECT_EQ(mainFormula(), c.formula) << c.what;
            EXPECT_EQ(f.count("CreateChords"), c.generations) << c.what;
            EXPECT_EQ(f.count("CreateChords(gate closed)"), 0) << c.what;
            EXPECT_EQ(f.gate(), gateBefore) << c.what;
            auto *smc = dynamic_cast<frmSMC *>(f.ctx->window(frmSMC::WindowName));
            EXPECT_EQ(smc != nullptr, c.opensSmc) << c.what;
            if (smc && c.opensSmc) {
                EXPECT_EQ(smc->cmbRoot->currentText(), "C") << c.what;
                EXPECT_EQ(smc->cmbScale->currentText().toStdString(),
                          std::string(c.word) == "Mixolydian" ? "Major scale" : c.word)
                    << c.what;
            }
        }
    }
}

TEST_F(ChordInfo, DiagramOnTheSurface)
{
    frmChordInfo *info = openInfo();
    RecordingSurface surface;
    info->surfaceOverride = &surface;
    info->DrawChord2();
    info->DrawTAB();
    EXPECT_EQ(info->InfoChordRecord.ChordName.trimmed(), "C7");
    EXPECT_NE(surface.findText("C7"), nullptr);
    // C7 x32310: four fretted strings and the open first string's ring.
    EXPECT_EQ(surface.of(DrawOp::Circle).size(), 5u);
    // Six strings 200 apart: the grid is 1000 wide, five frets of 220.
    EXPECT_FLOAT_EQ(info->GridWidth, 1000);
    EXPECT_FLOAT_EQ(info->GridHeight, 1100);
    // The picture fits the cell; the text stands to its right.
    EXPECT_NEAR(pixelsToTwips(info->picChordBmp->width()), info->CellWidth + 220, 15);
    EXPECT_GT(info->rtbInfo->x(), info->picChordBmp->x() + info->picChordBmp->width());
    EXPECT_EQ(f.ctx->diagrams.DiagramColors[0], "215");
    EXPECT_EQ(f.ctx->diagrams.DiagramColors[2], "0");
}

// The tablature column of C7 (x32310): the highest string on the top line,
// the lowest on the bottom one, the muted low E left out, all in one column.
TEST_F(ChordInfo, TablatureColumnUnderTheDiagram)
{
    frmChordInfo *info = openInfo();
    RecordingSurface surface;
    info->surfaceOverride = &surface;
    info->DrawChord2();
    surface.ops.clear();
    info->DrawTAB();
    const double top = info->CellHeight - 500;
    ASSERT_EQ(info->InfoTabLayout.TabTop, top);

    std::vector<double> staff;
    for (const DrawOp &op : surface.of(DrawOp::Line))
        if (op.y1 == op.y2 && op.foreColor == 12632256) {
            EXPECT_EQ(op.x1, 100);
            staff.push_back(op.y1);
        }
    ASSERT_EQ(staff.size(), 6u);
    for (size_t i = 0; i < staff.size(); ++i)
        EXPECT_EQ(staff[i], top + 200.0 * static_cast<double>(i + 1));

    // Line 1 is the high E string: frets from high to low strings.
    const std::vector<std::pair<std::string, int>> frets{{"0", 1}, {"1", 2}, {"3", 3}, {"2", 4}, {"3", 5}};
    std::vector<const DrawOp *> printed;
    for (const DrawOp &op : surface.ops)
        if (op.kind == DrawOp::Print && op.foreColor == 16711935)
            printed.push_back(&op);
    ASSERT_EQ(printed.size(), frets.size());
    for (const auto &[fret, line] : frets) {
        const double centre = top + 200.0 * line;
        const bool found = std::any_of(printed.begin(), printed.end(), [&](const DrawOp *op) {
            return op->text == fret && op->x1 == 100 + 6 * 100 && std::abs(op->y1 + 120 - centre) < 1;
        });
        EXPECT_TRUE(found) << "fret " << fret << " on line " << line;
    }
    EXPECT_EQ(surface.findText("X"), nullptr);
    EXPECT_EQ(surface.findText("x"), nullptr);
    // The picture holds the whole staff.
    EXPECT_GE(pixelsToTwips(info->picChordBmp->height()), staff.back());
}

TEST_F(ChordInfo, ReloadedWindowsEnterTheWindowTable)
{
    frmChordInfo *info = openInfo();
    EXPECT_TRUE(f.ctx->windows.isLoaded(frmChordInfo::WindowName));
    f.ctx->windows.unload(info);
    EXPECT_FALSE(f.ctx->windows.isLoaded(frmChordInfo::WindowName));
    EXPECT_NE(openInfo(), nullptr);
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

// With the loaders in place the commands that open the windows are enabled.
TEST(HarmonyCommands, EnabledByTheLoaders)
{
    PanelFixture f;
    auto enabled = [&] {
        f.main->updateCommandStates();
        return std::vector<bool>{f.main->mnuViewItem.at(6)->isEnabled(),
                                 f.main->mnuChordDiagramItem.at(10)->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false}));
    RegisterHarmonyLoaders(*f.ctx);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true}));
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

// The mouse's double click reaches the same handlers: on a chord of the
// information text, and on the scale formula of the scales window.
TEST_F(ChordInfo, MouseDoubleClickOnAChord)
{
    frmChordInfo *info = openInfo();
    info->show();
    info->rtbInfo->setPlainText(QString::fromStdString(kText));
    QTextCursor cursor(info->rtbInfo->document());
    cursor.setPosition(at(info, "Edim"));
    const QPoint point = info->rtbInfo->cursorRect(cursor).center();
    QTest::mouseDClick(info->rtbInfo->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(mainRoot(), "E");
    EXPECT_EQ(mainFormula(), "dim");
    expectOneGeneration();
}

TEST_F(HarmonyWindows, MouseDoubleClickOnTheScaleFormula)
{
    frmSMC *smc = openSmc();
    smc->show();
    select(smc->cmbScale, "Blues scale");
    select(smc->cmbRoot, "G");
    f.clearCalls();
    QTest::mouseDClick(smc->lblFormula, Qt::LeftButton);
    EXPECT_EQ(mainRoot(), "G");
    EXPECT_EQ(mainFormula(), "Blues scale");
    expectOneGeneration();
}

// A window too low for its lists keeps a frame of 400 twips.
TEST_F(HarmonyWindows, LowWindowKeepsAFrame)
{
    frmSMC *smc = openSmc();
    smc->show();
    smc->resize(smc->width(), twipsToPixels(900));
    EXPECT_NEAR(pixelsToTwips(smc->Frame1->height()), 400, 20);
}

} // namespace
} // namespace qx::test

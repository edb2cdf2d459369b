// The chord diagram window: paging, the page display, selecting, playing and
// handing on a voicing, the option boxes and the regeneration gate.
#include "windowtest.h"
#include "tests/common/postedinput.h"

#include "midi/playchord.h"
#include "midi/playclock.h"
#include "platform/widgets/controls.h"
#include "platform/twips.h"
#include "shell/pictures.h"
#include "voicings/drag/voicingdrag.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace qx::test {
namespace {

// Packs a control-change message (status 0xB0) on the first channel with the given controller and
// value, for comparing against what the fake MIDI output records.
uint32_t controlChange(int controller, int value)
{
    return PackShortMessage(0xB0, 0, controller, value);
}

// Reads the page label, which shows either "first - last of count" or "0" when there is nothing to
// show.
std::string label24(frmChordDiagram &w)
{
    return w.Label24->text().toStdString();
}

// ---- Paging --------------------------------------------------------------------

TEST_F(WindowTest, FiftySevenVoicingsOnTwoRowsOfFive)
{
    // Starts with 57 stored voicings and a 2 by 5 grid, so one page holds 10 and the label reads
    // "1 - 10 of 57".
    frmChordDiagram &w = open();
    fillStore(57);
    gridOf(2, 5);
    int32_t first = 0;
    w.DisplayChords(first);
    // DisplayChords takes the first index by reference and sets it; passing 0 comes back as 1, the
    // first voicing.
    EXPECT_EQ(first, 1);
    ASSERT_EQ(ctx->diagrams.DiagramRows, 2);
    ASSERT_EQ(ctx->diagrams.DiagramCols, 5);
    EXPECT_EQ(label24(w), "1 - 10 of 57");
    EXPECT_EQ(w.ScrollMaximum, 52);
    EXPECT_EQ(w.VScroll1->pageStep(), 10);
    EXPECT_EQ(w.VScroll1->singleStep(), 5);
    EXPECT_FALSE(w.VScroll1->isHidden());

    // The scroll value becomes the page's first voicing directly: 51 shows voicings 51 to 57,
    // seven cells, so cell k holds record 50 + k.
    w.VScroll1->setValue(51);
    EXPECT_EQ(w.PageFirst, 51);
    EXPECT_EQ(label24(w), "51 - 57 of 57");
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(ctx->voicings.VoicingList[static_cast<size_t>(k)],
                  w.VoicingScratchFile.read(50 + k).Voicing.trimmed());
        EXPECT_EQ(w.DiagramCellTable[static_cast<size_t>(k)].ChordIndex, k);
    }
    // Cells past the last voicing are marked empty, with -1 both as chord index and as left edge.
    EXPECT_EQ(w.DiagramCellTable[8].ChordIndex, -1);
    EXPECT_EQ(w.DiagramCellTable[8].Left, -1);
    // Moving the page moves the highlight to the page's first cell, and CurrentChordIndex follows
    // it.
    EXPECT_EQ(w.CurChordHL(), 1);
    EXPECT_EQ(ctx->voicings.CurrentChordIndex, 1);

    // One row of five: the bar's maximum is one row further.
    gridOf(1, 5);
    // Repainting after a grid change gives the bar a new maximum, 53 for one row of five, instead
    // of 52 for two rows.
    first = 0;
    w.DisplayChords(first);
    ASSERT_EQ(ctx->diagrams.DiagramRows, 1);
    EXPECT_EQ(w.ScrollMaximum, 53);
}

TEST_F(WindowTest, APageReadForAnOldGridFillsTheNewOne)
{
    frmChordDiagram &w = open();
    fillStore(57);
    gridOf(2, 5);
    // An instrument switch leaves the grid at one row of five.
    ctx->diagrams.DiagramRows = 1;
    ctx->diagrams.DiagramCols = 5;
    int32_t first = 0;
    w.DisplayChords(first);
    ASSERT_EQ(ctx->diagrams.DiagramRows, 2);
    EXPECT_EQ(label24(w), "1 - 10 of 57");
    // All 10 cells of the new grid carry voicings 1 to 10 in order, and VoicingList mirrors the
    // scratch records.
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(w.DiagramCellTable[static_cast<size_t>(k)].ChordIndex, k) << k;
        EXPECT_EQ(ctx->voicings.VoicingList[static_cast<size_t>(k)], w.VoicingScratchFile.read(k).Voicing.trimmed());
    }
    EXPECT_EQ(w.VScroll1->pageStep(), 10);
}

TEST_F(WindowTest, ThePageLabelEndsBeforeTheClickAndPlayBox)
{
    frmChordDiagram &w = open();
    fillStore(57);
    gridOf(2, 5);
    // Placed by the resize rules while it read "0".
    w.Label24->setText(QStringLiteral("0"));
    w.Label24->adjustSize();
    w.Label24->move(w.chkClickPlay->x() - w.Label24->width() - twipsToPixels(120), w.Label24->y());
    int32_t first = 0;
    w.DisplayChords(first);
    ASSERT_EQ(label24(w), "1 - 10 of 57");
    EXPECT_GE(w.Label24->width(), w.Label24->sizeHint().width());
    EXPECT_LT(w.Label24->geometry().right(), w.chkClickPlay->x());
}

TEST_F(WindowTest, EightVoicingsFitOnePage)
{
    frmChordDiagram &w = open();
    fillStore(57);
    gridOf(2, 5);
    int32_t first = 0;
    w.DisplayChords(first);
    // Scrolls away from the start so that the reset to page 1 after the next generation can be
    // seen.
    w.VScroll1->setValue(3);
    ASSERT_EQ(w.PageFirst, 3);
    // A new generation of eight voicings.
    fillStore(8);
    first = 0;
    w.DisplayChords(first);
    // Eight voicings fit in ten cells, so the bar is hidden and the page goes back to voicing 1;
    // cells 9 and 10 stay empty.
    EXPECT_TRUE(w.VScroll1->isHidden());
    EXPECT_EQ(w.PageFirst, 1);
    EXPECT_EQ(label24(w), "1 - 8 of 8");
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(w.DiagramCellTable[static_cast<size_t>(k)].ChordIndex, k);
    EXPECT_EQ(w.DiagramCellTable[9].ChordIndex, -1);
    EXPECT_EQ(w.DiagramCellTable[10].ChordIndex, -1);
}

TEST_F(WindowTest, NoVoicings)
{
    frmChordDiagram &w = open();
    // Ticking "no root" regenerates and refills the count, so the count is zeroed again afterwards
    // to reach the empty case.
    ctx->voicings.VoicingCount = 0;
    w.chkNoRoot->setChecked(true); // regenerates: C major without root has voicings
    ctx->voicings.VoicingCount = 0;
    int32_t first = 0;
    w.DisplayChords(first);
    EXPECT_EQ(w.Label25->text().toStdString(), "Cmaj(no root)");
    // With no voicings the label shows just "0", the highlight index is -1 and the first cell is
    // empty.
    EXPECT_EQ(label24(w), "0");
    EXPECT_TRUE(w.VScroll1->isHidden());
    EXPECT_EQ(ctx->voicings.CurrentChordIndex, -1);
    EXPECT_EQ(w.DiagramCellTable[1].ChordIndex, -1);
}

TEST_F(WindowTest, LargeGridHoldsAtMost250)
{
    frmChordDiagram &w = open();
    fillStore(1000);
    // A 14 by 20 grid has 280 cells and the bar pages by 280, but at most 250 voicings are laid
    // out; cell 251 stays empty.
    gridOf(14, 20);
    int32_t first = 0;
    w.DisplayChords(first);
    ASSERT_EQ(ctx->diagrams.DiagramRows * ctx->diagrams.DiagramCols, 280);
    EXPECT_EQ(w.VScroll1->pageStep(), 280);
    EXPECT_EQ(label24(w), "1 - 250 of 1000");
    EXPECT_EQ(w.DiagramCellTable[250].ChordIndex, 250);
    EXPECT_EQ(w.DiagramCellTable[251].ChordIndex, -1);
}

TEST_F(WindowTest, DamagedRecordEndsTheList)
{
    frmChordDiagram &w = open();
    fillStore(10);
    // Record 6 was counted but never written.
    ScratchStore &store = w.VoicingScratchFile;
    std::vector<std::pair<std::string, std::string>> kept;
    for (int k = 1; k <= 10; ++k)
        kept.emplace_back(store.read(k).Voicing.trimmed(), store.read(k).IntervalsShown.trimmed());
    store.reset(ChordDiagramRecord{});
    for (int k = 1; k <= 10; ++k)
        if (k != 6)
            store.write(k, kept[static_cast<size_t>(k - 1)].first, kept[static_cast<size_t>(k - 1)].second);
    gridOf(2, 5);
    int32_t first = 0;
    w.DisplayChords(first);
    // The count is cut to the records before the gap: 5, not 10, and the label agrees.
    EXPECT_EQ(ctx->voicings.VoicingCount, 5);
    EXPECT_EQ(label24(w), "1 - 5 of 5");
}

TEST(ChordTitle, Subtitles)
{
    // Each case gives the option flags, the chord symbol and the subtitle expected; when the
    // symbol already states an omitted tone, that tone is left out of the subtitle.
    struct C {
        bool complete, noRoot, no3rd, no5th, incomplete;
        const char *symbol;
        const char *subtitle;
    } cases[] = {
        {true, false, false, false, false, "maj", ""},
        {false, true, false, false, false, "maj", "(no root)"},
        {false, false, true, false, false, "7", "(no 3rd)"},
        {false, false, false, true, false, "7", "(no 5th)"},
        {false, false, true, true, false, "7", "(no 3rd/5th)"},
        {false, false, true, true, false, "7(No 5)", "(no 3rd)"},
        {false, false, true, true, false, "5 (no 3rd)", "(no 5th)"},
        {false, false, true, true, false, "(no 3, no 5)", ""},
        {false, true, false, false, true, "maj", "(all varients)"},
    };
    // The symbol is streamed with each failure so the failing case can be identified.
    for (const C &c : cases)
        EXPECT_EQ(ChordSubtitle(c.complete, c.noRoot, c.no3rd, c.no5th, c.incomplete, c.symbol), c.subtitle)
            << c.symbol;
}

// ---- Selecting, playing, handing on --------------------------------------------------

TEST_F(WindowTest, PressSelectsTheDiagramUnderThePointer)
{
    frmChordDiagram &w = open();
    // With click-to-play off a press only selects, so no MIDI may be sent.
    w.chkClickPlay->setChecked(false);
    ASSERT_GT(ctx->voicings.VoicingCount, 2);
    const ChordBox second = w.DiagramCellTable[2];
    ASSERT_EQ(second.ChordIndex, 2);
    midi->clear();
    // Presses 10 twips inside the top-left corner of cell 2; coordinates are in twips, as the cell
    // table stores them.
    w.Picture1_MouseDown(1, 0, second.Left + 10, second.Top + 10);
    EXPECT_EQ(w.CurChordHL(), 2);
    EXPECT_EQ(ctx->voicings.CurrentChordIndex, 2);
    // Selecting a diagram calls the CollapseCapo hook.
    EXPECT_TRUE(called("CollapseCapo"));
    EXPECT_TRUE(midi->sent.empty());
    // The frame is blue.
    const QImage image = w.Picture1->image();
    // Samples the canvas at the cell's left edge, halfway down, converting twips to pixels, to
    // check the highlight frame's colour.
    const QColor edge = image.pixelColor(twipsToPixels(second.Left), twipsToPixels((second.Top + second.Bottom) / 2));
    EXPECT_EQ(edge, QColor(0, 0, 255));

    // Between the diagrams nothing changes.
    w.Picture1_MouseDown(1, 0, second.Left - 5, second.Top - 150);
    EXPECT_EQ(w.CurChordHL(), 2);
}

TEST_F(WindowTest, ClickToPlaySoundsTheChord)
{
    // Installs a loader for the play window backed by a real clock, so the press can open a player
    // that schedules the chord's notes.
    PlayerModule module(std::make_unique<QtPlayClock>());
    ctx->hooks.loaders[frmPlayChord::WindowName] = [&](AppContext &c) -> QWidget * {
        return new frmPlayChord(*c.midi, module.apiTimer, *module.clock, c.chord.Notes);
    };
    frmChordDiagram &w = open();
    w.chkClickPlay->setChecked(true);
    midi->clear();
    const ChordBox first = w.DiagramCellTable[1];
    w.Picture1_MouseDown(1, 0, first.Left + 10, first.Top + 10);
    const std::vector<uint32_t> sent = midi->messages();
    ASSERT_GE(sent.size(), 4u);
    // The first four messages are the controller resets sent before any note, compared in order.
    EXPECT_EQ(std::vector<uint32_t>(sent.begin(), sent.begin() + 4),
              (std::vector<uint32_t>{controlChange(120, 0), controlChange(123, 0), controlChange(121, 0),
                                     controlChange(7, 127)}));
    auto *player = dynamic_cast<frmPlayChord *>(ctx->window(frmPlayChord::WindowName));
    ASSERT_NE(player, nullptr);
    // Click-to-play opens the player with play style 1 and a 500 ms timer.
    EXPECT_EQ(player->PlayStyle, 1);
    EXPECT_EQ(player->Timer1.Interval(), 500);
    // The notes of voicing 1: one per sounding string.
    const std::string v = ctx->voicings.VoicingList[1];
    int sounding = 0;
    // VoicingStringFret gives "-1" for a muted string, so the note count must equal the strings
    // that sound.
    for (int s = 1; s <= 6; ++s)
        sounding += VoicingStringFret(v, s) != "-1" ? 1 : 0;
    EXPECT_EQ(ctx->chord.Notes.NoteCount, sounding);
    // Stops and unloads the player so its timer does not outlive the test.
    player->StopPlay();
    ctx->windows.unload(player);
}

TEST_F(WindowTest, PlayWithAnEmptyPageOnlySilences)
{
    frmChordDiagram &w = open();
    ctx->voicings.VoicingCount = 0;
    int32_t first = 0;
    w.DisplayChords(first);
    ASSERT_EQ(ctx->voicings.CurrentChordIndex, -1);
    midi->clear();
    w.cmdPlayChord_Click();
    // With no current chord, Play sends only the four controller messages and no notes.
    EXPECT_EQ(midi->messages(), (std::vector<uint32_t>{controlChange(120, 0), controlChange(123, 0),
                                                       controlChange(121, 0), controlChange(7, 127)}));
}

TEST_F(WindowTest, LeftReleaseCopiesThePictureRightReleaseOpensTheMenu)
{
    frmChordDiagram &w = open();
    w.chkClickPlay->setChecked(false);
    const ChordBox third = w.DiagramCellTable[3];
    w.Picture1_MouseDown(1, 0, third.Left + 10, third.Top + 10);
    // A left press and release on cell 3 calls cd2SCD with that index and requests image action 2
    // once.
    w.Picture1_MouseUp(1, 0, third.Left + 10, third.Top + 10);
    EXPECT_TRUE(called("cd2SCD(3)"));
    EXPECT_EQ(imageActions, std::vector<int>{2});

    // A right press and release opens the chord menu and fills the current record with voicing 3,
    // without another image action.
    w.Picture1_MouseDown(2, 0, third.Left + 10, third.Top + 10);
    w.Picture1_MouseUp(2, 0, third.Left + 10, third.Top + 10);
    EXPECT_TRUE(called("popupChordMenu"));
    EXPECT_EQ(ctx->CurrentChordRecord.Voicing.trimmed(), ctx->voicings.VoicingList[3]);
    EXPECT_EQ(imageActions.size(), 1u);
}

TEST_F(WindowTest, ImageCommandsNeedACurrentChord)
{
    frmChordDiagram &w = open();
    // Highlight 0 means no current chord, so each image command must stop at a message box instead
    // of acting.
    w.setCurChordHL(0);
    struct C {
        const char *tag;
        const char *title;
    } cases[] = {{"PBM", "Open Glimmet"}, {"SBM", "Save Diagram Bitmap"}, {"C2C", "Copy to Clipboard"}};
    for (const C &c : cases) {
        boxes.clear();
        // Each tag must produce exactly one box, titled after its command.
        w.Toolbar1_ButtonClick(c.tag);
        ASSERT_EQ(boxes.size(), 1u) << c.tag;
        EXPECT_EQ(boxes[0].text, "No current chord!");
        EXPECT_EQ(boxes[0].title, c.title);
    }
    EXPECT_TRUE(imageActions.empty());
    // Once a chord is highlighted, "SBM" runs image action 1 and fills the current record from
    // that voicing first.
    w.setCurChordHL(1);
    ctx->voicings.CurrentChordIndex = 1;
    w.Toolbar1_ButtonClick("SBM");
    EXPECT_EQ(imageActions, std::vector<int>{1});
    EXPECT_EQ(ctx->CurrentChordRecord.Voicing.trimmed(), ctx->voicings.VoicingList[1]);
}

TEST_F(WindowTest, CommandsOfMissingWindowsAreDisabled)
{
    // The image actions are there; the reverse lookup and the chord
    // information window are not.
    ctx->hooks.loaders.erase("fRevLookup");
    ctx->hooks.loaders.erase("frmChordInfo");
    frmChordDiagram &w = open();
    struct C {
        int button;
        bool enabled;
    } cases[] = {{1, true}, {2, true}, {3, true}, {5, false}, {6, false}};
    for (const C &c : cases) {
        QAction *a = w.ToolbarButtons[static_cast<size_t>(c.button)];
        EXPECT_EQ(a->isEnabled(), c.enabled) << c.button;
        EXPECT_EQ(a->toolTip().endsWith(QStringLiteral("(not available in this version)")), !c.enabled) << c.button;
    }
}

TEST_F(WindowTest, OptionCaptionsReadWholeAndRight)
{
    frmChordDiagram &w = open();
    EXPECT_EQ(w.chkMuted->text(), QStringLiteral("with Muted Strings"));
    // Compares only the tooltip's first 27 characters, the command name with its file types.
    EXPECT_EQ(w.ToolbarButtons[2]->toolTip().left(27), QStringLiteral("Save Image File (.jpg .bmp)"));
    // Every option box is wide enough for its caption in the platform's
    // font, and the columns of the frame do not overlap.
    const QCheckBox *optionColumns[3][4] = {
        {w.chkCompleteChord, w.chkCorewise, w.chkIncompltChord, w.chkMuted},
        {w.chkNoRoot, w.chkNo3rd, w.chkNo5th, w.chkOpen},
        {w.chkDispName, w.chkIntervals, w.chkNotes, w.chkLeftHandCD},
    };
    // Checks each box against its size hint and its text's advance in its own font, keeps it
    // inside Frame2, and requires each column's right edges to end before any box of the next
    // column starts.
    for (int col = 0; col < 3; ++col)
        for (const QCheckBox *b : optionColumns[col]) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
            EXPECT_LE(b->geometry().right(), w.Frame2->width()) << b->text().toStdString();
            if (col < 2) {
                for (const QCheckBox *next : optionColumns[col + 1])
                    EXPECT_LT(b->geometry().right(), next->geometry().left())
                        << b->text().toStdString() << " runs into " << next->text().toStdString();
            }
        }
}

TEST_F(WindowTest, ImageCommandsNeedTheImageService)
{
    // Without the image hook, buttons 1 to 3 must be disabled.
    ctx->hooks.ChordImageAction = nullptr;
    // A loader for the information window exists but returns null; button 6 stays enabled, so it
    // follows the loader's presence rather than its result.
    ctx->hooks.loaders["frmChordInfo"] = [](AppContext &) -> QWidget * { return nullptr; };
    frmChordDiagram &w = open();
    for (int b : {1, 2, 3})
        EXPECT_FALSE(w.ToolbarButtons[static_cast<size_t>(b)]->isEnabled()) << b;
    EXPECT_TRUE(w.ToolbarButtons[6]->isEnabled());
}

TEST_F(WindowTest, FillCurrentChordRecord)
{
    frmChordDiagram &w = open();
    // With DiagramFrets 4 and link width 5, FretsShown comes out 5; after the width drops to 3 it
    // comes out 4.
    ctx->foundation.DiagramFrets = 4;
    link->width = 5;
    // Capo settings: capoFrets1 gives the per-string capo copied into Capo1, and effectiveCapo
    // feeds CapoPerString, where string 6 has 2.
    mainView.fret.capoFrets1 = {2, 2, 2, 2, 2, 2, 2};
    mainView.fret.effectiveCapo = {0, 2, 2, 2, 2, 2, 2};
    mainView.fret.firstFret = 3;
    ctx->voicings.CurrentChordIndex = 2;
    // A label set before filling must survive, since filling only replaces the fields taken from
    // the voicing and the instrument.
    ctx->CurrentChordRecord.UserLabel1 = "kept";
    w.FillCurrentChordRecord();
    const ChordDiagramRecord &r = ctx->CurrentChordRecord;
    EXPECT_EQ(r.Voicing.trimmed(), ctx->voicings.VoicingList[2]);
    EXPECT_EQ(r.IntervalsShown.trimmed(), ctx->voicings.VoicingIntervals[2]);
    EXPECT_EQ(r.Intervals.trimmed(), ctx->voicings.VoicingIntervals[2]);
    // Tuning names run from string 1 to string 6, and the tuning notes run the other way, lowest
    // first.
    EXPECT_EQ(r.TuningNames.trimmed(), ":E':B:G:D:A,:E,");
    EXPECT_EQ(r.TuningNotes.trimmed(), "40:45:50:55:59:64:");
    EXPECT_EQ(r.TuningName.trimmed(), "Standard");
    EXPECT_EQ(r.StartFret, 3);
    EXPECT_EQ(r.FretsShown, 5);
    EXPECT_EQ(r.StringCount, 6);
    EXPECT_EQ(r.InstrumentID, 7);
    EXPECT_EQ(r.Capo1[3], 2);
    EXPECT_EQ(r.CapoPerString[6], 2);
    // Line weights in reverse string order: element 6 holds string 1.
    EXPECT_EQ(r.StringLineWeight[6], 1);
    EXPECT_EQ(r.StringLineWeight[1], 6);
    EXPECT_EQ(r.UserLabel1.trimmed(), "kept");
    EXPECT_EQ(r.ChordName.trimmed(), "Cmaj");
    // Filling also copies the record into ImageChordRecord, so the two are equal after each
    // successful fill.
    EXPECT_EQ(w.ImageChordRecord, r);
    link->width = 3;
    w.FillCurrentChordRecord();
    EXPECT_EQ(ctx->CurrentChordRecord.FretsShown, 4);
    // Without a highlighted voicing both records stay.
    const ChordDiagramRecord before = ctx->CurrentChordRecord;
    // Index 0 means no highlighted voicing: the fill returns without touching either record, so
    // the edit to UserLabel2 survives and the image record keeps its earlier value.
    ctx->voicings.CurrentChordIndex = 0;
    ctx->CurrentChordRecord.UserLabel2 = "x";
    const ChordDiagramRecord changed = ctx->CurrentChordRecord;
    w.FillCurrentChordRecord();
    EXPECT_EQ(ctx->CurrentChordRecord, changed);
    EXPECT_EQ(w.ImageChordRecord, before);
}

TEST_F(WindowTest, CopyToTheChordPage)
{
    frmChordDiagram &w = open();
    auto *page = new FakeChordPage();
    // A fake chord page registered with the window list records each chord it is handed.
    ctx->windows.add(page);
    // No page open: nothing.
    ctx->shell.ChordPageOpen = false;
    w.CopyChordToCP();
    EXPECT_TRUE(page->added.empty());

    ctx->shell.ChordPageOpen = true;
    ctx->voicings.CurrentChordIndex = 1;
    // The copy starts from the current record, so a changed line weight is carried over while
    // UserLabel1 is cleared in the copy.
    ctx->CurrentChordRecord.StringLineWeight[1] = 42;
    ctx->CurrentChordRecord.UserLabel1 = "old";
    const ChordDiagramRecord image = w.ImageChordRecord;
    midi->clear();
    w.CopyChordToCP();
    ASSERT_EQ(page->added.size(), 1u);
    EXPECT_EQ(page->added[0].Voicing.trimmed(), ctx->voicings.VoicingList[1]);
    EXPECT_EQ(page->added[0].UserLabel1.trimmed(), "");
    EXPECT_EQ(page->added[0].StringLineWeight[1], 42);
    // Copying to the page leaves ImageChordRecord as it was.
    EXPECT_EQ(w.ImageChordRecord, image);
    // The page's own addChord marks it modified; no property on the window.
    EXPECT_FALSE(page->property("ChordPageModified").isValid());
    // The confirmation click: middle C on channel 2.
    const std::vector<uint32_t> sent = midi->messages();
    // Searches all sent messages for the note-on, because other messages may come before it.
    EXPECT_NE(std::find(sent.begin(), sent.end(), PackShortMessage(0x90, 1, 48, 100)), sent.end());
    ctx->windows.unload(page);
}

TEST_F(WindowTest, AVoicingDroppedOnThePageIconGoesToThePage)
{
    frmChordDiagram &w = open();
    auto *page = new FakeChordPage();
    ctx->windows.add(page);
    ctx->voicings.CurrentChordIndex = 1;
    // Builds the drag payload from voicing 1, its intervals and start fret 1, as a drag from the
    // canvas would.
    const auto data = VoicingMimeData({ctx->voicings.VoicingList[1], ctx->voicings.VoicingIntervals[1], 1});
    auto drop = [&] {
        // An enter event comes before the drop, so the icon can decide whether to accept the data.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.imgChord, &enter);
        QDropEvent event(QPointF(2, 2), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.imgChord, &event);
    };
    // No page open: the icon takes nothing.
    ctx->shell.ChordPageOpen = false;
    // A release at the origin hits no diagram, and is sent before each drop so the icon's state
    // follows the current ChordPageOpen.
    w.Picture1_MouseUp(1, 0, 0, 0);
    drop();
    EXPECT_TRUE(page->added.empty());
    ctx->shell.ChordPageOpen = true;
    w.Picture1_MouseUp(1, 0, 0, 0);
    EXPECT_TRUE(w.imgChord->isEnabled());
    drop();
    ASSERT_EQ(page->added.size(), 1u);
    EXPECT_EQ(page->added[0].Voicing.trimmed(), ctx->voicings.VoicingList[1]);
    ctx->windows.unload(page);
}

TEST(VoicingDrag, PayloadRoundTrip)
{
    // A voicing text, its interval text and start fret 3 must come back unchanged from the MIME
    // payload.
    const DraggedVoicing v{":6-1:53:42:30:21:10", ":X:1:3:5:1:3", 3};
    const auto data = VoicingMimeData(v);
    DraggedVoicing back;
    ASSERT_TRUE(ReadVoicingMimeData(data.get(), back));
    EXPECT_EQ(back.voicing, v.voicing);
    EXPECT_EQ(back.intervals, v.intervals);
    EXPECT_EQ(back.startFret, 3);
    QMimeData plain;
    // Plain text alone is not a voicing payload, so reading it must fail.
    plain.setText("x32010");
    EXPECT_FALSE(ReadVoicingMimeData(&plain, back));
}

// ---- Options and the gate ---------------------------------------------------------

// Every stored voicing's interval labels.
std::vector<std::vector<std::string>> storedLabels(frmChordDiagram &w, AppContext &c)
{
    // Returns one list per stored record, indices 1 to VoicingCount, read from the scratch store.
    std::vector<std::vector<std::string>> out;
    for (int k = 1; k <= c.voicings.VoicingCount; ++k) {
        std::vector<std::string> labels;
        const std::string iv = w.VoicingScratchFile.read(k).IntervalsShown.trimmed();
        // Walks strings 6 down to 1, so labels[0] is the lowest string; "X" marks a string that
        // does not sound.
        for (int s = 6; s >= 1; --s)
            labels.push_back(IntervalStringLabel(iv, 6, s));
        out.push_back(labels);
    }
    return out;
}

TEST_F(WindowTest, NoRootReplacesCompleteAndComesBack)
{
    frmChordDiagram &w = open();
    // Ticks a bass box first to show that "no root" unticks it as well as "complete chord".
    w.chkBassRoot[0]->setChecked(true);
    const int runs = w.GenerationRuns;
    w.chkNoRoot->setChecked(true);
    EXPECT_FALSE(w.chkCompleteChord->isChecked());
    EXPECT_FALSE(w.chkBassRoot[0]->isChecked());
    // Each option change that reaches the generator adds one to GenerationRuns.
    EXPECT_EQ(w.GenerationRuns, runs + 1);
    ASSERT_GT(ctx->voicings.VoicingCount, 0);
    // No stored voicing may have a string labelled "1", the root.
    for (const auto &labels : storedLabels(w, *ctx))
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "1"), 0);
    w.chkNoRoot->setChecked(false);
    // Unticking "no root" ticks "complete chord" again and runs a second time.
    EXPECT_TRUE(w.chkCompleteChord->isChecked());
    EXPECT_EQ(w.GenerationRuns, runs + 2);
    EXPECT_FALSE(w.StartupComplete());
}

TEST_F(WindowTest, No3rdAndNo5thTogether)
{
    frmChordDiagram &w = open();
    // Both omissions can be ticked at once; each tick is one run, and unticking both restores
    // "complete chord".
    const int runs = w.GenerationRuns;
    w.chkNo3rd->setChecked(true);
    w.chkNo5th->setChecked(true);
    EXPECT_TRUE(w.chkNo3rd->isChecked());
    EXPECT_TRUE(w.chkNo5th->isChecked());
    EXPECT_FALSE(w.chkCompleteChord->isChecked());
    EXPECT_EQ(w.GenerationRuns, runs + 2);
    w.chkNo3rd->setChecked(false);
    w.chkNo5th->setChecked(false);
    EXPECT_TRUE(w.chkCompleteChord->isChecked());
}

TEST_F(WindowTest, UntickingIncompleteTicksName)
{
    frmChordDiagram &w = open();
    // Unticking "incomplete" ticks the name option again even though it was unticked by hand.
    w.chkIncompltChord->setChecked(true);
    w.chkDispName->setChecked(false);
    w.chkIncompltChord->setChecked(false);
    EXPECT_TRUE(w.chkDispName->isChecked());
    EXPECT_TRUE(w.chkCompleteChord->isChecked());
}

TEST_F(WindowTest, BassBoxUnticksTheOtherBoxesAndNo3rd)
{
    frmChordDiagram &w = open();
    w.chkNo3rd->setChecked(true);
    // A user's click: focus (gate closed), the click handling, then one
    // regeneration on release.
    w.chkBassRoot[1]->click();
    EXPECT_FALSE(w.chkNo3rd->isChecked());
    EXPECT_TRUE(w.chkCompleteChord->isChecked());
    // Bass box 1 sets the added bass to the 3rd and unticks "no 3rd".
    EXPECT_EQ(w.BassInterval, "3");
    ASSERT_GT(ctx->voicings.VoicingCount, 0);
    // The lowest sounding of the two bass strings (6, then 5) plays the 3rd.
    for (const auto &labels : storedLabels(w, *ctx))
        EXPECT_EQ(labels[0] != "X" ? labels[0] : labels[1], "3");

    // The bass boxes exclude each other: after ticking 0, 8 and then 7, only 7 stays ticked.
    w.chkBassRoot[0]->setChecked(true);
    w.chkBassRoot[8]->setChecked(true);
    w.chkBassRoot[7]->setChecked(true);
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(w.chkBassRoot[static_cast<size_t>(i)]->isChecked(), i == 7) << i;
}

TEST_F(WindowTest, CorewiseWithoutOptionalTonesRegeneratesNothing)
{
    frmChordDiagram &w = open();
    // With the hold kept closed and no optional tones, unticking corewise neither runs nor redraws
    // the formula bar.
    w.holdRegeneration().keepClosed();
    const int runs = w.GenerationRuns;
    w.chkCorewise->setChecked(false);
    EXPECT_EQ(w.GenerationRuns, runs);
    EXPECT_TRUE(w.StartupComplete());
    EXPECT_FALSE(called("UpdateFormulaBar(1)"));
    // With an optional tone the formula bar is redrawn and the voicings made again.
    ctx->chord.Formulas.record(1).OptionalIntervals = "5";
    w.chkCorewise->setChecked(true);
    EXPECT_TRUE(called("UpdateFormulaBar(1)"));
    EXPECT_EQ(w.GenerationRuns, runs + 1);
}

TEST_F(WindowTest, UntickingCompleteAloneFindsNothingNextTime)
{
    frmChordDiagram &w = open();
    const int runs = w.GenerationRuns;
    // Unticking "complete chord" with nothing else ticked starts no run.
    w.chkCompleteChord->setChecked(false);
    EXPECT_EQ(w.GenerationRuns, runs);
    w.holdRegeneration().release();
    // An explicit run with those options finds no voicings.
    w.CreateChords();
    EXPECT_EQ(ctx->voicings.VoicingCount, 0);
}

TEST_F(WindowTest, ClosedGateLeavesTheVoicingsShown)
{
    frmChordDiagram &w = open();
    const int32_t count = ctx->voicings.VoicingCount;
    ASSERT_GT(count, 0);
    // Keeps the hold closed, so the option change below must leave the count and the stored
    // records alone.
    w.holdRegeneration().keepClosed();
    const int runs = w.GenerationRuns;
    w.chkOpen->setChecked(false);
    EXPECT_EQ(w.GenerationRuns, runs);
    EXPECT_EQ(ctx->voicings.VoicingCount, count);
    EXPECT_EQ(w.VoicingScratchFile.size(), count);
    // With the gate open the same box regenerates.
    w.holdRegeneration().release();
    w.chkOpen->setChecked(true);
    EXPECT_EQ(w.GenerationRuns, runs + 1);
}

TEST_F(WindowTest, StoredSizeOnLoad)
{
    // Size setting "0" gives string spacing 233, fret spacing 256 and bold names at load.
    ctx->saveSetting("Preferences", "ChordSize", "0");
    {
        frmChordDiagram &w = open();
        EXPECT_EQ(w.StringSpacing, 233);
        EXPECT_EQ(w.FretSpacing, 256);
        EXPECT_EQ(ctx->diagrams.ChordWindowParams.ChordNameBold, kTrue);
        // Med after Lg keeps the names bold.
        w.Option7_Click(1);
        EXPECT_EQ(w.StringSpacing, 166);
        EXPECT_EQ(ctx->diagrams.ChordWindowParams.ChordNameBold, kTrue);
        EXPECT_EQ(ctx->getSetting("Preferences", "ChordSize"), "1");
        // With the gate closed a size choice is ignored.
        w.holdRegeneration().keepClosed();
        // With the hold closed a size click changes neither the setting nor the spacing.
        w.Option7_Click(2);
        EXPECT_EQ(ctx->getSetting("Preferences", "ChordSize"), "1");
        EXPECT_EQ(w.StringSpacing, 166);
        // Deletes the window through the fixture's pointer so the next open builds a new one that
        // reads setting "2".
        delete window.data();
    }
    ctx->saveSetting("Preferences", "ChordSize", "2");
    frmChordDiagram &w = open();
    // Size 2 loads with spacings 116 and 128, scale factors 2.0 and 2.2 and font size 6.
    EXPECT_EQ(w.StringSpacing, 116);
    EXPECT_EQ(w.FretSpacing, 128);
    EXPECT_FLOAT_EQ(ctx->diagrams.ChordWindowParams.ScaleFactor1, 2.0f);
    EXPECT_FLOAT_EQ(ctx->diagrams.ChordWindowParams.ScaleFactor2, 2.2f);
    EXPECT_EQ(ctx->diagrams.ChordWindowParams.ChordNameFontSize, 6);
}

TEST_F(WindowTest, ShowAndHideTheOptionFrames)
{
    frmChordDiagram &w = open();
    const int frameTop = w.Frame1->y();
    // Hiding the option frames swaps the button picture, moves the title to 45 twips below where
    // the frames began and enlarges the canvas.
    w.imgShowHide_Click();
    EXPECT_TRUE(w.Frame1->isHidden());
    EXPECT_TRUE(w.Frame2->isHidden());
    EXPECT_EQ(w.imgShowHide->picture(), ProgramPicture("restore_u"));
    EXPECT_EQ(w.Label25->y(), frameTop + twipsToPixels(45));
    const int canvasHidden = w.Picture1->height();
    w.imgShowHide_Click();
    EXPECT_FALSE(w.Frame1->isHidden());
    EXPECT_EQ(w.imgShowHide->picture(), ProgramPicture("minimize_u"));
    // Showing them again puts the title 60 twips below Frame1 and shrinks the canvas back.
    EXPECT_EQ(w.Label25->y(), frameTop + w.Frame1->height() + twipsToPixels(60));
    EXPECT_LT(w.Picture1->height(), canvasHidden);
}

// A run long enough to yield: every tone of C on the whole neck.
void wholeNeck(MainView &m)
{
    // A span of 22 frets makes the search large enough that it yields to the event loop before
    // finishing.
    m.fret.span = 22;
}

TEST_F(WindowTest, StopEndsARunWithTheVoicingsFoundSoFar)
{
    frmChordDiagram &w = open();
    // A zero yield interval lets the run hand control to the event loop at every chance, so the
    // timer below fires mid-run.
    w.YieldInterval = std::chrono::milliseconds(0);
    // With "complete chord" unticked, ticking "incomplete" below starts the long run.
    w.chkCompleteChord->setChecked(false);
    wholeNeck(mainView);
    bool stopSeen = false;
    QTimer::singleShot(0, &w, [&] {
        // Records whether the stop button is visible at that moment, then presses it.
        stopSeen = !w.cmdCanChordGen->isHidden();
        w.cmdCanChordGen_Click();
    });
    w.chkIncompltChord->setChecked(true);
    EXPECT_TRUE(stopSeen);
    EXPECT_FALSE(w.generating());
    EXPECT_TRUE(w.cmdCanChordGen->isHidden());
    const int32_t count = ctx->voicings.VoicingCount;
    EXPECT_GT(count, 0);
    // A stopped run keeps a positive count below this bound, and the record at the last index is
    // written.
    EXPECT_LT(count, 32756);
    EXPECT_TRUE(w.VoicingScratchFile.isWritten(count));
}

TEST_F(WindowTest, ARequestDuringARunRunsOnceMore)
{
    frmChordDiagram &w = open();
    w.YieldInterval = std::chrono::milliseconds(0);
    wholeNeck(mainView);
    const int runs = w.GenerationRuns;
    // While the first run yields, the user unticks "w/Open".
    QTimer::singleShot(0, &w, [&] {
        // Releasing the hold and unticking "w/Open" while a run yields queues one more run after
        // the current one, for 2 in all.
        w.holdRegeneration().release();
        w.chkOpen->setChecked(false);
    });
    w.chkMuted->setChecked(false);
    EXPECT_EQ(w.GenerationRuns, runs + 2);
    ASSERT_GT(ctx->voicings.VoicingCount, 0);
    for (int k = 1; k <= ctx->voicings.VoicingCount; ++k) {
        const std::string v = w.VoicingScratchFile.read(k).Voicing.trimmed();
        // The final voicings follow the unticked box: no string is played open, fret "0".
        for (int s = 1; s <= 6; ++s)
            EXPECT_NE(VoicingStringFret(v, s), "0") << v;
    }
}

// A click that arrives while a run yields waits for the run to end: the
// option box it lands on does not restart the generation in the middle.
// Only the stop button takes input then.
TEST_F(WindowTest, AClickDuringARunDoesNotReenterIt)
{
    frmChordDiagram &w = open();
    w.YieldInterval = std::chrono::milliseconds(0);
    wholeNeck(mainView);
    w.show();
    const int runs = w.GenerationRuns;
    const bool open = w.chkOpen->isChecked();
    // Posts a real click to "w/Open"; the run started by the next line must finish without acting
    // on it.
    postClick(w.chkOpen);
    w.chkMuted->setChecked(false);
    EXPECT_EQ(w.GenerationRuns, runs + 1);
    // Exactly one run, and "w/Open" still unchanged when the run returns.
    EXPECT_EQ(w.chkOpen->isChecked(), open);
    EXPECT_FALSE(w.generating());

    // The stop button still answers a click during the run.
    w.chkCompleteChord->setChecked(false);
    const int before = w.GenerationRuns;
    // A click posted to the stop button is taken during the run, so the run ends early with some
    // voicings but below the bound.
    postClick(w.cmdCanChordGen);
    w.chkIncompltChord->setChecked(true);
    EXPECT_EQ(w.GenerationRuns, before + 1);
    EXPECT_GT(ctx->voicings.VoicingCount, 0);
    EXPECT_LT(ctx->voicings.VoicingCount, 32756);
    EXPECT_TRUE(w.cmdCanChordGen->isHidden());
}

// Keys typed while a run yields are kept and reach their widget after the
// run, each in turn: every Space on "w/Open" toggles it and runs the
// generation again then.
TEST_F(WindowTest, KeysTypedDuringARunTakeEffectAfterIt)
{
    frmChordDiagram &w = open();
    w.YieldInterval = std::chrono::milliseconds(0);
    wholeNeck(mainView);
    w.show();
    const bool open = w.chkOpen->isChecked();
    const int runs = w.GenerationRuns;
    // Queues three Space presses on "w/Open" before the run starts.
    for (int k = 0; k < 3; ++k)
        postKey(w.chkOpen, Qt::Key_Space);
    w.chkMuted->setChecked(false);
    EXPECT_EQ(w.GenerationRuns, runs + 1);
    EXPECT_EQ(w.chkOpen->isChecked(), open);
    // Pumps events, for up to 1000 passes, until the three queued toggles have each run once more:
    // runs + 4 in all, and three toggles leave the box opposite to where it began.
    for (int k = 0; k < 1000 && w.GenerationRuns < runs + 4; ++k)
        QCoreApplication::processEvents();
    EXPECT_EQ(w.GenerationRuns, runs + 4);
    EXPECT_EQ(w.chkOpen->isChecked(), !open);
    EXPECT_FALSE(w.generating());
}

// A close from the window manager during a run stops it and closes the
// window; a request that came meanwhile does not start it again, and the
// window is deleted after the run.
TEST_F(WindowTest, ACloseDuringARunStopsItAndTheWindowGoesAfterIt)
{
    frmChordDiagram &w = open();
    w.YieldInterval = std::chrono::milliseconds(0);
    wholeNeck(mainView);
    w.show();
    const int runs = w.GenerationRuns;
    // Posts a window-manager close and, on a timer, a further run request; both arrive while the
    // run below yields.
    QCoreApplication::postEvent(w.windowHandle(), new QCloseEvent);
    QTimer::singleShot(0, &w, [&w] { w.CreateChords(); });
    w.chkMuted->setChecked(false);
    // The window still exists right after the run; the close only hid it.
    ASSERT_TRUE(window);
    // The request that came during the closing does not start a second run.
    EXPECT_EQ(w.GenerationRuns, runs + 1);
    EXPECT_FALSE(w.generating());
    EXPECT_FALSE(w.isVisible());
    // Sends deferred deletes each pass until the fixture's pointer is cleared, up to 1000 passes.
    for (int k = 0; k < 1000 && window; ++k) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(window);
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

// A chord handed over (one generation under the window's hold, as the
// harmony windows and the reverse lookup hand a chord on) starts at its
// first voicing, wherever the player had scrolled the chord before.
TEST_F(WindowTest, AHandedOverChordStartsAtItsFirstVoicing)
{
    frmChordDiagram &w = open();
    wholeNeck(mainView);
    // A run under the window's hold stands for a handed-over chord; the whole neck gives over 40
    // voicings so there is a later page to scroll to.
    w.holdRegeneration().generate();
    ASSERT_GT(ctx->voicings.VoicingCount, 40);
    // Scrolls to voicing 21; the label check is a prefix test for "21 - ".
    w.VScroll1->setValue(21);
    ASSERT_EQ(w.PageFirst, 21);
    ASSERT_EQ(label24(w).rfind("21 - ", 0), 0u) << label24(w);

    // A second handed-over chord with a narrower span must reset the bar, the page and the
    // highlight to voicing 1.
    mainView.fret.span = 12;
    w.holdRegeneration().generate();
    EXPECT_EQ(w.VScroll1->value(), 1);
    EXPECT_EQ(w.PageFirst, 1);
    EXPECT_EQ(label24(w).rfind("1 - ", 0), 0u) << label24(w);
    EXPECT_EQ(w.CurChordHL(), 1);
}

} // namespace
} // namespace qx::test

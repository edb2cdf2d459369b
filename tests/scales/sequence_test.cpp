// The fretboard window's note sequence: the path drawing, the transport on
// the hand-moved clock, the New/Clear toggle; and the tablature window.
#include "neckfixture.h"

#include "midi/midiout.h"
#include "platform/recordingsurface.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "scales/frmscalediagram.h"
#include "scales/frmtab.h"
#include "scales/neck/sequencepath.h"
#include "scales/scalesmodule.h"
#include "scales/sequenceplayer.h"
#include "shell/appcontext.h"
#include "tests/common/fakeclock.h"
#include "tests/common/recordeddrawing.h"
#include "tests/common/windowfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdlib>

namespace qx::test {
namespace {

NoteStep at(double x, double y, const std::string &label, int note, int stepNo, int string = 1, int fret = 0,
            int measure = 1, int beat = 1)
{
    NoteStep s;
    s.X = static_cast<float>(x);
    s.Y = static_cast<float>(y);
    s.Label = label;
    s.MidiNote = static_cast<int16_t>(note);
    s.Step = stepNo;
    s.StringNumber = static_cast<int16_t>(string);
    s.Fret = static_cast<int16_t>(fret);
    s.Measure = static_cast<int16_t>(measure);
    s.Beat = static_cast<int16_t>(beat);
    s.NoteValue = 8;
    return s;
}

TEST(SequencePath, LinesDotsAndRingsFromStepToStep)
{
    NoteSequence seq;
    seq.add(at(1000, 500, "1", 60, 1));
    seq.add(at(1340, 500, "3", 64, 2));
    seq.add(at(1680, 855, "5", 67, 3));
    RecordingSurface s;
    int firstCalls = 0;
    DrawSequencePath(s, seq, 1, 3, false, false, {}, [&] { ++firstCalls; });
    EXPECT_EQ(firstCalls, 1);
    const auto lines = s.of(DrawOp::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[1].x1, 1340);
    EXPECT_DOUBLE_EQ(lines[1].y2, 855);
    // The root's dot red, the others black; rings magenta around every step.
    const auto red = drawn(s, DrawOp::Circle, [](const DrawOp &o) { return o.foreColor == 215; });
    ASSERT_EQ(red.size(), 1u);
    EXPECT_DOUBLE_EQ(red[0].x1, 1000);
    EXPECT_DOUBLE_EQ(red[0].r, 127.5);
    EXPECT_EQ(drawn(s, DrawOp::Circle, [](const DrawOp &o) { return o.foreColor == kPathRingColor; }).size(), 5u);
    EXPECT_EQ(s.drawWidth(), 1);
    EXPECT_EQ(s.foreColor(), 0);

    RecordingSurface rings;
    DrawSequencePath(rings, seq, 1, 3, true, false, {}, {});
    EXPECT_TRUE(rings.of(DrawOp::Line).empty());
    EXPECT_TRUE(drawn(rings, DrawOp::Circle, [](const DrawOp &o) { return o.foreColor != kPathRingColor; }).empty());

    RecordingSurface none;
    none.setDrawWidth(4);
    none.setForeColor(255);
    DrawSequencePath(none, seq, 1, 0, false, false, {}, {});
    EXPECT_TRUE(none.ops.empty());
    EXPECT_EQ(none.drawWidth(), 1);
    EXPECT_EQ(none.foreColor(), 0);

    // Half-tone pictures: a label with no picture draws a circle and the path goes on.
    QImage dot(17, 17, QImage::Format_RGB32);
    RecordingSurface half;
    std::vector<std::string> asked;
    DotPictureLookup pictures = [&](const std::string &name) -> const QImage * {
        asked.push_back(name);
        return name == "Dot1.bmp" ? &dot : nullptr;
    };
    NoteSequence odd;
    odd.add(at(1000, 500, "1", 60, 1));
    odd.add(at(1340, 500, "8", 72, 2));
    odd.add(at(1680, 500, "1", 60, 3));
    DrawSequencePath(half, odd, 1, 3, false, true, pictures, {});
    EXPECT_EQ(asked, (std::vector<std::string>{"Dot1.bmp", "Dot8.bmp", "Dot8.bmp", "Dot1.bmp"}));
    EXPECT_EQ(half.of(DrawOp::Picture).size(), 2u);
    EXPECT_EQ(half.of(DrawOp::Line).size(), 2u);
}

TEST(SequencePath, StepPlaceFollowsTheNeck)
{
    const StepPlace p = SequenceStepPlace(2, 5, 0, 340, 355, 640, 400, 105, false, 22);
    EXPECT_DOUBLE_EQ(p.x, 5 * 340 - 1.3 * 105 + 640);
    EXPECT_DOUBLE_EQ(p.y, 400 - 7 + 2 * 355);
    EXPECT_DOUBLE_EQ(SequenceStepPlace(2, 5, 0, 340, 355, 640, 400, 105, true, 22).x, 17 * 340 - 1.3 * 105 + 640);
}

class SequenceWindow : public ::testing::Test, public WindowFixture {
protected:
    SequenceWindow()
        : WindowFixture(std::make_unique<RecordingMidi>(std::vector<MidiOutCaps>{RecordingMidi::synth("S")}))
    {
        ctx->foundation.NumStrings = 6;
        ctx->foundation.NeckFretCount = 22;
        TuningRecord t;
        t.StringCount = 6;
        for (int s = 1; s <= 6; ++s)
            t.Notes[static_cast<size_t>(s)] = static_cast<int16_t>(kGuitar[static_cast<size_t>(s - 1)]);
        ctx->foundation.TuningTable = {t};
        ctx->chord.ChordData = ChordTones(kGuitar, 22, 0, kMajorScale);
        ctx->midi->MidiDelay = 0;
        EXPECT_EQ(ctx->midi->OpenDevice(0), MidiOk);
        recorder->clear();
        scalesModule(*ctx).clock = std::shared_ptr<PlayClock>(&clock, [](PlayClock *) {});
        window = new frmScaleDiagram(*ctx);
        window->recordDrawingTo(&drawn);
        window->tabWindow(); // its load empties the sequence: fill it afterwards
    }
    ~SequenceWindow() override
    {
        scalesModule(*ctx).player.reset();
        delete window;
    }
    void fill(const std::vector<int> &steps)
    {
        NoteSequence &seq = scalesModule(*ctx).sequence;
        for (size_t k = 0; k < steps.size(); ++k)
            seq.add(at(1000 + 340.0 * k, 755, k == 0 ? "1" : "3", 60 + static_cast<int>(k), steps[k], 1,
                       static_cast<int>(k), 1, static_cast<int>(k) + 1));
    }
    std::vector<int> lit(long colour) const
    {
        std::vector<int> out;
        for (const DrawOp &op : drawn.of(DrawOp::Circle))
            if (op.foreColor == colour && op.fillStyle == FillSolid && op.r == kStepRadius)
                out.push_back(static_cast<int>(std::lround((op.x1 - 1000) / 340)) + 1);
        return out;
    }

    FakeClock clock;
    RecordingSurface drawn;
    frmScaleDiagram *window = nullptr;
};

TEST_F(SequenceWindow, PlayLightsGroupsInOrderAndEndsTheirNotes)
{
    fill({1, 2, 2, 3});
    drawn.ops.clear();
    window->cmdMediaCntl_Click(0);
    EXPECT_EQ(lit(215), (std::vector<int>{1}));
    clock.advance(225);
    clock.advance(225);
    clock.advance(225);
    EXPECT_EQ(lit(0), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(lit(15794175), (std::vector<int>{1, 2, 3})); // dark in turn
    EXPECT_EQ(recorder->noteOns(), (std::vector<int>{60, 61, 62, 63}));
    int offs = 0;
    for (const SentMessage &m : recorder->sent)
        offs += (m.status() & 0xF0) == 0x80 || ((m.status() & 0xF0) == 0x90 && m.data2() == 0);
    EXPECT_EQ(offs, 4);
    EXPECT_FALSE(sequencePlayer(*ctx).running());
}

TEST_F(SequenceWindow, PauseStopStartAndStepForward)
{
    fill({1, 1, 2});
    SequenceTransport &t = scalesModule(*ctx).transport;
    window->cmdMediaCntl_Click(0);
    window->cmdMediaCntl_Click(1); // pause
    clock.advance(500);
    EXPECT_FALSE(sequencePlayer(*ctx).running());
    // The pause comes after the first step of a new group: all three had sounded.
    EXPECT_EQ(recorder->noteOns(), (std::vector<int>{60, 61, 62}));
    recorder->clear();
    // Step forward plays one group per press and comes back to step 1.
    window->cmdMediaCntl_Click(4);
    EXPECT_EQ(recorder->noteOns(), (std::vector<int>{60, 61}));
    EXPECT_EQ(t.SequencePosition, 3);
    EXPECT_TRUE(t.SequenceStopped);
    clock.advance(500);
    window->cmdMediaCntl_Click(4);
    EXPECT_EQ(recorder->noteOns(), (std::vector<int>{60, 61, 62}));
    EXPECT_EQ(t.SequencePosition, 1);
    clock.advance(500);
    window->cmdMediaCntl_Click(4);
    clock.advance(500);
    EXPECT_EQ(t.SequencePosition, 3);
    window->cmdMediaCntl_Click(3); // start: rewinds
    EXPECT_EQ(t.SequencePosition, 1);
    EXPECT_TRUE(t.SequenceStopped);
}

TEST_F(SequenceWindow, NewSequenceToggleClearsOnTheSecondPress)
{
    fill({1, 2});
    window->cmdNewSeq_Click();
    EXPECT_TRUE(window->newSequenceShowsClear());
    EXPECT_EQ(scalesModule(*ctx).sequence.count(), 2);
    window->cmdNewSeq_Click();
    EXPECT_FALSE(window->newSequenceShowsClear());
    EXPECT_EQ(scalesModule(*ctx).sequence.count(), 0);
    // Display Seq. with a sequence draws the path and turns the toggle to Clear.
    fill({1, 2, 3});
    drawn.ops.clear();
    window->cmdDisplaySeq_Click();
    EXPECT_TRUE(window->newSequenceShowsClear());
    EXPECT_EQ(qx::test::drawn(drawn, DrawOp::Line,
                              [](const DrawOp &o) { return o.drawWidth == 3 && o.foreColor != kSpanNetColor; })
                  .size(),
              2u);
}

TEST_F(SequenceWindow, TablatureWindowDrawsBandsPlaysAndExports)
{
    frmTAB *tab = window->tabWindow();
    EXPECT_FALSE(tab->isVisible());
    fill({1, 2, 3});
    tab->cmdOC_Click(BandChordNames);
    EXPECT_TRUE(scalesModule(*ctx).tabBands[BandChordNames].Open);
    EXPECT_GT(scalesModule(*ctx).tabLayout.ChordNamesTop, 0);
    tab->cmdOC_Click(BandChordNames);
    EXPECT_EQ(scalesModule(*ctx).tabLayout.ChordNamesTop, 0);
    // Sample annotations once, whatever the number of presses.
    tab->Command2_Click();
    tab->Command2_Click();
    EXPECT_EQ(tab->TabAnnotations.size(), 6u);
    // Playing shows each step's measure and beat as it goes dark.
    tab->cmdMediaCntl_Click(0);
    clock.advance(225);
    EXPECT_EQ(tab->statusText(), "M: 1  B: 1");
    clock.advance(1000);
    EXPECT_EQ(recorder->noteOns(), (std::vector<int>{60, 61, 62}));
    // The export goes to the user folder.
    tab->Command1_Click();
    const auto file = ctx->folders().findUserFile("text.tab");
    ASSERT_TRUE(file.has_value());
    const std::string text = readFile(*file);
    // Frets 0, 1, 2 on string 1 at beats 1, 2, 3: positions 4, 8 and 12.
    EXPECT_EQ(text.substr(0, 14), "|--0---1---2--");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
}

// The tablature view as painted: staff lines, the notes of a sample run and
// the sample annotations. With QX_SHOTS_DIR set the window is written there.
TEST_F(SequenceWindow, TablatureViewPaintsStaffNotesAndAnnotations)
{
    frmTAB *tab = window->tabWindow();
    NoteSequence &seq = scalesModule(*ctx).sequence;
    // An A minor pentatonic run up the A and D strings and back, eighths.
    const int frets[8][2] = {{5, 0}, {5, 3}, {4, 0}, {4, 2}, {4, 2}, {4, 0}, {5, 3}, {5, 0}};
    for (int k = 0; k < 8; ++k) {
        NoteStep st =
            at(0, 0, k == 0 ? "1" : "3", 45 + frets[k][1], k + 1, frets[k][0], frets[k][1], 1 + k / 8, k % 8 + 1);
        st.NoteValue = k == 4 ? 2 : 8; // one half note: an oval
        seq.add(st);
    }
    tab->show();
    tab->DrawView();
    tab->Command2_Click();
    QApplication::processEvents();
    if (const char *shots = std::getenv("QX_SHOTS_DIR"))
        tab->grab().save(QString::fromLocal8Bit(shots) + "/tab_sequence_annotations.png");
    const TabLayout &l = scalesModule(*ctx).tabLayout;
    const QImage view = tab->picTab->image();
    // Staff line 1 is dark across the first measure; fret digits sit on lines 5 and 4.
    const int y1 = twipsToPixels(l.TabTop + l.StringSpacing);
    int dark = 0;
    for (int x = twipsToPixels(l.TabLeft + 400); x < twipsToPixels(l.TabLeft + 2000); ++x)
        dark += view.pixelColor(x, y1).lightness() < 100;
    EXPECT_GT(dark, twipsToPixels(1200));
    auto inked = [&](double cx, double cy) {
        int n = 0;
        for (int dx = -4; dx <= 4; ++dx)
            for (int dy = -4; dy <= 4; ++dy) {
                const QColor c = view.pixelColor(twipsToPixels(cx) + dx, twipsToPixels(cy) + dy);
                n += c.blue() > 150 && c.red() < 100; // the TAB Staff band's blue
            }
        return n;
    };
    const double x2 = l.LeftMargin + (2 + 1.5) * l.ColumnWidth; // step 2: fret 3 on string 5
    EXPECT_GT(inked(x2, l.TabTop + 5 * l.StringSpacing), 0);
    EXPECT_EQ(inked(x2, l.TabTop + 2 * l.StringSpacing), 0);
    tab->hide();
}

TEST_F(SequenceWindow, PatternSearchFromTheWindowAndItsStopButton)
{
    window->adjustInputs([](ScaleDiagramInputs &in) {
        in.cgwHighString = 5;
        in.cgwLowString = 4;
        in.cgwFirstFret = 1;
        in.cgwSpan = 4;
        in.formulaTones = {"1", "b3", "5"};
    });
    ctx->chord.ChordData = ChordTones(kGuitar, 22, 9, kMinorPentatonic);
    window->CreateScales();
    std::set<std::string> got;
    for (const ScalePattern &p : scalesModule(*ctx).ScalePatterns.patterns)
        got.insert(p.Voicing);
    // A C E and A C D E on the A and D strings.
    EXPECT_EQ(got, (std::set<std::string>{":50:53:42", ":50:53:40:42"}));
    EXPECT_TRUE(window->findChild<QWidget *>("ProgressBar1")->isHidden());
    EXPECT_TRUE(window->findChild<QWidget *>("cmdCanScaleGen")->isHidden());

    // A long search over the whole neck, stopped by the button at its first yield.
    window->adjustInputs([](ScaleDiagramInputs &in) {
        in.cgwHighString = 6;
        in.cgwLowString = 1;
        in.cgwFirstFret = 1;
        in.cgwSpan = 22;
        in.formulaTones = {"1", "2", "3", "4", "5", "6", "7"};
    });
    ctx->chord.ChordData = ChordTones(kGuitar, 22, 0, kMajorScale);
    double t = 0;
    scalesModule(*ctx).patternSearch.setClock([&t] { return t += 1; });
    auto *stop = window->findChild<QPushButton *>("cmdCanScaleGen");
    QTimer::singleShot(0, stop, [stop] { stop->click(); });
    window->CreateScales();
    EXPECT_TRUE(window->lastSearch().cancelled);
    EXPECT_LE(window->lastSearch().nodes, 26);
    EXPECT_TRUE(window->CancelCG);
}

} // namespace
} // namespace qx::test

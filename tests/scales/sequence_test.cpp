// The fretboard window's note sequence: the path drawing, the transport on
// the hand-moved clock, the New/Clear toggle; and the tablature window.
#include "tests/common/postedinput.h"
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
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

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

    // A search long enough to be stopped: the major scale over the whole
    // neck, its clock a tick per look so that it yields at once. Returns
    // the stop button.
    QPushButton *prepareLongSearch()
    {
        window->adjustInputs([](ScaleDiagramInputs &in) {
            in.cgwHighString = 6;
            in.cgwLowString = 1;
            in.cgwFirstFret = 1;
            in.cgwSpan = 22;
            in.formulaTones = {"1", "2", "3", "4", "5", "6", "7"};
        });
        ctx->chord.ChordData = ChordTones(kGuitar, 22, 0, kMajorScale);
        scalesModule(*ctx).patternSearch.setClock([this] { return m_ticks += 1; });
        return window->findChild<QPushButton *>("cmdCanScaleGen");
    }
    double m_ticks = 0;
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
    QPushButton *stop = prepareLongSearch();
    QTimer::singleShot(0, stop, [stop] { stop->click(); });
    window->CreateScales();
    EXPECT_TRUE(window->lastSearch().cancelled);
    EXPECT_LE(window->lastSearch().nodes, 26);
    EXPECT_TRUE(window->CancelCG);
}

// A click that arrives while the search yields does not run its handler in
// the middle of the search; the stop button still answers its click.
TEST_F(SequenceWindow, AClickDuringThePatternSearchWaitsForItsEnd)
{
    QPushButton *stop = prepareLongSearch();
    QPushButton other(QStringLiteral("Other"));
    other.show();
    int midSearch = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { midSearch += !stop->isHidden(); });
    postClick(&other);
    postClick(stop);
    window->CreateScales();
    EXPECT_EQ(midSearch, 0);
    EXPECT_TRUE(window->lastSearch().cancelled);
    EXPECT_TRUE(window->CancelCG);
}

// The tablature window's editing: its band buttons, a note held and dragged
// on the staff, and the lyrics line. Drawing on the view and the layer is
// recorded; geometry comes from the shared layout: column k (from 1) is
// centred at MeterLeft + (k - 1) x ColumnWidth, string r lies at
// TabTop + r x StringSpacing.
class TabEditing : public SequenceWindow {
protected:
    TabEditing()
    {
        tab = window->tabWindow();
        NoteSequence &seq = scalesModule(*ctx).sequence;
        // (Step, string, fret): an earlier cell, the note to grab, a later cell.
        const int cells[4][3] = {{1, 2, 1}, {2, 3, 2}, {3, 3, 7}, {5, 1, 9}};
        for (const auto &c : cells)
            seq.add(at(0, 0, "3", 60, c[0], c[1], c[2]));
        tab->DrawView();
        tab->recordDrawingTo(&view, &layer);
    }
    const TabLayout &layout() const { return scalesModule(*ctx).tabLayout; }
    double colX(int step) const { return layout().MeterLeft + (step - 1) * layout().ColumnWidth; }
    double rowY(int string) const { return layout().TabTop + string * layout().StringSpacing; }
    double ringY() const { return layout().MeterTop + layout().MeterHeight - layout().MarkerRadius; }
    // Prints of a fret number centred on the cell (step, string) in a colour.
    size_t fretsAt(const RecordingSurface &s, const std::string &fret, int step, int string, long colour) const
    {
        return qx::test::drawn(s, DrawOp::Print,
                               [&](const DrawOp &o) {
                                   return o.text == fret && o.foreColor == colour &&
                                          std::abs(o.x1 + tw(o.text, o.fontSize) / 2 - colX(step)) < 1 &&
                                          std::abs(o.y1 + th(o.fontSize) / 2 - rowY(string)) < 1;
                               })
            .size();
    }
    size_t ringsAt(const RecordingSurface &s, int column, long colour) const
    {
        return qx::test::drawn(s, DrawOp::Circle,
                               [&](const DrawOp &o) {
                                   return o.foreColor == colour && o.fillStyle == FillTransparent &&
                                          o.r == layout().MarkerRadius &&
                                          std::abs(o.x1 - (layout().MeterLeft + column * layout().ColumnWidth)) < 1 &&
                                          std::abs(o.y1 - ringY()) < 1;
                               })
            .size();
    }
    std::vector<std::pair<int, int>> cellsOfSequence() const
    {
        std::vector<std::pair<int, int>> out;
        const NoteSequence &seq = scalesModule(*ctx).sequence;
        for (int i = 1; i <= seq.count(); ++i)
            out.emplace_back(seq.at(i).Step, seq.at(i).StringNumber);
        return out;
    }

    static constexpr long kRed = 215;
    static constexpr long kWhite = 16777215;
    frmTAB *tab = nullptr;
    RecordingSurface view;
    RecordingSurface layer;
};

TEST_F(TabEditing, BandButtonsCarryTheirCaptionsTipsAndColours)
{
    const TabBands &bands = scalesModule(*ctx).tabBands;
    const char *const captions[8] = {"", "M", "N", "D", "B", "A", "T", "L"};
    for (int k = 1; k <= 7; ++k) {
        auto *btn = tab->findChild<QPushButton *>(QStringLiteral("cmdOC_%1").arg(k));
        ASSERT_NE(btn, nullptr) << k;
        EXPECT_EQ(btn->text().toStdString(), captions[k]);
        EXPECT_TRUE(btn->font().bold());
        EXPECT_EQ(btn->parentWidget(), tab->picTab) << "the buttons sit on the view";
        EXPECT_EQ(tab->bandButtonColor(k), bands[k].Open ? 8454016 : 32768) << k;
    }
    EXPECT_EQ(tab->findChild<QPushButton *>(QStringLiteral("cmdOC_4"))->toolTip().toStdString(),
              "Open/Close Chord Edit Bars");
    EXPECT_EQ(tab->findChild<QPushButton *>(QStringLiteral("cmdOC_5"))->toolTip().toStdString(),
              "Open/Close Annotation");
    // After a click: opened light green, closed medium green.
    const bool wasOpen = bands[BandChordNames].Open;
    tab->cmdOC_Click(BandChordNames);
    EXPECT_EQ(tab->bandButtonColor(BandChordNames), wasOpen ? 49152 : 8454016);
    tab->cmdOC_Click(BandChordNames);
    EXPECT_EQ(tab->bandButtonColor(BandChordNames), wasOpen ? 8454016 : 49152);
}

TEST_F(TabEditing, HoverGuideLeadsFromTheButtonToItsBand)
{
    const TabLayout &l = layout();
    const TabBands &bands = scalesModule(*ctx).tabBands;
    ASSERT_TRUE(bands[BandTabStaff].Open);
    ASSERT_FALSE(bands[BandLyrics].Open);
    const double h8 = th(8), left = l.LeftMargin / 2;
    struct Case {
        int band;
    };
    for (const Case c : {Case{BandTabStaff}, Case{BandLyrics}}) {
        SCOPED_TRACE(c.band);
        view.ops.clear();
        auto *btn = tab->findChild<QPushButton *>(QStringLiteral("cmdOC_%1").arg(c.band));
        const double L = pixelsToTwips(btn->x()), T = pixelsToTwips(btn->y()), H = pixelsToTwips(btn->height());
        const TabBand &row = bands[c.band];
        tab->cmdOC_MouseMove(c.band, H / 2, H / 2);
        const double yb = row.Open ? row.Top + row.Height / 2 : row.Top;
        const auto solid = qx::test::drawn(view, DrawOp::Line, [](const DrawOp &o) {
            return o.foreColor == kRed && o.drawStyle == DrawSolid && o.drawWidth == 1;
        });
        ASSERT_EQ(solid.size(), 3u);
        const double expected[3][4] = {
            {L - 120, yb, L - 60, yb}, {L - 60, yb, L - 60, T + H / 2}, {L - 60, T + H / 2, L, T + H / 2}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(solid[i].x1, expected[i][0]);
            EXPECT_DOUBLE_EQ(solid[i].y1, expected[i][1]);
            EXPECT_DOUBLE_EQ(solid[i].x2, expected[i][2]);
            EXPECT_DOUBLE_EQ(solid[i].y2, expected[i][3]);
        }
        const std::string label = row.Open ? " " + row.Name : row.Name;
        const auto name = printsOf(view, label);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_DOUBLE_EQ(name[0].x1, left);
        EXPECT_DOUBLE_EQ(name[0].y1, row.Open ? row.Top + row.Height - h8 : row.Top - h8 - 10);
        EXPECT_EQ(name[0].fontSize, 8);
        EXPECT_TRUE(name[0].bold);
        EXPECT_EQ(name[0].foreColor, kRed);
        if (row.Open) {
            // A dotted frame round the open band.
            const auto frame = view.of(DrawOp::Box);
            ASSERT_EQ(frame.size(), 1u);
            EXPECT_EQ(frame[0].drawStyle, DrawDot);
            EXPECT_EQ(frame[0].fillStyle, FillTransparent);
            EXPECT_DOUBLE_EQ(frame[0].x1, left);
            EXPECT_DOUBLE_EQ(frame[0].y1, row.Top - 10);
            EXPECT_DOUBLE_EQ(frame[0].x2, L - 120);
            EXPECT_DOUBLE_EQ(frame[0].y2, row.Top + row.Height + 10);
        } else {
            // A closed band: a thick line where it would open.
            EXPECT_TRUE(view.of(DrawOp::Box).empty());
            const auto edge = qx::test::drawn(view, DrawOp::Line, [](const DrawOp &o) { return o.drawWidth == 2; });
            ASSERT_EQ(edge.size(), 1u);
            EXPECT_DOUBLE_EQ(edge[0].x1, left);
            EXPECT_DOUBLE_EQ(edge[0].y1, row.Top);
            EXPECT_DOUBLE_EQ(edge[0].x2, L - 120);
            EXPECT_DOUBLE_EQ(edge[0].y2, row.Top);
        }
        EXPECT_EQ(view.foreColor(), 0);
        EXPECT_EQ(view.drawStyle(), DrawDash);
        EXPECT_FALSE(view.fontBold());
    }
    // On the rim nothing is drawn.
    view.ops.clear();
    tab->cmdOC_MouseMove(BandTabStaff, 40, 120);
    EXPECT_TRUE(view.ops.empty());

    // On the real view: the guide changes it, the rim gives the layer back.
    tab->recordDrawingTo(nullptr, nullptr);
    const QImage plain = tab->picTAB_L0->image();
    ASSERT_EQ(tab->picTab->image(), plain);
    tab->cmdOC_MouseMove(BandTabStaff, 120, 120);
    EXPECT_NE(tab->picTab->image(), plain);
    tab->cmdOC_MouseMove(BandTabStaff, 120, 250);
    EXPECT_EQ(tab->picTab->image(), plain);
}

TEST_F(TabEditing, APressHoldsTheNoteUnderItOrOnlyDrawsTheRing)
{
    struct Case {
        const char *what;
        int step, string;
        bool holds;
    };
    const Case cases[] = {
        {"the note on step 3, string 3", 3, 3, true},
        {"an empty cell", 4, 6, false},
        {"another string of a step", 3, 2, false},
        {"above the first string", 3, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tab->Dragging = false;
        tab->GrabbedStep = 0;
        layer.ops.clear();
        // Inside the TAB Staff band even above string 1: a third of a spacing over it.
        const double y = c.string == 0 ? rowY(1) - layout().StringSpacing * 0.55 : rowY(c.string);
        ASSERT_GT(y, layout().TabTop);
        tab->picTab_MouseDown(colX(c.step) + 100, y);
        EXPECT_EQ(ringsAt(layer, c.step - 1, kRed), 1u);
        EXPECT_EQ(tab->GrabbedString, c.string);
        EXPECT_EQ(tab->Dragging, c.holds);
        EXPECT_EQ(tab->GrabbedStep, c.holds ? 3 : 0);
        EXPECT_EQ(fretsAt(layer, "7", 3, 3, kRed), c.holds ? 1u : 0u); // the held note in red on the layer
        if (c.holds) {
            ASSERT_EQ(tab->DragStep.count(), 1);
            EXPECT_EQ(tab->PressedStep.at(1).Fret, 7);
        }
    }
}

TEST_F(TabEditing, DragMovesOnlyTheDrawnCopyAndNeverOntoAnEarlierNote)
{
    const auto before = cellsOfSequence();
    tab->picTab_MouseDown(colX(3), rowY(3));
    ASSERT_TRUE(tab->Dragging);
    struct Case {
        const char *what;
        int button;
        double x, y;
        int step, string; // where the held copy ends
    };
    const Case cases[] = {
        {"the right button drags nothing", 2, colX(4), rowY(6), 3, 3},
        {"an empty cell", 1, colX(4), rowY(6), 4, 6},
        {"the cell of an earlier note blocks", 1, colX(2), rowY(3), 4, 6},
        {"the cell of a later note does not", 1, colX(5), rowY(1), 5, 1},
        {"off the staff keeps the string", 1, colX(6), rowY(1) - 3 * layout().StringSpacing, 6, 1},
        {"back home", 1, colX(3), rowY(3), 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const NoteStep was = tab->DragStep.at(1);
        view.ops.clear();
        tab->picTab_MouseMove(c.button, c.x, c.y);
        EXPECT_EQ(tab->DragStep.at(1).Step, c.step);
        EXPECT_EQ(tab->DragStep.at(1).StringNumber, c.string);
        const bool moved = was.Step != c.step || was.StringNumber != c.string || c.step == 3;
        if (c.button != 1 || !moved) {
            EXPECT_TRUE(printsOf(view, "7").empty());
            continue;
        }
        // The note blanked where the layer shows it, then drawn red in its new cell.
        EXPECT_EQ(fretsAt(view, "7", 3, 3, kWhite), 1u);
        EXPECT_EQ(fretsAt(view, "7", c.step, c.string, kRed), 1u);
        const auto prints = printsOf(view, "7");
        EXPECT_EQ(prints.front().foreColor, kWhite);
        EXPECT_EQ(prints.back().foreColor, kRed);
    }
    // The marker ring followed the columns: the last one stands at column 3.
    EXPECT_EQ(tab->MarkerColumn, 2);
    EXPECT_GE(ringsAt(layer, 5, kWhite), 1u);

    layer.ops.clear();
    tab->picTab_MouseUp();
    EXPECT_FALSE(tab->Dragging);
    EXPECT_EQ(ringsAt(layer, 2, kWhite), 1u);
    EXPECT_EQ(cellsOfSequence(), before);
    EXPECT_EQ(tab->MarkerColumn, 2);
    // Nothing held: moves draw nothing and leave the ring.
    view.ops.clear();
    layer.ops.clear();
    tab->picTab_MouseMove(1, colX(8), rowY(2));
    EXPECT_TRUE(view.ops.empty());
    EXPECT_TRUE(layer.ops.empty());
}

TEST_F(TabEditing, LyricsLineErasesOnAKeyAndPrintsTheChange)
{
    const TabBand &row = scalesModule(*ctx).tabBands[BandLyrics];
    tab->rtbLyric->setText(QStringLiteral("la"));
    layer.ops.clear();
    auto key = [&](int qtKey, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(tab->rtbLyric, &press);
    };
    key(Qt::Key_Shift, {}); // 16: erases nothing
    EXPECT_TRUE(layer.ops.empty());
    key(Qt::Key_B, QStringLiteral("b"));
    const auto prints = layer.of(DrawOp::Print);
    ASSERT_EQ(prints.size(), 2u);
    // The old text in the view's back colour, then the new one in the band's colour.
    EXPECT_EQ(prints[0].text, "la");
    EXPECT_EQ(prints[0].foreColor, tab->picTab->backColor());
    EXPECT_EQ(prints[1].text, "lab");
    EXPECT_EQ(prints[1].foreColor, row.ForeColor);
    for (const DrawOp &p : prints) {
        EXPECT_DOUBLE_EQ(p.x1, 950);
        EXPECT_DOUBLE_EQ(p.y1, row.Top);
        EXPECT_EQ(p.fontSize, row.FontSize);
    }
    layer.ops.clear();
    for (int code : {15, 16, 17, 18})
        tab->rtbLyric_KeyDown(code);
    EXPECT_TRUE(layer.ops.empty());
}

// As painted: the dragged note shows red in its new cell, and the release
// gives the layer back. With QX_SHOTS_DIR set the window is written there
// mid-drag.
TEST_F(TabEditing, OnTheViewTheDraggedNoteShowsRedInItsNewCell)
{
    tab->recordDrawingTo(nullptr, nullptr);
    tab->show();
    tab->rtbLyric->setText(QStringLiteral("Hold the seventh fret"));
    tab->picTab_MouseDown(colX(3), rowY(3));
    tab->picTab_MouseMove(1, colX(4), rowY(6));
    tab->cmdOC_MouseMove(BandTabStaff, 120, 120);
    QApplication::processEvents();
    if (const char *shots = std::getenv("QX_SHOTS_DIR"))
        tab->grab().save(QString::fromLocal8Bit(shots) + "/tab_drag_guide_lyrics.png");
    auto red = [&](const QImage &v, int step, int string) {
        int n = 0;
        for (int dx = -5; dx <= 5; ++dx)
            for (int dy = -5; dy <= 5; ++dy) {
                const QColor c = v.pixelColor(twipsToPixels(colX(step)) + dx, twipsToPixels(rowY(string)) + dy);
                n += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return n;
    };
    const QImage dragging = tab->picTab->image();
    EXPECT_GT(red(dragging, 4, 6), 0);
    tab->picTab_MouseUp();
    // Released: the view is the layer again, the held note red in its own cell.
    EXPECT_EQ(tab->picTab->image(), tab->picTAB_L0->image());
    const QImage released = tab->picTab->image();
    EXPECT_GT(red(released, 3, 3), 0);
    EXPECT_EQ(red(released, 4, 6), 0);
    tab->hide();
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

// A close from the window manager while the search yields stops the search
// and closes the window; the window is deleted once the search has
// returned, never under it.
TEST_F(SequenceWindow, ACloseDuringThePatternSearchStopsItAndClosesAfterIt)
{
    prepareLongSearch();
    window->show();
    QPointer<frmScaleDiagram> alive(window);
    ASSERT_NE(window->windowHandle(), nullptr);
    // As the window manager's close comes: to the window, through the queue.
    QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
    window->CreateScales();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(window->lastSearch().cancelled);
    EXPECT_TRUE(window->findChild<QWidget *>("cmdCanScaleGen")->isHidden());
    EXPECT_FALSE(window->isVisible());
    for (int k = 0; k < 1000 && alive; ++k) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(alive);
    window = alive;
}

} // namespace
} // namespace qx::test

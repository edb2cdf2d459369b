// The fretboard and scale diagram without its window: ranges, sizing,
// markers, overlay, span net and the full drawing, checked against tones
// computed from open strings plus frets.
#include "neckfixture.h"

#include "scales/neck/fretrange.h"
#include "scales/neck/markers.h"
#include "scales/neck/overlay.h"
#include "scales/neck/spannet.h"
#include "tests/common/recordeddrawing.h"

#include <algorithm>

namespace qx::test {
namespace {

TEST(FretRange, EachAreaGivesItsFretsAndOffset)
{
    struct Case {
        const char *what;
        int area;
        RangeInputs in;
        FretRange expected;
    } cases[] = {
        {"full neck", 0, {22, 5, 4, -1, 25, false}, {1, 22, 0}},
        {"chord generation window", 1, {22, 5, 4, -1, 25, false}, {5, 8, -4}},
        {"markers after load", 2, {22, 1, 4, -1, 25, false}, {1, 24, 1}},
        {"markers after a reset", 2, {22, 1, 4, -1, 26, false}, {1, 25, 1}},
        {"markers 3 to 9", 2, {22, 1, 4, 3, 9, false}, {4, 8, -3}},
        {"flipped markers 3 to 9", 2, {24, 1, 4, 3, 9, true}, {16, 20, -15}},
        {"flipped markers after load", 2, {24, 1, 4, -1, 25, true}, {1, 24, 0}},
    };
    for (const Case &c : cases) {
        FretRange r{7, 7, 7};
        ASSERT_TRUE(ApplyFretRange(c.area, c.in, r)) << c.what;
        EXPECT_EQ(r.FromFret, c.expected.FromFret) << c.what;
        EXPECT_EQ(r.ToFret, c.expected.ToFret) << c.what;
        EXPECT_EQ(r.FretOffset, c.expected.FretOffset) << c.what;
    }
    FretRange r{3, 9, -2};
    EXPECT_FALSE(ApplyFretRange(5, {}, r));
    EXPECT_EQ(r.FromFret, 3);
    EXPECT_EQ(r.ToFret, 9);
}

TEST(FretRange, PictureFollowsFretsStringsAndTitle)
{
    auto full = SizeScalePicture(1000, 22, 6, false);
    EXPECT_DOUBLE_EQ(full.width, 8620);
    EXPECT_DOUBLE_EQ(full.height, 3130);
    EXPECT_FALSE(full.wideTitle);
    EXPECT_DOUBLE_EQ(SizeScalePicture(1000, 4, 6, false).width, 2500);
    EXPECT_DOUBLE_EQ(SizeScalePicture(0, 24, 12, false).height, 12 * 355 + 1000);
    // A title wider than the frets plus 200 widens the picture.
    const double w = 4 * 340 + 201;
    EXPECT_TRUE(SizeScalePicture(w, 4, 6, false).wideTitle);
    EXPECT_DOUBLE_EQ(SizeScalePicture(w, 4, 6, false).width, w + 1180);
    EXPECT_DOUBLE_EQ(SizeScalePicture(w, 4, 6, true).width, w + 500);
    EXPECT_FALSE(SizeScalePicture(4 * 340 + 200, 4, 6, false).wideTitle);
    EXPECT_DOUBLE_EQ(ScaleWindowHeight(1380, 3130), 1380 + 4275);
    EXPECT_DOUBLE_EQ(kScaleWindowWidth, 9585);
}

class Markers : public ::testing::Test {
protected:
    Markers() { m.load(24); }
    // Drags by whole steps of the pointer, as a mouse move reports them.
    void dragFromBy(int k, double dx)
    {
        m.LastDragX[0] = 0;
        ASSERT_TRUE(m.dragFrom(k, dx, 6));
    }
    void dragToBy(int k, double dx)
    {
        m.LastDragX[1] = 0;
        ASSERT_TRUE(m.dragTo(k, dx, 6));
    }
    FretMarkers m;
};

TEST_F(Markers, ReleasingInPlaceSnapsWithoutChangingValues)
{
    m.releaseFrom(0, 6);
    EXPECT_DOUBLE_EQ(m.fromLeft[0], 85);
    for (int s = 0; s <= 6; ++s)
        EXPECT_EQ(m.FromLimit[s], -1);
    m.releaseTo(0, 6);
    for (int s = 0; s <= 6; ++s)
        EXPECT_EQ(m.ToLimit[s], 25);
}

TEST_F(Markers, StringMarkerSnapsToItsColumnAndTheGroupFollowsTheSmallest)
{
    dragFromBy(2, 1445 - 90);
    m.releaseFrom(2, 6);
    EXPECT_EQ(m.FromLimit[2], 3);
    EXPECT_DOUBLE_EQ(m.fromLeft[2], 1445);
    EXPECT_EQ(m.FromLimit[0], -1);
    // Every string at 3 or more: the group follows.
    for (int s : {1, 3, 4, 5, 6}) {
        dragFromBy(s, 1445 + 340 - 90);
        m.releaseFrom(s, 6);
    }
    EXPECT_EQ(m.FromLimit[0], 3);
    EXPECT_DOUBLE_EQ(m.fromLeft[0], m.fromLeft[2]);
}

TEST_F(Markers, GroupMovesEveryStringAndKeepsThemAboveMinusOne)
{
    dragToBy(0, -3 * 340);
    m.releaseTo(0, 6);
    for (int s = 0; s <= 6; ++s)
        EXPECT_EQ(m.ToLimit[s], 22) << s;
    // From the reset (all 26) the same move also ends at 22.
    m.reset("to", 6);
    for (int s = 0; s <= 6; ++s)
        EXPECT_EQ(m.ToLimit[s], 26);
    dragToBy(0, -3 * 340);
    m.releaseTo(0, 6);
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(m.ToLimit[s], 22) << s;

    // FROM group two columns right with string 1 at 5: group 1, string 1 at 7, others 1.
    FretMarkers g;
    g.load(24);
    g.FromLimit[1] = 5;
    g.fromLeft[1] = 6 * 340 + 85;
    g.LastDragX[0] = 0;
    ASSERT_TRUE(g.dragFrom(0, 2 * 340, 6));
    g.releaseFrom(0, 6);
    EXPECT_EQ(g.FromLimit[0], 1);
    EXPECT_EQ(g.FromLimit[1], 7);
    for (int s = 2; s <= 6; ++s)
        EXPECT_EQ(g.FromLimit[s], 1);
    // A string below the group stays at -1 when the group moves left.
    g.FromLimit[6] = -1;
    g.LastDragX[0] = 0;
    ASSERT_TRUE(g.dragFrom(0, -340, 6));
    g.releaseFrom(0, 6);
    EXPECT_EQ(g.FromLimit[0], 0);
    EXPECT_EQ(g.FromLimit[6], -1);
    EXPECT_EQ(g.FromLimit[2], 0);
}

TEST_F(Markers, DragsAreRefusedAtTheirLimits)
{
    m.LastDragX[0] = 0;
    EXPECT_FALSE(m.dragFrom(1, -10, 6)); // left of its laid-out place
    EXPECT_DOUBLE_EQ(m.fromLeft[1], FretMarkers::kStringFromHomeLeft);
    m.LastDragX[0] = 0;
    EXPECT_FALSE(m.dragFrom(0, 8850, 6)); // onto the TO markers
    m.LastDragX[1] = 0;
    EXPECT_FALSE(m.dragTo(0, 100, 6)); // right of its home
    // A string TO marker stays more than 170 twips right of its FROM marker.
    m.LastDragX[1] = 0;
    EXPECT_FALSE(m.dragTo(3, FretMarkers::kStringFromHomeLeft + 195 + 170 - 8850, 6));
    m.LastDragX[1] = 0;
    EXPECT_TRUE(m.dragTo(3, FretMarkers::kStringFromHomeLeft + 195 + 171 - 8850, 6));
    // The group TO may not pass the FROM values of any string.
    FretMarkers fresh;
    fresh.load(24);
    fresh.FromLimit[4] = 20;
    fresh.fromLeft[4] = 21 * 340 + 85;
    fresh.LastDragX[1] = 0;
    EXPECT_FALSE(fresh.dragTo(0, -5 * 340, 6));
}

TEST_F(Markers, DoubleClicksAndResetReturnMarkersToTheirEnds)
{
    dragToBy(4, -10 * 340);
    m.releaseTo(4, 6);
    EXPECT_EQ(m.ToLimit[4], 15);
    m.doubleClickTo(4, 6);
    EXPECT_EQ(m.ToLimit[4], 25); // the release after the double-click
    EXPECT_EQ(m.ToLimit[0], 25);
    dragFromBy(5, 5 * 340);
    m.releaseFrom(5, 6);
    m.doubleClickFrom(5, 6);
    EXPECT_EQ(m.FromLimit[5], -1);
    // A string's image stands clear of the open-string name.
    EXPECT_DOUBLE_EQ(m.fromLeft[5], FretMarkers::kStringFromHomeLeft);

    m.reset("", 6);
    for (int s = 0; s <= 6; ++s) {
        EXPECT_EQ(m.FromLimit[s], -1);
        EXPECT_EQ(m.ToLimit[s], 26);
        EXPECT_DOUBLE_EQ(m.fromLeft[s], s == 0 ? 85 : FretMarkers::kStringFromHomeLeft);
        EXPECT_DOUBLE_EQ(m.toLeft[s], 8870);
    }
    EXPECT_EQ(m.ToLimit[7], 25); // strings the instrument does not have keep theirs
}

TEST(Overlay, RangeKeepsOpenNotesAndCommonNotesAreFound)
{
    const OverlayNotes o = FilterOverlay(":60:63:65:50:52:57", ":5:b7:1:1:2:5", "53:55:50:57:", 3, 5);
    // Fret 2 lies below the range, fret 7 above it; the open string stays.
    EXPECT_EQ(o.voicing, ":60:63:65:50");
    EXPECT_EQ(o.intervals, ":5:b7:1:1");
    EXPECT_EQ(o.commonVoicing, ":50");
    EXPECT_EQ(o.commonIntervals, ":1");
    EXPECT_EQ(FilterOverlay("", "", "", 1, 22).voicing, "");
    EXPECT_EQ(OverlayTitle(true, false, "C Major   ", "  A Minor"), "C Major superimposed on A Minor");
    EXPECT_EQ(OverlayTitle(true, true, "C Major", "A Minor"), "A Minor superimposed on C Major");
    EXPECT_EQ(OverlayTitle(false, true, " C Major ", "A Minor"), "C Major");
}

// Two strings of a guitar, B and E, in the first position of C major:
// B3 C4 D4 on string 2 and E4 F4 G4 on string 1.
TEST(SpanNet, JoinsEachNoteToTheNextScaleNoteWithinTheSpan)
{
    TuningRecord t;
    t.Notes[1] = 64;
    t.Notes[2] = 59;
    t.Notes[3] = 55;
    SpanNetInput in;
    in.tuning = &t;
    in.gridLeft = 640;
    in.gridTop = 400;
    in.dotSize = 105;
    in.openStrings = true;
    auto lines = [&](int span, bool open, std::string v = ":20:21:23:10:11:13") {
        in.span = span;
        in.openStrings = open;
        std::string iv = ":7:1:2:3:4:5";
        int16_t offset = 0;
        return SpanNetLines(v, iv, in, offset);
    };
    auto x = [&](int f) { return f * 340 - 1.3 * 105 + 640; };
    auto y = [&](int s) { return 355.0 * s + 400; };
    // Semitone steps B-C and E-F are a fret apart, C-D and F-G two, D-E three frets back on the next string.
    const auto two = lines(2, true);
    ASSERT_EQ(two.size(), 4u);
    EXPECT_DOUBLE_EQ(two[0].x1, x(0));
    EXPECT_DOUBLE_EQ(two[0].x2, x(1));
    EXPECT_DOUBLE_EQ(two[0].y1, y(2));
    EXPECT_DOUBLE_EQ(two[1].x1, x(1));
    EXPECT_DOUBLE_EQ(two[1].x2, x(3));
    EXPECT_DOUBLE_EQ(two[2].y1, y(1));
    EXPECT_EQ(lines(2, false).size(), 2u); // no line touches an open string
    EXPECT_EQ(lines(1, true).size(), 2u);
    EXPECT_EQ(lines(0, true).size(), 0u);
    EXPECT_EQ(lines(3, true).size(), 5u); // D4 on string 2 fret 3 reaches E4 open
    // Strings two apart are never joined: G3 on string 3 to A3 on string 1 is not a line.
    EXPECT_EQ(lines(6, true, ":30:10:").size(), 0u);
    // Normalised texts; a blank text is left alone.
    std::string v = ":20:21", iv = ":7:1";
    int16_t offset = 0;
    in.span = 2;
    SpanNetLines(v, iv, in, offset);
    EXPECT_EQ(v, "20:21:");
    EXPECT_EQ(iv, "7:1:");
    std::string blank = " : ", blankIv = ":";
    EXPECT_TRUE(SpanNetLines(blank, blankIv, in, offset).empty());
    EXPECT_EQ(blank, " : ");
}

TEST(SpanNet, LineEndsFollowTheRangeAndTheFlippedNeck)
{
    TuningRecord t;
    t.Notes[1] = 64;
    SpanNetInput in;
    in.tuning = &t;
    in.span = 6;
    in.openStrings = true;
    in.gridLeft = 640;
    in.dotSize = 0;
    in.neckFrets = 24;
    struct Case {
        bool flipped;
        int area, from, to, cgwWidth, cgwFirst;
        int16_t offset;
        double x5; // x of fret 5
        int16_t offsetAfter;
    } cases[] = {
        {false, 0, 1, 24, 4, 1, 0, 5 * 340 + 640, 0},
        {false, 1, 3, 6, 4, 3, -2, 3 * 340 + 640, -2},
        {false, 2, 1, 24, 4, 1, 1, 5 * 340 + 640, 0}, // markers from fret 1: offset becomes 0
        {false, 2, 4, 8, 4, 1, -3, 2 * 340 + 640, -3},
        {false, 2, 4, 8, 4, 1, 2, 5 * 340 + 640, 2},
        {true, 0, 1, 24, 4, 1, 0, (24 - 5) * 340 - 45 + 640, 0},
        {true, 1, 3, 6, 4, 3, -2, (4 - 5 + 3 - 1) * 340 - 45 + 640, -2},
        {true, 2, 16, 20, 4, 1, -15, (20 - 5) * 340 - 45 + 640, -15},
    };
    for (const Case &c : cases) {
        in.flipped = c.flipped;
        in.area = c.area;
        in.fromFret = c.from;
        in.toFret = c.to;
        in.cgwWidth = c.cgwWidth;
        in.cgwFirstFret = c.cgwFirst;
        int16_t offset = c.offset;
        std::string v = ":15:17", iv = ":1:2";
        const auto lines = SpanNetLines(v, iv, in, offset);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].x1, c.x5) << c.flipped << " " << c.area << " " << c.offset;
        EXPECT_EQ(offset, c.offsetAfter);
    }
}

TEST(SpanNet, DrawsOrangeThenLeavesPenBlackAndThin)
{
    TuningRecord t;
    t.Notes[1] = 64;
    SpanNetInput in;
    in.tuning = &t;
    in.span = 2;
    RecordingSurface s;
    s.setDrawWidth(5);
    s.setForeColor(255);
    std::string v = ":11:13", iv = ":4:5";
    int16_t offset = 0;
    ComputeSpanNet(s, v, iv, in, offset);
    ASSERT_EQ(s.of(DrawOp::Line).size(), 1u);
    EXPECT_EQ(s.of(DrawOp::Line)[0].foreColor, kSpanNetColor);
    EXPECT_EQ(s.of(DrawOp::Line)[0].drawWidth, 3);
    EXPECT_EQ(s.drawWidth(), 1);
    EXPECT_EQ(s.foreColor(), 0);
}

class Neck : public NeckFixture {};

TEST_F(Neck, MajorScaleTonesOnEveryStringAndFretNormalAndFlipped)
{
    const int C = 0;
    for (bool twelve : {false, true}) {
        for (bool flipped : {false, true}) {
            setInstrument(twelve ? kTwelveString : kGuitar, twelve ? 24 : 22);
            fillTones(C, kMajorScale);
            env.ScaleDiagramFlipped = flipped;
            draw();
            const auto want = expectedTones(C, kMajorScale, 1, foundation.NeckFretCount);
            const auto got = dotsDrawn();
            // Twice each: once with the capo, once again over the span lines.
            ASSERT_EQ(got.size(), 2 * want.size()) << twelve << flipped;
            EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), want) << twelve << flipped;
            // Roots red, the rest black.
            for (const Tone &t : dotsDrawn(215))
                EXPECT_EQ((openNote(t.string) + t.fret) % 12, C) << t.string << "/" << t.fret;
            for (const Tone &t : dotsDrawn(0))
                EXPECT_NE((openNote(t.string) + t.fret) % 12, C);
        }
    }
}

TEST_F(Neck, EveryFormatDrawsOneMarkPerToneWhereTheoryPutsIt)
{
    const int D = 2;
    fillTones(D, kMajorScale);
    QImage dot(17, 17, QImage::Format_RGB32);
    env.dotPictures = [&dot](const std::string &name) -> const QImage * {
        return name.find('#') == std::string::npos ? &dot : nullptr; // no pictures for sharps: plain discs
    };
    const auto want = expectedTones(D, kMajorScale, 1, 22);
    for (int format = 0; format <= 5; ++format) {
        state.ScaleWindowParams.ShowDots = static_cast<int16_t>(format);
        draw();
        std::multiset<Tone> got;
        for (const DrawOp &op : surface.ops) {
            if (op.kind == DrawOp::Picture) {
                const int s = static_cast<int>(std::lround((op.y1 + 127.5 - model.GridTop) / model.StringSpacing));
                const int c = static_cast<int>(std::lround((op.x1 + 280 - model.GridLeft) / model.FretWidth));
                got.insert({s, c});
            } else if (op.kind == DrawOp::Circle && op.foreColor != 49152 && op.drawWidth != 3) {
                if (format == 0 || format == 3) {
                    const int s = static_cast<int>(std::lround((op.y1 + 18 - model.GridTop) / model.StringSpacing));
                    const int c = static_cast<int>(std::lround((op.x1 - model.GridLeft + 165) / model.FretWidth));
                    got.insert({s, c});
                } else {
                    // A missing picture: a disc centred in the picture's place.
                    const int s = static_cast<int>(std::lround((op.y1 - model.GridTop) / model.StringSpacing));
                    const int c = static_cast<int>(std::lround((op.x1 + 280 - model.GridLeft) / model.FretWidth));
                    got.insert({s, c});
                }
            }
        }
        EXPECT_EQ(got.size(), 2 * want.size()) << "format " << format;
        EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), want) << "format " << format;
    }
}

TEST_F(Neck, ChordInTheChordGenerationWindowRange)
{
    const int A = 9;
    fillTones(A, kMajorTriad);
    ASSERT_TRUE(ApplyFretRange(AreaChordGenWin, {22, 5, 4, -1, 25, false}, model.range));
    model.area = AreaChordGenWin;
    draw();
    const auto got = dotsDrawn();
    const auto want = expectedTones(A, kMajorTriad, 5, 8);
    EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), want);
    // A major at frets 5 to 8 in standard tuning has A, C# and E on every string.
    EXPECT_TRUE(want.count({6, 5}));
    EXPECT_TRUE(want.count({4, 7}));
    EXPECT_TRUE(want.count({5, 0}));
    // The grid covers four fret columns.
    EXPECT_EQ(model.GridLeft, 340 + 300);
    EXPECT_EQ(model.GridTop, 400);
}

TEST_F(Neck, MarkersThinEachStringInEveryRange)
{
    const int G = 7;
    fillTones(G, kMajorScale);
    model.markers.FromLimit[3] = 4; // string 3 shows frets 5 and up
    model.markers.ToLimit[3] = 10;  // below 10
    model.markers.FromLimit[1] = -1;
    model.markers.ToLimit[1] = 3;
    draw();
    for (const Tone &t : dotsDrawn()) {
        if (t.string == 3) {
            EXPECT_GT(t.fret, 4);
            EXPECT_LT(t.fret, 10);
        }
        if (t.string == 1) {
            EXPECT_LT(t.fret, 3);
        }
    }
    auto want = expectedTones(G, kMajorScale, 1, 22);
    std::erase_if(want, [](const Tone &t) {
        return (t.string == 3 && (t.fret <= 4 || t.fret >= 10)) || (t.string == 1 && t.fret >= 3);
    });
    const auto got = dotsDrawn();
    EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), want);
}

TEST_F(Neck, OverlayDrawsBehindWithCommonRingsAndTitles)
{
    in.chordTitle = "C";
    fillTones(0, kMajorScale);
    draw();
    // Keep C major as the overlay, then show A minor pentatonic in front.
    model.OverlaySCD = model.CurrentSCD;
    model.OverlaySCD.ChordName = "C Major scale";
    model.OverlayOn = true;
    fillTones(9, kMinorPentatonic);
    draw();
    const auto common = rings();
    // Every A minor pentatonic tone is in C major: each gets a ring.
    const auto pent = expectedTones(9, kMinorPentatonic, 1, 22);
    EXPECT_EQ(common.size(), pent.size());
    for (const DrawOp &r : common)
        EXPECT_EQ(r.drawWidth, 3);
    EXPECT_NE(model.Title.find(" superimposed on C Major scale"), std::string::npos);
    ASSERT_NE(surface.findText(model.Title), nullptr);
    EXPECT_EQ(surface.findText(model.Title)->fontSize, 14);
    // The overlay is drawn half-tone: its own notes come as interval pictures, not dots.
    EXPECT_EQ(state.ScaleWindowParams.ShowDots, 0);

    // Swapped: the overlay in front, the title names it first; the notes come back after.
    model.OverlaySwapped = true;
    draw();
    EXPECT_EQ(model.Title.rfind("C Major scale superimposed on", 0), 0u);
    const auto front = dotsDrawn();
    EXPECT_EQ(std::set<Tone>(front.begin(), front.end()), expectedTones(0, kMajorScale, 1, 22));
    std::string pentVoicing = model.ScaleVoicing;
    model.OverlaySwapped = false;
    draw();
    EXPECT_EQ(model.ScaleVoicing, pentVoicing);

    // Off: no rings, the plain name.
    model.OverlayOn = false;
    draw();
    EXPECT_TRUE(rings().empty());
    EXPECT_EQ(model.Title.find("superimposed"), std::string::npos);
}

TEST_F(Neck, OverlayWithNoNotesInTheRangeStillDrawsTheFormula)
{
    fillTones(0, kMajorTriad);
    model.OverlayOn = true;
    model.OverlaySCD.Voicing = ""; // taken from a formula with nothing in its range
    draw();
    const auto got = dotsDrawn();
    EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), expectedTones(0, kMajorTriad, 1, 22));
    EXPECT_TRUE(rings().empty());
}

TEST_F(Neck, SharedLayoutAndColoursAreLeftAsTheyWere)
{
    state.DiagramRows = 3;
    state.DiagramCols = 10;
    state.DiagramOffsetX = 200;
    state.DiagramOffsetY = 40;
    state.DiagramColors[0] = "255";
    state.DiagramColors[2] = "16711680";
    fillTones(0, kMajorScale);
    draw();
    EXPECT_EQ(state.DiagramRows, 3);
    EXPECT_EQ(state.DiagramCols, 10);
    EXPECT_EQ(state.DiagramOffsetX, 200);
    EXPECT_EQ(state.DiagramOffsetY, 40);
    EXPECT_EQ(state.DiagramColors[0], "255");
    EXPECT_EQ(state.DiagramColors[2], "16711680");
    EXPECT_FALSE(dotsDrawn(215).empty()); // drawn in the window's own red all the same
}

TEST_F(Neck, CapoStandsWhereTheRangeStarts)
{
    fillTones(0, kMajorScale);
    for (int s = 1; s <= 6; ++s)
        in.effectiveCapo[static_cast<size_t>(s)] = 3;
    ASSERT_TRUE(ApplyFretRange(AreaChordGenWin, {22, 2, 4, -1, 25, false}, model.range));
    draw();
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(env.CapoFretOffset[static_cast<size_t>(s)], 3 - 2 + 1);
    model.range = {1, 22, 0};
    draw();
    EXPECT_EQ(env.CapoFretOffset[1], 3);
}

TEST_F(Neck, StringLabelsAndTitleFollowTheSwitches)
{
    fillTones(0, kMajorScale);
    draw();
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(printsOf(surface, "S" + std::to_string(s)).size(), 1u);
    model.stringLabels = false;
    draw();
    EXPECT_TRUE(printsOf(surface, "S1").empty());
    EXPECT_EQ(model.GridWidth, 5 * 340);
    setInstrument({67, 62, 57, 52}, 22);
    fillTones(0, kMajorScale);
    draw();
    EXPECT_EQ(model.GridWidth, 1020);
    EXPECT_EQ(model.GridHeight, 1420);
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

class FlippedMarkers : public NeckFixture {};

// Right after load the markers span past the nut on a short neck; flipped,
// the range must still start at fret 1 and every label name a fret of the
// grid drawn.
TEST_F(FlippedMarkers, LabelsStartAtTheFirstFretOnShortAndLongNecks)
{
    for (int frets : {18, 22, 24}) {
        SCOPED_TRACE(frets);
        setInstrument(kGuitar, frets);
        fillTones(0, kMajorScale);
        env.ScaleDiagramFlipped = true;
        RangeInputs rin{frets, 1, 4, -1, 25, true};
        ASSERT_TRUE(ApplyFretRange(AreaMarkers, rin, model.range));
        EXPECT_EQ(model.range.FromFret, 1);
        EXPECT_EQ(model.range.ToFret, frets);
        draw();
        std::set<int> labels;
        for (std::string t : surface.texts()) {
            t.erase(0, t.find_first_not_of(' ')); // numbers print with a sign place
            if (t.empty() || t.find_first_not_of("-0123456789") != std::string::npos)
                continue;
            labels.insert(std::stoi(t));
        }
        std::set<int> want;
        for (int f = 1; f <= frets; ++f)
            want.insert(f);
        EXPECT_EQ(labels, want);
    }
    // Markers after a reset reach one fret further: still nothing below 1.
    FretRange r{};
    ASSERT_TRUE(ApplyFretRange(AreaMarkers, {22, 1, 4, -1, 26, true}, r));
    EXPECT_EQ(r.FromFret, 1);
    ASSERT_TRUE(ApplyFretRange(AreaMarkers, {18, 1, 4, 3, 25, true}, r));
    EXPECT_GE(r.FromFret, 1);
    EXPECT_EQ(r.ToFret, 18 - 3 - 1);
}

} // namespace
} // namespace qx::test

// The fretboard and scale diagram window over a test context: a guitar in
// standard tuning whose chord-tone tables are filled from theory here.
#include "neckfixture.h"

#include "foundation/errorlog.h"
#include "platform/recordingsurface.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "scales/frmscalediagram.h"
#include "scales/scalesmodule.h"
#include "shell/appcontext.h"
#include "tests/common/recordeddrawing.h"
#include "tests/common/windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QToolBar>

#include <cmath>
#include <cstdlib>

namespace qx::test {
namespace {

// The fixture is a six-string neck with 22 frets and one tuning built from kGuitar, with names N1
// to N6. The chord data is the major scale on root 0, and a loader hook lets loadWindow build
// frmScaleDiagram by its WindowName.
class ScaleWindow : public ::testing::Test, public WindowFixture {
protected:
    ScaleWindow() : WindowFixture(std::make_unique<RecordingMidi>())
    {
        FoundationContext &f = ctx->foundation;
        f.NumStrings = 6;
        f.NeckFretCount = 22;
        TuningRecord t;
        t.Name = "Standard";
        t.StringCount = 6;
        for (int s = 1; s <= 6; ++s) {
            // Tuning slots are indexed from 1 by string number while kGuitar is indexed from 0,
            // hence s − 1; slot 0 keeps its default.
            t.Notes[static_cast<size_t>(s)] = static_cast<int16_t>(kGuitar[static_cast<size_t>(s - 1)]);
            t.NoteNames[static_cast<size_t>(s)] = "N" + std::to_string(s);
        }
        f.TuningTable = {t};
        f.TuningCount = 1;
        ctx->chord.ChordData = ChordTones(kGuitar, 22, 0, kMajorScale);
        ctx->hooks.loaders[frmScaleDiagram::WindowName] = [](AppContext &c) -> QWidget * {
            return new frmScaleDiagram(c);
        };
    }
    // Loads the window through the context and returns null if the loader yields another type.
    // Otherwise it forces the cgw inputs from the fixture fields, with the width equal to the
    // span, and records drawing into drawn.
    frmScaleDiagram *open()
    {
        auto *w = dynamic_cast<frmScaleDiagram *>(ctx->loadWindow(frmScaleDiagram::WindowName));
        if (w) {
            w->adjustInputs([this](ScaleDiagramInputs &in) {
                in.cgwFirstFret = cgwFirst;
                in.cgwSpan = cgwSpan;
                in.cgwWidth = cgwSpan;
            });
            w->recordDrawingTo(&drawn);
        }
        return w;
    }
    void click(frmScaleDiagram *w, const std::string &tag) { w->Toolbar1_ButtonClick(tag); }
    void selectDots(frmScaleDiagram *w) { w->findChild<QRadioButton *>("optFormat_0")->click(); }
    // Rebuilds (string, fret) pairs from the recorded circles. Only circles coloured 215 or 0
    // count, so overlay rings are ignored. The string comes from the rounded (y1 + 18 − GridTop) /
    // StringSpacing, and the column from the rounded (x1 − GridLeft + 165) / FretWidth.
    std::vector<Tone> tones(const frmScaleDiagram *w) const
    {
        std::vector<Tone> out;
        const ScaleDiagramModel &m = w->model();
        const int frets = m.range.ToFret - m.range.FromFret + 1;
        for (const DrawOp &op : drawn.of(DrawOp::Circle)) {
            if (op.foreColor != 215 && op.foreColor != 0)
                continue;
            const int s = static_cast<int>(std::lround((op.y1 + 18 - m.GridTop) / m.StringSpacing));
            int c = static_cast<int>(std::lround((op.x1 - m.GridLeft + 165) / m.FretWidth));
            // A flipped neck counts its columns from the other end. Column 0 stays the open
            // string, and column c maps to fret c + FromFret − 1; for example FromFret 5 and c = 2
            // give fret 6.
            if (scalesModule(*ctx).ScaleDiagramFlipped)
                c = frets - c;
            out.push_back({s, c == 0 ? 0 : c + m.range.FromFret - 1});
        }
        return out;
    }
    // Lists every string 1 to 6 and fret 0 to 22 whose interval above root is a key of formula.
    // Open strings are always kept; other frets only within from to to. The double modulo keeps
    // negative intervals in range: ((−3) % 12 + 12) % 12 = 9.
    std::set<Tone> theory(const std::map<int, std::string> &formula, int root, int from, int to) const
    {
        std::set<Tone> out;
        for (int s = 1; s <= 6; ++s)
            for (int f = 0; f <= 22; ++f)
                if ((f == 0 || (f >= from && f <= to)) &&
                    formula.count(((kGuitar[static_cast<size_t>(s - 1)] + f - root) % 12 + 12) % 12))
                    out.insert({s, f});
        return out;
    }
    // Each recorded Clear is counted as one redraw.
    size_t redraws() const { return drawn.of(DrawOp::Clear).size(); }
    // Returns the error log's contents, or an empty string if no log file exists yet.
    std::string errorLog() const
    {
        const auto p = ctx->folders().findExisting(kErrorLogPath);
        return p ? readFile(*p) : std::string();
    }

    RecordingSurface drawn;
    // title feeds only the picture test, while cgwFirst and cgwSpan are applied to the inputs on
    // every open.
    std::string title = "C";
    int cgwFirst = 5;
    int cgwSpan = 4;
};

// On load the full neck, frets 1 to 22, shows in area 0. Clicking the size options writes no
// ChordSize preference and changes none of the shared diagram layout fields.
TEST_F(ScaleWindow, LoadShowsTheFullNeckAndLeavesSharedLayoutAlone)
{
    ctx->diagrams.DiagramRows = 2;
    ctx->diagrams.DiagramCols = 9;
    ctx->diagrams.DiagramOffsetX = 123;
    ctx->diagrams.DiagramOffsetY = 45;
    frmScaleDiagram *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle().toStdString(), "Fretboard and Scale Diagram");
    EXPECT_EQ(w->fretboardArea(), 0);
    EXPECT_EQ(w->model().range.FromFret, 1);
    EXPECT_EQ(w->model().range.ToFret, 22);
    EXPECT_EQ(ctx->getSetting("Preferences", "ChordSize", "unset"), "unset");
    w->Option7_Click(0);
    w->Option7_Click(1);
    EXPECT_EQ(ctx->getSetting("Preferences", "ChordSize", "unset"), "unset");
    EXPECT_EQ(ctx->diagrams.DiagramRows, 2);
    EXPECT_EQ(ctx->diagrams.DiagramCols, 9);
    EXPECT_EQ(ctx->diagrams.DiagramOffsetX, 123);
    EXPECT_EQ(ctx->diagrams.DiagramOffsetY, 45);
    // Picture 22 x 340 + 1140 wide and 6 x 355 + 1000 high; the window 9585 wide.
    EXPECT_NEAR(pixelsToTwips(w->picture()->width()), 8620, 20);
    EXPECT_NEAR(pixelsToTwips(w->picture()->height()), 3130, 20);
    EXPECT_NEAR(pixelsToTwips(w->width()), 9585, 20);
    // Saving waits for the image export; the overlay buttons for an overlay.
    EXPECT_FALSE(w->toolbarButton(1)->isEnabled());
    EXPECT_EQ(w->toolbarButton(1)->toolTip().toStdString(), "Not available in this version");
    EXPECT_FALSE(w->toolbarButton(5)->isVisible());
    EXPECT_FALSE(w->toolbarButton(6)->isVisible());
    // The TO group's marker is visible right after load.
    EXPECT_EQ(w->markerImage(true, 0)->isHidden(), false);
}

TEST_F(ScaleWindow, SizeOptionSetsTheWindowsOwnFontsAndFretCount)
{
    frmScaleDiagram *w = open();
    // p is a reference into the context, so each check reads the values the last Option7 click
    // set.
    const DiagramParams &p = ctx->diagrams.ScaleWindowParams;
    struct Case {
        int16_t index;
        int width;
        int16_t label, name, fret, spare;
        float f1, f2;
        int16_t numFrets;
    } cases[] = {
        {0, 4, 10, 10, 10, 8, 1.4f, 1.7f, 5},
        {1, 6, 7, 7, 7, 6, 1.4f, 2.0f, 6},
        {2, 5, 6, 6, 6, 6, 2.0f, 2.2f, 5},
    };
    for (const Case &c : cases) {
        cgwSpan = c.width;
        w->Option7_Click(c.index);
        EXPECT_EQ(p.LabelFontSize, c.label) << c.index;
        EXPECT_EQ(p.ChordNameFontSize, c.name) << c.index;
        EXPECT_EQ(p.FretPositionFontSize, c.fret) << c.index;
        EXPECT_EQ(p.SpareFontSize, c.spare) << c.index;
        EXPECT_FLOAT_EQ(p.ScaleFactor1, c.f1);
        EXPECT_FLOAT_EQ(p.ScaleFactor2, c.f2);
        EXPECT_EQ(w->NumFrets, c.numFrets) << c.index;
        // ShowFormId is set only for size 0, ShowIntervals for every size but 2, and ShowChordName
        // for none.
        EXPECT_EQ(p.ShowFormId != 0, c.index == 0);
        EXPECT_EQ(p.ShowIntervals != 0, c.index != 2);
        EXPECT_EQ(p.ShowChordName, 0);
    }
    EXPECT_EQ(ctx->getSetting("Preferences", "ChordSize", "unset"), "unset");
}

TEST_F(ScaleWindow, EachRangeShowsTheTonesTheoryPutsThere)
{
    frmScaleDiagram *w = open();
    selectDots(w);
    auto got = tones(w);
    EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), theory(kMajorScale, 0, 1, 22));
    drawn.ops.clear();
    // Area 1 is the span from cgwFirst: frets 5 to 5 + 4 − 1 = 8. Only tones in that range, plus
    // open strings, are drawn, and the picture shrinks to about 2500 twips.
    w->optFretboardArea_Click(1);
    got = tones(w);
    EXPECT_EQ(w->model().range.FromFret, 5);
    EXPECT_EQ(w->model().range.ToFret, 8);
    EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), theory(kMajorScale, 0, 5, 8));
    EXPECT_TRUE(w->markerImage(false, 0)->isHidden());
    EXPECT_FALSE(w->toolbarButton(8)->isEnabled());
    EXPECT_NEAR(pixelsToTwips(w->picture()->width()), 2500, 20);
    // An A major chord after a change in the main window.
    ctx->chord.ChordData = ChordTones(kGuitar, 22, 9, kMajorTriad);
    drawn.ops.clear();
    w->optFretboardArea_Click(w->fretboardArea());
    got = tones(w);
    EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), theory(kMajorTriad, 9, 5, 8));
}

TEST_F(ScaleWindow, MarkerDragMovesOnlyItsImageAndTheReleaseRedrawsOnce)
{
    frmScaleDiagram *w = open();
    selectDots(w);
    const auto before = redraws();
    // FROM marker of string 2 dragged to column 4 in small steps.
    for (int i = 0; i < 10; ++i)
        w->markerMove(false, 2, 1, 135.5);
    EXPECT_EQ(redraws(), before);
    EXPECT_EQ(w->model().markers.FromLimit[2], -1);
    drawn.ops.clear();
    // The release commits the drag. Exactly one redraw follows, FromLimit becomes 3, and string 2
    // then shows only frets above 3.
    w->markerUp(false, 2);
    EXPECT_EQ(redraws(), 1u);
    (void)before;
    EXPECT_EQ(w->model().markers.FromLimit[2], 3);
    EXPECT_NEAR(pixelsToTwips(w->markerImage(false, 2)->x()), 1445, 20);
    for (const Tone &t : tones(w)) {
        if (t.string == 2) {
            EXPECT_GT(t.fret, 3);
        }
    }
    // The TO group one column left of its place past the 22nd fret: every
    // string stops at 22.
    w->markerMove(true, 0, 1, -340);
    w->markerUp(true, 0);
    for (int s = 0; s <= 6; ++s)
        EXPECT_EQ(w->model().markers.ToLimit[s], 22);
    // Double-click resets one string; the release that follows changes nothing more.
    w->markerDoubleClick(false, 2);
    EXPECT_EQ(w->model().markers.FromLimit[2], -1);
    const auto afterDouble = redraws();
    w->markerUp(false, 2);
    EXPECT_EQ(redraws(), afterDouble);
    // Markers range follows the groups.
    w->optFretboardArea_Click(2);
    EXPECT_EQ(w->model().range.FromFret, 1);
    EXPECT_EQ(w->model().range.ToFret, 21);
    w->optFretboardArea_Click(0);
    click(w, "RESET_HL");
    w->optFretboardArea_Click(2);
    EXPECT_EQ(w->model().range.ToFret, 25);
    EXPECT_EQ(w->model().markers.ToLimit[0], 26);
}

// The markers stand inside the picture of the full neck, where they can be
// seen and taken, on necks shorter and longer than the 24-fret layout: after
// loading, after the toolbar's reset and after a double-click. Standing at
// the end they still exclude no fret of the neck.
TEST_F(ScaleWindow, MarkerImagesLieWithinThePicture)
{
    // Each neck length gets fresh chord data and a new window, which is closed at the end of the
    // pass.
    for (int frets : {18, 22, 23, 24}) {
        SCOPED_TRACE(frets);
        ctx->foundation.NeckFretCount = static_cast<int16_t>(frets);
        ctx->chord.ChordData = ChordTones(kGuitar, frets, 0, kMajorScale);
        frmScaleDiagram *w = open();
        ASSERT_NE(w, nullptr);
        w->show();
        QApplication::processEvents();
        // Checks both groups, where index 0 is the group marker and 1 to 6 the strings. Only
        // visible images must lie fully within the picture's rect.
        auto allInside = [&](const char *when) {
            const QRect picture = w->picture()->rect();
            for (bool to : {false, true})
                for (int s = 0; s <= 6; ++s) {
                    const QWidget *img = w->markerImage(to, s);
                    if (img->isVisible()) {
                        EXPECT_TRUE(picture.contains(img->geometry()))
                            << when << ": " << img->objectName().toStdString() << " at " << img->x() << ", picture "
                            << picture.width() << " wide";
                    }
                }
        };
        // Loaded: the group markers show; the full neck shows every marker.
        EXPECT_EQ(w->model().markers.ToLimit[0], 25);
        allInside("loaded");
        w->optFretboardArea_Click(0);
        allInside("full neck");
        // Released where it stands, the TO group excludes no fret.
        w->markerUp(true, 0);
        EXPECT_GT(w->model().markers.ToLimit[0], frets);
        allInside("released in place");
        click(w, "RESET_HL");
        allInside("reset");
        w->markerDoubleClick(true, 2);
        w->markerUp(true, 2);
        EXPECT_GT(w->model().markers.ToLimit[2], frets);
        allInside("string marker double-clicked");
        w->close();
        // Processing events lets the close finish before the next neck's window is opened.
        QApplication::processEvents();
    }
}

// The open-string names, painted on the picture, stand whole beside the
// strings' FROM markers: no ink of a name lies under a marker, and every
// string has its name left of its marker.
TEST_F(ScaleWindow, OpenStringNamesStandClearOfTheStartMarkers)
{
    // Names with primes and commas give the name-to-marker spacing some real ink to measure.
    const char *names[6] = {"e'", "B", "G", "D", "A,", "E,"};
    for (int s = 1; s <= 6; ++s)
        ctx->foundation.TuningTable[0].NoteNames[static_cast<size_t>(s)] = names[s - 1];
    frmScaleDiagram *w = open();
    ASSERT_NE(w, nullptr);
    // With recording off, drawing reaches the real picture, whose image is read back below.
    w->recordDrawingTo(nullptr);
    w->show();
    w->optFretboardArea_Click(0);
    QApplication::processEvents();
    if (const char *shots = std::getenv("QX_SHOTS_DIR"))
        w->grab().save(QString::fromLocal8Bit(shots) + "/scale_string_names.png");
    const QImage img = w->picture()->image();
    // A pixel counts as ink when its gray level is below 96.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 96; };
    for (int s = 1; s <= 6; ++s) {
        const QWidget *marker = w->markerImage(false, s);
        ASSERT_TRUE(marker->isVisible()) << s;
        const QRect r = marker->geometry();
        // under counts ink inside the marker's rect. beside counts ink left of the marker in the
        // same rows, so a name that is present but hidden under the marker fails both checks.
        int under = 0, beside = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                under += dark(x, y);
            for (int x = 0; x < r.left(); ++x)
                beside += dark(x, y);
        }
        EXPECT_EQ(under, 0) << names[s - 1];
        EXPECT_GT(beside, 0) << names[s - 1];
    }
}

TEST_F(ScaleWindow, OverlayCommandsSetShowHideAndSwap)
{
    frmScaleDiagram *w = open();
    selectDots(w);
    // SETOL turns the overlay on and shows buttons 5 and 6. Because the kept formula equals the
    // current one, every scale tone gets a ring coloured 49152.
    click(w, "SETOL");
    EXPECT_TRUE(w->model().OverlayOn);
    EXPECT_TRUE(w->toolbarButton(5)->isVisible());
    EXPECT_TRUE(w->toolbarButton(5)->isChecked());
    EXPECT_TRUE(w->toolbarButton(6)->isVisible());
    // The same formula twice: every tone gets a common-note ring.
    auto ringCount = [&] {
        return qx::test::drawn(drawn, DrawOp::Circle, [](const DrawOp &o) { return o.foreColor == 49152; }).size();
    };
    EXPECT_EQ(ringCount(), theory(kMajorScale, 0, 1, 22).size());
    drawn.ops.clear();
    // OVRLAY toggles the overlay: off removes every ring and hides button 6, and on again restores
    // them.
    click(w, "OVRLAY");
    EXPECT_FALSE(w->model().OverlayOn);
    EXPECT_FALSE(w->toolbarButton(6)->isVisible());
    EXPECT_EQ(ringCount(), 0u);
    drawn.ops.clear();
    click(w, "OVRLAY");
    EXPECT_EQ(ringCount(), theory(kMajorScale, 0, 1, 22).size());
    // A new formula in front, the kept one behind; swapped, the kept one first.
    ctx->chord.ChordData = ChordTones(kGuitar, 22, 9, kMinorPentatonic);
    drawn.ops.clear();
    w->optFretboardArea_Click(0);
    // A minor pentatonic (A C D E G) lies wholly inside C major, so every one of its tones is a
    // common note and gets a ring.
    EXPECT_EQ(ringCount(), theory(kMinorPentatonic, 9, 1, 22).size());
    click(w, "SWP_OVRLAY");
    EXPECT_TRUE(w->model().OverlaySwapped);
}

TEST_F(ScaleWindow, HideShowMarkersAndFlipKeepTheRange)
{
    frmScaleDiagram *w = open();
    click(w, "HL");
    EXPECT_TRUE(w->markerImage(true, 3)->isHidden());
    EXPECT_TRUE(w->markerImage(false, 0)->isHidden());
    click(w, "HL");
    EXPECT_FALSE(w->markerImage(true, 3)->isHidden());
    // Markers 3 to 9 on a flipped 22-fret neck: frets 14 to 18.
    ScaleDiagramModel &m = w->model();
    m.markers.FromLimit[0] = 3;
    m.markers.ToLimit[0] = 9;
    w->optFretboardArea_Click(2);
    EXPECT_EQ(m.range.FromFret, 4);
    EXPECT_EQ(m.range.ToFret, 8);
    click(w, "FLR");
    EXPECT_TRUE(scalesModule(*ctx).ScaleDiagramFlipped);
    EXPECT_EQ(w->fretboardArea(), 2);
    EXPECT_EQ(m.range.FromFret, 22 - 9 + 1);
    EXPECT_EQ(m.range.ToFret, 22 - 3 - 1);
    // The flip outlives the window.
    w->close();
    QApplication::processEvents();
    frmScaleDiagram *again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(scalesModule(*ctx).ScaleDiagramFlipped);
    selectDots(again);
    const auto got = tones(again);
    EXPECT_EQ(std::set<Tone>(got.begin(), got.end()), theory(kMajorScale, 0, 1, 22));
}

TEST_F(ScaleWindow, HidingTheControlStripMovesThePictureUpAndTheWindowFollows)
{
    frmScaleDiagram *w = open();
    auto *toggle = w->findChild<ImageControl *>("imgShowHide");
    ASSERT_NE(toggle, nullptr);
    const double pictureHeight = pixelsToTwips(w->picture()->height());
    // Hiding the strip moves the picture from 1395 up to 420. The window height follows as picture
    // top plus picture height plus 1145, and the width stays 9585.
    emit toggle->clicked();
    EXPECT_TRUE(w->findChild<QWidget *>("frmNetCtrl")->isHidden());
    EXPECT_TRUE(w->findChild<QWidget *>("fraFBAreaCtrl")->isHidden());
    EXPECT_NEAR(pixelsToTwips(w->picture()->y()), 420, 20);
    EXPECT_NEAR(pixelsToTwips(w->height()), 420 + pictureHeight + 1145, 30);
    EXPECT_EQ(toggle->toolTip().toStdString(), "Show Fretboard Diagram Controls");
    emit toggle->clicked();
    EXPECT_FALSE(w->findChild<QWidget *>("frmNetCtrl")->isHidden());
    EXPECT_NEAR(pixelsToTwips(w->picture()->y()), 1395, 20);
    EXPECT_NEAR(pixelsToTwips(w->height()), 1395 + pictureHeight + 1145, 30);
    EXPECT_NEAR(pixelsToTwips(w->width()), 9585, 20);
}

TEST_F(ScaleWindow, SavingGoesThroughTheImageExportAndCopyToTheClipboard)
{
    std::string name, companion;
    QImage saved;
    // The hook captures the name, the companion and the image, and also makes save button 1
    // enabled.
    ctx->hooks.SaveDiagramImage = [&](AppContext &, const std::string &n, const std::string &c, const QImage &p) {
        name = n;
        companion = c;
        saved = p;
    };
    frmScaleDiagram *w = open();
    EXPECT_TRUE(w->toolbarButton(1)->isEnabled());
    // Trailing spaces are dropped and each "/" becomes "_slash_" in the saved name.
    w->model().CurrentSCD.ChordName = "C/E/G                         ";
    click(w, "SBM");
    EXPECT_EQ(name, "C_slash_E_slash_G");
    EXPECT_EQ(companion, "LastScale");
    EXPECT_EQ(saved.size(), w->picture()->image().size());
    // C2C puts an image of the picture's size on the system clipboard.
    click(w, "C2C");
    EXPECT_EQ(QApplication::clipboard()->image().size(), w->picture()->image().size());
}

TEST_F(ScaleWindow, AFailureIsLoggedAndTheWindowGoesOn)
{
    frmScaleDiagram *w = open();
    // An octave range needs the tuning; without one the drawing fails.
    ctx->foundation.TuningTable.clear();
    w->findChild<QRadioButton *>("optScaleCtrl_0")->click();
    EXPECT_NE(errorLog().find("frmScaleDiagram"), std::string::npos);
    ctx->foundation.TuningTable = {TuningRecord{}};
    ctx->foundation.TuningTable[0].StringCount = 6;
    for (int s = 1; s <= 6; ++s)
        ctx->foundation.TuningTable[0].Notes[static_cast<size_t>(s)] =
            static_cast<int16_t>(kGuitar[static_cast<size_t>(s - 1)]);
    w->findChild<QRadioButton *>("optScaleCtrl_4")->click();
    selectDots(w);
    EXPECT_FALSE(tones(w).empty());
}

} // namespace
} // namespace qx::test

namespace qx::test {
namespace {

// What the player sees: the picture itself, painted. With QX_SHOTS_DIR set
// the window is also written there as PNG files at each stage.
TEST_F(ScaleWindow, PictureShowsRootsInRedAndTheSpanNetInOrange)
{
    const char *shots = std::getenv("QX_SHOTS_DIR");
    frmScaleDiagram *w = open();
    w->recordDrawingTo(nullptr);
    w->adjustInputs([this](ScaleDiagramInputs &in) {
        in.chordTitle = title;
        in.cgwFirstFret = cgwFirst;
        in.cgwSpan = cgwSpan;
    });
    w->show();
    auto shot = [&](const char *name) {
        QApplication::processEvents();
        if (shots)
            w->grab().save(QString::fromLocal8Bit(shots) + "/" + name + ".png");
    };
    shot("scale_loaded");
    // Format "Dots": C on string 2 fret 1 is a root.
    w->findChild<QRadioButton *>("optFormat_0")->click();
    const QImage img = w->picture()->image();
    const ScaleDiagramModel &m = w->model();
    const double R = ctx->diagrams.DotRadius;
    // The probe lies 1.3 dot radii left of fret 1's column line (+5) and 18 above string 2's line,
    // inside the root dot for C.
    const double x = m.GridLeft + 1 * m.FretWidth + 5 - 1.3 * R, y = m.GridTop + 2 * m.StringSpacing - 18;
    const QColor root = img.pixelColor(twipsToPixels(x), twipsToPixels(y));
    EXPECT_GT(root.red(), 180);
    EXPECT_LT(root.green(), 60);
    w->findChild<QRadioButton *>("optFormat_2")->click();

    // Span 2 joins neighbouring scale tones with orange lines.
    auto *span = w->findChild<UpDown *>("udSpan");
    ASSERT_NE(span, nullptr);
    span->setValue(2);
    EXPECT_EQ(w->findChild<QLabel *>("Label4")->text().toStdString(), "Frets: 2");
    const QImage net = w->picture()->image();
    int orange = 0;
    for (int py = 0; py < net.height(); ++py)
        for (int px = 0; px < net.width(); ++px) {
            const QColor c = net.pixelColor(px, py);
            // Only exact 240, 164, 21 pixels count as the orange net, and more than 50 of them are
            // needed.
            orange += c.red() == 240 && c.green() == 164 && c.blue() == 21;
        }
    EXPECT_GT(orange, 50);
    span->setValue(1);
    // The span label is singular for one fret and plural otherwise.
    EXPECT_EQ(w->findChild<QLabel *>("Label4")->text().toStdString(), "Fret: 1");
    span->setValue(2);

    click(w, "SETOL");
    title = "Am";
    ctx->chord.ChordData = ChordTones(kGuitar, 22, 9, kMinorPentatonic);
    w->optFretboardArea_Click(0);
    shot("scale_overlay_span");
    // The FROM group is moved four columns right and the TO group six columns left, each committed
    // by its release. Then the neck is flipped, with a shot at each stage.
    for (int i = 0; i < 4; ++i)
        w->markerMove(false, 0, 1, 340);
    w->markerUp(false, 0);
    for (int i = 0; i < 6; ++i)
        w->markerMove(true, 0, 1, -340);
    w->markerUp(true, 0);
    shot("scale_markers_moved");
    click(w, "FLR");
    shot("scale_flipped");
    EXPECT_TRUE(scalesModule(*ctx).ScaleDiagramFlipped);
}

} // namespace
} // namespace qx::test

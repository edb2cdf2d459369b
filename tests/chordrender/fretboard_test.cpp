// The whole-neck grid and diagram of the fretboard and scale window.
#include "theory/encoding.h"
#include "chord/fretboard.h"
#include "foundation/numbers.h"
#include "resources/pictures.h"
#include "rendertest.h"

namespace qx {
namespace {

using test::tw;

constexpr double OX = 600, OY = 300, FS = 340, SS = 355;

class Neck : public test::RenderFixture {
protected:
    Neck()
    {
        params.NutColor = "0";
        params.GridColor = "0";
        // SpareValue1 at -1 keeps open-string tones in the diagram. DotsAndCirclesSitByTheirFrets
        // sets it to 0 and expects them left out.
        params.SpareValue1 = -1;
        params.ChordNameFontSize = 12;
        // The first entry holds only the note B. The entries for intervals 1, 3 and 5 carry C#, E#
        // and G#. DotPictureName reads these note names for styles 4 and 5, so label "1" becomes
        // "rDotC#.bmp".
        env.formulaBar.entries = {{"", "", "B"}, {"1", "1", "C#"}, {"3", "1", "E#"}, {"5", "1", "G#"}};
        // Records every requested name in call order. It returns the fixture's picture only for
        // "dot1.bmp" or "rdotc#.bmp", compared in lower case. Any other name gets nullptr, and the
        // diagram then paints a plain disc instead.
        env.dotPictures = [this](const std::string &name) -> const QImage * {
            requested.push_back(name);
            return LowerCase(name) == "dot1.bmp" || LowerCase(name) == "rdotc#.bmp" ? &picture : nullptr;
        };
        // The lambda only reads picture when it is called, so the picture can be filled in after
        // the lambda is installed.
        picture = QImage(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    // Draws the whole-neck grid from startFret to endFret. The width (strings - 1) * 340 and the
    // height strings * 355 repeat FS and SS as literals.
    void grid(int startFret, int endFret, int strings = 6)
    {
        std::string v;
        float ox = OX, oy = OY;
        gDrawFretboardGrid(env, surface, v, params, static_cast<int16_t>(endFret), static_cast<int16_t>(startFret),
                           static_cast<int16_t>(strings), FS, SS, (strings - 1) * 340.f, strings * 355.f, ox, oy);
    }
    // Draws the tone diagram with 12 frets from fret 1 by default. The grid width passed is 5 *
    // 340, so its centre lies 850 right of the origin. Afterwards it keeps the origin and the
    // voicing exactly as the call left them, because the call can move the origin and rewrite the
    // voicing.
    void tones(std::string voicing, std::string intervals, int frets = 12, int startFret = 1, std::string name = "",
               bool incomplete = false)
    {
        float ox = OX, oy = OY;
        gDrawFretboardDiagram(env, surface, voicing, intervals, name, 0, static_cast<int16_t>(startFret), 6, 1, params,
                              static_cast<int16_t>(frets), 6, FS, SS, 5 * 340.f, 6 * 355.f, incomplete, ox, oy);
        lastOrigin = {ox, oy};
        lastVoicing = voicing;
    }
    std::vector<DrawOp> verticalAt(double x) const { return test::linesDownAt(surface, x); }

    DiagramParams params;
    QImage picture;
    std::vector<std::string> requested;
    std::pair<float, float> lastOrigin;
    std::string lastVoicing;
};

// Frets run along x at FS apart and strings along y at SS apart. The panel starts one string row
// below OY, and fret numbers hang under the bottom string.
TEST_F(Neck, GridNormalOrientation)
{
    int shown = 0;
    // The window hook is expected to be called exactly once per grid draw.
    env.showFretboardWindow = [&] { ++shown; };
    grid(1, 12);
    EXPECT_EQ(shown, 1);
    const auto panel = surface.of(DrawOp::FilledBox);
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].fillColor, 15794175);
    EXPECT_DOUBLE_EQ(panel[0].x1, OX);
    EXPECT_DOUBLE_EQ(panel[0].y1, OY + SS);
    EXPECT_DOUBLE_EQ(panel[0].x2, OX + 12 * FS);
    EXPECT_DOUBLE_EQ(panel[0].y2, OY + 6 * SS);
    // The nut: five segments at column 0, 4 pixels wide.
    const auto nut = verticalAt(OX);
    ASSERT_EQ(nut.size(), 5u);
    EXPECT_EQ(nut[0].drawWidth, 4);
    // Fret 7 at column 7, its number at the left edge of its cell under the neck.
    EXPECT_EQ(verticalAt(OX + 7 * FS).size(), 5u);
    // The number is printed with a leading space. Its x is fret 6's line (OX + 2040), which is the
    // left edge of fret 7's cell. Its y is half a string spacing below the bottom string.
    const DrawOp *seven = surface.findText(" 7");
    ASSERT_NE(seven, nullptr);
    EXPECT_DOUBLE_EQ(seven->x1, OX + 6 * FS);
    EXPECT_DOUBLE_EQ(seven->y1, OY + 6 * SS + SS / 2);
    EXPECT_DOUBLE_EQ(seven->fontSize, 10);
    // Strings from the nut to the last fret.
    int strings = 0;
    // A horizontal line that runs from the nut to fret 12's line counts as a string. There must be
    // six.
    for (const DrawOp &op : surface.of(DrawOp::Line))
        if (op.y1 == op.y2 && op.x1 == OX && op.x2 == OX + 12 * FS)
            ++strings;
    EXPECT_EQ(strings, 6);
}

// When flipped, fret f's line lies at OX + (21 - f) * FS for 22 frets. The nut is therefore at
// column 21, fret 22 at OX - FS, and fret 1's number at column 20.
TEST_F(Neck, MirroredGridMovesItsPanelWithIt)
{
    env.ScaleDiagramFlipped = true;
    // With these settings the nut is 6 pixels wide, against the 4 seen in the unflipped grid.
    params.BoldMarks = -1;
    grid(1, 22);
    const auto nut = verticalAt(OX + 21 * FS);
    ASSERT_EQ(nut.size(), 5u);
    EXPECT_EQ(nut[0].drawWidth, 6);
    EXPECT_EQ(verticalAt(OX - FS).size(), 5u); // fret 22
    const DrawOp *one = surface.findText(" 1");
    ASSERT_NE(one, nullptr);
    EXPECT_DOUBLE_EQ(one->x1, OX + 20 * FS);
    // The panel spans the grid: from fret 22's line to the nut.
    const auto panel = surface.of(DrawOp::FilledBox);
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_DOUBLE_EQ(panel[0].x1, OX - FS);
    EXPECT_DOUBLE_EQ(panel[0].x2, OX + 21 * FS);
}

TEST_F(Neck, ShortFifthStringOfABanjo)
{
    // String 5 starts at fret 5. The nut and fret segments between string rows 4 and 5 must be
    // missing up to fret 4 and present from fret 5 on.
    foundation.StringFirstFret[5] = 5;
    grid(1, 22, 5);
    // Between strings 4 and 5: the short nut at fret 5's line, fret segments from fret 5 on.
    auto inGap45 = [&](double x) {
        for (const DrawOp &op : verticalAt(x))
            if (op.y1 == OY + 4 * SS && op.y2 == OY + 5 * SS)
                return true;
        return false;
    };
    EXPECT_FALSE(inGap45(OX));
    for (int f = 1; f <= 4; ++f)
        EXPECT_FALSE(inGap45(OX + f * FS)) << f;
    EXPECT_TRUE(inGap45(OX + 5 * FS));
    EXPECT_TRUE(inGap45(OX + 6 * FS));
    bool string5 = false;
    for (const DrawOp &op : surface.of(DrawOp::Line))
        string5 |= op.y1 == OY + 5 * SS && op.y2 == op.y1 && op.x1 == OX + 5 * FS;
    EXPECT_TRUE(string5);
    EXPECT_NE(surface.findText(" 3"), nullptr); // every fret number is printed

    // Clears the recorded ops so that the next checks see only the second draw.
    surface.ops.clear();
    // When the grid ends at fret 4, before string 5 begins, no line is drawn on string 5's row at
    // all.
    grid(1, 4, 5);
    for (const DrawOp &op : surface.of(DrawOp::Line))
        EXPECT_FALSE(op.y1 == OY + 5 * SS && op.y2 == op.y1) << "string 5 drawn";
}

TEST_F(Neck, DotsAndCirclesSitByTheirFrets)
{
    // C major tones: string 5 fret 3 (root), string 4 fret 2 (3), string 3 open (5).
    tones(":53:42:30", ":1:3:5");
    // The centre sits 1.3 radii left of the fret line, plus 5. For fret 3 that is 600 + 1020 + 5 -
    // 136.5 = 1488.5. It is raised 18 above the string row, and the radius grows by 18 to 123.
    const double R = 105;
    EXPECT_EQ(state.DotRadius, 105);
    const auto c = surface.of(DrawOp::Circle);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_DOUBLE_EQ(c[0].x1, OX + 3 * FS + 5 - 1.3 * R);
    EXPECT_DOUBLE_EQ(c[0].y1, OY + 5 * SS - 18);
    EXPECT_DOUBLE_EQ(c[0].r, R + 18);
    EXPECT_EQ(c[0].fillColor, 215);
    EXPECT_EQ(c[0].fillStyle, FillSolid);
    EXPECT_EQ(c[1].foreColor, 0);
    // The open string at the nut: a ring left of it.
    EXPECT_DOUBLE_EQ(c[2].x1, OX - 60 - 1.3 * R);
    EXPECT_EQ(c[2].fillStyle, FillTransparent);
    // The call rewrites the caller's voicing: the leading ":" is dropped and a trailing one is
    // added.
    EXPECT_EQ(lastVoicing, "53:42:30:");

    surface.ops.clear();
    params.SpareValue1 = 0;
    tones(":53:42:30", ":1:3:5");
    EXPECT_EQ(surface.of(DrawOp::Circle).size(), 2u); // open tones are left out
}

TEST_F(Neck, CirclesStyleMirroredAndSharedTones)
{
    // Style 3 draws outline rings, 2 pixels wide and unfilled. When flipped with 12 frets, fret
    // 3's line is at column 12 - 3 = 9, and the ring sits 45 left of it.
    params.ShowDots = 3;
    env.ScaleDiagramFlipped = true;
    tones(":53", ":1");
    auto c = surface.of(DrawOp::Circle);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_DOUBLE_EQ(c[0].x1, OX + (12 - 3) * FS - 45 - 1.3 * 105);
    EXPECT_EQ(c[0].drawWidth, 2);
    EXPECT_EQ(c[0].fillStyle, FillTransparent);

    surface.ops.clear();
    env.ScaleDiagramFlipped = false;
    // Style 99 draws 3-pixel rings. The fretted tone is centred 25 left of its fret line and the
    // open tone 36 left of the nut.
    params.ShowDots = 99;
    tones(":53:30", ":1:5");
    c = surface.of(DrawOp::Circle);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].foreColor, 49152);
    EXPECT_EQ(c[0].drawWidth, 3);
    EXPECT_DOUBLE_EQ(c[0].x1, OX + 3 * FS - 25 - 1.3 * 105);
    EXPECT_DOUBLE_EQ(c[1].x1, OX - 36 - 1.3 * 105);

    surface.ops.clear();
    // Style 7 draws no circles for a tone.
    params.ShowDots = 7;
    tones(":53", ":1");
    EXPECT_TRUE(surface.of(DrawOp::Circle).empty());
}

TEST_F(Neck, PictureStylesNameTheirPicturesAndMissingOnesBecomeDiscs)
{
    // Picture style 2 asks for Dot<label>.bmp, and the slash label becomes DotAddB.bmp. Only Dot1
    // exists here, so one picture and two discs are drawn.
    params.ShowDots = 2;
    tones(":53:42:63", ":1:3:/3");
    EXPECT_EQ(requested, (std::vector<std::string>{"Dot1.bmp", "Dot3.bmp", "DotAddB.bmp"}));
    const auto pics = surface.of(DrawOp::Picture);
    ASSERT_EQ(pics.size(), 1u);
    // The picture's corner is 275 left of fret 3's line and 127.5 above the string row. A disc's
    // centre is that corner plus 120 on both axes.
    EXPECT_DOUBLE_EQ(pics[0].x1, OX + 3 * FS - 275);
    EXPECT_DOUBLE_EQ(pics[0].y1, OY + 5 * SS - 127.5);
    // The two missing pictures: plain discs in the label's colour, the drawing goes on.
    const auto discs = surface.of(DrawOp::Circle);
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_EQ(discs[0].fillColor, 0);
    EXPECT_EQ(discs[0].fillStyle, FillSolid);
    EXPECT_DOUBLE_EQ(discs[0].x1, OX + 2 * FS - 275 + 120);
    EXPECT_DOUBLE_EQ(discs[0].y1, OY + 4 * SS - 127.5 + 120);
    EXPECT_EQ(discs[1].fillColor, 1418480);
    // Pictures missing from the caller's own lookup are not logged.
    EXPECT_TRUE(log().empty());

    struct Case {
        int style;
        const char *label, *name;
    };
    // Style 1 adds "ht", and style 4 uses the formula bar's note with "r" for the root. Style 5
    // combines both prefixes. A label with spaces is trimmed, and slash labels give AddB. A label
    // with no formula entry, or style 0, gives an empty name.
    const Case cases[] = {{1, "b7", "htDotb7.bmp"},
                          {1, "/5", "htDotAddB.bmp"},
                          {2, " 9 ", "Dot9.bmp"},
                          {4, "1", "rDotC#.bmp"},
                          {4, "3", "DotE#.bmp"},
                          {4, "/3", "DotAddB.bmp"},
                          {5, "1", "rhtDotC#.bmp"},
                          {5, "5", "htDotG#.bmp"},
                          {5, "b9", ""},
                          {0, "1", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(DotPictureName(c.style, c.label, env.formulaBar), c.name) << c.style << c.label;
}

TEST_F(Neck, NutOrCapoTonesUseTheCloserPictureOffset)
{
    params.ShowDots = 4;
    // A tone on string 5's capo fret (3) uses a 300 offset instead of 275.
    env.CapoFretOffset[5] = 3;
    tones(":53", ":1");
    const auto pics = surface.of(DrawOp::Picture);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_DOUBLE_EQ(pics[0].x1, OX + 3 * FS - 300);
}

TEST_F(Neck, EarlyEnds)
{
    // Empty voicing and labels draw nothing.
    tones(":", "");
    EXPECT_TRUE(surface.ops.empty());
    // The empty field after ":53" stops the drawing after one tone.
    tones(":53::42", ":1:3:5");
    EXPECT_EQ(surface.of(DrawOp::Circle).size(), 1u);
    surface.ops.clear();
    // Labels running out after "1" stop the drawing at one tone.
    tones(":53:42", ":1");
    EXPECT_EQ(surface.of(DrawOp::Circle).size(), 1u);
    surface.ops.clear();
    // The field "4" has no fret, so the drawing stops after the first tone without writing to the
    // log.
    tones(":53:4", ":1:3");
    EXPECT_EQ(surface.of(DrawOp::Circle).size(), 1u);
    EXPECT_TRUE(log().empty());
    surface.ops.clear();
    tones(":53:42", ":1:3"); // no final ":" in the labels: both drawn
    EXPECT_EQ(surface.of(DrawOp::Circle).size(), 2u);
}

TEST_F(Neck, CapoBarOverTheFirstFretShown)
{
    // Every string has capo offset 1, so the bar spans all six strings at the first fret shown.
    for (int s = 1; s <= 6; ++s)
        env.CapoFretOffset[static_cast<size_t>(s)] = 1;
    params.ShowCapoGraphic = -1;
    // The name line moves the origin up; the bar stays on the strings.
    params.ShowChordName = -1;
    params.ScaleFactor2 = 1.0f;
    tones(":53", ":1", 12, 1, "C");
    ASSERT_NE(surface.findText("C"), nullptr);
    std::vector<DrawOp> bar;
    // The bar is picked out from other filled boxes by its fill value. Each string gets its own
    // box, running from 330 to 400 left of fret 2's line.
    for (const DrawOp &op : surface.of(DrawOp::FilledBox))
        if (op.fillColor == 8388736)
            bar.push_back(op);
    ASSERT_EQ(bar.size(), 6u);
    double top = 1e9, bottom = -1e9;
    for (const DrawOp &b : bar) {
        top = std::min({top, b.y1, b.y2});
        bottom = std::max({bottom, b.y1, b.y2});
        EXPECT_DOUBLE_EQ(b.x1, OX + 2 * FS - 330);
        EXPECT_DOUBLE_EQ(b.x2, OX + 2 * FS - 400);
    }
    // The bar reaches 0.167 of a string spacing beyond the top and bottom strings.
    EXPECT_NEAR(top, OY + SS - 0.167 * SS, 1e-9);
    EXPECT_NEAR(bottom, OY + 6 * SS + 0.167 * SS, 1e-9);
}

TEST_F(Neck, NameLineIsDerivedForUserModifiedChords)
{
    FormulaRecord minor;
    minor.Type = 4;
    minor.Names[1] = "m";
    minor.Intervals = "1:b3:5";
    gEncryptSglFormula("1:b3:5", minor.Encodings);
    // Fills the formula table that the name derivation looks up.
    formulas.assign({FormulaRecord{}, minor, FormulaRecord{}}, 2);
    env.chordWindow.IncompleteChords = true;
    params.ShowChordName = -1;
    params.ScaleFactor2 = 1.0f;
    // Root, minor third and a root an octave up, no fifth.
    tones(":53:41:35", ":1:b3:1", 12, 1, "C#user mod");
    const std::string name = "C#m (no 5th)";
    const DrawOp *line = surface.findText(name);
    ASSERT_NE(line, nullptr);
    // The name is centred on 850, half the 1700 grid width. It sits at OY + 50 - SS, and the
    // origin returned to the caller moves to that same height.
    EXPECT_DOUBLE_EQ(line->x1, OX + 850 - tw(name, 12) / 2);
    EXPECT_DOUBLE_EQ(line->y1, OY + 50 - SS);
    EXPECT_FLOAT_EQ(lastOrigin.second, static_cast<float>(OY + 50 - SS));
}

TEST_F(Neck, NameLineOffKeepsTheOriginForTheNextPass)
{
    // With ShowChordName left off, no name is printed and the origin comes back unchanged.
    tones(":53", ":1", 12, 1, "C");
    EXPECT_FLOAT_EQ(lastOrigin.first, static_cast<float>(OX));
    EXPECT_FLOAT_EQ(lastOrigin.second, static_cast<float>(OY));
    EXPECT_EQ(surface.findText("C"), nullptr);
}

TEST_F(Neck, PictureCacheLoadsEachNameOnce)
{
    int loads = 0;
    // A name that fails to load still counts as looked up. The second miss does not call the
    // loader again.
    DotPictureCache cache([&](const std::string &name) {
        ++loads;
        QImage img;
        if (name != "missing.bmp")
            img = QImage(16, 16, QImage::Format_RGB32);
        return img;
    });
    EXPECT_NE(cache.find("Dot1.bmp"), nullptr);
    // Lookup ignores case: the upper-case name is served from the Dot1.bmp load.
    EXPECT_NE(cache.find("DOT1.BMP"), nullptr);
    EXPECT_EQ(cache.find("missing.bmp"), nullptr);
    EXPECT_EQ(cache.find("missing.bmp"), nullptr);
    EXPECT_EQ(loads, 2);
}

// Without a lookup of the caller's own the tones are painted with the
// program's pictures, each loaded once; a label the program has no picture
// for (an interval no formula has) gets a disc in its colour,
// and its name goes to the log once however often it is drawn.
TEST_F(Neck, ProgramPicturesAndAMissingOneLoggedOnce)
{
    ASSERT_TRUE(hasProgramPicture("Dot1.bmp"));
    ASSERT_FALSE(hasProgramPicture("Dotbb9.bmp"));
    env.dotPictures = nullptr;
    // The discs for the missing picture take this colour for both fill and outline.
    state.DiagramColors[2] = "16711680";
    params.ShowDots = 2;
    // Two passes of the same diagram must log the missing name only once.
    for (int pass = 0; pass < 2; ++pass)
        tones(":53:42:31", ":1:bb9:3");
    const auto pics = surface.of(DrawOp::Picture);
    ASSERT_EQ(pics.size(), 4u); // Dot1 and Dot3, twice
    EXPECT_EQ(pics[0].pictureWidth, 16);
    EXPECT_EQ(pics[0].pictureHeight, 16);
    EXPECT_DOUBLE_EQ(pics[0].x1, OX + 3 * FS - 275);
    const auto discs = surface.of(DrawOp::Circle);
    ASSERT_EQ(discs.size(), 2u);
    for (const DrawOp &d : discs) {
        EXPECT_EQ(d.fillColor, 16711680);
        EXPECT_EQ(d.foreColor, 16711680);
        EXPECT_EQ(d.fillStyle, FillSolid);
        EXPECT_DOUBLE_EQ(d.x1, OX + 2 * FS - 275 + 120);
    }
    const std::string text = log();
    const size_t first = text.find("'Dotbb9.bmp'");
    ASSERT_NE(first, std::string::npos) << text;
    // The second search starts 12 characters after the first hit, past the quoted name
    // "'Dotbb9.bmp'". Any further mention would mean a repeated log entry.
    EXPECT_EQ(text.find("Dotbb9.bmp", first + 12), std::string::npos) << text;
    EXPECT_NE(text.find("gDrawFretboardDiagram"), std::string::npos);
    EXPECT_NE(text.find(" 326,"), std::string::npos) << text;
}

} // namespace
} // namespace qx

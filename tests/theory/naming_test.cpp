#include "theory/naming.h"

#include "tests/theory/formula_fixture.h"
#include "theory/formula.h"
#include "theory/params.h"
#include "theory/voicingtext.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qx;

namespace {

class NamingTest : public ::testing::Test {
protected:
    NamingTest() { qx::test::loadFixtureTable(table); }

    FormulaTable table;
    // The chord diagram window showing incomplete chords of a factory formula.
    NamingContext incomplete{table, ChordWindowView{"C7", false, true}, 0};
    // Showing complete chords only.
    NamingContext complete{table, ChordWindowView{"C7", true, false}, 0};

    std::string name2(const NamingContext &ctx, std::string chordName, const std::string &intervals,
                      bool incompleteChords = true)
    {
        std::string out = "untouched";
        ChordLabelText2(ctx, chordName, out, intervals, incompleteChords);
        return out;
    }
};

} // namespace

TEST_F(NamingTest, LabelChordLooksUpChordFormulas)
{
    std::string name;
    LabelChord(incomplete, "158", "C", name); // C E G
    EXPECT_EQ(name, "C");
    LabelChord(incomplete, "14811", " Eb ", name); // minor seventh
    EXPECT_EQ(name, "Ebm7");
    LabelChord(incomplete, "12", "C", name); // a minor second is no chord
    EXPECT_EQ(name, "");
    LabelChord(incomplete, "12612", "C", name); // only the user-modified record lists it
    EXPECT_EQ(name, "");
    LabelChord(incomplete, "58", "C", name); // E G without the root: C major with its root
    EXPECT_EQ(name, "C");
}

TEST_F(NamingTest, LabelChordGivesTheTitleWhileCompleteChordsAreShown)
{
    std::string name;
    LabelChord(complete, "14811", "C", name);
    EXPECT_EQ(name, "C7");
    // Neither box checked counts as complete chords too.
    NamingContext neither{table, ChordWindowView{"Am", false, false}, 0};
    LabelChord(neither, "158", "C", name);
    EXPECT_EQ(name, "Am");
    // A user-modified formula is always looked up.
    NamingContext user{table, ChordWindowView{"C User Modified", true, false}, 0};
    LabelChord(user, "158", "C", name);
    EXPECT_EQ(name, "C");
}

struct NameCase {
    const char *chordName;
    const char *intervals;
    const char *expected;
};

TEST_F(NamingTest, DerivedNamesFromTheory)
{
    const NameCase cases[] = {
        // C E G complete: named directly, no marker.
        {"C", "X:1:3:5:1:3", "C"},
        // C7 = C E G Bb; the shell C E Bb lacks the fifth.
        {"C", "X:1:3:X:b7:1", "C7(no 5th)"},
        // Cmaj7 shell C E B is listed with the formula: no marker.
        {"C", "X:1:3:7:X:X", "Cmaj7"},
        // E G Bb without C: C7 without its root.
        {"C", "X:X:3:5:b7:X", "C7(no root)"},
        // Cm7 shell C Eb Bb: the minor third is a third, only the fifth is supplied.
        {"C", "X:1:b3:b7:X:X", "Cm7(no 5th)"},
        // The tenth and twelfth are a third and a fifth as well.
        {"C", "1:b7:10:12", "C7"},
        // Eb Gb Bb without C: the formula itself says "no root".
        {"C", "X:b3:b5:b7:X:X", "Cm7b5 (no root)"},
        // The title already says "no 5th": no second word of it.
        {"C7 no 5th", "X:1:3:X:b7:1", "C7"},
        // F#: the root takes its sharp.
        {"F#7", "X:X:3:5:b7:X", "F#7(no root)"},
        {"Bb", "1:3:5", "Bb"},
        // Nothing to be found: empty.
        {"C", "1:b2", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(name2(incomplete, c.chordName, c.intervals), c.expected) << c.intervals;
}

TEST_F(NamingTest, CompleteChordsKeepTheTitleAndItsMarkers)
{
    EXPECT_EQ(name2(complete, "C7", "X:1:3:5:b7:X", false), "C7");
    // A chord page asks for a derived name: the lookups answer with the title.
    EXPECT_EQ(name2(complete, "C7", "X:X:3:5:b7:X", true), "C7(no root)");
    NamingContext saysNoRoot{table, ChordWindowView{"C7 (no root)", true, false}, 0};
    EXPECT_EQ(name2(saysNoRoot, "C7", "X:X:3:5:b7:X", true), "C7 (no root)");
}

TEST_F(NamingTest, UserModifiedFormulasAreNamedFromTheirRoot)
{
    NamingContext user{table, ChordWindowView{"Bb User Modified", true, false}, 0};
    // Bb D F Ab = 1 3 5 b7 of Bb.
    EXPECT_EQ(name2(user, "Bb User Modified", "1:3:5:b7", false), "Bb7");
    EXPECT_EQ(name2(user, "Bb user", "1:3:5:b7", false), "Bb7");
}

TEST_F(NamingTest, AllVarientsSubtitleIsDropped)
{
    std::string chordName = "C7 (all varients)";
    EXPECT_EQ(name2(complete, chordName, "1:3:5:b7", false), "C7 ");
    std::string only = "(all varients)";
    std::string out = "untouched";
    ChordLabelText2(complete, only, out, "1:3:5", false);
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(only, "");
}

namespace {

struct LabelRun {
    std::string chordName;
    std::vector<std::string> lines{"stale"};
    bool derived = false;
    int16_t lineCount = 99;
    int32_t wrap = -1;
};

} // namespace

class ChordLabelTextTest : public NamingTest {
protected:
    // The wrapping measures 10 twips per point per character.
    std::vector<double> measuredSizes;
    DiagramParams params;

    LabelRun run(const NamingContext &ctx, const std::string &chordName, const std::string &intervals,
                 bool incompleteChords, float gridWidth, int16_t fontSize, int16_t toneCount)
    {
        LabelRun r;
        ChordLabelInput in;
        in.ShowFretPosition = params.ShowFretPosition;
        in.FretPositionFontSize = params.FretPositionFontSize;
        in.LeftMargin = params.LeftMargin;
        in.RightMargin = params.RightMargin;
        in.TextWidth = [this](const std::string &text, double pt) {
            measuredSizes.push_back(pt);
            return static_cast<double>(text.size()) * 10 * pt;
        };
        in.ChordName = chordName;
        in.Intervals = intervals;
        in.IncompleteChords = incompleteChords;
        in.GridWidth = gridWidth;
        in.FontSize = fontSize;
        in.ToneCount = toneCount;
        const ChordLabel out = ChordLabelText(ctx, in);
        r.chordName = out.ChordName;
        if (out.LaidOut) { // a zero font size leaves the rest as it was
            r.lines = out.Lines;
            r.derived = out.Derived;
            r.lineCount = out.LineCount;
            r.wrap = out.WrapWidth;
        }
        return r;
    }
};

TEST_F(ChordLabelTextTest, ToneCountDecidesWhatIsSupplied)
{
    const std::string shell = "X:1:3:X:b7:1"; // C E Bb
    const int16_t tones = CountFretPositions(shell);
    ASSERT_EQ(tones, 3);
    LabelRun counted = run(incomplete, "C", shell, true, 5000, 10, tones);
    EXPECT_EQ(counted.chordName, "C7(no 5th)");
    EXPECT_TRUE(counted.derived);
    ASSERT_EQ(counted.lineCount, 1);
    EXPECT_EQ(counted.lines[1], "C7(no 5th)");

    // With two tones (or an uncounted voicing) only the root may be supplied.
    for (int16_t t : {int16_t(2), int16_t(0)}) {
        LabelRun r = run(incomplete, "C", shell, true, 5000, 10, t);
        EXPECT_EQ(r.lineCount, 0) << t;
        EXPECT_EQ(r.chordName, "C") << t;
    }
}

TEST_F(ChordLabelTextTest, DirectMatchIsNotDerived)
{
    LabelRun r = run(incomplete, "C", "X:1:3:5:1:3", true, 5000, 10, 3);
    EXPECT_FALSE(r.derived);
    EXPECT_EQ(r.chordName, "C");
    LabelRun rootless = run(incomplete, "C", "X:X:3:5:b7:X", true, 5000, 10, 3);
    EXPECT_TRUE(rootless.derived);
    EXPECT_EQ(rootless.chordName, "C7(no root)");
}

TEST_F(ChordLabelTextTest, WrapsAtBreakCharacters)
{
    // 10 pt: 100 twips a character; a width of 450 takes four characters.
    LabelRun r = run(incomplete, "C", "X:1:3:X:b7:1", true, 450, 10, 3);
    EXPECT_EQ(r.wrap, 450);
    ASSERT_EQ(r.lineCount, 3);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "");
    EXPECT_EQ(r.lines[1], "C7");
    EXPECT_EQ(r.lines[2], "(no");
    EXPECT_EQ(r.lines[3], "5th)");
    EXPECT_EQ(r.chordName, "C7(no 5th)");
    EXPECT_EQ(measuredSizes, std::vector<double>(measuredSizes.size(), 10));
}

TEST_F(ChordLabelTextTest, WrapWidthAddsFretNumberDotRadiusAndMargins)
{
    params.ShowFretPosition = kTrue;
    params.FretPositionFontSize = 20; // "." is 200 twips
    params.LeftMargin = 10;
    params.RightMargin = 20;
    NamingContext ctx = complete;
    ctx.DotRadius = 105;
    LabelRun r = run(ctx, "C7", "1:3:5:b7", false, 1000.4f, 10, 4);
    EXPECT_EQ(r.wrap, 200 + 1000 + 105 + 20 + 10);
    params.ShowFretPosition = kFalse;
    r = run(ctx, "C7", "1:3:5:b7", false, 1000.4f, 10, 4);
    EXPECT_EQ(r.wrap, 1000 + 105 + 20 + 10);
}

// The wrapping measures through the width function alone: the start-fret
// number's "." at that number's size, everything else at the name's size,
// and nothing at all at font size 0.
TEST_F(ChordLabelTextTest, MeasuresThroughTheWidthFunctionAlone)
{
    struct Case {
        int16_t showFret, fretSize, fontSize;
        int atFretSize; // measurements at the number's size (its ".")
        bool measured;
    };
    const Case cases[] = {
        {kTrue, 20, 10, 1, true},
        {kFalse, 20, 10, 0, true},
        {kTrue, 0, 10, 0, true},
        {kTrue, 20, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.showFret) + " " + std::to_string(c.fretSize) + " " + std::to_string(c.fontSize));
        params.ShowFretPosition = c.showFret;
        params.FretPositionFontSize = c.fretSize;
        measuredSizes.clear();
        const LabelRun r = run(complete, "C7", "1:3:5:b7", false, 5000, c.fontSize, 4);
        EXPECT_EQ(std::count(measuredSizes.begin(), measuredSizes.end(), 20.0), c.atFretSize);
        EXPECT_EQ(std::count(measuredSizes.begin(), measuredSizes.end(), 10.0),
                  c.measured ? static_cast<long>(measuredSizes.size()) - c.atFretSize : 0);
        EXPECT_EQ(measuredSizes.empty(), !c.measured);
        // Two characters of 100 twips fit a 5000 twip line.
        if (c.measured) {
            ASSERT_EQ(r.lineCount, 1);
            EXPECT_EQ(r.lines[1], "C7");
        }
    }
}

TEST_F(ChordLabelTextTest, NoLinesCases)
{
    // Narrower than one "w".
    LabelRun narrow = run(complete, "C7", "1:3:5:b7", false, 90, 10, 4);
    EXPECT_EQ(narrow.lineCount, 0);
    // Font size 0: nothing changes but the cleaned name.
    LabelRun zero = run(complete, "C7", "1:3:5:b7", false, 5000, 0, 4);
    EXPECT_EQ(zero.lineCount, 99);
    EXPECT_EQ(zero.lines, std::vector<std::string>{"stale"});
    // Only the subtitle.
    LabelRun subtitle = run(complete, " (all varients)", "1:3:5", false, 5000, 10, 3);
    EXPECT_EQ(subtitle.lineCount, 0);
    EXPECT_EQ(subtitle.chordName, "");
}

TEST_F(ChordLabelTextTest, SlashBassStaysWithItsChordWhenOneCharacterIsLeft)
{
    // Four characters a line at this width.
    LabelRun oneLeft = run(complete, "Am7/G", "1:b3:5:b7", false, 450, 10, 4);
    ASSERT_EQ(oneLeft.lineCount, 1);
    EXPECT_EQ(oneLeft.lines[1], "Am7/G");
    LabelRun twoLeft = run(complete, "Am7/G7", "1:b3:5:b7", false, 450, 10, 4);
    ASSERT_EQ(twoLeft.lineCount, 2);
    EXPECT_EQ(twoLeft.lines[1], "Am7");
    EXPECT_EQ(twoLeft.lines[2], "/G7");
}

TEST_F(ChordLabelTextTest, UserModifiedRootKeepsItsSpelling)
{
    NamingContext user{table, ChordWindowView{"Bb User Modified", true, false}, 0};
    // Bb D F Ab: Bb7.
    LabelRun r = run(user, "Bb User Modified", "1:3:5:b7", false, 5000, 10, 4);
    EXPECT_EQ(r.chordName, "Bb7");
    EXPECT_FALSE(r.derived);
}

// Names the shipped formula table gives to shapes of its rarer qualities:
// guitar shapes and note sets built here from theory, named as the chord
// diagram window names them while it shows incomplete chords.
#include "theory/formula.h"
#include "theory/naming.h"
#include "foundation/context.h"
#include "tests/common/testsupport.h"
#include "tests/factory/theory.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <sstream>

using namespace qx;
namespace th = qx::test::theory;

namespace {

// The formula file as the build wrote it into the program folder, read once.
const FormulaTable &shippedTable()
{
    static const FormulaTable table = [] {
        qx::test::TempFolders tf;
        FoundationContext ctx{Folders(QX_PROGRAM_DIR, tf.user()), SettingsStore(tf.user() / "config")};
        FormulaTable t;
        ReadEFormulaFile(ctx, t);
        return t;
    }();
    return table;
}

class ShippedNaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QX_PROGRAM_DIR) / "Dat" / "qxcf.dat"));
        ASSERT_GT(shippedTable().FormulaCount, 1);
    }

    // The derived name of a voicing's interval labels under a root.
    static std::string nameOf(const std::string &root, const std::string &intervals)
    {
        NamingContext ctx{shippedTable(), ChordWindowView{root, false, true}, 0};
        std::string chordName = root;
        std::string name = "untouched";
        ChordLabelText2(ctx, chordName, name, intervals, true);
        return name;
    }
};

// A shape on a six-string guitar in standard tuning, low E string first
// (-1 not played), and the chord's intervals as theory spells it.
struct ShapeCase {
    const char *root;
    std::array<int, 6> frets;
    const char *intervals;
    const char *symbol; // the name after the root
};

// Labels every sounding string with the interval of the chord it sounds;
// fails when a string sounds a tone outside the chord or a tone is missing.
std::string labelShape(const ShapeCase &c)
{
    static const char *strings[6] = {"E2", "A2", "D3", "G3", "B3", "E4"};
    const std::vector<std::string> chord = th::splitList(c.intervals);
    std::set<std::string> heard;
    std::string labels;
    for (size_t s = 0; s < 6; ++s) {
        std::string label = "X";
        if (c.frets[s] >= 0) {
            const int midi = th::midiOfScientific(strings[s]) + c.frets[s];
            const int above = ((midi - *th::pitchClassOfName(c.root)) % 12 + 12) % 12;
            label.clear();
            for (const std::string &n : chord)
                if (*th::semitones(n) % 12 == above)
                    label = n;
            EXPECT_FALSE(label.empty()) << c.root << c.symbol << ": string " << 6 - s << " is not in the chord";
            heard.insert(label);
        }
        labels += (s ? ":" : "") + label;
    }
    EXPECT_EQ(heard.size(), chord.size()) << c.root << c.symbol << ": the shape lacks a tone";
    return labels;
}

} // namespace

TEST_F(ShippedNaming, ShapesOfTheRarerQualitiesAreNamedByTheirOwnSymbol)
{
    const ShapeCase cases[] = {
        {"C", {-1, 3, 3, 3, 1, 4}, "1:4:#5:b7", "7#5sus4"},          // C F Bb C G#
        {"C", {-1, 3, 3, 1, 0, -1}, "1:4:#5:7", "maj7#5sus4"},       // C F G# B
        {"A", {-1, 0, 0, 1, 0, 1}, "1:4:#5:7:9", "maj9#5sus4"},      // A D G# B E#
        {"C", {-1, 3, 2, 4, 2, 3}, "1:3:5:7:b9", "maj7b9"},          // C E B Db G
        {"A", {-1, 0, 2, 1, 1, 1}, "1:b3:5:b6:7", "mMaj7b6"},        // A E G# C F
        {"D", {10, 7, 8, 10, 10, 9}, "1:b3:5:b6:7:9", "mMaj9b6"},    // D E Bb F A C#
        {"E", {0, 3, 0, 0, 1, 2}, "1:b3:#5:b7:9", "m9#5"},           // E B# D G B# F#
        {"A", {5, 3, 3, 4, 3, 3}, "1:b3:#5:b7:9:11", "m11#5"},       // A C E# B D G
        {"E", {0, 0, 0, 0, 0, 1}, "1:b3:5:b7:b9:11", "m11b9"},       // E A D G B F
        {"B", {-1, 2, 0, 2, 1, 1}, "1:b3:b5:b7:b9", "m7b5b9"},       // B D A C F
        {"E", {0, 1, 0, 1, 1, 2}, "1:3:#5:b7:9:#11", "9#5#11"},      // E A# D G# B# F#
        {"Bb", {6, 7, 4, 7, 6, 4}, "1:3:5:b7:#11:b13", "7#11b13"},   // Bb E Gb D F Ab
        {"G", {3, 2, 1, 1, 2, 1}, "1:3:b7:b9:#11:b13", "7b9#11b13"}, // its fifth left out
        {"C", {-1, 3, 1, 1, 1, 0}, "1:3:#5:#9", "aug(add#9)"},       // C D# G# C E
        // A thirteenth with its eleventh, the fifth left out.
        {"G", {3, 0, 2, 4, 1, 1}, "1:3:b7:9:11:13", "13add11"},   // G A E B C F
        {"C", {8, 7, 8, 7, 6, 5}, "1:3:b7:9:11:13", "13add11"},   // C E Bb D F A
        {"F", {1, 0, 2, 3, 3, 3}, "1:3:7:9:11:13", "maj13add11"}, // F A E Bb D G
    };
    for (const ShapeCase &c : cases) {
        const std::string labels = labelShape(c);
        EXPECT_EQ(nameOf(c.root, labels), std::string(c.root) + c.symbol) << labels;
    }
}

TEST_F(ShippedNaming, WhereTwoReadingsShareAPitchSetTheFirstReadingNamesIt)
{
    // Each shape spelled as the second reading; the name is the first one's.
    const ShapeCase cases[] = {
        // A thirteenth before a seventh with an added sixth.
        {"C", {-1, 3, 5, 3, 5, 5}, "1:3:5:6:b7", "13"},   // C G Bb E A
        {"G", {3, 2, 2, 0, 3, 1}, "1:3:5:6:b7", "13"},    // G B E G D F
        {"C", {-1, 3, 2, 2, 0, 3}, "1:3:5:6:7", "maj13"}, // C E A B G
        {"D", {-1, 5, 3, 5, 0, 5}, "1:b3:5:6:b7", "m13"}, // D F C B A
        // A chord in thirds before a stack of 4ths.
        {"C", {-1, 3, 3, 3, 1, -1}, "1:4:b7", "7sus4"},        // C F Bb C
        {"A", {-1, 0, 0, 0, 1, -1}, "1:4:b7:b10", "m7add11"},  // A D G C
        {"E", {0, 0, 0, 0, 1, -1}, "1:4:b7:b10:b13", "m11#5"}, // E A D G C
        // The Lydian sounds keep their #11 when the fifth is left out, even
        // spelled with a flat fifth.
        {"E", {0, 1, 0, 1, 2, 2}, "1:3:b7:9:#11:13", "13#11"}, // E A# D G# C# F#
        {"F", {1, 0, 0, 4, 4, 3}, "1:3:b5:b7:9:13", "13#11"},  // F A D Cb Eb G
        {"C", {-1, 3, 2, 4, 3, 2}, "1:3:7:9:#11", "maj9#11"},  // C E B D F#
        {"G", {3, 0, 4, 4, 2, -1}, "1:3:b5:7:9", "maj9#11"},   // G A F# B Db
        // Otherwise an altered fifth before a tension over a fifth left out.
        {"A", {-1, 0, 3, 1, 1, -1}, "1:b3:b6:7", "mMaj7#5"},   // A F G# C
        {"C", {8, 6, 8, 6, 7, 0}, "1:3:b7:b9:#9:#11", "7alt"}, // C D# Bb Db F# E
    };
    for (const ShapeCase &c : cases) {
        const std::string labels = labelShape(c);
        EXPECT_EQ(nameOf(c.root, labels), std::string(c.root) + c.symbol) << labels;
    }
}

TEST_F(ShippedNaming, ChordsOfSevenTonesAreNamedFromTheirNotes)
{
    // More tones than six strings: the notes themselves, each checked to be
    // the interval above the root that theory spells.
    struct NoteSet {
        const char *root;
        const char *notes;
        const char *intervals;
        const char *symbol;
    };
    const NoteSet cases[] = {
        {"G", "G B D F A C E", "1:3:5:b7:9:11:13", "13add11"},
        {"F", "F A C E G Bb D", "1:3:5:7:9:11:13", "maj13add11"},
        {"C", "C E G Bb Db D# F#", "1:3:5:b7:b9:#9:#11", "7b9#9#11"},
        {"A", "A C# E G Bb B# F", "1:3:5:b7:b9:#9:b13", "7b9#9b13"},
        {"D", "D F# A C Eb G# Bb", "1:3:5:b7:b9:#11:b13", "7b9#11b13"},
        {"Eb", "Eb G Bb Db F# A Cb", "1:3:5:b7:#9:#11:b13", "7#9#11b13"},
    };
    for (const NoteSet &c : cases) {
        std::istringstream notes(c.notes);
        for (const std::string &interval : th::splitList(c.intervals)) {
            std::string note;
            notes >> note;
            EXPECT_EQ(th::noteAbove(c.root, interval), note) << c.root << c.symbol << " " << interval;
        }
        EXPECT_EQ(nameOf(c.root, c.intervals), std::string(c.root) + c.symbol);
    }
}

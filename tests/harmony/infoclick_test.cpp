// What a double click in the chord information text names.
#include "harmony/theory/infoclick.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Mirrors the chord information text: unindented headings and lines, tab-indented scale entries,
// and poly-chord lines whose label and chords are separated by tabs. The last line ends in a tab
// with no newline after it.
const std::string kText = "C7\n"
                          "Formula: 1 3 5 b7\n"
                          "\n"
                          "Derived From Scale(s)\n"
                          "\tMixolydian scale\n"
                          "\n"
                          "Poly Chord Analysis\n"
                          "\t3-tone Chords= \tCmaj\tEdim\t\n"
                          "\t4-tone Chords= \tBbmaj7\tF#m7b5\t";

// Caret for a word is its first occurrence in kText plus offset, so the default of 1 falls just
// after the word's first character. The word must occur in kText, and its first occurrence is the
// one tested.
int At(const std::string &word, int offset = 1)
{
    return static_cast<int>(kText.find(word)) + offset;
}

TEST(InfoClick, ItemsOfTheLines)
{
    struct Case {
        const char *what;
        int caret;
        InfoItemKind kind;
        const char *item;
    };
    // The empty-line case finds the first "\n\n", so offset 1 puts the caret between those two
    // newlines, on the blank line. A caret of 1 and a caret five past the end test the two ends of
    // the text.
    const std::vector<Case> cases{
        {"chord between tabs", At("Edim"), InfoItemKind::Chord, "Edim"},
        {"first chord of a line", At("Cmaj", 0), InfoItemKind::Chord, "Cmaj"},
        {"chord on the last line", At("F#m7b5", 3), InfoItemKind::Chord, "F#m7b5"},
        {"label before the chords", At("3-tone"), InfoItemKind::Chord, "3-tone Chords="},
        {"scale line", At("Mixolydian", 4), InfoItemKind::Scale, "Mixolydian scale"},
        {"scales heading", At("Derived", 3), InfoItemKind::Stop, ""},
        {"line without a tab", At("Formula", 2), InfoItemKind::Line, "Formula: 1 3 5 b7"},
        {"first line, no tab before it", 1, InfoItemKind::Line, "C7"},
        {"analysis heading", At("Poly"), InfoItemKind::Line, "Poly Chord Analysis"},
        {"empty line", At("\n\nPoly", 1), InfoItemKind::None, ""},
        {"caret past the end", static_cast<int>(kText.size()) + 5, InfoItemKind::None, ""},
    };
    // Each case's label is streamed into both expectations, so a failure names the case it came
    // from.
    for (const Case &c : cases) {
        const InfoItem item = ReadInfoItem(kText, c.caret);
        EXPECT_EQ(item.kind, c.kind) << c.what;
        EXPECT_EQ(item.item, c.item) << c.what;
    }
    // Empty text at caret 0 is a separate edge case and still yields None.
    EXPECT_EQ(ReadInfoItem("", 0).kind, InfoItemKind::None);
}

TEST(InfoClick, RootAndSymbol)
{
    struct Case {
        InfoItem item;
        const char *chordName;
        const char *root;
        const char *symbol;
    };
    // The padded " Eb7 " shows that spaces around the window's chord name are dropped before a
    // scale's root is read.
    const std::vector<Case> cases{
        {{InfoItemKind::Chord, "Edim"}, "C7", "E", "dim"},
        {{InfoItemKind::Chord, "Bbmaj7"}, "C7", "Bb", "maj7"},
        {{InfoItemKind::Chord, "F#m7b5"}, "C7", "F#", "m7b5"},
        // A scale takes the root of the chord the window shows.
        {{InfoItemKind::Scale, "Mixolydian scale"}, " Eb7 ", "Eb", "Mixolydian scale"},
        // A line is a symbol alone, its root never taken from a name.
        {{InfoItemKind::Line, "maj7"}, "C7", "", "maj7"},
        {{InfoItemKind::Line, "C7"}, "C7", "C", "C7"},
        // Not a root of the list: the symbol stands, no root is taken.
        {{InfoItemKind::Chord, "3-tone Chords="}, "C7", "", "3-tone Chords="},
        {{InfoItemKind::Chord, "Cbbdim"}, "C7", "", "dim"},
        {{InfoItemKind::Chord, "bm7"}, "C7", "", "m7"},
    };
    for (const Case &c : cases) {
        const RootAndSymbol r = SplitRootAndSymbol(c.item, c.chordName);
        EXPECT_EQ(r.root, c.root) << c.item.item;
        EXPECT_EQ(r.symbol, c.symbol) << c.item.item;
    }
}

} // namespace
} // namespace qx::test

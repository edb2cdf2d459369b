#include "theory/fingering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qx;

namespace {

// A voicing as the renderer passes it: tokens for strings 6 down to 1,
// without a leading ":".
std::string voicing(const std::vector<int> &fretsFromString6)
{
    std::string v;
    int s = static_cast<int>(fretsFromString6.size());
    for (int f : fretsFromString6) {
        if (!v.empty())
            v += ':';
        v += std::to_string(s--) + std::to_string(f);
    }
    return v;
}

} // namespace

TEST(Fingering, ExamplesOfTheRule)
{
    const struct {
        std::vector<int> frets; // strings 6..1
        const char *labels;     // strings 1..6
    } cases[] = {
        // Open C: index on string 2, middle on 4, ring on 5.
        {{-1, 3, 2, 0, 1, 0}, "-1-23-"},
        // Open E: index on string 3, middle on 5, ring on 4.
        {{0, 2, 2, 1, 0, 0}, "--132-"},
        // F barre: index across fret 1 (strings 1, 2, 6), ring on strings 4 and 5.
        {{1, 3, 3, 2, 1, 1}, "112331"},
        // A-shape Bb barre: index across fret 1 (strings 1 and 5), one finger across 2 to 4.
        {{-1, 1, 3, 3, 3, 1}, "12221-"},
        // Open strings and muted strings only.
        {{-1, 0, 0, 0, 0, 0}, "------"},
        // One fretted note.
        {{-1, -1, -1, -1, -1, 5}, "1-----"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AssignFingering(6, voicing(c.frets)), c.labels) << voicing(c.frets);
}

TEST(Fingering, ThumbTakesTheLowestStringOfFiveFretted)
{
    // Five fretted strings, the sixth (lowest-pitched) among them.
    const std::string labels = AssignFingering(6, voicing({1, -1, 3, 2, 1, 1}));
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[5], 'T');
    EXPECT_EQ(labels.find('T'), 5u);
    EXPECT_EQ(labels[4], '-');
    // Five fretted without the sixth string: no thumb.
    EXPECT_EQ(AssignFingering(6, voicing({-1, 3, 5, 5, 4, 3})).find('T'), std::string::npos);
}

TEST(Fingering, FourFrettedNotesTakeOneFingerEach)
{
    // x 3 3 2 1 0: four fretted notes, counted off by fret, then by string from the lowest.
    EXPECT_EQ(AssignFingering(6, voicing({-1, 3, 3, 2, 1, 0})), "-1243-");
}

TEST(Fingering, BarreNeedsAFrettedNoteBetween)
{
    // Sorted notes: frets and string numbers (positions 1..6).
    FingerArray frets{0, 0, 1, 1, 2, 3, 3};
    FingerArray strings{0, 6, 5, 1, 3, 4, 2};
    int16_t distance = 0;
    EXPECT_FALSE(FindBarre(frets, strings, 2, 6, distance)); // a single note
    EXPECT_FALSE(FindBarre(frets, strings, 4, 6, distance)); // no note there
    // Fret 3 lies at positions 5..6; the note at fret 2 is on string 3, outside 5..6.
    EXPECT_FALSE(FindBarre(frets, strings, 3, 6, distance));
    FingerArray strings2{0, 6, 5, 1, 5, 4, 2};
    EXPECT_TRUE(FindBarre(frets, strings2, 3, 6, distance));
    EXPECT_EQ(distance, 1);
}

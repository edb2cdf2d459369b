/*
 * Supplies the harmony tests with a fixed formula table and a note-to-pitch conversion.
 * HarmonyFormulas hands a literal list of seven-field records to MakeFormulas, and the tests look
 * its rows up by symbol, such as "m7" or "Blues scale". PitchOf works from the note's spelling
 * alone and never consults that table.
 */
#include "tests/harmony/harmonytables.h"

#include "tests/mainwindow/fixture.h"

namespace qx::test {

// Row order is visible to the tests: the eleven records whose first field is 10 are the scales,
// and the scales window lists exactly those eleven in this order.
FormulaTable HarmonyFormulas()
{
    // Each record's fourth field is the symbol a chord is named by (the "m7b5" of "Em7b5"), and
    // its sixth is the colon-separated interval formula.
    return MakeFormulas({
        {4, 1, "1", "maj;M", "Major", "1:3:5", ""},
        {4, 1, "2", "m;min", "Minor", "1:b3:5", ""},
        {4, 1, "3", "7", "Dominant 7th", "1:3:5:b7", "5"},
        {4, 1, "1", "maj7", "Major 7th", "1:3:5:7", ""},
        {4, 1, "2", "m7", "Minor 7th", "1:b3:5:b7", ""},
        {4, 1, "4", "sus4", "Suspended 4th", "1:4:5", ""},
        {4, 1, "5", "dim", "Diminished", "1:b3:b5", ""},
        {4, 1, "1:6", "aug", "Augmented", "1:3:#5", ""},
        {4, 1, "1", "6", "Major 6th", "1:3:5:6", ""},
        {4, 1, "1", "add9", "Added 9th", "1:3:5:9", ""},
        {4, 1, "2:5", "m7b5", "Half-diminished", "1:b3:b5:b7", ""},
        {4, 1, "5", "dim7", "Diminished 7th", "1:b3:b5:bb7", ""},
        {4, 1, "2:8", "mMaj7", "Minor major 7th", "1:b3:5:7", ""},
        {4, 1, "3", "9", "Dominant 9th", "1:3:5:b7:9", ""},
        {4, 1, "3", "11", "Dominant 11th", "1:3:5:b7:9:11", ""},
        {4, 1, "5:7", "dimAlt", "Gate test: 5 then more", "1:b3:b5", ""},
        {4, 1, "6", "augOnly", "Gate test: 6", "1:3:#5", ""},
        {3, 1, "1:2", "5", "Power chord", "1:5", ""},
        {3, 1, "1", "no5", "Major without fifth", "1:3", ""},
        {10, 1, "10", "Major scale", "Major scale", "1:2:3:4:5:6:7", ""},
        {10, 1, "10", "Major Pentatonic scale", "Major pentatonic", "1:2:3:5:6", ""},
        {10, 1, "10", "Minor Pentatonic scale", "Minor pentatonic", "1:b3:4:5:b7", ""},
        {10, 1, "10", "Blues scale", "Blues", "1:b3:4:b5:5:b7", ""},
        {10, 1, "10", "Melodic Minor scale", "Melodic minor", "1:2:b3:4:5:6:7", ""},
        {10, 1, "10", "Harmonic Minor scale", "Harmonic minor", "1:2:b3:4:5:b6:7", ""},
        {10, 1, "10", "Natural Minor scale", "Natural minor", "1:2:b3:4:5:b6:b7", ""},
        {10, 1, "10", "Whole Tone scale", "Whole tone", "1:2:3:#4:#5:b7", ""},
        {10, 1, "10", "Lydian scale", "Lydian", "1:2:3:#4:5:6:7", ""},
        {10, 1, "10", "Locrian bb7 scale", "Locrian bb7", "1:b2:b3:4:b5:b6:bb7", ""},
        {10, 1, "10", "Harmonic Major scale", "Harmonic major", "1:2:3:4:5:b6:7", ""},
        {4, 1, "99", "User Modified", "User Modified", "1:3:5", ""},
    });
}

// Starts from the letter's natural pitch and moves one semitone per following character: up for
// '#', down for anything else. For example "Cb" gives -1, folded to 11, and "B#" gives 12, folded
// to 0.
int PitchOf(std::string_view note)
{
    // Indexed by letter from 'A', so the note must be non-empty and start with an uppercase A to
    // G.
    static const int kNatural[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G above C
    int pitch = kNatural[note[0] - 'A'];
    for (size_t i = 1; i < note.size(); ++i)
        pitch += note[i] == '#' ? 1 : -1;
    // A negative dividend keeps its sign under %, so 12 is added before reducing again: "Cbb" is
    // -2, -2 % 12 is -2, and +12 gives 10.
    return ((pitch % 12) + 12) % 12;
}

} // namespace qx::test

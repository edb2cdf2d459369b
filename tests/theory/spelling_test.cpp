// Spelling the major scale and the formula's notes, the chord tone rows and
// the open-string order, checked against music theory written here.
#include "theory/spelling.h"
#include "tests/theory/tables.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

// Theory: the letters and their pitch classes, accidentals raise or lower.
int LetterIndex(char letter)
{
    return std::string("CDEFGAB").find(letter);
}

int PitchClass(const std::string &note)
{
    static const int natural[7] = {0, 2, 4, 5, 7, 9, 11};
    int pc = natural[LetterIndex(note[0])];
    for (size_t i = 1; i < note.size(); ++i)
        pc += note[i] == '#' ? 1 : note[i] == 'b' ? -1 : 0;
    return ((pc % 12) + 12) % 12;
}

// The major scale: whole, whole, half, whole, whole, whole, half.
const int kMajorSteps[8] = {0, 0, 2, 4, 5, 7, 9, 11};

class Spelling : public ::testing::Test {
protected:
    NoteTables t = BuiltTables();
};

TEST_F(Spelling, MajorScaleOfEveryRootIsSpelledOnSuccessiveLetters)
{
    for (std::string_view rootView : RootSpellings()) {
        const std::string root(rootView);
        MajorScale scale{};
        GetMajorScale(t, root, scale);
        for (int d = 1; d <= 15; ++d) {
            const std::string &note = scale[static_cast<size_t>(d)];
            SCOPED_TRACE(root + " degree " + std::to_string(d) + " = " + note);
            ASSERT_FALSE(note.empty());
            const int degree = (d - 1) % 7 + 1;
            EXPECT_EQ(LetterIndex(note[0]), (LetterIndex(root[0]) + degree - 1) % 7);
            EXPECT_EQ(PitchClass(note), (PitchClass(root) + kMajorSteps[degree]) % 12);
        }
    }
}

TEST_F(Spelling, MajorScalesWithSharpsAndFlats)
{
    const struct {
        const char *root;
        std::vector<std::string> notes;
    } cases[] = {
        {"G#", {"G#", "A#", "B#", "C#", "D#", "E#", "F##", "G#"}},
        {"Db", {"Db", "Eb", "F", "Gb", "Ab", "Bb", "C", "Db"}},
        {"F", {"F", "G", "A", "Bb", "C", "D", "E", "F"}},
        {"Cb", {"Cb", "Db", "Eb", "Fb", "Gb", "Ab", "Bb", "Cb"}},
        {"E", {"E", "F#", "G#", "A", "B", "C#", "D#", "E"}},
    };
    for (const auto &c : cases) {
        MajorScale scale{};
        GetMajorScale(t, c.root, scale);
        for (size_t d = 1; d <= 8; ++d)
            EXPECT_EQ(scale[d], c.notes[d - 1]) << c.root << " degree " << d;
    }
}

TEST_F(Spelling, FormulaNotesFollowTheRowsInterval)
{
    // Each interval row r lies r - 1 semitones above the root, on the letter
    // of its number.
    for (std::string_view rootView : RootSpellings()) {
        const std::string root(rootView);
        MajorScale scale{};
        GetMajorScale(t, root, scale);
        FormulaScale notes{};
        GetFormulaScale(t, scale, notes);
        for (int r = 1; r <= 22; ++r) {
            const std::string &name = t.IntervalTable[static_cast<size_t>(r)].IntervalName;
            const int number = std::stoi(name.substr(name.find_first_of("0123456789")));
            const std::string &note = notes[static_cast<size_t>(r)];
            SCOPED_TRACE(root + " " + name + " = " + note);
            ASSERT_FALSE(note.empty());
            EXPECT_EQ(LetterIndex(note[0]), (LetterIndex(root[0]) + number - 1) % 7);
            EXPECT_EQ(PitchClass(note), (PitchClass(root) + r - 1) % 12);
        }
    }
}

TEST_F(Spelling, FormulaChoiceRenamesTheAmbiguousRows)
{
    MajorScale scale{};
    GetMajorScale(t, "C", scale);
    const struct {
        const char *intervals;
        const char *row7, *row9, *row10;
    } cases[] = {
        {"1:3:5", "Gb", "G#", "A"},
        {"1:3:#4:5", "F#", "G#", "A"},
        {"1:b3:b5:bb7", "Gb", "G#", "Bbb"},
        {"1:3:b6", "Gb", "Ab", "A"},
    };
    for (const auto &c : cases) {
        SetFormulaIntervalSpellings(t, c.intervals);
        FormulaScale notes{};
        GetFormulaScale(t, scale, notes);
        EXPECT_EQ(notes[7], c.row7) << c.intervals;
        EXPECT_EQ(notes[9], c.row9) << c.intervals;
        EXPECT_EQ(notes[10], c.row10) << c.intervals;
    }
}

TEST(IntervalRows, EveryNameAndItsAlternateNameTheSameRow)
{
    const struct {
        const char *list;
        std::vector<int> rows;
    } cases[] = {
        {"1:3:5", {1, 5, 8}},
        {"1:b3:5:b7:9", {1, 4, 8, 11, 15}},
        {"8:#7:13:#13", {1, 13, 22, 23}},
        {"#2:b4:#3:#6:b10:10:#10:b12:#12", {4, 5, 6, 11, 16, 17, 18, 19, 21}},
        {"1:x:3:", {1, 5}},
    };
    for (const auto &c : cases) {
        const IntervalFlags flags = ParseFormulaIntervals(c.list);
        std::vector<int> on;
        for (int r = 1; r <= 24; ++r)
            if (flags[static_cast<size_t>(r)])
                on.push_back(r);
        EXPECT_EQ(on, c.rows) << c.list;
    }
}

class ToneRows : public Spelling {
protected:
    ToneSpelling spell(const std::vector<std::string> &tones, const std::string &intervals, int16_t type = 4,
                       const std::string &bass = "")
    {
        m_tones = {};
        for (size_t i = 0; i < tones.size(); ++i)
            m_tones[i + 1] = tones[i];
        ToneSpellingInput in;
        in.formulaIndex = 1;
        in.formulaType = type;
        in.formulaIntervals = intervals;
        in.root = tones.front();
        in.tones = &m_tones;
        in.toneCount = static_cast<int16_t>(tones.size());
        in.bassCaption = bass;
        in.addedBassActive = !bass.empty();
        ToneSpelling out = last;
        SpellChordTones(t, in, out);
        last = out;
        return out;
    }
    std::array<std::string, 27> m_tones{};
    ToneSpelling last;
};

TEST_F(ToneRows, TonesLandOnTheirIntervalsAboveTheRoot)
{
    // C E G: root, major third (4 semitones), fifth (7).
    ToneSpelling s = spell({"C", "E", "G"}, "1:3:5");
    EXPECT_EQ(std::vector<int16_t>(s.ChordToneFlags.begin() + 1, s.ChordToneFlags.begin() + 4),
              (std::vector<int16_t>{1, 5, 8}));
    // A ninth after the seventh lies in the next octave: 14 semitones.
    s = spell({"C", "E", "G", "Bb", "D"}, "1:3:5:b7:9");
    EXPECT_EQ(std::vector<int16_t>(s.ChordToneFlags.begin() + 1, s.ChordToneFlags.begin() + 6),
              (std::vector<int16_t>{1, 5, 8, 11, 15}));
    // A scale (type 10) takes the rows of its placed tones.
    s = spell({"A", "B", "C#", "D", "E", "F#", "G#"}, "1:2:3:4:5:6:7", 10);
    EXPECT_EQ(std::vector<int16_t>(s.ChordToneFlags.begin() + 1, s.ChordToneFlags.begin() + 8),
              (std::vector<int16_t>{1, 3, 5, 6, 8, 10, 12}));
}

TEST_F(ToneRows, AddedBassIsResolvedAgainstTheChord)
{
    // E under C major is the chord's third.
    ToneSpelling s = spell({"C", "E", "G", "E"}, "1:3:5", 4, "E");
    EXPECT_TRUE(s.BassIsChordTone);
    EXPECT_EQ(s.BassToneIndex, 5);
    EXPECT_EQ(s.BassToneName, "E");
    // D is no chord tone: a whole tone above the root.
    s = spell({"C", "E", "G", "D"}, "1:3:5", 4, "D");
    EXPECT_FALSE(s.BassIsChordTone);
    EXPECT_EQ(s.BassToneIndex, 3);
    EXPECT_TRUE(s.IntervalPresent[3]);
    // Fb sounds as E: the chord's third again.
    s = spell({"C", "E", "G", "Fb"}, "1:3:5", 4, "Fb");
    EXPECT_TRUE(s.BassIsChordTone);
    EXPECT_EQ(s.BassToneIndex, 5);
}

TEST_F(ToneRows, ABassSpelledAsAChordToneIsThatTone)
{
    // E# augmented: E#, a major third up G## (the pitch of A), an augmented
    // fifth up B## (the pitch of C#). Its bass list offers B##.
    ToneSpelling s = spell({"E#", "G##", "B##", "B##"}, "1:3:#5", 4, "B##");
    EXPECT_TRUE(s.BassIsChordTone);
    EXPECT_EQ(s.BassToneIndex, 9); // the augmented fifth: 8 semitones, row 9
    EXPECT_EQ(s.ChordToneFlags[4], s.ChordToneFlags[3]);
    EXPECT_EQ(s.BassToneName, "B##");
    // Its third in the bass: G##.
    s = spell({"E#", "G##", "B##", "G##"}, "1:3:#5", 4, "G##");
    EXPECT_TRUE(s.BassIsChordTone);
    EXPECT_EQ(s.BassToneIndex, 5);
    // C/E stays the chord's third.
    s = spell({"C", "E", "G", "E"}, "1:3:5", 4, "E");
    EXPECT_TRUE(s.BassIsChordTone);
    EXPECT_EQ(s.BassToneIndex, 5);
}

TEST_F(ToneRows, StaleFlagsOfTheLastChordAreCleared)
{
    spell({"C", "E", "G", "Bb", "D"}, "1:3:5:b7:9");
    const ToneSpelling s = spell({"C", "E", "G"}, "1:3:5");
    EXPECT_EQ(s.ChordToneFlags[4], 0);
    EXPECT_EQ(s.ChordToneFlags[5], 0);
    EXPECT_FALSE(s.IntervalPresent[15]);
    EXPECT_FALSE(s.IntervalPresent[11]);
}

// Pitch classes of the tuner's spellings, from theory (C = 0).
int PitchClassOf(const std::string &name)
{
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    int pc = letters[name[0] - 'A'];
    for (size_t i = 1; i < name.size(); ++i)
        pc += name[i] == '#' ? 1 : name[i] == 'b' ? -1 : 0;
    return (pc % 12 + 12) % 12;
}

std::string NameWithoutMarks(const std::string &name)
{
    std::string out;
    for (char ch : name)
        if (ch != '\'' && ch != ',')
            out += ch;
    return out;
}

TEST(TunerSteps, UpRaisesAndDownLowersBySemitone)
{
    const NoteTables t = BuiltTables();
    // Each start is a spelling of one octave block of the table; its row
    // is the one the spinner holds for it.
    for (const char *start : {"E", "E#", "B", "B#", "C", "C#", "F", "Fb", "Eb", "Bb", "Db", "Cb", "Gb"}) {
        int row = -1;
        for (int i = 84; i < 105; ++i)
            if (NameWithoutMarks(t.NoteTable[static_cast<size_t>(i)].NoteName) == start)
                row = i;
        ASSERT_GE(row, 0) << start;
        for (int direction : {1, -1}) {
            const int next = TunerStep(t, row, direction, 0, 200);
            ASSERT_NE(next, row) << start;
            EXPECT_GT((next - row) * direction, 0) << start; // the spinner moves the arrow's way
            const NoteEntry &e = t.NoteTable[static_cast<size_t>(next)];
            EXPECT_EQ(PitchClassOf(NameWithoutMarks(e.NoteName)), (PitchClassOf(start) + direction + 12) % 12)
                << start << " " << direction << " gave " << e.NoteName;
            EXPECT_EQ(e.NoteNumber, t.NoteTable[static_cast<size_t>(row)].NoteNumber + direction) << start;
        }
    }
    // Twelve steps up from E make an octave, one semitone each; twelve down come back.
    int row = NoteEntryOfNumber(t, 64);
    for (int k = 1; k <= 12; ++k) {
        row = TunerStep(t, row, 1, 0, 200);
        EXPECT_EQ(t.NoteTable[static_cast<size_t>(row)].NoteNumber, 64 + k);
    }
    for (int k = 1; k <= 12; ++k)
        row = TunerStep(t, row, -1, 0, 200);
    EXPECT_EQ(t.NoteTable[static_cast<size_t>(row)].NoteNumber, 64);
    // The ends of the range: no step out of it.
    EXPECT_EQ(TunerStep(t, 0, -1, 0, 200), 0);
    EXPECT_EQ(TunerStep(t, 200, 1, 0, 200), 200);
}

TEST(StringOrder, LowestOpenStringFirst)
{
    const struct {
        std::vector<int> notes; // string 1 first
        int bass;
        std::vector<int> order, bassStrings;
    } cases[] = {
        {{64, 59, 55, 50, 45, 40}, 2, {6, 5, 4, 3, 2, 1}, {6, 5}},
        // The banjo's short fifth string is its highest.
        {{62, 59, 55, 50, 67}, 2, {4, 3, 2, 1, 5}, {4, 3}},
        // Equal notes keep string order.
        {{64, 59, 50, 50, 45, 40}, 3, {6, 5, 3, 4, 2, 1}, {6, 5, 3}},
        {{60}, 1, {1}, {1}},
        {{64, 59, 55, 50, 45, 40}, 0, {6, 5, 4, 3, 2, 1}, {}},
    };
    for (const auto &c : cases) {
        std::array<int16_t, 13> notes{};
        for (size_t i = 0; i < c.notes.size(); ++i)
            notes[i + 1] = static_cast<int16_t>(c.notes[i]);
        std::array<int16_t, 13> order{}, bass{};
        OrderStringsLowToHigh(notes, static_cast<int>(c.notes.size()), order);
        BassStringsOf(order, c.bass, bass);
        EXPECT_EQ(std::vector<int>(order.begin() + 1, order.begin() + 1 + static_cast<long>(c.notes.size())), c.order);
        std::vector<int> b;
        for (size_t k = 1; k <= 12; ++k)
            if (bass[k] != 0)
                b.push_back(bass[k]);
        EXPECT_EQ(b, c.bassStrings);
    }
}

TEST(StringOrder, PitchOfAMidiNoteIsItsSpellingRow)
{
    // Rows count from A = 1.
    EXPECT_EQ(SpellingRowOfMidi(57), 1);
    EXPECT_EQ(SpellingRowOfMidi(60), 4);  // C
    EXPECT_EQ(SpellingRowOfMidi(40), 8);  // E
    EXPECT_EQ(SpellingRowOfMidi(68), 12); // G#
}

} // namespace
} // namespace qx::test

// The capo arrays: per-string frets, the effective capo and its offset,
// partial capos, and the note each string sounds at the capo.
#include "theory/capopitch.h"
#include "mainwindow/capo.h"
#include "tests/mainwindow/fixture.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

// MIDI number of a pitch in scientific notation: C4 is 60, each letter's
// semitones above C, one per sharp, less one per flat.
int Midi(const std::string &name)
{
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    int pc = letters[name[0] - 'A'];
    size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i)
        pc += name[i] == '#' ? 1 : -1;
    return 12 * (std::stoi(name.substr(i)) + 1) + pc;
}

struct Capos {
    CapoArray c1{}, c2{}, c3{};
    CapoFold fold()
    {
        CapoFold f;
        f.capos = {nullptr, &c1, &c2, &c3};
        for (auto &k : f.covers)
            k.fill(true);
        return f;
    }
};

TEST(CapoArrays, EveryCoveredStringHoldsTheCaposFret)
{
    Capos c;
    c.c1[0] = 2;
    CapoFold fold = c.fold();
    std::array<int16_t, 13> first{}, effective{}, offset{};
    CollapseCapoArrays(fold, 6, first, 1, effective, offset);
    for (size_t s = 1; s <= 6; ++s) {
        EXPECT_EQ(c.c1[s], 2);
        EXPECT_EQ(effective[s], 2);
        EXPECT_EQ(offset[s], 2); // window from fret 1: the capo on the diagram's 2nd row
    }
    EXPECT_EQ(c.c1[7], 0);
    CollapseCapoArrays(fold, 6, first, 3, effective, offset);
    EXPECT_EQ(offset[1], 0);
}

TEST(CapoArrays, HighestCapoPerStringAndShortStrings)
{
    Capos c;
    c.c1[0] = 2;
    c.c2[0] = 7;
    CapoFold fold = c.fold();
    fold.covers[2].fill(false);
    fold.covers[2][1] = fold.covers[2][2] = true; // a partial capo on strings 1 and 2
    std::array<int16_t, 13> first{}, effective{}, offset{};
    first[5] = 5; // a string whose first usable fret is the 6th
    CollapseCapoArrays(fold, 5, first, 1, effective, offset);
    EXPECT_EQ(effective[1], 7);
    EXPECT_EQ(effective[2], 7);
    EXPECT_EQ(effective[3], 2);
    EXPECT_EQ(effective[5], 0); // capo 1 on fret 2 is below its first fret
    // The short string is held from fret 6 on.
    for (int fret : {5, 6}) {
        c.c1[0] = static_cast<int16_t>(fret);
        CollapseCapoArrays(fold, 5, first, 1, effective, offset);
        EXPECT_EQ(effective[5], fret == 6 ? 6 : 0) << fret;
    }
}

TEST(CapoArrays, PartialCapoChoices)
{
    const struct {
        int item;
        std::vector<int> covered;
    } cases[] = {{0, {1, 2, 3, 4, 5, 6}}, {1, {2, 3, 4, 5, 6}}, {2, {1, 2, 3, 4, 5}}, {3, {2, 3, 4, 5}}};
    for (const auto &c : cases) {
        std::vector<int> got;
        for (int s = 1; s <= 6; ++s)
            if (CapoItemCovers(c.item, s, 6))
                got.push_back(s);
        EXPECT_EQ(got, c.covered) << c.item;
    }
    // The menu beside a 384-twip handle, 150 below its top: four items of 255.
    EXPECT_EQ(CapoMenuItem(384 + 10, 200, 384, 150), 0);
    EXPECT_EQ(CapoMenuItem(384 + 300, 200, 384, 150), 1);
    EXPECT_EQ(CapoMenuItem(384 + 900, 1500, 384, 150), 3);
    EXPECT_EQ(CapoMenuItem(384 + 10, 100, 384, 150), -1);
    EXPECT_EQ(CapoMenuItem(300, 200, 384, 150), -1);
}

TEST(CapoPitch, WhatAStringSoundsUnderACapo)
{
    const struct {
        const char *tuning; // sounds at the string's first fret
        int fret, capo, firstFret;
        const char *sounds;
    } cases[] = {
        // The banjo's fifth string starts at fret 5: a capo on 6 raises it a semitone.
        {"G4", 0, 6, 5, "G#4"}, {"G4", 0, 7, 5, "A4"},  {"G4", 0, 5, 5, "G4"}, // a capo on its first fret leaves it free
        {"G4", 0, 0, 5, "G4"},  {"G4", 8, 6, 5, "Bb4"},                        // fretted three frets above its start
        {"E2", 0, 3, 0, "G2"},  {"E2", 5, 3, 0, "A2"},  {"E4", 0, 12, 0, "E5"}, {"D3", 0, 0, 0, "D3"},
        {"D3", 2, 0, 0, "E3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SoundingNote(Midi(c.tuning), c.fret, c.capo, c.firstFret), Midi(c.sounds))
            << c.tuning << " fret " << c.fret << " capo " << c.capo << " first fret " << c.firstFret;
}

TEST(TransposeLabels, AShortStringCountsItsCapoFromItsFirstFret)
{
    const NoteTables t = BuiltTables();
    const int g4 = NoteEntryOfNumber(t, Midi("G4"));
    // G4 at fret 5 with the capo on 6 sounds G#, which the table spells G# and Ab.
    EXPECT_EQ(TransposeLabelText(t, g4, 6, 5), "G#/Ab");
    // Two frets above its start: A.
    EXPECT_EQ(TransposeLabelText(t, g4, 7, 5), "A");
    // A full-length D3 under the same capo: six semitones up, G#/Ab too.
    EXPECT_EQ(TransposeLabelText(t, NoteEntryOfNumber(t, Midi("D3")), 6, 0), "G#/Ab");
}

TEST(TransposeLabels, EverySpellingOfTheSoundingPitch)
{
    const NoteTables t = BuiltTables();
    const int lowE = NoteEntryOfNumber(t, 40);
    // An open E under a capo on fret 1 sounds F, which the table spells E# and F.
    EXPECT_EQ(TransposeLabelText(t, lowE, 1), "E#/F");
    // On fret 2: F# and Gb.
    EXPECT_EQ(TransposeLabelText(t, lowE, 2), "F#/Gb");
    // On fret 8: C, with the B# of the octave below it.
    EXPECT_EQ(TransposeLabelText(t, lowE, 8), "B#/C");
    EXPECT_EQ(TransposeLabelText(t, -1, 3), "");
}

} // namespace
} // namespace qx::test

/*
 * Tests the bass, lead-tone and inversion-label boxes that UpdateBassAndLeadToneOptions and
 * UpdateInversionLabels fill from a formula's Intervals and a FormulaBarView of shown tones. Each
 * test builds an OptionsContext from a FormulaRecord and a bar, runs both updates on a fresh
 * InversionLeadRows of twelve boxes per row, then checks enabled, visible, checked and caption per
 * box.
 */
#include "theory/inversionoptions.h"

#include "theory/formula.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

// Puts an empty entry at position 0 ahead of the given tones, so the first tone sits at position 1
// as the updates expect.
FormulaBarView bar(const std::vector<FormulaBarEntry> &tones)
{
    FormulaBarView b;
    b.entries.push_back({"", "", ""}); // position 0: the added bass
    for (const auto &t : tones)
        b.entries.push_back(t);
    return b;
}

} // namespace

TEST(InversionOptions, MajorSeventhFitsFourBoxes)
{
    FormulaRecord maj7;
    maj7.Intervals = "1:3:5:7";
    // Cmaj7: C E G B over 1 3 5 7.
    OptionsContext ctx{&maj7, bar({{"1", "1", "C"}, {"3", "1", "E"}, {"5", "1", "G"}, {"7", "1", "B"}})};
    InversionLeadRows rows;
    // Every box starts checked so the test shows that the update clears each check, not only that
    // none was ever set.
    for (auto &b : rows.chkBassRoot)
        b.checked = true;
    for (auto &b : rows.chkLeadTone)
        b.checked = true;
    UpdateBassAndLeadToneOptions(ctx, rows);
    UpdateInversionLabels(ctx, rows);
    const char *labels[] = {"[1]", "[3]", "[5]", "[7]"};
    const char *leads[] = {"C 1", "E 3", "G 5", "B 7"};
    // Four intervals fill boxes 0 to 3; boxes 4 to 11 end disabled with hidden labels, while their
    // lead-tone boxes stay visible with empty captions.
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(rows.chkBassRoot[i].checked);
        EXPECT_FALSE(rows.chkLeadTone[i].checked);
        const bool used = i < 4;
        EXPECT_EQ(rows.chkBassRoot[i].enabled, used) << i;
        EXPECT_EQ(rows.chkLeadTone[i].enabled, used) << i;
        EXPECT_EQ(rows.lblInversion[i].visible, used) << i;
        EXPECT_EQ(rows.lblInversion[i].enabled, used) << i;
        EXPECT_TRUE(rows.chkLeadTone[i].visible);
        if (used) {
            EXPECT_EQ(rows.lblInversion[i].caption, labels[i]);
            EXPECT_EQ(rows.chkLeadTone[i].caption, leads[i]);
        } else {
            EXPECT_EQ(rows.chkLeadTone[i].caption, "");
        }
    }
}

TEST(InversionOptions, MoreThanTwelveIntervalsUseEveryBox)
{
    FormulaRecord chromatic;
    chromatic.Intervals = "1:b2:2:b3:3:4:#4:5:#5:6:b7:7:8";
    OptionsContext ctx{&chromatic, bar({})};
    InversionLeadRows rows;
    // Labels are updated before options here, the reverse of the first test, and every box still
    // ends enabled.
    UpdateInversionLabels(ctx, rows);
    UpdateBassAndLeadToneOptions(ctx, rows);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(rows.chkBassRoot[i].enabled);
        EXPECT_TRUE(rows.chkLeadTone[i].enabled);
    }
    // Twelve boxes take the first twelve of the thirteen intervals, so box 11 shows "7" and the
    // final "8" gets no box.
    EXPECT_EQ(rows.lblInversion[11].caption, "[7]");
}

TEST(InversionOptions, UnmarkedToneMovesLaterNotesUp)
{
    FormulaRecord c7;
    c7.Intervals = "1:3:5:b7";
    // The fifth is shown but not marked as a tone of the chord.
    OptionsContext ctx{&c7, bar({{"1", "1", "C"}, {"3", "1", "E"}, {"5", "0", "G"}, {"b7", "2", "Bb"}})};
    InversionLeadRows rows;
    UpdateBassAndLeadToneOptions(ctx, rows);
    // Box 2 pairs the next marked note, Bb, with the formula's third interval, 5, and box 3 is
    // left with no note for b7.
    EXPECT_EQ(rows.chkLeadTone[1].caption, "E 3");
    EXPECT_EQ(rows.chkLeadTone[2].caption, "Bb 5");
    EXPECT_EQ(rows.chkLeadTone[3].caption, " b7");
}

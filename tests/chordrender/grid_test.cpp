// The chord diagram grid: nut, fret lines, string lines, short strings.
#include "chord/grid.h"
#include "rendertest.h"

namespace qx {
namespace {

constexpr double X0 = 1000, Y0 = 2000, Q = 300, D = 300;

class Grid : public test::RenderFixture {
protected:
    Grid()
    {
        params.NutLineWeight = 6;
        params.LineWeight = 1;
        params.GridColor = "8421504";
        params.NutColor = "0";
    }
    void draw(int frets, int startFret, int strings)
    {
        float ox = X0, oy = Y0;
        gDrawChordGrid(env, surface, params, static_cast<int16_t>(frets), static_cast<int16_t>(startFret),
                       static_cast<int16_t>(strings), Q, D, (strings - 1) * Q, frets * D, ox, oy, firstFrets, weights);
    }
    // x of string s with c strings.
    double x(int s, int c) const { return state.LeftHandedDiagram ? X0 + (s - 1) * Q : X0 + (c - s) * Q; }

    // Lines lying across, at height y.
    std::vector<DrawOp> across(double y) const { return test::linesAcrossAt(surface, y); }
    const DrawOp *stringLine(double xs) const { return test::firstLineDownAt(surface, xs); }

    DiagramParams params;
    StringTable firstFrets{};
    StringTable weights{};
};

TEST_F(Grid, FullGridNutFretsAndStrings)
{
    params.FullGrid = -1;
    draw(5, 1, 6);
    const auto boxes = surface.of(DrawOp::FilledBox);
    ASSERT_EQ(boxes.size(), 1u);
    // LineWeight 1: the nut spans the outer strings exactly, (N - 1) x 10 = 50 high.
    EXPECT_DOUBLE_EQ(boxes[0].x1, X0);
    EXPECT_DOUBLE_EQ(boxes[0].x2, X0 + 5 * Q);
    EXPECT_DOUBLE_EQ(boxes[0].y1, Y0);
    EXPECT_DOUBLE_EQ(boxes[0].y2, Y0 - 50);
    EXPECT_EQ(boxes[0].fillColor, 0);
    for (int j = 1; j <= 5; ++j) {
        const auto l = across(Y0 + j * D);
        ASSERT_EQ(l.size(), 1u) << j;
        EXPECT_DOUBLE_EQ(l[0].x1, X0);
        EXPECT_DOUBLE_EQ(l[0].x2, X0 + 5 * Q);
        EXPECT_EQ(l[0].foreColor, 8421504);
    }
    for (int s = 1; s <= 6; ++s) {
        const DrawOp *l = stringLine(x(s, 6));
        ASSERT_NE(l, nullptr) << s;
        EXPECT_DOUBLE_EQ(l->y1, Y0);
        EXPECT_DOUBLE_EQ(l->y2, Y0 + 5 * D);
    }
}

TEST_F(Grid, NutThicknessDefaultsAndBoldMarks)
{
    params.FullGrid = -1;
    params.NutLineWeight = 0;
    params.NutColor = "255";
    draw(4, 1, 6);
    auto boxes = surface.of(DrawOp::FilledBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(boxes[0].y2, Y0 - 20); // N = 3
    EXPECT_EQ(boxes[0].fillColor, 255);

    surface.ops.clear();
    params.BoldMarks = -1;
    draw(4, 1, 6);
    boxes = surface.of(DrawOp::FilledBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(boxes[0].y2, Y0); // no height (not hanging below the nut)
    EXPECT_EQ(boxes[0].fillColor, 0);  // black, whatever NutColor says

    surface.ops.clear();
    params.BoldMarks = 0;
    draw(4, 3, 6);
    const auto top = across(Y0);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].drawWidth, 1); // NutLineWeight 0: the top line is one pixel
}

TEST_F(Grid, RepairsEmptyColoursAndZeroWeight)
{
    params.GridColor.clear();
    params.NutColor.clear();
    params.LineWeight = 0;
    params.FullGrid = -1;
    draw(5, 1, 6);
    EXPECT_EQ(params.GridColor, "0");
    EXPECT_EQ(params.NutColor, "0");
    EXPECT_EQ(params.LineWeight, 1);
    EXPECT_EQ(across(Y0 + D)[0].foreColor, 0);
}

TEST_F(Grid, BanjoShortFifthStringFromTheNut)
{
    firstFrets[5] = 5;
    draw(5, 1, 5);
    // String 5 starts at fret line 5.
    const DrawOp *s5 = stringLine(x(5, 5));
    ASSERT_NE(s5, nullptr);
    EXPECT_DOUBLE_EQ(s5->y1, Y0 + 5 * D);
    for (int s = 1; s <= 4; ++s)
        EXPECT_DOUBLE_EQ(stringLine(x(s, 5))->y1, Y0) << s;
    // Gap between strings 5 and 4: no segments at lines 1-4, one at line 5.
    const double gapL = x(5, 5), gapR = x(4, 5);
    for (int j = 1; j <= 5; ++j) {
        bool inGap = false;
        for (const DrawOp &l : across(Y0 + j * D))
            inGap |= std::min(l.x1, l.x2) == gapL && std::max(l.x1, l.x2) == gapR;
        EXPECT_EQ(inGap, j == 5) << j;
        EXPECT_EQ(across(Y0 + j * D).size(), j == 5 ? 4u : 3u) << j;
    }
    // Its small nut at fret line 5; the main nut boxes cover gaps 4..2 only at the top.
    std::vector<DrawOp> small;
    for (const DrawOp &b : surface.of(DrawOp::FilledBox))
        if (b.y1 == Y0 + 5 * D)
            small.push_back(b);
    // The top nut of that gap lies there too, so two boxes, both over the gap.
    ASSERT_EQ(small.size(), 2u);
    for (const DrawOp &b : small) {
        EXPECT_NEAR(std::min(b.x1, b.x2), gapL, 10);
        EXPECT_NEAR(std::max(b.x1, b.x2), gapR, 10);
        EXPECT_DOUBLE_EQ(b.y2, Y0 + 5 * D - 50);
    }
    const DrawOp &smallNut = small[1];
    EXPECT_DOUBLE_EQ(smallNut.x1, gapL);
    EXPECT_DOUBLE_EQ(smallNut.x2, gapR);
}

TEST_F(Grid, BanjoAtFifthAndSeventhFret)
{
    firstFrets[5] = 5;
    draw(5, 5, 5);
    const double gapL = x(5, 5), gapR = x(4, 5);
    auto gapLines = [&](double y) {
        int n = 0;
        for (const DrawOp &l : across(y))
            n += std::min(l.x1, l.x2) == gapL && std::max(l.x1, l.x2) == gapR;
        return n;
    };
    // The gap's top line and small nut at fret line 1, segments from line 2.
    EXPECT_EQ(gapLines(Y0 + D), 1);
    EXPECT_EQ(gapLines(Y0 + 2 * D), 1);
    bool nutAtLine1 = false;
    for (const DrawOp &b : surface.of(DrawOp::FilledBox))
        nutAtLine1 |= b.y1 == Y0 + D && b.x1 == gapL;
    EXPECT_TRUE(nutAtLine1);
    EXPECT_DOUBLE_EQ(stringLine(gapL)->y1, Y0 + D);

    surface.ops.clear();
    draw(5, 7, 5);
    EXPECT_DOUBLE_EQ(stringLine(gapL)->y1, Y0); // full length
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(across(Y0 + j * D).size(), 4u) << j;
}

TEST_F(Grid, LeftHandedGridMirrorsAndKeepsPerStringWeights)
{
    state.LeftHandedDiagram = true;
    params.ShowStringLineWeights = -1;
    params.LineWeight = 2;
    weights[1] = 3;
    weights[6] = 0;
    draw(4, 1, 6);
    const DrawOp *s1 = stringLine(X0);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->drawWidth, 5); // LineWeight + its own weight
    EXPECT_EQ(stringLine(X0 + 5 * Q)->drawWidth, 2);
    // Partial nut, left-handed: gap of string 6 (right-most) from x(6) + 8.5 to x(5) - 6.5.
    bool found = false;
    for (const DrawOp &b : surface.of(DrawOp::FilledBox))
        found |= b.x1 == x(6, 6) + 8.5 && b.x2 == x(5, 6) - 6.5;
    EXPECT_TRUE(found);
}

TEST_F(Grid, OneStringAndNoFrets)
{
    params.FullGrid = -1;
    draw(0, 1, 1);
    EXPECT_TRUE(across(Y0 + D).empty());
    const DrawOp *s = stringLine(X0);
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->y2, Y0);
}

TEST_F(Grid, TableIndexOutsideIsLogged)
{
    draw(5, 1, 13);
    EXPECT_NE(log().find("mQX_Routines,gDrawChordGrid:,, 9,Subscript out of range"), std::string::npos) << log();
}

} // namespace
} // namespace qx

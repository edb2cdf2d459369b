#include "foundation/ranmar.h"

#include "foundationtest.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qx;

TEST(Ranmar, PublishedTestSequence)
{
    // Marsaglia and Zaman's check: seeds 1802 and 9373, 20000 draws, then
    // six draws times 2^24 are these whole numbers (without the cuts, which
    // change every later draw).
    Ranmar r(false);
    int32_t ij = 1802, kl = 9373;
    r.init(ij, kl);
    for (int i = 0; i < 20000; ++i)
        r.next();
    for (double want : {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0})
        EXPECT_EQ(std::round(r.next() * 16777216.0), want);
}

TEST(Ranmar, DrawsAreCutTo15Places)
{
    Ranmar r;
    int32_t ij = 100, kl = 200;
    r.init(ij, kl);
    for (int i = 0; i < 200; ++i) {
        const double x = r.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        const double scaled = x * 1e15;
        EXPECT_LT(std::fabs(scaled - std::round(scaled)), 0.2) << x; // within the rounding of x * 1e15
    }
    EXPECT_EQ(CutTo15Places(0.1234567890123456789), 0.123456789012345);
    // The cuts make the program's sequence differ from the published one.
    Ranmar plain(false), cutting;
    int32_t a = 1802, b = 9373, c = 1802, d = 9373;
    plain.init(a, b);
    cutting.init(c, d);
    double diff = 0;
    for (int i = 0; i < 3000; ++i)
        diff = std::max(diff, std::fabs(plain.next() - cutting.next()));
    EXPECT_GT(diff, 1e-3);
}

TEST(Ranmar, OutOfRangeSeedsBecomeTheDefaultsInTheCallersVariables)
{
    test::ContextFixture f;
    int32_t ij = 31329, kl = 5;
    RanmarInit(f.ctx, ij, kl);
    EXPECT_EQ(ij, 1802);
    EXPECT_EQ(kl, 9373);
    const double a = RanmarNext(f.ctx);
    Ranmar d;
    int32_t i2 = 1802, k2 = 9373;
    d.init(i2, k2);
    EXPECT_EQ(a, d.next());
}

TEST(Ranmar, RandomIntStaysInRange)
{
    test::ContextFixture f;
    int32_t ij = 1, kl = 2;
    RanmarInit(f.ctx, ij, kl);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = RandomInt(f.ctx, 0, 255);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
    }
}

TEST(SeededRandomString, DeterministicAndBlanksAppendNothing)
{
    // Find seeds whose first 25 draws include a blank; the text is then
    // shorter by the number of blanks.
    bool found = false;
    for (int b = 100; b < 2000 && !found; ++b) {
        Ranmar probe;
        int32_t ij = (b - 7) / 30081 + 7, kl = (b - 7) % 30081;
        probe.init(ij, kl);
        int blanks = 0;
        for (int i = 0; i < 25; ++i)
            blanks += probe.randomInt(0, 255) == 32;
        if (blanks == 0)
            continue;
        found = true;
        Ranmar g1, g2;
        const std::string s = SeededRandomString(g1, 25, 7, b);
        EXPECT_EQ(s.size(), 25u - blanks);
        EXPECT_EQ(s.find(' '), std::string::npos);
        EXPECT_EQ(SeededRandomString(g2, 25, 7, b), s);
    }
    EXPECT_TRUE(found);
    Ranmar g0, g1;
    EXPECT_EQ(SeededRandomString(g0, 0, 1, 2), SeededRandomString(g1, 1, 1, 2)); // at least one draw
}

TEST(BrandingKey, BuiltOnceFromTheFixedNumbers)
{
    test::ContextFixture f;
    const std::string key = BuildBrandingKey(f.ctx);
    EXPECT_EQ(f.ctx.BrandingKey, key);
    EXPECT_EQ(key, BrandingKeyText());
    EXPECT_GT(key.size(), 15u);
    EXPECT_LE(key.size(), 25u);
    EXPECT_EQ(key.find(' '), std::string::npos);
}

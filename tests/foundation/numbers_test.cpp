/*
 * Tests the number and text helpers. Val reads a leading number leniently, the whole-number
 * conversions round halves to even and raise error 6 on overflow, StrictToInt16 raises error 13 on
 * anything but a trimmed whole number, Str and NumText format numbers, and Trim and the case
 * functions change text.
 */
#include "foundation/numbers.h"

#include "foundation/errorlog.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(Numbers, ValReadsTheLeadingNumber)
{
    struct Case {
        const char *text;
        double v;
    } cases[] = {{"", 0},      {"abc", 0},  {" 5", 5},     {"-1", -1}, {"12x", 12},    {" 1 2", 12},
                 {"3.5", 3.5}, {".5", 0.5}, {"1e3", 1000}, {"4E", 4},  {"2.5.1", 2.5}, {"\t7\r\n", 7},
                 {"- 3", -3},  {"+8", 8},   {"4.0.0", 4},  {"-", 0},   {"1D2", 100}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.v) << c.text;
}

TEST(Numbers, WholeConversionsRoundHalvesToEvenAndOverflow)
{
    // 2.5 goes to the even 2 and 3.5 to the even 4; -2.5 gives -2.
    EXPECT_EQ(ValInt16("2.5"), 2);
    EXPECT_EQ(ValInt16("3.5"), 4);
    EXPECT_EQ(ValInt16("-2.5"), -2);
    EXPECT_EQ(ValInt16("32767"), 32767);
    try {
        ValInt16("32768");
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), "Overflow");
    }
    // A value past the double range also throws.
    EXPECT_THROW(ValInt16("1e400"), RuntimeError);
    EXPECT_EQ(ValInt32("70000"), 70000);
}

TEST(Numbers, StrictConversion)
{
    EXPECT_EQ(StrictToInt16(" 22 "), 22);
    EXPECT_EQ(StrictToInt16("-4"), -4);
    for (const char *bad : {"", "22x", "abc", "2 2", "x22"}) {
        try {
            StrictToInt16(bad);
            FAIL() << bad;
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), 13) << bad;
            EXPECT_EQ(e.description(), "Type mismatch");
        }
    }
    EXPECT_TRUE(IsNumeric("101"));
    EXPECT_TRUE(IsNumeric(" 1.5e2 "));
    EXPECT_FALSE(IsNumeric("NECKRU.BMP"));
    EXPECT_FALSE(IsNumeric(""));
}

TEST(Numbers, BlankPrefixedAndPlainForms)
{
    // Str puts a blank before a non-negative number and drops the zero before a decimal point (0.5
    // gives " .5"); NumText writes the plain form.
    EXPECT_EQ(Str(4LL), " 4");
    EXPECT_EQ(Str(175LL), " 175");
    EXPECT_EQ(Str(-3LL), "-3");
    EXPECT_EQ(Str(0LL), " 0");
    EXPECT_EQ(Str(0.5), " .5");
    EXPECT_EQ(Str(-0.25), "-.25");
    EXPECT_EQ(Str(1.5), " 1.5");
    EXPECT_EQ(NumText(-1LL), "-1");
    EXPECT_EQ(NumText(0.5), "0.5");
    EXPECT_EQ(NumText(2.0), "2");
}

TEST(Numbers, TrimAndCase)
{
    EXPECT_EQ(Trim("  a b  "), "a b");
    // Only blanks are trimmed; tabs stay.
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("   "), "");
    // Byte 0xC9 becomes 0xE9, so Latin-1 capitals are lowered too.
    EXPECT_EQ(LowerCase("AbC\xc9"), "abc\xe9");
    EXPECT_EQ(UpperCase("neckRU.bmp"), "NECKRU.BMP");
}

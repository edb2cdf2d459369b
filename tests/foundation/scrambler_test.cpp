/*
 * Tests the scrambler. ScramblerGenerator's restart, draw and reseed are checked against fixed
 * draws. The field stream XORs each character with a draw and reseeds between fields in one of two
 * ReseedMode variants, both in memory and through ByteFile with the context. SeedScramblerRandom
 * seeds from a number and a text. The generator state and keyIndex carry from one character and
 * field to the next, so writing and reading must go field by field from the same seeding, and a
 * reader starting mid-stream cannot recover the text. The context functions log errors instead of
 * throwing.
 */
#include "foundation/scrambler.h"

#include "foundation/numbers.h"
#include "foundationtest.h"
#include "platform/bytefile.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

// Two uppercase digits per byte, high half first, so "\n" gives "0A".
std::string hex(const std::string &bytes)
{
    static const char d[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

} // namespace

TEST(ScramblerGenerator, GoldenDrawsRestartAndReseeds)
{
    ScramblerGenerator g;
    // Restart with a negative number returns the first draw; the 5e-11 tolerance fits values known
    // to ten places.
    EXPECT_NEAR(g.restart(-1), 0.2356804013, 5e-11);
    for (double want : {0.1878631115, 0.1348254681, 0.6308504939, 0.7176110744})
        EXPECT_NEAR(g.draw(), want, 5e-11);
    // Reseeding moves the sequence on without a restart.
    g.reseed(1);
    for (double want : {0.1964912415, 0.8685825467, 0.6759798527})
        EXPECT_NEAR(g.draw(), want, 5e-11);
    g.reseed(0.5);
    for (double want : {0.8642740846, 0.0876877308})
        EXPECT_NEAR(g.draw(), want, 5e-11);
}

TEST(ScramblerGenerator, RestartWithTheSameNumberGivesTheSameSequence)
{
    ScramblerGenerator a, b;
    const double first = a.restart(-7);
    a.draw();
    const double third = a.draw();
    b.draw();
    b.reseed(3.25);
    // A restart ignores all earlier draws and reseeds: b, after a draw and a reseed, repeats a's
    // first and third draws.
    EXPECT_EQ(b.restart(-7), first);
    b.draw();
    EXPECT_EQ(b.draw(), third);
}

TEST(FieldStream, GoldenBytesOfBothReseedVariants)
{
    // The four fields with their commas total 13 characters (2 + 6 + 3 + 2), and each variant
    // gives 13 bytes, one per character.
    const std::vector<std::string> fields = {"2,", "4.0.0,", " 5,", "0,"};
    struct Case {
        ReseedMode mode;
        const char *bytes;
    } cases[] = {{ReseedMode::WholeNumber, "F646D56C934E3643F0000424C0"},
                 {ReseedMode::RealValue, "A78C47E60BF8A9075933572AEB"}};
    for (const Case &c : cases) {
        FieldStreamWriter w(c.mode);
        for (const auto &f : fields)
            w.put(f);
        EXPECT_EQ(hex(w.bytes()), c.bytes);
    }
}

TEST(FieldStream, WholeNumberReseedRoundsAHalfToTheEvenNeighbour)
{
    // A drawn 0.5 reseeds with 0 (the even neighbour), not 1.
    EXPECT_EQ(WholeNumberReseed(0.5), 0.0);
    // Away from an exact half, the draw rounds to the nearer whole number.
    EXPECT_EQ(WholeNumberReseed(0.5000001), 1.0);
    EXPECT_EQ(WholeNumberReseed(0.4999999), 0.0);
    EXPECT_EQ(WholeNumberReseed(0.0), 0.0);
    EXPECT_EQ(WholeNumberReseed(0.9999), 1.0);
    EXPECT_EQ(RoundHalfEven(1.5), 2.0);
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    // Halves round to the even neighbour for negative numbers as well.
    EXPECT_EQ(RoundHalfEven(-1.5), -2.0);
    // And the seed passed is the double 0.0: the same state as reseed(0).
    ScramblerGenerator a, b;
    a.reseed(WholeNumberReseed(0.5));
    b.reseed(0.0);
    EXPECT_EQ(a.state(), b.state());
}

TEST(FieldStream, ContextOperationsOnAFileMatchTheInMemoryWriterAndReadBack)
{
    test::ContextFixture f;
    const auto path = f.folders.program() / "s.dat";
    int16_t keyIndex = 5;
    // Seeding resets keyIndex to 0 whatever it held.
    SeedFieldStream(f.ctx, ReseedMode::WholeNumber, keyIndex);
    EXPECT_EQ(keyIndex, 0);
    {
        ByteFile file;
        ASSERT_TRUE(file.open(path, ByteFile::Mode::Truncate));
        for (const char *t : {"2,", "4.0.0,", " 5,", "0,"})
            EncryptAndPut(f.ctx, t, kDefaultScramblerSeedText, keyIndex, file);
    }
    EXPECT_EQ(hex(test::readFile(path)), "F646D56C934E3643F0000424C0");

    // Reading needs the same starting state as writing, so the stream is seeded again first.
    SeedFieldStream(f.ctx, ReseedMode::WholeNumber, keyIndex);
    ByteFile file;
    ASSERT_TRUE(file.open(path, ByteFile::Mode::Read));
    std::vector<std::string> got;
    std::string field;
    // Four fields come back without their terminators, leading blanks kept, and a fifth read past
    // the end gives an empty field.
    for (int i = 0; i < 5; ++i) {
        GetAndDecrypt(f.ctx, field, kDefaultScramblerSeedText, keyIndex, file);
        got.push_back(field);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"2", "4.0.0", " 5", "0", ""}));
    EXPECT_EQ(f.log(), "");
}

TEST(FieldStream, EmptyTextChangesNothing)
{
    test::ContextFixture f;
    int16_t keyIndex = 0;
    SeedFieldStream(f.ctx, ReseedMode::WholeNumber, keyIndex);
    const uint32_t state = f.ctx.scrambler.state();
    ByteFile file;
    ASSERT_TRUE(file.open(f.folders.program() / "e.dat", ByteFile::Mode::Truncate));
    // An empty text takes no draw, moves no key index and writes no byte.
    EncryptAndPut(f.ctx, "", kDefaultScramblerSeedText, keyIndex, file);
    EXPECT_EQ(keyIndex, 0);
    EXPECT_EQ(f.ctx.scrambler.state(), state);
    EXPECT_EQ(file.size(), 0);
}

TEST(FieldStream, KeyIndexWrapsAfterTheLastKeyCharacter)
{
    const std::string key = kDefaultScramblerSeedText;
    ASSERT_EQ(key.size(), 26u);
    ScramblerGenerator g;
    int16_t keyIndex = 0;
    SeedFieldStream(g, ReseedMode::WholeNumber, keyIndex);
    // After 26 characters keyIndex is 26; the 27th wraps it to 1, so it is the 1-based place of
    // the last key character used.
    for (int i = 1; i <= 26; ++i)
        ScrambleChar(g, 'x', key, keyIndex);
    EXPECT_EQ(keyIndex, 26);
    ScrambleChar(g, 'x', key, keyIndex);
    EXPECT_EQ(keyIndex, 1);
}

TEST(FieldStream, DiscardedDrawsFollowTheKeyCharacter)
{
    // One character costs one draw plus twice the key character's code.
    ScramblerGenerator a, b;
    a.restart(-3);
    b.restart(-3);
    int16_t keyIndex = 0;
    // '!' is 33, so this character costs 1 + 66 = 67 draws, matched by the 67 draws of b.
    const char out = ScrambleChar(a, 'A', "!", keyIndex); // '!' is 33
    const double x = b.draw();
    for (int i = 0; i < 66; ++i)
        b.draw();
    EXPECT_EQ(a.state(), b.state());
    // The output byte is the character XORed with the whole part of the first draw times 256.
    EXPECT_EQ(static_cast<unsigned char>(out), ('A' ^ static_cast<int>(x * 256)));
}

TEST(FieldStream, TerminatorsInsideAFieldSplitOrCutIt)
{
    FieldStreamWriter w(ReseedMode::WholeNumber);
    // A ',' or ']' inside a field acts as a terminator when read back, splitting the field, and
    // lastTerminator shows which one ended it.
    w.putField("a,b");
    w.putField("c]d");
    w.putField("e");
    FieldStreamReader r(w.bytes(), ReseedMode::WholeNumber);
    EXPECT_EQ(r.get(), "a");
    EXPECT_EQ(r.get(), "b");
    EXPECT_EQ(r.get(), "c");
    EXPECT_EQ(r.lastTerminator(), ']');
    EXPECT_EQ(r.get(), "d");
    EXPECT_EQ(r.get(), "e");
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.get(), "");
}

TEST(FieldStream, SkippingAFieldLosesTheKeystreamOfTheRest)
{
    FieldStreamWriter w(ReseedMode::RealValue);
    w.putField("first");
    w.putField("second");
    const std::string bytes = w.bytes();
    // "first" and its terminator take 6 bytes; a reader starting there begins with a fresh state
    // and cannot rebuild "second".
    FieldStreamReader skipping(bytes.substr(6), ReseedMode::RealValue);
    EXPECT_NE(skipping.get(), "second");
    FieldStreamReader reading(bytes, ReseedMode::RealValue);
    reading.get();
    EXPECT_EQ(reading.get(), "second");
}

TEST(FieldStream, SameTextsSameSeedingSameBytesAndVariantsDiffer)
{
    const std::vector<std::string> f = {"Standard", " 6", "E", "A"};
    // Identical fields and seeding give identical bytes; the two reseed variants give different
    // ones.
    EXPECT_EQ(ScrambleFields(f, ReseedMode::WholeNumber), ScrambleFields(f, ReseedMode::WholeNumber));
    EXPECT_NE(ScrambleFields(f, ReseedMode::WholeNumber), ScrambleFields(f, ReseedMode::RealValue));
}

TEST(FieldStream, TooLongTextIsLoggedAndNothingWritten)
{
    test::ContextFixture f;
    f.ctx.folders.makeDir("\\dat");
    int16_t keyIndex = 0;
    SeedFieldStream(f.ctx, ReseedMode::WholeNumber, keyIndex);
    ByteFile file;
    ASSERT_TRUE(file.open(f.folders.program() / "long.dat", ByteFile::Mode::Truncate));
    // The length is beyond the int16_t range; error 6 is logged, nothing is written, and no
    // message box appears.
    EncryptAndPut(f.ctx, std::string(40000, 'a'), kDefaultScramblerSeedText, keyIndex, file);
    EXPECT_EQ(file.size(), 0);
    EXPECT_NE(f.log().find(",EtoD,EncryptAndPut:,, 6,Overflow\""), std::string::npos) << f.log();
    EXPECT_FALSE(f.ctx.SuppressErrorMessages);
    EXPECT_TRUE(f.boxes.empty());
}

TEST(FieldStream, ReadingAClosedFileIsLogged)
{
    test::ContextFixture f;
    int16_t keyIndex = 0;
    ByteFile closed;
    std::string field = "old";
    // A closed file clears the field and logs error 52.
    GetAndDecrypt(f.ctx, field, kDefaultScramblerSeedText, keyIndex, closed);
    EXPECT_EQ(field, "");
    EXPECT_NE(f.log().find(",EtoD,GetAndDecrypt:,, 52,Bad file name or number\""), std::string::npos);
}

TEST(SeedScramblerRandom, WalksTheDigitsOfTheNumberThenTheText)
{
    // By hand: restart with -n, reseed with n, then per character of "12"
    // followed by "k" draw code times and reseed with the last draw.
    ScramblerGenerator want;
    // Number 12 walks the digits "1" and "2" and then the text "k", costing 49, 50 and 107 draws,
    // each group followed by a reseed with its last draw.
    want.restart(-12);
    want.reseed(12);
    double last = 0;
    for (char c : std::string("12k")) {
        for (int i = 0; i < static_cast<unsigned char>(c); ++i)
            last = want.draw();
        want.reseed(last);
    }
    ScramblerGenerator got;
    SeedScramblerRandom(got, 12, "k");
    EXPECT_EQ(got.state(), want.state());

    ScramblerGenerator noText, digitsOnly;
    // An empty text leaves only the walk over the digits.
    SeedScramblerRandom(noText, 12, "");
    digitsOnly.restart(-12);
    digitsOnly.reseed(12);
    for (char c : std::string("12")) {
        for (int i = 0; i < static_cast<unsigned char>(c); ++i)
            last = digitsOnly.draw();
        digitsOnly.reseed(last);
    }
    EXPECT_EQ(noText.state(), digitsOnly.state());
}

TEST(FieldStream, SeedTextComesFromTheSettingsWithTheBuiltInDefault)
{
    test::ContextFixture f;
    // With nothing saved the built-in seed text is used; a saved value overrides it, and a reader
    // needs that same text to decipher.
    EXPECT_EQ(f.ctx.scramblerSeedText(), kDefaultScramblerSeedText);
    f.ctx.settings.save(kSettingsApp, kKeysSection, kScramblerSeedKey, "Other");
    EXPECT_EQ(f.ctx.scramblerSeedText(), "Other");
    FieldStreamWriter w(f.ctx, ReseedMode::WholeNumber);
    w.putField("x");
    FieldStreamReader r(w.bytes(), ReseedMode::WholeNumber, "Other");
    EXPECT_EQ(r.get(), "x");
}

// The precomputed skip of KeyedScrambler against the per-draw ScrambleChar:
// the same bytes, the same generator state and key position afterwards.
#include "foundation/errorlog.h"
#include "foundation/scrambler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qx {
namespace {

// The length is drawn from minLen through maxLen and each byte from 0 through 255, so texts may
// hold NUL and high bytes.
std::string randomText(std::mt19937 &rng, size_t minLen, size_t maxLen)
{
    std::uniform_int_distribution<size_t> len(minLen, maxLen);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(len(rng), '\0');
    for (char &c : s)
        c = static_cast<char>(byte(rng));
    return s;
}

TEST(KeyedScrambler, SameBytesStateAndKeyPositionAsScrambleCharOnRandomTextsAndKeys)
{
    // A fixed seed makes every round reproducible.
    std::mt19937 rng(20261213);
    for (int round = 0; round < 200; ++round) {
        const std::string key = randomText(rng, 1, 40);
        const std::string text = randomText(rng, 0, 300);
        // Both generators start from the same random state. The slow one draws for each character
        // through ScrambleChar, while the fast one uses KeyedScrambler's precomputed skip.
        ScramblerGenerator slow, fast;
        const auto start = static_cast<uint32_t>(rng());
        slow.setState(start);
        fast.setState(start);
        // Start anywhere, also past the key's end (both wrap to position 1).
        int16_t slowIndex = static_cast<int16_t>(rng() % (key.size() + 3));
        int16_t fastIndex = slowIndex;
        const KeyedScrambler keyed(key);
        for (size_t i = 0; i < text.size(); ++i) {
            const char a = ScrambleChar(slow, text[i], key, slowIndex);
            const char b = keyed.scramble(fast, text[i], fastIndex);
            // Byte, generator state and key position are compared after every character, so a
            // mismatch is caught at the first character where it appears.
            ASSERT_EQ(a, b) << "round " << round << " char " << i;
            ASSERT_EQ(slow.state(), fast.state());
            ASSERT_EQ(slowIndex, fastIndex);
        }
    }
}

TEST(KeyedScrambler, FieldStreamsMatchTheDesignTestVectorAndRoundTrip)
{
    // The whole-number stream of "2,", "4.0.0,", " 5,", "0," as DESIGN.md gives it.
    const std::string bytes = ScrambleFields({"2", "4.0.0", " 5", "0"}, ReseedMode::WholeNumber);
    const unsigned char expected[] = {0xF6, 0x46, 0xD5, 0x6C, 0x93, 0x4E, 0x36, 0x43, 0xF0, 0x00, 0x04, 0x24, 0xC0};
    ASSERT_EQ(bytes.size(), sizeof expected);
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i]) << i;
    // Reading back in the same mode must yield the four fields exactly, leading space included,
    // and then stop at the end.
    FieldStreamReader r(bytes, ReseedMode::WholeNumber);
    EXPECT_EQ(r.get(), "2");
    EXPECT_EQ(r.get(), "4.0.0");
    EXPECT_EQ(r.get(), " 5");
    EXPECT_EQ(r.get(), "0");
    EXPECT_TRUE(r.atEnd());
}

TEST(KeyedScrambler, EmptyKeyIsRefusedAsByScrambleChar)
{
    // An empty key must throw rather than build a scrambler.
    EXPECT_THROW(KeyedScrambler(""), RuntimeError);
}

} // namespace
} // namespace qx

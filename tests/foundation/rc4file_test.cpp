/*
 * Tests RC4 and the helpers built on it. The Rc4 class is checked against fixed key, plaintext and
 * ciphertext vectors, and the context functions against the state they keep between calls. Hex
 * encoding and decoding are tested, along with encrypted files kept as hex text, read back with
 * line breaks dropped and CRLF turned into '}'. GetTagValue returns the text between the first
 * pair of matching tags.
 */
#include "foundation/rc4file.h"

#include "foundation/errorlog.h"
#include "foundationtest.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(Rc4, PublishedVectors)
{
    struct Case {
        const char *key, *plain, *cipher;
    } cases[] = {{"Key", "Plaintext", "BBF316E8D940AF0AD3"},
                 {"Wiki", "pedia", "1021BF0420"},
                 {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"}};
    // Each vector is checked on the Rc4 class and through EncryptToHexText, which must give the
    // same uppercase hex.
    for (const Case &c : cases) {
        Rc4 rc4;
        rc4.init(c.key);
        EXPECT_EQ(HexEncode(rc4.crypt(c.plain)), c.cipher) << c.key;
        EXPECT_EQ(EncryptToHexText(c.plain, c.key), c.cipher);
    }
}

TEST(Rc4, RoundTripAndKeptPermutation)
{
    test::ContextFixture f;
    Rc4Init(f.ctx, "Key");
    const std::string c = Rc4Crypt(f.ctx, "Plaintext");
    const std::string again = Rc4Crypt(f.ctx, "Plaintext");
    EXPECT_NE(c, again); // the permutation moved on; the indices did not
    // Init resets the state, and RC4 is its own inverse, so enciphering c again returns the
    // plaintext.
    Rc4Init(f.ctx, "Key");
    EXPECT_EQ(Rc4Crypt(f.ctx, c), "Plaintext");

    // A second call without init equals RC4 on a permutation left by the
    // first, with both indices back at 0: not the continuation.
    Rc4 cont;
    cont.init("Key");
    const std::string joined = cont.crypt(std::string("Plaintext") + "Plaintext");
    // Bytes 9 to 17 of one continuous 18-byte run differ from the second call's output, because
    // that call started with its indices reset.
    EXPECT_NE(again, joined.substr(9));
}

TEST(Rc4, EmptyKeyFails)
{
    Rc4 rc4;
    EXPECT_THROW(rc4.init(""), RuntimeError);
}

TEST(Hex, EncodeDecode)
{
    EXPECT_EQ(HexEncode(""), "");
    EXPECT_EQ(HexEncode(std::string("\n\xff", 2)), "0AFF");
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(HexDecode(HexEncode(all)), all);
    EXPECT_EQ(HexDecode("4a6b"), "Jk");
    EXPECT_EQ(HexDecode("4"), "\x04"); // a last single digit is a piece of its own
    EXPECT_EQ(HexDecode("4G41"), "\x04"
                                 "A"); // reading stops at a non-digit
    // With no valid digit at the start the result is still one zero byte.
    EXPECT_EQ(HexDecode("ZZ"), std::string(1, '\0'));
}

TEST(EncryptedFile, ReadsWithLineBreaksIgnoredAndCrLfAsBraces)
{
    test::ContextFixture f;
    // Line breaks inserted into the hex are skipped on reading, the path is found despite the
    // different letter case, and each CRLF of the plain text comes back as '}'.
    std::string hex = EncryptToHexText("1,a\r\n2,b\r\n", "brimwaleq7");
    hex.insert(6, "\r\n");
    hex.insert(1, "\n");
    f.folders.writeProgramFile("Instruments/InstList.dat", hex);
    const std::string plain = ReadEncryptedFile(f.ctx, "\\instruments\\instlist.DAT", "brimwaleq7");
    EXPECT_EQ(plain, "1,a}2,b}");
}

TEST(EncryptedFile, MissingFileOrEmptyKeyRaiseToTheCaller)
{
    test::ContextFixture f;
    try {
        ReadEncryptedFile(f.ctx, "\\Instruments\\InstList.dat", "k");
        FAIL();
    } catch (const RuntimeError &e) {
        // A missing file raises error 53 to the caller rather than being logged.
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.description(), "File not found");
    }
    f.folders.writeProgramFile("x.dat", "00");
    EXPECT_THROW(ReadEncryptedFile(f.ctx, "\\x.dat", ""), RuntimeError);
    EXPECT_FALSE(f.ctx.folders.exists("\\Instruments\\InstList.dat")); // not created
}

TEST(EncryptedFile, WriterGoesToTheUserFolderAndReadsBack)
{
    test::ContextFixture f;
    // The file lands in the user folder, not the program folder, and holds only uppercase hex
    // digits; reading by the same path finds it there.
    WriteEncryptedFile(f.ctx, "\\dat\\wdw.ebf", "<a>1</a>}<b>2</b>}", "fQXMain");
    const std::string raw = test::readFile(f.folders.user() / "dat" / "wdw.ebf");
    EXPECT_EQ(raw.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(ReadEncryptedFile(f.ctx, "\\dat\\wdw.ebf", "fQXMain"), "<a>1</a>}<b>2</b>}");
}

TEST(TagValue, TellingCases)
{
    std::string tag = "a";
    EXPECT_EQ(GetTagValue("<a>1</a><a>2</a>", tag), "1");
    // A tag passed as std::string is trimmed in place, so the caller's variable changes.
    tag = "  a ";
    EXPECT_EQ(GetTagValue("<a>1</a><a>2</a>", tag), "1");
    EXPECT_EQ(tag, "a");
    // Without a closing tag, with an empty value, with the closing tag first, with a different
    // case or with an empty tag, the result is empty.
    EXPECT_EQ(GetTagValue("<a>1", std::string_view("a")), "");
    EXPECT_EQ(GetTagValue("<a></a>", std::string_view("a")), "");
    EXPECT_EQ(GetTagValue("</a>x<a>", std::string_view("a")), "");
    EXPECT_EQ(GetTagValue("<A>1</A>", std::string_view("a")), "");
    EXPECT_EQ(GetTagValue("<a>1</a>", std::string_view("")), "");
    EXPECT_EQ(GetTagValue("x<www1>example.com</www1>y", std::string_view("www1")), "example.com");
}

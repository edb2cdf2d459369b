/*
 * Tests message lookup by number. SetUp writes a message store made by BuildMessageStore and one
 * long-text file into the fixture's program folder. GetEncMsg is then checked for plain texts, a
 * "File:" marker that pulls in the long text, unknown numbers, and empty or missing stores. One
 * test reads the raw store to check its record layout and deciphers a number with the scrambler.
 * Failures are checked in the fixture's log text, not as exceptions.
 */
#include "foundation/messages.h"

#include "foundation/errorlog.h"
#include "foundation/scrambler.h"
#include "foundationtest.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

const std::string kDisclaimer(300, 'x');

class Messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each entry has four fields, the number first and the text last; the "File:" text of 1002
        // sends the lookup to the long-text file written next.
        f.folders.writeProgramFile("dat/qxmsg_1.bmi",
                                   BuildMessageStore({{"1001", "a", "b", "Welcome to Quexel"},
                                                      {"1002", "", "", "File:"},
                                                      {"1003", "x", "y", "Short, with commas] and brackets"}}));
        // Named by message number and set number, as LongTextPath(1002, 1) in a later test
        // confirms.
        f.folders.writeProgramFile("dat/qx1002_1.ebm", BuildLongTextFile(disclaimer()));
    }
    // Forty lines come to well over 128 characters, the most a record field takes, so only the
    // file marker can deliver this text whole.
    static std::string disclaimer()
    {
        std::string t;
        for (int i = 0; i < 40; ++i)
            t += "Line " + std::to_string(i) + " of the disclaimer.\r\n";
        return t;
    }
    test::ContextFixture f;
};

} // namespace

TEST_F(Messages, LooksUpByNumber)
{
    EXPECT_EQ(GetEncMsg(f.ctx, "1001"), "Welcome to Quexel");
    EXPECT_EQ(GetEncMsg(f.ctx, "1003"), "Short, with commas] and brackets");
    // A successful lookup writes nothing to the log.
    EXPECT_EQ(f.log(), "");
}

TEST_F(Messages, FileMarkerReadsTheWholeLongText)
{
    const std::string text = disclaimer();
    ASSERT_GT(text.size(), 128u);
    EXPECT_EQ(GetEncMsg(f.ctx, "1002"), text);
}

TEST_F(Messages, UnknownNumberGivesTheLastTextDeciphered)
{
    EXPECT_EQ(GetEncMsg(f.ctx, "4711"), "[end]");
}

TEST_F(Messages, RecordsAreGroupsOfFourFixedRecords)
{
    const std::string store = test::readFile(f.folders.program() / "dat" / "qxmsg_1.bmi");
    // 4 groups of 4 records of 130 bytes make 2080 bytes.
    EXPECT_EQ(store.size(), 4u * 4u * 130u);                    // three messages and the end group
    // Offset 390 is the fourth record of the first group, which holds the text; it starts with its
    // length, followed here by a zero byte.
    EXPECT_EQ(static_cast<unsigned char>(store[3 * 130]), 17u); // length of "Welcome to Quexel"
    EXPECT_EQ(store[3 * 130 + 1], 0);
    // Group g is keyed with the base key followed by g and the generator
    // seeded from the store's number and the base key.
    ScramblerGenerator gen;
    // keyIndex is shared by ScrambleChar across the four characters, so they must be deciphered in
    // order from index 0; the number starts at byte 2 of the first record.
    SeedScramblerRandom(gen, kMessageStoreNumber, kDefaultMessageBaseKey);
    const std::string key = std::string(kDefaultMessageBaseKey) + "1";
    int16_t keyIndex = 0;
    std::string first;
    for (int i = 0; i < 4; ++i)
        first += ScrambleChar(gen, store[2 + static_cast<size_t>(i)], key, keyIndex);
    EXPECT_EQ(first, "1001");
}

TEST(MessageStore, MissingStoreReadsEmptyAndIsNotCreated)
{
    test::ContextFixture f;
    // The folder exists and only the store file is absent; the lookup must leave it that way and
    // log nothing.
    f.ctx.folders.makeDir("\\dat");
    EXPECT_EQ(GetEncMsg(f.ctx, "1002"), "");
    EXPECT_FALSE(f.ctx.folders.exists(MessageStorePath(1)));
    EXPECT_EQ(f.log(), "");
}

TEST(MessageStore, EmptyStoreGivesTheEmptyText)
{
    test::ContextFixture f;
    f.folders.writeProgramFile("dat/qxmsg_1.bmi", "");
    EXPECT_EQ(GetEncMsg(f.ctx, "1002"), "");
}

TEST(MessageStore, MissingLongTextOrNonNumericNumberIsLogged)
{
    test::ContextFixture f;
    // Number 1002 is marked "File:" but no long text is written, so 53 is logged; "abc" is not a
    // number, so 13 is logged; both give an empty text.
    f.folders.writeProgramFile("dat/qxmsg_1.bmi",
                               BuildMessageStore({{"1002", "", "", "File:"}, {"abc", "", "", "File:"}}));
    EXPECT_EQ(GetEncMsg(f.ctx, "1002"), "");
    EXPECT_NE(f.log().find(",mGenFunc,GetEncMsg:,, 53,File not found\""), std::string::npos) << f.log();
    EXPECT_EQ(GetEncMsg(f.ctx, "abc"), "");
    EXPECT_NE(f.log().find(",mGenFunc,GetEncMsg:,, 13,Type mismatch\""), std::string::npos);
}

TEST(MessageStore, MessageSetAndBaseKeySettings)
{
    test::ContextFixture f;
    // Set 2 selects qxmsg_2.bmi, and the base key comes from the settings, so the store must be
    // built with that same key to decipher.
    f.ctx.MessageSetNumber = 2;
    f.ctx.settings.save(kSettingsApp, kKeysSection, kMessageBaseKeyKey, "AnotherKeyOf20Chars!");
    f.folders.writeProgramFile(
        "dat/qxmsg_2.bmi", BuildMessageStore({{"7", "", "", "Seven"}}, kMessageStoreNumber, "AnotherKeyOf20Chars!"));
    EXPECT_EQ(GetEncMsg(f.ctx, "7"), "Seven");
    EXPECT_EQ(MessageStorePath(2), "\\dat\\qxmsg_2.bmi");
    EXPECT_EQ(LongTextPath(1002, 1), "\\dat\\qx1002_1.ebm");
}

TEST(MessageStore, WriterRefusesFieldsTooLongForARecord)
{
    // 128 characters fit one record; 129 make the writer throw.
    EXPECT_THROW(BuildMessageStore({{"1", "", "", std::string(129, 'a')}}), RuntimeError);
    EXPECT_NO_THROW(BuildMessageStore({{"1", "", "", std::string(128, 'a')}}));
}

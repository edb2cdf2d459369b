/*
 * Tests reading the scrambled formula file into a FormulaTable, then checks the hand-written
 * fixture table and the table's encoding index. Each file test writes a record count and each
 * record's fields, scrambled, into a temporary program folder. It then calls ReadEFormulaFile and
 * inspects the records and the error log in the user folder. A user-folder copy is read instead
 * when it reads as valid; otherwise one log line names it and the program copy is used. The index
 * tests compare findByEncoding with the plain scan over every slot set and every listed item.
 */
#include "theory/formula.h"

#include "theory/encoding.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/scrambler.h"
#include "tests/theory/formula_fixture.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qx;

namespace {

// Each test gets fresh temporary program and user folders, a context over them whose settings live
// in the user folder's config, and an empty table.
class FormulaFileTest : public ::testing::Test {
protected:
    qx::test::TempFolders tf;
    FoundationContext ctx{tf.folders(), SettingsStore(tf.user() / "config")};
    FormulaTable table;

    // Writes only the program folder's copy; tests that need a user copy write it separately.
    void writeFields(const std::vector<std::string> &fields)
    {
        tf.writeProgramFile("Dat/qxcf.dat", ScrambleFields(fields, ReseedMode::RealValue));
    }
    // Tests compare this with an empty text whenever nothing should have been logged.
    std::string log() const { return qx::test::readFile(tf.user() / "dat" / "QXerror.log"); }

    // Fields of one record in file order.
    static std::vector<std::string> recordFields(const std::string &type, const std::string &longName,
                                                 const std::vector<std::string> &names, const std::string &intervals,
                                                 const std::string &encoding, const std::string &extra,
                                                 const std::string &encodings)
    {
        // The third field is the symbol count, so a record's length varies with its names, and the
        // reader must take exactly that many symbols before the intervals.
        std::vector<std::string> f = {type, longName, std::to_string(names.size())};
        f.insert(f.end(), names.begin(), names.end());
        // After the encoding come, in order: the level (2), the extra flag, the optional intervals
        // (5), the categories (1:3), the encodings list, and three trailing fields the tests do
        // not inspect.
        for (const std::string &s : {intervals, encoding, std::string("2"), extra, std::string("5"), std::string("1:3"),
                                     encodings, std::string("a"), std::string("b"), std::string("c")})
            f.push_back(s);
        return f;
    }
};

} // namespace

TEST_F(FormulaFileTest, ReadsRecordsInFileOrder)
{
    // The file's first field is the record count.
    std::vector<std::string> fields = {"2"};
    for (auto &f : recordFields("4", "Major", {"", "M", "maj"}, "1:3:5", "158", "0", "158"))
        fields.push_back(f);
    for (auto &f : recordFields("4", "Dominant 7th", {"7"}, "1:3:5:b7", "15811", "-1", "15811:1511"))
        fields.push_back(f);
    writeFields(fields);
    int progress = 0;
    // The callback runs once per record read, so two records give a progress of 2.
    ReadEFormulaFile(ctx, table, [&] { ++progress; });
    EXPECT_EQ(progress, 2);
    ASSERT_EQ(table.FormulaCount, 2);
    const FormulaRecord &maj = table.record(1);
    EXPECT_EQ(maj.Type, 4);
    EXPECT_EQ(maj.LongName, "Major");
    EXPECT_EQ(maj.NameCount, 3);
    EXPECT_EQ(maj.Names[1], "");
    EXPECT_EQ(maj.Names[3], "maj");
    EXPECT_EQ(maj.Intervals, "1:3:5");
    EXPECT_EQ(maj.Encoding, "158");
    EXPECT_EQ(maj.Level, 2);
    // An extra field of 0 reads as false here, and -1 reads as true for record 2.
    EXPECT_FALSE(maj.ExtraFlag);
    EXPECT_EQ(maj.OptionalIntervals, "5");
    EXPECT_EQ(maj.Categories, "1:3");
    EXPECT_EQ(maj.Encodings, "158");
    EXPECT_TRUE(table.record(2).ExtraFlag);
    EXPECT_EQ(table.record(2).Encodings, "15811:1511");
    // Records are numbered from 1, and slot 0 stays a default record.
    EXPECT_EQ(table.record(0), FormulaRecord{});
    EXPECT_EQ(log(), "");
}

TEST_F(FormulaFileTest, CountZeroGivesAnEmptyTableWithoutLog)
{
    // A count of 0 is a valid file, unlike the negative count below.
    writeFields({"0"});
    ReadEFormulaFile(ctx, table);
    EXPECT_EQ(table.FormulaCount, 0);
    EXPECT_EQ(log(), "");
}

TEST_F(FormulaFileTest, NegativeCountGivesAnEmptyTableAndALogLine)
{
    writeFields({"-3"});
    ReadEFormulaFile(ctx, table);
    EXPECT_EQ(table.FormulaCount, 0);
    // Only the unused slot 0 remains.
    EXPECT_EQ(table.Records.size(), 1u);
    EXPECT_NE(log().find("ReadEFormulaFile"), std::string::npos);
}

TEST_F(FormulaFileTest, MissingFileIsAnEmptyTableAndIsNotCreated)
{
    ReadEFormulaFile(ctx, table);
    EXPECT_EQ(table.FormulaCount, 0);
    // Reading must not create the file in either folder when it is absent.
    EXPECT_FALSE(std::filesystem::exists(tf.program() / "Dat" / "qxcf.dat"));
    EXPECT_FALSE(std::filesystem::exists(tf.user() / "Dat" / "qxcf.dat"));
}

TEST_F(FormulaFileTest, NoSymbolsAndExtraFlagForms)
{
    std::vector<std::string> fields = {"5"};
    // Only 1 and -1 set the flag; 0, an empty field and text such as x1 leave it false.
    const char *extras[] = {"0", "", "x1", "1", "-1"};
    for (const char *e : extras)
        for (auto &f : recordFields("2", "Interval", {}, "1:5", "18", e, "18"))
            fields.push_back(f);
    writeFields(fields);
    ReadEFormulaFile(ctx, table);
    ASSERT_EQ(table.FormulaCount, 5);
    EXPECT_EQ(table.record(1).NameCount, 0);
    EXPECT_EQ(table.record(1).Intervals, "1:5");
    const bool expected[] = {false, false, false, true, true};
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(table.record(n).ExtraFlag, expected[n - 1]) << extras[n - 1];
}

TEST_F(FormulaFileTest, ShortFileLeavesTheMissingRecordsEmpty)
{
    // The count promises three records but only two follow. The count is kept and record 3 stays
    // default.
    std::vector<std::string> fields = {"3"};
    for (int i = 0; i < 2; ++i)
        for (auto &f : recordFields("4", "Major", {""}, "1:3:5", "158", "0", "158"))
            fields.push_back(f);
    writeFields(fields);
    ReadEFormulaFile(ctx, table);
    EXPECT_EQ(table.FormulaCount, 3);
    EXPECT_EQ(table.record(2).LongName, "Major");
    EXPECT_EQ(table.record(3).Type, 0);
    EXPECT_EQ(table.record(3).Intervals, "");
}

TEST_F(FormulaFileTest, TooManySymbolsEndsTheReadingWithALogLine)
{
    std::vector<std::string> fields = {"2"};
    for (auto &f : recordFields("4", "Major", {""}, "1:3:5", "158", "0", "158"))
        fields.push_back(f);
    // A record with six symbols stops the reading with a logged subscript error. The count stays
    // 2, record 1 is kept and record 2 is left empty.
    for (auto &f : recordFields("4", "Odd", {"a", "b", "c", "d", "e", "f"}, "1:3", "15", "0", "15"))
        fields.push_back(f);
    writeFields(fields);
    ReadEFormulaFile(ctx, table);
    EXPECT_EQ(table.FormulaCount, 2);
    EXPECT_EQ(table.record(1).LongName, "Major");
    EXPECT_EQ(table.record(2).Intervals, "");
    EXPECT_NE(log().find("mQX_Routines,ReadEFormulaFile:"), std::string::npos);
    EXPECT_NE(log().find(" 9,Subscript out of range"), std::string::npos);
}

// ---- the fixture table against theory ----

namespace {

// The error log's lines after its header.
std::vector<std::string> logLines(const std::string &log)
{
    // Splits on CRLF. Text after the last CRLF is not returned, and the first line is dropped as
    // the log's header.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(log.substr(start, end - start));
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

} // namespace

TEST_F(FormulaFileTest, AnUnreadableUserCopyIsLoggedOnceAndTheProgramCopyIsRead)
{
    // The program copy is valid with one record. Each case pairs it with a user copy that must be
    // rejected.
    std::vector<std::string> good = {"1"};
    for (auto &f : recordFields("4", "Major", {"M"}, "1:3:5", "158", "0", "158"))
        good.push_back(f);
    writeFields(good);
    const std::string goodBytes = ScrambleFields(good, ReseedMode::RealValue);
    std::vector<std::string> sixSymbols = {"1", "4", "Six", "6", "a", "b", "c", "d", "e", "f"};
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no formulas", ScrambleFields({"0"}, ReseedMode::RealValue)},
        {"cut short", goodBytes.substr(0, goodBytes.size() / 2)},
        {"six symbols", ScrambleFields(sixSymbols, ReseedMode::RealValue)},
        {"the whole-number stream", ScrambleFields(good, ReseedMode::WholeNumber)},
    };
    // Each case gets its own folders and context, so the single log line is counted per case. A
    // user copy with zero formulas is rejected here, even though a program copy with count 0 reads
    // as an empty table.
    for (const Case &c : cases) {
        qx::test::TempFolders folders;
        folders.writeProgramFile("Dat/qxcf.dat", goodBytes);
        const std::filesystem::path userCopy = folders.writeUserFile("Dat/qxcf.dat", c.bytes);
        FoundationContext context{folders.folders(), SettingsStore(folders.user() / "config")};
        // Two reads through the same context must both fall back to the program copy and together
        // leave exactly one log line.
        for (int run = 0; run < 2; ++run) {
            FormulaTable t;
            ReadEFormulaFile(context, t);
            ASSERT_EQ(t.FormulaCount, 1) << c.what;
            EXPECT_EQ(t.record(1).LongName, "Major") << c.what;
            EXPECT_EQ(t.record(1).Intervals, "1:3:5") << c.what;
        }
        // findExisting locates the log in whichever folder it was written to.
        const auto logFile = folders.folders().findExisting(kErrorLogPath);
        ASSERT_TRUE(logFile) << c.what;
        const auto lines = logLines(qx::test::readFile(*logFile));
        ASSERT_EQ(lines.size(), 1u) << c.what;
        // The line names the rejected user copy by its full path.
        EXPECT_NE(lines[0].find(",mQX_Routines,ReadEFormulaFile:,, 321," + userCopy.string() +
                                " does not read as a valid formula file"),
                  std::string::npos)
            << c.what << ": " << lines[0];
        EXPECT_NE(lines[0].find("the program folder's copy is used"), std::string::npos) << lines[0];
    }
}

TEST_F(FormulaFileTest, AGoodUserCopyIsReadAndNothingLogged)
{
    // Different record names show which of the two copies was read.
    std::vector<std::string> program = {"1"}, user = {"1"};
    for (auto &f : recordFields("4", "Major", {"M"}, "1:3:5", "158", "0", "158"))
        program.push_back(f);
    for (auto &f : recordFields("4", "Minor", {"m"}, "1:b3:5", "148", "0", "148"))
        user.push_back(f);
    writeFields(program);
    tf.writeUserFile("Dat/qxcf.dat", ScrambleFields(user, ReseedMode::RealValue));
    ReadEFormulaFile(ctx, table);
    ASSERT_EQ(table.FormulaCount, 1);
    // A valid user copy wins over the program copy.
    EXPECT_EQ(table.record(1).LongName, "Minor");
    EXPECT_EQ(log(), "");
}

TEST_F(FormulaFileTest, KeysInTheSettingsThatDoNotDecodeTheFileAreOneLogLine)
{
    std::vector<std::string> fields = {"3"};
    for (int i = 0; i < 3; ++i)
        for (auto &f : recordFields("4", "Major", {"M"}, "1:3:5", "158", "0", "158"))
            fields.push_back(f);
    writeFields(fields);
    // The settings now hold a seed text that does not decode the file written above, so the read
    // gives an empty table.
    ctx.settings.save("pelmora4", "Keys", "ScramblerSeedText", "Zz9Yy8Xx7Ww6Vv5Uu4Tt3Ss2Rr");
    ReadEFormulaFile(ctx, table);
    EXPECT_EQ(table.FormulaCount, 0);
    // The second read adds no line, so the mismatch shows up once in the log.
    ReadEFormulaFile(ctx, table);
    const auto lines = logLines(log());
    ASSERT_EQ(lines.size(), 1u) << log();
    EXPECT_NE(lines[0].find("The keys in the settings [Keys] do not match the data files"), std::string::npos)
        << lines[0];
}

TEST(FormulaFixture, EncodingsFollowFromTheIntervals)
{
    for (const auto &f : qx::test::fixtureFormulas()) {
        std::string enc;
        // Each fixture encoding must follow from its intervals and appear among its own Encodings,
        // read with or without the root.
        gEncryptSglFormula(f.intervals, enc);
        EXPECT_EQ(enc, f.encoding) << f.longName;
        EXPECT_TRUE(EncodingMatchesList(f.encoding, true, f.encodings) ||
                    EncodingMatchesList(f.encoding, false, f.encodings))
            << f.longName;
    }
}

// ---- the index against the plain scan ----

namespace {

// A plain function, so its address can be passed as a FormulaTable::TypeFilter.
bool chordsOnly(int16_t type)
{
    return IsChordType(type);
}

// Every set of slots 1..13, by whether it holds slot 1, with and without a
// type filter: the index answers as the scan does.
void compareEverySet(const FormulaTable &table)
{
    int found = 0;
    // Covers all 8192 subsets of slots 1..13. Shifting left by one puts slot n on bit n: slots 1,
    // 5 and 8 are bits = 145 and mask = 290. Bit 1 (value 2) marks the root.
    for (unsigned bits = 0; bits < (1u << 13); ++bits) {
        const SlotMask mask = static_cast<SlotMask>(bits << 1);
        const std::string enc = EncodingText(mask);
        const bool hasRoot = (mask & 2) != 0;
        // Checks both with no filter (a null TypeFilter) and with the chord filter.
        for (FormulaTable::TypeFilter filter : {static_cast<FormulaTable::TypeFilter>(nullptr), &chordsOnly}) {
            const int scan = table.scanByEncoding(enc, hasRoot, filter);
            ASSERT_EQ(table.findByEncoding(enc, hasRoot, filter), scan) << enc << " root " << hasRoot;
            found += scan != 0;
        }
    }
    // Ensures the table matched something, so the agreement is not just both sides returning 0.
    EXPECT_GT(found, 0);
}

// Every item of every record's Encodings, and each without its root.
void compareEveryItem(const FormulaTable &table)
{
    for (int n = 1; n <= table.FormulaCount; ++n) {
        const std::string list = table.record(n).Encodings + ":";
        size_t start = 0, colon;
        while ((colon = list.find(':', start)) != std::string::npos) {
            const std::string item = list.substr(start, colon - start);
            start = colon + 1;
            // Each item is also tried with its first character removed, which for items starting
            // with 1 removes the root. The empty check avoids substr(1) on an empty string, which
            // would throw std::out_of_range.
            for (const std::string &enc : {item, item.empty() ? item : item.substr(1)})
                for (bool hasRoot : {true, false})
                    ASSERT_EQ(table.findByEncoding(enc, hasRoot, &chordsOnly),
                              table.scanByEncoding(enc, hasRoot, &chordsOnly))
                        << enc;
        }
    }
}

} // namespace

TEST(FormulaIndex, AgreesWithTheScanOnTheFixtureTable)
{
    FormulaTable table;
    qx::test::loadFixtureTable(table);
    compareEverySet(table);
    compareEveryItem(table);
}

TEST(FormulaIndex, FirstRecordInFileOrderAndTheLastRecordExcluded)
{
    FormulaTable table;
    qx::test::loadFixtureTable(table);
    const int count = table.FormulaCount;
    // The user-modified record (last) lists 12612 and is never found.
    EXPECT_EQ(table.record(count).Encodings, "12612");
    // The last record's own encoding finds nothing.
    EXPECT_EQ(table.findByEncoding("12612", true), 0);
    // 14711: the rootless half-diminished comes before the complete one.
    const int n = table.findByEncoding("14711", true, &chordsOnly);
    ASSERT_NE(n, 0);
    EXPECT_EQ(table.record(n).Type, 3);
    // A C-Db dyad is the minor second, not the major seventh.
    const int dyad = table.findByEncoding("12", true);
    ASSERT_NE(dyad, 0);
    EXPECT_EQ(table.record(dyad).Intervals, "1:b2");
    EXPECT_EQ(table.findByEncoding("12", true, &chordsOnly), 0);
}

TEST(FormulaIndex, FollowsAChangedRecordAfterRebuild)
{
    FormulaTable table;
    qx::test::loadFixtureTable(table);
    // Edits record 4's list and rebuilds the index before looking up the new item.
    table.record(4).Encodings = "158:99";
    table.rebuildIndex();
    EXPECT_EQ(table.findByEncoding("99", true), 4);
    EXPECT_EQ(table.findByEncoding("99", true), table.scanByEncoding("99", true));
}

TEST(FormulaIndex, AgreesWithTheScanOnTheShippedTable)
{
    // QX_PROGRAM_DIR is a macro naming the program folder; the test is skipped where no shipped
    // file exists there.
    const std::filesystem::path program = QX_PROGRAM_DIR;
    if (!std::filesystem::exists(program / "Dat" / "qxcf.dat"))
        GTEST_SKIP() << "no shipped formula file in " << program;
    qx::test::TempFolders tf;
    // The user folder is a fresh temporary one, so the shipped program copy is the one read.
    FoundationContext ctx{Folders(program, tf.user()), SettingsStore(tf.user() / "config")};
    FormulaTable table;
    ReadEFormulaFile(ctx, table);
    ASSERT_GT(table.FormulaCount, 1);
    compareEverySet(table);
    compareEveryItem(table);
}

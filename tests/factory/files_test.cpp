// The formula file and the patch list read back through the program's own
// readers, the General MIDI names, and the built program folder.
#include "theory/formula.h"
#include "theory/notetables.h"
#include "foundation/errorlog.h"
#include "foundation/messages.h"
#include "tests/factory/factorytest.h"
#include "tests/foundation/foundationtest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

namespace qx::test {
namespace {

namespace fs = std::filesystem;

class FactoryFiles : public ::testing::Test {
protected:
    // Each test writes the factory data into its own temporary program folder first; written keeps
    // the paths, relative to that folder, that TheBuiltProgramFolderHoldsTheseFiles compares.
    void SetUp() override { written = factory::WriteProgramData(factorySource(), f.folders.program()); }
    ContextFixture f;
    std::vector<fs::path> written;
};

TEST_F(FactoryFiles, FormulaFileReadsBackAsTheSourceSays)
{
    FormulaTable table;
    int progress = 0;
    // The callback runs once per record read, so progress must end equal to FormulaCount.
    ReadEFormulaFile(f.ctx, table, [&] { ++progress; });
    const std::vector<FormulaRecord> expected = factory::FormulaRecords(factorySource());
    // ASSERT rather than EXPECT: the loop below asks for records up to expected.size(), which must
    // not pass the number read.
    ASSERT_EQ(table.FormulaCount, static_cast<int16_t>(expected.size()));
    EXPECT_EQ(progress, table.FormulaCount);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Records are numbered from 1, so source index i is record i + 1.
        EXPECT_EQ(table.record(static_cast<int>(i) + 1), expected[i]) << "record " << i + 1;
    }
    // The fixture's log must stay empty through the read.
    EXPECT_EQ(f.log(), "");

    const FormulaRecord &first = table.record(1);
    EXPECT_EQ(first.Names[1], "maj");
    EXPECT_EQ(first.Intervals, "1:3:5");
    EXPECT_EQ(first.Encoding, "158");
    const FormulaRecord &m7 = table.record(5);
    EXPECT_EQ(m7.Names[1], "m7");
    EXPECT_EQ(m7.Encodings, "14811:1411"); // with and without its fifth
    // The last record is the user-modified formula, which TheOrderTheProgramReliesOn also requires
    // to come last.
    const FormulaRecord &last = table.record(table.FormulaCount);
    EXPECT_EQ(last.Names[1], "User Modified");
    EXPECT_EQ(last.Categories, "99");
}

TEST_F(FactoryFiles, NamingAVoicingFindsTheChordFromTheFile)
{
    FormulaTable table;
    ReadEFormulaFile(f.ctx, table);
    auto name = [&](const char *encoding) {
        // findByEncoding gives 0 when no record matches, and the lambda turns that into an empty
        // name so a missing chord shows as a mismatch.
        const int n = table.findByEncoding(encoding, true, IsChordType);
        return n ? table.record(n).Names[1] : std::string();
    };
    EXPECT_EQ(name("158"), "maj");
    EXPECT_EQ(name("148"), "m");
    EXPECT_EQ(name("15811"), "7");
    EXPECT_EQ(name("1511"), "7"); // the fifth left out
    EXPECT_EQ(name("14711"), "m7b5");
    EXPECT_EQ(name("14710"), "dim7");
    EXPECT_EQ(name("145811"), "7#9");
    EXPECT_EQ(name("18"), "5");
}

TEST_F(FactoryFiles, PatchListHoldsTheGeneralMidiPrograms)
{
    const auto &patches = factorySource().patches;
    // The size is asserted before the sample below indexes up to 127.
    ASSERT_EQ(patches.size(), 128u);
    for (size_t i = 0; i < patches.size(); ++i) {
        // Patch numbers run from 0 in list order, so index and program number are the same.
        EXPECT_EQ(patches[i].number, static_cast<int>(i));
    }
    const std::map<int, std::string> gm = {{0, "Acoustic Grand Piano"},
                                           {24, "Acoustic Guitar (nylon)"},
                                           {25, "Acoustic Guitar (steel)"},
                                           {26, "Electric Guitar (jazz)"},
                                           {27, "Electric Guitar (clean)"},
                                           {29, "Overdriven Guitar"},
                                           {30, "Distortion Guitar"},
                                           {32, "Acoustic Bass"},
                                           {33, "Electric Bass (finger)"},
                                           {40, "Violin"},
                                           {48, "String Ensemble 1"},
                                           {56, "Trumpet"},
                                           {73, "Flute"},
                                           {105, "Banjo"},
                                           {107, "Koto"},
                                           {127, "Gunshot"}};
    // Only a sample of the General MIDI names is checked, spread over the families.
    for (const auto &[n, name] : gm) {
        EXPECT_EQ(patches[static_cast<size_t>(n)].name, name) << n;
    }

    std::vector<PatchItem> list;
    {
        // The braces end the runner before the list is checked and the log read.
        StepRunner runner(f.ctx, "QXMain", "fMnLoad");
        ReadPatchList(f.ctx.folders, list, runner);
    }
    ASSERT_EQ(list.size(), 128u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Number, static_cast<int32_t>(i));
        EXPECT_EQ(list[i].Name, patches[i].name);
    }
    EXPECT_EQ(f.log(), "");
}

TEST_F(FactoryFiles, MessageTextsReadBackByNumber)
{
    ASSERT_FALSE(factorySource().messages.empty());
    bool disclaimer = false;
    for (const factory::MessageSource &m : factorySource().messages) {
        // Each message is looked up by its number written as a decimal string and must come back
        // with its source text.
        EXPECT_EQ(GetEncMsg(f.ctx, std::to_string(m.number)), m.text) << m.number;
        // The disclaimer's number must be among the sources, or the long-text check below would
        // test a message the factory never ships.
        disclaimer = disclaimer || m.number == 1002;
    }
    EXPECT_TRUE(disclaimer);
    // The about box's disclaimer is longer than one record: it lives in its long-text file.
    EXPECT_GT(GetEncMsg(f.ctx, "1002").size(), kMessageRecordText);
    EXPECT_EQ(f.log(), "");
}

TEST_F(FactoryFiles, TheBuiltProgramFolderHoldsTheseFiles)
{
    // The build wrote the same bytes into the program folder (an out-of-date
    // folder would show here).
    const fs::path program = QX_PROGRAM_DIR;
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(written.empty());
    for (const fs::path &rel : written) {
        ASSERT_TRUE(fs::exists(program / rel)) << rel;
        // Both sides are read as raw bytes, so even a line-ending difference counts as a change.
        EXPECT_EQ(readFile(program / rel), readFile(f.folders.program() / rel)) << rel;
    }
}

TEST(FactoryDocs, TheDocumentCountsWhatShips)
{
    // The document sits in docs beside the factory folder, one level up from it.
    std::ifstream in(factorySourceDir().parent_path() / "docs" / "factory-data.md");
    const std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const factory::FactorySource &src = factorySource();
    int tunings = 0, chords = 0, scales = 0, intervals = 0;
    for (const auto &i : src.instruments)
        tunings += static_cast<int>(i.tunings.size());
    for (const auto &fm : src.formulas) {
        // A chord is a type 3 or 4 formula other than User Modified, the same rule as isChord in
        // the formula tests; a bool adds as 0 or 1.
        chords += (fm.type == 3 || fm.type == 4) && fm.names[0] != "User Modified";
        scales += fm.type == 10;
        intervals += fm.type == 2;
    }
    const std::string expected = std::to_string(src.instruments.size()) + " instruments, " + std::to_string(tunings) +
                                 " tunings, " + std::to_string(chords) + " chords, " + std::to_string(scales) +
                                 " scales, " + std::to_string(intervals) + " intervals";
    // The counts must appear as one exact phrase: with 2 instruments of 3 tunings each, it begins
    // "2 instruments, 6 tunings, ".
    EXPECT_NE(doc.find(expected), std::string::npos) << "docs/factory-data.md should say: " << expected;
}

} // namespace
} // namespace qx::test

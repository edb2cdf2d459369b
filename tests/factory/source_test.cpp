// The reader of the plain-text sources: faults stop the build with their
// file and line, and the encodings a formula names voicings under.
#include "factory/factorysource.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace qx::test {
namespace {

using factory::SourceError;

// Runs f and returns the what() text of a SourceError it throws, or an empty string when f returns
// normally. A case that loads without fault therefore fails its find() check, while any other
// exception type leaves the test.
std::string errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const SourceError &e) {
        return e.what();
    }
    return std::string();
}

const char *const kGoodInstrument = "[Instrument]\n"
                                    "FileVersion = 4\nInstrName = Lute\nInstrID = 90\nDLL = 106\n"
                                    "NumberStrings = 2\nNumberAddedBassStrings = 1\nNumberFrets = 12\n"
                                    "DefaultNumFrets = 5\nDrawFullGrid = true\n"
                                    "StrFretRange = 1:1:12\nStrFretRange = 2:1:12\n"
                                    "StrLineWt = 1:0\nStrLineWt = 2:0\nStrLineWtFB = 1:0\nStrLineWtFB = 2:0\n"
                                    "InstrGraphic = neckRU.bmp\nInstrGraphicLU = neckLU.bmp\n"
                                    "InstrGraphicLD = neckLD.bmp\nInstrGraphicRU = neckRU.bmp\n"
                                    "InstrGraphicRD = neckRD.bmp\nRLInstrGraphicR = RL_RH.BMP\n"
                                    "RLInstrGraphicL = RL_LH.BMP\n"
                                    "[Tunings]\nStandard = G3 D4\n";

TEST(FactorySource, AnInstrumentReadsWithItsTuningsStringOneFirst)
{
    TempFolders t;
    const auto file = writeFile(t.program() / "lute.txt", kGoodInstrument);
    // The tuning line is written lowest string first, yet string 1 is its last note. "D4" becomes
    // string 1 (MIDI 12*(4+1)+2 = 62) and "G3" string 2 (12*4+7 = 55); index 0 is not checked.
    const factory::InstrumentSource inst = factory::LoadInstrument(file);
    EXPECT_EQ(inst.name(), "Lute");
    const auto tunings = factory::InstrumentTunings(inst);
    ASSERT_EQ(tunings.size(), 1u);
    EXPECT_EQ(tunings[0].NoteNames[1], "D");
    EXPECT_EQ(tunings[0].Notes[1], 62);
    EXPECT_EQ(tunings[0].NoteNames[2], "G");
    EXPECT_EQ(tunings[0].Notes[2], 55);
    // Each field comes out as a quoted name and value joined by a comma and ended by CRLF,
    // FileVersion first. The 21 characters are the 19 of that first pair plus the opening quote
    // and first letter of the next field.
    EXPECT_EQ(factory::InstrumentDefinitionText(inst).substr(0, 21), "\"FileVersion\",\"4\"\r\n\"I");
}

TEST(FactorySource, FaultyInstrumentsNameTheirLine)
{
    // from must occur in kGoodInstrument and is swapped for to; message is a piece the error text
    // must contain.
    struct Case {
        std::string from, to, message;
    };
    const std::vector<Case> cases = {
        {"Standard = G3 D4", "Standard = G3 H4", "lute.txt:25"},             // no such note
        {"Standard = G3 D4", "Standard = G3", "2 strings"},                  // a note short
        {"InstrName = Lute", "InstrName = Lute, Renaissance", "lute.txt:3"}, // a field terminator
        {"FileVersion = 4\n", "", "FileVersion"},                            // line 1 would be lost
        {"StrLineWt = 2:0\n", "", "StrLineWt"},                              // a string without its weight
    };
    for (const Case &c : cases) {
        std::string text = kGoodInstrument;
        // Only the first occurrence is replaced. "StrLineWt = 2:0\n" cannot match the "StrLineWtFB
        // = 2:0" line, so the plain weight line is the one removed.
        text.replace(text.find(c.from), c.from.size(), c.to);
        // A fresh folder per case, so each faulty file is read on its own.
        TempFolders t;
        const auto file = writeFile(t.program() / "lute.txt", text);
        const std::string e = errorOf([&] { factory::LoadInstrument(file); });
        // An empty e, from a load that did not throw, also fails here, and the streamed text shows
        // which replacement it was.
        EXPECT_NE(e.find(c.message), std::string::npos) << c.to << " -> " << e;
    }
}

TEST(FactorySource, FaultyFormulasNameTheirLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"4 | 1 | 1 | maj | Major | 1:3:5:H |", "\"H\" is not an interval name"},
        {"4 | 1 | 1 | maj | Major | 1:3:5 | 9", "optional \"9\""},
        {"4 | 1 | 1 | maj, M | Major | 1:3:5 |", "holds"},
        {"4 | 4 | 1 | maj | Major | 1:3:5 |", "level"},
        {"4 | 1 | 1 | maj | Major | 1:3:5", "7 fields"},
    };
    for (const auto &[line, message] : cases) {
        TempFolders t;
        const auto file = writeFile(t.program() / "formulas.txt", "# header\n\n" + line + "\n");
        const std::string e = errorOf([&] { factory::LoadFormulas(file); });
        EXPECT_NE(e.find("formulas.txt:3"), std::string::npos) << e;
        EXPECT_NE(e.find(message), std::string::npos) << line << " -> " << e;
    }
    TempFolders t;
    // The two lines differ only in their third field and have no spaces around the bars, so the
    // loader reads them and then rejects the repeat.
    const auto twice = writeFile(t.program() / "formulas.txt", "4|1|1|m|Minor|1:b3:5|\n4|1|2|m|Minor|1:b3:5|\n");
    EXPECT_NE(errorOf([&] { factory::LoadFormulas(twice); }).find("used twice"), std::string::npos);
}

// The full set comes first, then each single omission in the order of the optional list (3, 5, 9),
// then the pairs in the same order, and last the set without all three.
TEST(FactorySource, EncodingsListTheOwnSoundFirstThenFewestTonesLeftOut)
{
    // 11 = 1 3 5 b7 9 11 (slots 1 5 8 11 3 6) with 3, 5 and 9 optional.
    EXPECT_EQ(factory::FormulaEncodings("1:3:5:b7:9:11", "3:5:9"),
              (std::vector<std::string>{"1356811", "136811", "135611", "156811", "13611", "16811", "15611", "1611"}));
    // With no optional tones there is a single encoding. 1 b3 b5 bb7 are 0, 3, 6 and 9 semitones,
    // so slots 1, 4, 7 and 10 are written with no separator as "14710".
    EXPECT_EQ(factory::FormulaEncodings("1:b3:b5:bb7", ""), (std::vector<std::string>{"14710"}));
}

} // namespace
} // namespace qx::test

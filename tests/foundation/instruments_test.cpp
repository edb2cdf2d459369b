/*
 * Tests that InitInstrument reads an enciphered instrument definition, applies each key to the
 * context and to an InstrumentView, and falls back first to the guitar's definition and then to a
 * built-in guitar when a definition fails. FakeView records the view calls in their order and
 * mimics the fretboard flips, so tests can check both the sequence and the final orientation.
 * definition() builds the hex text that each test writes. The Instruments fixture installs the
 * test resource library under code 406 and writes the guitar definition before each test. Further
 * tests cover library codes, the instrument list and its name lookup, the password setting, and
 * unreadable user copies that are logged once while the program copy applies.
 */
#include "foundation/instruments.h"

#include "foundation/errorlog.h"
#include "foundation/rc4file.h"
#include "foundationtest.h"
#include "tests/common/testlibrary.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

using namespace qx;
namespace fs = std::filesystem;

namespace {

// Records what applying a definition does to the main window.
class FakeView : public InstrumentView {
public:
    // Starts right-handed and upward, so no flip is made unless a test sets another orientation.
    std::string orientation = "RU";
    // Empty by default, so picture names keep their plain form; PictureNamesAt120Dpi sets "120".
    std::string dpi;
    // The view calls in the order they were made, checked by the flip and bass-spinner tests.
    std::vector<std::string> calls;
    // The last picture handed to the view; it stays null when loading the picture fails.
    QImage neck;
    // -1 marks a setter that was never called.
    int16_t bassMax = -1, bassValue = -1, cgwMax = -1, numFrets = -1;
    bool fullGrid = true;

    std::string fretboardOrientation() const override { return orientation; }
    void setFretboardOrientation(const std::string &o) override
    {
        calls.push_back("orientation " + o);
        orientation = o;
    }
    void FlipFretboardTB() override
    {
        calls.push_back("FlipFretboardTB");
        // Swaps up and down and keeps the side: LD gives LU, LU gives LD, RD gives RU, and
        // anything else, meaning RU, gives RD.
        orientation = orientation == "LD" ? "LU" : orientation == "LU" ? "LD" : orientation == "RD" ? "RU" : "RD";
    }
    void FlipFBLtoR() override
    {
        calls.push_back("FlipFBLtoR");
        // Swaps left and right and keeps up or down: LU gives RU, RU gives LU, LD gives RD, and
        // anything else, meaning RD, gives LD.
        orientation = orientation == "LU" ? "RU" : orientation == "RU" ? "LU" : orientation == "LD" ? "RD" : "LD";
    }
    std::string dpiSuffix() const override { return dpi; }
    // EachKeyHasItsEffectAndLineOneIsIgnored expects setCgwWidthMax to receive this same 7.
    int16_t cgwSpanLimit() const override { return 7; }
    void setCgwWidthMax(int16_t m) override { cgwMax = m; }
    void setBassStringSpinnerMax(int16_t m) override
    {
        calls.push_back("bassMax " + std::to_string(m));
        bassMax = m;
    }
    void setBassStringSpinnerValue(int16_t v) override
    {
        calls.push_back("bassValue " + std::to_string(v));
        bassValue = v;
    }
    void setChordDiagramNumFrets(int16_t f) override { numFrets = f; }
    void setChordWindowFullGrid(bool g) override { fullGrid = g; }
    void clearNoteDoubling() override { calls.push_back("clearNoteDoubling"); }
    void setNeckPicture(const QImage &p) override
    {
        // Records only whether the picture is null, so tests can find a failed load in the call
        // list.
        calls.push_back(p.isNull() ? "neck null" : "neck picture");
        neck = p;
    }
};

// Each pair becomes a quoted key, a comma, a quoted value and CR LF. For example,
// {"NumberStrings","6"} becomes "NumberStrings","6" followed by CR LF. The whole text is then
// enciphered with the default password.
std::string definition(const std::vector<std::pair<std::string, std::string>> &lines)
{
    std::string plain;
    for (const auto &[k, v] : lines)
        plain += "\"" + k + "\",\"" + v + "\"\r\n";
    return EncryptToHexText(plain, kDefaultDataFilePassword);
}

class Instruments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With qxidf406.dll in the program's bin folder, a DLL value of 406 resolves. Writing the
        // guitar also gives a failing definition a working fallback.
        test::installTestLibrary(f.folders.program() / "bin", "qxidf406.dll");
        writeDefinition(kFallbackInstrument, guitar());
    }
    static std::vector<std::pair<std::string, std::string>> guitar()
    {
        return {{"FileVersion", "1"},
                {"InstrName", "Guitar - 6 String"},
                {"InstrID", "1"},
                {"DLL", "406"},
                {"NumberStrings", "6"},
                {"NumberAddedBassStrings", "2"},
                {"NumberFrets", "22"},
                {"InstrGraphic", "neckRU.bmp"},
                {"InstrGraphicRU", "neckRU.bmp"},
                {"RLInstrGraphicR", "RL_RH.BMP"}};
    }
    void writeDefinition(const std::string &name, const std::vector<std::pair<std::string, std::string>> &lines)
    {
        f.folders.writeProgramFile("Instruments/" + name + "/Instr.dat", definition(lines));
    }
    void apply(const std::string &name)
    {
        // InitInstrument reads the definition named by CurrentInstrument, so it must be set first.
        // The context's own StringFirstFret array receives the per-string first frets.
        f.ctx.CurrentInstrument = name;
        InitInstrument(f.ctx, &view, f.ctx.StringFirstFret);
    }

    test::ContextFixture f;
    FakeView view;
};

} // namespace

TEST_F(Instruments, EachKeyHasItsEffectAndLineOneIsIgnored)
{
    // The values mix padding and case: " 406 " and " RL_RH.BMP " must be trimmed and "FaLsE" must
    // count as false. The unknown keys "capo" and "SomethingElse" must leave the log empty.
    writeDefinition("Mandolin", {{"InstrID", "99"}, // line 1: never applied
                                 {"InstrName", "Mandolin"},
                                 {"DLL", " 406 "},
                                 {"NumberStrings", "8"},
                                 {"NumberAddedBassStrings", "3"},
                                 {"NumberFrets", "20"},
                                 {"DefaultNumFrets", "4"},
                                 {"DrawFullGrid", "FaLsE"},
                                 {"StrLineWt", "2:3"},
                                 {"StrLineWtFB", "8:4"},
                                 {"StrFretRange", "3:5:12"},
                                 {"MultiTone", "7:12"},
                                 {"InstrGraphicLU", "neckLU.bmp"},
                                 {"InstrGraphicLD", "neckLD.bmp"},
                                 {"InstrGraphicRU", "neckRU.bmp"},
                                 {"InstrGraphicRD", "neckRD.bmp"},
                                 {"InstrGraphic", "neckRU.bmp"},
                                 {"RLInstrGraphicR", " RL_RH.BMP "},
                                 {"RLInstrGraphicL", "RL_LH.BMP"},
                                 {"capo", "x"},
                                 {"SomethingElse", "y"}});
    f.ctx.InstrumentID = 5;
    apply("Mandolin");
    EXPECT_EQ(f.ctx.InstrumentID, 5); // only line 1 named it
    EXPECT_EQ(f.ctx.CurrentInstrument, "Mandolin");
    // The padded " 406 " still resolves to the installed library file.
    EXPECT_EQ(f.ctx.InstrumentResources.DllName(), f.folders.program() / "bin" / "qxidf406.dll");
    EXPECT_EQ(f.ctx.NumStrings, 8);
    EXPECT_EQ(f.ctx.BassStringCount, 3);
    EXPECT_EQ(f.ctx.NeckFretCount, 20);
    EXPECT_EQ(f.ctx.DiagramFrets, 4);
    EXPECT_EQ(view.numFrets, 4);
    EXPECT_FALSE(f.ctx.FullGrid);
    EXPECT_FALSE(view.fullGrid);
    EXPECT_EQ(f.ctx.StringLineWeights[2], 3);
    EXPECT_EQ(f.ctx.FretboardLineWeights[8], 4);
    // StrFretRange "3:5:12" is expected to give string 3 a first fret of 4.
    EXPECT_EQ(f.ctx.StringFirstFret[3], 4);
    EXPECT_TRUE(f.ctx.HasMultiTone);
    EXPECT_EQ(f.ctx.MultiToneOffsets[7], 12);
    EXPECT_EQ(f.ctx.NeckGraphicLU, "neckLU.bmp");
    EXPECT_EQ(f.ctx.NeckGraphicRD, "neckRD.bmp");
    EXPECT_EQ(f.ctx.RulerGraphicR, "RL_RH.BMP");
    EXPECT_EQ(f.ctx.RulerGraphicL, "RL_LH.BMP");
    EXPECT_FALSE(view.neck.isNull());
    // The neck picture comes from the test library and measures 4 by 3.
    EXPECT_EQ(view.neck.size(), QSize(4, 3));
    EXPECT_EQ(view.orientation, "RU");
    EXPECT_EQ(view.cgwMax, 7);
    // The spinner's maximum is the string count, 8; its value is the added bass strings, 3.
    EXPECT_EQ(view.bassMax, 8);
    EXPECT_EQ(view.bassValue, 3);
    EXPECT_EQ(f.log(), "");
}

TEST_F(Instruments, ResetsWhatADefinitionDoesNotGive)
{
    // A sets several keys that B lacks, so B shows which values are reset and which are carried
    // over.
    writeDefinition("A", {{"x", "y"},
                          {"DefaultNumFrets", "7"},
                          {"MultiTone", "1:12"},
                          {"StrLineWt", "1:2"},
                          {"DrawFullGrid", "false"},
                          {"NumberStrings", "4"}});
    writeDefinition("B", {{"x", "y"}, {"DrawFullGrid", "no"}});
    apply("A");
    ASSERT_EQ(f.ctx.DiagramFrets, 7);
    apply("B");
    // Without DefaultNumFrets the diagram falls back to 5 frets, in both the context and the view.
    EXPECT_EQ(f.ctx.DiagramFrets, 5);
    EXPECT_EQ(view.numFrets, 5);
    EXPECT_FALSE(f.ctx.HasMultiTone);
    EXPECT_EQ(f.ctx.MultiToneOffsets[1], 0);
    EXPECT_EQ(f.ctx.StringLineWeights[1], 0);
    // "no" is not read as false, so the full grid comes back on.
    EXPECT_TRUE(f.ctx.FullGrid);
    EXPECT_EQ(f.ctx.NumStrings, 4); // kept from the previous instrument
    EXPECT_EQ(f.ctx.CurrentInstrument, "B");
}

TEST_F(Instruments, PictureNamesAt120Dpi)
{
    // The view's suffix goes before each picture's extension. The ruler names come out upper case
    // even when the key gives lower case, so "rl_lh.bmp" becomes "RL_LH120.BMP".
    view.dpi = "120";
    writeDefinition("Hi", {{"x", "y"},
                           {"DLL", "406"},
                           {"InstrGraphic", "neckRU.bmp"},
                           {"InstrGraphicLD", "neckLD.bmp"},
                           {"RLInstrGraphicR", "RL_RH.BMP"},
                           {"RLInstrGraphicL", "rl_lh.bmp"}});
    apply("Hi");
    EXPECT_EQ(f.ctx.NeckGraphic, "neckRU120.bmp");
    EXPECT_EQ(f.ctx.NeckGraphicLD, "neckLD120.bmp");
    EXPECT_EQ(f.ctx.RulerGraphicR, "RL_RH120.BMP");
    EXPECT_EQ(f.ctx.RulerGraphicL, "RL_LH120.BMP");
    // The test library has no "NECKRU120.BMP": the picture stays empty and
    // the loader's error is logged; the instrument is applied all the same.
    EXPECT_TRUE(view.neck.isNull());
    EXPECT_EQ(f.ctx.CurrentInstrument, "Hi");
    // Even though the picture failed, the error appears only in the log line.
    EXPECT_NE(f.log().find(",mQX_Routines,InitInstrument:,, 27999,"), std::string::npos) << f.log();
}

TEST_F(Instruments, FlipsBackToRightHandedUpwardBeforeReading)
{
    writeDefinition("A", {{"x", "y"}, {"NumberStrings", "5"}});
    view.orientation = "LD";
    // From LD, FlipFretboardTB gives LU and FlipFBLtoR then gives RU; clearNoteDoubling comes
    // before both.
    apply("A");
    ASSERT_GE(view.calls.size(), 3u);
    EXPECT_EQ(view.calls[0], "clearNoteDoubling");
    EXPECT_EQ(view.calls[1], "FlipFretboardTB");
    EXPECT_EQ(view.calls[2], "FlipFBLtoR");
    EXPECT_EQ(view.orientation, "RU");

    view.calls.clear();
    view.orientation = "RD";
    // RD needs only the top-to-bottom flip to reach RU, so the left-to-right flip must not follow
    // it.
    apply("A");
    EXPECT_EQ(view.calls[1], "FlipFretboardTB");
    EXPECT_NE(view.calls[2], "FlipFBLtoR");
}

TEST_F(Instruments, InstrNameChoosesTheFolderOfTheTunings)
{
    writeDefinition("Folder", {{"x", "y"}, {"InstrName", "Other Name"}});
    apply("Folder");
    // The definition sits in "Folder", but InstrName replaces CurrentInstrument.
    EXPECT_EQ(f.ctx.CurrentInstrument, "Other Name");
}

TEST_F(Instruments, AFailingDefinitionAppliesTheGuitarWhole)
{
    // Each case breaks one value after NumberStrings "4": a string index of 13, non-numeric frets,
    // a too-short picture name, a library code that is a path, and a name with "../". The logged
    // text is the one expected for that case.
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> lines;
        const char *logged;
    } cases[] = {
        {"string 13", {{"x", "y"}, {"NumberStrings", "4"}, {"StrLineWt", "13:2"}}, " 9,Subscript out of range"},
        {"frets", {{"x", "y"}, {"NumberStrings", "4"}, {"NumberFrets", "twenty"}}, " 13,Type mismatch"},
        {"short picture",
         {{"x", "y"}, {"NumberStrings", "4"}, {"InstrGraphicLU", "a.b"}},
         " 5,Invalid procedure call or argument"},
        {"library",
         {{"x", "y"}, {"NumberStrings", "4"}, {"DLL", "../../../tmp/evil"}},
         " 5,Invalid resource library code: ../../../tmp/evil"},
        {"name", {{"x", "y"}, {"NumberStrings", "4"}, {"InstrName", "../x"}}, " 52,Bad file name or number"},
    };
    for (const Case &c : cases) {
        // A fresh fixture for each case keeps the logs and context values from carrying over.
        test::ContextFixture g;
        test::installTestLibrary(g.folders.program() / "bin", "qxidf406.dll");
        g.folders.writeProgramFile("Instruments/Guitar - 6 String/Instr.dat", definition(guitar()));
        g.folders.writeProgramFile("Instruments/Bad/Instr.dat", definition(c.lines));
        g.ctx.CurrentInstrument = "Bad";
        // Starting from 12 and ending at 6 shows that the guitar replaced everything, including
        // the "4" read earlier from the bad definition.
        g.ctx.NumStrings = 12;
        FakeView v;
        InitInstrument(g.ctx, &v, g.ctx.StringFirstFret);
        EXPECT_EQ(g.ctx.CurrentInstrument, "Guitar - 6 String") << c.what;
        EXPECT_EQ(g.ctx.NumStrings, 6) << c.what;
        EXPECT_EQ(g.ctx.NeckFretCount, 22) << c.what;
        EXPECT_EQ(g.ctx.BassStringCount, 2) << c.what;
        EXPECT_EQ(g.ctx.InstrumentID, 1) << c.what;
        EXPECT_EQ(g.ctx.RulerGraphicR, "RL_RH.BMP") << c.what;
        EXPECT_FALSE(v.neck.isNull()) << c.what;
        // The log line names the failing instrument "Bad", and the message must end at the closing
        // quote.
        EXPECT_NE(g.log().find(",Bad,mQX_Routines,InitInstrument:,," + std::string(c.logged) + "\""), std::string::npos)
            << c.what << "\n"
            << g.log();
    }
}

TEST_F(Instruments, BuiltInGuitarWhenTheGuitarFailsToo)
{
    // With the guitar's file gone too, both reads fail, and only the built-in guitar can supply 6
    // strings and 22 frets.
    fs::remove(f.folders.program() / "Instruments" / "Guitar - 6 String" / "Instr.dat");
    f.ctx.NumStrings = 9;
    f.ctx.NeckFretCount = 12;
    apply("Missing");
    EXPECT_EQ(f.ctx.CurrentInstrument, "Guitar - 6 String");
    EXPECT_EQ(f.ctx.NumStrings, 6);
    EXPECT_EQ(f.ctx.NeckFretCount, 22);
    EXPECT_EQ(f.ctx.NeckGraphic, "neckRU.bmp");
    EXPECT_EQ(f.ctx.DiagramFrets, 5);
    const std::string log = f.log();
    // One not-found line is logged for each failed definition: first the requested one, then the
    // guitar.
    EXPECT_NE(log.find(",Missing,mQX_Routines,InitInstrument:,, 53,File not found\""), std::string::npos) << log;
    EXPECT_NE(log.find(",Guitar - 6 String,mQX_Routines,InitInstrument:,, 53,File not found\""), std::string::npos);
}

TEST_F(Instruments, MissingLibraryLeavesTheNeckEmptyAndLogs27005)
{
    // No library is installed for code 204. The instrument still applies, and only its picture is
    // missing.
    writeDefinition(
        "Banjo",
        {{"x", "y"}, {"InstrName", "Banjo"}, {"DLL", "204"}, {"NumberStrings", "5"}, {"InstrGraphic", "neckRU.bmp"}});
    apply("Banjo");
    EXPECT_EQ(f.ctx.CurrentInstrument, "Banjo");
    EXPECT_EQ(f.ctx.NumStrings, 5);
    EXPECT_TRUE(view.neck.isNull());
    // A null picture is still handed to the view, which clears the neck.
    EXPECT_NE(view.calls.end(), std::find(view.calls.begin(), view.calls.end(), "neck null"));
    EXPECT_NE(f.log().find(",Banjo,mQX_Routines,InitInstrument:,, 27005,Folder \r\n"), std::string::npos) << f.log();
}

TEST_F(Instruments, DamagedLibraryIsLoggedOnceAndTheInstrumentGoesOnWithoutPictures)
{
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> damage;
    } cases[] = {
        {"cut to 4 KB", [](const fs::path &p) { fs::resize_file(p, 4096); }},
        {"one byte flipped",
         [](const fs::path &p) {
             std::string b = test::readFile(p);
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
             test::writeFile(p, b);
         }},
    };
    for (const Case &c : cases) {
        test::ContextFixture g;
        const fs::path lib = test::installTestLibrary(g.folders.program() / "bin", "qxidf406.dll");
        c.damage(lib);
        g.folders.writeProgramFile("Instruments/Guitar - 6 String/Instr.dat", definition(guitar()));
        FakeView v;
        // Two runs check that the damage is logged on the first load only.
        for (int run = 0; run < 2; ++run) {
            g.ctx.CurrentInstrument = "Guitar - 6 String";
            InitInstrument(g.ctx, &v, g.ctx.StringFirstFret);
            // The definition applies whole; only the picture is missing.
            EXPECT_EQ(g.ctx.CurrentInstrument, "Guitar - 6 String") << c.what;
            EXPECT_EQ(g.ctx.NumStrings, 6) << c.what;
            EXPECT_EQ(g.ctx.NeckFretCount, 22) << c.what;
            EXPECT_EQ(g.ctx.BassStringCount, 2) << c.what;
            EXPECT_TRUE(v.neck.isNull()) << c.what;
        }
        // A picture request of the main window's flips: empty, no new line.
        EXPECT_TRUE(g.ctx.InstrumentResources.LoadPictureFromDLL("NECKLU.BMP", resBitmap).isNull()) << c.what;
        const std::string log = g.log();
        size_t lines = 0;
        // Counts CR LF pairs; each pair ends one log line.
        for (size_t p = log.find("\r\n"); p != std::string::npos; p = log.find("\r\n", p + 1))
            ++lines;
        EXPECT_EQ(lines, 2u) << c.what << "\n" << log; // the header and one error line
        EXPECT_NE(log.find(",Guitar - 6 String,mQX_Routines,InitInstrument:,, 27999,Resource library " + lib.string() +
                           " not loaded: damaged"),
                  std::string::npos)
            << c.what << "\n"
            << log;
    }
}

TEST_F(Instruments, LibraryCodes)
{
    // Code "10C" maps to a lower-case file name.
    fs::copy_file(test::testLibrary(), f.folders.program() / "bin" / "qxidf10c.dll");
    EXPECT_EQ(LibraryPathForCode(f.ctx, "10C"), f.folders.program() / "bin" / "qxidf10c.dll");
    // A path is returned for 904 although no such file was installed.
    EXPECT_EQ(LibraryPathForCode(f.ctx, "904"), f.folders.program() / "bin" / "qxidf904.dll");
    // A library in the user folder is never used.
    f.folders.writeUserFile("bin/qxidf304.dll", "x");
    EXPECT_EQ(LibraryPathForCode(f.ctx, "304"), f.folders.program() / "bin" / "qxidf304.dll");
    // Each of these codes must throw RuntimeError: empty, wrong length, path-like, not a code, or
    // 999.
    for (const char *bad : {"", "999", "4060", "40", "/etc/x", "406/../x", "test"})
        EXPECT_THROW(LibraryPathForCode(f.ctx, bad), RuntimeError) << bad;
}

TEST_F(Instruments, BassSpinnerGetsMaximumThenValueOnlyWithTheKey)
{
    writeDefinition("A", {{"x", "y"}, {"NumberStrings", "7"}, {"NumberAddedBassStrings", "3"}});
    apply("A");
    // The maximum must come directly before the value, so that the value fits the spinner's new
    // range.
    const std::vector<std::string> want = {"bassMax 7", "bassValue 3"};
    auto it = std::search(view.calls.begin(), view.calls.end(), want.begin(), want.end());
    EXPECT_NE(it, view.calls.end());
    writeDefinition("B", {{"x", "y"}, {"NumberStrings", "4"}});
    view.calls.clear();
    apply("B");
    // B has no NumberAddedBassStrings, so the spinner's value is left alone; its maximum still
    // follows the 4 strings, and the context keeps A's 3.
    EXPECT_EQ(std::count_if(view.calls.begin(), view.calls.end(),
                            [](const std::string &c) { return c.rfind("bassValue", 0) == 0; }),
              0);
    EXPECT_EQ(view.bassMax, 4);
    EXPECT_EQ(f.ctx.BassStringCount, 3);
}

TEST_F(Instruments, WorksWithoutAWindow)
{
    writeDefinition("A", {{"x", "y"}, {"NumberStrings", "4"}});
    f.ctx.CurrentInstrument = "A";
    // A null view must be accepted; only the context is updated.
    InitInstrument(f.ctx, nullptr, f.ctx.StringFirstFret);
    EXPECT_EQ(f.ctx.NumStrings, 4);
}

TEST(InstrumentList, ReadsEntriesAndNamesFromTheSecondLineOn)
{
    test::ContextFixture f;
    EXPECT_EQ(GetInstrumentName(f.ctx, 1), "Unknown");
    // The lines test quoting: a doubled quote inside a quoted field, a space before a number, a
    // quoted number, and a non-numeric field that reads as 0.
    const std::string plain = "1,\"Guitar\",\"Guitar - 6 String\",6,22\r\n"
                              "2,\"Bass\",\"Bass \"\"4\"\"\",4, 20\r\n"
                              "\"3\",Uke,Ukulele,x,\r\n";
    f.folders.writeProgramFile("Instruments/InstList.dat", EncryptToHexText(plain, kDefaultDataFilePassword));
    ReadInstrumentList(f.ctx);
    ASSERT_EQ(f.ctx.InstrumentList.size(), 4u); // the last CR LF leaves an empty entry
    EXPECT_EQ(f.ctx.InstrumentList[1].ID, 2);
    EXPECT_EQ(f.ctx.InstrumentList[1].Name, "Bass");
    // The doubled quotes around 4 vanish from the display name.
    EXPECT_EQ(f.ctx.InstrumentList[1].DisplayName, "Bass 4");
    EXPECT_EQ(f.ctx.InstrumentList[1].Number2, 20);
    EXPECT_EQ(f.ctx.InstrumentList[2].ID, 3);
    EXPECT_EQ(f.ctx.InstrumentList[2].Number1, 0);
    EXPECT_EQ(GetInstrumentName(f.ctx, 1), "Unknown"); // only on the first line
    EXPECT_EQ(GetInstrumentName(f.ctx, 2), "Bass 4");
    EXPECT_EQ(GetInstrumentName(f.ctx, 3), "Ukulele");
    EXPECT_EQ(GetInstrumentName(f.ctx, 42), "Unknown");
}

TEST(InstrumentList, MissingListRaisesToTheCaller)
{
    test::ContextFixture f;
    // The missing list throws, and the check below shows that nothing was created at its path.
    EXPECT_THROW(ReadInstrumentList(f.ctx), RuntimeError);
    EXPECT_FALSE(f.ctx.folders.exists(kInstrumentListPath));
}

TEST(InstrumentList, PasswordIsASettingWithTheBuiltInDefault)
{
    test::ContextFixture f;
    // This list is enciphered with "other", so it reads only when the setting overrides the
    // default password.
    f.folders.writeProgramFile("Instruments/InstList.dat", EncryptToHexText("0\r\n7,a,Seven\r\n", "other"));
    f.ctx.settings.save(kSettingsApp, kKeysSection, kDataFilePasswordKey, "other");
    ReadInstrumentList(f.ctx);
    EXPECT_EQ(GetInstrumentName(f.ctx, 7), "Seven");
}

TEST_F(Instruments, AnUnreadableUserDefinitionIsLoggedOnceAndTheProgramCopyApplies)
{
    writeDefinition(
        "Mandolin",
        {{"x", "y"}, {"InstrName", "Mandolin"}, {"InstrID", "7"}, {"NumberStrings", "8"}, {"NumberFrets", "20"}});
    struct Case {
        const char *what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"not hexadecimal text", "this is not a definition"},
        {"another password", EncryptToHexText("\"x\",\"y\"\r\n\"NumberStrings\",\"8\"\r\n", "other")},
        {"cut short", definition({{"x", "y"}, {"InstrName", "Mandolin"}, {"NumberStrings", "8"}}).substr(0, 60)},
        {"no strings", definition({{"x", "y"}, {"InstrName", "Mandolin"}, {"NumberFrets", "20"}})},
        {"no strings at all", definition({{"x", "y"}, {"NumberStrings", "0"}})},
    };
    for (const Case &c : cases) {
        test::ContextFixture g;
        test::installTestLibrary(g.folders.program() / "bin", "qxidf406.dll");
        g.folders.writeProgramFile("Instruments/Guitar - 6 String/Instr.dat", definition(guitar()));
        g.folders.writeProgramFile("Instruments/Mandolin/Instr.dat", definition({{"x", "y"},
                                                                                 {"InstrName", "Mandolin"},
                                                                                 {"InstrID", "7"},
                                                                                 {"NumberStrings", "8"},
                                                                                 {"NumberFrets", "20"}}));
        const fs::path userCopy = g.folders.writeUserFile("Instruments/Mandolin/Instr.dat", c.content);
        // Two loads must produce a single log line, so the same unreadable user copy is reported
        // only once.
        for (int run = 0; run < 2; ++run) {
            FakeView v;
            g.ctx.CurrentInstrument = "Mandolin";
            InitInstrument(g.ctx, &v, g.ctx.StringFirstFret);
            EXPECT_EQ(g.ctx.CurrentInstrument, "Mandolin") << c.what;
            // These values come from the program copy's definition, not from the fallback guitar.
            EXPECT_EQ(g.ctx.InstrumentID, 7) << c.what;
            EXPECT_EQ(g.ctx.NumStrings, 8) << c.what;
            EXPECT_EQ(g.ctx.NeckFretCount, 20) << c.what;
        }
        const auto lines = g.logLines();
        ASSERT_EQ(lines.size(), 1u) << c.what << "\n" << g.log();
        EXPECT_NE(lines[0].find(",mQX_Routines,InitInstrument:,, 321," + userCopy.string() +
                                " does not read as a valid instrument definition"),
                  std::string::npos)
            << c.what << ": " << lines[0];
    }
}

TEST(InstrumentList, AnUnreadableUserCopyIsLoggedOnceAndTheProgramCopyIsRead)
{
    const std::string good = EncryptToHexText("\"ID\",\"Name\",\"DisplayName\",\"Strings\",\"Frets\"\r\n"
                                              "2,\"Bass\",\"Bass - 4 String\",4,20\r\n",
                                              kDefaultDataFilePassword);
    struct Case {
        const char *what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"cut in half", good.substr(0, good.size() / 2 - 1)},
        {"another password", EncryptToHexText("0,x,First\r\n2,Bass,Bass - 4 String,4,20\r\n", "other")},
        {"no identifiers", EncryptToHexText("Guitar\r\nBass\r\n", kDefaultDataFilePassword)},
    };
    for (const Case &c : cases) {
        test::ContextFixture f;
        f.folders.writeProgramFile("Instruments/InstList.dat", good);
        const fs::path userCopy = f.folders.writeUserFile("Instruments/InstList.dat", c.content);
        ReadInstrumentList(f.ctx);
        // The second read must add no log line.
        ReadInstrumentList(f.ctx);
        EXPECT_EQ(GetInstrumentName(f.ctx, 2), "Bass - 4 String") << c.what;
        const auto lines = f.logLines();
        ASSERT_EQ(lines.size(), 1u) << c.what << "\n" << f.log();
        EXPECT_NE(lines[0].find(",ReadInstrumentList:,, 321," + userCopy.string() +
                                " does not read as a valid instrument list"),
                  std::string::npos)
            << c.what << ": " << lines[0];
    }
}

TEST_F(Instruments, APasswordInTheSettingsThatDoesNotDecodeTheDataIsOneLogLine)
{
    f.folders.writeProgramFile(
        "Instruments/InstList.dat",
        EncryptToHexText("0,x,First\r\n2,Bass,Bass - 4 String,4,20\r\n", kDefaultDataFilePassword));
    writeDefinition("Mandolin", {{"x", "y"}, {"InstrName", "Mandolin"}, {"NumberStrings", "8"}});
    f.ctx.settings.save(kSettingsApp, kKeysSection, kDataFilePasswordKey, "not the data's password");
    // The settings password fails on every file here: the list comes back empty and both
    // definitions fail.
    ReadInstrumentList(f.ctx);
    EXPECT_TRUE(f.ctx.InstrumentList.empty());
    apply("Mandolin");
    apply("Mandolin");
    // Neither definition reads: the built-in guitar.
    EXPECT_EQ(f.ctx.CurrentInstrument, "Guitar - 6 String");
    EXPECT_EQ(f.ctx.NumStrings, 6);
    // Besides the one line, only the built-in guitar's neck picture, which
    // has no library to come from, is logged (as without the settings).
    std::vector<std::string> lines;
    for (const std::string &l : f.logLines())
        if (l.find(" 27000,No name provided!") == std::string::npos)
            lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u) << f.log();
    // Three failed reads leave only this single line about the password.
    EXPECT_NE(lines[0].find(" 321,The keys in the settings [Keys] do not match the data files"), std::string::npos)
        << lines[0];
}

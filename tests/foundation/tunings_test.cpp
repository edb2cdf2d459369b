/*
 * Checks the tuning tables. ReadETuningFile fills ctx.TuningTable from the instrument's factory
 * Tunings.dat, appends the user tunings from udTunings.dat and ends with a "User Modified" scratch
 * entry copied from the first tuning; unreadable data gives one log line across repeated reads.
 * WriteETuningFile saves the user entries and a hex mirror, udTunings.dbx, refusing bad names
 * without touching the old files. Both files are scrambled streams of comma-ended fields: the
 * tuning count less one, then per tuning a number, name, string count, note names and MIDI notes.
 * The fixture sets a six-string guitar and gives each test its own folders, log and message boxes.
 */
#include "foundation/tunings.h"

#include "foundation/errorlog.h"
#include "foundation/rc4file.h"
#include "foundation/scrambler.h"
#include "foundationtest.h"

#include <gtest/gtest.h>

using namespace qx;
namespace fs = std::filesystem;

namespace {

// A tuning from string 1 (highest) down, as note names and MIDI notes.
TuningRecord tuning(const std::string &name, std::vector<std::string> names, std::vector<int> notes)
{
    // Arrays are indexed by string number from 1, so slot 0 stays default; notes must be at least
    // as long as names.
    TuningRecord r;
    r.Name = name;
    r.StringCount = static_cast<int16_t>(names.size());
    for (size_t s = 0; s < names.size(); ++s) {
        r.NoteNames[s + 1] = names[s];
        r.Notes[s + 1] = static_cast<int16_t>(notes[s]);
    }
    return r;
}

// A scrambled stream of field texts given with their terminators.
std::string scramble(const std::vector<std::string> &fields, ReseedMode mode)
{
    // The mode picks how the stream reseeds. User files use WholeNumber, and RealValue appears
    // below only as a stream the tuning reader rejects.
    FieldStreamWriter w(mode);
    for (const auto &field : fields)
        w.put(field);
    return w.bytes();
}

// Standard guitar tuning E4 B3 G3 D3 A2 E2 (MIDI 64 59 55 50 45 40).
TuningRecord standard()
{
    return tuning("Standard", {"E", "B", "G", "D", "A", "E"}, {64, 59, 55, 50, 45, 40});
}
TuningRecord dropD()
{
    return tuning("Drop D", {"E", "B", "G", "D", "A", "D"}, {64, 59, 55, 50, 45, 38});
}

class Tunings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // NumStrings is also the string count a save writes, as the save tests show.
        f.ctx.CurrentInstrument = "Guitar - 6 String";
        f.ctx.NumStrings = 6;
    }
    void factory(const std::string &instrument, const std::vector<TuningRecord> &t)
    {
        f.folders.writeProgramFile("Instruments/" + instrument + "/Tunings.dat", BuildTuningFile(t, 0));
    }
    void userFile(const std::string &instrument, const std::vector<std::string> &fields)
    {
        f.folders.writeUserFile("Instruments/" + instrument + "/udTunings.dat",
                                scramble(fields, ReseedMode::WholeNumber));
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto &t : f.ctx.TuningTable)
            out.push_back(t.Name);
        return out;
    }
    test::ContextFixture f;
};

} // namespace

// MIDI 48-59 takes no mark; each octave above adds an apostrophe and each octave below a comma.
// For example, 40 lies in 36-47, one octave down, so ","; 0 is four octaves down.
TEST(OctaveMarks, ByMidiNote)
{
    struct Case {
        int note;
        const char *marks;
    } cases[] = {{40, ","}, {52, ""}, {64, "'"}, {76, "''"}, {36, ","},   {35, ",,"}, {47, ","},
                 {48, ""},  {59, ""}, {60, "'"}, {24, ",,"}, {23, ",,,"}, {0, ",,,,"}};
    for (const Case &c : cases)
        EXPECT_EQ(OctaveMarks(c.note), c.marks) << c.note;
    // Stripping removes only the trailing marks and keeps the accidental.
    EXPECT_EQ(StripOctaveMarks("B,,"), "B");
    EXPECT_EQ(StripOctaveMarks("F#''"), "F#");
}

TEST_F(Tunings, FactoryThenUserThenUserModified)
{
    factory("Guitar - 6 String", {standard(), dropD()});
    // "1," announces two tunings, the count less one. Each record opens with its number, then
    // name, string count, six names and six notes. "Plain" lacks the "User: " prefix and is given
    // it on reading.
    userFile("Guitar - 6 String",
             {"1,",   " 2,",  "User: Open G,", " 6,",  "D,",   "B,",     "G,",  "D,", "G,", "D,", " 62,", " 59,",
              " 55,", " 50,", " 43,",          " 38,", " 3,",  "Plain,", " 6,", "E,", "B,", "G,", "D,",   "A,",
              "E,",   " 64,", " 59,",          " 55,", " 50,", " 45,",   " 40,"});
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Standard", "Drop D", "User: Open G", "User: Plain", "User Modified"}));
    // TuningCount covers factory and user tunings but not the scratch entry, so the table holds
    // five.
    EXPECT_EQ(f.ctx.TuningCount, 4);
    EXPECT_EQ(f.ctx.UserTuningCount, 2);
    const TuningRecord &s = f.ctx.TuningTable[0];
    EXPECT_EQ(s.StringCount, 6);
    // Note names are rebuilt from the MIDI notes with octave marks, not taken as stored.
    EXPECT_EQ(s.NoteNames[1], "E'");                    // 64
    EXPECT_EQ(s.NoteNames[2], "B");                     // 59
    EXPECT_EQ(s.NoteNames[5], "A,");                    // 45
    EXPECT_EQ(s.NoteNames[6], "E,");                    // 40
    EXPECT_EQ(f.ctx.TuningTable[1].NoteNames[6], "D,"); // 38
    EXPECT_EQ(f.ctx.TuningTable[1].Notes[6], 38);
    ASSERT_EQ(f.ctx.TuningTable.size(), 5u);
    // The scratch entry copies the first tuning's notes and names.
    const TuningRecord &um = f.ctx.TuningTable[4];
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(um.Notes[i], s.Notes[i]);
        EXPECT_EQ(um.NoteNames[i], s.NoteNames[i]);
    }
    EXPECT_EQ(f.log(), "");
}

TEST_F(Tunings, SavedTableReadsBackWithTheSameNames)
{
    factory("Guitar - 6 String", {standard()});
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    ASSERT_EQ(f.ctx.TuningCount, 1);
    // The save button: the scratch entry becomes a user tuning and a new
    // scratch entry follows it.
    TuningRecord mine = tuning("User: Mine", {"D'", "A", "F#", "D", "A,", "D,"}, {62, 57, 54, 50, 45, 38});
    f.ctx.TuningTable[1] = mine;
    f.ctx.TuningTable.push_back(f.ctx.TuningTable[0]);
    f.ctx.TuningTable[2].Name = "User Modified";
    f.ctx.TuningCount = 2;
    f.ctx.UserTuningCount = 1;
    ASSERT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::Saved);

    // The fields of the file, note names written without marks.
    const std::vector<std::string> fields = {"0,", " 1,", "User: Mine,", " 6,",  "D,",   "A,",   "F#,",  "D,",
                                             "A,", "D,",  " 62,",        " 57,", " 54,", " 50,", " 45,", " 38,"};
    const fs::path userPath = f.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat";
    // Numbers are written with a leading space and names without marks, so the bytes match the
    // hand-built stream exactly.
    EXPECT_EQ(test::readFile(userPath), scramble(fields, ReseedMode::WholeNumber));
    // The mirror: "A" and every field, each one RC4 call on the kept permutation.
    Rc4 rc4;
    rc4.init("brimwaleq7");
    std::string mirror = HexEncode(rc4.crypt("A"));
    for (const auto &field : fields)
        mirror += HexEncode(rc4.crypt(field));
    // The mirror sits beside the user file and shares its stem.
    EXPECT_EQ(test::readFile(userPath.parent_path() / "udTunings.dbx"), mirror);
    EXPECT_FALSE(fs::exists(f.folders.program() / "Instruments" / "Guitar - 6 String" / "udTunings.dat"));

    // Reading back rebuilds the marks from the notes, so D', A, and D, compare equal to what was
    // saved.
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    ASSERT_EQ(f.ctx.TuningCount, 2);
    EXPECT_EQ(f.ctx.UserTuningCount, 1);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(f.ctx.TuningTable[1].NoteNames[i], mine.NoteNames[i]);
        EXPECT_EQ(f.ctx.TuningTable[1].Notes[i], mine.Notes[i]);
    }
    EXPECT_EQ(f.ctx.TuningTable[2].Name, "User Modified");
}

TEST_F(Tunings, UserTuningsAreWrittenWithTheInstrumentsStringCount)
{
    // The user tuning holds six strings while the instrument is set to four.
    f.ctx.TuningTable = {standard(), tuning("User: Six", {"E", "B", "G", "D", "A", "E"}, {64, 59, 55, 50, 45, 40}),
                         standard()};
    f.ctx.TuningCount = 2;
    f.ctx.NumStrings = 4;
    ASSERT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::Saved);
    // The save cuts the record to four strings in memory as well as in the file.
    EXPECT_EQ(f.ctx.TuningTable[1].StringCount, 4);
    const std::string bytes = test::readFile(f.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat");
    EXPECT_EQ(bytes,
              scramble({"0,", " 1,", "User: Six,", " 4,", "E,", "B,", "G,", "D,", " 64,", " 59,", " 55,", " 50,"},
                       ReseedMode::WholeNumber));
}

TEST_F(Tunings, AFileAnnouncingMoreTuningsThanItHolds)
{
    // "3," announces four tunings but only one follows. The reader stops at the end of the data,
    // counts what it read and logs nothing.
    f.folders.writeProgramFile("Instruments/Guitar - 6 String/Tunings.dat",
                               scramble({"3,", " 0,", "Standard,", " 6,", "E,", "B,", "G,", "D,", "A,", "E,", " 64,",
                                         " 59,", " 55,", " 50,", " 45,", " 40,"},
                                        ReseedMode::WholeNumber));
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    EXPECT_EQ(f.ctx.TuningCount, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard", "User Modified"}));
    EXPECT_EQ(f.log(), "");
}

TEST_F(Tunings, EmptyUserFileAndPrefixRules)
{
    factory("Guitar - 6 String", {tuning("Plain", {"E"}, {64})});
    // "-1," announces none, so the stale user count of 5 is reset. The factory name "Plain" gets
    // no "User: " prefix, which applies only to user tunings.
    userFile("Guitar - 6 String", {"-1,"});
    f.ctx.UserTuningCount = 5;
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    EXPECT_EQ(f.ctx.UserTuningCount, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Plain", "User Modified"}));
}

TEST_F(Tunings, MissingFactoryFileFallsBackToTheGuitar)
{
    factory("Guitar - 6 String", {standard()});
    // With no Banjo file, the reader switches the instrument to the guitar and reads its file
    // without a message.
    f.ctx.CurrentInstrument = "Banjo";
    ReadETuningFile(f.ctx, FactoryTuningPath("Banjo"));
    EXPECT_EQ(f.ctx.CurrentInstrument, "Guitar - 6 String");
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard", "User Modified"}));
    EXPECT_TRUE(f.boxes.empty());
}

TEST_F(Tunings, NoTuningFileAtAllShowsTheMessageAndCreatesNothing)
{
    f.ctx.CurrentInstrument = "Banjo";
    // With no guitar file either, one message box is shown and only the scratch entry remains. No
    // default file is created.
    ReadETuningFile(f.ctx, FactoryTuningPath("Banjo"));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "FATAL ERROR! Missing files!  Please reinstall quexel!\r\n\r\nGuitar - 6 String...");
    EXPECT_EQ(f.ctx.TuningCount, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"User Modified"}));
    EXPECT_FALSE(f.ctx.folders.exists(FactoryTuningPath("Guitar - 6 String")));
}

TEST_F(Tunings, TooManyStringsEndsTheFileAndKeepsTheCountBeforeIt)
{
    factory("Guitar - 6 String", {standard()});
    // Thirteen strings is past the table: the read stops with error 9, and the counts stay as they
    // were before the bad record.
    userFile("Guitar - 6 String", {"0,", " 1,", "Wide,", " 13,"});
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    EXPECT_EQ(f.ctx.TuningCount, 1);
    EXPECT_EQ(f.ctx.UserTuningCount, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Standard", "User Modified"}));
    EXPECT_NE(f.log().find(",mQX_Routines,ReadETuningFile:,, 9,Subscript out of range\""), std::string::npos);
}

TEST_F(Tunings, NamesWithTerminatorsAreRefusedAndNothingIsWritten)
{
    f.ctx.TuningTable = {standard(), tuning("User: Good", {"E", "B", "G", "D", "A", "E"}, {64, 59, 55, 50, 45, 40}),
                         standard()};
    f.ctx.TuningCount = 2;
    ASSERT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::Saved);
    const fs::path userPath = f.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat";
    const fs::path mirrorPath = userPath.parent_path() / "udTunings.dbx";
    const std::string before = test::readFile(userPath), mirrorBefore = test::readFile(mirrorPath);
    // A comma would end the field early, and ']' is refused too, anywhere in the name.
    for (const char *bad : {"User: a,b", "User: x]", "User: ]"}) {
        f.ctx.TuningTable[1].Name = bad;
        EXPECT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::RefusedName);
        EXPECT_EQ(test::readFile(userPath), before);
        EXPECT_EQ(test::readFile(mirrorPath), mirrorBefore);
    }
    f.ctx.TuningTable[1].Name = "User: Good";
    // Note names are checked the same way.
    f.ctx.TuningTable[1].NoteNames[2] = "B]";
    EXPECT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::RefusedName);
    EXPECT_EQ(test::readFile(userPath), before);
}

TEST_F(Tunings, AFailedSaveLeavesThePreviousFilesAndIsLogged)
{
    f.ctx.TuningTable = {standard(), tuning("User: One", {"E"}, {64}), standard()};
    f.ctx.TuningCount = 2;
    // One string keeps the records short; this first save creates both files.
    f.ctx.NumStrings = 1;
    ASSERT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::Saved);
    const fs::path userPath = f.folders.user() / "Instruments" / "Guitar - 6 String" / "udTunings.dat";
    // The mirror's place is taken by a folder: the save cannot complete.
    fs::remove(userPath.parent_path() / "udTunings.dbx");
    // A folder standing where the mirror goes makes the save fail; it is logged as error 75, and
    // the user file is never left empty.
    fs::create_directories(userPath.parent_path() / "udTunings.dbx" / "x");
    f.ctx.TuningTable[1].Name = "User: Two";
    EXPECT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::Failed);
    EXPECT_NE(f.log().find(",mQX_Routines,WriteETuningFile:,, 75,Path/File access error\""), std::string::npos);
    EXPECT_NE(test::readFile(userPath), std::string()); // the user file is whole (old or new), never cut
    f.ctx.TuningTable[1].Name = "User: Three";
    // Thirteen strings also fails. Reading three fields (count, number, name) shows that the new
    // name did not reach the file.
    f.ctx.NumStrings = 13;
    EXPECT_EQ(WriteETuningFile(f.ctx, UserTuningPath("Guitar - 6 String"), 1), TuningSaveResult::Failed);
    FieldStreamReader r(test::readFile(userPath), ReseedMode::WholeNumber);
    r.get();
    r.get();
    EXPECT_NE(r.get(), "User: Three");
}

TEST_F(Tunings, AnUnreadableUserCopyOfTheFactoryTuningsIsLoggedOnceAndTheProgramCopyIsRead)
{
    // One good factory stream goes to the program folder, set against five bad user copies with
    // the same file name.
    const std::string good = BuildTuningFile({standard(), dropD()}, 0);
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 20)},
        {"blank strings", BuildTuningFile({tuning("Broken", {"", "", "", "", "", ""}, {0, 0, 0, 0, 0, 0})}, 0)},
        {"thirteen strings", scramble({"0,", " 0,", "Wide,", " 13,"}, ReseedMode::WholeNumber)},
        {"the real-value stream", scramble({"0,", " 0,", "Standard,", " 6,", "E,", "B,", "G,", "D,", "A,", "E,", " 64,",
                                            " 59,", " 55,", " 50,", " 45,", " 40,"},
                                           ReseedMode::RealValue)},
    };
    for (const Case &c : cases) {
        test::ContextFixture g;
        g.ctx.CurrentInstrument = "Guitar - 6 String";
        g.ctx.NumStrings = 6;
        g.folders.writeProgramFile("Instruments/Guitar - 6 String/Tunings.dat", good);
        // The user folder's Tunings.dat is tried first; when it does not read, the program copy is
        // used.
        const fs::path userCopy = g.folders.writeUserFile("Instruments/Guitar - 6 String/Tunings.dat", c.bytes);
        // Two reads in one fixture show the failure is logged only once.
        for (int run = 0; run < 2; ++run) {
            ReadETuningFile(g.ctx, FactoryTuningPath("Guitar - 6 String"));
            ASSERT_EQ(g.ctx.TuningCount, 2) << c.what;
            EXPECT_EQ(g.ctx.TuningTable[0].Name, "Standard") << c.what;
            EXPECT_EQ(g.ctx.TuningTable[1].Name, "Drop D") << c.what;
            EXPECT_EQ(g.ctx.TuningTable[1].Notes[6], 38) << c.what; // D2
        }
        const auto lines = g.logLines();
        ASSERT_EQ(lines.size(), 1u) << c.what << "\n" << g.log();
        EXPECT_NE(
            lines[0].find(",ReadETuningFile:,, 321," + userCopy.string() + " does not read as a valid tuning file"),
            std::string::npos)
            << c.what << ": " << lines[0];
    }
}

TEST_F(Tunings, BrokenUserTuningsAreLeftOutWithOneLogLine)
{
    factory("Guitar - 6 String", {standard()});
    // Open G (D2 G2 D3 G3 B3 D4) is whole; the others have blank strings or
    // the strings of another instrument.
    userFile("Guitar - 6 String",
             {"3,",   " 1,",  "User: F,", " 6,",  ",",    ",",          ",",    ",",           ",",
              ",",    " 0,",  " 0,",      " 0,",  " 0,",  " 0,",        " 0,",  " 2,",         "User: Open G,",
              " 6,",  "D,",   "B,",       "G,",   "D,",   "G,",         "D,",   " 62,",        " 59,",
              " 55,", " 50,", " 43,",     " 38,", " 3,",  "User: Uke,", " 4,",  "A,",          "E,",
              "C,",   "G,",   " 69,",     " 64,", " 60,", " 67,",       " 4,",  "User: Half,", " 6,",
              "E,",   "B,",   ",",        "D,",   "A,",   "E,",         " 64,", " 59,",        " 55,",
              " 50,", " 45,", " 40,"});
    // Three of the four user tunings are left out: blank strings, four strings on a six-string
    // instrument, and one blank note name. Only Open G counts.
    for (int run = 0; run < 2; ++run) {
        ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
        EXPECT_EQ(names(), (std::vector<std::string>{"Standard", "User: Open G", "User Modified"}));
        EXPECT_EQ(f.ctx.TuningCount, 2);
        EXPECT_EQ(f.ctx.UserTuningCount, 1);
    }
    const auto lines = f.logLines();
    ASSERT_EQ(lines.size(), 1u) << f.log();
    EXPECT_NE(lines[0].find("udTunings.dat: 3 broken tuning(s) left out"), std::string::npos) << lines[0];
}

TEST_F(Tunings, ASeedTextInTheSettingsThatDoesNotDecodeTheTuningsIsOneLogLine)
{
    factory("Guitar - 6 String", {standard(), dropD()});
    // A scrambler seed stored in the settings is used for reading. This one does not decode the
    // files, so no tuning loads, and two reads still give one log line.
    f.ctx.settings.save(kSettingsApp, kKeysSection, kScramblerSeedKey, "Zz9Yy8Xx7Ww6Vv5Uu4Tt3Ss2Rr");
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    ReadETuningFile(f.ctx, FactoryTuningPath("Guitar - 6 String"));
    EXPECT_EQ(f.ctx.TuningCount, 0);
    const auto lines = f.logLines();
    ASSERT_EQ(lines.size(), 1u) << f.log();
    EXPECT_NE(lines[0].find(" 321,The keys in the settings [Keys] do not match the data files"), std::string::npos)
        << lines[0];
}

/*
 * Tests of the error log. FormatErrorLine builds one comma-laid line from the context's version
 * and instrument and a module, procedure, step, error number and text. LogError writes that line
 * quoted and CRLF-ended to dat/QXerror.log in the user folder, writing first a header line with
 * the installation identifier. On request it shows a box, which SuppressErrorMessages silences.
 * StepRunner runs steps against a shared counter, logging each failure and going on; runLogged is
 * its one-call form, and ErrorText gives the run-time texts. ContextFixture supplies a fixed clock
 * and records every box.
 */
#include "foundation/errorlog.h"

#include "foundationtest.h"

#include <gtest/gtest.h>
#include <regex>

using namespace qx;

TEST(ErrorLog, LineLayoutOfALoadStepFailure)
{
    test::ContextFixture f;
    f.ctx.AppMajor = 4;
    f.ctx.AppMinor = 3;
    f.ctx.AppRevision = 175;
    f.ctx.CurrentInstrument = "Guitar - 6 String";
    // The layout is the stamp, two spaces, "major, minor, revision", an empty field, the
    // instrument, the module, "procedure:step", the step again, the number with a leading space,
    // and the text.
    EXPECT_EQ(FormatErrorLine(f.ctx, "DATE", "QXMain", "fMnLoad", 53, "File not found", "37"),
              "DATE  4, 3, 175,,Guitar - 6 String,QXMain,fMnLoad:37,37, 53,File not found");
}

TEST(ErrorLog, FirstCallWritesTheHeaderThenLinesAppend)
{
    test::ContextFixture f;
    // The build's version varies with its revision; the lines carry this one.
    f.ctx.AppMajor = 4;
    f.ctx.AppMinor = 0;
    f.ctx.AppRevision = 0;
    // With no identifier saved in the settings, the header is an empty quoted string.
    LogError(f.ctx, "QXMain", "fMnLoad", 53, "File not found", "37");
    EXPECT_EQ(f.log(), "\"\"\r\n\"2024-03-14 15:09:26  4, 0, 0,,,QXMain,fMnLoad:37,37, 53,File not found\"\r\n");
    // Without a step both step places stay empty ("GetEncMsg:,,"), and quotes and commas in the
    // text are written as they are inside the outer quotes.
    LogError(f.ctx, "mGenFunc", "GetEncMsg", 5, "a, \"quoted\" text");
    EXPECT_EQ(f.log(), "\"\"\r\n\"2024-03-14 15:09:26  4, 0, 0,,,QXMain,fMnLoad:37,37, 53,File not found\"\r\n"
                       "\"2024-03-14 15:09:26  4, 0, 0,,,mGenFunc,GetEncMsg:,, 5,a, \"quoted\" text\"\r\n");
    // Without the show flag no box appears.
    EXPECT_TRUE(f.boxes.empty());
    // The log is written to the user folder, never to the program folder.
    EXPECT_TRUE(std::filesystem::exists(f.folders.user() / "dat" / "QXerror.log"));
}

TEST(ErrorLog, HeaderCarriesTheInstallationIdentifier)
{
    test::ContextFixture f;
    f.ctx.settings.save("pelmora4", "UI", "GUID", "{1234-ABCD}");
    LogError(f.ctx, "o", "p", 9, "Subscript out of range");
    // The 15 characters are the quoted identifier (13) plus CRLF.
    EXPECT_EQ(f.log().substr(0, 15), "\"{1234-ABCD}\"\r\n");
}

TEST(ErrorLog, RealClockFormat)
{
    test::ContextFixture f;
    // With no clock set, the real time is used, in the form YYYY-MM-DD hh:mm:ss followed by two
    // spaces and the context's major version.
    f.ctx.clock = nullptr;
    LogError(f.ctx, "o", "p", 9, "Subscript out of range");
    const std::string log = f.log();
    EXPECT_TRUE(std::regex_search(log, std::regex("\r\n\"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  4,"))) << log;
}

TEST(ErrorLog, ShowBoxAndSuppression)
{
    test::ContextFixture f;
    // The last argument asks for a box, whose text reads "Error: module  procedure:step: number -
    // text".
    LogError(f.ctx, "QXMain", "fMnLoad", 53, "File not found", "3", true);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "Error: QXMain  fMnLoad:3: 53 - File not found");
    f.ctx.SuppressErrorMessages = true;
    LogError(f.ctx, "QXMain", "fMnLoad", 53, "File not found", "3", true);
    EXPECT_EQ(f.boxes.size(), 1u);
}

TEST(ErrorLog, OwnFailureShowsTheHandlerBoxUnlessSuppressed)
{
    test::ContextFixture f;
    // A user folder that cannot hold folders: the log cannot be written.
    const auto blocker = f.folders.user() / "blocked";
    // A file stands where the user folder should be, so the "dat" folder for the log cannot be
    // made under it.
    test::writeFile(blocker, "file");
    FoundationContext ctx(Folders(f.folders.program(), blocker), f.ctx.settings);
    LogError(ctx, "mQX_Routines", "InitInstrument", 53, "File not found");
    ASSERT_EQ(f.boxes.size(), 1u);
    // When the log itself cannot be written, the box reports the log's own failure (76) under the
    // caller's module and ErrorHandler, not the original 53.
    EXPECT_EQ(f.boxes[0], "mQX_Routines  ErrorHandler: 76 - Path not found");
    ctx.SuppressErrorMessages = true;
    LogError(ctx, "o", "p", 53, "File not found");
    EXPECT_EQ(f.boxes.size(), 1u);
    // Suppression silences that box, but an explicit show request still brings one up.
    LogError(ctx, "o", "p", 53, "File not found", "", true);
    EXPECT_EQ(f.boxes.size(), 2u);
}

TEST(StepRunner, LogsEachFailingStepAndGoesOn)
{
    test::ContextFixture f;
    f.ctx.CurrentInstrument = "Guitar - 6 String";
    int32_t shared = 0;
    StepRunner run(f.ctx, "QXMain", "fMnLoad", &shared);
    std::vector<int> ran;
    run(1, [&] { ran.push_back(1); });
    // A RuntimeError is logged under its own number. The std::out_of_range from at() in step 3 is
    // logged as 9, "Subscript out of range", after 3 was already recorded.
    run(2, [&] { throw RuntimeError(53); });
    run(3, [&] {
        ran.push_back(3);
        (void)std::vector<int>().at(4);
    });
    run(4, [&] { ran.push_back(4); });
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
    // The runner leaves the last step's number in the shared counter, and failing steps do not
    // stop the later ones.
    EXPECT_EQ(shared, 4);
    EXPECT_EQ(run.failures(), 2);
    const std::string log = f.log();
    // The step number appears twice: after the procedure's colon and as a field of its own.
    EXPECT_NE(log.find(",Guitar - 6 String,QXMain,fMnLoad:2,2, 53,File not found\"\r\n"), std::string::npos);
    EXPECT_NE(log.find(",QXMain,fMnLoad:3,3, 9,Subscript out of range\"\r\n"), std::string::npos);
}

TEST(StepRunner, RunLoggedUsesTheEmptyStep)
{
    test::ContextFixture f;
    // runLogged returns false when its function throws and true otherwise; no step is named.
    EXPECT_FALSE(runLogged(f.ctx, "mGenFunc", "GetEncMsg", [] { throw RuntimeError(13); }));
    EXPECT_TRUE(runLogged(f.ctx, "mGenFunc", "GetEncMsg", [] {}));
    EXPECT_NE(f.log().find(",mGenFunc,GetEncMsg:,, 13,Type mismatch\""), std::string::npos);
}

// A step may move the shared counter itself (the start-up does): a step run
// without a number runs at the counter's step, and its failure names the
// step the counter holds when it fails, in the form the runner was made with.
TEST(StepRunner, StepsAtTheCountersStepNameItAsTheRunnerSays)
{
    struct Case {
        StepText text;
        const char *line;
    };
    // Field writes the step in both places. InProcedure moves it into the procedure text with a
    // trailing colon and leaves the step field empty. InProcedurePrinted also puts a space before
    // the number.
    for (const Case c : {Case{StepText::Field, ",QXMain,fMnLoad:26,26, 53,File not found\""},
                         Case{StepText::InProcedure, ",QXMain,fMnLoad:26:,, 53,File not found\""},
                         Case{StepText::InProcedurePrinted, ",QXMain,fMnLoad: 26:,, 53,File not found\""}}) {
        test::ContextFixture f;
        int32_t shared = 25;
        StepRunner run(f.ctx, "QXMain", "fMnLoad", &shared, c.text);
        // An unnumbered step runs at the counter's step (25) and here moves it to 26. The failing
        // step after it is then reported as 26, and failing does not move the counter.
        EXPECT_TRUE(run([&] { shared = 26; }));
        EXPECT_FALSE(run([] { throw RuntimeError(53); }));
        EXPECT_EQ(shared, 26);
        EXPECT_EQ(run.failures(), 1);
        EXPECT_NE(f.log().find(c.line), std::string::npos) << f.log();
    }
}

TEST(StepRunner, AnExpectedFailureEndsItsStepUnlogged)
{
    test::ContextFixture f;
    StepRunner run(f.ctx, "fSplash", "fSpLoad");
    // An expected error ends its step with false and is not logged; later steps still run.
    run.expect(ErrPathNotFound);
    std::vector<int> ran;
    EXPECT_FALSE(run(1, [&] {
        throw RuntimeError(ErrPathNotFound);
        ran.push_back(1);
    }));
    EXPECT_TRUE(run(2, [&] { ran.push_back(2); }));
    EXPECT_EQ(ran, (std::vector<int>{2}));
    // An empty text means not even the header was written.
    EXPECT_EQ(f.log(), "");
    // An error other than the expected one is logged as usual.
    EXPECT_FALSE(run(3, [] { throw RuntimeError(ErrFileNotFound); }));
    EXPECT_NE(f.log().find(",fSplash,fSpLoad:3,3, 53,File not found\""), std::string::npos) << f.log();
}

TEST(StepRunner, RunLoggedNamesTheStepGiven)
{
    test::ContextFixture f;
    // A text step name stands where a number would, in both places.
    EXPECT_FALSE(runLogged(f.ctx, "mQX_Routines", "gDrawDiagram", "DrawSingleChord", [] { throw RuntimeError(9); }));
    EXPECT_NE(f.log().find(",mQX_Routines,gDrawDiagram:DrawSingleChord,DrawSingleChord, 9,Subscript out of range\""),
              std::string::npos)
        << f.log();
}

TEST(RuntimeErrors, TheRunTimesTexts)
{
    const std::pair<int, const char *> table[] = {{53, "File not found"},
                                                  {9, "Subscript out of range"},
                                                  {13, "Type mismatch"},
                                                  {5, "Invalid procedure call or argument"},
                                                  {6, "Overflow"},
                                                  {11, "Division by zero"},
                                                  {52, "Bad file name or number"},
                                                  {62, "Input past end of file"},
                                                  {75, "Path/File access error"},
                                                  {76, "Path not found"}};
    for (auto [n, text] : table) {
        EXPECT_EQ(ErrorText(n), text);
        // ErrorText and RuntimeError::description give the same text for each number.
        EXPECT_EQ(RuntimeError(n).description(), text);
    }
}

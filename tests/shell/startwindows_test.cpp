// The screen check, the data folders, and the start-up, splash and about
// windows.
#include "tests/shell/shelltest.h"

#include "foundation/rc4file.h"
#include "platform/twips.h"
#include "shell/branding.h"
#include "shell/screencheck.h"
#include "shell/startup.h"
#include "shell/startwindows.h"
#include "qxversion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace qx::test {
namespace {

TEST(ScreenCheck, OnlyTheTwoLayoutsPassAndOnlyExactly120DpiTakesThe120Pictures)
{
    struct Case {
        double dpi, width, height;
        bool supported;
        const char *suffix;
    };
    const Case cases[] = {
        {96, 800, 600, true, ""},       {96, 799, 600, false, ""},     {96, 800, 599, false, ""},
        {96, 1280, 1024, true, ""},     {120, 1024, 768, true, "120"}, {120, 1023, 768, false, "120"},
        {120, 800, 600, false, "120"},  {144, 1920, 1080, false, ""},  {72, 1920, 1080, false, ""},
        {119.5, 1920, 1080, false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsSupportedScreen({c.width, c.height, c.dpi}), c.supported) << c.dpi << " " << c.width;
        EXPECT_EQ(DpiSuffixFor(c.dpi), c.suffix) << c.dpi;
    }
}

TEST(ScreenCheck, TheWarningRepeatsTheMeasuresAndTellsTheLinuxWay)
{
    const std::string text = ScreenWarningText({1280, 1024, 96});
    std::vector<std::string> lines;
    for (size_t from = 0, at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    // Every line, the last one too, ends with CR LF.
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], "quexel requires a minimum");
    EXPECT_EQ(lines[3], std::string(18, ' ') + "OR,");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "Your current settings: ");
    EXPECT_EQ(lines[8], "     Screen Resolution : 1280 x 1024");
    EXPECT_EQ(lines[9], "     Screen DPI Setting: 96 dpi.");
    // The steps are a Linux desktop's, not another system's.
    EXPECT_EQ(text.find("Right-Click the Desktop"), std::string::npos);
    EXPECT_NE(text.find("Scale"), std::string::npos);
    // A width that is not a whole number of pixels shows its fraction.
    EXPECT_NE(ScreenWarningText({1280.5, 720, 120}).find("Resolution : 1280.5 x 720\r\n"), std::string::npos);
}

class FoldersTest : public ::testing::Test, public ShellFixture {};

TEST_F(FoldersTest, MissingDataFoldersAreCreatedInTheUserFolder)
{
    VerifyDirStruc(ctx->foundation);
    for (const char *d : {"Books", "Books/Pages", "Books/Pages/Chord", "Books/Pages/Song", "tmp", "ob"})
        EXPECT_TRUE(fs::is_directory(folders.user() / d)) << d;
    // "Instruments" comes with the program folder and is not made again.
    EXPECT_FALSE(fs::exists(folders.user() / "Instruments"));
    EXPECT_TRUE(log().empty()) << log();
}

TEST_F(FoldersTest, AFileOfAFoldersNameCountsAsTheFolder)
{
    const fs::path tmp = folders.writeUserFile("TMP", "not a folder");
    VerifyDirStruc(ctx->foundation);
    EXPECT_TRUE(fs::is_regular_file(tmp));
    EXPECT_TRUE(log().empty()) << log();
}

TEST_F(FoldersTest, AFolderThatCannotBeMadeIsLoggedAndTheOthersAreStillMade)
{
    // "Books" is a file: it counts as there, and nothing can be made in it.
    folders.writeUserFile("Books", "x");
    VerifyDirStruc(ctx->foundation);
    const std::string text = log();
    int lines = 0;
    for (size_t at = text.find(",mQX_Routines,VerifyDirStruc:,"); at != std::string::npos;
         at = text.find(",mQX_Routines,VerifyDirStruc:,", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3) << text; // Pages, Pages\Chord, Pages\Song
    EXPECT_TRUE(fs::is_directory(folders.user() / "tmp"));
    EXPECT_TRUE(fs::is_directory(folders.user() / "ob"));
}

TEST(VersionTexts, TheFormsOfTheWindows)
{
    EXPECT_EQ(SplashVersionText(4, 3), "Version 4.3");
    EXPECT_EQ(SplashReleaseText(175, ""), "  Release: 175.");
    EXPECT_EQ(AboutVersionText(4, 3, 175, ""), "Version 4.3  revision: 175. ");
    EXPECT_EQ(AboutVersionText(4, 3, 175, "beta"), "Version 4.3  revision: 175. beta");
    const std::string notice = CopyrightText(2031);
    EXPECT_NE(notice.find("-2031 "), std::string::npos);
    EXPECT_NE(notice.find("\r\n"), std::string::npos); // a second line, the trademark notice
}

// A fixture program folder with a banner picture.
class StartWindowsTest : public ::testing::Test, public ShellFixture {
protected:
    StartWindowsTest()
    {
        QImage banner(248, 41, QImage::Format_RGB32);
        banner.fill(Qt::darkRed);
        banner.save(QString::fromStdString((folders.program() / "quexel_3.bmp").string()), "BMP");
    }
};

TEST_F(StartWindowsTest, TheStartUpWindowSaysThatTheProgramStarts)
{
    InitWindow w(*ctx);
    w.Form_Load();
    EXPECT_EQ(w.Label1->text().toStdString(), "Starting quexel...");
    EXPECT_FALSE(w.Image1->picture().isNull());
    EXPECT_EQ(w.size(), QSize(twipsToPixels(3600), twipsToPixels(720)));
}

TEST_F(StartWindowsTest, TheSplashShowsVersionAndProgressWithoutBranding)
{
    const FoundationContext &f = ctx->foundation;
    SplashWindow s(*ctx);
    EXPECT_EQ(ctx->shell.StartupStep, 999);
    EXPECT_EQ(s.lblVersion->text().toStdString(), SplashVersionText(f.AppMajor, f.AppMinor));
    EXPECT_EQ(s.lblRelease->text().toStdString().substr(0, 11), "  Release: ");
    EXPECT_EQ(s.lblCompany->text().toStdString(), kMakerName);
    EXPECT_FALSE(s.imgSplash->picture().isNull());
    EXPECT_TRUE(s.imgOEM->picture().isNull());
    EXPECT_EQ(s.height(), twipsToPixels(2160) + twipsToPixels(270) + twipsToPixels(200));
    EXPECT_TRUE(log().empty()) << log();
    // The bar stays inside its range, however far the load counts.
    s.ProgressBar1->setRange(0, 1000);
    s.ProgressBar1->setValue(990);
    s.advance(25);
    EXPECT_EQ(s.ProgressBar1->value(), 1000);
    // Keys do nothing here.
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_EQ(s.ProgressBar1->value(), 1000);
}

// The load advances the bar hundreds of times (once per formula); the bar
// draws itself at once on a change it can show, so it is drawn at most once
// a frame, and shows the whole when full.
TEST_F(StartWindowsTest, TheSplashBarIsDrawnAtMostOnceAFrame)
{
    SplashWindow s(*ctx);
    s.ProgressBar1->setRange(0, 1000);
    s.ProgressBar1->setValue(0);
    s.show();
    QCoreApplication::processEvents();
    int paints = 0;
    struct CountPaints : QObject {
        int &n;
        explicit CountPaints(int &count) : n(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    s.ProgressBar1->installEventFilter(&counter);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 999; ++i)
        s.advance(1);
    const qint64 frames = t.elapsed() / 16 + 1;
    EXPECT_EQ(s.progress(), 999);
    EXPECT_LE(paints, frames + 1);
    s.advance(5);
    EXPECT_EQ(s.progress(), 1000);
    EXPECT_EQ(s.ProgressBar1->value(), 1000);
    s.ProgressBar1->removeEventFilter(&counter);
}

TEST_F(StartWindowsTest, AMissingBannerLeavesItEmptyWithOneLogLine)
{
    fs::remove(folders.program() / "quexel_3.bmp");
    ctx->shell.StartupStep = 5;
    SplashWindow s(*ctx);
    EXPECT_TRUE(s.imgSplash->picture().isNull());
    const std::string text = log();
    EXPECT_NE(text.find(",fSplash,fSpLoad: 5:,, 53,"), std::string::npos) << text;
    EXPECT_EQ(text.find("fSpLoad", text.find("fSpLoad") + 1), std::string::npos) << text;
}

TEST_F(StartWindowsTest, APartnerLogoInAMissingFolderIsNotLogged)
{
    ctx->shell.branding.OemBrandingPresent = true;
    ctx->shell.branding.OemStrings.logo1 = "logo.bmp";
    SplashWindow s(*ctx);
    EXPECT_TRUE(s.imgOEM->picture().isNull());
    EXPECT_TRUE(log().empty()) << log();
    // With the folder there, the missing file is a failure of its own.
    fs::create_directories(folders.program() / "qxo");
    SplashWindow again(*ctx);
    EXPECT_NE(log().find(",fSplash,fSpLoad: 999:,, 53,"), std::string::npos) << log();
}

TEST_F(StartWindowsTest, TheAboutBoxShowsTitleVersionDisclaimerAndClosesOnEnterOrEsc)
{
    const FoundationContext &f = ctx->foundation;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        AboutWindow about(*ctx);
        EXPECT_EQ(about.windowTitle().toStdString(), "About quexel");
        EXPECT_EQ(about.lblTitle->text().toStdString(), "quexel");
        EXPECT_EQ(about.lblVersion->text().toStdString(),
                  AboutVersionText(f.AppMajor, f.AppMinor, f.AppRevision, f.VersionSuffix));
        EXPECT_EQ(about.lblDescription->text().toStdString(), kAboutDescription);
        // Message 1002 of the message store: the disclaimer.
        EXPECT_NE(about.txtDisclaimer->toPlainText().toStdString().find("without any warranty"), std::string::npos);
        EXPECT_FALSE(about.Image1->picture().isNull());
        about.show();
        ASSERT_TRUE(about.isVisible());
        QTest::keyClick(&about, key);
        EXPECT_FALSE(about.isVisible()) << key;
    }
}

// The version the build was made with (major and minor of the project,
// its revision) is what the about box, the splash and the settings show.
TEST_F(StartWindowsTest, EveryVersionTextShowsTheBuildsVersion)
{
    const std::string major = std::to_string(QX_VERSION_MAJOR);
    const std::string minor = std::to_string(QX_VERSION_MINOR);
    const std::string revision = std::to_string(QX_VERSION_REVISION);
    AboutWindow about(*ctx);
    EXPECT_EQ(about.lblVersion->text().toStdString(),
              "Version " + major + "." + minor + "  revision: " + revision + ". ");
    SplashWindow splash(*ctx);
    EXPECT_EQ(splash.lblVersion->text().toStdString(), "Version " + major + "." + minor);
    EXPECT_EQ(splash.lblRelease->text().toStdString(), "  Release: " + revision + ".");
    const FoundationContext &f = ctx->foundation;
    EXPECT_EQ(VersionSettingText(f.AppMajor, f.AppMinor, f.AppRevision, f.VersionSuffix),
              major + "." + minor + "." + revision + " ");
}

TEST_F(StartWindowsTest, TheAboutBoxOpensWithoutItsBanner)
{
    fs::remove(folders.program() / "quexel_3.bmp");
    AboutWindow about(*ctx);
    about.show();
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.Image1->picture().isNull());
    EXPECT_EQ(about.lblTitle->text().toStdString(), "quexel");
}

} // namespace
} // namespace qx::test

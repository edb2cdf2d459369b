// Partner branding: the file, its effects at start-up, the partner menu and
// the safe opening of its links.
#include "tests/shell/shelltest.h"

#include "foundation/ranmar.h"
#include "foundation/rc4file.h"
#include "shell/branding.h"
#include "shell/qxmain.h"
#include "shell/startup.h"

#include <QAction>
#include <QMenu>
#include <QUrl>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace qx::test {
namespace {

TEST(BrandingValues, EveryTagGoesToItsField)
{
    Branding b;
    ReadBrandingValues("<bid>P-17</bid>\r\n<menu_name>Partner</menu_name><www1>partner.example</www1>"
                       "<www1_lbl>Visit Partner</www1_lbl><logo1>logo.bmp</logo1><ToolTip1> Tip </ToolTip1>"
                       "<logo_link1>partner.example/a</logo_link1><menu_item1>First</menu_item1>"
                       "<menu_cmd1>.\\intro.htm</menu_cmd1><menu_item10>Tenth</menu_item10>"
                       "<menu_cmd10>http://x.example/</menu_cmd10><bid>second</bid>",
                       b);
    EXPECT_EQ(b.OemId, "P-17"); // the first occurrence
    EXPECT_EQ(b.OemStrings.menu_name, "Partner");
    EXPECT_EQ(b.OemStrings.www1_lbl, "Visit Partner");
    EXPECT_EQ(b.OemStrings.ToolTip1, " Tip "); // kept exactly as read
    EXPECT_EQ(b.OemStrings.logo2, "");
    EXPECT_EQ(b.OemMenu[1].menu_item, "First");
    EXPECT_EQ(b.OemMenu[1].menu_cmd, ".\\intro.htm");
    EXPECT_EQ(b.OemMenu[10].menu_item, "Tenth");
    EXPECT_EQ(b.OemMenu[2].menu_item, "");
}

TEST(PartnerCommand, ADotCommandNamesAPageBelowTheProgramsQxoFolder)
{
    EXPECT_EQ(PartnerCommandTarget(".\\My Page.htm", "/opt/My Apps/quexel"),
              "file:///opt/My%20Apps/quexel/qxo/My%20Page.htm");
    // A relative path of more than one part keeps each part in order below qxo.
    EXPECT_EQ(PartnerCommandTarget(".\\pages\\intro.htm", "/opt/q"), "file:///opt/q/qxo/pages/intro.htm");
    // A web address comes back unchanged, even with its raw blank.
    EXPECT_EQ(PartnerCommandTarget("http://partner.example/a b", "/opt/q"), "http://partner.example/a b");
    // The folder as the file system spells it (UTF-8), percent-encoded.
    EXPECT_EQ(PartnerCommandTarget(".\\intro.htm", "/opt/Caf\xc3\xa9"), "file:///opt/Caf%C3%A9/qxo/intro.htm");
    // A folder name made wholly of multi-byte UTF-8 letters is percent-encoded byte by byte, in
    // upper-case hex.
    EXPECT_EQ(PartnerCommandTarget(".\\intro.htm",
                                   "/opt/\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0\xbc\xd0\xb0"),
              "file:///opt/%D0%9F%D1%80%D0%BE%D0%B3%D1%80%D0%B0%D0%BC%D0%BC%D0%B0/qxo/intro.htm");
}

// Under a program folder of any name, a page keeps its own anchor, query and
// escapes: the target names the page's file, which may then be opened.
TEST(PartnerCommand, APageKeepsItsAnchorQueryAndEscapesUnderAFolderOfAnyName)
{
    // Temporary program and user folders for this test only.
    TempFolders f;
    const std::string cyrillic = "\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc\xd0\xbc\xd0\xb0";
    const std::string encoded = "%D0%9F%D1%80%D0%BE%D0%B3%D1%80%D0%B0%D0%BC%D0%BC%D0%B0";
    // A sibling of the fixture's program folder, named with a blank and non-ASCII letters, so both
    // kinds of encoding show in one target.
    const fs::path program = f.program().parent_path() / ("Mes " + cyrillic);
    // The pages are written so that the file each target names exists and can be opened.
    writeFile(program / "qxo" / "page.htm", "<html></html>");
    writeFile(program / "qxo" / "My Page.htm", "<html></html>");
    // Folders pairs the renamed program folder with the fixture's user folder, for
    // LaunchWebBrowser below.
    const Folders folders(program, f.user());
    // Each case holds the command as typed, the end the target must have, and the file in qxo the
    // target must name.
    struct Case {
        std::string command;
        std::string tail; // after the encoded folder
        std::string file; // in "qxo"
    };
    // A "#" or "?" part stays as typed and is no part of the file's name; a "%20" already in the
    // command is kept, not encoded again, while a raw blank becomes "%20".
    const Case cases[] = {
        {".\\page.htm#top", "/qxo/page.htm#top", "page.htm"},
        {".\\page.htm?lang=de", "/qxo/page.htm?lang=de", "page.htm"},
        {".\\page.htm?lang=de#top", "/qxo/page.htm?lang=de#top", "page.htm"},
        {".\\My%20Page.htm", "/qxo/My%20Page.htm", "My Page.htm"},
        {".\\My Page.htm", "/qxo/My%20Page.htm", "My Page.htm"},
        {".\\My Page.htm#part%202", "/qxo/My%20Page.htm#part%202", "My Page.htm"},
    };
    std::vector<std::string> opened;
    // Records each target handed to the opener instead of opening it; returning true reports the
    // opening as done.
    setUrlOpener([&](const std::string &t) {
        opened.push_back(t);
        return true;
    });
    for (const Case &c : cases) {
        const std::string target = PartnerCommandTarget(c.command, program);
        // The program folder's own name as the target must spell it.
        const std::string folder = "/Mes%20" + encoded;
        // The size check comes first because the substr below starts at target.size() minus the
        // two other sizes, which as size_t would wrap round on a short target.
        ASSERT_GT(target.size(), folder.size() + c.tail.size()) << c.command;
        EXPECT_EQ(target.substr(0, 8), "file:///") << c.command;
        // The target must end with the encoded folder and the tail, for example "/Mes%20" +
        // encoded + "/qxo/page.htm#top".
        EXPECT_EQ(target.substr(target.size() - folder.size() - c.tail.size()), folder + c.tail) << c.command;
        // Turned back into a local path, the target names the file in qxo: the escapes decode, and
        // the anchor and query fall away.
        EXPECT_EQ(QUrl(QString::fromStdString(target)).toLocalFile().toStdString(), (program / "qxo" / c.file).string())
            << c.command;
        // Cleared per case, so each case sees only its own opening.
        opened.clear();
        LaunchWebBrowser(folders, target);
        // LaunchWebBrowser must hand the target to the opener once and unchanged.
        EXPECT_EQ(opened, std::vector<std::string>{target}) << c.command;
    }
    // Removes the opener, whose lambda refers to the local vector opened, before that vector goes
    // out of scope.
    setUrlOpener(nullptr);
}

// Fixture with temporary program and user folders; fileUrl turns a local path into a file URL as
// QUrl spells it, so the cases compare in that form.
class SafeTargetTest : public ::testing::Test {
protected:
    TempFolders f;
    std::string fileUrl(const fs::path &p)
    {
        return QUrl::fromLocalFile(QString::fromStdString(p.string())).toString().toStdString();
    }
};

TEST_F(SafeTargetTest, OnlyWebAddressesAndDocumentsInsideQxoMayBeOpened)
{
    const fs::path page = f.writeProgramFile("qxo/offer.htm", "<html></html>");
    const fs::path userPage = f.writeUserFile("qxo/news.html", "<html></html>");
    const fs::path script = f.writeProgramFile("qxo/run.sh", "#!/bin/sh\n");
    const fs::path launcher = f.writeProgramFile("qxo/go.desktop", "[Desktop Entry]\n");
    const fs::path outside = f.writeProgramFile("Dat/secret.htm", "x");
    // A link inside qxo whose own target lies outside it.
    fs::create_symlink(outside, f.program() / "qxo" / "link.htm");
    struct Case {
        std::string target;
        bool safe;
    };
    // A script and a launcher are refused though they lie in qxo; the last three name a path
    // through qxo that leads out of it, by link or by "..", and a page that does not exist, each
    // refused though its text starts below qxo.
    const Case cases[] = {
        {"http://partner.example/", true},
        {"https://partner.example/x?y=1", true},
        {"http://", false},
        {"ftp://partner.example/", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@partner.example", false},
        {"/bin/sh", false},
        {fileUrl(page), true},
        {fileUrl(userPage), true},
        {fileUrl(script), false},
        {fileUrl(launcher), false},
        {fileUrl(outside), false},
        {fileUrl(f.program() / "qxo" / "link.htm"), false},
        {fileUrl(f.program() / "qxo" / ".." / "Dat" / "secret.htm"), false},
        {fileUrl(f.program() / "qxo" / "missing.htm"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsSafeTarget(c.target, f.folders()), c.safe) << c.target;
}

// writeBranding encrypts the text with the key BrandingKeyText returns and stores it as hex text
// in qxo/qxo.dat of the program folder, the file whose presence the start-up tests below turn on.
class BrandingStartTest : public ::testing::Test, public ShellFixture {
protected:
    void writeBranding(const std::string &text)
    {
        folders.writeProgramFile("qxo/qxo.dat", EncryptToHexText(text, BrandingKeyText()));
    }
};

// Without qxo.dat, OemBrandingPresent stays false, Help entry 14 is hidden and disabled, the
// partner menu is hidden and the logo holds no picture.
TEST_F(BrandingStartTest, WithoutAFileNothingShowsBranding)
{
    installFakes();
    Main(*ctx);
    EXPECT_FALSE(ctx->shell.branding.OemBrandingPresent);
    EXPECT_FALSE(ctx->main->mnuHelpItem[14]->isVisible());
    EXPECT_FALSE(ctx->main->mnuHelpItem[14]->isEnabled());
    EXPECT_FALSE(ctx->main->mnuDynamicAction->isVisible());
    EXPECT_TRUE(ctx->main->imgOEM->picture().isNull());
    // Double clicks on the logos open nothing.
    ctx->main->imgOEM_DblClick();
    EXPECT_TRUE(opened.empty());
}

TEST_F(BrandingStartTest, TheFileSetsLogosTheHelpEntryAndThePartnerMenu)
{
    installFakes();
    // A red 20 by 10 logo saved as logo.bmp in qxo, the name logo1 gives, so that a picture must
    // appear.
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    fs::create_directories(folders.program() / "qxo");
    ASSERT_TRUE(logo.save(QString::fromStdString((folders.program() / "qxo" / "logo.bmp").string())));
    // The page for row 1's command exists, since a missing page would be refused as a target.
    folders.writeProgramFile("qxo/intro.htm", "<html></html>");
    // Rows 1, 2 and 5 are filled; row 5's javascript command is one IsSafeTarget refuses.
    writeBranding("<bid>P-17</bid><menu_name>&Partner</menu_name><www1>partner.example</www1>"
                  "<www1_lbl>Visit Partner</www1_lbl><logo1>logo.bmp</logo1><ToolTip1>Our logo</ToolTip1>"
                  "<logo_link1>partner.example/logo</logo_link1>"
                  "<menu_item1>Intro</menu_item1><menu_cmd1>.\\intro.htm</menu_cmd1>"
                  "<menu_item2>Site</menu_item2><menu_cmd2>https://partner.example/</menu_cmd2>"
                  "<menu_item5>Fifth</menu_item5><menu_cmd5>javascript:alert(1)</menu_cmd5>");
    Main(*ctx);
    QXMain *m = ctx->main;
    ASSERT_TRUE(ctx->shell.branding.OemBrandingPresent);
    EXPECT_EQ(ctx->shell.branding.OemId, "P-17");
    EXPECT_FALSE(m->imgOEM->picture().isNull());
    EXPECT_EQ(m->imgOEM->toolTip().toStdString(), "Our logo");
    // No logo2 is given, so the second logo stays empty.
    EXPECT_TRUE(m->imgOEM2->picture().isNull());
    EXPECT_TRUE(m->mnuHelpItem[14]->isVisible());
    EXPECT_EQ(m->mnuHelpItem[14]->text().toStdString(), "Visit Partner");
    EXPECT_TRUE(m->mnuDynamicAction->isVisible());
    // The menu title keeps its "&" as read.
    EXPECT_EQ(m->mnuDynamic->title().toStdString(), "&Partner");
    // Rows 1, 2 and 5: entries 0, 1 and 4, in that order.
    std::vector<std::string> captions;
    for (QAction *a : m->mnuDynamic->actions())
        if (a->isVisible())
            captions.push_back(a->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Intro", "Site", "Fifth"}));
    // mnuDynamicItem is keyed by the row less one, so row 5 is key 4.
    ASSERT_TRUE(m->mnuDynamicItem.count(4));
    // The entries open their targets, the unsafe one nothing.
    m->mnuDynamicItem[0]->trigger();
    m->mnuDynamicItem[1]->trigger();
    m->mnuDynamicItem[4]->trigger();
    m->mnuHelpItem[14]->trigger();
    m->imgOEM_DblClick();
    // Four openings from five triggers: row 5's entry opens nothing.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(QUrl(QString::fromStdString(opened[0])).toLocalFile().toStdString(),
              (folders.program() / "qxo" / "intro.htm").string());
    EXPECT_EQ(opened[1], "https://partner.example/");
    EXPECT_EQ(opened[2], "http://partner.example");
    EXPECT_EQ(opened[3], "http://partner.example/logo");
}

// Rows 1 and 3 give three entries: row 2, never named, is an empty disabled entry, so each row
// keeps its place.
TEST_F(BrandingStartTest, RowsOneAndThreeLeaveTheDesignedEntryEmptyBetween)
{
    installFakes();
    writeBranding("<menu_item1>One</menu_item1><menu_item3>Three</menu_item3>");
    Main(*ctx);
    QXMain *m = ctx->main;
    std::vector<std::string> captions;
    // All actions are collected here, hidden or not.
    for (QAction *a : m->mnuDynamic->actions())
        captions.push_back(a->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"One", "", "Three"}));
    EXPECT_FALSE(m->mnuDynamicItem[1]->isEnabled());
}

// A file that does not decrypt still counts as present: Help entry 14 is shown with an empty
// caption, the id stays empty, and start-up goes on to show the main window.
TEST_F(BrandingStartTest, AGarbledFileShowsTheEntriesEmptyAndStartUpGoesOn)
{
    installFakes();
    folders.writeProgramFile("qxo/qxo.dat", "not hexadecimal at all");
    Main(*ctx);
    EXPECT_TRUE(ctx->shell.branding.OemBrandingPresent);
    EXPECT_TRUE(ctx->main->isVisible());
    EXPECT_EQ(ctx->shell.branding.OemId, "");
    EXPECT_TRUE(ctx->main->mnuHelpItem[14]->isVisible());
    EXPECT_EQ(ctx->main->mnuHelpItem[14]->text().toStdString(), "");
    // The logo named by the empty value is the folder itself: logged.
    EXPECT_NE(log().find("QXMain,fMnLoad:65,65,"), std::string::npos) << log();
}

// The key follows the seeds saved under Keys: with none saved, a file written with BrandingKeyText
// is read; with 11 and 22 saved, only a file written with the key SeededRandomString builds from
// them; a mismatch leaves the id empty.
TEST_F(BrandingStartTest, TheBrandingKeyIsBuiltFromTheNumbersInTheSettings)
{
    Ranmar gen;
    const std::string otherKey = SeededRandomString(gen, kBrandingKeyLength, 11, 22);
    // If the two keys were equal, the mismatch cases could not fail.
    ASSERT_NE(otherKey, BrandingKeyText());
    struct Case {
        bool setNumbers;       // settings hold 11 and 22
        bool fileWithOtherKey; // the file is written with their key
        std::string bid;
    };
    const Case cases[] = {{false, false, "P-1"}, {true, true, "P-1"}, {true, false, ""}, {false, true, ""}};
    for (const Case &c : cases) {
        // A fresh fixture per case, so seeds saved in one case do not reach the next.
        ShellFixture run;
        run.installFakes();
        if (c.setNumbers) {
            run.ctx->saveSetting("Keys", "BrandingSeedA", "11");
            run.ctx->saveSetting("Keys", "BrandingSeedB", "22");
        }
        const std::string key = c.fileWithOtherKey ? otherKey : BrandingKeyText();
        run.folders.writeProgramFile("qxo/qxo.dat", EncryptToHexText("<bid>P-1</bid>", key));
        Main(*run.ctx);
        EXPECT_EQ(run.ctx->shell.branding.OemId, c.bid) << c.setNumbers << c.fileWithOtherKey;
    }
}

} // namespace
} // namespace qx::test

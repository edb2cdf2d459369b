#include "foundation/shortcut.h"

#include "foundation/errorlog.h"
#include "tests/common/testsupport.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace qx;
namespace fs = std::filesystem;

TEST(DesktopShortcut, QuotedLinkNameAndTarget)
{
    QTemporaryDir dir;
    const fs::path desk = fs::path(dir.path().toStdString()) / "Desktop";
    std::string group = "$(Programs)";
    CreateShellShortcut(" \"/opt/quexel/Quexel 4\" ", desk.string(), "", "\"Quexel\"", -1, group);
    const fs::path file = desk / "Quexel.desktop";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(test::readFile(file), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quexel\n"
                                    "Exec=\"/opt/quexel/Quexel 4\"\nPath=/opt/quexel\nTerminal=false\n");
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(group, "$(Programs)");
}

TEST(DesktopShortcut, ReservedCharactersAreEscaped)
{
    const std::string text = DesktopEntryText("Q", "/a/b$c/x", "50% \"q\"");
    EXPECT_NE(text.find("Exec=\"/a/b\\\\$c/x\" \"50%% \\\\\"q\\\\\"\"\n"), std::string::npos) << text;
    EXPECT_NE(DesktopEntryText("Caf\xe9", "/x", "").find("Name=Caf\xc3\xa9\n"), std::string::npos);
}

TEST(DesktopShortcut, RefusesNamesThatAreNotOneFileName)
{
    QTemporaryDir dir;
    const fs::path desk = dir.path().toStdString();
    for (const char *bad : {"", "..", "a/b", "../x", "a\nExec=evil"}) {
        try {
            CreateDesktopLauncher(desk, bad, "/x", "");
            FAIL() << bad;
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), 52);
        }
    }
    EXPECT_THROW(CreateDesktopLauncher(desk, "Q", "/x\nExec=evil", ""), RuntimeError);
    EXPECT_TRUE(fs::is_empty(desk));
}

TEST(DesktopShortcut, RelativeFolderMeansTheUsersDesktop)
{
    // The test run's XDG_CONFIG_HOME is a temporary folder: name a desktop there.
    const char *config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    QTemporaryDir dir;
    const fs::path desk = fs::path(dir.path().toStdString()) / "MyDesktop";
    const fs::path dirs = fs::path(config) / "user-dirs.dirs";
    test::writeFile(dirs, "XDG_DESKTOP_DIR=\"" + desk.string() + "\"\n");
    EXPECT_EQ(DesktopFolder(), desk);
    std::string group = "$(Programs)";
    CreateShellShortcut("/opt/quexel/Quexel 4", "..\\..\\Desktop", "", "Quexel", -1, group);
    fs::remove(dirs);
    EXPECT_TRUE(fs::exists(desk / "Quexel.desktop"));
}

/*
 * Checks how desktop launchers are made. CreateShellShortcut trims and unquotes its target and
 * link name, then writes name.desktop into the given folder, or into DesktopFolder() when that
 * folder is relative. DesktopEntryText builds the entry text and escapes the Exec line.
 * CreateDesktopLauncher refuses a name or target that is not one file name on one line, or not
 * UTF-8, throwing error 52 with nothing written.
 */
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
    // The target's outer spaces and quotes and the link name's quotes are dropped, so the file
    // takes the bare name.
    CreateShellShortcut(" \"/opt/quexel/Quexel 4\" ", desk.string(), "", "\"Quexel\"", -1, group);
    const fs::path file = desk / "Quexel.desktop";
    ASSERT_TRUE(fs::exists(file));
    // Exec keeps quotes because the path holds a space; Path is the target's parent folder,
    // unquoted.
    EXPECT_EQ(test::readFile(file), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quexel\n"
                                    "Exec=\"/opt/quexel/Quexel 4\"\nPath=/opt/quexel\nTerminal=false\n");
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
    // The group is taken by reference, yet it comes back unchanged.
    EXPECT_EQ(group, "$(Programs)");
}

TEST(DesktopShortcut, ReservedCharactersAreEscaped)
{
    // Traced: the $ in the target gains a doubled backslash inside the quoted path. The arguments
    // follow as a second quoted word, with % doubled to %% and each quote escaped the same way.
    const std::string text = DesktopEntryText("Q", "/a/b$c/x", "50% \"q\"");
    EXPECT_NE(text.find("Exec=\"/a/b\\\\$c/x\" \"50%% \\\\\"q\\\\\"\"\n"), std::string::npos) << text;
    // A name that is not UTF-8 is converted as if Latin-1, so byte E9 becomes the two bytes C3 A9.
    EXPECT_NE(DesktopEntryText("Caf\xe9", "/x", "").find("Name=Caf\xc3\xa9\n"), std::string::npos);
}

TEST(DesktopShortcut, RefusesNamesThatAreNotOneFileName)
{
    QTemporaryDir dir;
    const fs::path desk = dir.path().toStdString();
    // Refused in turn: empty, a parent reference, a slash, and a newline that would start an Exec
    // line of its own.
    for (const char *bad : {"", "..", "a/b", "../x", "a\nExec=evil"}) {
        try {
            CreateDesktopLauncher(desk, bad, "/x", "");
            FAIL() << bad;
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), 52);
        }
    }
    EXPECT_THROW(CreateDesktopLauncher(desk, "Q", "/x\nExec=evil", ""), RuntimeError);
    // No refusal, of name or target, leaves a file behind.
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
    // A relative folder like this one sends the launcher to DesktopFolder(), which the file
    // written above points at.
    CreateShellShortcut("/opt/quexel/Quexel 4", "..\\..\\Desktop", "", "Quexel", -1, group);
    // Removed so later tests see no desktop set.
    fs::remove(dirs);
    EXPECT_TRUE(fs::exists(desk / "Quexel.desktop"));
}

// The program's path goes into the launcher whole, as the file system
// spells it, with the quoting and escaping of any path; a desktop folder in
// any script takes it.
TEST(DesktopShortcut, ThePathIsWrittenWhole)
{
    struct Case {
        const char *target, *exec, *path;
    } cases[] = {
        {"/opt/Программа/quexel4", "Exec=\"/opt/Программа/quexel4\"\n", "Path=/opt/Программа\n"},
        {"/home/Иван/音楽 🎸/quexel4", "Exec=\"/home/Иван/音楽 🎸/quexel4\"\n", "Path=/home/Иван/音楽 🎸\n"},
        {"/opt/Caf\xC3\xA9 $x/quexel4", "Exec=\"/opt/Caf\xC3\xA9 \\\\$x/quexel4\"\n", "Path=/opt/Caf\xC3\xA9 $x\n"},
    };
    QTemporaryDir dir;
    // The folder's own name is non-ASCII, so it is exercised as well as the target.
    const fs::path desk = fs::path(dir.path().toStdString()) / "Рабочий стол デスクトップ";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        std::string group;
        CreateShellShortcut(c.target, desk, "", "Quexel", -1, group);
        const std::string text = test::readFile(desk / "Quexel.desktop");
        // The leading newline makes each match a whole key line. In the third case $ is escaped in
        // Exec but not in Path.
        EXPECT_NE(text.find(std::string("\n") + c.exec), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\n") + c.path), std::string::npos) << text;
    }
}

// A path the launcher cannot hold (not UTF-8) is refused, naming the
// launcher, and nothing is written.
TEST(DesktopShortcut, APathThatIsNotUtf8IsRefused)
{
    QTemporaryDir dir;
    const fs::path desk = dir.path().toStdString();
    try {
        // Unlike a name, a target path that is not UTF-8 is refused rather than converted.
        CreateDesktopLauncher(desk, "Q", "/opt/\xFF\xFE/quexel4", "");
        FAIL();
    } catch (const ShortcutError &e) {
        EXPECT_EQ(e.number(), 52);
        EXPECT_EQ(e.file(), desk / "Q.desktop");
        EXPECT_FALSE(e.why().isEmpty());
    }
    EXPECT_TRUE(fs::is_empty(desk));
}

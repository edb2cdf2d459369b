/*
 * Tests Folders, which maps backslash-style program paths onto two real roots: a program folder
 * and a user folder. split and join work on names alone. They accept either separator, drop "."
 * and empty parts, and refuse anything that could leave the root, such as "..", a drive or a
 * server prefix. Lookups match each component without letter case and prefer the user folder,
 * while writes, updates and removals touch only the user folder. TempFolders builds both roots in
 * a temporary place, and folders() returns a Folders over them.
 */
#include "platform/folders.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using qx::Folders;
using qx::test::TempFolders;

TEST(Folders, SplitsBothSeparatorsAndRefusesEscapes)
{
    // Each case gives an input, whether split accepts it, and the components it must return when
    // it does.
    struct Case {
        const char *path;
        bool ok;
        std::vector<std::string> parts;
    } cases[] = {
        {"\\Dat\\qxcf.dat", true, {"Dat", "qxcf.dat"}},
        {"dat/QXerror.log", true, {"dat", "QXerror.log"}},
        {"\\Instruments\\Guitar - 6 String\\Tunings.dat", true, {"Instruments", "Guitar - 6 String", "Tunings.dat"}},
        {"\\a\\.\\b\\", true, {"a", "b"}},
        {"\\Dat\\..\\..\\etc\\passwd", false, {}},
        {"..", false, {}},
        {"C:\\Windows\\win.ini", false, {}},
        {"\\\\server\\share\\x", false, {}},
        {"\\Dat\\ .. ", false, {}},
    };
    for (const Case &c : cases) {
        const auto parts = Folders::split(c.path);
        EXPECT_EQ(parts.has_value(), c.ok) << c.path;
        // The comparison runs only on accepted cases; an unexpected acceptance is already reported
        // by the check above.
        if (parts && c.ok) {
            EXPECT_EQ(*parts, c.parts) << c.path;
        }
    }
    // A zero byte inside the path makes split refuse it. The explicit length 3 keeps that byte in
    // the string.
    EXPECT_FALSE(Folders::split(std::string("a\0b", 3)));
}

TEST(Folders, JoinRefusesANameThatIsNotOneComponent)
{
    EXPECT_EQ(Folders::join("\\Books", "My Page.vzc").value(), "\\Books\\My Page.vzc");
    // join accepts only a single component as the name, so separators, "..", and the empty name
    // are all refused.
    EXPECT_FALSE(Folders::join("\\Books", "..\\..\\x"));
    EXPECT_FALSE(Folders::join("\\Books", "a/b"));
    EXPECT_FALSE(Folders::join("\\Books", ".."));
    EXPECT_FALSE(Folders::join("\\Books", ""));
}

TEST(Folders, MatchesEveryComponentWithoutLetterCase)
{
    TempFolders t;
    t.writeProgramFile("Dat/qxcf.dat", "formulas");
    t.writeProgramFile("Instruments/Guitar - 6 String/Tunings.dat", "tunings");
    const Folders f = t.folders();
    // Every component matches without letter case, and the result uses the spelling found on disk.
    EXPECT_EQ(f.findExisting("\\dat\\QXCF.DAT"), t.program() / "Dat/qxcf.dat");
    EXPECT_EQ(f.findExisting("\\INSTRUMENTS\\guitar - 6 string\\tunings.dat"),
              t.program() / "Instruments/Guitar - 6 String/Tunings.dat");
    EXPECT_TRUE(f.fileExists("\\DAT\\qxcf.dat"));
    // fileExists is false for a folder, while dirExists finds that folder in any letter case.
    EXPECT_FALSE(f.fileExists("\\Dat"));
    EXPECT_TRUE(f.dirExists("\\dAt"));
    EXPECT_FALSE(f.findExisting("\\Dat\\missing.dat"));
}

TEST(Folders, UserFolderWinsOverProgramFolder)
{
    TempFolders t;
    t.writeProgramFile("Instruments/Banjo/udTunings.dat", "factory");
    t.writeUserFile("instruments/banjo/UDTUNINGS.DAT", "mine");
    const Folders f = t.folders();
    // Both roots hold the file under different spellings, and the user folder's copy wins.
    EXPECT_EQ(qx::test::readFile(*f.findExisting("\\Instruments\\Banjo\\udTunings.dat")), "mine");
}

TEST(Folders, WritesGoToTheUserFolderReusingExistingSpelling)
{
    TempFolders t;
    t.writeProgramFile("Dat/qxcf.dat", "x");
    fs::create_directories(t.user() / "DAT");
    const Folders f = t.folders();
    // The user root already has "DAT", so the write path reuses that folder instead of making a
    // second one in other letter case. The file name keeps the requested spelling.
    const auto w = f.forWrite("\\dat\\QXerror.log");
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, t.user() / "DAT" / "QXerror.log");
    const auto deep = f.forWrite("\\Books\\Pages\\Chord\\a.vzc");
    ASSERT_TRUE(deep);
    // Missing folders are created, but only under the user root.
    EXPECT_TRUE(fs::is_directory(t.user() / "Books/Pages/Chord"));
    EXPECT_FALSE(fs::exists(t.program() / "Books"));
    EXPECT_FALSE(f.forWrite("\\Books\\..\\..\\escape.txt"));
}

TEST(Folders, UpdateCopiesAProgramFileFirstAndLeavesTheOriginal)
{
    TempFolders t;
    t.writeProgramFile("Instruments/Mandolin/user.ini", "AB");
    const Folders f = t.folders();
    // forUpdate copies the program file into the user folder first and returns the copy's path, so
    // writing to it leaves the original alone.
    const auto p = f.forUpdate("\\Instruments\\Mandolin\\USER.INI");
    ASSERT_TRUE(p);
    // rfind at position 0 checks that the path starts with the user root.
    EXPECT_TRUE(p->string().rfind(t.user().string(), 0) == 0);
    EXPECT_EQ(qx::test::readFile(*p), "AB");
    qx::test::writeFile(*p, "CD");
    EXPECT_EQ(qx::test::readFile(t.program() / "Instruments/Mandolin/user.ini"), "AB");
}

TEST(Folders, ListsBothRootsOnceEachSorted)
{
    TempFolders t;
    t.writeProgramFile("Instruments/Guitar - 6 String/Instr.dat", "");
    t.writeProgramFile("Instruments/Banjo/Instr.dat", "");
    t.writeProgramFile("Instruments/InstList.dat", "");
    t.writeUserFile("instruments/banjo/udTunings.dat", "");
    t.writeUserFile("instruments/Ukulele/Instr.dat", "");
    const Folders f = t.folders();
    const std::vector<std::string> want = {"banjo", "Guitar - 6 String", "Ukulele"};
    // Folders from both roots are merged, and banjo appears once, spelled as in the user folder.
    // The order banjo, Guitar, Ukulele shows the sort ignores letter case, since a byte-wise sort
    // would put the capitals first.
    EXPECT_EQ(f.list("\\Instruments", Folders::Kind::Folders), want);
    EXPECT_EQ(f.list("\\Instruments", Folders::Kind::Files), std::vector<std::string>{"InstList.dat"});
}

// Names Latin-1 cannot hold stay whole and apart (two CJK names are not one
// "??"); list() leaves them out, and no request of the program's texts,
// where "?" stands for their letters, finds one.
TEST(Folders, NamesBeyondLatin1StayWholeAndApart)
{
    TempFolders t;
    const std::vector<std::string> names = {"Caf\xC3\xA9.vzc", "\xE5\x92\x8C\xE5\xBC\xA6.vzc",
                                            "\xE6\x97\xA5\xE6\x9C\xAC.vzc", "\xF0\x9F\x8E\xB8.vzc"};
    for (const std::string &n : names)
        t.writeUserFile("Pages/" + n, n);
    const Folders f = t.folders();
    // entries gives each name's real path, plus a Latin-1 form when Latin-1 can hold the name.
    const auto entries = f.entries("\\Pages", Folders::Kind::Files);
    ASSERT_EQ(entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].path, t.user() / "Pages" / names[i]) << names[i];
        // Only the first name can be written in Latin-1.
        EXPECT_EQ(entries[i].latin1.has_value(), i == 0) << names[i];
    }
    EXPECT_EQ(entries[0].latin1.value_or(""), "Caf\xE9.vzc");
    EXPECT_EQ(f.list("\\Pages", Folders::Kind::Files), std::vector<std::string>{"Caf\xE9.vzc"});
    // A request holding question marks, of any of these lengths, matches none of the other names.
    for (const char *request : {"\\Pages\\??.vzc", "\\Pages\\?.vzc", "\\Pages\\????.vzc"})
        EXPECT_FALSE(f.findExisting(request)) << request;
    // A Latin-1 request still matches the on-disk UTF-8 name without letter case.
    EXPECT_EQ(f.findExisting("\\Pages\\CAF\xE9.VZC"), t.user() / "Pages" / names[0]);
}

TEST(Folders, RemovesOnlyFromTheUserFolder)
{
    TempFolders t;
    t.writeProgramFile("dat/QXerror.log", "factory");
    const Folders f = t.folders();
    // A file that exists only in the program folder is not removed, and removeFile reports false.
    EXPECT_FALSE(f.removeFile("\\dat\\QXerror.log"));
    EXPECT_TRUE(fs::exists(t.program() / "dat/QXerror.log"));
    t.writeUserFile("dat/QXerror.log", "mine");
    // Removal matches the user copy without letter case.
    EXPECT_TRUE(f.removeFile("\\Dat\\qxerror.LOG"));
    EXPECT_FALSE(fs::exists(t.user() / "dat/QXerror.log"));
}

TEST(Folders, UserFolderFollowsXdgDataHome)
{
    const char *old = std::getenv("XDG_DATA_HOME");
    const std::string keep = old ? old : "";
    // An absolute XDG_DATA_HOME becomes the parent of the user folder.
    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(Folders::defaultUserFolder(), fs::path("/somewhere/data/pelmora4"));
    // A relative value is ignored; the result is still absolute and keeps the same last name.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(Folders::defaultUserFolder().filename(), "pelmora4");
    EXPECT_TRUE(Folders::defaultUserFolder().is_absolute());
    setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

/*
 * Tests of the text and path helpers. Fields of delimited text are read, replaced and counted,
 * with a flag raised when the field number lies beyond the text. Backslash-led paths are looked up
 * under the program and user folders without regard to case; FileExists takes only plain files,
 * while DirExists accepts any entry and wildcard patterns. Name characters are checked against an
 * allowed set, and smaller helpers reverse, trim quotes from and hex-encode text.
 */
#include "foundation/fields.h"

#include "foundation/errorlog.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

using namespace qx;

TEST(Fields, GetFieldAndByRef)
{
    struct Case {
        const char *text;
        int16_t n;
        const char *delim;
        const char *field;
        int16_t flag;
    } cases[] = {
        {"a:b:c", 2, ":", "b", 0},    {"a:b:c", 4, ":", "", 1}, {"a:b:c", 3, ":", "c", 0}, {"a:b:", 3, ":", "", 0},
        {"a:b:", 4, ":", "", 1},      {"", 1, ":", "", 0},      {"", 2, ":", "", 1},       {"a, b, c", 1, ", ", "a", 0},
        {"a, b, c", 2, ", ", "b", 0}, {":x", 1, ":", "", 0},    {"a::b", 2, ":", "", 0},   {"a::b", 3, ":", "b", 0},
    };
    for (const Case &c : cases) {
        std::string field = "junk";
        // Both outputs start with junk, so each case shows that both are overwritten.
        int16_t flag = 7;
        GetFieldByRef(c.text, c.n, c.delim, field, flag);
        EXPECT_EQ(field, c.field) << c.text << " " << c.n;
        EXPECT_EQ(flag, c.flag) << c.text << " " << c.n;
        // GetField gives the same text without the flag.
        EXPECT_EQ(GetField(c.text, c.n, c.delim), c.field);
    }
}

TEST(Fields, InvalidFieldNumber)
{
    std::string field;
    int16_t flag = 0;
    // A field number of 0 throws from GetFieldByRef and SetField, while GetField returns an empty
    // string for 0 and for negative numbers.
    EXPECT_THROW(GetFieldByRef("a", 0, ":", field, flag), RuntimeError);
    EXPECT_EQ(GetField("a:b", 0, ":"), "");
    EXPECT_EQ(GetField("a:b", -3, ":"), "");
    std::string t = "a";
    EXPECT_THROW(SetField(t, 0, ":", "x", flag), RuntimeError);
}

TEST(Fields, SetField)
{
    struct Case {
        const char *text;
        int16_t n;
        const char *delim;
        const char *value;
        int16_t flagIn;
        const char *result;
        int16_t flagOut;
    } cases[] = {
        {"a:b:c", 2, ":", "xy", 0, "a:xy:c", 0},    {"a:b:c", 3, ":", "xy", 0, "a:b:xy", 0},
        {"a:b:c", 4, ":", "xy", 0, "a:b:c", 1},     {"a:b:c", 1, ":", "xy", 1, "a:b:c", 1},
        {"a, b, c", 2, ", ", "x", 0, "a, x, c", 0}, {"", 1, ":", "new", 0, "new", 0},
        {"a:b:", 3, ":", "z", 0, "a:b:z", 0},
    };
    for (const Case &c : cases) {
        std::string t = c.text;
        int16_t flag = c.flagIn;
        SetField(t, c.n, c.delim, c.value, flag);
        EXPECT_EQ(t, c.result) << c.text << " " << c.n;
        EXPECT_EQ(flag, c.flagOut);
    }
}

TEST(Fields, FieldCount)
{
    // Counting stops before the first empty field and does not count the empty end after a
    // trailing delimiter. So ":6-0:5-2:" counts 0, "C::G" counts 1 and "1:b3:5:" counts 3.
    EXPECT_EQ(FieldCount(":6-0:5-2:", ":"), 0);
    EXPECT_EQ(FieldCount("C:E:G:", ":"), 3);
    EXPECT_EQ(FieldCount("C::G", ":"), 1);
    EXPECT_EQ(FieldCount("1:b3:5:", ":"), 3);
    EXPECT_EQ(FieldCount("", ":"), 0);
    EXPECT_EQ(FieldCount("a:b:c", ":"), 3);
}

TEST(Paths, FileAndDirExists)
{
    test::TempFolders tf;
    const Folders folders = tf.folders();
    tf.writeProgramFile("Dat/qxcf.dat", "x");
    tf.writeUserFile("Books/My.vzb", "1");
    EXPECT_FALSE(FileExists(folders, ""));
    // Case differs from the files on disk ("Dat/qxcf.dat"), and the next file is found in the user
    // folder.
    EXPECT_TRUE(FileExists(folders, "\\dat\\QXCF.DAT"));
    EXPECT_TRUE(FileExists(folders, "\\Books\\My.vzb"));
    EXPECT_FALSE(FileExists(folders, "\\Dat"));        // a folder
    EXPECT_FALSE(FileExists(folders, "\\Dat\\*.dat")); // wildcards
    EXPECT_FALSE(FileExists(folders, "\\Dat\\none.dat"));
    EXPECT_TRUE(DirExists(folders, "\\Dat"));
    // DirExists takes any existing entry, and * and ? match within the names without regard to
    // case.
    EXPECT_TRUE(DirExists(folders, "\\Dat\\qxcf.dat")); // a file counts
    EXPECT_TRUE(DirExists(folders, "\\Dat\\*.DAT"));
    EXPECT_TRUE(DirExists(folders, "\\Books\\M?.vzb"));
    EXPECT_FALSE(DirExists(folders, "\\Dat\\*.txt"));
    EXPECT_FALSE(DirExists(folders, "\\Nothing"));
    EXPECT_FALSE(DirExists(folders, ""));
    // The At forms take a full path instead of one under the folders.
    EXPECT_TRUE(FileExistsAt(tf.program() / "Dat" / "qxcf.dat"));
    EXPECT_FALSE(FileExistsAt(tf.program() / "Dat"));
    EXPECT_TRUE(DirExistsAt(tf.program() / "Dat" / "qxcf.dat"));
}

// A name Latin-1 cannot hold is no pattern: its letters never match other
// names as "?" would.
TEST(Paths, ANameBeyondLatin1IsNoPattern)
{
    test::TempFolders tf;
    tf.writeProgramFile("Dat/ab", "x");
    tf.writeProgramFile("Dat/\xe6\x97\xa5\xe6\x9c\xac", "x"); // two CJK letters
    EXPECT_TRUE(DirExistsAt(tf.program() / "Dat" / "\xe6\x97\xa5\xe6\x9c\xac"));
    // A different name of the same length, also beyond Latin-1, is not found; only "?" in a plain
    // name matches "ab".
    EXPECT_FALSE(DirExistsAt(tf.program() / "Dat" / "\xe5\x92\x8c\xe5\xbc\xa6"));
    EXPECT_TRUE(DirExistsAt(tf.program() / "Dat" / "a?"));
}

TEST(Text, IsValidChars)
{
    // Space, '#' and the marks in the next line are allowed, and an empty text passes. The list
    // below rejects other punctuation, a tab and the Latin-1 byte 0xE9.
    EXPECT_TRUE(IsValidChars("My Book #2"));
    EXPECT_TRUE(IsValidChars(""));
    EXPECT_TRUE(IsValidChars("a-b_c.d=e@f^g+h$%&"));
    for (const char *bad : {"Book/1", "Book's", "a*b", "a\"b", "a,b", "a:b", "a[b", "a`b", "a{b", "a\tb", "caf\xe9",
                            "a!b", "a?b", "a<b", "a>b", "a;b", "a(b"})
        EXPECT_FALSE(IsValidChars(bad)) << bad;
}

TEST(Text, SmallOperations)
{
    EXPECT_EQ(ReverseString("abc"), "cba");
    EXPECT_EQ(ReverseString(""), "");
    // Gives the text after the last occurrence of the delimiter. It gives an empty string when the
    // delimiter is absent or empty.
    EXPECT_EQ(ReversedTailAfter("chord.diagram.png", "."), "png");
    EXPECT_EQ(ReversedTailAfter("name.tif", "."), "tif");
    EXPECT_EQ(ReversedTailAfter("noext", "."), "");
    EXPECT_EQ(ReversedTailAfter("a.b", ".."), "");
    EXPECT_EQ(ReversedTailAfter("a.b", ""), "");
    // Spaces are trimmed, then one enclosing pair of quotes is removed and inner quotes are kept.
    // A lone or unclosed quote is returned as it came.
    EXPECT_EQ(StripQuotes("  \"/opt/q/Quexel 4\"  "), "/opt/q/Quexel 4");
    EXPECT_EQ(StripQuotes("\""), "\"");
    EXPECT_EQ(StripQuotes("\"a\"b\""), "a\"b");
    EXPECT_EQ(StripQuotes("\"a"), "\"a");
    EXPECT_EQ(HexEncodeVar("abc"), "616263");
    // Each byte becomes two upper-case hex digits, so 100000 bytes give 200000 characters.
    EXPECT_EQ(HexEncodeVar("\n"), "0A");
    EXPECT_EQ(HexEncodeVar(std::string(100000, 'z')).size(), 200000u);
}

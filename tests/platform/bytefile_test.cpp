/*
 * Tests a binary file reader and writer together with the atomic save helpers. ByteFileTest gives
 * each test a fresh temporary folder, and path() builds file names inside it, so no test sees
 * another's files. The ByteFile tests write in one mode, close, and then either reopen to read
 * back or compare the raw bytes through readFile. The save tests check three things: a failed or
 * throwing writer leaves the old file and no temporaries behind, a missing folder is not created,
 * and saveCopiesAtomically writes no copy when its first target cannot be written.
 */
#include "platform/bytefile.h"
#include "tests/common/testsupport.h"

#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using qx::ByteFile;

class ByteFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Joins the name onto the folder with the filesystem path operator, after turning the folder's
    // QString into std::string.
    fs::path path(const char *name) const { return fs::path(dir.path().toStdString()) / name; }
};

TEST_F(ByteFileTest, WritesLittleEndianValuesAndFixedTexts)
{
    ByteFile f;
    ASSERT_TRUE(f.open(path("rec.dat"), ByteFile::Mode::ReadWrite));
    f.writeI16(-2);
    f.writeI32(0x01020304);
    f.writeF32(1.5f);
    // writeFixed pads a short text with spaces to the width and cuts a long one. "Am7" at width 5
    // becomes "Am7  ", and "toolongtext" at width 4 becomes "tool".
    f.writeFixed("Am7", 5);
    f.writeFixed("toolongtext", 4);
    f.close();
    const std::string bytes = qx::test::readFile(path("rec.dat"));
    // The explicit length 19 (2 + 4 + 4 + 5 + 4 bytes) is needed because the literal holds zero
    // bytes, which would end a plain C string early.
    const std::string want("\xFE\xFF\x04\x03\x02\x01\x00\x00\xC0\x3F"
                           "Am7  tool",
                           19);
    EXPECT_EQ(bytes, want);

    ASSERT_TRUE(f.open(path("rec.dat"), ByteFile::Mode::Read));
    EXPECT_EQ(f.readI16(), -2);
    EXPECT_EQ(f.readI32(), 0x01020304);
    EXPECT_FLOAT_EQ(f.readF32(), 1.5f);
    EXPECT_EQ(f.readBytes(5), "Am7  ");
    // Only 15 of the 19 bytes have been read and four remain, so eof is still false.
    EXPECT_FALSE(f.eof());
}

TEST_F(ByteFileTest, ReadingPastTheEndGivesZerosAndSetsEof)
{
    qx::test::writeFile(path("short.dat"), std::string("\x07", 1));
    ByteFile f;
    ASSERT_TRUE(f.open(path("short.dat"), ByteFile::Mode::Read));
    // The file has one byte, so readI16 takes 7 as its low byte with a zero high byte. It sets eof
    // because the second byte was missing.
    EXPECT_EQ(f.readI16(), 7);
    EXPECT_TRUE(f.eof());
    // Once past the end, every read yields zeros of the requested width.
    EXPECT_EQ(f.readI32(), 0);
    EXPECT_EQ(f.readBytes(3), std::string(3, '\0'));
    // Seeking back clears eof, so later reads work normally again.
    ASSERT_TRUE(f.seek(0));
    EXPECT_FALSE(f.eof());
    EXPECT_EQ(f.readByte(), 7);
}

TEST_F(ByteFileTest, ReadingNeverCreatesAMissingFile)
{
    ByteFile f;
    EXPECT_FALSE(f.open(path("missing.dat"), ByteFile::Mode::Read));
    EXPECT_FALSE(fs::exists(path("missing.dat")));
    EXPECT_TRUE(f.open(path("made.dat"), ByteFile::Mode::ReadWrite));
    EXPECT_TRUE(fs::exists(path("made.dat")));
}

TEST_F(ByteFileTest, WritesAtAPositionInsideAnExistingFile)
{
    qx::test::writeFile(path("r.dat"), "AAAAAAAA");
    ByteFile f;
    ASSERT_TRUE(f.open(path("r.dat"), ByteFile::Mode::ReadWrite));
    // ReadWrite keeps the existing contents: the two bytes written at offset 4 replace only those,
    // and the file stays eight bytes long.
    f.seek(4);
    f.writeI16(0x4242);
    f.close();
    EXPECT_EQ(qx::test::readFile(path("r.dat")), "AAAABBAA");
}

TEST_F(ByteFileTest, AtomicSaveReplacesTheFileWhole)
{
    qx::test::writeFile(path("page.vzc"), "old contents");
    EXPECT_TRUE(qx::saveAtomically(path("page.vzc"), std::string("new")));
    EXPECT_EQ(qx::test::readFile(path("page.vzc")), "new");
}

TEST_F(ByteFileTest, FailedSaveLeavesTheOldFileIntactAndNoLeftovers)
{
    qx::test::writeFile(path("page.vzc"), "old contents");
    std::string error;
    const bool ok = qx::saveAtomically(
        path("page.vzc"),
        [](QIODevice &d) {
            d.write("half of the new", 15);
            return false; // the writer fails part way
        },
        &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(qx::test::readFile(path("page.vzc")), "old contents");
    // The folder must hold only page.vzc, so any temporary file written during the failed save has
    // to be gone.
    const auto entries = std::distance(fs::directory_iterator(dir.path().toStdString()), fs::directory_iterator());
    EXPECT_EQ(entries, 1);

    // A writer that throws makes saveAtomically return false instead of letting the exception out,
    // and the old file is kept.
    const bool threw =
        qx::saveAtomically(path("page.vzc"), [](QIODevice &) -> bool { throw std::runtime_error("disk full"); });
    EXPECT_FALSE(threw);
    EXPECT_EQ(qx::test::readFile(path("page.vzc")), "old contents");
}

TEST_F(ByteFileTest, SaveIntoAMissingFolderFailsWithoutCreatingIt)
{
    EXPECT_FALSE(qx::saveAtomically(path("nofolder/x.dat"), std::string("x")));
    EXPECT_FALSE(fs::exists(path("nofolder")));
}

TEST_F(ByteFileTest, CopiesAreSavedWholeAndOnlyBesideTheFirstFile)
{
    qx::test::writeFile(path("a.bmp"), "old a");
    qx::test::writeFile(path("b.bmp"), "old b");
    // A folder under the third name makes that copy fail while the other two succeed. The result
    // has one flag per target, in input order.
    fs::create_directory(path("c.bmp")); // a folder: this copy cannot be written
    const std::string body = "pixels";
    // Each target lists pieces written one after another, so a and b share the body but get
    // different headers.
    const std::vector<bool> done = qx::saveCopiesAtomically({
        {path("a.bmp"), {"head", body}},
        {path("b.bmp"), {"HEAD", body}},
        {path("c.bmp"), {body}},
    });
    EXPECT_EQ(done, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(qx::test::readFile(path("a.bmp")), "headpixels");
    EXPECT_EQ(qx::test::readFile(path("b.bmp")), "HEADpixels");
    // The target that could not be written is neither replaced nor removed.
    EXPECT_TRUE(fs::is_directory(path("c.bmp")));

    // Without the first file no copy is written; nothing is left behind.
    const std::vector<bool> none = qx::saveCopiesAtomically({
        {path("nofolder/a.bmp"), {body}},
        {path("b.bmp"), {"new b"}},
    });
    // The first target's folder is missing, so no copy is written, not even b, which could be
    // written on its own.
    EXPECT_EQ(none, (std::vector<bool>{false, false}));
    EXPECT_EQ(qx::test::readFile(path("b.bmp")), "HEADpixels");
    // isSaveTemporaryName picks out the temporary names used while saving; none may remain in the
    // folder.
    for (const auto &e : fs::directory_iterator(dir.path().toStdString()))
        EXPECT_FALSE(qx::isSaveTemporaryName(e.path().filename().string())) << e.path();
}

/*
 * Tests ResourceModule, which opens a resource library file and reads resources by type and name.
 * open hands a file to the loader only when a list file beside it names the file with its byte
 * size and SHA-256 hash. error(), errorText() and firstRefusal() report why an open failed. Types
 * may be written with or without "#", names match without letter case, and a name starting with
 * "#" selects a numbered resource. testLibrary() gives a built library that is already listed.
 */
#include "platform/resourcemodule.h"

#include "platform/librarycheck.h"
#include "tests/common/testlibrary.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using qx::test::testLibrary;

TEST(ResourceModule, ReadsANamedBitmapByPathAndDecodesIt)
{
    qx::ResourceModule lib;
    ASSERT_TRUE(lib.open(testLibrary())) << lib.errorText();
    EXPECT_TRUE(lib.contains("#2", "NECKRU.BMP"));
    // Type "2" means the same as "#2", and names match in any letter case.
    EXPECT_TRUE(lib.contains("2", "neckru.bmp")); // type number and letter case
    const auto bytes = lib.bytes("#2", "NeckRU.bmp");
    ASSERT_TRUE(bytes);
    // decodeBitmap turns the stored bytes into a QImage, so its size and pixels can be checked.
    const QImage img = qx::decodeBitmap(*bytes);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(4, 3));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(2, 0), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(3, 2), QColor(10, 20, 30));
}

TEST(ResourceModule, NumberedResourcesAndMissingOnes)
{
    qx::ResourceModule lib;
    ASSERT_TRUE(lib.open(testLibrary()));
    EXPECT_TRUE(lib.contains("#2", "#101"));
    // "#101" selects numbered resource 101, while "101" without "#" is looked up as a name and not
    // found.
    EXPECT_FALSE(lib.contains("#2", "101"));
    EXPECT_FALSE(lib.contains("#2", "NECKLD.BMP"));
    // The bitmap is stored under type 2 only, so asking for it under type 6 fails.
    EXPECT_FALSE(lib.contains("#6", "NECKRU.BMP"));
    // Type 6 resource 1 holds a text, returned as raw bytes.
    EXPECT_EQ(lib.bytes("#6", "#1").value(), "Hello from a test library");
    EXPECT_FALSE(lib.bytes("#2", "missing"));
}

TEST(ResourceModule, MissingFileFolderOrNonLibrary)
{
    qx::ResourceModule lib;
    EXPECT_FALSE(lib.open(testLibrary().parent_path() / "qxidf999.dll"));
    EXPECT_EQ(lib.error(), qx::ResourceModule::Error::NoFile);
    // A folder counts as no file, just as a missing path does.
    EXPECT_FALSE(lib.open(testLibrary().parent_path()));
    EXPECT_EQ(lib.error(), qx::ResourceModule::Error::NoFile);
    // Not in any list of built libraries: never handed to the loader.
    EXPECT_FALSE(lib.open(fs::path(QX_SOURCE_DIR) / "tests/platform/data/test4x3.bmp"));
    EXPECT_EQ(lib.error(), qx::ResourceModule::Error::Refused);
    EXPECT_FALSE(lib.isOpen());
    // Listed with its true size and hash, it reaches the loader, which cannot open it.
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const std::string bytes = qx::test::readFile(fs::path(QX_SOURCE_DIR) / "tests/platform/data/test4x3.bmp");
    qx::test::writeFile(folder / "qxidfbmp.dll", bytes);
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256);
    // A list line gives the file name, its size in bytes and the hex SHA-256 of its contents.
    qx::test::listLibrary(folder, "qxidfbmp.dll " + std::to_string(bytes.size()) + " " + hash.toHex().toStdString());
    EXPECT_FALSE(lib.open(folder / "qxidfbmp.dll"));
    // The file passes the list check but the loader fails, so the error is CannotOpen rather than
    // Refused.
    EXPECT_EQ(lib.error(), qx::ResourceModule::Error::CannotOpen);
    EXPECT_FALSE(lib.isOpen());
}

TEST(ResourceModule, OnlyListedUndamagedLibrariesReachTheLoader)
{
    // Each case changes a freshly installed copy of the library. It then expects open either to
    // succeed or to be refused with the given text in errorText.
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> change;
        bool opens;
        const char *reason;
    } cases[] = {
        {"as built", [](const fs::path &) {}, true, ""},
        {"cut to 4 KB", [](const fs::path &p) { fs::resize_file(p, 4096); }, false, "damaged (4096 bytes"},
        {"one byte flipped",
         [](const fs::path &p) {
             std::string b = qx::test::readFile(p);
             // Flipping the top bit of byte 100 keeps the size the same but changes the hash.
             b[100] = static_cast<char>(b[100] ^ 0x80);
             qx::test::writeFile(p, b);
         },
         false, "damaged (its SHA-256"},
        {"listed under another name", [](const fs::path &p) { fs::rename(p, p.parent_path() / "qxidf407.dll"); }, false,
         "not in the list"},
        {"no list", [](const fs::path &p) { fs::remove(p.parent_path() / qx::kLibraryManifestName); }, false,
         "no list"},
    };
    for (const Case &c : cases) {
        // Each case gets its own folder, so each damaged file is refused here for the first time.
        QTemporaryDir dir;
        fs::path lib = qx::test::installTestLibrary(dir.path().toStdString(), "qxidf406.dll");
        c.change(lib);
        // The rename case moves the file to a name the list does not hold, so the test opens it
        // there.
        if (!fs::exists(lib))
            lib = lib.parent_path() / "qxidf407.dll";
        qx::ResourceModule m;
        EXPECT_EQ(m.open(lib), c.opens) << c.what;
        EXPECT_EQ(m.isOpen(), c.opens) << c.what;
        if (c.opens) {
            EXPECT_TRUE(m.contains("#2", "NECKRU.BMP")) << c.what;
            continue;
        }
        EXPECT_EQ(m.error(), qx::ResourceModule::Error::Refused) << c.what;
        EXPECT_NE(m.errorText().find(c.reason), std::string::npos) << c.what << ": " << m.errorText();
        EXPECT_TRUE(m.firstRefusal()) << c.what;
        // Reported by the first caller only.
        qx::ResourceModule again;
        EXPECT_FALSE(again.open(lib)) << c.what;
        EXPECT_FALSE(again.firstRefusal()) << c.what;
    }
}

TEST(ResourceModule, LetterCaseOfTheListedNameDoesNotMatter)
{
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    fs::copy_file(testLibrary(), folder / "qxidf10C.dll");
    // The list entry differs from the file name only in letter case and still matches.
    // testLibraryEntry supplies the size and hash part of the line.
    qx::test::listLibrary(folder, "QXIDF10c.DLL " + qx::test::testLibraryEntry());
    qx::ResourceModule m;
    EXPECT_TRUE(m.open(folder / "qxidf10C.dll")) << m.errorText();
}

TEST(ResourceModule, OpensAndClosesPerRequest)
{
    // Fifty open and close cycles must each succeed, and after close no resource is found.
    for (int i = 0; i < 50; ++i) {
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(testLibrary()));
        lib.close();
        EXPECT_FALSE(lib.isOpen());
        EXPECT_FALSE(lib.contains("#2", "NECKRU.BMP"));
    }
}

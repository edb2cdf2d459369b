#include "platform/resourcemodule.h"

#include <QImage>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

static fs::path testLibrary()
{
    return fs::path(QX_TEST_BINARY_DIR) / "reslib" / "qxidftest.dll";
}

TEST(ResourceModule, ReadsANamedBitmapByPathAndDecodesIt)
{
    qx::ResourceModule lib;
    ASSERT_TRUE(lib.open(testLibrary())) << lib.errorText();
    EXPECT_TRUE(lib.contains("#2", "NECKRU.BMP"));
    EXPECT_TRUE(lib.contains("2", "neckru.bmp")); // type number and letter case
    const auto bytes = lib.bytes("#2", "NeckRU.bmp");
    ASSERT_TRUE(bytes);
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
    EXPECT_FALSE(lib.contains("#2", "101"));
    EXPECT_FALSE(lib.contains("#2", "NECKLD.BMP"));
    EXPECT_FALSE(lib.contains("#6", "NECKRU.BMP"));
    EXPECT_EQ(lib.bytes("#6", "#1").value(), "Hello from a test library");
    EXPECT_FALSE(lib.bytes("#2", "missing"));
}

TEST(ResourceModule, MissingFileFolderOrNonLibrary)
{
    qx::ResourceModule lib;
    EXPECT_FALSE(lib.open(testLibrary().parent_path() / "qxidf999.dll"));
    EXPECT_EQ(lib.error(), qx::ResourceModule::Error::NoFile);
    EXPECT_FALSE(lib.open(testLibrary().parent_path()));
    EXPECT_EQ(lib.error(), qx::ResourceModule::Error::NoFile);
    EXPECT_FALSE(lib.open(fs::path(QX_SOURCE_DIR) / "tests/platform/data/test4x3.bmp"));
    EXPECT_EQ(lib.error(), qx::ResourceModule::Error::CannotOpen);
    EXPECT_FALSE(lib.isOpen());
}

TEST(ResourceModule, OpensAndClosesPerRequest)
{
    for (int i = 0; i < 50; ++i) {
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(testLibrary()));
        lib.close();
        EXPECT_FALSE(lib.isOpen());
        EXPECT_FALSE(lib.contains("#2", "NECKRU.BMP"));
    }
}

#include "foundation/loadres.h"

#include "foundation/errorlog.h"
#include "platform/dialogs.h"
#include "tests/common/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qx;
namespace fs = std::filesystem;

namespace {

fs::path testLibrary()
{
    return fs::path(QX_TEST_BINARY_DIR) / "reslib" / "qxidftest.dll";
}

int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const RuntimeError &e) {
        return e.number();
    }
    return 0;
}

LoadRes loader()
{
    LoadRes r;
    r.setDllName(testLibrary());
    return r;
}

} // namespace

TEST(LoadRes, BitmapsByNameAndNumber)
{
    const LoadRes r = loader();
    const QImage byName = r.LoadPictureFromDLL("NECKRU.BMP", resBitmap);
    ASSERT_FALSE(byName.isNull());
    EXPECT_EQ(byName.size(), QSize(4, 3));
    EXPECT_FALSE(r.LoadPictureFromDLL(101, resBitmap).isNull());
    EXPECT_FALSE(r.LoadPictureFromDLL("101", resBitmap).isNull());
    EXPECT_EQ(errorOf([&] { r.LoadPictureFromDLL("NECKLD.BMP", resBitmap); }), 27999);
    EXPECT_EQ(errorOf([&] { r.LoadPictureFromDLL(101, resJPEG); }), 27999);
    EXPECT_TRUE(r.LoadPictureFromDLL("NECKRU.BMP", 0).isNull());
    EXPECT_TRUE(r.LoadPictureFromDLL("NECKRU.BMP", 6).isNull());
}

TEST(LoadRes, NameChecks)
{
    LoadRes empty;
    QTemporaryDir dir;
    LoadRes folder;
    folder.setDllName(dir.path().toStdString());
    LoadRes missing;
    missing.setDllName(fs::path(dir.path().toStdString()) / "qxidf406.dll");
    for (const LoadRes *r : {&empty, &folder, &missing}) {
        const int want = r == &empty ? 27000 : 27005;
        EXPECT_EQ(errorOf([&] { r->LoadPictureFromDLL("NECKRU.BMP", resBitmap); }), want);
        EXPECT_EQ(errorOf([&] { r->LoadStringFromDLL(1); }), want);
        EXPECT_EQ(errorOf([&] { r->LoadHtmlFromDLL(1); }), want);
        EXPECT_EQ(errorOf([&] { r->ResourceExists("1", "6"); }), want);
        EXPECT_EQ(errorOf([&] { r->SaveAnyResource("1", "#6", "/tmp/x"); }), want);
        EXPECT_EQ(errorOf([&] { r->PlayWaveFromDLL(1); }), want);
    }
    try {
        missing.LoadStringFromDLL(1);
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.description(), "Folder \r\n" + missing.DllName().string() + "\r\n not found!");
        EXPECT_NE(e.source().find(".LoadRes"), std::string::npos);
    }
    try {
        empty.LoadStringFromDLL(1);
    } catch (const RuntimeError &e) {
        EXPECT_EQ(e.description(), "No name provided!");
    }
}

TEST(LoadRes, NotALibrary)
{
    LoadRes r;
    r.setDllName(fs::path(QX_SOURCE_DIR) / "tests/platform/data/test4x3.bmp");
    EXPECT_EQ(errorOf([&] { r.LoadPictureFromDLL("NECKRU.BMP", resBitmap); }), 27999);
    EXPECT_EQ(errorOf([&] { r.LoadStringFromDLL(1); }), 27001);
    EXPECT_EQ(errorOf([&] { r.ResourceExists("NECKRU.BMP", "2"); }), 27006);
}

TEST(LoadRes, StringsAndHtml)
{
    const LoadRes r = loader();
    EXPECT_EQ(r.LoadStringFromDLL(1), "Hello from a test library");
    EXPECT_EQ(r.LoadStringFromDLL(2), "");
    const std::string html = r.LoadHtmlFromDLL(1, "6");
    EXPECT_EQ(html, std::string("Hello from a test library") + '\0');
    EXPECT_EQ(errorOf([&] { r.LoadHtmlFromDLL(1); }), 27001);
}

TEST(LoadRes, ResourceExists)
{
    const LoadRes r = loader();
    EXPECT_TRUE(r.ResourceExists("NECKRU.BMP", "2"));
    EXPECT_TRUE(r.ResourceExists(" 101 ", "2"));
    EXPECT_FALSE(r.ResourceExists("NECKLD.BMP", "2"));
    EXPECT_FALSE(r.ResourceExists("NECKRU.BMP", "bitmap")); // type 0 matches nothing
    for (int i = 0; i < 20; ++i)
        r.ResourceExists("NECKLD.BMP", "2");
}

TEST(LoadRes, SaveAnyResourceWritesExactlyTheBytes)
{
    const LoadRes r = loader();
    QTemporaryDir dir;
    const fs::path out = fs::path(dir.path().toStdString()) / "res.bin";
    test::writeFile(out, std::string(1000, 'z'));
    EXPECT_TRUE(r.SaveAnyResource("1", "#6", out));
    EXPECT_EQ(test::readFile(out), "Hello from a test library");
    EXPECT_EQ(r.SaveHtml(1, out, "#6"), "");
    EXPECT_EQ(errorOf([&] { r.SaveAnyResource("9", "#6", out); }), 27001);
    EXPECT_EQ(errorOf([&] { r.SaveAnyResource("1", "#6", fs::path(dir.path().toStdString()) / "no" / "x"); }), 75);
    EXPECT_FALSE(r.LoadAnyPictureFromDLL(101, "#2").isNull());
    EXPECT_EQ(errorOf([&] { r.LoadAnyPictureFromDLL(1, "#6"); }), 481);
}

TEST(LoadRes, WaveNeedsAResourceAndAPlayer)
{
    const LoadRes r = loader();
    EXPECT_EQ(errorOf([&] { r.PlayWaveFromDLL(1); }), 27010);
}

TEST(LoadRes, AboutBox)
{
    std::vector<dialogs::MessageBoxRequest> boxes;
    dialogs::setMessageBoxHandler([&](const dialogs::MessageBoxRequest &b) {
        boxes.push_back(b);
        return 1;
    });
    LoadRes().About();
    dialogs::resetHandlers();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "LoadRes");
    EXPECT_EQ(boxes[0].style, dialogs::Information);
    EXPECT_EQ(boxes[0].text, "LoadRes 1.0\r\nClass for loading resources from resource-only DLL.");
}

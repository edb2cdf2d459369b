#include "foundation/loadres.h"

#include "foundation/errorlog.h"
#include "platform/dialogs.h"
#include "platform/librarycheck.h"
#include "platform/resourcemodule.h"
#include "tests/common/testlibrary.h"
#include "tests/common/testsupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace qx;
namespace fs = std::filesystem;

namespace {

using test::testLibrary;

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
    // Listed with its true size and hash, so it reaches the loader, which
    // cannot open it.
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const std::string bytes = test::readFile(fs::path(QX_SOURCE_DIR) / "tests/platform/data/test4x3.bmp");
    test::writeFile(folder / "qxidfbmp.dll", bytes);
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256);
    test::listLibrary(folder, "qxidfbmp.dll " + std::to_string(bytes.size()) + " " + hash.toHex().toStdString());
    LoadRes r;
    r.setDllName(folder / "qxidfbmp.dll");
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

namespace {

// A copy of the test library, listed, then damaged as the case says.
struct DamagedLibrary {
    const char *what;
    std::function<void(const fs::path &library)> damage;
};

const DamagedLibrary kDamages[] = {
    {"cut to 4 KB", [](const fs::path &p) { fs::resize_file(p, 4096); }},
    {"one byte flipped",
     [](const fs::path &p) {
         std::string b = test::readFile(p);
         b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x01);
         test::writeFile(p, b);
     }},
    {"not in the list",
     [](const fs::path &p) {
         fs::remove(p.parent_path() / kLibraryManifestName);
         test::listLibrary(p.parent_path(), "qxidf999.dll 1 " + std::string(64, '0'));
     }},
    {"no list", [](const fs::path &p) { fs::remove(p.parent_path() / kLibraryManifestName); }},
};

} // namespace

TEST(LoadRes, ADamagedOrUnlistedLibraryIsRefusedOnceThenQuietlyEmpty)
{
    for (const DamagedLibrary &d : kDamages) {
        QTemporaryDir dir;
        const fs::path lib = test::installTestLibrary(dir.path().toStdString(), "qxidf406.dll");
        d.damage(lib);
        LoadRes r;
        r.setDllName(lib);
        // The first request raises with the reason, naming the library.
        try {
            r.LoadPictureFromDLL("NECKRU.BMP", resBitmap);
            ADD_FAILURE() << d.what << ": no error";
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), 27999) << d.what;
            EXPECT_NE(e.description().find(lib.string()), std::string::npos) << d.what << ": " << e.description();
            EXPECT_NE(e.description().find("not loaded"), std::string::npos) << d.what << ": " << e.description();
        }
        // Later requests, through this loader or a new one, give empty results.
        LoadRes again;
        again.setDllName(lib);
        for (const LoadRes *x : {&r, &again}) {
            EXPECT_TRUE(x->LoadPictureFromDLL("NECKRU.BMP", resBitmap).isNull()) << d.what;
            EXPECT_FALSE(x->ResourceExists("NECKRU.BMP", "2")) << d.what;
            EXPECT_EQ(x->LoadStringFromDLL(1), "") << d.what;
        }
    }
}

TEST(LoadRes, AnUnchangedLibraryIsHashedOnce)
{
    QTemporaryDir dir;
    const fs::path lib = test::installTestLibrary(dir.path().toStdString(), "qxidf406.dll");
    LoadRes r;
    r.setDllName(lib);
    const int before = libraryHashCount();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(r.LoadPictureFromDLL("NECKRU.BMP", resBitmap).isNull());
    EXPECT_EQ(libraryHashCount() - before, 1);
    // Changed (same size, new content and time): checked again, and refused.
    std::string b = test::readFile(lib);
    b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x01);
    test::writeFile(lib, b);
    fs::last_write_time(lib, fs::last_write_time(lib) + std::chrono::seconds(5));
    EXPECT_EQ(errorOf([&] { r.LoadPictureFromDLL("NECKRU.BMP", resBitmap); }), 27999);
    EXPECT_EQ(libraryHashCount() - before, 2);
}

// The verdict on a library is kept in the user folder: a later run trusts
// a library it saw pass while the file is unchanged, and checks a changed
// one again; a damaged library is refused however often it is asked for.
TEST(LoadRes, AKeptVerdictTrustsOnlyTheUnchangedLibrary)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path lib = test::installTestLibrary(root / "bin", "qxidf406.dll");
    const fs::path kept = root / "user" / "dat" / "libraries.verified";
    const std::string good = test::readFile(lib);
    // A later run: the verdicts in memory are gone, the kept ones read.
    auto laterRun = [&] { setLibraryVerdictFile(kept); };
    auto rewrite = [&](std::string bytes) {
        const auto before = fs::last_write_time(lib);
        test::writeFile(lib, bytes);
        fs::last_write_time(lib, before + std::chrono::seconds(5));
    };
    std::string damaged = good;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x01);

    struct Step {
        const char *what;
        std::function<void()> before;
        bool ok;
        int hashed;
    };
    const Step steps[] = {
        {"first run", laterRun, true, 1},
        {"later run, unchanged", laterRun, true, 0},
        {"damaged, same size, new time", [&] { rewrite(damaged); }, false, 1},
        {"damaged, later run", laterRun, false, 1},
        {"replaced by a good copy, same size, new time", [&] { rewrite(good); }, true, 1},
        {"later run after the replacement", laterRun, true, 0},
    };
    for (const Step &s : steps) {
        s.before();
        const int before = libraryHashCount();
        EXPECT_EQ(checkLibrary(lib).ok, s.ok) << s.what;
        EXPECT_EQ(checkLibrary(lib).ok, s.ok) << s.what;
        EXPECT_EQ(libraryHashCount() - before, s.hashed) << s.what;
    }
    EXPECT_TRUE(fs::exists(kept));
    // The loader is still never handed the damaged library.
    rewrite(damaged);
    laterRun();
    LoadRes r;
    r.setDllName(lib);
    EXPECT_EQ(errorOf([&] { r.LoadPictureFromDLL("NECKRU.BMP", resBitmap); }), 27999);
    setLibraryVerdictFile(fs::path());
}

// Bytes changed in place with the modification time set back leave the
// size, the time and the inode as they were; the inode's change time moves
// all the same, so the library is hashed again and refused, in this run
// and from the kept verdict of an earlier one.
TEST(LoadRes, AChangeWithItsTimeSetBackIsHashedAgain)
{
    const auto changeTime = [](const fs::path &p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return std::pair<time_t, long>(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    };
    for (const bool laterRun : {false, true}) {
        SCOPED_TRACE(laterRun ? "later run" : "same run");
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        const fs::path lib = test::installTestLibrary(root / "bin", "qxidf406.dll");
        const fs::path kept = root / "user" / "dat" / "libraries.verified";
        setLibraryVerdictFile(kept);
        ASSERT_TRUE(checkLibrary(lib).ok);
        const auto time = fs::last_write_time(lib);
        const auto changed = changeTime(lib);
        std::string bytes = test::readFile(lib);
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        {
            std::fstream in(lib, std::ios::in | std::ios::out | std::ios::binary);
            in.seekp(static_cast<std::streamoff>(bytes.size() / 2));
            in.put(bytes[bytes.size() / 2]);
        }
        // Setting the time back is itself a change of the inode; on a file
        // system with coarse times it is set again until that shows.
        fs::last_write_time(lib, time);
        while (changeTime(lib) == changed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            fs::last_write_time(lib, time);
        }
        ASSERT_EQ(fs::last_write_time(lib), time);
        ASSERT_EQ(test::readFile(lib), bytes);
        if (laterRun)
            setLibraryVerdictFile(kept);
        const int before = libraryHashCount();
        const LibraryVerdict verdict = checkLibrary(lib);
        EXPECT_FALSE(verdict.ok);
        EXPECT_NE(verdict.reason.find("damaged"), std::string::npos) << verdict.reason;
        EXPECT_EQ(libraryHashCount() - before, 1);
    }
    setLibraryVerdictFile(fs::path());
}

// A verdict file of an earlier version, without the change time, is read
// without fault: its libraries are hashed again, and pass.
TEST(LoadRes, AKeptVerdictWithoutTheChangeTimeMeansHashingAgain)
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path lib = test::installTestLibrary(root / "bin", "qxidf406.dll");
    const fs::path kept = root / "user" / "dat" / "libraries.verified";
    struct stat st {};
    ASSERT_EQ(::stat(lib.c_str(), &st), 0);
    std::istringstream entry(test::testLibraryEntry());
    std::string size, sha;
    entry >> size >> sha;
    test::writeFile(kept, std::to_string(st.st_ino) + " " + size + " " +
                              std::to_string(fs::last_write_time(lib).time_since_epoch().count()) + " " + sha + " " +
                              fs::absolute(lib).lexically_normal().string() + "\n");
    setLibraryVerdictFile(kept);
    const int before = libraryHashCount();
    EXPECT_TRUE(checkLibrary(lib).ok);
    EXPECT_EQ(libraryHashCount() - before, 1);
    // Kept anew, with its change time: the next run trusts it.
    setLibraryVerdictFile(kept);
    EXPECT_TRUE(checkLibrary(lib).ok);
    EXPECT_EQ(libraryHashCount() - before, 1);
    setLibraryVerdictFile(fs::path());
}

// Verified on a worker: a library asked for meanwhile is waited for, not
// hashed a second time, and the first use after the worker hashes nothing.
TEST(LoadRes, LibrariesVerifiedOnAWorkerAreHashedOnce)
{
    QTemporaryDir dir;
    const fs::path bin = fs::path(dir.path().toStdString()) / "bin";
    const fs::path a = test::installTestLibrary(bin, "qxidf406.dll");
    const fs::path b = test::installTestLibrary(bin, "qxidf404.dll");
    setLibraryVerdictFile(fs::path());
    const int before = libraryHashCount();
    verifyLibrariesInBackground(bin);
    EXPECT_TRUE(checkLibrary(b).ok);
    waitForLibraryVerification();
    EXPECT_EQ(libraryHashCount() - before, 2);
    LoadRes r;
    r.setDllName(a);
    EXPECT_FALSE(r.LoadPictureFromDLL("NECKRU.BMP", resBitmap).isNull());
    EXPECT_EQ(libraryHashCount() - before, 2);
}

// A picture read once comes from memory while its library is unchanged: a
// switch back to an instrument neither opens the library nor decodes its
// neck again. A library changed since (same size, new time) is checked
// again: refused when damaged, read anew when good.
TEST(LoadRes, APictureOfAnUnchangedLibraryIsReadOnce)
{
    QTemporaryDir dir;
    const fs::path lib = test::installTestLibrary(dir.path().toStdString(), "qxidf406.dll");
    const std::string good = test::readFile(lib);
    auto rewrite = [&](const std::string &bytes) {
        const auto before = fs::last_write_time(lib);
        test::writeFile(lib, bytes);
        fs::last_write_time(lib, before + std::chrono::seconds(5));
    };
    LoadRes r;
    r.setDllName(lib);
    const int opens = resourceLibraryOpenCount();
    const QImage first = r.LoadPictureFromDLL("NECKRU.BMP", resBitmap);
    ASSERT_FALSE(first.isNull());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.LoadPictureFromDLL("NECKRU.BMP", resBitmap), first);
    EXPECT_EQ(resourceLibraryOpenCount() - opens, 1);

    std::string damaged = good;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x01);
    rewrite(damaged);
    EXPECT_EQ(errorOf([&] { r.LoadPictureFromDLL("NECKRU.BMP", resBitmap); }), 27999);
    EXPECT_EQ(resourceLibraryOpenCount() - opens, 1);

    rewrite(good);
    EXPECT_EQ(r.LoadPictureFromDLL("NECKRU.BMP", resBitmap), first);
    EXPECT_EQ(resourceLibraryOpenCount() - opens, 2);
}

/*
 * Tests SettingsStore, which keeps values by application, section and key in one INI file per
 * application under a root folder. Each test uses a fresh temporary folder, and a second store
 * built on the same root reads back what the first one saved. Sections and keys match without
 * letter case, plain texts are stored as Latin-1 letters, and savePath and getPath keep paths in
 * any script. When the file cannot be written, several failed writes produce a single message box
 * through the dialogs handler.
 */
#include "platform/settings.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

using qx::SettingsStore;

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, which is declared first and so already exists when the store is constructed.
    SettingsStore store{dir.path().toStdString()};
};

TEST_F(SettingsTest, MissingValuesGiveTheDefault)
{
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Instrument", "Guitar - 6 String"), "Guitar - 6 String");
    // A missing key gives the default passed in, or an empty text when none is given.
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Mode"), "");
    EXPECT_FALSE(store.contains("pelmora4", "Preferences", "Mode"));
}

TEST_F(SettingsTest, RoundTripsTextsAcrossStoreObjects)
{
    // The text mixes characters with meaning in INI files, quotes, and a Latin-1 byte, to check
    // all of them survive a round trip.
    const std::string odd = "a, b; \"c\" =d @e \xe9";
    store.save("pelmora4", "Preferences", "MidiDevName", odd);
    store.save("pelmora4", "UI", "Version", "4.0.0");
    SettingsStore again(dir.path().toStdString());
    EXPECT_EQ(again.get("pelmora4", "Preferences", "MidiDevName", "x"), odd);
    EXPECT_EQ(again.get("pelmora4", "UI", "Version"), "4.0.0");
    // fileOf gives the path of one application's INI file.
    EXPECT_TRUE(std::filesystem::exists(store.fileOf("pelmora4")));
}

// A path is kept whole, in any script; the Latin-1 texts are stored as
// before (the letter, not its bytes), so older files read the same.
TEST_F(SettingsTest, PathsAreKeptWholeBesideTheLatin1Texts)
{
    namespace fs = std::filesystem;
    const fs::path paths[] = {
        "/opt/Программа",
        "/home/Иван/.local/share/pelmora4",
        "/srv/音楽 ギター/🎸 C\xC3\xA9",
        "/opt/quexel",
    };
    for (const fs::path &p : paths) {
        SCOPED_TRACE(p.string());
        store.savePath("pelmora4", "UI", "Path", p);
        SettingsStore again(dir.path().toStdString());
        // Section and key are read back in different letter case from the save.
        EXPECT_EQ(again.getPath("pelmora4", "ui", "PATH"), p);
        // The raw INI file holds the path exactly as shownPath renders it.
        const QSettings ini(qx::shownPath(store.fileOf("pelmora4")), QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("UI/Path")).toString(), qx::shownPath(p));
    }
    EXPECT_EQ(store.getPath("pelmora4", "UI", "Other", "/none"), fs::path("/none"));
    store.save("pelmora4", "Preferences", "MidiDevName", "Caf\xe9");
    const QSettings ini(qx::shownPath(store.fileOf("pelmora4")), QSettings::IniFormat);
    // The stored Latin-1 byte reads back through QSettings as the letter itself, in its UTF-8
    // form.
    EXPECT_EQ(ini.value(QStringLiteral("Preferences/MidiDevName")).toString(), QString::fromUtf8("Caf\xc3\xa9"));
}

TEST_F(SettingsTest, SectionsAndApplicationsAreSeparate)
{
    store.save("pelmora4", "Preferences", "Version", "pref");
    store.save("pelmora4", "UI", "Version", "ui");
    store.save("other", "UI", "Version", "other");
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Version"), "pref");
    EXPECT_EQ(store.get("pelmora4", "UI", "Version"), "ui");
    EXPECT_EQ(store.get("other", "UI", "Version"), "other");
    // removeSection drops only the UI section of that one application.
    store.removeSection("pelmora4", "UI");
    EXPECT_EQ(store.get("pelmora4", "UI", "Version", "gone"), "gone");
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Version"), "pref");
}

TEST_F(SettingsTest, KeysAndSectionsMatchWithoutLetterCase)
{
    store.save("pelmora4", "Preferences", "Click-to-Play", "1");
    EXPECT_EQ(store.get("pelmora4", "preferences", "CLICK-TO-PLAY"), "1");
    // Saving in different letter case overwrites the same key instead of adding a second one, so
    // all() holds one entry.
    store.save("pelmora4", "PREFERENCES", "click-to-play", "0");
    EXPECT_EQ(store.all("pelmora4", "Preferences").size(), 1u);
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Click-to-Play"), "0");
    store.remove("pelmora4", "Preferences", "CLICK-to-play");
    EXPECT_FALSE(store.contains("pelmora4", "Preferences", "Click-to-Play"));
}

TEST_F(SettingsTest, FromEnvironmentReadsXdgConfigHomeEachTime)
{
    const std::string keep = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    QTemporaryDir a, b;
    // fromEnvironment reads XDG_CONFIG_HOME on each call, so each store here follows the value
    // just set.
    setenv("XDG_CONFIG_HOME", a.path().toLocal8Bit().constData(), 1);
    SettingsStore::fromEnvironment().save("pelmora4", "UI", "Path", "A");
    setenv("XDG_CONFIG_HOME", b.path().toLocal8Bit().constData(), 1);
    // Nothing was saved under b, so the default comes back.
    EXPECT_EQ(SettingsStore::fromEnvironment().get("pelmora4", "UI", "Path", "none"), "none");
    setenv("XDG_CONFIG_HOME", a.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(SettingsStore::fromEnvironment().get("pelmora4", "UI", "Path"), "A");
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenSaysSoOncePerRun)
{
    std::vector<qx::dialogs::MessageBoxRequest> boxes;
    // The handler records each box and answers Ok, so no dialog blocks the test.
    qx::dialogs::setMessageBoxHandler([&](const qx::dialogs::MessageBoxRequest &r) {
        boxes.push_back(r);
        return static_cast<int>(qx::dialogs::Ok);
    });
    namespace fs = std::filesystem;
    // Each case spoils the location of the settings file in a different way before the first
    // write.
    struct Case {
        const char *what;
        std::function<void(const fs::path &file)> spoil;
    } cases[] = {
        {"the file is a folder", [](const fs::path &file) { fs::create_directories(file); }},
        {"its folder is a file",
         [](const fs::path &file) {
             fs::create_directories(file.parent_path().parent_path());
             // A file stands where the settings folder should be, so the folder cannot be created.
             std::ofstream(file.parent_path()) << "x";
         }},
        {"the file is read-only",
         [](const fs::path &file) {
             fs::create_directories(file.parent_path());
             std::ofstream(file) << "[Preferences]\nChordSize=1\n";
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             // The folder is made read-only too, so neither the file nor a new file beside it can
             // be written.
             fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The message names the file as the file system spells it.
        const fs::path root = fs::path(dir.path().toStdString()) / ("Настройки 設定 " + std::to_string(++n));
        // A numbered root per case keeps the spoilt files apart, and its non-Latin letters test
        // how the message spells the path.
        SettingsStore spoilt(root);
        const fs::path file = spoilt.fileOf("pelmora4");
        c.spoil(file);
        // The superuser writes a read-only file anyway: nothing to say then.
        const bool writable = std::string(c.what) == "the file is read-only" && ::geteuid() == 0;
        boxes.clear();
        // Three writes fail in a row, yet exactly one box is expected.
        spoilt.save("pelmora4", "Preferences", "ChordSize", "2");
        spoilt.save("pelmora4", "Preferences", "Mode", "1");
        spoilt.remove("pelmora4", "Preferences", "ChordSize");
        if (writable) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            const QString shown = boxes[0].shown();
            EXPECT_TRUE(shown.contains(QStringLiteral("cannot be saved"))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(qx::shownPath(file))) << shown.toStdString();
            // The box carries the Exclamation icon flag.
            EXPECT_EQ(boxes[0].style & qx::dialogs::Exclamation, qx::dialogs::Exclamation);
        }
        // Restores the owner's rights on the folder so later cases and the temporary folder's
        // removal are not blocked.
        fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    }
    // A store that writes says nothing.
    boxes.clear();
    store.save("pelmora4", "Preferences", "ChordSize", "2");
    EXPECT_EQ(store.get("pelmora4", "Preferences", "ChordSize"), "2");
    EXPECT_TRUE(boxes.empty());
    // An empty handler restores the default dialog behaviour for later tests.
    qx::dialogs::setMessageBoxHandler({});
}

#include "platform/settings.h"
#include "platform/dialogs.h"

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
    SettingsStore store{dir.path().toStdString()};
};

TEST_F(SettingsTest, MissingValuesGiveTheDefault)
{
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Instrument", "Guitar - 6 String"), "Guitar - 6 String");
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Mode"), "");
    EXPECT_FALSE(store.contains("pelmora4", "Preferences", "Mode"));
}

TEST_F(SettingsTest, RoundTripsTextsAcrossStoreObjects)
{
    const std::string odd = "a, b; \"c\" =d @e \xe9";
    store.save("pelmora4", "Preferences", "MidiDevName", odd);
    store.save("pelmora4", "UI", "Version", "4.0.0");
    SettingsStore again(dir.path().toStdString());
    EXPECT_EQ(again.get("pelmora4", "Preferences", "MidiDevName", "x"), odd);
    EXPECT_EQ(again.get("pelmora4", "UI", "Version"), "4.0.0");
    EXPECT_TRUE(std::filesystem::exists(store.fileOf("pelmora4")));
}

TEST_F(SettingsTest, SectionsAndApplicationsAreSeparate)
{
    store.save("pelmora4", "Preferences", "Version", "pref");
    store.save("pelmora4", "UI", "Version", "ui");
    store.save("other", "UI", "Version", "other");
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Version"), "pref");
    EXPECT_EQ(store.get("pelmora4", "UI", "Version"), "ui");
    EXPECT_EQ(store.get("other", "UI", "Version"), "other");
    store.removeSection("pelmora4", "UI");
    EXPECT_EQ(store.get("pelmora4", "UI", "Version", "gone"), "gone");
    EXPECT_EQ(store.get("pelmora4", "Preferences", "Version"), "pref");
}

TEST_F(SettingsTest, KeysAndSectionsMatchWithoutLetterCase)
{
    store.save("pelmora4", "Preferences", "Click-to-Play", "1");
    EXPECT_EQ(store.get("pelmora4", "preferences", "CLICK-TO-PLAY"), "1");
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
    setenv("XDG_CONFIG_HOME", a.path().toLocal8Bit().constData(), 1);
    SettingsStore::fromEnvironment().save("pelmora4", "UI", "Path", "A");
    setenv("XDG_CONFIG_HOME", b.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(SettingsStore::fromEnvironment().get("pelmora4", "UI", "Path", "none"), "none");
    setenv("XDG_CONFIG_HOME", a.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(SettingsStore::fromEnvironment().get("pelmora4", "UI", "Path"), "A");
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

TEST_F(SettingsTest, AStoreThatCannotBeWrittenSaysSoOncePerRun)
{
    std::vector<qx::dialogs::MessageBoxRequest> boxes;
    qx::dialogs::setMessageBoxHandler([&](const qx::dialogs::MessageBoxRequest &r) {
        boxes.push_back(r);
        return static_cast<int>(qx::dialogs::Ok);
    });
    namespace fs = std::filesystem;
    struct Case {
        const char *what;
        std::function<void(const fs::path &file)> spoil;
    } cases[] = {
        {"the file is a folder", [](const fs::path &file) { fs::create_directories(file); }},
        {"its folder is a file",
         [](const fs::path &file) {
             fs::create_directories(file.parent_path().parent_path());
             std::ofstream(file.parent_path()) << "x";
         }},
        {"the file is read-only",
         [](const fs::path &file) {
             fs::create_directories(file.parent_path());
             std::ofstream(file) << "[Preferences]\nChordSize=1\n";
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = fs::path(dir.path().toStdString()) / ("c" + std::to_string(++n));
        SettingsStore spoilt(root);
        const fs::path file = spoilt.fileOf("pelmora4");
        c.spoil(file);
        // The superuser writes a read-only file anyway: nothing to say then.
        const bool writable = std::string(c.what) == "the file is read-only" && ::geteuid() == 0;
        boxes.clear();
        spoilt.save("pelmora4", "Preferences", "ChordSize", "2");
        spoilt.save("pelmora4", "Preferences", "Mode", "1");
        spoilt.remove("pelmora4", "Preferences", "ChordSize");
        if (writable) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find("cannot be saved"), std::string::npos) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find(file.string()), std::string::npos) << boxes[0].text;
            EXPECT_EQ(boxes[0].style & qx::dialogs::Exclamation, qx::dialogs::Exclamation);
        }
        fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    }
    // A store that writes says nothing.
    boxes.clear();
    store.save("pelmora4", "Preferences", "ChordSize", "2");
    EXPECT_EQ(store.get("pelmora4", "Preferences", "ChordSize"), "2");
    EXPECT_TRUE(boxes.empty());
    qx::dialogs::setMessageBoxHandler({});
}

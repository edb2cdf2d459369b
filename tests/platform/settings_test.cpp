#include "platform/settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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

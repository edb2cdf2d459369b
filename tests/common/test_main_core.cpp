// Test entry point for code without windows: the settings and user folders
// in a temporary place so that no test touches a real one.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <sys/stat.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QByteArray base = home.path().toLocal8Bit();
    setenv("XDG_DATA_HOME", (base + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (base + "/config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (base + "/run").constData(), 1);
    mkdir((base + "/run").constData(), 0700);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

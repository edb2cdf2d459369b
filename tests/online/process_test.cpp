// Starting the programs an update answer names: the wait ends with the
// program or at the limit, and a program that cannot start ends it at once.
#include "online/core/process.h"

#include "tests/common/testsupport.h"

#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace qx::test {
namespace {

namespace fs = std::filesystem;

TEST(RunAndWait, WaitsForTheProgramsEnd)
{
    TempFolders t;
    const fs::path marker = t.user() / "done";
    // The mark is written last: it is there only once the program has run to its end.
    const fs::path script =
        writeFile(t.user() / "slow.sh", "#!/bin/sh\nsleep 0.3\necho ok > '" + marker.string() + "'\n");
    ASSERT_TRUE(online::MakeExecutableForOwner(script));
    EXPECT_TRUE((fs::status(script).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(online::RunAndWait(script, 0), 0);
    EXPECT_TRUE(fs::exists(marker));
}

TEST(RunAndWait, TheLimitEndsTheWaitAndTheProgramGoesOn)
{
    TempFolders t;
    const fs::path marker = t.user() / "late";
    const fs::path gate = t.user() / "gate";
    // Waits for the test to open the gate, long after the limit.
    const fs::path script =
        writeFile(t.user() / "waits.sh", "#!/bin/sh\nwhile [ ! -e '" + gate.string() +
                                             "' ]; do sleep 0.05; done\necho ok > '" + marker.string() + "'\n");
    ASSERT_TRUE(online::MakeExecutableForOwner(script));
    EXPECT_EQ(online::RunAndWait(script, 1), 0);
    EXPECT_FALSE(fs::exists(marker));
    writeFile(gate, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(marker); }, 30000));
}

TEST(RunAndWait, AProgramThatCannotStart)
{
    TempFolders t;
    EXPECT_EQ(online::RunAndWait(t.user() / "missing", 0), 0);
    // Not executable: refused by the system, not run through a shell.
    const fs::path plain =
        writeFile(t.user() / "plain.sh", "#!/bin/sh\necho ok > '" + (t.user() / "m").string() + "'\n");
    EXPECT_EQ(online::RunAndWait(plain, 0), 0);
    EXPECT_FALSE(online::StartDetached(t.user() / "missing"));
    EXPECT_FALSE(fs::exists(t.user() / "m"));
}

} // namespace
} // namespace qx::test

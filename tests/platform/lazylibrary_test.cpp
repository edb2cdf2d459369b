// Libraries opened on first use.
#include "platform/lazylibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace qx {
namespace {

TEST(LazyLibrary, FindsASymbolOfALibraryThatIsThere)
{
    LazyLibrary c("libc.so.6");
    auto *length = c.function<size_t(const char *)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("chord"), 5u);
    EXPECT_EQ(c.failure(), "");
    EXPECT_EQ(c.symbol("no_such_symbol_here"), nullptr);
}

// A library that cannot be opened gives no symbols and says why, as often
// as asked.
TEST(LazyLibrary, AMissingLibraryGivesNothingAndSaysWhy)
{
    LazyLibrary missing("libqx-not-installed.so.9");
    EXPECT_EQ(missing.symbol("anything"), nullptr);
    EXPECT_NE(missing.failure().find("libqx-not-installed.so.9"), std::string::npos) << missing.failure();
    EXPECT_EQ(missing.symbol("anything"), nullptr);
}

} // namespace
} // namespace qx

// The factory sources as the tests read them, loaded once.
#pragma once

#include "factory/factorysource.h"

#include <filesystem>

namespace qx::test {

inline std::filesystem::path factorySourceDir()
{
    return std::filesystem::path(QX_SOURCE_DIR) / "factory";
}

inline const factory::FactorySource &factorySource()
{
    static const factory::FactorySource src = factory::LoadFactorySource(factorySourceDir());
    return src;
}

} // namespace qx::test

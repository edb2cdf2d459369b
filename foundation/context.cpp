/*
 * Builds the foundation context from the environment's folders and settings, and reads the
 * built-in keys from the settings store under the application name, falling back to the built-in
 * defaults.
 */
#include "foundation/context.h"

namespace qx {

FoundationContext::FoundationContext(Folders f, SettingsStore s) : folders(std::move(f)), settings(std::move(s)) {}

FoundationContext FoundationContext::fromEnvironment()
{
    return FoundationContext(Folders::fromEnvironment(), SettingsStore::fromEnvironment());
}

std::string FoundationContext::setting(const std::string &section, const std::string &key, const std::string &def) const
{
    const std::string v = settings.get(kSettingsApp, section, key);
    // An empty setting and a missing one are treated alike, so a blank value cannot replace the
    // default.
    return v.empty() ? def : v;
}

std::string FoundationContext::dataFilePassword() const
{
    return setting(kKeysSection, kDataFilePasswordKey, kDefaultDataFilePassword);
}

std::string FoundationContext::scramblerSeedText() const
{
    return setting(kKeysSection, kScramblerSeedKey, kDefaultScramblerSeedText);
}

} // namespace qx

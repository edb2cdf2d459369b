// The per-user settings store: application, section, key, text value.
// One INI file per application under $XDG_CONFIG_HOME (default ~/.config).
// Sections and keys match without regard to letter case, as they do in the
// store the program was first written for.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qx {

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path configRoot);
    // Reads XDG_CONFIG_HOME now, not once per process.
    static SettingsStore fromEnvironment();

    std::string get(const std::string &app, const std::string &section, const std::string &key,
                    const std::string &defaultValue = std::string()) const;
    // A store that cannot be written says so once (per store and its copies),
    // naming the file; the change is then not kept.
    void save(const std::string &app, const std::string &section, const std::string &key, const std::string &value);
    // A path, kept whole as the file system spells it (a folder may have any
    // name); the Latin-1 texts above would lose its letters.
    std::filesystem::path getPath(const std::string &app, const std::string &section, const std::string &key,
                                  const std::filesystem::path &defaultValue = std::filesystem::path()) const;
    void savePath(const std::string &app, const std::string &section, const std::string &key,
                  const std::filesystem::path &value);
    bool contains(const std::string &app, const std::string &section, const std::string &key) const;
    void remove(const std::string &app, const std::string &section, const std::string &key);
    void removeSection(const std::string &app, const std::string &section);
    std::vector<std::pair<std::string, std::string>> all(const std::string &app, const std::string &section) const;

    std::filesystem::path fileOf(const std::string &app) const;

private:
    std::optional<QString> value(const std::string &app, const std::string &section, const std::string &key) const;
    void setValue(const std::string &app, const std::string &section, const std::string &key, const QString &value);
    void reportUnwritable(const std::string &app, bool written) const;
    std::filesystem::path m_root;
    std::shared_ptr<bool> m_unwritableSaid = std::make_shared<bool>(false);
};

} // namespace qx

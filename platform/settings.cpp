/*
 * Keeps each application's settings in an INI file at <root>/<app>/<app>.ini, opening a fresh
 * QSettings for every call rather than holding one. Section and key names match without letter
 * case: findNoCase returns the spelling already stored, so writes reuse it and a differently cased
 * name does not make a second entry. Every write is synced, and a failed sync shows one warning
 * per store through reportUnwritable.
 */
#include "platform/settings.h"

#include "platform/dialogs.h"
#include "platform/text.h"

#include <QSettings>
#include <cstdlib>

namespace qx {

SettingsStore::SettingsStore(std::filesystem::path configRoot) : m_root(std::move(configRoot)) {}

// XDG_CONFIG_HOME is used only when set, non-empty and absolute. Otherwise the root is
// $HOME/.config, or /tmp/.config when HOME is unset or empty.
SettingsStore SettingsStore::fromEnvironment()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return SettingsStore(xdg);
    const char *home = std::getenv("HOME");
    return SettingsStore(std::filesystem::path(home && *home ? home : "/tmp") / ".config");
}

// For app "qx" this gives <root>/qx/qx.ini.
std::filesystem::path SettingsStore::fileOf(const std::string &app) const
{
    return m_root / fsPath(app) / fsPath(app + ".ini");
}

namespace {

QString iniPath(const std::filesystem::path &p)
{
    return shownPath(p);
}

// The stored spelling of a child group or key, matched without case.
QString findNoCase(const QStringList &names, const QString &wanted)
{
    if (names.contains(wanted))
        return wanted;
    for (const QString &n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

// Opens the section's group; returns false when the section is missing and
// create is not set.
bool enterSection(QSettings &s, const std::string &section, bool create)
{
    QString g = findNoCase(s.childGroups(), toQ(section));
    if (g.isEmpty()) {
        if (!create)
            return false;
        g = toQ(section);
    }
    s.beginGroup(g);
    return true;
}

} // namespace

// The flag is set before the dialog opens, so a failing store warns once, not on every write.
void SettingsStore::reportUnwritable(const std::string &app, bool written) const
{
    if (written || *m_unwritableSaid)
        return;
    *m_unwritableSaid = true;
    dialogs::msgBoxText(QStringLiteral("Your settings cannot be saved: ") + shownPath(fileOf(app)) +
                            QStringLiteral(" cannot be written.\r\nChanges to the settings will not be kept."),
                        dialogs::OkOnly + dialogs::Exclamation);
}

// Returns nullopt when the section or key is missing, which is how callers tell an absent key from
// an empty value.
std::optional<QString> SettingsStore::value(const std::string &app, const std::string &section,
                                            const std::string &key) const
{
    QSettings s(iniPath(fileOf(app)), QSettings::IniFormat);
    if (!enterSection(s, section, false))
        return std::nullopt;
    const QString k = findNoCase(s.childKeys(), toQ(key));
    if (k.isEmpty())
        return std::nullopt;
    return s.value(k).toString();
}

std::string SettingsStore::get(const std::string &app, const std::string &section, const std::string &key,
                               const std::string &defaultValue) const
{
    const std::optional<QString> v = value(app, section, key);
    return v ? fromQ(*v) : defaultValue;
}

std::filesystem::path SettingsStore::getPath(const std::string &app, const std::string &section, const std::string &key,
                                             const std::filesystem::path &defaultValue) const
{
    const std::optional<QString> v = value(app, section, key);
    return v ? pathOf(*v) : defaultValue;
}

bool SettingsStore::contains(const std::string &app, const std::string &section, const std::string &key) const
{
    QSettings s(iniPath(fileOf(app)), QSettings::IniFormat);
    return enterSection(s, section, false) && !findNoCase(s.childKeys(), toQ(key)).isEmpty();
}

// Writing to a section that does not exist creates it.
void SettingsStore::setValue(const std::string &app, const std::string &section, const std::string &key,
                             const QString &value)
{
    QSettings s(iniPath(fileOf(app)), QSettings::IniFormat);
    enterSection(s, section, true);
    QString k = findNoCase(s.childKeys(), toQ(key));
    if (k.isEmpty())
        k = toQ(key);
    s.setValue(k, value);
    s.endGroup();
    s.sync();
    reportUnwritable(app, s.status() == QSettings::NoError);
}

void SettingsStore::save(const std::string &app, const std::string &section, const std::string &key,
                         const std::string &value)
{
    setValue(app, section, key, toQ(value));
}

void SettingsStore::savePath(const std::string &app, const std::string &section, const std::string &key,
                             const std::filesystem::path &value)
{
    setValue(app, section, key, shownPath(value));
}

void SettingsStore::remove(const std::string &app, const std::string &section, const std::string &key)
{
    QSettings s(iniPath(fileOf(app)), QSettings::IniFormat);
    if (!enterSection(s, section, false))
        return;
    const QString k = findNoCase(s.childKeys(), toQ(key));
    if (!k.isEmpty())
        s.remove(k);
    s.endGroup();
    s.sync();
    reportUnwritable(app, s.status() == QSettings::NoError);
}

// Removing the group deletes the section and every key in it; a missing section still syncs and
// checks status.
void SettingsStore::removeSection(const std::string &app, const std::string &section)
{
    QSettings s(iniPath(fileOf(app)), QSettings::IniFormat);
    const QString g = findNoCase(s.childGroups(), toQ(section));
    if (!g.isEmpty())
        s.remove(g);
    s.sync();
    reportUnwritable(app, s.status() == QSettings::NoError);
}

// Keys come back in their stored spelling, in the order QSettings lists them.
std::vector<std::pair<std::string, std::string>> SettingsStore::all(const std::string &app,
                                                                    const std::string &section) const
{
    std::vector<std::pair<std::string, std::string>> out;
    QSettings s(iniPath(fileOf(app)), QSettings::IniFormat);
    if (!enterSection(s, section, false))
        return out;
    for (const QString &k : s.childKeys())
        out.emplace_back(fromQ(k), fromQ(s.value(k).toString()));
    return out;
}

} // namespace qx

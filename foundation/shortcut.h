// The desktop shortcut: a freedesktop launcher (".desktop" file).
#pragma once

#include "foundation/errorlog.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qx {

// The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop).
std::filesystem::path DesktopFolder();

// A launcher that was not written: RuntimeError 52 (the name, the program's
// path or the arguments cannot be in a launcher) or 75 (the file could not
// be written), with the launcher file meant and why, for the player.
class ShortcutError : public RuntimeError {
public:
    ShortcutError(int32_t number, std::filesystem::path file, QString why);
    const std::filesystem::path &file() const { return m_file; }
    const QString &why() const { return m_why; }

private:
    std::filesystem::path m_file;
    QString m_why;
};

// The launcher's text (UTF-8, as the format wants): a program started with
// one argument text (empty: none), named linkName. The name and arguments
// are Latin-1 texts; the target is written as the file system spells it.
std::string DesktopEntryText(const std::string &linkName, const std::filesystem::path &target,
                             const std::string &arguments);

// Writes "<linkName>.desktop" into folder (atomically, executable) and
// returns its path. A link name that is not one plain file name, a target
// that is not UTF-8, or texts holding line breaks throw ShortcutError 52; a
// write failure 75.
std::filesystem::path CreateDesktopLauncher(const std::filesystem::path &folder, const std::string &linkName,
                                            const std::filesystem::path &target, const std::string &arguments);

// The program's shortcut call: the link name and the target lose blanks at
// their ends and one pair of enclosing quotes. folder is the folder to
// write into when it is an absolute path; otherwise (the shell's relative
// "..\..\Desktop") the user's desktop folder. The private flag and parent
// group have no meaning here. Failures are thrown to the caller.
void CreateShellShortcut(const std::filesystem::path &targetPath, const std::filesystem::path &folder,
                         const std::string &arguments, const std::string &linkName, int16_t privateFlag,
                         std::string &parentGroup);

} // namespace qx

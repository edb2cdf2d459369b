// The desktop shortcut: a freedesktop launcher (".desktop" file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qx {

// The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop).
std::filesystem::path DesktopFolder();

// The launcher's text: a program started with one argument text (empty:
// none), named linkName. Texts are Latin-1; the file is UTF-8.
std::string DesktopEntryText(const std::string &linkName, const std::filesystem::path &target,
                             const std::string &arguments);

// Writes "<linkName>.desktop" into folder (atomically, executable) and
// returns its path. A link name that is not one plain file name, or texts
// holding line breaks, throw RuntimeError 52; a write failure 75.
std::filesystem::path CreateDesktopLauncher(const std::filesystem::path &folder, const std::string &linkName,
                                            const std::filesystem::path &target, const std::string &arguments);

// The program's shortcut call: the link name and the target lose blanks at
// their ends and one pair of enclosing quotes. folder is the folder to
// write into when it is an absolute path; otherwise (the shell's relative
// "..\..\Desktop") the user's desktop folder. The private flag and parent
// group have no meaning here. Failures are thrown to the caller.
void CreateShellShortcut(const std::string &targetPath, const std::string &folder, const std::string &arguments,
                         const std::string &linkName, int16_t privateFlag, std::string &parentGroup);

} // namespace qx

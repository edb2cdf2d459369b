#include "foundation/shortcut.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "platform/bytefile.h"
#include "platform/text.h"

#include <QStandardPaths>
#include <system_error>

namespace fs = std::filesystem;

namespace qx {

namespace {

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

// One argument of an Exec line: quoted, with the characters the quoting
// reserves escaped, then "%" doubled for the field codes.
std::string execArgument(const std::string &arg)
{
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return ReplaceAll(out, "%", "%%");
}

// A value of a desktop entry: backslashes escaped as the format's string type wants.
std::string entryValue(const std::string &latin1)
{
    const std::string escaped = ReplaceAll(latin1, "\\", "\\\\");
    return toQ(escaped).toUtf8().toStdString();
}

} // namespace

fs::path DesktopFolder()
{
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
}

std::string DesktopEntryText(const std::string &linkName, const fs::path &target, const std::string &arguments)
{
    const std::string targetText = fsName(target);
    std::string exec = execArgument(targetText);
    if (!arguments.empty())
        exec += " " + execArgument(arguments);
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + entryValue(linkName) + "\n";
    text += "Exec=" + entryValue(exec) + "\n";
    text += "Path=" + entryValue(fsName(target.parent_path())) + "\n";
    text += "Terminal=false\n";
    return text;
}

fs::path CreateDesktopLauncher(const fs::path &folder, const std::string &linkName, const fs::path &target,
                               const std::string &arguments)
{
    if (linkName.empty() || linkName == "." || linkName == ".." || linkName.find('/') != std::string::npos ||
        hasLineBreak(linkName) || hasLineBreak(fsName(target)) || hasLineBreak(arguments) || folder.empty())
        throw RuntimeError(ErrBadFileNameOrNumber);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / fsPath(linkName + ".desktop");
    if (!saveAtomically(file, DesktopEntryText(linkName, target, arguments)))
        throw RuntimeError(ErrPathFileAccess);
    fs::permissions(file,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    return file;
}

void CreateShellShortcut(const std::string &targetPath, const std::string &folder, const std::string &arguments,
                         const std::string &linkName, int16_t, std::string &)
{
    const std::string name = StripQuotes(linkName);
    const std::string target = StripQuotes(targetPath);
    const fs::path given = fsPath(folder);
    const fs::path where = given.is_absolute() ? given : DesktopFolder();
    CreateDesktopLauncher(where, name, fsPath(target), arguments);
}

} // namespace qx

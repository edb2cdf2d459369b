#include "foundation/shortcut.h"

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

// Whether the bytes read as UTF-8 text: a byte that is not becomes U+FFFD,
// which does not give them back.
bool isUtf8(const std::string &bytes)
{
    const QByteArray b(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QString::fromUtf8(b).toUtf8() == b;
}

std::string utf8Of(const std::string &latin1)
{
    return toQ(latin1).toUtf8().toStdString();
}

// One argument of an Exec line (UTF-8): quoted, with the characters the
// quoting reserves escaped, then "%" doubled for the field codes. They are
// all ASCII, which no byte of a longer UTF-8 letter is.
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

// A value of a desktop entry (UTF-8): backslashes escaped as the format's
// string type wants.
std::string entryValue(const std::string &utf8)
{
    return ReplaceAll(utf8, "\\", "\\\\");
}

} // namespace

ShortcutError::ShortcutError(int32_t number, fs::path file, QString why)
    : RuntimeError(number, ErrorText(number) + " (" + fsName(file) + ": " + fromQ(why) + ")"), m_file(std::move(file)),
      m_why(std::move(why))
{
}

fs::path DesktopFolder()
{
    return pathOf(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

std::string DesktopEntryText(const std::string &linkName, const fs::path &target, const std::string &arguments)
{
    std::string exec = execArgument(target.native());
    if (!arguments.empty())
        exec += " " + execArgument(utf8Of(arguments));
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + entryValue(utf8Of(linkName)) + "\n";
    text += "Exec=" + entryValue(exec) + "\n";
    text += "Path=" + entryValue(target.parent_path().native()) + "\n";
    text += "Terminal=false\n";
    return text;
}

fs::path CreateDesktopLauncher(const fs::path &folder, const std::string &linkName, const fs::path &target,
                               const std::string &arguments)
{
    const fs::path file = folder / fsPath(linkName + ".desktop");
    const auto refuse = [&](const QString &why) { throw ShortcutError(ErrBadFileNameOrNumber, file, why); };
    if (linkName.empty() || linkName == "." || linkName == ".." || linkName.find('/') != std::string::npos ||
        hasLineBreak(linkName) || folder.empty())
        refuse(QStringLiteral("The name \"") + toQ(linkName) + QStringLiteral("\" is not one plain file name."));
    // The launcher is UTF-8 text of one line per value: a path it cannot
    // hold whole is refused, never written changed.
    if (hasLineBreak(target.native()) || !isUtf8(target.native()))
        refuse(QStringLiteral("A launcher cannot hold the program's path (it has a line break, or letters that are "
                              "not UTF-8): ") +
               shownPath(target));
    if (hasLineBreak(arguments))
        refuse(QStringLiteral("A launcher cannot hold a line break in the program's arguments."));
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string error;
    if (!saveAtomically(file, DesktopEntryText(linkName, target, arguments), &error))
        throw ShortcutError(ErrPathFileAccess, file,
                            QStringLiteral("It could not be written") +
                                (error.empty() ? QStringLiteral(".") : QStringLiteral(": ") + toQ(error) + "."));
    fs::permissions(file,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    return file;
}

void CreateShellShortcut(const fs::path &targetPath, const fs::path &folder, const std::string &arguments,
                         const std::string &linkName, int16_t, std::string &)
{
    const std::string name = StripQuotes(linkName);
    // Blanks and quotes are ASCII: taken off the path's own bytes.
    const fs::path target = StripQuotes(targetPath.native());
    const fs::path where = folder.is_absolute() ? folder : DesktopFolder();
    CreateDesktopLauncher(where, name, target, arguments);
}

} // namespace qx

// The logic keeps texts as single-byte (Latin-1) std::string, as the data
// files hold them; windows and the file system convert at their edge here.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx {

inline QString toQ(std::string_view latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

inline std::string fromQ(const QString &s)
{
    const QByteArray b = s.toLatin1();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// A Latin-1 file or folder name as the file system spells it (UTF-8).
std::filesystem::path fsPath(std::string_view latin1);
// A file system name as a Latin-1 text.
std::string fsName(const std::filesystem::path &p);

// ASCII-only case folding, for matching file names and keys.
char asciiLower(char c);
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace qx

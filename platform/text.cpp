#include "platform/text.h"

#include <QFile>

namespace qx {

std::filesystem::path fsPath(std::string_view latin1)
{
    const QByteArray utf8 = toQ(latin1).toUtf8();
    return std::filesystem::path(std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::string fsName(const std::filesystem::path &p)
{
    return fromQ(QString::fromUtf8(p.string().c_str()));
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

} // namespace qx

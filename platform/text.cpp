/*
 * Converts between the program's single-byte Latin-1 texts, Qt strings and file system paths, with
 * paths built from and read back as UTF-8 bytes. fsPath and pathOf widen to UTF-8, while shownPath
 * and latin1Name read a path's own bytes. It also builds the refusal messages that name the
 * letters beyond Latin-1, and compares names with ASCII-only case folding.
 */
#include "platform/text.h"

#include <QFile>

namespace qx {

std::filesystem::path fsPath(std::string_view latin1)
{
    // Each Latin-1 byte becomes its own code point before encoding, so the byte 0xE9 (é) reaches
    // the path as the two UTF-8 bytes C3 A9.
    const QByteArray utf8 = toQ(latin1).toUtf8();
    return std::filesystem::path(std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::string fsName(const std::filesystem::path &p)
{
    // toLatin1 inside fromQ turns each letter beyond Latin-1 into "?".
    return fromQ(QString::fromUtf8(p.string().c_str()));
}

QString shownPath(const std::filesystem::path &p)
{
    // The native bytes are read as UTF-8 with no locale conversion, so a name the file system
    // holds shows whole.
    const std::string &bytes = p.native();
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::filesystem::path pathOf(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    return std::filesystem::path(std::string(utf8.constData(), static_cast<size_t>(utf8.size())));
}

std::optional<std::string> latin1Of(const QString &typed)
{
    // Each UTF-16 unit is checked, and a surrogate is above 0xFF, so a letter outside the Basic
    // Multilingual Plane refuses the text too.
    for (const QChar c : typed)
        if (c.unicode() > 0xFF)
            return std::nullopt;
    return fromQ(typed);
}

QString listedLetters(const QString &text, const std::function<bool(char32_t)> &pick)
{
    // Letters already named are kept here, so "ΩaΩβ" with a beyond-Latin-1 pick gives "Ω β".
    QList<char32_t> seen;
    QString out;
    for (const char32_t c : text.toUcs4()) {
        if (!pick(c) || seen.contains(c))
            continue;
        seen.push_back(c);
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QString lettersBeyondLatin1(const QString &typed)
{
    return listedLetters(typed, [](char32_t c) { return c > 0xFF; });
}

QString beyondLatin1Reason(const QString &typed)
{
    return QStringLiteral("The program's files hold only Western European (Latin-1) letters, and not these: ") +
           lettersBeyondLatin1(typed);
}

QString beyondLatin1Message(const QString &what, const QString &typed)
{
    return what + QStringLiteral(" \"") + typed + QStringLiteral("\" cannot be kept.\r\n\r\n") +
           beyondLatin1Reason(typed);
}

QString invalidFileNameMessage(const QString &typed, const QString &reason)
{
    return QStringLiteral("Warning!  Filename is invalid!  :  \"") + typed + QStringLiteral("\"\r\n\r\n") + reason;
}

std::optional<std::string> latin1Name(const std::filesystem::path &p)
{
    return latin1Of(shownPath(p));
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // Bytes above 0x7F are compared exactly, so "é" and "É" do not match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

} // namespace qx

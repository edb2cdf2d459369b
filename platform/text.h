// The logic keeps texts as single-byte (Latin-1) std::string, as the data
// files hold them; windows and the file system convert at their edge here.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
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
// A file system name as a Latin-1 text (a letter beyond Latin-1 as "?": for
// names the program made, or to log; never to show or to find a file by).
std::string fsName(const std::filesystem::path &p);
// A file system name as a Latin-1 text, or nothing when Latin-1 cannot hold it.
std::optional<std::string> latin1Name(const std::filesystem::path &p);

// A path whole, as the file system spells it, for the player to read.
// Paths never pass through the Latin-1 texts: a folder may have any name.
QString shownPath(const std::filesystem::path &p);
// The path of a name the player typed or a list shows, whole.
std::filesystem::path pathOf(const QString &name);

// A typed text as Latin-1, or nothing when it holds a letter that Latin-1
// (and so the program's files) cannot hold.
std::optional<std::string> latin1Of(const QString &typed);
// The letters of a text that `pick` takes, each once, in the order they
// come, between spaces: how a refusal names what it refuses.
QString listedLetters(const QString &text, const std::function<bool(char32_t)> &pick);
// Those letters, each once, in the order typed, between spaces.
QString lettersBeyondLatin1(const QString &typed);
// Why a typed text is refused: it shown as typed, and the letters named.
// `what` names the text ("The tuning name").
QString beyondLatin1Message(const QString &what, const QString &typed);

// The refusal of a file name: "Warning!  Filename is invalid!" with the
// name as typed, then why.
QString invalidFileNameMessage(const QString &typed, const QString &reason);
// The reason part for letters Latin-1 cannot hold.
QString beyondLatin1Reason(const QString &typed);

// ASCII-only case folding, for matching file names and keys.
char asciiLower(char c);
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace qx

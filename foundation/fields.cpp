/*
 * Text helpers for delimited records, plus file and folder existence checks. locateField is the
 * shared scanner behind GetFieldByRef, GetField, SetField and FieldCount; they differ in whether a
 * bad index throws or yields an empty result. The existence checks resolve program-relative paths
 * through Folders, try the user folder before the program folder, and match "*" and "?" patterns
 * with Qt's wildcard expressions.
 */
#include "foundation/fields.h"

#include "foundation/errorlog.h"
#include "platform/folders.h"
#include "platform/text.h"

#include <QRegularExpression>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qx {

namespace {

// The start and end (exclusive) of field n in text + delimiter; false when
// the text has fewer than n fields.
bool locateField(std::string_view text, int n, std::string_view delim, size_t &start, size_t &end)
{
    // Appending the delimiter makes the last field end like the others. For "a,b" and n 2 the scan
    // sees "a,b,", passes the comma at 1, finds the one at 3 and returns 2 to 3, "b". For n 3
    // there is no third comma, so it returns false.
    std::string search(text);
    search += delim;
    if (delim.empty())
        throw RuntimeError(ErrInvalidCall);
    size_t pos = 0;
    for (int k = 1;; ++k) {
        const size_t hit = search.find(delim, pos);
        if (hit == std::string::npos)
            return false;
        if (k == n) {
            start = pos;
            end = hit;
            return true;
        }
        pos = hit + delim.size();
    }
}

} // namespace

void GetFieldByRef(std::string_view text, int16_t n, std::string_view delimiter, std::string &field, int16_t &notFound)
{
    // The flag is cleared on every call, so it describes only this lookup.
    notFound = 0;
    if (n < 1)
        throw RuntimeError(ErrInvalidCall);
    size_t s = 0, e = 0;
    if (locateField(text, n, delimiter, s, e)) {
        field.assign(text.substr(s, e - s));
    } else {
        field.clear();
        notFound = 1;
    }
}

std::string GetField(std::string_view text, int n, std::string_view delimiter)
{
    // Unlike GetFieldByRef, bad input here gives an empty text rather than an error.
    if (text.empty() || n < 1 || delimiter.empty())
        return std::string();
    size_t s = 0, e = 0;
    if (!locateField(text, n, delimiter, s, e))
        return std::string();
    return std::string(text.substr(s, e - s));
}

void SetField(std::string &text, int16_t n, std::string_view delimiter, std::string_view value, int16_t &notFound)
{
    if (n < 1)
        throw RuntimeError(ErrInvalidCall);
    // A flag already set by an earlier call makes this a no-op, so a chain of SetField calls stops
    // at the first missing field.
    if (notFound != 0)
        return;
    size_t s = 0, e = 0;
    if (!locateField(text, n, delimiter, s, e)) {
        notFound = 1;
        return;
    }
    // Only the field's bytes are replaced and the delimiters stay, so setting field 2 of "a,b,c"
    // to "xy" gives "a,xy,c".
    text.replace(s, e - s, value);
}

int16_t FieldCount(std::string_view text, std::string_view delimiter)
{
    if (delimiter.empty())
        return 0;
    int16_t count = 0;
    std::string field;
    int16_t flag = 0;
    for (int16_t n = 1; n < INT16_MAX; ++n) {
        GetFieldByRef(text, n, delimiter, field, flag);
        // Counting stops at the first empty field, so "a,,b" counts 1 and an empty text counts 0.
        if (field.empty())
            break;
        ++count;
    }
    return count;
}

static bool hasWildcards(std::string_view path)
{
    return path.find_first_of("*?") != std::string_view::npos;
}

bool FileExistsAt(const fs::path &path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // Only a regular file that also opens for reading counts; a folder gives false.
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open();
}

bool FileExists(const Folders &folders, std::string_view path)
{
    if (path.empty() || hasWildcards(path))
        return false;
    // The lookups report a failure by their results (error codes), never by
    // throwing.
    const auto parts = Folders::split(path);
    if (!parts || parts->empty())
        return false;
    // The user folder's entry hides the program folder's only when it is a file.
    for (const fs::path &root : {folders.userRoot(), folders.programRoot()}) {
        // A Folders with both roots the same looks in that one folder only, so each root is tried
        // on its own, the user folder first.
        const Folders one(root, root);
        if (auto p = one.findExisting(path); p && FileExistsAt(*p))
            return true;
    }
    return false;
}

// The name whole: a "?" of the pattern is one letter of any script.
static bool wildcardMatch(const QString &pattern, const QString &name)
{
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

bool DirExists(const Folders &folders, std::string_view path)
{
    if (path.empty())
        return false;
    if (!hasWildcards(path))
        return folders.exists(path);
    const auto parts = Folders::split(path);
    if (!parts || parts->empty())
        return false;
    const std::string pattern = parts->back();
    std::string dir;
    for (size_t i = 0; i + 1 < parts->size(); ++i) {
        // Only the last path part may hold wildcards; a wildcard in an earlier part gives false.
        if (hasWildcards((*parts)[i]))
            return false;
        dir += "\\" + (*parts)[i];
    }
    // Entries of every kind are compared, so a matching file name also gives true; a pattern
    // directly under the root lists "\".
    for (const Folders::Entry &e : folders.entries(dir.empty() ? "\\" : dir, Folders::Kind::All))
        if (wildcardMatch(toQ(pattern), shownPath(e.path.filename())))
            return true;
    return false;
}

bool DirExistsAt(const fs::path &path)
{
    std::error_code ec;
    const QString name = shownPath(path.filename());
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return !path.empty() && fs::exists(path, ec);
    // A directory error, such as a missing parent, ends the loop and gives false.
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (wildcardMatch(name, shownPath(it->path().filename())))
            return true;
    return false;
}

bool IsValidChars(std::string_view text)
{
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Allowed are space, # $ % &, +, -, ., digits, =, @, A to Z, a to z, ^ and _; any other
        // byte fails, and an empty text passes.
        const bool ok = c == 32 || (c >= 35 && c <= 38) || c == 43 || c == 45 || c == 46 || (c >= 48 && c <= 57) ||
                        c == 61 || c == 64 || (c >= 65 && c <= 90) || c == 94 || c == 95 || (c >= 97 && c <= 122);
        if (!ok)
            return false;
    }
    return true;
}

std::string ReverseString(std::string_view text)
{
    return std::string(text.rbegin(), text.rend());
}

std::string ReversedTailAfter(std::string_view text, std::string_view c)
{
    // Returns the text after the last occurrence of the single character c, e.g. a\b\c.txt with
    // "\" gives "c.txt"; an empty or longer c, or no occurrence, gives an empty text.
    if (c.size() != 1)
        return std::string();
    const size_t at = text.rfind(c[0]);
    if (at == std::string_view::npos)
        return std::string();
    return std::string(text.substr(at + 1));
}

std::string StripQuotes(std::string_view text)
{
    std::string s = Trim(text);
    // At most one enclosing pair is removed, after trimming; a lone '"' is kept.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

std::string HexEncodeVar(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Each byte becomes two upper-case digits, high nibble first: "A" (0x41) gives "41".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter)
{
    std::vector<std::string> out;
    // An empty text still gives one empty part, and a trailing delimiter gives a trailing empty
    // part: "a," splits into "a" and "".
    if (delimiter.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(delimiter, pos);
        if (hit == std::string_view::npos) {
            out.emplace_back(text.substr(pos));
            return out;
        }
        out.emplace_back(text.substr(pos, hit - pos));
        pos = hit + delimiter.size();
    }
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) {
            out += text.substr(pos);
            return out;
        }
        out += text.substr(pos, hit - pos);
        out += to;
        // The scan resumes past the inserted text, so replacements are never rescanned: replacing
        // "a" with "aa" in "aa" gives "aaaa".
        pos = hit + from.size();
    }
}

std::string RemoveChars(std::string_view text, std::string_view chars)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (chars.find(c) == std::string_view::npos)
            out += c;
    return out;
}

} // namespace qx

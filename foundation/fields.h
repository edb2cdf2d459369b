// Delimited texts, path tests and small text operations. Field numbers and
// counts are 16-bit; comparisons are exact.
#pragma once

#include "foundation/numbers.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class Folders;

// Field n of text; the text is searched with one delimiter appended, so its
// last field is always closed. notFound becomes 1 when the text has fewer
// than n fields (0 otherwise). n below 1 throws RuntimeError 5.
void GetFieldByRef(std::string_view text, int16_t n, std::string_view delimiter, std::string &field, int16_t &notFound);
// Field n, or the empty text (also for n below 1 and on any failure).
std::string GetField(std::string_view text, int n, std::string_view delimiter);
// Replaces field n in place. notFound is set to 1 when the text has fewer
// than n fields, and never cleared: a non-zero flag leaves the text alone.
// n below 1 throws RuntimeError 5.
void SetField(std::string &text, int16_t n, std::string_view delimiter, std::string_view value, int16_t &notFound);
// The number of non-empty fields before the first empty one.
int16_t FieldCount(std::string_view text, std::string_view delimiter);

// A program-relative path ("\dat\x.dat") through the folders: true for a
// file that opens for reading; false for the empty path, a folder, a name
// with wildcards and on any failure.
bool FileExists(const Folders &folders, std::string_view path);
// A path in the file system, by the same rule.
bool FileExistsAt(const std::filesystem::path &path);
// True when a search for the path (wildcards "*" and "?" allowed in its
// last part) finds any entry, folder or file.
bool DirExists(const Folders &folders, std::string_view path);
bool DirExistsAt(const std::filesystem::path &path);

// Every character's code is one of those allowed in a book name.
bool IsValidChars(std::string_view text);
std::string ReverseString(std::string_view text);
// The characters after the last c; empty when c (one character) is absent.
std::string ReversedTailAfter(std::string_view text, std::string_view c);
// Without blanks at the ends and one pair of enclosing double quotes.
std::string StripQuotes(std::string_view text);
// Two upper-case hexadecimal digits per character, in one pass.
std::string HexEncodeVar(std::string_view text);

// Splits on a delimiter: the pieces between occurrences (n occurrences give
// n + 1 pieces; the empty text gives one empty piece).
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);
// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Removes every occurrence of the characters in chars.
std::string RemoveChars(std::string_view text, std::string_view chars);

} // namespace qx

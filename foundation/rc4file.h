// RC4 hex text files (the instrument list and definitions, the tuning
// mirror, the window positions and branding files) and tagged values.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx {

struct FoundationContext;

// Built-in data-file password (a setting with this default).
inline constexpr char kDefaultDataFilePassword[] = "brimwaleq7";

// RC4 with a kept permutation: every crypt() starts its two indices at 0
// but continues from the permutation the previous call left.
class Rc4 {
public:
    // An empty key throws RuntimeError 5.
    void init(std::string_view key);
    std::string crypt(std::string_view text);

private:
    std::array<uint8_t, 256> m_s{};
};

// The program's RC4 state (one per process, in the context).
void Rc4Init(FoundationContext &ctx, std::string_view key);
std::string Rc4Crypt(FoundationContext &ctx, std::string_view text);

// Two upper-case hexadecimal digits per character.
std::string HexEncode(std::string_view text);
// Pairs of digits from the start (a last single digit is a pair of its
// own); each pair is read up to its first non-digit; no digit gives 0.
std::string HexDecode(std::string_view hex);

// The deciphered text of an RC4 hex text file with every CR LF replaced by
// "}". Line breaks in the file are ignored. Throws RuntimeError (53 for a
// missing file, 5 for an empty key) to the caller. path is program-relative.
std::string ReadEncryptedFile(FoundationContext &ctx, std::string_view path, std::string_view key);
// The same for a file given by its place in the file system. Only maxBytes
// of the file are read; a text cut there keeps only its whole rows.
std::string ReadEncryptedFileAt(FoundationContext &ctx, const std::filesystem::path &file, std::string_view key,
                                size_t maxBytes = SIZE_MAX);
// The deciphering of a file's content (pure; fresh RC4 state).
std::string DecryptHexText(std::string_view fileContent, std::string_view key);

// The file content for a plain text: enciphered with a fresh RC4 set up
// with the key, as upper-case hexadecimal digits, nothing else.
std::string EncryptToHexText(std::string_view plain, std::string_view key);
// Writes an RC4 hex text file to the user folder atomically (the old file
// stays on failure). Throws RuntimeError on failure.
void WriteEncryptedFile(FoundationContext &ctx, std::string_view path, std::string_view plain, std::string_view key);
// The same to a file given by its place in the file system (the factory tool).
void WriteEncryptedFileAt(const std::filesystem::path &file, std::string_view plain, std::string_view key);

// The value between the first "<tag>" and the first "</tag>" of the text;
// the tag is trimmed first (and comes back trimmed). The empty text when
// the tag is empty, a mark is missing or the closing mark comes first.
std::string GetTagValue(std::string_view text, std::string &tag);
inline std::string GetTagValue(std::string_view text, std::string_view tag)
{
    std::string t(tag);
    return GetTagValue(text, t);
}

} // namespace qx

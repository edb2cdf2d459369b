/*
 * Implements RC4 enciphering, hexadecimal coding, the reading and writing of RC4 hex text files,
 * and a plain tag lookup. A file holds the enciphered bytes as hexadecimal digits, possibly split
 * by line breaks. Reading strips the breaks, decodes the pairs, deciphers with a permutation
 * freshly set up from the key and turns each CR LF of the plain text into "}". The context-based
 * reader and writer go through the context's shared Rc4, reinitialising it from the key first,
 * while DecryptHexText and EncryptToHexText use a local one.
 */
#include "foundation/rc4file.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "platform/bytefile.h"

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace qx {

void Rc4::init(std::string_view key)
{
    // An empty key throws ErrInvalidCall before the permutation is touched.
    if (key.empty())
        throw RuntimeError(ErrInvalidCall);
    std::array<uint8_t, 256> k{};
    for (size_t n = 0; n < 256; ++n) {
        // The key repeats to fill 256 bytes; with a 10-byte key, k[10] comes from its first byte
        // again.
        k[n] = static_cast<uint8_t>(key[n % key.size()]);
        m_s[n] = static_cast<uint8_t>(n);
    }
    unsigned j = 0;
    for (size_t n = 0; n < 256; ++n) {
        j = (j + m_s[n] + k[n]) & 255u;
        std::swap(m_s[n], m_s[j]);
    }
}

std::string Rc4::crypt(std::string_view text)
{
    std::string out(text);
    // The indices restart at 0 on every call while m_s keeps the previous call's swaps, so two
    // calls on two halves differ from one call on the joined text.
    unsigned i = 0, j = 0;
    for (char &ch : out) {
        i = (i + 1) & 255u;
        j = (j + m_s[i]) & 255u;
        std::swap(m_s[i], m_s[j]);
        ch = static_cast<char>(static_cast<uint8_t>(ch) ^ m_s[(m_s[i] + m_s[j]) & 255u]);
    }
    return out;
}

void Rc4Init(FoundationContext &ctx, std::string_view key)
{
    ctx.rc4.init(key);
}

std::string Rc4Crypt(FoundationContext &ctx, std::string_view text)
{
    return ctx.rc4.crypt(text);
}

std::string HexEncode(std::string_view text)
{
    return HexEncodeVar(text);
}

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string HexDecode(std::string_view hex)
{
    std::string out;
    out.reserve(hex.size() / 2 + 1);
    // For example, "4A1" gives two bytes: 74 from "4A" and 1 from the lone last digit. "G1" gives
    // 0, because reading stops at the G.
    for (size_t p = 0; p < hex.size(); p += 2) {
        const std::string_view piece = hex.substr(p, 2);
        int v = 0;
        for (char c : piece) {
            const int d = hexDigit(c);
            if (d < 0)
                break;
            v = v * 16 + d;
        }
        out += static_cast<char>(v);
    }
    return out;
}

std::string DecryptHexText(std::string_view fileContent, std::string_view key)
{
    // Line breaks in the file are only layout and are removed before decoding.
    const std::string joined = RemoveChars(fileContent, "\r\n");
    Rc4 rc4;
    rc4.init(key);
    return ReplaceAll(rc4.crypt(HexDecode(joined)), "\r\n", "}");
}

std::string ReadEncryptedFileAt(FoundationContext &ctx, const fs::path &file, std::string_view key, size_t maxBytes)
{
    // An empty key throws here, before the file is looked at.
    Rc4Init(ctx, key);
    std::string content;
    bool cut = false;
    if (!FileExistsAt(file) || !readFileHead(file, content, maxBytes, cut))
        throw RuntimeError(ErrFileNotFound);
    std::string joined = RemoveChars(content, "\r\n");
    // After a cut read, an odd digit count means the last pair was split. Dropping the lone digit
    // keeps the decoded bytes aligned.
    if (cut && joined.size() % 2 != 0)
        joined.pop_back(); // half a hexadecimal pair
    // Reinitialised just before deciphering so that the shared permutation starts from the key.
    Rc4Init(ctx, key);
    std::string text = ReplaceAll(Rc4Crypt(ctx, HexDecode(joined)), "\r\n", "}");
    if (cut) {
        const size_t last = text.rfind('}');
        // Everything after the last "}" is dropped; with no "}" at all the result is empty.
        text.erase(last == std::string::npos ? 0 : last + 1); // no half row
    }
    return text;
}

std::string ReadEncryptedFile(FoundationContext &ctx, std::string_view path, std::string_view key)
{
    // Checked first, so an empty key throws ErrInvalidCall even when the file is missing.
    if (key.empty())
        throw RuntimeError(ErrInvalidCall);
    if (!FileExists(ctx.folders, path))
        throw RuntimeError(ErrFileNotFound);
    const auto file = ctx.folders.findExisting(path);
    if (!file)
        throw RuntimeError(ErrFileNotFound);
    return ReadEncryptedFileAt(ctx, *file, key);
}

std::string EncryptToHexText(std::string_view plain, std::string_view key)
{
    Rc4 rc4;
    rc4.init(key);
    return HexEncode(rc4.crypt(plain));
}

void WriteEncryptedFileAt(const fs::path &file, std::string_view plain, std::string_view key)
{
    const std::string content = EncryptToHexText(plain, key);
    std::string error;
    // The file is replaced whole or not at all; any failure throws ErrPathFileAccess.
    if (!saveAtomically(file, content, &error))
        throw RuntimeError(ErrPathFileAccess);
}

void WriteEncryptedFile(FoundationContext &ctx, std::string_view path, std::string_view plain, std::string_view key)
{
    // When no place to write can be resolved for the path, the write throws ErrPathNotFound.
    const auto target = ctx.folders.forWrite(path);
    if (!target)
        throw RuntimeError(ErrPathNotFound);
    // Resets the context's shared RC4 state as a side effect.
    Rc4Init(ctx, key);
    const std::string content = HexEncode(Rc4Crypt(ctx, plain));
    if (!saveAtomically(*target, content))
        throw RuntimeError(ErrPathFileAccess);
}

std::string GetTagValue(std::string_view text, std::string &tag)
{
    // Plain text search: nothing here throws but running out of memory.
    tag = Trim(tag);
    if (tag.empty())
        return std::string();
    // For example, the tag " a " becomes "a"; in "<a>x</a>" the value starts at 3 and the close
    // mark at 4, giving "x".
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    const size_t o = text.find(open);
    const size_t c = text.find(close);
    if (o == std::string_view::npos || c == std::string_view::npos)
        return std::string();
    const size_t start = o + open.size();
    // The two marks are found independently, so a close mark that comes before the open one gives
    // the empty text.
    if (c < start)
        return std::string();
    return std::string(text.substr(start, c - start));
}

} // namespace qx

/*
 * Reads and writes the enciphered message store and its long-text files. The store is a run of
 * groups of four fixed 130-byte records; each record is a two-byte little-endian length followed
 * by the enciphered text. Each group is enciphered with the scrambler reseeded from the store
 * number and base key, and with a key made of the base key plus the group's 1-based number, so
 * GetEncMsg must walk the groups in order to derive each key. BuildMessageStore writes this layout
 * and ends it with an "[end]" group that stops the reader. BuildLongTextFile writes the group-1
 * form that ReadEncryptedTextFile reads back.
 */
#include "foundation/messages.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "foundation/scrambler.h"
#include "platform/bytefile.h"

namespace qx {

std::string MessageStorePath(int32_t messageSet)
{
    // The path is relative to the program folder; for example, message set 3 gives
    // "\dat\qxmsg_3.bmi".
    return "\\dat\\qxmsg_" + NumText(static_cast<long long>(messageSet)) + ".bmi";
}

std::string LongTextPath(int32_t number, int32_t messageSet)
{
    // For example, message 512 of set 3 gives "\dat\qx512_3.ebm"; GetEncMsg reads this file when a
    // record holds the file marker.
    return "\\dat\\qx" + NumText(static_cast<long long>(number)) + "_" + NumText(static_cast<long long>(messageSet)) +
           ".ebm";
}

std::string MessageBaseKey(const FoundationContext &ctx)
{
    return ctx.setting(kKeysSection, kMessageBaseKeyKey, kDefaultMessageBaseKey);
}

static std::string readProgramFile(const FoundationContext &ctx, const std::string &path)
{
    std::string bytes;
    const auto file = ctx.folders.findExisting(path);
    // Both lookups must succeed. A missing file throws ErrFileNotFound and a failed read throws
    // ErrPathFileAccess; both reach the caller.
    if (!FileExists(ctx.folders, path) || !file)
        throw RuntimeError(ErrFileNotFound);
    if (!readWholeFile(*file, bytes))
        throw RuntimeError(ErrPathFileAccess);
    return bytes;
}

std::string ReadEncryptedTextFile(FoundationContext &ctx, const std::string &path)
{
    const std::string base = MessageBaseKey(ctx);
    // Mirrors BuildLongTextFile: the same fresh seeding and the group-1 key. Only a file built
    // with kMessageStoreNumber and the configured base key deciphers correctly.
    SeedScramblerRandom(ctx.scrambler, kMessageStoreNumber, base);
    const std::string key = base + "1";
    int16_t keyIndex = 0;
    const std::string bytes = readProgramFile(ctx, path);
    return DecryptStr(ctx, bytes, key, keyIndex);
}

std::string GetEncMsg(FoundationContext &ctx, const std::string &number)
{
    const auto run = [&]() -> std::string {
        const std::string path = MessageStorePath(ctx.MessageSetNumber);
        // A missing store reads as empty and is not created.
        if (!FileExists(ctx.folders, path))
            return std::string();
        const std::string store = readProgramFile(ctx, path);
        const std::string base = MessageBaseKey(ctx);
        std::string last;
        size_t pos = 0;
        // Only whole groups of 520 bytes are read; trailing bytes that fall short of a group are
        // ignored.
        for (int g = 1; pos + 4 * kMessageRecordSize <= store.size(); ++g) {
            // The reseeding per group must match BuildMessageStore exactly, as must the key index,
            // which restarts per group but runs on across the group's four records.
            SeedScramblerRandom(ctx.scrambler, kMessageStoreNumber, base);
            const std::string key = base + std::to_string(g);
            int16_t keyIndex = 0;
            std::string records[4];
            for (std::string &rec : records) {
                const auto lo = static_cast<unsigned char>(store[pos]);
                const auto hi = static_cast<unsigned char>(store[pos + 1]);
                // The length is read as a signed 16-bit number and clamped to 0..128, so a damaged
                // length never reads past its own 130-byte record.
                int length = static_cast<int16_t>(lo | (hi << 8));
                if (length < 0)
                    length = 0;
                if (length > static_cast<int>(kMessageRecordText))
                    length = static_cast<int>(kMessageRecordText);
                rec = DecryptStr(ctx, store.substr(pos + 2, static_cast<size_t>(length)), key, keyIndex);
                // Kept so that a number the store does not hold returns the fourth record of the
                // last group read.
                last = rec;
                pos += kMessageRecordSize;
            }
            // The message number is the first record of its group.
            if (records[0] == number) {
                if (records[3] == kMessageFileMarker)
                    return ReadEncryptedTextFile(ctx, LongTextPath(StrictToInt32(number), ctx.MessageSetNumber));
                return records[3];
            }
            if (records[3] == kMessageEndMarker)
                break;
        }
        return last;
    };
    std::string result;
    // result is assigned only when run returns, so any exception inside leaves the empty text.
    runLogged(ctx, "mGenFunc", "GetEncMsg", [&] { result = run(); });
    return result;
}

std::string BuildMessageStore(const std::vector<MessageEntry> &entries, int32_t storeNumber, const std::string &baseKey)
{
    std::vector<MessageEntry> groups = entries;
    // A sentinel group whose fourth record is the end marker that stops GetEncMsg's walk.
    groups.push_back({"", "", "", kMessageEndMarker});
    std::string out;
    ScramblerGenerator gen;
    int g = 0;
    for (const MessageEntry &e : groups) {
        ++g;
        SeedScramblerRandom(gen, storeNumber, baseKey);
        const std::string key = baseKey + std::to_string(g);
        int16_t keyIndex = 0;
        for (const std::string *field : {&e.number, &e.field2, &e.field3, &e.text}) {
            if (field->size() > kMessageRecordText)
                throw RuntimeError(ErrInvalidCall, "A message field is longer than 128 characters.");
            std::string record;
            // The length is written as two little-endian bytes, the form GetEncMsg reads back.
            record += static_cast<char>(field->size() & 0xFF);
            record += static_cast<char>((field->size() >> 8) & 0xFF);
            for (char c : *field)
                record += ScrambleChar(gen, c, key, keyIndex);
            // Pads with NULs to the fixed record size so that every record starts on a 130-byte
            // boundary.
            record.resize(kMessageRecordSize, '\0');
            out += record;
        }
    }
    return out;
}

std::string BuildLongTextFile(const std::string &text, int32_t storeNumber, const std::string &baseKey)
{
    // The limit is checked before any enciphering. The whole text uses one key, unlike the store's
    // per-group keys.
    if (text.size() > kMaxFieldOperationLength)
        throw RuntimeError(ErrOverflow);
    ScramblerGenerator gen;
    SeedScramblerRandom(gen, storeNumber, baseKey);
    const std::string key = baseKey + "1";
    int16_t keyIndex = 0;
    std::string out;
    for (char c : text)
        out += ScrambleChar(gen, c, key, keyIndex);
    return out;
}

} // namespace qx

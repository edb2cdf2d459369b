// Message texts by number, from the enciphered message store under "\dat".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

struct FoundationContext;

// The store's fixed number (SeedScramblerRandom restarts with its negation)
// and its 20-character base key (a setting with this default).
inline constexpr int32_t kMessageStoreNumber = 40417;
inline constexpr char kDefaultMessageBaseKey[] = "Vq7Lm2Xc9Rt4Pz8Kd1Hw";
inline constexpr char kMessageBaseKeyKey[] = "MessageBaseKey";
inline constexpr size_t kMessageRecordSize = 130;
inline constexpr size_t kMessageRecordText = 128;
inline constexpr char kMessageEndMarker[] = "[end]";
inline constexpr char kMessageFileMarker[] = "File:";

std::string MessageStorePath(int32_t messageSet);
std::string LongTextPath(int32_t number, int32_t messageSet);

// The text of a message; the empty text when the store cannot be read
// (failures are logged as "mGenFunc", "GetEncMsg"). A number the store does
// not hold gives the last text deciphered ("[end]" for a store that ends
// with the marker).
std::string GetEncMsg(FoundationContext &ctx, const std::string &number);
// The deciphered content of a long-text file (program-relative path).
// Throws to the caller.
std::string ReadEncryptedTextFile(FoundationContext &ctx, const std::string &path);

// The message store's base key from the settings.
std::string MessageBaseKey(const FoundationContext &ctx);

// Writers for the factory tool (built-in number and key).
struct MessageEntry {
    std::string number;
    std::string field2;
    std::string field3;
    std::string text; // at most 128 characters; longer texts go to a long-text file with the text "File:"
};
// The store's bytes: one group of four records per entry, then a group
// whose fourth record is "[end]". Throws RuntimeError 5 for a field longer
// than 128 characters.
std::string BuildMessageStore(const std::vector<MessageEntry> &entries, int32_t storeNumber = kMessageStoreNumber,
                              const std::string &baseKey = kDefaultMessageBaseKey);
std::string BuildLongTextFile(const std::string &text, int32_t storeNumber = kMessageStoreNumber,
                              const std::string &baseKey = kDefaultMessageBaseKey);

} // namespace qx

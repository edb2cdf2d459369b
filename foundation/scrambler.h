// The field scrambler: short text fields enciphered character by character
// with a keystream from one seedable generator, stored one byte per
// character. The generator and its fixed values are shared bit for bit by
// the program and the factory tool.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class ByteFile;
struct FoundationContext;

// Built-in values of the field streams.
inline constexpr char kDefaultScramblerSeedText[] = "Tq4Rm8Wz2Kp6Xn0Vb3Hs7Jd5Lg";
inline constexpr int32_t kFieldStreamRestart = -1;
inline constexpr double kFieldStreamBaseSeed = 1.0;
// Longest text one field operation handles (its count is 16-bit).
inline constexpr size_t kMaxFieldOperationLength = 32767;

// The seedable generator: a 32-bit linear congruential state with a
// restart, a draw in [0, 1) and a reseed by the bits of a real number.
class ScramblerGenerator {
public:
    // Sets the state to n (two's complement) and returns one draw.
    double restart(int32_t n);
    double draw();
    void reseed(double v);
    uint32_t state() const { return m_state; }
    void setState(uint32_t s) { m_state = s; }

private:
    uint32_t m_state = 0;
};

enum class ReseedMode {
    WholeNumber, // each reseed takes the last draw rounded to 0 or 1 (halves to even)
    RealValue,   // each reseed takes the last draw as drawn
};

// The seed a whole-number reseed takes from a drawn value: the nearest
// whole number, halves to the even neighbour (0.5 gives 0.0).
double WholeNumberReseed(double drawn);

// Seeds the generator for a new stream and sets the key index to 0.
void SeedFieldStream(ScramblerGenerator &gen, ReseedMode mode, int16_t &keyIndex,
                     std::string_view seedText = kDefaultScramblerSeedText);
// The same on the program's generator with the seed text of its settings.
void SeedFieldStream(FoundationContext &ctx, ReseedMode mode, int16_t &keyIndex);

// Seeds the generator from a number and a text (the message store's way).
void SeedScramblerRandom(ScramblerGenerator &gen, int32_t n, std::string_view text);

// Enciphers (or deciphers: the same steps) one character and advances the
// key index and the generator. An empty key throws RuntimeError 5.
char ScrambleChar(ScramblerGenerator &gen, char c, std::string_view key, int16_t &keyIndex);

// ScrambleChar over one key, with the 2 x code draws after each character
// taken as one precomputed affine step (the generator is linear mod 2^32):
// the same bytes, without the per-draw loop.
class KeyedScrambler {
public:
    // An empty key throws RuntimeError 5, as ScrambleChar does.
    explicit KeyedScrambler(std::string_view key);
    char scramble(ScramblerGenerator &gen, char c, int16_t &keyIndex) const;

private:
    struct Step {
        uint32_t mul = 1;
        uint32_t add = 0;
    };
    // Indexed by the key position the character moves to (1-based).
    std::vector<Step> m_skip;
};

// The field operations on a file open for byte access. Each catches its
// own failures, logs them ("EtoD") and ends, as the callers expect.
void EncryptAndPut(FoundationContext &ctx, std::string_view text, std::string_view key, int16_t &keyIndex,
                   ByteFile &file);
void GetAndDecrypt(FoundationContext &ctx, std::string &field, std::string_view key, int16_t &keyIndex, ByteFile &file);
std::string DecryptStr(FoundationContext &ctx, std::string_view text, std::string_view key, int16_t &keyIndex);

// A whole stream built in memory, for writers that save atomically and for
// the factory tool. Each put() writes the text as given (callers append the
// terminator "," themselves).
class FieldStreamWriter {
public:
    // Own generator, seeded here.
    explicit FieldStreamWriter(ReseedMode mode, std::string key = kDefaultScramblerSeedText);
    // The program's generator, seeded here with the seed text of its settings.
    FieldStreamWriter(FoundationContext &ctx, ReseedMode mode);

    void put(std::string_view text);
    // Puts text followed by ",".
    void putField(std::string_view text) { put(std::string(text) + ","); }
    const std::string &bytes() const { return m_bytes; }

private:
    ScramblerGenerator m_own;
    ScramblerGenerator *m_gen;
    std::string m_key;
    KeyedScrambler m_scrambler;
    int16_t m_keyIndex = 0;
    std::string m_bytes;
};

// Reads a stream held in memory field by field.
class FieldStreamReader {
public:
    FieldStreamReader(std::string bytes, ReseedMode mode, std::string key = kDefaultScramblerSeedText);
    // The next field up to its terminator ("," or "]"), or up to the end.
    std::string get();
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    // The terminator that ended the last field (0 at the end of the bytes).
    char lastTerminator() const { return m_lastTerminator; }

private:
    ScramblerGenerator m_gen;
    std::string m_bytes;
    std::string m_key;
    KeyedScrambler m_scrambler;
    int16_t m_keyIndex = 0;
    size_t m_pos = 0;
    char m_lastTerminator = 0;
};

// The bytes of a stream of the given fields, each written with "," after it.
std::string ScrambleFields(const std::vector<std::string> &fields, ReseedMode mode,
                           std::string_view seedText = kDefaultScramblerSeedText);

} // namespace qx

/*
 * Enciphers text fields byte by byte by XOR with a keystream from a 32-bit linear congruential
 * generator, and deciphers them by repeating the same steps. SeedFieldStream first walks the seed
 * text's character codes through draws and reseeds. After that, each character takes one draw for
 * its byte and then 2 x code further draws for the next key character. KeyedScrambler gives the
 * same bytes by folding those further draws into one precomputed affine step per key position. The
 * file and string routines run quietly under runLogged and share a per-thread KeyedScrambler
 * cache; the stream classes use their own generator or the context's.
 */
#include "foundation/scrambler.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "platform/bytefile.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace qx {

double ScramblerGenerator::restart(int32_t n)
{
    // The cast keeps the two's complement bits, so restart(-1) sets every bit of the state.
    m_state = static_cast<uint32_t>(n);
    return draw();
}

double ScramblerGenerator::draw()
{
    // Unsigned arithmetic wraps this step mod 2^32. The top 24 bits over 2^24 give a value in [0,
    // 1): the largest, 16777215 / 16777216, is just below 1.
    m_state = m_state * 1664525u + 1013904223u;
    return static_cast<double>(m_state >> 8) / 16777216.0;
}

void ScramblerGenerator::reseed(double v)
{
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    // memcpy takes the double's 64 bits without an aliasing cast; both 32-bit halves are folded
    // in, so reals differing only in the high half still reseed differently.
    std::memcpy(&bits, &v, sizeof bits);
    const auto low = static_cast<uint32_t>(bits);
    const auto high = static_cast<uint32_t>(bits >> 32);
    m_state = (m_state ^ low ^ high) * 0x9E3779B1u + 0x7F4A7C15u;
}

double WholeNumberReseed(double drawn)
{
    return RoundHalfEven(drawn);
}

void SeedFieldStream(ScramblerGenerator &gen, ReseedMode mode, int16_t &keyIndex, std::string_view seedText)
{
    double last = gen.restart(kFieldStreamRestart);
    gen.reseed(kFieldStreamBaseSeed);
    // Each seed character costs as many draws as its code (65 for 'A'), and the generator is
    // reseeded from the last of them; a code of 0 draws nothing and reseeds with the previous
    // value.
    for (char ch : seedText) {
        const int code = static_cast<unsigned char>(ch);
        for (int k = 0; k < code; ++k)
            last = gen.draw();
        gen.reseed(mode == ReseedMode::WholeNumber ? WholeNumberReseed(last) : last);
    }
    // The first character's keystream draw follows this extra draw; writer and reader must seed
    // alike, or every byte deciphers wrong.
    gen.draw();
    keyIndex = 0;
}

void SeedFieldStream(FoundationContext &ctx, ReseedMode mode, int16_t &keyIndex)
{
    SeedFieldStream(ctx.scrambler, mode, keyIndex, ctx.scramblerSeedText());
}

void SeedScramblerRandom(ScramblerGenerator &gen, int32_t n, std::string_view text)
{
    // The negation runs in 64 bits, so n = INT32_MIN does not overflow an int.
    double last = gen.restart(static_cast<int32_t>(-static_cast<int64_t>(n)));
    gen.reseed(static_cast<double>(n));
    // Example: n = 12 and text "ab" walk "12ab", drawing 49, 50, 97 and 98 times and reseeding
    // with the real value after each.
    const std::string walk = std::to_string(n) + std::string(text);
    for (char ch : walk) {
        const int code = static_cast<unsigned char>(ch);
        for (int k = 0; k < code; ++k)
            last = gen.draw();
        gen.reseed(last);
    }
}

char ScrambleChar(ScramblerGenerator &gen, char c, std::string_view key, int16_t &keyIndex)
{
    if (key.empty())
        throw RuntimeError(ErrInvalidCall);
    const double x = gen.draw();
    // As x < 1, floor(x * 256) is a byte from 0 to 255.
    const int r = static_cast<int>(std::floor(x * 256.0));
    const char out = static_cast<char>(static_cast<unsigned char>(c) ^ r);
    // The key index moves before the key is read, so after seeding (index 0) the first character's
    // further draws come from key[0]. Key "ab" at index 2 gives next 3, which wraps to 1. A
    // negative index throws after the keystream draw, with keyIndex unchanged.
    int next = keyIndex + 1;
    if (next > static_cast<int>(key.size()) || next > INT16_MAX)
        next = 1;
    if (next < 1)
        throw RuntimeError(ErrInvalidCall);
    keyIndex = static_cast<int16_t>(next);
    const int code = static_cast<unsigned char>(key[static_cast<size_t>(next - 1)]);
    for (int k = 0; k < 2 * code; ++k)
        gen.draw();
    return out;
}

KeyedScrambler::KeyedScrambler(std::string_view key)
{
    if (key.empty())
        throw RuntimeError(ErrInvalidCall);
    // ScrambleChar wraps the key position at the key's end or at 32767.
    const size_t n = key.size() < static_cast<size_t>(INT16_MAX) ? key.size() : static_cast<size_t>(INT16_MAX);
    // Slot 0 stays the identity and is never used, since next is at least 1; the size n + 1 makes
    // scramble's wrap test (next >= size) agree with ScrambleChar's.
    m_skip.resize(n + 1);
    for (size_t pos = 1; pos <= n; ++pos) {
        const int code = static_cast<unsigned char>(key[pos - 1]);
        Step st;
        // Composes 2 x code generator steps into one, so that state' = mul * state + add mod 2^32.
        // For code 1 this gives mul = 1664525^2 and add = 1664525 * 1013904223 + 1013904223.
        for (int k = 0; k < 2 * code; ++k) {
            st.mul *= 1664525u;
            st.add = st.add * 1664525u + 1013904223u;
        }
        m_skip[pos] = st;
    }
}

char KeyedScrambler::scramble(ScramblerGenerator &gen, char c, int16_t &keyIndex) const
{
    // s is the state after the single keystream draw that ScrambleChar makes.
    uint32_t s = gen.state() * 1664525u + 1013904223u;
    // floor(((s >> 8) / 2^24) * 256) is exactly the top byte.
    const char out = static_cast<char>(static_cast<unsigned char>(c) ^ static_cast<unsigned char>(s >> 24));
    int next = keyIndex + 1;
    if (next >= static_cast<int>(m_skip.size()))
        next = 1;
    if (next < 1) {
        // ScrambleChar has drawn once before it throws, so the drawn state is stored here too and
        // both leave the generator alike.
        gen.setState(s);
        throw RuntimeError(ErrInvalidCall);
    }
    keyIndex = static_cast<int16_t>(next);
    const Step &st = m_skip[static_cast<size_t>(next)];
    s = s * st.mul + st.add;
    gen.setState(s);
    return out;
}

namespace {

// The field routines log a failure and never show a box, not even when the
// log cannot be written.
void runQuietly(FoundationContext &ctx, const char *procedure, const std::function<void()> &body)
{
    const bool before = ctx.SuppressErrorMessages;
    ctx.SuppressErrorMessages = true;
    runLogged(ctx, "EtoD", procedure, body);
    // The caller's setting is put back once runLogged returns.
    ctx.SuppressErrorMessages = before;
}

// The keyed form of the key last used: the field routines run field by
// field with one key, and a character costs one step instead of a draw per
// key code. Built on the first character, so that an empty key fails where
// ScrambleChar would.
const KeyedScrambler &keyedFor(std::string_view key)
{
    thread_local std::string lastKey;
    thread_local std::unique_ptr<KeyedScrambler> keyed;
    // The cache is per thread. reset() drops the old scrambler first: if the constructor throws on
    // an empty key, keyed stays null and lastKey unchanged, so the next call builds again. The
    // reference stays valid until a later call on this thread passes another key.
    if (!keyed || lastKey != key) {
        keyed.reset();
        keyed = std::make_unique<KeyedScrambler>(key);
        lastKey = key;
    }
    return *keyed;
}

} // namespace

void EncryptAndPut(FoundationContext &ctx, std::string_view text, std::string_view key, int16_t &keyIndex,
                   ByteFile &file)
{
    runQuietly(ctx, "EncryptAndPut", [&] {
        // Both checks come before any byte, so an overlong text or a closed file leaves keyIndex
        // and the generator as they were. A failed write stops mid-text, with earlier bytes
        // written and the stream advanced.
        if (text.size() > kMaxFieldOperationLength)
            throw RuntimeError(ErrOverflow);
        if (!file.isOpen())
            throw RuntimeError(ErrBadFileNameOrNumber);
        const KeyedScrambler *keyed = nullptr;
        for (char c : text) {
            if (!keyed)
                keyed = &keyedFor(key);
            const char out = keyed->scramble(ctx.scrambler, c, keyIndex);
            if (!file.writeByte(static_cast<uint8_t>(out)))
                throw RuntimeError(ErrDeviceIO);
        }
    });
}

void GetAndDecrypt(FoundationContext &ctx, std::string &field, std::string_view key, int16_t &keyIndex, ByteFile &file)
{
    // Emptied first, so a failure leaves only what was deciphered before it.
    field.clear();
    runQuietly(ctx, "GetAndDecrypt", [&] {
        if (!file.isOpen())
            throw RuntimeError(ErrBadFileNameOrNumber);
        const KeyedScrambler *keyed = nullptr;
        while (file.pos() < file.size()) {
            if (!keyed)
                keyed = &keyedFor(key);
            const char c = keyed->scramble(ctx.scrambler, static_cast<char>(file.readByte()), keyIndex);
            // The terminator is consumed but not kept; without one, the field runs to the end of
            // the file.
            if (c == ',' || c == ']')
                return;
            field += c;
        }
    });
}

std::string DecryptStr(FoundationContext &ctx, std::string_view text, std::string_view key, int16_t &keyIndex)
{
    std::string out;
    runQuietly(ctx, "DecryptStr", [&] {
        if (text.size() > kMaxFieldOperationLength)
            throw RuntimeError(ErrOverflow);
        // Only the length check comes before any output; a later failure returns the characters
        // deciphered so far.
        out.reserve(text.size());
        const KeyedScrambler *keyed = nullptr;
        for (char c : text) {
            if (!keyed)
                keyed = &keyedFor(key);
            out += keyed->scramble(ctx.scrambler, c, keyIndex);
        }
    });
    return out;
}

FieldStreamWriter::FieldStreamWriter(ReseedMode mode, std::string key)
    : m_gen(&m_own), m_key(std::move(key)), m_scrambler(m_key)
{
    SeedFieldStream(m_own, mode, m_keyIndex, m_key);
}

FieldStreamWriter::FieldStreamWriter(FoundationContext &ctx, ReseedMode mode)
    : m_gen(&ctx.scrambler), m_key(ctx.scramblerSeedText()), m_scrambler(m_key)
{
    // Seeds the shared ctx.scrambler, so any stream then in progress on it loses its place; each
    // put() advances it further.
    SeedFieldStream(ctx.scrambler, mode, m_keyIndex, m_key);
}

void FieldStreamWriter::put(std::string_view text)
{
    // The limit holds per call, not for the whole stream; an overlong text adds nothing.
    if (text.size() > kMaxFieldOperationLength)
        throw RuntimeError(ErrOverflow);
    m_bytes.reserve(m_bytes.size() + text.size());
    for (char c : text)
        m_bytes += m_scrambler.scramble(*m_gen, c, m_keyIndex);
}

FieldStreamReader::FieldStreamReader(std::string bytes, ReseedMode mode, std::string key)
    : m_bytes(std::move(bytes)), m_key(std::move(key)), m_scrambler(m_key)
{
    SeedFieldStream(m_gen, mode, m_keyIndex, m_key);
}

std::string FieldStreamReader::get()
{
    std::string field;
    m_lastTerminator = 0;
    while (m_pos < m_bytes.size()) {
        const char c = m_scrambler.scramble(m_gen, m_bytes[m_pos++], m_keyIndex);
        // The terminator is consumed and recorded; a field cut off by the end of the bytes leaves
        // lastTerminator 0.
        if (c == ',' || c == ']') {
            m_lastTerminator = c;
            return field;
        }
        field += c;
    }
    return field;
}

std::string ScrambleFields(const std::vector<std::string> &fields, ReseedMode mode, std::string_view seedText)
{
    // Example: fields {"a", "b"} give the enciphered bytes of "a,b,", which a FieldStreamReader
    // with the same mode and seed text reads back as "a" then "b".
    FieldStreamWriter w(mode, std::string(seedText));
    for (const std::string &f : fields)
        w.putField(f);
    return w.bytes();
}

} // namespace qx

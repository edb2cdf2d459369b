/*
 * Builds the shared test support: a context whose message boxes are recorded and answered from a
 * queue, a byte scrambler driven by a 32-bit multiply-add generator that a key string both seeds
 * and paces, and a splitter for the deciphered text.
 */
#include "pagestest.h"

#include "foundation/errorlog.h"

#include <cmath>
#include <cstring>

namespace qx::test {

PageContext::PageContext() : ctx(folders.folders(), SettingsStore(std::filesystem::path(config.path().toStdString())))
{
    // The text of every box is kept. Queued answers are used front first, and once the queue is
    // empty the style's default answer is returned.
    dialogs::setMessageBoxHandler([this](const dialogs::MessageBoxRequest &r) {
        boxes.push_back(r.text);
        if (answers.empty())
            return dialogs::defaultAnswer(r.style);
        const int a = answers.front();
        answers.pop_front();
        return a;
    });
    ctx.clock = [] { return std::string("2026-12-13 03:00:00"); };
}

PageContext::~PageContext()
{
    // The handler installed in the constructor captures this object, so it has to be removed
    // before the object goes away.
    dialogs::resetHandlers();
}

std::filesystem::path PageContext::pagePath(const std::string &file) const
{
    return folders.user() / "Books" / "Pages" / "Chord" / file;
}

std::string PageContext::log() const
{
    const auto p = ctx.folders.findExisting(kErrorLogPath);
    return p ? readFile(*p) : std::string();
}

DesignCipher::DesignCipher(const std::string &seed) : m_key(seed)
{
    m_s = static_cast<uint32_t>(-1); // restart(-1), then one draw
    draw();
    reseed(1.0);
    double last = 0;
    // Each seed byte advances the state by as many draws as its code, then folds the rounded last
    // draw back into the state.
    for (unsigned char ch : seed) {
        for (int k = 0; k < ch; ++k)
            last = draw();
        reseed(std::nearbyint(last));
    }
    draw();
}

double DesignCipher::draw()
{
    m_s = m_s * 1664525u + 1013904223u;
    return static_cast<double>(m_s >> 8) / 16777216.0;
}

void DesignCipher::reseed(double v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    m_s = (m_s ^ static_cast<uint32_t>(b) ^ static_cast<uint32_t>(b >> 32)) * 0x9E3779B1u + 0x7F4A7C15u;
}

std::string DesignCipher::apply(const std::string &bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        const int r = static_cast<int>(std::floor(draw() * 256.0));
        out += static_cast<char>(c ^ r);
        // The key index cycles through 1 to the key length; after each byte the stream skips twice
        // the code of that key character.
        m_keyIndex = m_keyIndex + 1 > m_key.size() ? 1 : m_keyIndex + 1;
        const int code = static_cast<unsigned char>(m_key[m_keyIndex - 1]);
        for (int k = 0; k < 2 * code; ++k)
            draw();
    }
    return out;
}

std::vector<std::string> SplitFields(const std::string &plain)
{
    std::vector<std::string> fields;
    std::string cur;
    for (char c : plain) {
        if (c == ',' || c == ']') {
            fields.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A tail with no terminator is kept but an empty one is not: "a,,b" gives "a", "", "b".
    if (!cur.empty())
        fields.push_back(cur);
    return fields;
}

} // namespace qx::test

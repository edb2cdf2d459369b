/*
 * Implements the RANMAR generator used by the context's random draws and by the branding key. init
 * fills the 97-entry table from two seeds and must run before next. next combines a lag-97/33
 * difference of the table with a subtracted arithmetic sequence kept in m_c. With cutting on,
 * every real of the set-up and each result is cut to 15 decimal places. SeededRandomString turns
 * two numbers into seeds and reinitialises the generator it is given, so it restarts any sequence
 * kept in the context.
 */
#include "foundation/ranmar.h"

#include "foundation/context.h"

#include <cmath>

namespace qx {

double CutTo15Places(double x)
{
    return std::floor(x * 1e15) / 1e15;
}

double Ranmar::cut(double x) const
{
    return m_cut ? CutTo15Places(x) : x;
}

void Ranmar::init(int32_t &ij, int32_t &kl)
{
    // Replaced seeds are written back into the caller's variables.
    if (ij < 0 || ij > 31328 || kl < 0 || kl > 30081) {
        ij = kRanmarDefaultIJ;
        kl = kRanmarDefaultKL;
    }
    // With the default seeds: ij 1802 gives i 12 and j 34, and kl 9373 gives k 56 and l 78.
    int i = (ij / 177) % 177 + 2;
    int j = ij % 177 + 2;
    int k = (kl / 169) % 178 + 1;
    int l = kl % 169;
    for (int n = 1; n <= 97; ++n) {
        double s = 0.0;
        double t = 0.5;
        for (int b = 0; b < 24; ++b) {
            const int m = (((i * j) % 179) * k) % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            // Each of an entry's 24 bits is set when the combined generators land in the upper
            // half of 0..63. t halves at each step, so the entry is a 24-bit fraction.
            if ((l * m) % 64 >= 32)
                s = cut(s + t);
            t = cut(t * 0.5);
        }
        m_u[static_cast<size_t>(n)] = cut(s);
    }
    // Fixed constants expressed as fractions of 2^24.
    m_c = cut(362436.0 / 16777216.0);
    m_cd = cut(7654321.0 / 16777216.0);
    m_cm = cut(16777213.0 / 16777216.0);
    m_i97 = 97;
    m_j97 = 33;
}

double Ranmar::next()
{
    double x = m_u[static_cast<size_t>(m_i97)] - m_u[static_cast<size_t>(m_j97)];
    // Wraps the difference into (0, 1].
    if (x <= 0.0)
        x += 1.0;
    m_u[static_cast<size_t>(m_i97)] = x;
    // Both lags count down and wrap from 1 to 97, keeping j97 64 places behind i97 modulo 97.
    if (--m_i97 == 0)
        m_i97 = 97;
    if (--m_j97 == 0)
        m_j97 = 97;
    m_c -= m_cd;
    if (m_c < 0.0)
        m_c += m_cm;
    x -= m_c;
    if (x < 0.0)
        x += 1.0;
    return cut(x);
}

int32_t Ranmar::randomInt(int32_t low, int32_t high)
{
    const double span = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    // For example, low 0 and high 255 give a span of 256, and a draw of 0.5 gives 128.
    return static_cast<int32_t>(std::floor(next() * span + static_cast<double>(low)));
}

void RanmarInit(FoundationContext &ctx, int32_t &ij, int32_t &kl)
{
    ctx.ranmar.init(ij, kl);
}

double RanmarNext(FoundationContext &ctx)
{
    return ctx.ranmar.next();
}

int32_t RandomInt(FoundationContext &ctx, int32_t low, int32_t high)
{
    return ctx.ranmar.randomInt(low, high);
}

std::string SeededRandomString(Ranmar &gen, int32_t count, int32_t a, int32_t b)
{
    const int64_t diff = static_cast<int64_t>(b) - a;
    // With the branding numbers 2718 and 31415, diff is 28697, so ij is 2718 and kl is 28697, both
    // within init's ranges. A seed outside the 32-bit range becomes -1, which init replaces with
    // the defaults.
    const int64_t first = diff / 30081 + a;
    const int64_t second = diff % 30081;
    auto clampSeed = [](int64_t v) { return v < INT32_MIN || v > INT32_MAX ? -1 : static_cast<int32_t>(v); };
    int32_t ij = clampSeed(first);
    int32_t kl = clampSeed(second);
    gen.init(ij, kl);
    std::string out;
    int32_t n = 0;
    do {
        const int32_t code = gen.randomInt(0, 255);
        // A draw of 32 is counted but not appended, so the text can be shorter than count.
        if (code != 32)
            out += static_cast<char>(code);
        ++n;
    } while (n < count);
    return out;
}

std::string SeededRandomString(FoundationContext &ctx, int32_t count, int32_t a, int32_t b)
{
    return SeededRandomString(ctx.ranmar, count, a, b);
}

std::string BrandingKeyText()
{
    Ranmar gen;
    return SeededRandomString(gen, kBrandingKeyLength, kBrandingSeedA, kBrandingSeedB);
}

std::string BuildBrandingKey(FoundationContext &ctx)
{
    // Reseeds the context's own generator, restarting its sequence.
    ctx.BrandingKey = SeededRandomString(ctx.ranmar, kBrandingKeyLength, kBrandingSeedA, kBrandingSeedB);
    return ctx.BrandingKey;
}

} // namespace qx

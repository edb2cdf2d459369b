// Marsaglia and Zaman's universal generator (RANMAR), with every real of its
// set-up cut to 15 decimal places, and the random texts built from it
// (the branding key).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qx {

struct FoundationContext;

// The published default seeds.
inline constexpr int32_t kRanmarDefaultIJ = 1802;
inline constexpr int32_t kRanmarDefaultKL = 9373;
// The two fixed numbers the branding key is built from.
inline constexpr int32_t kBrandingSeedA = 2718;
inline constexpr int32_t kBrandingSeedB = 31415;
inline constexpr int kBrandingKeyLength = 25;

class Ranmar {
public:
    // cutReals false gives the generator exactly as published (for checking
    // the algorithm against its published sequence).
    explicit Ranmar(bool cutReals = true) : m_cut(cutReals) {}
    // Seeds out of range (ij 0..31328, kl 0..30081) are replaced by the
    // defaults, in the caller's variables too.
    void init(int32_t &ij, int32_t &kl);
    double next();
    int32_t randomInt(int32_t low, int32_t high);

private:
    std::array<double, 98> m_u{}; // 1..97
    double m_c = 0, m_cd = 0, m_cm = 0;
    int m_i97 = 97, m_j97 = 33;
    bool m_cut = true;
    double cut(double x) const;
};

// Cuts a real to 15 decimal places.
double CutTo15Places(double x);

void RanmarInit(FoundationContext &ctx, int32_t &ij, int32_t &kl);
double RanmarNext(FoundationContext &ctx);
int32_t RandomInt(FoundationContext &ctx, int32_t low, int32_t high);
// count draws of 0..255 (at least one); a drawn blank appends nothing.
std::string SeededRandomString(Ranmar &gen, int32_t count, int32_t a, int32_t b);
std::string SeededRandomString(FoundationContext &ctx, int32_t count, int32_t a, int32_t b);
// The branding key from the fixed numbers; kept in ctx.BrandingKey.
std::string BuildBrandingKey(FoundationContext &ctx);
// The same without a context (the factory tool).
std::string BrandingKeyText();

} // namespace qx

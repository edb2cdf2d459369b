#include "foundation/numbers.h"

#include "foundation/errorlog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qx {

namespace {

bool isSkippable(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Scans one number from text (skipping blanks wherever they stand) into a
// clean text for strtod. Returns the count of characters consumed.
size_t scanNumber(std::string_view text, std::string &clean, bool skipInnerBlanks)
{
    // With inner blanks skipped, " 1 2.5e3x" gives the clean text "12.5e3" (12500) and stops at
    // the x. A second point ends the number, so "1.2.3" reads as 1.2.
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && isSkippable(text[i]))
            ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // A plus sign is dropped; only a minus reaches the clean text.
        if (text[i] == '-')
            clean += '-';
        ++i;
        if (skipInnerBlanks)
            skip();
    }
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            clean += c;
            digits = true;
        } else if (c == '.' && !point) {
            clean += '.';
            point = true;
        } else if (skipInnerBlanks && isSkippable(c)) {
            continue;
        } else {
            break;
        }
    }
    if (!digits) {
        // With no digit, any sign or point already collected is discarded, so "-" or "." alone
        // reads as 0.
        clean.clear();
        return i;
    }
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        // j runs ahead so that a bare exponent letter, as in "5E" or "5Ex", is left unconsumed and
        // the number stays 5. A "D" is written as "e" for strtod.
        size_t j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exp += text[j++];
        bool expDigits = false;
        while (j < text.size() && (isDigit(text[j]) || (skipInnerBlanks && isSkippable(text[j])))) {
            if (isDigit(text[j])) {
                exp += text[j];
                expDigits = true;
            }
            ++j;
        }
        if (expDigits) {
            clean += exp;
            i = j;
        }
    }
    return i;
}

double toDouble(const std::string &clean)
{
    // An empty clean text means no number was found, which reads as 0. An infinite result, such as
    // from "1e999", throws Overflow.
    if (clean.empty() || clean == "-")
        return 0.0;
    const double v = std::strtod(clean.c_str(), nullptr);
    if (!std::isfinite(v))
        throw RuntimeError(ErrOverflow);
    return v;
}

} // namespace

double Val(std::string_view text)
{
    std::string clean;
    scanNumber(text, clean, true);
    return toDouble(clean);
}

double RoundHalfEven(double v)
{
    // nearbyint honours the current rounding mode, which is to-nearest-even
    // unless someone changed it; do it by hand to be independent of that.
    const double fl = std::floor(v);
    const double diff = v - fl;
    if (diff < 0.5)
        return fl;
    if (diff > 0.5)
        return fl + 1.0;
    // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -1.5 (floor -2, diff
    // 0.5) gives -2.
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

int16_t ToInt16(double v)
{
    const double r = RoundHalfEven(v);
    // The range test is written negated so that a NaN also throws. The rounded value is tested:
    // 32767.4 gives 32767 and passes, while 32767.5 rounds to 32768 and throws Overflow.
    if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
        throw RuntimeError(ErrOverflow);
    return static_cast<int16_t>(r);
}

int32_t ToInt32(double v)
{
    const double r = RoundHalfEven(v);
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw RuntimeError(ErrOverflow);
    return static_cast<int32_t>(r);
}

int16_t ValInt16(std::string_view text)
{
    return ToInt16(Val(text));
}

int32_t ValInt32(std::string_view text)
{
    return ToInt32(Val(text));
}

bool IsNumeric(std::string_view text)
{
    std::string clean;
    // Inner blanks are not skipped here, so "1 2" stops after the 1. Only trailing blanks may
    // follow; the 2 leaves used short of the end, and the result is false.
    size_t used = scanNumber(text, clean, false);
    if (clean.empty())
        return false;
    while (used < text.size() && isSkippable(text[used]))
        ++used;
    return used == text.size();
}

double StrictToDouble(std::string_view text)
{
    if (!IsNumeric(text))
        throw RuntimeError(ErrTypeMismatch);
    std::string clean;
    // The text is scanned again only to get the clean text; IsNumeric has already shown that the
    // whole text is one number.
    scanNumber(text, clean, false);
    return toDouble(clean);
}

int16_t StrictToInt16(std::string_view text)
{
    return ToInt16(StrictToDouble(text));
}

int32_t StrictToInt32(std::string_view text)
{
    return ToInt32(StrictToDouble(text));
}

std::string NumText(long long v)
{
    return std::to_string(v);
}

std::string NumText(double v)
{
    // Whole values below 1e15 in magnitude print without a point, so 175.0 gives "175". Other
    // values use up to 15 significant digits.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s = buf;
    // Trailing zeros of a fraction are not part of the form.
    if (s.find('.') != std::string::npos && s.find('E') == std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    return s;
}

std::string Str(long long v)
{
    // 4 gives " 4", and -3 gives "-3".
    return v < 0 ? NumText(v) : " " + NumText(v);
}

std::string Str(double v)
{
    std::string s = NumText(v);
    // The blank-prefixed form drops the zero before the point (" .5", "-.5").
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    // For example, 0.5 gives " .5" and -0.5 gives "-.5". 0.0 stays " 0" because NumText gives no
    // point for it.
    return v < 0 ? s : " " + s;
}

std::string Trim(std::string_view text)
{
    // Only spaces are trimmed; tabs and line ends stay.
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return std::string();
    const size_t e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char &ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        // Latin-1 capitals from 0xC0 to 0xDE become lower case by adding 32; the multiplication
        // sign at 0xD7 is skipped.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            ch = static_cast<char>(c + 32);
    }
    return out;
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char &ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        // Mirrors LowerCase: 0xE0 to 0xFE minus 32, skipping the division sign at 0xF7. Bytes 0xDF
        // and 0xFF are left as they are.
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            ch = static_cast<char>(c - 32);
    }
    return out;
}

} // namespace qx

// Number parsing and formatting as the data files and log lines use them.
// One place for the rules: the lenient reading of a field's leading number,
// the strict conversion, the blank-prefixed number form and rounding halves
// to the even neighbour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// The leading decimal number of a text; blanks, tabs, CR and LF are skipped
// wherever they stand; an optional sign, digits, one decimal point and an
// exponent ("E" or "D") are read; reading stops at the first other
// character. An empty or non-numeric text gives 0.
double Val(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour
// (0.5 gives 0, 1.5 and 2.5 give 2).
double RoundHalfEven(double v);

// Whole-number conversions of a real: rounded halves to even; a value out of
// range throws RuntimeError 6 "Overflow".
int16_t ToInt16(double v);
int32_t ToInt32(double v);

// Lenient readers of 16- and 32-bit fields: Val, then the conversion above.
int16_t ValInt16(std::string_view text);
int32_t ValInt32(std::string_view text);

// Strict conversion of a whole text to a number: blanks around it allowed,
// anything else that is not part of one number throws RuntimeError 13
// "Type mismatch"; out of range throws 6 "Overflow".
bool IsNumeric(std::string_view text);
double StrictToDouble(std::string_view text);
int16_t StrictToInt16(std::string_view text);
int32_t StrictToInt32(std::string_view text);

// The number form with a blank in front of a non-negative number
// (" 4", "-3", " 175", " .5").
std::string Str(long long v);
std::string Str(double v);

// The plain decimal form without a leading blank ("4", "-3", "0.5").
std::string NumText(long long v);
std::string NumText(double v);

// Trims blanks (spaces only) at both ends.
std::string Trim(std::string_view text);

// Latin-1 letter case (the files hold single-byte texts).
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

} // namespace qx

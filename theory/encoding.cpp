/*
 * Maps interval names to slots 1..13 and builds the digit encodings that formulas are compared by.
 * kIntervals gives each name a slot and a simple form that folds compound intervals into the first
 * octave. EncodeSlots sets one bit per known name in a ":"-separated text, and EncodingText writes
 * the set slots as ascending decimal numbers. EncodingHasRoot and EncodingMatchesList read such
 * digit strings, with readsAsSlots splitting the ambiguous two-digit slots.
 */
#include "theory/encoding.h"

#include <array>

namespace qx {

namespace {

struct IntervalInfo {
    std::string_view name;
    int slot;
    std::string_view simple;
};

// Enharmonic names share a slot, so "#4" and "b5" are both 7; "9" folds to "2" in slot 3, and "8"
// counts as slot 1.
constexpr std::array<IntervalInfo, 37> kIntervals{{
    {"1", 1, "1"},     {"#1", 2, "#1"},  {"b2", 2, "b2"},  {"2", 3, "2"},    {"#2", 4, "#2"},  {"b3", 4, "b3"},
    {"3", 5, "3"},     {"#3", 6, "#3"},  {"b4", 5, "b4"},  {"4", 6, "4"},    {"#4", 7, "#4"},  {"b5", 7, "b5"},
    {"5", 8, "5"},     {"#5", 9, "#5"},  {"b6", 9, "b6"},  {"6", 10, "6"},   {"#6", 11, "#6"}, {"bb7", 10, "bb7"},
    {"b7", 11, "b7"},  {"7", 12, "7"},   {"#7", 13, "#7"}, {"8", 1, "8"},    {"b9", 2, "b2"},  {"9", 3, "2"},
    {"#9", 4, "#2"},   {"b10", 4, "b3"}, {"10", 5, "3"},   {"#10", 6, "#3"}, {"b11", 5, "b4"}, {"11", 6, "4"},
    {"#11", 7, "#4"},  {"b12", 7, "b5"}, {"12", 8, "5"},   {"#12", 9, "#5"}, {"b13", 9, "b6"}, {"13", 10, "6"},
    {"#13", 11, "#6"},
}};

const IntervalInfo *find(std::string_view name)
{
    for (const auto &i : kIntervals)
        if (i.name == name)
            return &i;
    return nullptr;
}

// Calls f(piece) for each piece of text + ":", from the left.
template <class F>
void forEachPiece(std::string_view text, F f)
{
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            // A text ending in ":" yields a final empty piece, which matches no name.
            f(text.substr(start)); // the piece closed by the appended ":"
            return;
        }
        f(text.substr(start, colon - start));
        start = colon + 1;
    }
}

// Reads an ascending run of slots in (above, 13] from the digits; true when
// the whole text is consumed. Tries the two-digit slot before the one-digit.
bool readsAsSlots(std::string_view digits, int above)
{
    if (digits.empty())
        return true;
    if (digits[0] < '1' || digits[0] > '9')
        return false;
    // It backtracks: "123" tries 12, then fails on 3; it then reads 1, 2, 3.
    if (digits[0] == '1' && digits.size() >= 2 && digits[1] >= '0' && digits[1] <= '3') {
        const int two = 10 + (digits[1] - '0');
        if (two > above && readsAsSlots(digits.substr(2), two))
            return true;
    }
    const int one = digits[0] - '0';
    return one > above && readsAsSlots(digits.substr(1), one);
}

} // namespace

int IntervalSlot(std::string_view name)
{
    const IntervalInfo *i = find(name);
    return i ? i->slot : 0;
}

std::string_view IntervalSimpleForm(std::string_view name)
{
    const IntervalInfo *i = find(name);
    return i ? i->simple : std::string_view();
}

SlotMask EncodeSlots(std::string_view intervals)
{
    SlotMask mask = 0;
    forEachPiece(intervals, [&](std::string_view piece) {
        // Unknown names have slot 0 and add no bit; a repeated slot sets its bit once.
        if (const int slot = IntervalSlot(piece))
            mask = static_cast<SlotMask>(mask | (1u << slot));
    });
    return mask;
}

std::string EncodingText(SlotMask slots)
{
    std::string out;
    // Slots 1, 5 and 8 give "158"; slots 1 and 10 give "110", which is why the reader must split
    // digits.
    for (int s = 1; s <= 13; ++s)
        if (slots & (1u << s))
            out += std::to_string(s);
    return out;
}

void gEncryptSglFormula(std::string_view intervals, std::string &encoding)
{
    encoding = EncodingText(EncodeSlots(intervals));
}

void gEncFormulaDelim(std::string_view intervals, std::string &folded)
{
    std::string out;
    forEachPiece(intervals, [&](std::string_view piece) {
        // Unknown pieces are dropped; "1:9:b10" becomes "1:2:b3:".
        if (const IntervalInfo *i = find(piece)) {
            out += i->simple;
            out += ':';
        }
    });
    folded = std::move(out);
}

bool EncodingHasRoot(std::string_view encoding)
{
    // Needs a leading slot 1 followed by a strictly ascending run: "158" is true, "58" false.
    return !encoding.empty() && encoding[0] == '1' && readsAsSlots(encoding.substr(1), 1);
}

bool EncodingMatchesList(std::string_view encoding, bool hasRoot, std::string_view encodings)
{
    bool matched = false;
    forEachPiece(encodings, [&](std::string_view item) {
        // Once an item has matched, the rest are passed over; empty items never match.
        if (matched || item.empty())
            return;
        if (item == encoding)
            matched = true;
        else if (!hasRoot && item.size() == encoding.size() + 1 && item[0] == '1' && item.substr(1) == encoding)
            matched = true;
    });
    return matched;
}

} // namespace qx

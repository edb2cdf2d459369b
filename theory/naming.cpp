/*
 * Turns interval lists and encodings into chord names, and lays a name out in lines for the chord
 * diagram. Every lookup goes through labelChord, which either gives the window's title or prefixes
 * the root to the first chord-type record matching the encoding. deriveName repeats that lookup,
 * adding a missing root, third, fifth and seventh until a name is found, and marks what it added.
 * Both ChordLabelText routines derive names this way; the first one also wraps the result to the
 * diagram's width.
 */
#include "theory/naming.h"

#include "theory/encoding.h"
#include "theory/formula.h"
#include "theory/listops.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

namespace qx {

namespace {

bool isOneOf(std::string_view label, std::initializer_list<std::string_view> set)
{
    for (const std::string_view s : set)
        if (label == s)
            return true;
    return false;
}

template <class Pred>
bool hasLabel(std::string_view working, Pred pred)
{
    // The pieces include the empty one before a leading ":", which none of the degree tests
    // accept.
    size_t start = 0;
    for (;;) {
        const size_t colon = working.find(':', start);
        const std::string_view label =
            working.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (pred(label))
            return true;
        if (colon == std::string_view::npos)
            return false;
        start = colon + 1;
    }
}

bool isSeventhLabel(std::string_view label)
{
    return label == "7";
}

// Whether the lookups answer with the window's title: it shows complete
// chords of a formula that is not user-modified.
bool answersWithTitle(const ChordWindowView &w)
{
    return !Contains(UpperCase(w.Label25), "USER MOD") && (w.CompleteChords || !w.IncompleteChords);
}

void labelChord(const NamingContext &ctx, bool withTitle, std::string_view encoding, bool hasRoot,
                std::string_view root, std::string &name)
{
    // While the title answers, every encoding gets the same name, so deriveName never supplies
    // anything.
    if (withTitle) {
        name = ctx.window.Label25;
        return;
    }
    name.clear();
    // Only types 3, 4 and 5 can name a chord; when nothing matches, name stays empty.
    const int n = ctx.formulas.findByEncoding(encoding, hasRoot, &IsChordType);
    if (n != 0)
        name = Trim(root) + Trim(ctx.formulas.record(n).Names[1]);
}

constexpr SlotMask slotBit(int slot)
{
    return static_cast<SlotMask>(1u << slot);
}

// Looks the working text up, supplying a missing root, third, fifth and
// seventh in turn while nothing matches, and marks what was supplied.
// Presence is decided by degree: a minor third is a third, a twelfth a fifth.
std::string deriveName(const NamingContext &ctx, const std::string &chordName, const std::string &working,
                       const std::string &root, int toneCount, bool useToneCount, bool &derived)
{
    const std::string upper = UpperCase(chordName);
    const bool withTitle = answersWithTitle(ctx.window);
    SlotMask slots = EncodeSlots(working);
    std::string name;
    auto lookup = [&] { labelChord(ctx, withTitle, EncodingText(slots), (slots & slotBit(1)) != 0, root, name); };
    lookup();

    std::string marker;
    if (hasLabel(working, IsRootLabel)) {
        derived = false;
    } else {
        derived = true;
        // The second lookup replaces any name the first lookup gave.
        slots |= slotBit(1); // ":1" supplied
        lookup();
        if (!Contains(name, "no root"))
            marker = "(no root)";
    }

    struct Supply {
        bool (*present)(std::string_view);
        int slot; // of the supplied ":3", ":5" or ":7"
        int moreThan;
        const char *saysNo;
        const char *slash;
        const char *marker;
    };
    static constexpr Supply supplies[] = {
        {&IsThirdLabel, 5, 2, "NO 3", "3/", "(no 3rd)"},
        {&IsFifthLabel, 8, 2, "NO 5", "5/", "(no 5th)"},
        {&isSeventhLabel, 12, 3, "NO 7", "/7", "(no 7th)"},
    };
    for (const Supply &s : supplies) {
        // A step is skipped once a name is found, when the working text already has that degree,
        // or when the tone count is too small. With 2 tones nothing is supplied; with 3 tones the
        // third and fifth may be supplied, and the seventh only from 4 tones on.
        if (!name.empty() || (useToneCount && toneCount <= s.moreThan) || hasLabel(working, s.present))
            continue;
        derived = true;
        // Supplied slots stay set, so the fifth is tried together with any third already supplied.
        slots |= slotBit(s.slot);
        lookup();
        // The marker is left off when the chord name says the degree is absent ("NO 3"), unless
        // nothing matched and the name has the slash form together with "NO".
        if (!Contains(upper, s.saysNo) || (name.empty() && Contains(upper, s.slash) && Contains(upper, "NO")))
            marker += s.marker;
    }

    name = Trim(name);
    // Markers are added only to a found name that needed something supplied.
    return !name.empty() && derived ? name + marker : name;
}

std::string leadingRoot(const std::string &name)
{
    if (name.empty())
        return {};
    // "Bb7" gives "Bb", "C#m" gives "C#", and "Cm" gives "C".
    if (name.size() >= 2 && (name[1] == 'b' || name[1] == '#'))
        return name.substr(0, 2);
    return name.substr(0, 1);
}

std::string cleanName(const std::string &name)
{
    return ReplaceAll(Trim(name), "(all varients)", "");
}

bool isBreak(char c)
{
    return c == '(' || c == ')' || c == ' ' || c == '/';
}

} // namespace

bool IsRootLabel(std::string_view label)
{
    return isOneOf(label, {"1", "8"});
}

bool IsThirdLabel(std::string_view label)
{
    return isOneOf(label, {"b3", "3", "#3", "b10", "10", "#10"});
}

bool IsFifthLabel(std::string_view label)
{
    return isOneOf(label, {"b5", "5", "#5", "b12", "12", "#12"});
}

void LabelChord(const NamingContext &ctx, std::string_view encoding, std::string_view root, std::string &name)
{
    labelChord(ctx, answersWithTitle(ctx.window), encoding, EncodingHasRoot(encoding), root, name);
}

ChordLabel ChordLabelText(const NamingContext &ctx, const ChordLabelInput &In)
{
    ChordLabel out;
    const std::string working = ":" + In.Intervals;
    out.ChordName = cleanName(In.ChordName);
    if (out.ChordName.empty())
        return out;
    // A zero font size returns the cleaned name with no derivation and no lines.
    if (In.FontSize == 0) {
        out.LaidOut = false;
        return out;
    }
    const std::string &ChordName = out.ChordName;

    std::string result;
    if (In.IncompleteChords || Contains(UpperCase(ChordName), "USER")) {
        std::string root;
        // Only the spelling "User" takes the text before it as the root, so "Bb User Mod" gives
        // "Bb"; any other spelling, such as "USER", takes the leading note name.
        if (Contains(ChordName, "User")) {
            // Where "USER" starts, letter case aside; the root keeps its own
            // spelling ("Bb", not "BB").
            const size_t at = UpperCase(ChordName).find("USER");
            root = Trim(ChordName.substr(0, at));
        } else {
            root = leadingRoot(ChordName);
        }
        result = deriveName(ctx, ChordName, working, root, In.ToneCount, true, out.Derived);
    } else {
        result = ChordName;
    }

    std::vector<std::string> &Lines = out.Lines;
    int16_t &LineCount = out.LineCount;
    Lines.reserve(4); // a name seldom takes more than three lines
    // Lines[0] stays empty; each laid-out line is appended after it and counted in LineCount.
    Lines.assign(1, std::string());

    double dotWidth = 0;
    if (In.ShowFretPosition != 0 && In.FretPositionFontSize > 0)
        dotWidth = In.TextWidth(".", In.FretPositionFontSize);
    const int32_t WrapWidth = ToInt32(dotWidth + In.GridWidth + ctx.DotRadius + In.RightMargin + In.LeftMargin);
    out.WrapWidth = WrapWidth;
    auto width = [&](const std::string &text) { return In.TextWidth(text, In.FontSize); };

    const size_t len = result.size();
    const size_t trimmedLen = Trim(result).size();
    size_t start = 1; // 1-based, as the wrapping rule counts
    while (start <= len) {
        ++LineCount;
        Lines.emplace_back();
        // If even "w" cannot fit, the line just added is undone and the rest of the name is left
        // unlaid.
        if (width("w") >= WrapWidth) {
            --LineCount;
            Lines.pop_back();
            break;
        }
        std::string line;
        size_t next = start;
        // Characters are added while the line plus one blank stays narrower than the wrap width.
        while (next <= len && width(line + " ") < WrapWidth) {
            line += result[next - 1];
            ++next;
        }
        size_t used = line.size();
        if (next <= len) {
            // When text remains, the line is cut at its last break character. A "(" or "/" is cut
            // before, so it opens the next line; a blank or ")" is cut after. When exactly one
            // character of the trimmed name would follow the line, a "(" or "/" cut runs one
            // character past the break instead.
            for (size_t k = line.size(); k >= 1; --k) {
                const char c = line[k - 1];
                if (!isBreak(c))
                    continue;
                size_t cut;
                if (c == '(' || c == '/') {
                    cut = k - 1;
                    if (trimmedLen == (start - 1) + line.size() + 1)
                        cut = k + 1;
                } else {
                    cut = k;
                }
                if (cut < 1)
                    cut = 1;
                line = result.substr(start - 1, cut);
                used = line.size();
                break;
            }
        }
        if (used == 0) { // not one character fits beside the blank: take one anyway
            line = result.substr(start - 1, 1);
            used = 1;
        }
        const size_t after = start - 1 + used; // 0-based index of the next line's first character
        // Flags a cut that has no break character on either side of it.
        if (after < len && !isBreak(result[after]) && !isBreak(result[after - 1]))
            out.BrokeInsideWord = true;
        Lines.back() = Trim(line);
        start += used;
    }

    if (!result.empty())
        out.ChordName = result;
    return out;
}

void ChordLabelText2(const NamingContext &ctx, std::string &ChordName, std::string &Name, const std::string &Intervals,
                     bool IncompleteChords)
{
    const std::string working = ":" + Intervals;
    ChordName = cleanName(ChordName);
    if (ChordName.empty())
        return;
    if (IncompleteChords || Contains(UpperCase(ChordName), "USER")) {
        // Here the root is the untrimmed text before a lowercase "user", matched with its case;
        // otherwise it is the leading note name.
        const size_t at = ChordName.find("user");
        const std::string root = at != std::string::npos ? ChordName.substr(0, at) : leadingRoot(ChordName);
        bool derived = false;
        // The tone count is not consulted here, so every missing degree may be supplied.
        Name = deriveName(ctx, ChordName, working, root, 0, false, derived);
    } else {
        Name = ChordName;
    }
}

} // namespace qx

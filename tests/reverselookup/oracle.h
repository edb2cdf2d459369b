// The reverse search written plainly, step by step as the lookup's rules
// give it, with the decided corrections (whole encoding items, the added
// bass counted as its own tone too, the scan ending before the last
// formula). Slow on purpose: no index, no cache. The real search must give
// the same rows in the same order.
#pragma once

#include "reverselookup/revsearch.h"
#include "theory/encoding.h"
#include "theory/formula.h"
#include "theory/notetables.h"

#include <string>
#include <vector>

namespace qx::test::rev {

// One found chord: the formula's index in the table, the name tried as root, that root's encoding
// of the set without any added "1", and whether it came from a no-root pass. The defaulted ==
// compares all four fields, so rows can be checked one for one.
struct OracleRow {
    int formula = 0;
    std::string root;
    std::string encoding;
    bool noRoot = false;
    bool operator==(const OracleRow &) const = default;
};

struct OracleResult {
    std::vector<OracleRow> rows;
    std::string bassNote;
    // Stays -1 when added bass is off or every bass string's trimmed name is empty; bassNote then
    // stays empty.
    int bassString = -1;
};

namespace oracle_detail {

// Keeps the text before the first apostrophe, or before the first comma when there is no
// apostrophe, then strips spaces at both ends: " F#'m " gives "F#".
inline std::string trimCut(std::string s)
{
    size_t cut = s.find('\'');
    if (cut == std::string::npos)
        cut = s.find(',');
    if (cut != std::string::npos)
        s = s.substr(0, cut);
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Rejects empty names and double sharps or flats, so such spellings are never offered as
// candidates or alternates.
inline bool usable(const std::string &s)
{
    return !s.empty() && s.find("##") == std::string::npos && s.find("bb") == std::string::npos;
}

// RLEncodeSet: slots above the root's row, over rows b..b+11; also whether
// slot 1 is among them.
inline std::string encodeSet(const NoteTables &t, const std::vector<std::string> &set, size_t count,
                             const std::string &root, bool &hasRoot)
{
    // b is the first spelling row, 1 to 12, holding the root under any of its names; 0 means the
    // root is not found and the encoding stays empty.
    int b = 0;
    for (int r = 1; r <= 12 && b == 0; ++r) {
        const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
        if (row.FlatName == root || row.NaturalName == root || row.SharpName == root)
            b = r;
    }
    bool slots[13] = {};
    if (b > 0) {
        for (size_t i = 0; i < count; ++i) {
            // The twelve rows from b upward give each member its slot above the root, 1 to 12, so
            // the table must reach row b + 11. Duplicate members set the same slot once.
            for (int r = b; r <= b + 11; ++r) {
                const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
                if (row.FlatName == set[i] || row.NaturalName == set[i] || row.SharpName == set[i]) {
                    slots[r - b + 1] = true;
                    break;
                }
            }
        }
    }
    // Slots are written as plain numbers in rising order: slots 1, 5 and 8 give "158", and slot 10
    // adds two digits.
    std::string enc;
    for (int s = 1; s <= 12; ++s)
        if (slots[s])
            enc += std::to_string(s);
    hasRoot = slots[1];
    return enc;
}

} // namespace oracle_detail

inline void OracleMatchSet(const FormulaTable &table, const NoteTables &t, const std::vector<std::string> &set,
                           bool noRoot, const std::string &candidatesText, bool addedBass, const std::string &bassNote,
                           bool incomplete, OracleResult &out)
{
    using namespace oracle_detail;
    const size_t n = set.size();
    std::vector<std::string> tried;
    for (size_t i = 0; i < n; ++i) {
        const std::string root = set[i];
        bool seen = false;
        for (const std::string &r : tried)
            if (r == root)
                seen = true;
        if (seen)
            continue;
        tried.push_back(root);
        bool hasRoot = false;
        // With added bass only the first n - 1 members are encoded; encBass is those members with
        // bassNote appended.
        const std::string enc = encodeSet(t, set, addedBass ? n - 1 : n, root, hasRoot);
        // The bass counted as the tone it is: the encoded members plus the bass.
        std::string encBass;
        bool bassHasRoot = false;
        if (addedBass) {
            std::vector<std::string> withBass(set.begin(), set.begin() + static_cast<std::ptrdiff_t>(n - 1));
            withBass.push_back(bassNote);
            encBass = encodeSet(t, withBass, withBass.size(), root, bassHasRoot);
        }
        // Formulas are scanned in table order, and the first that passes every test below is the
        // one row this root gets.
        for (int f = 1; f <= table.FormulaCount - 1; ++f) {
            const FormulaRecord &rec = table.record(f);
            // A set without its root fits the whole item of the root and its digits.
            bool fits = EncodingMatchesList(hasRoot ? enc : "1" + enc, true, rec.Encodings);
            if (addedBass && !fits)
                fits = EncodingMatchesList(bassHasRoot ? encBass : "1" + encBass, true, rec.Encodings);
            if (!fits)
                continue;
            // A row already holding this root with equal Intervals, from this call or an earlier
            // pass into the same out, skips only this formula; the scan goes on.
            bool listed = false;
            for (const OracleRow &row : out.rows)
                if (row.root == root && table.record(row.formula).Intervals == rec.Intervals)
                    listed = true;
            if (listed)
                continue;
            // A single member only matches type 1; larger sets match types 2 and 4, and type 3
            // only when incomplete chords are asked for.
            const bool typeOk = n == 1 ? rec.Type == 1
                                       : (rec.Type == 2 || rec.Type == 4 || (rec.Type == 3 && incomplete));
            if (!typeOk)
                continue;
            // Wrapping the colon list in colons matches whole names, so "A" is not found inside
            // ":Ab:".
            if (noRoot && (":" + candidatesText + ":").find(":" + root + ":") == std::string::npos)
                continue;
            out.rows.push_back({f, root, enc, noRoot});
            break;
        }
    }
}

inline OracleResult OracleSearch(const FormulaTable &table, const NoteTables &t, const RevSearchInput &in)
{
    using namespace oracle_detail;
    OracleResult out;
    // The bass is the first of the first bassStringCount strings, in low-to-high order, whose
    // trimmed name is not empty.
    if (in.options.addedBass) {
        for (int k = 1; k <= in.bassStringCount; ++k) {
            const int s = in.lowToHigh[static_cast<size_t>(k)];
            const std::string name = trimCut(in.names[static_cast<size_t>(s)]);
            if (!name.empty()) {
                out.bassNote = name;
                out.bassString = s;
                break;
            }
        }
    }
    const bool bass = out.bassString != -1;
    // Distinct trimmed names of every string but the bass string, in string order; the bass note
    // can still appear if another string plays it.
    std::vector<std::string> gathered;
    for (int s = 1; s <= in.stringCount; ++s) {
        if (s == out.bassString)
            continue;
        const std::string name = trimCut(in.names[static_cast<size_t>(s)]);
        bool there = false;
        for (const std::string &g : gathered)
            if (g == name)
                there = true;
        if (!name.empty() && !there)
            gathered.push_back(name);
    }
    // Names of each of the 12 rows that no gathered name occupies, natural then flat then sharp,
    // kept when usable; candidatesText puts a colon before each.
    std::vector<std::string> candidates;
    std::string candidatesText;
    for (int r = 1; r <= 12; ++r) {
        const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
        bool occupied = false;
        for (const std::string &g : gathered)
            if ((!row.SharpName.empty() && row.SharpName == g) || (!row.FlatName.empty() && row.FlatName == g) ||
                (!row.NaturalName.empty() && row.NaturalName == g))
                occupied = true;
        if (occupied)
            continue;
        for (const std::string *s : {&row.NaturalName, &row.FlatName, &row.SharpName})
            if (usable(*s)) {
                candidates.push_back(*s);
                candidatesText += ":" + *s;
            }
    }
    std::vector<std::string> working = gathered;
    if (bass)
        working.push_back(out.bassNote);
    // One plain pass, then with no-root chords on, one pass per candidate appended as the missing
    // root.
    std::vector<std::pair<std::vector<std::string>, bool>> passes = {{working, false}};
    if (in.options.noRootChords)
        for (const std::string &c : candidates) {
            std::vector<std::string> w = working;
            w.push_back(c);
            passes.push_back({w, true});
        }
    for (const auto &[members, noRoot] : passes) {
        const size_t m = members.size();
        if (m == 0 || m > 12)
            continue;
        // Each member's other spelling from its first matching row: the last usable, different
        // name of sharp, flat, natural in that order. The appended candidate gets none.
        std::vector<std::string> alternates(m);
        for (size_t i = 0; i < m; ++i) {
            if (noRoot && i == m - 1)
                continue;
            for (int r = 1; r <= 12; ++r) {
                const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
                if (row.SharpName == members[i] || row.FlatName == members[i] || row.NaturalName == members[i]) {
                    for (const std::string *s : {&row.SharpName, &row.FlatName, &row.NaturalName})
                        if (usable(*s) && *s != members[i])
                            alternates[i] = *s;
                    break;
                }
            }
        }
        // Odometer: member 1 slowest, each first as it is, then its alternate.
        std::vector<int> digit(m, 0);
        // With two members that both have alternates the sets run (0,0), (0,1), (1,0), (1,1); a
        // member without an alternate stays at 0.
        for (;;) {
            std::vector<std::string> set(m);
            for (size_t i = 0; i < m; ++i)
                set[i] = digit[i] ? alternates[i] : members[i];
            OracleMatchSet(table, t, set, noRoot, candidatesText, bass, out.bassNote, in.options.incomplete, out);
            // Carries from the last member leftward; when member 1 can neither step nor carry, i
            // becomes m + 1, which a normal step never leaves, ending the loop.
            size_t i = m;
            while (i > 0) {
                --i;
                if (digit[i] == 0 && !alternates[i].empty()) {
                    digit[i] = 1;
                    break;
                }
                digit[i] = 0;
                if (i == 0) {
                    i = m + 1;
                    break;
                }
            }
            if (i == m + 1 || m == 0)
                break;
        }
    }
    return out;
}

} // namespace qx::test::rev

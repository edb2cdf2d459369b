#include "reverselookup/revsearch.h"

#include "theory/encoding.h"
#include "theory/spelling.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

namespace qx {

namespace {

bool usable(const std::string &s)
{
    return !s.empty() && s.find("##") == std::string::npos && s.find("bb") == std::string::npos;
}

// The note name cut before its octave marks, trimmed.
std::string_view plainView(std::string_view name)
{
    size_t cut = name.find('\'');
    if (cut == std::string_view::npos)
        cut = name.find(',');
    std::string_view s = name.substr(0, cut);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string plainName(std::string_view name)
{
    return std::string(plainView(name));
}

struct Member {
    std::string name;
    int row = -1; // spelling row 1..12, -1 for none
    std::string alt;
    bool hasAlt = false;
};

Member makeMember(const NoteTables &t, const std::string &name, bool withAlt)
{
    Member m;
    m.name = name;
    m.row = SpellingRowOfName(t, name);
    if (withAlt && m.row > 0) {
        const SpellingRow &r = t.SpellingTable[static_cast<size_t>(m.row)];
        for (const std::string *s : {&r.SharpName, &r.FlatName, &r.NaturalName}) {
            if (usable(*s) && *s != name) {
                m.alt = *s;
                m.hasAlt = true;
                break;
            }
        }
    }
    return m;
}

// The slots a set of spelling rows occupies above a root row.
SlotMask slotsAbove(uint16_t rowMask, int rootRow)
{
    SlotMask slots = 0;
    if (rootRow < 1)
        return 0;
    for (int r = 1; r <= 12; ++r)
        if (rowMask & (1u << r))
            slots |= static_cast<SlotMask>(1u << (((r - rootRow + 12) % 12) + 1));
    return slots;
}

bool typeFits(int16_t type, int members, bool incomplete)
{
    if (members == 1)
        return type == 1;
    return type == 2 || type == 4 || (type == 3 && incomplete);
}

// The formulas that fit a root's encodings, in table order, and how far the
// root has used them up.
struct RootCursor {
    const std::vector<int> *formulas = nullptr;
    size_t next = 0;
    std::string encoding;
    std::string ownItems[2]; // the set's own item and the one with the bass counted
};

struct Pass {
    std::vector<Member> members;
    bool noRoot = false;
};

} // namespace

bool SamePitchClass(const NoteTables &t, std::string_view a, std::string_view b)
{
    const int ra = SpellingRowOfName(t, a);
    return ra > 0 && ra == SpellingRowOfName(t, b);
}

RevSearchResult RevSearch(const FormulaTable &table, const NoteTables &t, const RevSearchInput &in,
                          RevProgress *progress)
{
    RevSearchResult out;
    const int last = std::min<int>(table.FormulaCount - 1, static_cast<int>(table.Records.size()) - 1);

    // The added bass: the lowest bass string that sounds.
    if (in.options.addedBass) {
        for (int k = 1; k <= std::min(in.bassStringCount, 12); ++k) {
            const int s = in.lowToHigh[static_cast<size_t>(k)];
            if (s < 1 || s > 12)
                continue;
            const std::string name = plainName(in.names[static_cast<size_t>(s)]);
            if (!name.empty()) {
                out.bassNote = name;
                out.bassString = s;
                break;
            }
        }
    }
    const bool hasBass = out.bassString != -1;

    std::vector<std::string> gathered;
    for (int s = 1; s <= std::min(in.stringCount, 12); ++s) {
        if (s == out.bassString)
            continue;
        const std::string name = plainName(in.names[static_cast<size_t>(s)]);
        if (!name.empty() && std::find(gathered.begin(), gathered.end(), name) == gathered.end())
            gathered.push_back(name);
    }

    std::vector<std::string> candidates;
    for (int r = 1; r <= 12; ++r) {
        const SpellingRow &row = t.SpellingTable[static_cast<size_t>(r)];
        bool occupied = false;
        for (const std::string *s : {&row.SharpName, &row.FlatName, &row.NaturalName})
            if (!s->empty() && std::find(gathered.begin(), gathered.end(), *s) != gathered.end())
                occupied = true;
        if (occupied)
            continue;
        for (const std::string *s : {&row.NaturalName, &row.FlatName, &row.SharpName})
            if (usable(*s))
                candidates.push_back(*s);
    }

    std::vector<Member> base;
    for (const std::string &g : gathered)
        base.push_back(makeMember(t, g, true));
    if (hasBass)
        base.push_back(makeMember(t, out.bassNote, true));
    const int bassRow = hasBass ? SpellingRowOfName(t, out.bassNote) : -1;

    std::vector<Pass> passes;
    passes.push_back({base, false});
    if (in.options.noRootChords) {
        for (const std::string &c : candidates) {
            Pass p{base, true};
            p.members.push_back(makeMember(t, c, false));
            passes.push_back(std::move(p));
        }
    }

    // Every spelling the search meets gets a number; roots compare by it.
    std::vector<std::string> spellings;
    auto idOf = [&](const std::string &name) {
        const auto it = std::find(spellings.begin(), spellings.end(), name);
        if (it != spellings.end())
            return static_cast<int>(it - spellings.begin());
        spellings.push_back(name);
        return static_cast<int>(spellings.size()) - 1;
    };
    std::vector<std::array<int, 2>> memberIds; // per pass member: own and alternate spelling
    for (const Member &mb : base)
        memberIds.push_back({idOf(mb.name), mb.hasAlt ? idOf(mb.alt) : -1});
    std::vector<int> candidateIds; // in the order of the no-root passes
    for (const std::string &c : candidates)
        candidateIds.push_back(idOf(c));
    std::vector<char> isCandidate(spellings.size(), 0);
    for (const int c : candidateIds)
        isCandidate[static_cast<size_t>(c)] = 1;
    std::vector<int> spellingRow(spellings.size());
    for (size_t i = 0; i < spellings.size(); ++i)
        spellingRow[i] = SpellingRowOfName(t, spellings[i]);

    // Rows already listed, by root spelling and interval list.
    std::unordered_map<std::string_view, int> intervalIds;
    std::vector<int> formulaInterval(table.Records.size(), -1); // the id of each formula's list, once met
    // Listed pairs as bits: an interval list's id is below the table's size.
    const size_t listCount = table.Records.size();
    std::vector<bool> listed(spellings.size() * listCount, false);
    // The fitting formulas by encodings and member count, shared by the passes.
    std::map<std::tuple<SlotMask, SlotMask, int>, std::vector<int>> fitting;

    // The roots' cursors, made once and set up again as each pass meets a root.
    std::vector<RootCursor> cursors(spellings.size());
    std::vector<char> ready(spellings.size(), 0);
    std::vector<std::array<int, 2>> ids;
    std::vector<int> alternating, spelled;
    std::vector<char> counted(spellings.size(), 0);
    // A row is a large record: room for the usual count up front.
    out.rows.reserve(64);
    for (size_t passIndex = 0; passIndex < passes.size(); ++passIndex) {
        const Pass &pass = passes[passIndex];
        const int m = static_cast<int>(pass.members.size());
        if (progress) {
            // One step for the pass, one per spelled member and pitch row.
            progress->step();
            for (int k = 0; k < (pass.noRoot ? m - 1 : m) * 12; ++k)
                progress->step();
        }
        if (m < 1 || m > 12)
            continue;
        // The encoded members: all, or all but the last with an added bass.
        uint16_t rows = 0;
        for (int i = 0; i < (hasBass ? m - 1 : m); ++i)
            if (pass.members[static_cast<size_t>(i)].row > 0)
                rows |= static_cast<uint16_t>(1u << pass.members[static_cast<size_t>(i)].row);
        const uint16_t rowsWithBass = bassRow > 0 ? static_cast<uint16_t>(rows | (1u << bassRow)) : rows;
        const int typeClass = m == 1 ? 1 : 2;

        std::fill(ready.begin(), ready.end(), 0);
        // Roots of this pass whose cursor may still give a row; with none
        // left and no progress to count, the rest of the pass finds nothing.
        int live = 0;
        auto cursorFor = [&](int id) -> RootCursor & {
            RootCursor &c = cursors[static_cast<size_t>(id)];
            if (ready[static_cast<size_t>(id)])
                return c;
            ready[static_cast<size_t>(id)] = 1;
            const int rootRow = spellingRow[static_cast<size_t>(id)];
            const SlotMask own = slotsAbove(rows, rootRow);
            const SlotMask withBass = slotsAbove(rowsWithBass, rootRow);
            c.next = 0;
            c.encoding = EncodingText(own);
            c.ownItems[0] = (own & 2u) ? c.encoding : "1" + c.encoding;
            c.ownItems[1].clear();
            if (withBass != own) {
                const std::string alt = EncodingText(withBass);
                c.ownItems[1] = (withBass & 2u) ? alt : "1" + alt;
            }
            auto [it, fresh] = fitting.try_emplace({own, withBass, typeClass});
            c.formulas = &it->second;
            if (!fresh) {
                if (c.formulas->empty())
                    --live;
                return c;
            }
            std::vector<int> &list = it->second;
            auto fits = [&](int n) {
                if (n <= last && typeFits(table.Records[static_cast<size_t>(n)].Type, m, in.options.incomplete))
                    list.push_back(n);
                return false;
            };
            // A set without its root is read with the root put in front: its own
            // digits alone could read as another set ("12" is slot 12 or {1, 2}).
            table.walkByEncoding(c.ownItems[0], true, fits);
            if (withBass != own) {
                const size_t before = list.size();
                table.walkByEncoding(c.ownItems[1], true, fits);
                std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(before), list.end());
                list.erase(std::unique(list.begin(), list.end()), list.end());
            }
            if (list.empty())
                --live;
            return c;
        };

        // The spellings of this pass's members; the candidate of a no-root pass has one.
        ids.assign(memberIds.begin(), memberIds.end());
        if (pass.noRoot)
            ids.push_back({candidateIds[passIndex - 1], -1});
        // Members with a second spelling, the first of them varying slowest.
        alternating.clear();
        for (int i = 0; i < m; ++i)
            if (ids[static_cast<size_t>(i)][1] >= 0)
                alternating.push_back(i);
        const int a = static_cast<int>(alternating.size());
        spelled.assign(static_cast<size_t>(m), 0);
        {
            std::fill(counted.begin(), counted.end(), 0);
            for (const auto &pair : ids)
                for (const int id : pair)
                    if (id >= 0 && !counted[static_cast<size_t>(id)] &&
                        (!pass.noRoot || isCandidate[static_cast<size_t>(id)])) {
                        counted[static_cast<size_t>(id)] = 1;
                        ++live;
                    }
        }
        for (uint32_t combo = 0; combo < (1u << a) && (live > 0 || progress); ++combo) {
            for (int i = 0; i < m; ++i)
                spelled[static_cast<size_t>(i)] = ids[static_cast<size_t>(i)][0];
            for (int k = 0; k < a; ++k)
                if (combo & (1u << (a - 1 - k)))
                    spelled[static_cast<size_t>(alternating[static_cast<size_t>(k)])] =
                        ids[static_cast<size_t>(alternating[static_cast<size_t>(k)])][1];
            for (int i = 0; i < m; ++i) {
                const int root = spelled[static_cast<size_t>(i)];
                bool tried = false;
                for (int j = 0; j < i && !tried; ++j)
                    tried = spelled[static_cast<size_t>(j)] == root;
                if (progress) {
                    progress->step();
                    progress->growNearEnd();
                    progress->step();
                    progress->step();
                    if (!tried)
                        progress->step(); // the encoding
                }
                if (tried || (pass.noRoot && !isCandidate[static_cast<size_t>(root)]) || live == 0)
                    continue;
                RootCursor &c = cursorFor(root);
                while (c.next < c.formulas->size()) {
                    const int n = (*c.formulas)[c.next++];
                    if (c.next == c.formulas->size())
                        --live; // this was the root's last formula
                    const FormulaRecord &f = table.Records[static_cast<size_t>(n)];
                    int &iv = formulaInterval[static_cast<size_t>(n)];
                    if (iv < 0)
                        iv = intervalIds.try_emplace(f.Intervals, static_cast<int>(intervalIds.size())).first->second;
                    const size_t bit = static_cast<size_t>(root) * listCount + static_cast<size_t>(iv);
                    if (listed[bit])
                        continue;
                    listed[bit] = true;
                    RevRow &row = out.rows.emplace_back();
                    row.formula = n;
                    row.find = static_cast<int>(out.rows.size()) - 1;
                    row.noRoot = pass.noRoot;
                    row.fittedOwn = f.Encoding == c.ownItems[0] ||
                                    (!c.ownItems[1].empty() && f.Encoding == c.ownItems[1]);
                    row.rec.Type = f.Type;
                    row.rec.NameCount = 1;
                    row.rec.Names[1] = f.Names[1];
                    row.rec.Intervals = f.Intervals;
                    row.rec.OptionalIntervals = f.OptionalIntervals;
                    row.rec.LongName = f.LongName;
                    row.rec.Encodings = f.Encodings;
                    row.rec.Level = f.Level;
                    row.rec.Root = spellings[static_cast<size_t>(root)];
                    row.rec.Encoding = c.encoding;
                    row.rec.NoRoot = pass.noRoot ? "True" : "";
                    break;
                }
            }
        }
    }
    return out;
}

namespace {

// A note name read by letter (C = 0 .. B = 6) and accidentals (+ sharps,
// - flats); false for a name that is no letter A..G with only "#" or "b".
struct SpelledNote {
    int letter = 0;
    int accidentals = 0;
};

constexpr int kLetterPitch[7] = {0, 2, 4, 5, 7, 9, 11}; // C D E F G A B
constexpr int kMajorDegree[7] = {0, 2, 4, 5, 7, 9, 11}; // semitones of degrees 1..7

bool readNote(std::string_view name, SpelledNote &out)
{
    static constexpr std::string_view letters = "CDEFGAB";
    if (name.empty())
        return false;
    const size_t letter = letters.find(name[0]);
    if (letter == std::string_view::npos)
        return false;
    int acc = 0;
    for (const char ch : name.substr(1)) {
        if (ch == '#')
            ++acc;
        else if (ch == 'b')
            --acc;
        else
            return false;
    }
    out = {static_cast<int>(letter), acc};
    return true;
}

int pitchClassOf(const SpelledNote &n)
{
    return ((kLetterPitch[n.letter] + n.accidentals) % 12 + 12) % 12;
}

// The root spelled as players write it plainly: not B#, E#, Cb or Fb and no
// double accidental.
bool plainRoot(const SpelledNote &n)
{
    if (n.accidentals < -1 || n.accidentals > 1)
        return false;
    const int pitch = kLetterPitch[n.letter] + n.accidentals;
    // B# and E# rise onto a natural; Cb and Fb fall onto one.
    return pitch != 12 && pitch != -1 && !(n.letter == 2 && n.accidentals == 1) &&
           !(n.letter == 3 && n.accidentals == -1);
}

// The sharps and flats of the chord tones as the formula spells them from
// the root: each interval ("b5", "bb7", "#9") takes the letter its degree
// reaches and the accidentals its size needs.
int accidentals(const SpelledNote &root, std::string_view intervals)
{
    int count = 0;
    size_t start = 0;
    while (start <= intervals.size()) {
        size_t end = intervals.find(':', start);
        if (end == std::string_view::npos)
            end = intervals.size();
        std::string_view item = intervals.substr(start, end - start);
        start = end + 1;
        int alter = 0;
        while (!item.empty() && (item.front() == 'b' || item.front() == '#')) {
            alter += item.front() == '#' ? 1 : -1;
            item.remove_prefix(1);
        }
        int degree = 0;
        for (const char ch : item) {
            if (ch < '0' || ch > '9' || degree > 100) {
                degree = 0;
                break;
            }
            degree = degree * 10 + (ch - '0');
        }
        if (degree < 1)
            continue;
        const int step = (degree - 1) % 7;
        const int letter = (root.letter + step) % 7;
        const int pitch = kLetterPitch[root.letter] + root.accidentals + kMajorDegree[step] + alter;
        int acc = ((pitch - kLetterPitch[letter]) % 12 + 12) % 12;
        if (acc > 6)
            acc -= 12;
        count += acc < 0 ? -acc : acc;
    }
    return count;
}

} // namespace

void RankRevRows(const FormulaTable &table, const NoteTables &, const RevSearchInput &in, RevSearchResult &result)
{
    int lowest = -1;
    for (int s = 1; s <= std::min(in.stringCount, 12); ++s) {
        const int p = in.pitches[static_cast<size_t>(s)];
        if (p >= 0 && !plainView(in.names[static_cast<size_t>(s)]).empty() && (lowest < 0 || p < lowest))
            lowest = p;
    }
    const int lowClass = lowest >= 0 ? lowest % 12 : -1;
    // Every key of a row is worked out once, before the sort compares them.
    struct Key {
        int noRoot, score, notOnLowest, oddRoot, accidentals, formula, find;
        auto operator<=>(const Key &) const = default;
    };
    std::vector<std::pair<Key, size_t>> keys;
    keys.reserve(result.rows.size());
    for (size_t i = 0; i < result.rows.size(); ++i) {
        const RevRow &r = result.rows[i];
        SpelledNote root;
        const bool known = readNote(r.rec.Root, root);
        const bool onLowest = known && lowClass >= 0 && pitchClassOf(root) == lowClass;
        const int level = r.formula >= 1 && r.formula < static_cast<int>(table.Records.size())
                              ? table.Records[static_cast<size_t>(r.formula)].Level
                              : 0;
        keys.push_back(
            {Key{r.noRoot ? 1 : 0, level + (onLowest ? 0 : 1) + (r.fittedOwn ? 0 : 1), onLowest ? 0 : 1,
                 known && plainRoot(root) ? 0 : 1, known ? accidentals(root, r.rec.Intervals) : 0, r.formula, r.find},
             i});
    }
    std::sort(keys.begin(), keys.end());
    // The rows are large: each moves once, along the cycles of the order.
    std::vector<size_t> from(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        from[i] = keys[i].second;
    for (size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start)
            continue;
        RevRow held = std::move(result.rows[start]);
        size_t at = start;
        while (from[at] != start) {
            const size_t next = from[at];
            result.rows[at] = std::move(result.rows[next]);
            from[at] = at;
            at = next;
        }
        result.rows[at] = std::move(held);
        from[at] = at;
    }
}

namespace {

// Whether a row's root is the added bass's pitch. Names with at most one
// accidental are all held by the spelling rows and compare by their pitch;
// others go through the rows.
bool rootIsBass(const NoteTables &t, std::string_view root, const std::string &bass)
{
    SpelledNote a, b;
    if (readNote(root, a) && readNote(bass, b) && a.accidentals >= -1 && a.accidentals <= 1 && b.accidentals >= -1 &&
        b.accidentals <= 1)
        return pitchClassOf(a) == pitchClassOf(b);
    return SamePitchClass(t, root, bass);
}

bool containsLower(std::string_view text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < word.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

struct LineParts {
    std::string label, right;
};

// The label and the right part; the label's buffer has room for `extra`
// more characters besides the right part.
LineParts lineParts(const NoteTables &t, const RevRow &row, const RevSearchResult &result, size_t extra = 0)
{
    LineParts p;
    const std::string_view root = plainView(row.rec.Root);
    const std::string_view names = plainView(row.rec.Names[1]);
    const bool slash = result.bassString != -1 && !rootIsBass(t, root, result.bassNote);
    p.label.reserve(root.size() + names.size() + 2 * result.bassNote.size() + row.rec.Intervals.size() + 24 + extra);
    p.label = root;
    if (containsLower(names, "note") || containsLower(names, "interval"))
        p.label += ' ';
    p.label += names;
    if (slash) {
        p.label += '/';
        p.label += result.bassNote;
    }
    if (row.noRoot)
        p.label += " (no root)";
    p.right.reserve(row.rec.Intervals.size() + result.bassNote.size() + 8);
    p.right = '[';
    p.right += row.rec.Intervals;
    p.right += ']';
    if (slash) {
        p.right += " over ";
        p.right += result.bassNote;
    }
    return p;
}

} // namespace

std::string RevLineLabel(const NoteTables &t, const RevRow &row, const RevSearchResult &result)
{
    return lineParts(t, row, result).label;
}

std::string RevLineRight(const NoteTables &t, const RevRow &row, const RevSearchResult &result)
{
    return lineParts(t, row, result).right;
}

std::string RevResultLine(const NoteTables &t, const RevRow &row, const RevSearchResult &result, int listWidth,
                          int scrollWidth, const TextWidth &textWidth)
{
    const int blank = std::max(1, textWidth(" "));
    // Room for the padding up front, so that it goes in without a new buffer.
    LineParts p = lineParts(t, row, result, static_cast<size_t>(std::max(listWidth, 0) / blank) + 2);
    const size_t labelSize = p.label.size();
    p.label += p.right;
    const double room = listWidth - textWidth(p.label) - 1.4 * scrollWidth;
    const int n = static_cast<int>(std::floor(room / blank));
    p.label.insert(labelSize, static_cast<size_t>(n < 1 ? 2 : n), ' ');
    return std::move(p.label);
}

std::string RevPitchLabel(const NoteTables &t, int midiNote)
{
    if (midiNote < 0)
        return {};
    const SpellingRow &r = t.SpellingTable[static_cast<size_t>(SpellingRowOfMidi(midiNote))];
    return r.NaturalName.empty() ? r.SharpName : r.NaturalName;
}

} // namespace qx

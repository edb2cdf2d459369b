/*
 * Enumerates the fingerings of a chord across a window of strings and frets, keeps those the
 * option boxes allow, and writes each kept voicing as a numbered record into the scratch store.
 * prepare turns each window string's chord-data entries into candidates with label masks and
 * tokens, dropping those no combination could use. searchWith runs a depth-first search over the
 * sounding strings: once for the full window and, with Muted set, once for each allowed set of
 * muted strings not already covered. dfs cuts branches whose missing labels the remaining strings
 * cannot supply, leaf applies the bass, lead-tone and duplicate checks, and accept writes the
 * record text. The search yields through the hooks, stops at the record cap or on cancel, then
 * refills the list of newest voicings, and RunGeneration wraps all this in numbered steps.
 */
#include "voicings/voicingsearch.h"

#include "theory/naming.h"
#include "theory/voicingtext.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

#include <bitset>
#include <cstring>
#include <unordered_set>

namespace qx {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kField = 50; // a text field of a chord record
using Mask = uint64_t;

constexpr int kMaxLabels = 64;

// A usable window needs chord data and 1 ≤ LowString ≤ HighString ≤ NumStrings ≤ kMaxStrings.
// run() and EstimateCombinations give up otherwise.
bool validWindow(const VoicingSearchInputs &in)
{
    return in.ChordData && in.NumStrings >= 1 && in.NumStrings <= kMaxStrings && in.LowString >= 1 &&
           in.HighString <= in.NumStrings && in.LowString <= in.HighString;
}

// The entries of a string that the search reads: 1..count, at most the
// table's room.
int entryCount(const ChordDataTables &t, int s)
{
    const int n = t.ChordDataCount[static_cast<size_t>(s)];
    return n < 0 ? 0 : (n > kChordDataEntries ? kChordDataEntries : n);
}

bool hasNoTones(const ChordDataTables &t, int s)
{
    // A string whose first fret entry is "-1" has no chord tones and is never played in the
    // search.
    return Trim(t.ChordDataFret[static_cast<size_t>(s)][1]) == "-1";
}

int bitCount(Mask m)
{
    int c = 0;
    // Each step clears the lowest set bit, so the loop runs once per set bit.
    for (; m; m &= m - 1)
        ++c;
    return c;
}

// Whether ":" & item & ":" lies within ":" & list & ":".
bool listHolds(const std::string &list, const std::string &item)
{
    // Wrapping both in colons keeps a label from matching inside another: "9" is not found in
    // "b9:#11", while "#11" is.
    return (":" + list + ":").find(":" + item + ":") != std::string::npos;
}

// A label with the added-bass mark counts as the tone it marks.
std::string_view toneOf(std::string_view label)
{
    if (!label.empty() && label.front() == '/')
        label.remove_prefix(1);
    return label;
}

// What the tone rule of the option boxes asks of the displayed labels.
// Labels in forced count as present whatever sounds: Corewise lets the
// formula's optional tones count, and what "No Root" forces stays forced
// for the rules after it.
struct ToneRule {
    enum Kind { Never, Always, Masks } kind = Never;
    Mask required = 0;  // labels that must sound
    Mask forbidden = 0; // labels that must not sound
    Mask forced = 0;

    bool accepts(Mask present) const
    {
        if (kind != Masks)
            return kind == Always;
        // Forced labels are added before the test, so they satisfy required bits and also trip
        // forbidden ones.
        present |= forced;
        return (present & required) == required && (present & forbidden) == 0;
    }
};

ToneRule toneRule(const VoicingSearchInputs &in)
{
    const VoicingOptions &o = in.options;
    const auto &fi = in.FretboardIntervals;
    const int count = static_cast<int>(fi.size());
    // Bit k of a Mask stands for FretboardIntervals[k]. The guard avoids shifting a 64-bit value
    // by 64.
    const Mask all = count >= 64 ? ~Mask(0) : (Mask(1) << count) - 1;
    const bool corewise = o.Corewise && in.FormulaSelected;
    auto optional = [&](int k) { return listHolds(in.OptionalIntervals, fi[static_cast<size_t>(k)]); };
    ToneRule r;
    // Later options replace the rule built so far, and Complete Chords returns at once. With none
    // of these boxes set the rule stays Never, so no search runs.
    if (o.CompleteChords) {
        if (count == 0)
            return r;
        r.kind = ToneRule::Masks;
        r.required = all;
        if (corewise)
            for (int k = 0; k < count; ++k)
                if (optional(k))
                    r.forced |= Mask(1) << k;
        return r;
    }
    Mask forced = 0;
    // Every displayed label becomes forbidden when a drop function matches it and required
    // otherwise, and what No Root forced is carried over.
    auto keepAllBut = [&](bool (*drop)(std::string_view), bool (*drop2)(std::string_view)) {
        ToneRule t;
        t.kind = ToneRule::Masks;
        t.forced = forced;
        for (int k = 0; k < count; ++k) {
            const std::string &label = fi[static_cast<size_t>(k)];
            if (drop(label) || (drop2 && drop2(label)))
                t.forbidden |= Mask(1) << k;
            else
                t.required |= Mask(1) << k;
        }
        return t;
    };
    if (o.NoRoot && count > 0) {
        // Only the first optional label is forced; only the first label decides.
        if (corewise)
            for (int k = 0; k < count; ++k)
                if (optional(k)) {
                    forced = Mask(1) << k;
                    break;
                }
        r.kind = ToneRule::Masks;
        r.forced = forced;
        if (IsRootLabel(fi[0]))
            r.forbidden = 1;
        else
            r.required = 1;
    }
    // These replace the No Root rule, so its bit-0 test no longer applies, though its forced label
    // still does.
    if (o.No3rd && o.No5th)
        r = keepAllBut(&IsThirdLabel, &IsFifthLabel);
    if (o.No3rd && !o.No5th)
        r = keepAllBut(&IsThirdLabel, nullptr);
    if (o.No5th && !o.No3rd)
        r = keepAllBut(&IsFifthLabel, nullptr);
    // Incomplete Chords accepts any combination, overriding every rule above.
    if (o.IncompleteChords)
        r = ToneRule{ToneRule::Always, 0, 0, 0};
    // A rule forcing a forbidden label would refuse every combination, since accepts adds forced
    // labels before testing. It becomes Never, so run() skips the search.
    if (r.kind == ToneRule::Masks && (r.forced & r.forbidden) != 0)
        r = ToneRule{};
    return r;
}

// A short text copied as one 8-byte word; longer texts are copied whole.
struct Token {
    // c holds the first 8 bytes, zero-filled past the text, and n is the length capped at 255.
    // accept copies c whole but advances only by n.
    char c[8]{};
    uint8_t n = 0;
    std::string text;

    void set(std::string t)
    {
        text = std::move(t);
        n = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
        std::memcpy(c, text.data(), std::min<size_t>(text.size(), 8));
    }
};

struct Candidate {
    // Index 0 is "-1", the text of an unplayed string, so a candidate writing "-1" and an unplayed
    // string give the same digit in the duplicate key.
    uint8_t fretId = 0;       // which of the string's fret texts; 0 is "-1"
    bool open = false;        // fret text "0"
    bool notSounding = false; // the token holds "-1"
    bool slash = false;       // the added-bass mark
    bool labelX = false;      // label "X"
    bool leadSkip = false;    // label "X" or empty
    bool bassEq = false;      // label equals BassInterval
    bool leadEq = false;      // trimmed label equals LeadInterval
    Mask mask = 0;            // displayed labels this label stands for
    Token vtok;               // ":" digit fret
    Token itok;               // ":" label
};

struct Level {
    int string = 0;
    bool noTones = false;
    std::vector<Candidate> cands;
    std::vector<uint8_t> usable; // after the filters that hold for every search
    Mask usableUnion = 0;        // labels the usable candidates stand for
    int usableCover = 0;         // most required labels one of them gives
    Token mutedV, mutedI;
};

class Search {
public:
    Search(const VoicingSearchInputs &in, VoicingResults &out, const SearchHooks &hooks)
        : m_in(in), m_out(out), m_hooks(hooks)
    {
    }

    void run();

private:
    const VoicingSearchInputs &m_in;
    VoicingResults &m_out;
    const SearchHooks &m_hooks;

    int N = 0, hi = 0, lo = 0, W = 0;
    std::vector<Level> m_levels; // index 0 is string hi
    std::string m_upperV, m_upperI, m_lowerV, m_lowerI;
    ToneRule m_rule;
    Mask m_xMask = 0; // displayed labels equal to "X"
    bool m_bassAny = false, m_leadAny = false;
    int m_bassStrings = 0;
    int32_t m_cap = 0;
    bool m_useHash = false;
    std::unordered_set<Mask> m_seen;
    // One bit per set of window strings that cannot sound, with bit s of the index standing for
    // string s, so a repeated search is skipped.
    std::bitset<(1u << (kMaxStrings + 1))> m_closures;
    int m_stringLevel[kMaxStrings + 1]{}; // level of a string, -1 outside the window

    // One search: its levels in order, their candidate lists and bounds.
    int m_activeCount = 0;
    int m_active[kMaxStrings]{};
    // A string's candidates in one search: its usable ones, or a filtered
    // copy of them.
    struct List {
        const uint8_t *p = nullptr;
        uint8_t n = 0;
        bool own = false;
        std::array<uint8_t, kChordDataEntries> kept{};
        const uint8_t *begin() const { return p; }
        const uint8_t *end() const { return p + n; }
        bool empty() const { return n == 0; }
    };
    List m_lists[kMaxStrings];
    // For each position a, these bound what the active levels from a onward can still add; dfs
    // prunes with them.
    Mask m_unionFrom[kMaxStrings + 1]{};
    int m_coverFrom[kMaxStrings + 1]{};
    bool m_levelActive[kMaxStrings]{};
    const Candidate *m_chosen[kMaxStrings + 1]{}; // by string; null: not played
    // Labels present before any string is chosen: those equal to "X" when some string is unplayed.
    Mask m_base = 0;

    bool m_stop = false;
    int m_ticks = 0;
    Clock::time_point m_lastYield;
    int32_t m_stored = 0;
    // The record number of this run's first voicing; m_cache0 is the number of cache entries
    // present before it.
    int32_t m_firstNew = 1;
    int16_t m_cache0 = 0;
    std::vector<std::pair<std::string, std::string>> m_initialCache;

    void prepare();
    void searchWith(Mask mutedStrings);
    void mutedPatterns(int start, Mask muted, int mutedCount, int m);
    void dfs(int a, Mask present);
    void leaf(Mask present);
    void accept();
    // The whole voicing text of the current combination.
    std::string voicingText() const;
    void tick();
    void finishCache();
};

void Search::prepare()
{
    const ChordDataTables &t = *m_in.ChordData;
    const VoicingOptions &o = m_in.options;
    N = m_in.NumStrings;
    hi = m_in.HighString;
    lo = m_in.LowString;
    W = hi - lo + 1;
    const int F = m_in.FirstFret;
    const int L = m_in.lastFret();

    // A Mask has one bit per label, so no more than 64 labels can be held.
    if (m_in.FretboardIntervals.size() > static_cast<size_t>(kMaxLabels))
        throw RuntimeError(ErrSubscript);
    const auto &fi = m_in.FretboardIntervals;
    for (size_t k = 0; k < fi.size(); ++k)
        if (Trim(fi[k]) == "X")
            m_xMask |= Mask(1) << k;
    m_rule = toneRule(m_in);
    for (int i = 0; i < kOptionBoxCount; ++i) {
        m_bassAny = m_bassAny || o.BassRoot[static_cast<size_t>(i)];
        m_leadAny = m_leadAny || o.LeadTone[static_cast<size_t>(i)];
    }
    // The count is clamped to 0..N: a negative count checks no string and a larger one checks
    // every string.
    m_bassStrings = std::min<int>(std::max<int>(m_in.BassStringCount, 0), N);
    m_cap = VoicingCap(m_in.DiagramRows, m_in.DiagramCols);

    // The strings above the window (from N down) and below it (down to 1) are always unplayed.
    // Their tokens are built once and wrap every voicing text, which runs from string N to string
    // 1.
    for (int s = N; s > hi; --s) {
        m_upperV += VoicingStringToken(s, "-1");
        m_upperI += ":X";
    }
    for (int s = lo - 1; s >= 1; --s) {
        m_lowerV += VoicingStringToken(s, "-1");
        m_lowerI += ":X";
    }
    for (int s = 0; s <= kMaxStrings; ++s)
        m_stringLevel[s] = (s >= lo && s <= hi) ? hi - s : -1;

    m_levels.resize(static_cast<size_t>(W));
    for (int i = 0; i < W; ++i) {
        Level &lv = m_levels[static_cast<size_t>(i)];
        const int s = hi - i;
        const auto si = static_cast<size_t>(s);
        lv.string = s;
        lv.noTones = hasNoTones(t, s);
        lv.mutedV.set(VoicingStringToken(s, "-1"));
        lv.mutedI.set(":X");
        if (lv.noTones)
            continue;
        std::vector<std::string> texts{"-1"};
        const int n = entryCount(t, s);
        for (int j = 1; j <= n; ++j) {
            const std::string &fret = t.ChordDataFret[si][static_cast<size_t>(j)];
            const auto v = Val(fret);
            const int cap = m_in.EffectiveCapo[si], first = m_in.StringFirstFret[si];
            // A fret outside F..L is kept only when it is 0, the string's first fret or its
            // effective capo, and the first fret past L ends the string's list. With F = 3, L = 6,
            // a capo of 2 and the first fret elsewhere, fret 2 is kept and written as "0", fret 1
            // is skipped and fret 7 stops reading.
            if ((v < F || v > L) && v != 0 && v != first && v != cap) {
                if (v > L)
                    break;
                continue;
            }
            Candidate c;
            // A capo or first-fret position is written as "0", so it counts as open and the Open
            // box governs it.
            const std::string text = (v == cap || v == first) ? std::string("0") : Trim(fret);
            const std::string label = Trim(t.ChordDataLabel[si][static_cast<size_t>(j)]);
            size_t id = 0;
            // Equal texts share one fretId. A repeat means two combinations can write the same
            // voicing, so duplicate checking is switched on.
            while (id < texts.size() && texts[id] != text)
                ++id;
            if (id == texts.size())
                texts.push_back(text);
            else
                m_useHash = true; // two candidates write the same token
            c.fretId = static_cast<uint8_t>(id);
            c.open = text == "0";
            c.notSounding = text.find("-1") != std::string::npos;
            c.slash = !label.empty() && label.front() == '/';
            c.labelX = label == "X";
            c.leadSkip = label.empty() || label == "X";
            c.bassEq = label == o.BassInterval;
            c.leadEq = label == o.LeadInterval;
            // Bit k is set for each displayed label equal to the tone, so "/3" sets the bit of
            // "3".
            const std::string_view tone = toneOf(label);
            for (size_t k = 0; k < fi.size(); ++k)
                if (tone == Trim(fi[k]))
                    c.mask |= Mask(1) << k;
            c.vtok.set(VoicingStringToken(s, text));
            c.itok.set(":" + label);
            lv.cands.push_back(std::move(c));
        }
        // Refusals that hold whatever the other strings play.
        for (size_t j = 0; j < lv.cands.size(); ++j) {
            const Candidate &c = lv.cands[j];
            if (!o.Open && c.open)
                continue;
            if (m_rule.kind == ToneRule::Masks && (c.mask & m_rule.forbidden) != 0)
                continue;
            lv.usable.push_back(static_cast<uint8_t>(j));
            lv.usableUnion |= c.mask;
            // Forced labels are left out of the cover because they count as present anyway. The
            // cover bounds how many missing labels this one string can add.
            lv.usableCover = std::max(lv.usableCover, bitCount(c.mask & m_rule.required & ~m_rule.forced));
        }
    }
}

// Keeps the candidates of the first string, in the order given, that is
// played in this search; the strings before it are not played. Returns
// false when no string of the order is played.
template <class Order, class ListT, class Keep>
bool filterFirstPlayed(int count, Order stringAt, const int *stringLevel, const bool *levelActive, ListT *lists,
                       const std::vector<Level> &levels, Keep keep)
{
    // Strings outside the window or not sounding are passed over. Only the first one found is
    // narrowed, into list.kept, and it may end up empty, which searchWith then treats as no
    // voicing.
    for (int j = 0; j < count; ++j) {
        const int s = stringAt(j);
        const int i = (s >= 1 && s <= kMaxStrings) ? stringLevel[s] : -1;
        if (i < 0 || !levelActive[i])
            continue;
        ListT &list = lists[i];
        const auto &cands = levels[static_cast<size_t>(i)].cands;
        uint8_t kept = 0;
        for (uint8_t k = 0; k < list.n; ++k)
            if (keep(cands[list.p[k]]))
                list.kept[kept++] = list.p[k];
        list.p = list.kept.data();
        list.own = true;
        list.n = kept;
        return true;
    }
    return false;
}

void Search::searchWith(Mask muted)
{
    if (m_stop)
        return;
    // Strings that cannot sound in this search.
    Mask closure = 0;
    // Bit s of closure marks window string s as not sounding, whether it is muted or has no tones.
    for (int i = 0; i < W; ++i) {
        const Level &lv = m_levels[static_cast<size_t>(i)];
        const bool on = !lv.noTones && !(muted & (Mask(1) << lv.string));
        m_levelActive[i] = on;
        if (!on)
            closure |= Mask(1) << lv.string;
    }
    // A set of muted strings that adds only strings without chord tones
    // repeats a search already made: every voicing of it was taken or
    // refused then.
    if (m_closures.test(static_cast<size_t>(closure)))
        return;
    m_closures.set(static_cast<size_t>(closure));

    const int N_ = N;
    const StringTable &l2h = m_in.LowToHighStrings;
    m_activeCount = 0;
    for (int i = 0; i < W; ++i) {
        if (!m_levelActive[i])
            continue;
        const auto &usable = m_levels[static_cast<size_t>(i)].usable;
        // An active string with nothing usable leaves no voicing for this set.
        if (usable.empty())
            return;
        m_lists[i].p = usable.data();
        m_lists[i].n = static_cast<uint8_t>(usable.size());
        m_lists[i].own = false;
        m_active[m_activeCount++] = i;
    }
    // low walks LowToHighStrings upward from entry 1; high walks it downward from entry N.
    auto low = [&](int j) { return static_cast<int>(l2h[static_cast<size_t>(j + 1)]); };
    auto high = [&](int j) { return static_cast<int>(l2h[static_cast<size_t>(N_ - j)]); };
    // On the first sounding string of each order, these keep the candidates that either meet the
    // check or let leaf() pass on to the next string (an "X", a non-sounding fret or an empty
    // label). leaf() then applies the exact checks.
    if (m_in.AddedBassActive && !filterFirstPlayed(m_bassStrings, low, m_stringLevel, m_levelActive, m_lists, m_levels,
                                                   [](const Candidate &c) { return c.slash || c.labelX; }))
        return;
    if (m_bassAny && !filterFirstPlayed(m_bassStrings, low, m_stringLevel, m_levelActive, m_lists, m_levels,
                                        [](const Candidate &c) { return c.bassEq || c.notSounding; }))
        return;
    if (m_leadAny && !filterFirstPlayed(N_, high, m_stringLevel, m_levelActive, m_lists, m_levels,
                                        [](const Candidate &c) { return c.leadEq || c.leadSkip; }))
        return;

    // Not played: outside the window, muted or without chord tones.
    const bool anyX = W < N || m_activeCount < W;
    m_base = anyX ? m_xMask : 0;
    for (int i = 0; i < W; ++i)
        m_chosen[m_levels[static_cast<size_t>(i)].string] = nullptr;
    m_unionFrom[m_activeCount] = 0;
    m_coverFrom[m_activeCount] = 0;
    // These are suffix sums from the last active level back. A filtered list recomputes its union
    // and cover, while the others use the level's precomputed ones. With covers 2, 1 and 1 on
    // three levels, m_coverFrom is 4, 2, 1, 0.
    for (int a = m_activeCount - 1; a >= 0; --a) {
        const int i = m_active[a];
        const List &list = m_lists[i];
        if (list.empty())
            return;
        const Level &lv = m_levels[static_cast<size_t>(i)];
        Mask u = lv.usableUnion;
        int cover = lv.usableCover;
        if (list.own) {
            u = 0;
            cover = 0;
            for (uint8_t idx : list) {
                const Mask mk = lv.cands[idx].mask;
                u |= mk;
                cover = std::max(cover, bitCount(mk & m_rule.required & ~m_rule.forced));
            }
        }
        m_unionFrom[a] = m_unionFrom[a + 1] | u;
        m_coverFrom[a] = m_coverFrom[a + 1] + cover;
    }
    // If all strings together, with the base, "X" and forced labels, cannot give every required
    // label, nothing in this set can pass.
    if (m_rule.kind == ToneRule::Masks &&
        ((m_base | m_unionFrom[0] | m_xMask | m_rule.forced) & m_rule.required) != m_rule.required)
        return;
    dfs(0, m_base);
}

void Search::tick()
{
    // The clock is read only once every 4096 calls. Progress, yield and the cancel check follow
    // only once the hook interval has passed.
    if (++m_ticks < 4096)
        return;
    m_ticks = 0;
    const auto now = Clock::now();
    if (now - m_lastYield < m_hooks.interval)
        return;
    if (m_hooks.progress)
        m_hooks.progress(m_out.voicings.VoicingCount);
    if (m_hooks.yield)
        m_hooks.yield();
    // The time is taken after yield, so time spent inside it does not count toward the next
    // interval.
    m_lastYield = Clock::now();
    if (m_out.CancelCG)
        m_stop = true;
}

void Search::dfs(int a, Mask present)
{
    tick();
    if (m_stop)
        return;
    if (a == m_activeCount) {
        leaf(present);
        return;
    }
    const int i = m_active[a];
    const Level &lv = m_levels[static_cast<size_t>(i)];
    const bool masks = m_rule.kind == ToneRule::Masks;
    const Mask req = m_rule.required;
    const Mask reachable = m_unionFrom[a + 1] | m_xMask;
    for (uint8_t idx : m_lists[i]) {
        const Candidate &c = lv.cands[idx];
        const Mask p = present | c.mask;
        if (masks) {
            // Missing labels are the required ones not yet present, forced or "X". The branch is
            // cut if one of them cannot come from the strings still to choose, or if there are
            // more than those strings can add: three missing with two strings left, covering 1
            // each, fails.
            const Mask missing = req & ~(p | m_rule.forced | m_xMask);
            if ((missing & ~reachable) != 0 || bitCount(missing) > m_coverFrom[a + 1])
                continue;
        }
        m_chosen[lv.string] = &c;
        dfs(a + 1, p);
        if (m_stop)
            break;
    }
    // Leaves the string unplayed again, so m_chosen holds only the strings on the current path.
    m_chosen[lv.string] = nullptr;
}

void Search::leaf(Mask present)
{
    if (!m_rule.accepts(present))
        return;
    const StringTable &l2h = m_in.LowToHighStrings;
    auto chosenAt = [&](int s) -> const Candidate * { return (s >= 1 && s <= kMaxStrings) ? m_chosen[s] : nullptr; };
    if (m_in.AddedBassActive) {
        bool found = false;
        // The lowest played string among the bass strings, passing over "X", must carry the
        // added-bass mark. If none is played, the voicing is refused.
        for (int j = 1; j <= m_bassStrings; ++j) {
            const Candidate *c = chosenAt(l2h[static_cast<size_t>(j)]);
            if (!c || c->labelX)
                continue;
            if (!c->slash)
                return;
            found = true;
            break;
        }
        if (!found)
            return;
    }
    if (m_bassAny) {
        bool ok = false;
        // The lowest sounding string among the bass strings must carry the chosen bass interval.
        for (int j = 1; j <= m_bassStrings; ++j) {
            const Candidate *c = chosenAt(l2h[static_cast<size_t>(j)]);
            if (!c || c->notSounding)
                continue;
            ok = c->bassEq;
            break;
        }
        if (!ok)
            return;
    }
    if (m_leadAny) {
        bool ok = false;
        // From the highest string down, the first with a real label must carry the lead interval.
        for (int j = N; j >= 1; --j) {
            const Candidate *c = chosenAt(l2h[static_cast<size_t>(j)]);
            if (!c || c->leadSkip)
                continue;
            if (!c->leadEq)
                return;
            ok = true;
            break;
        }
        if (!ok)
            return;
    }
    if (m_useHash) {
        // Five bits per window string, with the highest string in the top bits: fretIds 2, 0 and 1
        // on three strings give (2 << 10) | (0 << 5) | 1 = 2049. A key already seen means the same
        // text was stored before.
        Mask key = 0;
        for (int i = 0; i < W; ++i) {
            const Candidate *c = m_chosen[m_levels[static_cast<size_t>(i)].string];
            key = (key << 5) | (c ? c->fretId : 0u);
        }
        if (!m_seen.insert(key).second)
            return;
    }
    accept();
}

void Search::accept()
{
    int32_t &count = m_out.voicings.VoicingCount;
    ++count;
    // Setting CancelCG as well as m_stop also stops step 13 of RunGeneration after the one record
    // it drops.
    if (count >= m_cap) {
        // The counted record is never written; the check at the end of the
        // generation drops it.
        m_out.CancelCG = true;
        m_stop = true;
        return;
    }
    // The texts are assembled word by word and go into the record's two
    // fields, cut at 50 characters as the fields are.
    char v[kField + 16], iv[kField + 16];
    size_t nv = 0, ni = 0;
    auto putText = [](char *buf, size_t &n, const std::string &t) {
        const size_t take = std::min(t.size(), kField - std::min(n, kField));
        std::memcpy(buf + n, t.data(), take);
        n += take;
    };
    auto put = [&](char *buf, size_t &n, const Token &t) {
        if (n >= kField)
            return;
        if (t.n <= 8) {
            std::memcpy(buf + n, t.c, 8);
            // Bytes past the token's length are overwritten by the next token or by the blank
            // padding.
            n = std::min(n + t.n, kField);
        } else {
            putText(buf, n, t.text);
        }
    };
    putText(v, nv, m_upperV);
    putText(iv, ni, m_upperI);
    for (int i = 0; i < W; ++i) {
        const Level &lv = m_levels[static_cast<size_t>(i)];
        if (const Candidate *c = m_chosen[lv.string]) {
            put(v, nv, c->vtok);
            put(iv, ni, c->itok);
        } else {
            put(v, nv, lv.mutedV);
            put(iv, ni, lv.mutedI);
        }
    }
    putText(v, nv, m_lowerV);
    putText(iv, ni, m_lowerI);
    std::memset(v + nv, ' ', kField - nv);
    std::memset(iv + ni, ' ', kField - ni);
    char *fields = m_out.store.writeFields(count);
    std::memcpy(fields, v, kField);
    std::memcpy(fields + kField, iv, kField);
    // While a match is sought the index reads 1. The first voicing whose full, uncut text equals
    // FindChordMatchStr sets it to its record number and ends the seeking.
    if (m_out.FindChordMatch) {
        m_out.FindChordMatchIndex = 1;
        if (voicingText() == m_out.FindChordMatchStr) {
            m_out.FindChordMatch = false;
            m_out.FindChordMatchIndex = count;
        }
    }
    // Counts only the records actually written, which finishCache reads back.
    ++m_stored;
}

std::string Search::voicingText() const
{
    std::string v = m_upperV;
    for (int i = 0; i < W; ++i) {
        const Level &lv = m_levels[static_cast<size_t>(i)];
        const Candidate *c = m_chosen[lv.string];
        v += c ? c->vtok.text : lv.mutedV.text;
    }
    return v + m_lowerV;
}

void Search::mutedPatterns(int start, Mask muted, int mutedCount, int m)
{
    // Sets are built with string numbers rising, so each set is formed once: a set is searched,
    // then extended with higher strings.
    for (int s = start; s <= hi && !m_stop; ++s) {
        // c is the size of the set this step would make. With at least m sounding strings needed,
        // at most W − m may be muted: W = 6 and m = 4 allow sets of one or two strings.
        const int c = mutedCount + 1;
        // Sets beyond this one only mute more strings.
        if (c > W - m)
            continue;
        const Mask set = muted | (Mask(1) << s);
        searchWith(set);
        mutedPatterns(s + 1, set, c, m);
    }
}

void Search::finishCache()
{
    // The list holds the newest voicings, oldest first: at 250 the ten
    // oldest go.
    const int32_t c0 = m_cache0;
    const int32_t total = c0 + m_stored;
    // Below the limit the list holds every voicing. Past it, with a size of 250 and a drop of 10,
    // totals 251 to 260 give 241 to 250 entries, and 261 gives 241 again.
    const int32_t cache = total <= kVoicingCacheSize ? total
                                                     : kVoicingCacheSize - kVoicingCacheDrop + 1 +
                                                           (total - kVoicingCacheSize - 1) % kVoicingCacheDrop;
    GeneratedVoicings &v = m_out.voicings;
    for (int32_t q = 1; q <= cache; ++q) {
        const int32_t pos = total - cache + q; // 1-based in old entries then new ones
        auto &voicing = v.VoicingList[static_cast<size_t>(q)];
        auto &intervals = v.VoicingIntervals[static_cast<size_t>(q)];
        // Positions up to c0 come from the snapshot taken in run(); later ones are read from the
        // store, where position c0 + 1 is record m_firstNew.
        if (pos <= c0) {
            voicing = m_initialCache[static_cast<size_t>(pos - 1)].first;
            intervals = m_initialCache[static_cast<size_t>(pos - 1)].second;
        } else {
            const int32_t k = m_firstNew + (pos - c0) - 1;
            m_out.store.readTexts(k, voicing, intervals);
        }
    }
    m_out.VoicingCacheCount = static_cast<int16_t>(cache);
}

void Search::run()
{
    // A cancelled or unusable request returns before the cache guard exists, leaving the cache as
    // it was.
    if (m_out.CancelCG || !validWindow(m_in))
        return;
    m_lastYield = Clock::now();
    // New records follow those already counted. The old cache is copied now because finishCache
    // overwrites VoicingList in place.
    m_firstNew = m_out.voicings.VoicingCount + 1;
    m_cache0 = std::clamp<int16_t>(m_out.VoicingCacheCount, 0, kVoicingCacheSize);
    for (int q = 1; q <= m_cache0; ++q)
        m_initialCache.emplace_back(m_out.voicings.VoicingList[static_cast<size_t>(q)],
                                    m_out.voicings.VoicingIntervals[static_cast<size_t>(q)]);
    // finishCache runs on every way out of run() after this point, including the early return
    // below and an exception from prepare().
    struct Finish {
        Search &s;
        ~Finish() { s.finishCache(); }
    } finish{*this};

    prepare();
    if (m_rule.kind == ToneRule::Never)
        return;
    searchWith(0);
    // With Muted set, the full search is followed by searches with each allowed set of muted
    // window strings.
    if (m_in.options.Muted)
        mutedPatterns(lo, 0, 0, MinimumSoundingStrings(m_in));
}

} // namespace

int32_t VoicingCap(int16_t rows, int16_t cols)
{
    // VoicingCap(3, 4) = 32767 − 4 × (3 + 1) = 32751.
    return 32767 - static_cast<int32_t>(cols) * (static_cast<int32_t>(rows) + 1);
}

int64_t EstimateCombinations(const VoicingSearchInputs &in)
{
    // Each window string counts its frets that are 0 or from F up, until the first past L, plus
    // one for not playing it; an invalid window estimates 1. Frets 0, 3, 5 and 8 with F = 3 and L
    // = 6 give 4.
    if (!validWindow(in))
        return 1;
    const int F = in.FirstFret, L = in.lastFret();
    int64_t product = 1;
    for (int s = in.LowString; s <= in.HighString; ++s) {
        int64_t n = 1;
        for (int j = 1; j <= entryCount(*in.ChordData, s); ++j) {
            const double v = Val(in.ChordData->ChordDataFret[static_cast<size_t>(s)][static_cast<size_t>(j)]);
            if (v > L)
                break;
            if (v == 0 || v >= F)
                ++n;
        }
        product *= n;
    }
    return product;
}

int16_t MinimumSoundingStrings(const VoicingSearchInputs &in)
{
    // Incomplete Chords or no selected formula leaves 2. Otherwise the result is the formula's
    // fields less the optional ones, less one more for No Root, with 2 as the floor: 4 fields, 1
    // optional and No Root give 2.
    int m = 2;
    if (!in.options.IncompleteChords) {
        const int intervals = in.FormulaSelected ? FieldCount(Trim(in.FormulaIntervals), ":") : 0;
        const int optional = in.FormulaSelected ? FieldCount(Trim(in.OptionalIntervals), ":") : 0;
        m = intervals - optional - (in.options.NoRoot ? 1 : 0);
        if (m < 2)
            m = 2;
    }
    return static_cast<int16_t>(m);
}

void GenerateVoicings(const VoicingSearchInputs &in, VoicingResults &out, const SearchHooks &hooks)
{
    Search(in, out, hooks).run();
}

void RunGeneration(FoundationContext &ctx, const ChordRequest &request, const VoicingSearchInputs &in,
                   VoicingResults &out, std::string &CurrentTuningNames, int64_t &Estimate, const SearchHooks &hooks,
                   const GenerationView &view)
{
    // Steps 3 to 12 run only with a tuning selected, while steps 1 and 13 always run.
    StepRunner step(ctx, "frmChordDiagram", "CreateChords");
    ChordDiagramRecord common;
    step(1, [&] {
        out.voicings.VoicingCount = 0;
        out.VoicingCacheCount = 0;
        // The common record's texts are blanked before the tuning texts are filled in, and step 8
        // copies the finished record into the store.
        for (Text50 *t : {&common.Voicing, &common.Intervals, &common.IntervalsShown, &common.SpareText,
                          &common.TuningNames, &common.TuningNotes, &common.TuningName, &common.ChordName})
            *t = "";
    });
    if (request.TuningSelected) {
        step(3, [&] {
            out.voicings.CurrentChordName =
                request.CurrentRoot + request.CurrentChordSymbol + request.SlashText + request.AddedBassNote;
        });
        step(4, [&] {
            CurrentTuningNames = TuningNamesText(request.Tuning, in.NumStrings);
            common.TuningNames = CurrentTuningNames;
        });
        step(5, [&] { common.TuningNotes = TuningNotesText(request.Tuning, in.NumStrings); });
        step(6, [&] { Estimate = EstimateCombinations(in); });
        step(7, [&] {
            // run() returns at once while CancelCG is set, so a cancel left over from an earlier
            // generation is cleared first.
            out.CancelCG = false;
            if (view.started)
                view.started(Estimate);
        });
        step(8, [&] { out.store.reset(common); });
        step(10, [&] { GenerateVoicings(in, out, hooks); });
        step(12, [&] {
            if (view.finished)
                view.finished();
        });
    }
    // Records counted but never written end the list.
    step(13, [&] {
        // Walks down from the last counted record and stops at the first whose voicing is
        // printable; a cancelled generation drops at most one.
        for (int32_t k = out.voicings.VoicingCount; k >= 1; --k) {
            std::string voicing = out.store.read(k).Voicing.trimmed();
            if (!HasNonPrintableChars(voicing))
                break;
            out.voicings.VoicingCount = k - 1;
            if (out.CancelCG)
                break;
        }
    });
}

} // namespace qx

// The real generator against the slow literal search on random instruments,
// tunings, capos, windows, chords and options: the same voicings in the
// same order, the same counts, list and reverse-lookup answer.
//
// The normal run is short, with a fixed seed. A longer run, for example:
//   QX_VOICINGS_ORACLE_CASES=20000 QX_VOICINGS_ORACLE_BUDGET=400000
//   QX_VOICINGS_ORACLE_SEED=7 test_voicings --gtest_filter='VoicingOracle.*'
#include "oracle.h"
#include "voicingtest.h"

#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace qx::test {
namespace {

// An unset or empty variable gives the fallback. Text that atol cannot read gives 0.
long envNumber(const char *name, long fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

// The formulas include one without "1" and one where "8" repeats the root's pitch class (12 % 12 =
// 0).
const char *const kFormulas[] = {
    "1:3:5",        "1:b3:5",        "1:3:5:b7",  "1:3:5:7",
    "1:b3:5:b7",    "1:3:#5",        "1:b3:b5",   "1:5",
    "1:4:5",        "1:3:5:b7:9:13", "1:3:5:6:9", "1:b3:b5:bb7",
    "1:3:5:b7:#9",  "3:5:b7",        "1:2:5",     "1:3:5:b7:9:11:13",
    "1:b3:5:b7:11", "1:3",           "1:8:3:5",   "1:3:b5:b7:b9:#11:b13",
};
// Labels for corrupted table entries and for lead and bass options. Between them they cover all
// twelve pitch classes, so the bass-label search in makeCase always finds one.
const char *const kLabels[] = {"1", "b2", "2", "b3", "3",  "4",  "#4",  "b5",  "5",  "#5", "b6",
                               "6", "b7", "7", "9",  "#9", "11", "#11", "b13", "13", "X",  ""};

struct RandomCase {
    Rig s;
    std::string describe;
};

// v must not be empty, or v.size() − 1 wraps around.
template <class T>
const T &pick(std::mt19937 &rng, const std::vector<T> &v)
{
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
}

// Both ends are included.
int between(std::mt19937 &rng, int a, int b)
{
    return std::uniform_int_distribution<int>(a, b)(rng);
}

bool chance(std::mt19937 &rng, double p)
{
    return std::bernoulli_distribution(p)(rng);
}

// Leaves of the literal search at most (main pass and every muted set).
double work(const VoicingSearchInputs &in)
{
    // The product over the window's strings of (usable entries + 1). For example, strings with 2,
    // 1 and 3 usable entries give 3·2·4 = 24.
    double w = 1;
    const int F = in.FirstFret, L = in.lastFret();
    for (int s = in.LowString; s <= in.HighString; ++s) {
        const auto si = static_cast<size_t>(s);
        int c = 0;
        for (int j = 1; j <= in.ChordData->ChordDataCount[si]; ++j) {
            const double v = Val(in.ChordData->ChordDataFret[si][static_cast<size_t>(j)]);
            // Entries outside the fret window still count when they are 0, the string's first fret
            // or its capo fret. One above the last fret ends the string's scan, since the tables
            // rise by fret.
            if ((v < F || v > L) && v != 0 && v != in.StringFirstFret[si] && v != in.EffectiveCapo[si]) {
                if (v > L)
                    break;
                continue;
            }
            ++c;
        }
        w *= (c + 1);
    }
    return w;
}

RandomCase makeCase(std::mt19937 &rng)
{
    RandomCase rc;
    TestInstrument inst;
    inst.strings = between(rng, 4, 12);
    inst.frets = between(rng, 12, 24);
    inst.open.assign(static_cast<size_t>(inst.strings) + 1, 0);
    int pitch = between(rng, 28, 50);
    // Pitch usually rises 0 to 7 semitones towards string 1, but 10% of steps drop, so the pitch
    // order can differ from string numbering.
    for (int s = inst.strings; s >= 1; --s) {
        inst.open[static_cast<size_t>(s)] = pitch;
        pitch += chance(rng, 0.1) ? -between(rng, 1, 12) : between(rng, 0, 7);
    }
    if (chance(rng, 0.2))
        inst.firstFret[static_cast<size_t>(between(rng, 1, inst.strings))] = static_cast<int16_t>(between(rng, 1, 7));
    inst.bassStrings = chance(rng, 0.05) ? 0 : between(rng, 1, std::min(inst.strings, 4));

    // The name "C" only builds the intervals; the root is redrawn next.
    TestChord c = chord("C", kFormulas[between(rng, 0, static_cast<int>(std::size(kFormulas)) - 1)]);
    c.root = between(rng, 0, 11);
    for (const std::string &l : c.intervals)
        if (chance(rng, 0.3))
            c.optional += (c.optional.empty() ? "" : ":") + l;
    if (chance(rng, 0.2)) {
        c.bassPitch = between(rng, 0, 11);
        for (const std::string &l : c.intervals)
            if (semitonesOf(l) % 12 == c.bassPitch) {
                c.bassLabel = l;
                break;
            }
        // Used when no chord interval has the bass pitch; kLabels always supplies one.
        if (c.bassLabel.empty())
            for (const char *l : kLabels)
                if (*l && std::string(l) != "X" && semitonesOf(l) % 12 == c.bassPitch) {
                    c.bassLabel = l;
                    break;
                }
    }

    StringTable capo{};
    // The same fret either on every string or, for a partial capo, on each string with 60% chance.
    // Entry 0 stays 0.
    if (chance(rng, 0.35)) {
        const int fret = between(rng, 1, 7);
        const bool partial = chance(rng, 0.4);
        for (int s = 1; s <= inst.strings; ++s)
            if (!partial || chance(rng, 0.6))
                capo[static_cast<size_t>(s)] = static_cast<int16_t>(fret);
    }
    const bool wide = chance(rng, 0.6);
    // A wide window runs from string 1 or 2 up to at least the second-highest string; otherwise
    // any range with lo ≤ hi.
    const int lo = wide ? between(rng, 1, 2) : between(rng, 1, inst.strings);
    const int hi = wide ? between(rng, std::max(lo, inst.strings - 1), inst.strings) : between(rng, lo, inst.strings);
    const int span = chance(rng, 0.15) ? between(rng, 7, 10) : between(rng, 1, 6);
    // Keeps first + span − 1 within the neck: 12 frets and span 6 allow a first fret up to 7.
    const int first = between(rng, 1, std::max(1, inst.frets - span + 1));
    rc.s = setup(inst, c, first, span, hi, lo);
    rc.s.capo = capo;
    // The tables must be rebuilt after the capo is replaced, so that frets below the new capo drop
    // out.
    rc.s.refresh();

    // Tables the panel does not make, but the search must take: a string
    // without chord tones, a fret listed twice.
    ChordDataTables &t = *rc.s.tables;
    if (chance(rng, 0.15))
        t.clearString(between(rng, lo, hi));
    if (chance(rng, 0.15)) {
        const auto s = static_cast<size_t>(between(rng, lo, hi));
        const int n = t.ChordDataCount[s];
        if (n > 0 && n < kChordDataEntries) {
            const auto j = static_cast<size_t>(between(rng, 1, n));
            // Shifts entries j..n up by one, so entries j and j+1 share a fret and j gets a random
            // label. With n = 3 and j = 2, entries 3→4 and 2→3 move, then entry 2 is relabelled.
            // Because j ≥ 1, the size_t loop cannot wrap, and n < kChordDataEntries keeps index n
            // + 1 in range.
            for (size_t k = static_cast<size_t>(n); k >= j; --k) {
                t.ChordDataFret[s][k + 1] = t.ChordDataFret[s][k];
                t.ChordDataLabel[s][k + 1] = t.ChordDataLabel[s][k];
            }
            t.ChordDataLabel[s][j] = kLabels[between(rng, 0, static_cast<int>(std::size(kLabels)) - 1)];
            t.ChordDataCount[s] = static_cast<int16_t>(n + 1);
        }
    }

    VoicingSearchInputs &in = rc.s.in;
    VoicingOptions &o = in.options;
    o = VoicingOptions{};
    // Either a random mix of filters (25%) or a single mode, with complete chords taking three of
    // the eight slots.
    if (chance(rng, 0.25)) {
        o.CompleteChords = chance(rng, 0.5);
        o.NoRoot = chance(rng, 0.3);
        o.No3rd = chance(rng, 0.3);
        o.No5th = chance(rng, 0.3);
        o.IncompleteChords = chance(rng, 0.3);
    } else {
        o.CompleteChords = false;
        switch (between(rng, 0, 7)) {
        case 0:
        case 1:
        case 2: o.CompleteChords = true; break;
        case 3: o.NoRoot = true; break;
        case 4: o.No3rd = true; break;
        case 5: o.No5th = true; break;
        case 6: o.No3rd = o.No5th = true; break;
        default: o.IncompleteChords = true; break;
        }
    }
    o.Corewise = chance(rng, 0.6);
    o.Open = chance(rng, 0.7);
    o.Muted = chance(rng, 0.7);
    // Mostly a chord interval, sometimes any label, "X" included, so options can name tones the
    // chord lacks.
    auto someLabel = [&]() -> std::string {
        if (chance(rng, 0.9))
            return pick(rng, c.intervals);
        return kLabels[between(rng, 0, static_cast<int>(std::size(kLabels)) - 1)];
    };
    if (chance(rng, 0.25)) {
        o.BassRoot[static_cast<size_t>(between(rng, 0, 11))] = true;
        o.BassInterval = chance(rng, 0.2) ? "/" + c.bassLabel : someLabel();
    }
    if (chance(rng, 0.25)) {
        o.LeadTone[static_cast<size_t>(between(rng, 0, 11))] = true;
        o.LeadInterval = someLabel();
    }
    in.FormulaSelected = chance(rng, 0.9);
    if (chance(rng, 0.05))
        in.FretboardIntervals.push_back(pick(rng, c.intervals));
    if (chance(rng, 0.03))
        in.FretboardIntervals.clear();
    // Either one column of rows just under the int16_t maximum or a small grid of at most 3 by 8.
    if (chance(rng, 0.2)) {
        in.DiagramCols = 1;
        in.DiagramRows = static_cast<int16_t>(32766 - between(rng, 1, 300));
    } else {
        in.DiagramRows = static_cast<int16_t>(between(rng, 1, 3));
        in.DiagramCols = static_cast<int16_t>(between(rng, 1, 8));
    }
    // The window is printed high string first.
    rc.describe = "strings " + std::to_string(inst.strings) + " window " + std::to_string(hi) + ".." +
                  std::to_string(lo) + " frets " + std::to_string(first) + "+" + std::to_string(span) + " formula " +
                  in.FormulaIntervals;
    return rc;
}

struct Outcome {
    std::vector<std::string> voicings, intervals, cacheV, cacheI;
    int32_t count = 0;
    int16_t cache = 0;
    bool cancel = false, findMatch = false;
    int32_t findIndex = 0;
    // Member-wise comparison, so order, text and counts must all agree.
    bool operator==(const Outcome &) const = default;
};

Outcome outcomeOf(const Outputs &run)
{
    Outcome o;
    o.count = run.voicings.VoicingCount;
    for (int32_t k = 1; k <= run.store.size(); ++k) {
        o.voicings.push_back(run.store.isWritten(k) ? run.store.read(k).Voicing.trimmed() : "<none>");
        o.intervals.push_back(run.store.isWritten(k) ? run.store.read(k).IntervalsShown.trimmed() : "<none>");
    }
    o.cache = run.cacheCount;
    for (int q = 1; q <= run.cacheCount; ++q) {
        o.cacheV.push_back(run.voicings.VoicingList[static_cast<size_t>(q)]);
        o.cacheI.push_back(run.voicings.VoicingIntervals[static_cast<size_t>(q)]);
    }
    o.cancel = run.cancel;
    o.findMatch = run.findMatch;
    o.findIndex = run.findIndex;
    return o;
}

void compareOn(long cases, double budget, unsigned seed)
{
    std::mt19937 rng(seed);
    long done = 0, withVoicings = 0, capped = 0;
    long long evaluations = 0;
    while (done < cases) {
        RandomCase rc = makeCase(rng);
        // Cases whose literal search would exceed the budget are redrawn without counting towards
        // cases.
        if (work(rc.s.in) > budget)
            continue;
        ++done;
        const bool request = chance(rng, 0.3);
        // The find string is either this fixed text or, 80% of the time when the probe run found
        // any, one of its voicings chosen at random.
        std::string wanted = ":1-1";
        if (request) {
            Outputs probe;
            generate(rc.s.in, probe);
            if (probe.store.size() > 0 && chance(rng, 0.8))
                wanted = probe.store.read(between(rng, 1, probe.store.size())).Voicing.trimmed();
        }
        Outputs fast, slow;
        // Both runs get the same find request, so findMatch and findIndex can be compared.
        fast.findMatch = slow.findMatch = request;
        fast.findStr = slow.findStr = wanted;
        generate(rc.s.in, fast);
        Oracle oracle(rc.s.in, slow.results);
        oracle.GenerateVoicings();
        evaluations += oracle.evaluations();
        const Outcome a = outcomeOf(fast), b = outcomeOf(slow);
        if (!(a == b)) {
            const VoicingSearchInputs &in = rc.s.in;
            const VoicingOptions &o = in.options;
            std::string tables;
            // Dumps every string's table from the highest number down, to reproduce the case by
            // hand.
            for (int str = in.NumStrings; str >= 1; --str) {
                tables += "\n  string " + std::to_string(str) + " first fret " +
                          std::to_string(in.StringFirstFret[static_cast<size_t>(str)]) + " capo " +
                          std::to_string(in.EffectiveCapo[static_cast<size_t>(str)]) + ":";
                for (int j = 1; j <= in.ChordData->ChordDataCount[static_cast<size_t>(str)]; ++j)
                    tables += " " + in.ChordData->ChordDataFret[static_cast<size_t>(str)][static_cast<size_t>(j)] +
                              "=" + in.ChordData->ChordDataLabel[static_cast<size_t>(str)][static_cast<size_t>(j)];
            }
            std::string shown, order;
            for (const std::string &l : in.FretboardIntervals)
                shown += ":" + l;
            for (int j = 1; j <= in.NumStrings; ++j)
                order += " " + std::to_string(in.LowToHighStrings[static_cast<size_t>(j)]);
            ADD_FAILURE() << "case " << done << " (" << rc.describe << ") differs: generator " << a.count
                          << " voicings, literal search " << b.count << "\n complete " << o.CompleteChords
                          << " corewise " << o.Corewise << " incomplete " << o.IncompleteChords << " noroot "
                          << o.NoRoot << " no3 " << o.No3rd << " no5 " << o.No5th << " open " << o.Open << " muted "
                          << o.Muted << " bass " << o.BassInterval << " lead " << o.LeadInterval << " selected "
                          << in.FormulaSelected << " optional " << in.OptionalIntervals << " shown " << shown
                          << " addedbass " << in.AddedBassActive << " bassstrings " << in.BassStringCount << " order"
                          << order << " rows " << in.DiagramRows << " cols " << in.DiagramCols << tables;
            EXPECT_EQ(a.voicings, b.voicings);
            EXPECT_EQ(a.intervals, b.intervals);
            EXPECT_EQ(a.cacheV, b.cacheV);
            EXPECT_EQ(a.cache, b.cache);
            EXPECT_EQ(a.cancel, b.cancel);
            EXPECT_EQ(a.findMatch, b.findMatch);
            EXPECT_EQ(a.findIndex, b.findIndex);
            // Stops at the first differing case; the rest would not add information.
            return;
        }
        // Tallies for the coverage checks that follow the loop.
        withVoicings += a.count > 0 ? 1 : 0;
        capped += a.cancel ? 1 : 0;
    }
    // The cases must exercise the search, not only empty results.
    EXPECT_GT(withVoicings, cases / 4);
    EXPECT_GT(evaluations, 300000);
    EXPECT_GT(capped, 0);
    std::printf("[ oracle ] %ld cases, %ld with voicings, %ld reached the cap, %lld combinations evaluated\n", done,
                withVoicings, capped, evaluations);
}

TEST(VoicingOracle, RandomCasesMatchTheLiteralSearch)
{
    // Defaults: 1200 cases, 20000 leaves per case and a fixed seed, so ordinary runs repeat
    // exactly.
    compareOn(envNumber("QX_VOICINGS_ORACLE_CASES", 1200),
              static_cast<double>(envNumber("QX_VOICINGS_ORACLE_BUDGET", 20000)),
              static_cast<unsigned>(envNumber("QX_VOICINGS_ORACLE_SEED", 20240314)));
}

// The known cases of the hand-worked tests, through the literal search too.
TEST(VoicingOracle, HandCasesMatch)
{
    // Hand-worked setups, the last with optional intervals "5:9".
    Rig cases[] = {setup(guitar(), chord("C", "1:3:5"), 1, 3), setup(ukulele(), chord("C", "1:3:5"), 3, 3),
                   setup(banjo5(), chord("G", "1:3:5"), 1, 4),
                   setup(guitar(), chord("C", "1:3:5:b7:9:13", "5:9"), 1, 5)};
    for (Rig &s : cases) {
        Outputs fast, slow;
        generate(s.in, fast);
        Oracle(s.in, slow.results).GenerateVoicings();
        EXPECT_EQ(outcomeOf(fast), outcomeOf(slow));
    }
}

} // namespace
} // namespace qx::test

/*
 * Searches the chord-tone tables depth first for rising scale patterns. prepare reads each
 * string's tones once into Tone records holding pitch, range flag, token, kind and required-tone
 * bits. walk then goes from the high string number down, and pick decides, tone by tone, whether
 * to leave each one out or take it. evaluate turns each finished path into a voicing for the list.
 * Every node passes through step, which counts it against the budget, times the yields and polls
 * the cancel flag; once m_stop is set, every open level unwinds. run sets the per-run pointers,
 * which hold only while it runs.
 */
#include "scales/neck/patternsearch.h"

#include "foundation/numbers.h"
#include "foundation/tunings.h"
#include "theory/voicingtext.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace qx {

namespace {

} // namespace

bool ScalePatternList::holds(const std::string &voicing) const
{
    for (const ScalePattern &p : patterns)
        if (p.Voicing == voicing)
            return true;
    return false;
}

void ScalePatternList::add(const ScalePattern &p)
{
    // At 50 entries the oldest ten are erased, leaving 40 before the append; holds sees only what
    // remains, so an erased pattern can be added again.
    if (static_cast<int>(patterns.size()) >= kPatternListSize)
        patterns.erase(patterns.begin(), patterns.begin() + 10);
    patterns.push_back(p);
}

void ScalePatternSearch::prepare()
{
    const PatternSearchInput &in = *m_in;
    const std::string optional = ":" + Trim(in.optionalIntervals) + ":";
    std::vector<std::string> need;
    m_need = 0;
    uint32_t optionalBits = 0;
    // One bit per required tone, capped at 32 by the mask width. With tones 1, 3, 5 and optional
    // ":5:", m_need ends with bits 0 and 1 only.
    for (size_t k = 0; k < in.requiredTones.size() && k < 32; ++k) {
        need.push_back(Trim(in.requiredTones[k]));
        m_need |= 1u << k;
        if (optional.find(":" + need.back() + ":") != std::string::npos)
            optionalBits |= 1u << k;
    }
    m_need &= ~optionalBits; // tones the formula may leave out count as there
    for (int t = 0; t < static_cast<int>(m_tones.size()); ++t) {
        std::vector<Tone> &tones = m_tones[static_cast<size_t>(t)];
        tones.clear();
        // Only strings 1 to kChordDataStrings - 1 get tones; slot 0 and any above stay empty, so
        // pick takes nothing there.
        if (t < 1 || t >= kChordDataStrings)
            continue;
        const auto k = static_cast<size_t>(t);
        const int count = std::min<int>(in.chordData->ChordDataCount[k], kChordDataEntries);
        // Table entries are 1-based, and the count is capped at kChordDataEntries.
        for (int j = 1; j <= count; ++j) {
            const std::string &fretText = in.chordData->ChordDataFret[k][static_cast<size_t>(j)];
            Tone tone;
            const int f = std::atoi(fretText.c_str());
            // A tone on the capo fret or the string's first fret passes like an open string
            // whatever the range, and its token writes fret 0.
            const bool capoOrFirst = f == in.effectiveCapo[k] || f == in.stringFirstFret[k];
            tone.allowed = f >= 0 && (f == 0 || capoOrFirst || (f >= in.fromFret && f <= in.toFret));
            tone.pitch = in.tuning->Notes[k] + f;
            tone.label = in.chordData->ChordDataLabel[k][static_cast<size_t>(j)];
            tone.token = std::string(":") + HexDigitOf(t) + (capoOrFirst ? std::string("0") : Trim(fretText));
            // "1" is a root and a label starting with '/' an added bass; the kind of the first
            // tone taken decides evaluate's start checks.
            tone.kind = tone.label == "1" ? 1 : (tone.label.rfind('/', 0) == 0 ? 2 : 3);
            for (size_t n = 0; n < need.size(); ++n)
                if (tone.label == need[n])
                    tone.bits |= 1u << n;
            tones.push_back(std::move(tone));
        }
    }
}

PatternSearchResult ScalePatternSearch::run(const PatternSearchInput &in, ScalePatternList &list,
                                            const std::atomic<bool> &cancel, const Yield &yield)
{
    // A call made while a run is under way returns refused and leaves the list and all state
    // alone.
    if (m_running)
        return PatternSearchResult{0, false, false, true};
    // Without a set clock, a steady clock counting from this first run is made once and kept for
    // later runs.
    if (!m_clock) {
        const auto start = std::chrono::steady_clock::now();
        m_clock = [start] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
    }
    m_running = true;
    m_in = &in;
    m_list = &list;
    m_cancel = &cancel;
    m_yield = &yield;
    m_result = {};
    m_stop = false;
    m_lastYield = m_clock();
    // The list is emptied first, so no pattern of an earlier run survives; with no chord data or
    // tuning it stays empty.
    list.patterns.clear();
    list.candidates = 0;
    m_path.clear();
    if (in.chordData && in.tuning) {
        prepare();
        // lastPitch -1 lets any tone of pitch 0 or more be the first taken.
        walk(std::min(in.highString, kMaxStrings), -1, 0, 0);
    }
    // A run ended by the budget is not reported as cancelled even if the flag was set too.
    m_result.cancelled = cancel.load() && !m_result.budgetReached;
    m_running = false;
    return m_result;
}

// One step of the walk: counts it, yields when the time has come; false
// when the walk is to end.
bool ScalePatternSearch::step()
{
    if (m_stop)
        return false;
    // The budget is checked before counting, so nodes never exceeds m_budget.
    if (m_result.nodes >= m_budget) {
        m_result.budgetReached = true;
        m_stop = true;
        return false;
    }
    ++m_result.nodes;
    const double now = m_clock();
    // Yields follow the clock, not the step count: a step 30 ms after the last yield calls the
    // callback and resets the mark.
    if (now - m_lastYield >= kPatternYieldMs) {
        m_lastYield = now;
        if (*m_yield)
            (*m_yield)(*m_list, m_result.nodes);
    }
    if (m_cancel->load()) {
        m_stop = true;
        return false;
    }
    return true;
}

void ScalePatternSearch::walk(int t, int lastPitch, uint32_t have, int first)
{
    if (!step())
        return;
    const PatternSearchInput &in = *m_in;
    // Past the window's lowest string, or below string 1, the path is complete.
    if (t < in.lowString || t < 1) {
        evaluate(have, first);
        return;
    }
    // A muted string is recorded as (t, -1), which evaluate writes as -1 and X; the pitch to beat
    // carries over unchanged.
    if (t < static_cast<int>(in.muted.size()) && in.muted[static_cast<size_t>(t)]) {
        m_path.emplace_back(t, -1);
        walk(t - 1, lastPitch, have, first);
        m_path.pop_back();
        return;
    }
    pick(t, 0, lastPitch, have, first);
}

// Tones of string t from index j on: each left out, or taken when it lies
// in the range and rises.
void ScalePatternSearch::pick(int t, size_t j, int lastPitch, uint32_t have, int first)
{
    if (!step())
        return;
    const std::vector<Tone> &tones = m_tones[static_cast<size_t>(t)];
    if (j >= tones.size()) {
        walk(t - 1, lastPitch, have, first);
        return;
    }
    // Leaving tone j out is tried before taking it; both branches go on at j + 1, so one string
    // can give several tones as long as each rises.
    pick(t, j + 1, lastPitch, have, first);
    const Tone &tone = tones[j];
    // m_stop is checked again because the leave-out branch may have ended the walk.
    if (!tone.allowed || tone.pitch <= lastPitch || m_stop)
        return;
    m_path.emplace_back(t, static_cast<int>(j));
    // first keeps the kind of the first tone taken on the path, and have gathers the required
    // tones met so far.
    pick(t, j + 1, tone.pitch, have | tone.bits, first ? first : tone.kind);
    // Popping restores m_path for the remaining branches of the backtracking.
    m_path.pop_back();
}

void ScalePatternSearch::evaluate(uint32_t have, int first)
{
    const PatternSearchInput &in = *m_in;
    if (in.addedBassActive && first != 2)
        return; // an added bass must sound on the first string played
    // Every required tone not listed as optional must be among those taken, and the first tone
    // taken must be a root; an empty required list keeps nothing.
    if (in.requiredTones.empty() || (have & m_need) != m_need || first != 1)
        return;
    std::string voicing, intervals;
    // m_path is in walk order, high string number to low, and builds the voicing and the interval
    // labels side by side.
    for (const auto &[t, j] : m_path) {
        if (j < 0) {
            voicing += std::string(":") + HexDigitOf(t) + "-1";
            intervals += ":X";
        } else {
            const Tone &tone = m_tones[static_cast<size_t>(t)][static_cast<size_t>(j)];
            voicing += tone.token;
            intervals += ":" + tone.label;
        }
    }
    NormaliseVoicingFields(voicing, in.numStrings);
    // candidates counts only patterns actually added, after the duplicate check.
    if (voicing.empty() || m_list->holds(voicing))
        return;
    ++m_list->candidates;
    m_list->add({voicing, intervals});
}

} // namespace qx

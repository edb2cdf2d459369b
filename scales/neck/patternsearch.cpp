#include "scales/neck/patternsearch.h"

#include "foundation/tunings.h"
#include "theory/voicingtext.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace qx {

namespace {

std::string trimmed(const std::string &s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::vector<std::string> fields(const std::string &text)
{
    std::vector<std::string> out;
    size_t pos = !text.empty() && text.front() == ':' ? 1 : 0;
    while (pos <= text.size()) {
        const size_t colon = text.find(':', pos);
        const size_t end = colon == std::string::npos ? text.size() : colon;
        if (end == pos && colon == std::string::npos)
            break;
        out.push_back(text.substr(pos, end - pos));
        if (colon == std::string::npos)
            break;
        pos = colon + 1;
    }
    return out;
}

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
    if (static_cast<int>(patterns.size()) >= kPatternListSize)
        patterns.erase(patterns.begin(), patterns.begin() + 10);
    patterns.push_back(p);
}

int ScalePatternSearch::entries(int string) const
{
    if (string < 1 || string >= kChordDataStrings)
        return 0;
    return std::min<int>(m_in->chordData->ChordDataCount[static_cast<size_t>(string)], kChordDataEntries);
}

PatternSearchResult ScalePatternSearch::run(const PatternSearchInput &in, ScalePatternList &list,
                                            const std::atomic<bool> &cancel, const Yield &yield)
{
    if (m_running)
        return PatternSearchResult{0, false, false, true};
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
    list.patterns.clear();
    list.candidates = 0;
    if (in.chordData && in.tuning)
        walk(std::min(in.highString, kMaxStrings), std::string(), std::string(), -1);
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
    if (m_result.nodes >= m_budget) {
        m_result.budgetReached = true;
        m_stop = true;
        return false;
    }
    ++m_result.nodes;
    const double now = m_clock();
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

void ScalePatternSearch::walk(int t, const std::string &voicing, const std::string &intervals, int lastPitch)
{
    if (!step())
        return;
    const PatternSearchInput &in = *m_in;
    if (t < in.lowString || t < 1) {
        evaluate(voicing, intervals);
        return;
    }
    if (t < static_cast<int>(in.muted.size()) && in.muted[static_cast<size_t>(t)]) {
        walk(t - 1, voicing + ":" + HexDigitOf(t) + "-1", intervals + ":X", lastPitch);
        return;
    }
    pick(t, 1, voicing, intervals, lastPitch);
}

// Tones of string t from entry j on: each left out, or taken when it lies
// in the range and rises.
void ScalePatternSearch::pick(int t, int j, const std::string &voicing, const std::string &intervals, int lastPitch)
{
    if (!step())
        return;
    if (j > entries(t)) {
        walk(t - 1, voicing, intervals, lastPitch);
        return;
    }
    pick(t, j + 1, voicing, intervals, lastPitch);
    const PatternSearchInput &in = *m_in;
    const auto k = static_cast<size_t>(t);
    const std::string &fretText = in.chordData->ChordDataFret[k][static_cast<size_t>(j)];
    const int f = std::atoi(fretText.c_str());
    const bool capoOrFirst = f == in.effectiveCapo[k] || f == in.stringFirstFret[k];
    if (f < 0 || (f != 0 && !capoOrFirst && (f < in.fromFret || f > in.toFret)))
        return;
    const int pitch = in.tuning->Notes[k] + f;
    if (pitch <= lastPitch)
        return;
    pick(t, j + 1, voicing + ":" + HexDigitOf(t) + (capoOrFirst ? std::string("0") : trimmed(fretText)),
         intervals + ":" + in.chordData->ChordDataLabel[k][static_cast<size_t>(j)], pitch);
}

void ScalePatternSearch::evaluate(std::string voicing, std::string intervals)
{
    const PatternSearchInput &in = *m_in;
    const std::vector<std::string> labels = fields(intervals);
    std::string firstSounding;
    for (const std::string &l : labels) {
        if (l != "X") {
            firstSounding = l;
            break;
        }
    }
    if (in.addedBassActive && firstSounding.rfind('/', 0) != 0)
        return; // an added bass must sound on the first string played
    const std::string have = trimmed(intervals) + ":";
    const std::string optional = ":" + trimmed(in.optionalIntervals) + ":";
    bool all = !in.requiredTones.empty();
    for (const std::string &tone : in.requiredTones) {
        const std::string needle = ":" + trimmed(tone) + ":";
        if (have.find(needle) == std::string::npos && optional.find(needle) == std::string::npos) {
            all = false;
            break;
        }
    }
    const bool qualifies = all && firstSounding == "1";
    NormaliseVoicingFields(voicing, in.numStrings);
    if (!qualifies || voicing.empty() || intervals.empty() || m_list->holds(voicing))
        return;
    ++m_list->candidates;
    m_list->add({voicing, intervals});
}

} // namespace qx

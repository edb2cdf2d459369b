// The scale pattern search: one note after another, rising in pitch, across
// the strings of the chord generation window (from its highest string
// number to its lowest), from the chord-tone tables: on each string any of
// its tones in the fret range, each above the one before.
// Patterns that hold every required tone and start on the root are kept,
// at most 50 (a full list keeps its newest 40 and appends). The walk counts
// its steps against a budget, yields every 25 ms of work (not per step) and
// ends within one yield of a cancel request.
#pragma once

#include "foundation/instruments.h"
#include "theory/chorddata.h"

#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace qx {

struct TuningRecord;

inline constexpr long kPatternNodeBudget = 1000000;
inline constexpr int kPatternListSize = 50;
inline constexpr int kPatternYieldMs = 25;

struct ScalePattern {
    std::string Voicing;
    std::string Intervals;
};

struct ScalePatternList {
    std::string ChordName;   // entry 0: the name of the search
    std::string TuningNames; // and its tuning
    std::vector<ScalePattern> patterns;
    long candidates = 0;
    bool holds(const std::string &voicing) const;
    // Appends; a full list first drops its oldest ten.
    void add(const ScalePattern &p);
};

struct PatternSearchInput {
    const ChordDataTables *chordData = nullptr;
    const TuningRecord *tuning = nullptr;
    int numStrings = 6;
    int highString = 6; // the chord generation window's strings, walked from high to low number
    int lowString = 1;
    int fromFret = 1, toFret = 4;
    StringTable effectiveCapo{};
    StringTable stringFirstFret{};
    std::array<bool, 13> muted{};
    std::vector<std::string> requiredTones; // the formula's interval labels
    std::string optionalIntervals;          // ":"-list of tones that may be left out
    bool addedBassActive = false;
};

struct PatternSearchResult {
    long nodes = 0;
    bool budgetReached = false;
    bool cancelled = false;
    bool refused = false; // a search was already running
};

class ScalePatternSearch {
public:
    using Clock = std::function<double()>; // milliseconds
    using Yield = std::function<void(const ScalePatternList &, long nodes)>;

    explicit ScalePatternSearch(long budget = kPatternNodeBudget) : m_budget(budget) {}
    // The clock the yields are timed by (a steady clock unless set).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    bool running() const { return m_running; }

    PatternSearchResult run(const PatternSearchInput &in, ScalePatternList &list, const std::atomic<bool> &cancel,
                            const Yield &yield);

private:
    bool step();
    // A tone of the tables, read once per search.
    struct Tone {
        int pitch = 0;
        bool allowed = false;
        uint32_t bits = 0; // the required tones it is
        int kind = 0;      // 1 root, 2 added bass, 3 other
        std::string token, label;
    };
    void prepare();
    void walk(int string, int lastPitch, uint32_t have, int first);
    void pick(int string, size_t entry, int lastPitch, uint32_t have, int first);
    void evaluate(uint32_t have, int first);

    std::array<std::vector<Tone>, 13> m_tones;
    uint32_t m_need = 0;
    // The tones of the run under way: (string, index) or (string, -1) when muted.
    std::vector<std::pair<int, int>> m_path;

    long m_budget;
    Clock m_clock;
    bool m_running = false;
    // The present run.
    const PatternSearchInput *m_in = nullptr;
    ScalePatternList *m_list = nullptr;
    const std::atomic<bool> *m_cancel = nullptr;
    const Yield *m_yield = nullptr;
    PatternSearchResult m_result;
    bool m_stop = false;
    double m_lastYield = 0;
};

} // namespace qx

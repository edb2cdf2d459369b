// The slow search the real generator is checked against: the search and
// evaluation written out step by step on texts, one text prefix per string,
// every combination evaluated, nothing pruned. Where the plain reading
// gives a wrong result it follows the corrections the program makes:
// repeats are looked for among every voicing of the run, root, 3rd and 5th
// are classed by degree, an added-bass label "/x" counts as the tone x when
// the tones present are counted, the voicing cap is fixed when the run
// starts and reached when the count gets to it, and "No Root" with no
// chord tone shown accepts nothing.
#pragma once

#include "voicings/voicingsearch.h"

#include <set>
#include <string>

namespace qx::test {

class Oracle {
public:
    Oracle(const VoicingSearchInputs &in, VoicingResults &out) : m_in(in), m_out(out) {}
    void GenerateVoicings();
    // Combinations evaluated.
    long long evaluations() const { return m_evaluations; }

private:
    const VoicingSearchInputs &m_in;
    VoicingResults &m_out;
    std::string m_upperV, m_upperI, m_lowerV, m_lowerI;
    bool m_muted[13]{};
    std::set<std::string> m_seen;
    int32_t m_cap = 0;
    long long m_evaluations = 0;

    int n(int s) const;
    void SearchStringFrets(int s, int lo, int F, int L, int n, std::string voicing, std::string intervals);
    void GenerateMutedPatterns(int start, int lo, int hi, int m, int F, int L);
    void EvaluateVoicing(std::string voicing, std::string intervals);
};

} // namespace qx::test

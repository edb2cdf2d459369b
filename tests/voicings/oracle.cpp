/*
 * Enumerates chord voicings from the per-string chord tone tables in m_in and records the accepted
 * ones in m_out. GenerateVoicings fixes muted text for strings outside HighString..LowString.
 * SearchStringFrets then walks the window from the highest string number down, taking one
 * in-window fret per string. If muting is allowed, GenerateMutedPatterns repeats that walk for
 * each set of muted strings that still leaves the minimum number sounding. Every finished
 * combination goes to EvaluateVoicing, which applies the open-string, added-bass, completeness,
 * bass and lead rules. It then drops repeats through m_seen and stores the survivors in the count,
 * the rolling list and the record store.
 */
#include "oracle.h"

#include "theory/naming.h"
#include "theory/voicingtext.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

namespace qx::test {

namespace {

// Strings 10 to 12 become A to C, so every string is one character in a voicing, as in ":C-1".
std::string digit(int s)
{
    return std::string(1, HexDigitOf(s));
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// A string index outside the tables gives 0 entries, and counts are clamped to
// 0..kChordDataEntries, so the fret loop never reads past a row.
int Oracle::n(int s) const
{
    if (s < 0 || s >= kChordDataStrings)
        return 0;
    const int count = m_in.ChordData->ChordDataCount[static_cast<size_t>(s)];
    return count < 0 ? 0 : (count > kChordDataEntries ? kChordDataEntries : count);
}

void Oracle::GenerateVoicings()
{
    const int N = m_in.NumStrings;
    const int F = m_in.FirstFret;
    const int L = m_in.FirstFret + m_in.Span - 1;
    const int hi = m_in.HighString;
    const int lo = m_in.LowString;
    // At most 12 strings, because each string number must fit one hex digit.
    if (N < 1 || N > 12 || lo < 1 || hi > N || lo > hi)
        return;
    // For example, one row of five diagrams gives 32767 - 5 * 2 = 32757.
    m_cap = 32767 - m_in.DiagramCols * (m_in.DiagramRows + 1);

    // m is the least number of sounding strings a muting pattern must leave. For example, formula
    // "1:3:5:b7:9:13" with optional "5:9" gives 6 - 2 = 4, and 3 with NoRoot; the result is never
    // below 2.
    int m = 2;
    if (!m_in.options.IncompleteChords) {
        const int count = m_in.FormulaSelected ? FieldCount(Trim(m_in.FormulaIntervals), ":") : 0;
        const int optional = m_in.FormulaSelected ? FieldCount(Trim(m_in.OptionalIntervals), ":") : 0;
        m = count - optional - (m_in.options.NoRoot ? 1 : 0);
        if (m < 2)
            m = 2;
    }
    for (bool &b : m_muted)
        b = false;
    // Strings numbered above HighString come first in the text, from N down, so the fixed prefix
    // keeps the high-to-low order.
    for (int s = N; s >= hi + 1; --s) {
        m_upperI += ":X";
        m_upperV += ":" + digit(s) + "-1";
    }
    for (int s = lo - 1; s >= 1; --s) {
        m_lowerI += ":X";
        m_lowerV += ":" + digit(s) + "-1";
    }
    // The first pass mutes no string inside the window.
    SearchStringFrets(hi, lo, F, L, n(hi), "", "");
    if (m_in.options.Muted)
        GenerateMutedPatterns(lo, lo, hi, m, F, L);

    // The newest voicings as the run would have kept them are already in
    // the list; nothing else to do.
}

// Depth-first over strings s down to lo, where n is the entry count of string s. The texts are
// passed by value, so each branch extends its own copy.
void Oracle::SearchStringFrets(int s, int lo, int F, int L, int n, std::string voicing, std::string intervals)
{
    if (m_out.CancelCG)
        return;
    if (s < lo) {
        EvaluateVoicing(voicing, intervals);
        return;
    }
    const ChordDataTables &t = *m_in.ChordData;
    const auto si = static_cast<size_t>(s);
    // A string whose first entry is "-1" has no chord tones; it and any string muted in the
    // current pattern contribute "-1" and the label X.
    if (Trim(t.ChordDataFret[si][1]) == "-1" || m_muted[si]) {
        SearchStringFrets(s - 1, lo, F, L, this->n(s - 1), voicing + ":" + digit(s) + "-1", intervals + ":X");
        return;
    }
    for (int j = 1; j <= n; ++j) {
        const std::string &fret = t.ChordDataFret[si][static_cast<size_t>(j)];
        const double v = Val(fret);
        // Fret 0, the string's first fret and the capo fret pass even outside the window. The
        // first entry past L ends this string's loop, and later entries are not tried.
        if ((v < F || v > L) && v != 0 && v != m_in.StringFirstFret[si] && v != m_in.EffectiveCapo[si]) {
            if (v > L)
                return;
            continue;
        }
        // The capo fret and the string's first fret are written "0", so two entries can give the
        // same voicing text; m_seen removes the repeat.
        const std::string text = (v == m_in.EffectiveCapo[si] || v == m_in.StringFirstFret[si]) ? std::string("0")
                                                                                                : Trim(fret);
        SearchStringFrets(s - 1, lo, F, L, this->n(s - 1), voicing + ":" + digit(s) + text,
                          intervals + ":" + Trim(t.ChordDataLabel[si][static_cast<size_t>(j)]));
        if (m_out.CancelCG)
            return;
    }
}

// Each call sets one string at or after start and recurses on later strings, so every nonempty set
// of muted strings in lo..hi is visited exactly once. A set is searched only if it leaves at least
// m strings sounding; for four strings and m 2, at most two are muted.
void Oracle::GenerateMutedPatterns(int start, int lo, int hi, int m, int F, int L)
{
    for (int i = start; i <= hi; ++i) {
        m_muted[i] = true;
        int count = 0;
        for (int s = lo; s <= hi; ++s)
            count += m_muted[s] ? 1 : 0;
        if (count <= (hi - lo + 1) - m)
            SearchStringFrets(hi, lo, F, L, n(hi), "", "");
        GenerateMutedPatterns(i + 1, lo, hi, m, F, L);
        m_muted[i] = false;
    }
}

void Oracle::EvaluateVoicing(std::string voicing, std::string intervals)
{
    ++m_evaluations;
    const VoicingOptions &o = m_in.options;
    const int N = m_in.NumStrings;
    // With the fixed prefix and suffix added, both texts cover all N strings, highest number
    // first, each behind a colon.
    intervals = m_upperI + intervals + m_lowerI;
    voicing = m_upperV + voicing + m_lowerV;

    // A two-character token is a string digit plus fret 0. Fret 10 on string 1 is "110", three
    // characters, so it is not open.
    if (!o.Open) {
        for (const std::string &token : SplitText(voicing, ":"))
            if (token.size() == 2 && token[1] == '0')
                return;
    }
    for (int s = m_in.LowString; s <= m_in.HighString; ++s)
        if (!contains(voicing, ":" + digit(s)))
            return;

    const auto &fi = m_in.FretboardIntervals;
    const int count = static_cast<int>(fi.size());
    std::vector<bool> present(static_cast<size_t>(count) + 1, false);

    // The leading colon makes field 1 empty, so string N is field 2 and string s is field N - s +
    // 2; for N 6, string 1 is field 7.
    auto labelOf = [&](int s) { return GetField(intervals, N - s + 2, ":"); };
    const int bassStrings = std::min<int>(m_in.BassStringCount, N);
    // Walking up from the lowest-pitched string, the first sounding bass string must carry a "/"
    // label. If every bass string is silent, the voicing is rejected.
    if (m_in.AddedBassActive) {
        bool found = false;
        for (int j = 1; j <= bassStrings; ++j) {
            const std::string label = labelOf(m_in.LowToHighStrings[static_cast<size_t>(j)]);
            if (label == "X")
                continue;
            if (label.empty() || label[0] != '/')
                return;
            found = true;
            break;
        }
        if (!found)
            return;
    }

    // An added-bass label counts as the tone it marks.
    std::string tones;
    const std::vector<std::string> pieces = SplitText(intervals, ":");
    for (size_t p = 1; p < pieces.size(); ++p) { // piece 0 is the empty text before the first ":"
        const std::string &l = pieces[p];
        tones += ":";
        tones += (!l.empty() && l[0] == '/') ? l.substr(1) : l;
    }
    // Colons on both sides make this a whole-label match, so "1" is not found inside "13".
    for (int k = 1; k <= count; ++k)
        present[static_cast<size_t>(k)] = contains(tones + ":", ":" + Trim(fi[static_cast<size_t>(k - 1)]) + ":");

    auto label = [&](int k) -> const std::string & { return fi[static_cast<size_t>(k - 1)]; };
    auto optionalHolds = [&](int k) { return contains(":" + m_in.OptionalIntervals + ":", ":" + label(k) + ":"); };
    const bool corewise = o.Corewise && m_in.FormulaSelected;
    bool ok = false;
    // Optional tones count as present, and an empty formula never passes.
    if (o.CompleteChords) {
        if (corewise)
            for (int k = 1; k <= count; ++k)
                if (optionalHolds(k))
                    present[static_cast<size_t>(k)] = true;
        ok = count > 0;
        for (int k = 1; k <= count; ++k)
            ok = ok && present[static_cast<size_t>(k)];
    } else {
        ok = false;
        // Only the first optional tone is marked present. If label 1 is a root label, the root
        // must be silent; otherwise it must sound.
        if (o.NoRoot) {
            if (count == 0) {
                ok = false;
            } else {
                if (corewise)
                    for (int k = 1; k <= count; ++k)
                        if (optionalHolds(k)) {
                            present[static_cast<size_t>(k)] = true;
                            break;
                        }
                ok = IsRootLabel(label(1)) ? !present[1] : present[1];
            }
        }
        auto absentPresent = [&](bool thirds, bool fifths) {
            bool r = true;
            for (int k = 1; k <= count; ++k) {
                const bool drop = (thirds && IsThirdLabel(label(k))) || (fifths && IsFifthLabel(label(k)));
                r = r && (drop ? !present[static_cast<size_t>(k)] : present[static_cast<size_t>(k)]);
            }
            return r;
        };
        // Each of these assignments replaces ok, so No3rd or No5th overrides the NoRoot result,
        // and IncompleteChords accepts regardless.
        if (o.No3rd && o.No5th)
            ok = absentPresent(true, true);
        if (o.No3rd && !o.No5th)
            ok = absentPresent(true, false);
        if (o.No5th && !o.No3rd)
            ok = absentPresent(false, true);
        if (o.IncompleteChords)
            ok = true;
    }

    // Any of the twelve boxes turns on the bass or lead check.
    bool bassBox = false, leadBox = false;
    for (int i = 0; i < 12; ++i) {
        bassBox = bassBox || o.BassRoot[static_cast<size_t>(i)];
        leadBox = leadBox || o.LeadTone[static_cast<size_t>(i)];
    }
    // The lowest non-muted bass string decides. Its label must equal BassInterval, and with no
    // sounding bass string the voicing fails.
    if (bassBox && ok) {
        bool found = false;
        for (int j = 1; j <= bassStrings; ++j) {
            const int s = m_in.LowToHighStrings[static_cast<size_t>(j)];
            const size_t at = voicing.find(":" + digit(s));
            const size_t end = voicing.find(':', at + 1);
            const std::string token = voicing.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (contains(token, "-1"))
                continue;
            ok = labelOf(s) == o.BassInterval;
            found = true;
            break;
        }
        if (!found)
            ok = false;
    }
    // The highest-pitched sounding string decides, and a wrong lead label rejects at once.
    if (leadBox && ok) {
        bool found = false;
        for (int j = N; j >= 1; --j) {
            const std::string l = Trim(labelOf(m_in.LowToHighStrings[static_cast<size_t>(j)]));
            if (l == "X" || l.empty())
                continue;
            if (l != o.LeadInterval)
                return;
            found = true;
            break;
        }
        if (!found)
            ok = false;
    }
    if (!ok)
        return;
    // m_seen holds every stored voicing of the run, so repeats found by later muting patterns are
    // dropped.
    if (m_seen.count(voicing))
        return;
    if (Trim(voicing).empty() || Trim(intervals).empty())
        return;

    // The count rises before the cap test, so the voicing that reaches the cap is counted but not
    // stored. With cap 252, the count ends at 252 with 251 stored.
    int32_t &vc = m_out.voicings.VoicingCount;
    vc = vc + 1;
    if (vc >= m_cap) {
        m_out.CancelCG = true;
        return;
    }
    int16_t &cc = m_out.VoicingCacheCount;
    auto &list = m_out.voicings.VoicingList;
    auto &ivs = m_out.voicings.VoicingIntervals;
    // When all 250 entries are used, entries 11..250 move to 1..240, dropping the ten oldest.
    // After 251 voicings the list holds 241.
    if (cc == 250) {
        for (int e = 11; e <= 250; ++e) {
            list[static_cast<size_t>(e - 10)] = list[static_cast<size_t>(e)];
            ivs[static_cast<size_t>(e - 10)] = ivs[static_cast<size_t>(e)];
        }
        cc = 240;
    }
    cc = static_cast<int16_t>(cc + 1);
    list[static_cast<size_t>(cc)] = voicing;
    ivs[static_cast<size_t>(cc)] = intervals;
    // While a match is sought, the index is 1 after each stored voicing. On a match it takes that
    // voicing's number and the search flag is cleared.
    if (m_out.FindChordMatch) {
        m_out.FindChordMatchIndex = 1;
        if (voicing == m_out.FindChordMatchStr) {
            m_out.FindChordMatch = false;
            m_out.FindChordMatchIndex = vc;
        }
    }
    // The record number is the running count, so the list entries and store records line up by vc.
    m_out.store.write(vc, Trim(voicing), Trim(intervals));
    m_seen.insert(voicing);
}

} // namespace qx::test

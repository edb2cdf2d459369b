// Naming every voicing of a generated chord diagram page, as the chord
// diagram window does on every redraw.
#include "theory/encoding.h"
#include "theory/formula.h"
#include "theory/naming.h"
#include "theory/params.h"
#include "theory/voicingtext.h"
#include "platform/recordingsurface.h"
#include "tests/theory/formula_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Voicings per generated page; the per-name and per-lookup counters multiply by it, so it has to
// match the number of voicings page() builds.
constexpr int kPageVoicings = 250;

// A small linear congruential generator with a fixed seed, so the table and the page come out the
// same on every run and runs can be compared.
struct Lcg {
    uint32_t s = 12345;
    uint32_t next(uint32_t n)
    {
        // uint32_t arithmetic wraps, so this step is taken modulo 2^32 without any explicit mask.
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the low 8 are dropped before
        // reducing to 0..n-1; n must be above zero.
        return (s >> 8) % n;
    }
};

// The fixture's chord formulas with scale-like records in front of the user
// record, so the table has the size of a factory table (about 300 records).
qx::FormulaTable &table()
{
    // Built on the first call only, and shared by every benchmark after that.
    static qx::FormulaTable t = [] {
        // One default record sits at index 0 in front of the real ones; the count passed to assign
        // below leaves it out.
        std::vector<qx::FormulaRecord> records(1);
        const auto &fixture = qx::test::fixtureFormulas();
        // Every fixture formula but the last goes in first; the last one is held back to end the
        // table.
        for (size_t i = 0; i + 1 < fixture.size(); ++i)
            records.push_back(qx::test::toRecord(fixture[i]));
        Lcg rng;
        // Scale-like records are added until the vector holds 300 entries; with the final record
        // that gives 301 entries and a count of 300. If the fixture alone reaches 300, none are
        // added.
        while (records.size() < 300) {
            qx::SlotMask mask = 2; // the root
            // Six draws, each setting one of bits 2 to 12; a repeated draw sets a bit that is
            // already set, so a mask can carry fewer than seven bits.
            for (int n = 0; n < 6; ++n)
                mask = static_cast<qx::SlotMask>(mask | (1u << (2 + rng.next(11))));
            qx::FormulaRecord r;
            r.Type = 10;
            r.Names[1] = "scale";
            r.Encoding = qx::EncodingText(mask);
            r.Encodings = r.Encoding;
            records.push_back(r);
        }
        records.push_back(qx::test::toRecord(fixture.back()));
        qx::FormulaTable table;
        // The size minus the unused slot at index 0: 301 entries give a count of 300.
        const auto count = static_cast<int16_t>(records.size() - 1);
        table.assign(std::move(records), count);
        return table;
    }();
    return t;
}

// A page of six-string interval texts: tones of chord formulas on some
// strings, muted strings, and now and then the root or the fifth left out.
const std::vector<std::string> &page()
{
    static const std::vector<std::string> voicings = [] {
        std::vector<std::string> out;
        std::vector<std::vector<std::string>> chords;
        for (const auto &f : qx::test::fixtureFormulas()) {
            // Only type 4 formulas feed the page, and the one named User Modified is left out.
            if (f.type != 4 || std::string(f.longName) == "User Modified")
                continue;
            std::vector<std::string> tones;
            // A trailing colon makes the last interval end like the others: "1:3:5" becomes
            // "1:3:5:" and splits into 1, 3 and 5.
            std::string list = std::string(f.intervals) + ":";
            for (size_t p; (p = list.find(':')) != std::string::npos; list.erase(0, p + 1))
                tones.push_back(list.substr(0, p));
            chords.push_back(tones);
        }
        Lcg rng;
        while (static_cast<int>(out.size()) < kPageVoicings) {
            const auto &tones = chords[rng.next(static_cast<uint32_t>(chords.size()))];
            // Values 2 and 3 leave every tone in, so about half of the voicings keep both the root
            // and the fifth.
            const int leaveOut = static_cast<int>(rng.next(4)); // 0 root, 1 fifth, else none
            std::string text;
            for (int s = 0; s < 6; ++s) {
                // About one string in five is muted; otherwise a tone of the chosen chord is
                // drawn, and repeats are allowed.
                std::string label = rng.next(5) == 0 ? "X" : tones[rng.next(static_cast<uint32_t>(tones.size()))];
                if ((leaveOut == 0 && label == "1") || (leaveOut == 1 && label == "5"))
                    label = "X";
                // A colon goes before every label but the first, giving six labels such as
                // X:1:3:5:1:3.
                text += (s ? ":" : "") + label;
            }
            out.push_back(text);
        }
        return out;
    }();
    return voicings;
}

// ChordLabelText for every voicing of the page: lookup, markers and wrapping.
void BM_NamePage(benchmark::State &state)
{
    qx::NamingContext ctx{table(), qx::ChordWindowView{"C", false, true}, 105};
    qx::RecordingSurface surface;
    qx::DiagramParams params = qx::DiagramParams::editorDefaults();
    // Widths are measured on a recording surface; the font size is set before each measurement
    // because the callback gets the size along with the text.
    const qx::TextWidthFunction width = [&surface](const std::string &text, double fontSize) {
        surface.setFontSize(fontSize);
        return surface.textWidth(text);
    };
    qx::ChordLabelInput in;
    // The fret-position and margin settings come from the editor defaults, so the label wraps as
    // it does in the window.
    in.ShowFretPosition = params.ShowFretPosition;
    in.FretPositionFontSize = params.FretPositionFontSize;
    in.LeftMargin = params.LeftMargin;
    in.RightMargin = params.RightMargin;
    in.TextWidth = width;
    in.IncompleteChords = true;
    in.GridWidth = 1200.0f;
    in.FontSize = 12;
    for (auto _ : state) {
        for (const std::string &intervals : page()) {
            // Each voicing is named from the chord name C, with its own count of fret positions.
            in.ChordName = "C";
            in.Intervals = intervals;
            in.ToneCount = qx::CountFretPositions(intervals);
            qx::ChordLabel label = qx::ChordLabelText(ctx, in);
            benchmark::DoNotOptimize(label.ChordName);
        }
    }
    // kIsRate divides by the elapsed time and kInvert flips the result, giving seconds per name:
    // 1,000 iterations in 2 s make 250,000 names, so 8 µs each.
    state.counters["per_name"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPageVoicings,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NamePage);

// The one-line form used for chord records.
void BM_NamePageOneLine(benchmark::State &state)
{
    qx::NamingContext ctx{table(), qx::ChordWindowView{"C", false, true}, 0};
    for (auto _ : state) {
        for (const std::string &intervals : page()) {
            // Both strings are made afresh for each voicing, so every call starts from C and an
            // empty name.
            std::string chordName = "C", name;
            ChordLabelText2(ctx, chordName, name, intervals, true);
            benchmark::DoNotOptimize(name);
        }
    }
    state.counters["per_name"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPageVoicings,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NamePageOneLine);

// The encoding lookups alone: the index against the plain scan.
template <bool UseIndex>
void BM_Lookup(benchmark::State &state)
{
    // The encodings are worked out before timing, so the loop measures only the table search.
    std::vector<std::pair<std::string, bool>> encodings;
    for (const std::string &intervals : page()) {
        const qx::SlotMask slots = qx::EncodeSlots(intervals);
        // Bit value 2 is the root slot, as in the masks built for table(); it tells the lookup
        // whether the voicing keeps its root.
        encodings.emplace_back(qx::EncodingText(slots), (slots & 2) != 0);
    }
    const qx::FormulaTable &t = table();
    for (auto _ : state) {
        for (const auto &[enc, hasRoot] : encodings) {
            // UseIndex is fixed for each instantiation, so each registered benchmark runs a single
            // kind of search over the same encodings and the same IsChordType filter.
            const int n = UseIndex ? t.findByEncoding(enc, hasRoot, &qx::IsChordType)
                                   : t.scanByEncoding(enc, hasRoot, &qx::IsChordType);
            benchmark::DoNotOptimize(n);
        }
    }
    state.counters["per_lookup"] = benchmark::Counter(static_cast<double>(state.iterations()) * kPageVoicings,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(BM_Lookup, true)->Name("BM_LookupIndex");
BENCHMARK_TEMPLATE(BM_Lookup, false)->Name("BM_LookupScan");

} // namespace

BENCHMARK_MAIN();

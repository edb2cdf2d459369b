// The reverse chord search alone, beside the plain search the tests keep as
// its oracle: an open guitar shape, and the 6- and 12-string shapes with the
// most spelling combinations (every sounding pitch with a second spelling,
// an added bass that has one too, every option). Then the whole work of one
// click (search, ranking and the result lines) on the shapes that cost it
// most: sparse 6- and 12-string shapes with every option, where the added
// bass and the no-root passes give the most rows, and a dense 12-string
// shape whose combinations find nothing.
#include "tests/reverselookup/oracle.h"
#include "tests/reverselookup/revfixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qx;
using namespace qx::test::rev;

RevSearchInput openShape()
{
    return shapeInput(kGuitar, {-1, 3, 2, 0, 1, 0});
}

// All strings open, tuned to the pitches given (string 1 first); the lowest is the bass.
RevSearchInput openStrings(const std::vector<int> &pitches)
{
    return shapeInput(pitches, std::vector<int>(pitches.size(), 0), {true, true, true});
}

// E major ninth: five pitches with a second spelling (E G# B D# F#) over a bass E.
RevSearchInput mostSpellingsSix()
{
    return openStrings({66, 63, 59, 56, 52, 40});
}

// Nine pitches with a second spelling (all but A, D and G) over a bass C.
RevSearchInput mostSpellingsTwelve()
{
    return openStrings({83, 80, 78, 77, 76, 75, 73, 72, 71, 70, 68, 36});
}

// The guitar as the window has it: its two lowest strings are bass strings.
RevSearchInput sparseGuitar(std::vector<int> lowFirst)
{
    return shapeInput(kGuitar, std::move(lowFirst), {true, true, true}, 2);
}

// Found by timing every guitar shape of up to three sounding strings (frets
// 0 to 5, every option) and 20,000 random ones: the costliest with the
// ranking as it was (46 rows), and those after it.
RevSearchInput sparseSix46()
{
    return sparseGuitar({4, -1, -1, 1, -1, 4});
}

RevSearchInput sparseSix40()
{
    return sparseGuitar({-1, 1, 1, 1, -1, -1});
}

RevSearchInput sparseSix34()
{
    return sparseGuitar({-1, 2, 2, -1, -1, 2});
}

RevSearchInput sparseSix36()
{
    return sparseGuitar({4, 4, 1, -1, -1, -1});
}

// One string: no note is taken, so every pitch is a no-root pass.
RevSearchInput singleNoteSix()
{
    return sparseGuitar({0, -1, -1, -1, -1, -1});
}

// The 12-string guitar's standard tuning (string 1 first), four bass strings.
RevSearchInput twelveString(std::vector<int> lowFirst)
{
    return shapeInput({64, 64, 59, 59, 55, 67, 50, 62, 45, 57, 40, 52}, std::move(lowFirst), {true, true, true}, 4);
}

// Of 7,000 random 12-string shapes, the costliest while a search tried every
// spelling combination to its end: eleven spelled pitches, no reading.
RevSearchInput denseTwelve()
{
    return twelveString({0, 1, 4, 2, 3, 4, 3, 1, 4, 2, 2, 1});
}

// The costliest of them once a pass ends where no root can give a row.
RevSearchInput sparseTwelve()
{
    return twelveString({-1, -1, -1, 1, -1, -1, -1, -1, 4, -1, -1, 4});
}

// One click: the search, the ranking and every result line, measured in a
// fixed-width font (each character 90 twips) across the window's list.
template <RevSearchInput (*Make)()>
void Click(benchmark::State &state)
{
    const RevSearchInput in = Make();
    const TextWidth width = [](std::string_view text) { return static_cast<int>(text.size()) * 90; };
    size_t rows = 0;
    for (auto _ : state) {
        RevSearchResult r = RevSearch(shippedTable(), noteTables(), in);
        RankRevRows(shippedTable(), noteTables(), in, r);
        size_t chars = 0;
        for (const RevRow &row : r.rows)
            chars += RevResultLine(noteTables(), row, r, 5265, 285, width).size();
        rows = r.rows.size();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

template <RevSearchInput (*Make)()>
void Search(benchmark::State &state)
{
    const RevSearchInput in = Make();
    size_t rows = 0;
    for (auto _ : state) {
        RevSearchResult r = RevSearch(shippedTable(), noteTables(), in);
        rows = r.rows.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

template <RevSearchInput (*Make)()>
void Oracle(benchmark::State &state)
{
    const RevSearchInput in = Make();
    size_t rows = 0;
    for (auto _ : state) {
        OracleResult r = OracleSearch(shippedTable(), noteTables(), in);
        rows = r.rows.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace

BENCHMARK(Search<openShape>)->Name("RevSearch/open_guitar")->Unit(benchmark::kMicrosecond);
BENCHMARK(Oracle<openShape>)->Name("RevOracle/open_guitar")->Unit(benchmark::kMicrosecond);
BENCHMARK(Search<mostSpellingsSix>)->Name("RevSearch/most_spellings_6_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Oracle<mostSpellingsSix>)->Name("RevOracle/most_spellings_6_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Search<mostSpellingsTwelve>)->Name("RevSearch/most_spellings_12_string")->Unit(benchmark::kMillisecond);
BENCHMARK(Oracle<mostSpellingsTwelve>)
    ->Name("RevOracle/most_spellings_12_string")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(Click<openShape>)->Name("RevClick/open_guitar")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<sparseSix46>)->Name("RevClick/sparse_6_string_46_rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<sparseSix40>)->Name("RevClick/sparse_6_string_40_rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<sparseSix34>)->Name("RevClick/sparse_6_string_34_rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<sparseSix36>)->Name("RevClick/sparse_6_string_36_rows")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<singleNoteSix>)->Name("RevClick/single_note_6_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<mostSpellingsSix>)->Name("RevClick/most_spellings_6_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<denseTwelve>)->Name("RevClick/dense_12_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<sparseTwelve>)->Name("RevClick/sparse_12_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Click<mostSpellingsTwelve>)->Name("RevClick/most_spellings_12_string")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

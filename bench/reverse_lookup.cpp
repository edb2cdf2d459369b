// The reverse chord search alone, beside the plain search the tests keep as
// its oracle: an open guitar shape, and the costliest 6- and 12-string
// shapes (every sounding pitch with a second spelling, an added bass that
// has one too, every option).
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
RevSearchInput costliestSix()
{
    return openStrings({66, 63, 59, 56, 52, 40});
}

// Nine pitches with a second spelling (all but A, D and G) over a bass C.
RevSearchInput costliestTwelve()
{
    return openStrings({83, 80, 78, 77, 76, 75, 73, 72, 71, 70, 68, 36});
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
BENCHMARK(Search<costliestSix>)->Name("RevSearch/costliest_6_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Oracle<costliestSix>)->Name("RevOracle/costliest_6_string")->Unit(benchmark::kMicrosecond);
BENCHMARK(Search<costliestTwelve>)->Name("RevSearch/costliest_12_string")->Unit(benchmark::kMillisecond);
BENCHMARK(Oracle<costliestTwelve>)->Name("RevOracle/costliest_12_string")->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();

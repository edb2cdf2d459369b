// The voicing generator against the slow literal search it is tested with,
// case by case: guitar chords over the whole neck, a twelve-string guitar,
// the five-string banjo. Each case reports the voicings found.
#include "tests/voicings/oracle.cpp"
#include "tests/voicings/voicingtest.cpp"

#include <benchmark/benchmark.h>

namespace {

using namespace qx;
using namespace qx::test;

// Twelve single strings, each course's pair tuned as a twelve-string guitar
// is (octaves on courses 3 to 6, unisons on 1 and 2).
TestInstrument twelveSingleStrings()
{
    return instrument("E2 E3 A2 A3 D3 D4 G3 G4 B3 B3 E4 E4", 22, 2);
}

// The factory twelve-string guitar: six doubled courses.
TestInstrument twelveStringCourses()
{
    return instrument("E2 A2 D3 G3 B3 E4", 22, 2);
}

Rig makeCase(int which)
{
    switch (which) {
    case 0: return setup(guitar(), chord("C", "1:3:5"), 1, 22);
    case 1: return setup(guitar(), chord("C", "1:3:5:b7:9:13", "5:9"), 1, 22);
    case 2: return setup(twelveSingleStrings(), chord("C", "1:3:5:b7", "5"), 1, 6);
    case 3: return setup(twelveStringCourses(), chord("C", "1:3:5:b7", "5"), 1, 6);
    case 4: return setup(banjo5(), chord("G", "1:3:5"), 1, 22);
    case 5: return setup(banjo5(), chord("G", "1:3:5:b7", "5"), 1, 4);
    default: return setup(guitar(), chord("C", "1:3:5"), 1, 4);
    }
}

const char *const kNames[] = {
    "guitar C major, whole neck, muted strings",
    "guitar C13, whole neck, muted strings",
    "12 single strings, C7 in frets 1-6, muted strings",
    "12-string guitar (6 courses), C7 in frets 1-6, muted strings",
    "5-string banjo, G major, whole neck, muted strings",
    "5-string banjo, G7 in frets 1-4, muted strings",
    "guitar C major in frets 1-4, muted strings",
};

void Generator(benchmark::State &state)
{
    Rig s = makeCase(static_cast<int>(state.range(0)));
    int32_t found = 0;
    // The window keeps one store from one generation to the next.
    Outputs run;
    for (auto _ : state) {
        run.voicings.VoicingCount = 0;
        run.cacheCount = 0;
        run.cancel = false;
        run.store.reset(ChordDiagramRecord{});
        GenerateVoicings(s.in, run.results, SearchHooks{});
        found = run.store.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kNames[state.range(0)]);
    state.counters["voicings"] = found;
}

void Oracle(benchmark::State &state)
{
    Rig s = makeCase(static_cast<int>(state.range(0)));
    int32_t found = 0;
    Outputs run;
    for (auto _ : state) {
        run.voicings.VoicingCount = 0;
        run.cacheCount = 0;
        run.cancel = false;
        run.store.reset(ChordDiagramRecord{});
        qx::test::Oracle(s.in, run.results).GenerateVoicings();
        found = run.store.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(kNames[state.range(0)]);
    state.counters["voicings"] = found;
}

BENCHMARK(Generator)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(Oracle)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

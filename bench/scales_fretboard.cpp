// The fretboard and scale diagram's full redraw: a 12-string, 24-fret neck
// with the major scale in front of a pentatonic overlay and the span net at
// 6 frets, painted on an offscreen picture; and the span net alone over a
// chromatic 12-string neck (300 tones).
#include "chord/diagramstate.h"
#include "foundation/context.h"
#include "platform/paintersurface.h"
#include "platform/recordingsurface.h"
#include "scales/neck/patternsearch.h"
#include "scales/neck/scalediagram.h"
#include "scales/neck/spannet.h"
#include "tests/scales/chordtones.h"
#include "theory/formula.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Indexed by string number, with slot 0 a placeholder, so kOpen[s] is the open pitch of string s.
// Neck copies entries 1 to 12 into its tuning record, and PatternSearch reads them for its
// 12-string run.
const int kOpen[13] = {0, 64, 64, 59, 59, 67, 55, 62, 50, 57, 45, 52, 40};

// The same twelve open pitches without the placeholder, string 1 first, in the form ChordTones
// takes.
const std::vector<int> kTwelve(kOpen + 1, kOpen + 13);

// Builds the chord tone tables for the twelve-string tuning over `frets` frets, from a root and a
// formula whose keys are paired with interval names.
qx::ChordDataTables tones(int root, const std::map<int, std::string> &formula, int frets)
{
    return qx::test::ChordTones(kTwelve, frets, root, formula);
}

// Declaration order matters here. dir is built first because foundation takes its folder and
// settings paths from it. env is declared after foundation, state and formulas because it holds
// references to all three.
struct Neck {
    QTemporaryDir dir;
    qx::FoundationContext foundation{qx::Folders(dir.filePath("p").toStdString(), dir.filePath("u").toStdString()),
                                     qx::SettingsStore(dir.filePath("c").toStdString())};
    qx::DiagramState state;
    qx::FormulaTable formulas;
    qx::DiagramEnv env{foundation, state, formulas};
    qx::ChordDataTables data;
    qx::ScaleDiagramInputs in;
    qx::ScaleDiagramModel model;

    // Sets up a 12-string, 24-fret neck. The tuning record is indexed from 1, like kOpen.
    Neck()
    {
        foundation.NumStrings = 12;
        foundation.NeckFretCount = 24;
        qx::TuningRecord t;
        t.StringCount = 12;
        for (int s = 1; s <= 12; ++s)
            t.Notes[static_cast<size_t>(s)] = static_cast<int16_t>(kOpen[s]);
        foundation.TuningTable = {t};
        // Points into the vector, so TuningTable must not be reassigned after this line or
        // in.tuning is left dangling.
        in.tuning = &foundation.TuningTable[0];
        // The benchmarks later assign new tones to data. Assignment keeps data's address, so
        // in.chordData sees each new table.
        in.chordData = &data;
        in.chordTitle = "C";
        model.markers.load(24);
        model.range = {1, 24, 0};
        model.span = 6;
        state.ScaleWindowParams.ShowDots = 2;
        state.ScaleWindowParams.SpareValue1 = -1;
        state.ScaleWindowParams.GridColor = "0";
        state.ScaleWindowParams.NutColor = "0";
    }
};

void FullRedraw(benchmark::State &st)
{
    Neck n;
    // The pentatonic kept as the overlay, the major scale in front.
    n.data = tones(9, {{0, "1"}, {3, "b3"}, {5, "4"}, {7, "5"}, {10, "b7"}}, 24);
    qx::RecordingSurface scratch;
    // This untimed draw of the pentatonic fills model.CurrentSCD, which is then kept as the
    // overlay. It must run before data is switched to the major scale.
    qx::DrawFretboard2(n.env, scratch, n.model, n.in);
    n.model.OverlaySCD = n.model.CurrentSCD;
    n.model.OverlayOn = true;
    n.data = tones(0, {{0, "1"}, {2, "2"}, {4, "3"}, {5, "4"}, {7, "5"}, {9, "6"}, {11, "7"}}, 24);
    // The width comes from the 24 frets and the height from the 12 strings, with integer division:
    // 24*340/15 + 1140/15 = 544 + 76 = 620 pixels wide, and (12*355 + 1000)/15 = 5260/15 = 350
    // pixels high.
    QImage picture(24 * 340 / 15 + 1140 / 15, (12 * 355 + 1000) / 15, QImage::Format_RGB32);
    qx::PainterSurface surface(&picture);
    for (auto _ : st) {
        qx::DrawFretboard2(n.env, surface, n.model, n.in);
        // The flush is inside the timed loop, so its cost counts in every redraw.
        surface.flush();
        // Passing the pixel pointer keeps the painting from being optimised away as unused.
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(FullRedraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void SpanNetChromatic(benchmark::State &st)
{
    Neck n;
    std::map<int, std::string> chromatic;
    for (int i = 0; i < 12; ++i)
        chromatic[i] = std::to_string(i + 1);
    n.data = tones(0, chromatic, 24);
    qx::RecordingSurface scratch;
    // The setup draw runs with span 0 and serves only to fill ScaleVoicing and ScaleIntervals. The
    // timed span net gets its span of 6 through sp.span.
    n.model.span = 0;
    qx::DrawFretboard2(n.env, scratch, n.model, n.in);
    qx::SpanNetInput sp = qx::SpanInputs(n.env, n.model, n.in);
    sp.span = 6;
    for (auto _ : st) {
        // Fresh copies of the drawn strings and a zero offset are made every iteration, so each
        // call to SpanNetLines starts from the same input.
        std::string v = n.model.ScaleVoicing, iv = n.model.ScaleIntervals;
        int16_t offset = 0;
        benchmark::DoNotOptimize(qx::SpanNetLines(v, iv, sp, offset));
    }
    // Reports the number of ':' characters in the drawn voicing as the tone count.
    st.counters["tones"] =
        static_cast<double>(std::count(n.model.ScaleVoicing.begin(), n.model.ScaleVoicing.end(), ':'));
}
BENCHMARK(SpanNetChromatic)->Unit(benchmark::kMillisecond);

// The pattern search over a whole neck until its end or its node budget:
// guitar (6 strings) and 12-string, major scale, all seven tones required.
void PatternSearch(benchmark::State &st)
{
    // This is 6 or 12, as given by the Arg calls below.
    const int strings = static_cast<int>(st.range(0));
    // Slot 0 is a placeholder, as in kOpen, so guitar[s] is the pitch of string s.
    static const int guitar[7] = {0, 64, 59, 55, 50, 45, 40};
    Neck n;
    // A local tuning record for this string count, separate from Neck's 12-string one. in.tuning
    // points at it.
    qx::TuningRecord t;
    for (int s = 1; s <= strings; ++s)
        t.Notes[static_cast<size_t>(s)] = static_cast<int16_t>(strings == 6 ? guitar[s] : kOpen[s]);
    std::vector<int> open;
    for (int s = 1; s <= strings; ++s)
        open.push_back(t.Notes[static_cast<size_t>(s)]);
    n.data = qx::test::ChordTones(open, 24, 0, {{0, "1"}, {2, "2"}, {4, "3"}, {5, "4"}, {7, "5"}, {9, "6"}, {11, "7"}});
    qx::PatternSearchInput in;
    in.chordData = &n.data;
    in.tuning = &t;
    in.numStrings = strings;
    in.highString = strings;
    in.lowString = 1;
    in.toFret = 24;
    in.requiredTones = {"1", "2", "3", "4", "5", "6", "7"};
    qx::ScalePatternList list;
    // cancel is never set, so each run ends only at the end of the neck or at its node budget.
    std::atomic<bool> cancel{false};
    long nodes = 0;
    for (auto _ : st) {
        // A new search object is made each iteration. list lives outside the loop, so the patterns
        // counter reads it after the final run.
        qx::ScalePatternSearch search;
        nodes = search.run(in, list, cancel, [](const qx::ScalePatternList &, long) {}).nodes;
    }
    st.counters["nodes"] = static_cast<double>(nodes);
    st.counters["patterns"] = static_cast<double>(list.patterns.size());
}
BENCHMARK(PatternSearch)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen when the application object is built, so the variable must be set
    // before that.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The benchmarks paint with Qt, so a GUI application must exist before any of them runs.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Writing and reading a chord page of 250 six-string chords with every
// field filled, beside the same stream enciphered draw by draw.
#include "foundation/context.h"
#include "foundation/scrambler.h"
#include "pages/file/pagefile.h"
#include "platform/bytefile.h"
#include "platform/settings.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The number of chords on the page; the save, the in-memory encoding and the read check all use
// it.
constexpr int kChords = 250;

struct Bench {
    // Declared first so it is constructed before ctx and path, whose initialisers call dir.path();
    // members are initialised in declaration order.
    QTemporaryDir dir;
    qx::FoundationContext ctx{qx::Folders(dir.path().toStdString() + "/p", dir.path().toStdString() + "/u"),
                              qx::SettingsStore(std::filesystem::path(dir.path().toStdString() + "/cfg"))};
    // Index 0 is an unused slot; the chords fill indices 1 to kChords.
    std::vector<qx::ChordDiagramRecord> page = std::vector<qx::ChordDiagramRecord>(1);
    std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "Bench.vzc";
    qx::PageProgress progress;

    Bench()
    {
        // Every field is filled, and the strings carry n, so no two records are alike and each
        // field is both written and read.
        for (int n = 1; n <= kChords; ++n) {
            qx::ChordDiagramRecord c;
            const std::string k = std::to_string(n);
            c.Voicing = std::string(":6-1:53:42:30:21:10:") + k;
            c.Intervals = std::string("R:3:5:R:3:") + k;
            c.IntervalsShown = std::string("X:R:3:5:R:3") + k;
            c.SpareText = "spare";
            c.TuningNames = ":E,:A,:D:G:B:E'";
            c.TuningNotes = "40:45:50:55:59:64:";
            c.NoteNames = "C:E:G:C:E";
            c.TuningName = "Standard";
            c.ChordName = std::string("C major, voicing ") + k;
            c.UserLabel1 = "Verse, bar 12";
            c.UserLabel2 = "Chorus]";
            c.StringCount = 6;
            c.FretsShown = 5;
            c.StartFret = 3;
            c.VoicingNumber = 2;
            c.TuningIndex = 4;
            c.InstrumentID = 16;
            for (size_t s = 1; s <= 6; ++s) {
                c.CapoPerString[s] = 1;
                c.Capo1[s] = 2;
                c.Capo2[s] = 3;
                c.Capo3[s] = 4;
                c.StringFirstFret[s] = 0;
                c.StringLineWeight[s] = 2;
            }
            c.Fingering[1] = "x32010";
            page.push_back(c);
        }
    }
};

Bench &bench()
{
    // Built on first use inside a benchmark but before its timed loop, then shared by all
    // benchmarks, so the temporary folder lasts until the program exits.
    static Bench b;
    return b;
}

// The keystream one draw at a time, as ScrambleChar makes it.
std::string perDraw(const std::string &bytes)
{
    qx::ScramblerGenerator gen;
    int16_t keyIndex = 0;
    // The generator is seeded in whole-number mode before the first byte, and ScrambleChar is then
    // called once per byte.
    qx::SeedFieldStream(gen, qx::ReseedMode::WholeNumber, keyIndex);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += qx::ScrambleChar(gen, c, qx::kDefaultScramblerSeedText, keyIndex);
    return out;
}

void BM_WritePage(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        if (!qx::SaveCP(b.ctx, b.path, b.page, kChords, b.progress))
            state.SkipWithError("page not written");
}
BENCHMARK(BM_WritePage)->Unit(benchmark::kMillisecond);

// The same without the disk: the page's fields enciphered in memory.
void BM_EncodePage(benchmark::State &state)
{
    Bench &b = bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(qx::EncodePage(b.ctx, b.page, kChords));
}
BENCHMARK(BM_EncodePage)->Unit(benchmark::kMillisecond);

void BM_ReadPage(benchmark::State &state)
{
    Bench &b = bench();
    // The page is written once before timing, so the file exists whatever order the benchmarks run
    // in.
    qx::SaveCP(b.ctx, b.path, b.page, kChords, b.progress);
    for (auto _ : state) {
        // A fresh vector and count on each pass, so the check sees only what this read returned.
        std::vector<qx::ChordDiagramRecord> back;
        int16_t count = 0;
        benchmark::DoNotOptimize(qx::ReadCP(b.ctx, b.path, back, count, b.progress));
        if (count != kChords)
            state.SkipWithError("page not read whole");
    }
}
BENCHMARK(BM_ReadPage)->Unit(benchmark::kMillisecond);

void BM_WritePerDraw(benchmark::State &state)
{
    Bench &b = bench();
    // The page's plain text is built outside timing, so only enciphering and the atomic save are
    // measured.
    const std::string plain = qx::PagePlainText(b.page, kChords);
    for (auto _ : state)
        benchmark::DoNotOptimize(qx::saveAtomically(b.path, perDraw(plain)));
}
BENCHMARK(BM_WritePerDraw)->Unit(benchmark::kMillisecond);

void BM_ReadPerDraw(benchmark::State &state)
{
    Bench &b = bench();
    qx::SaveCP(b.ctx, b.path, b.page, kChords, b.progress);
    for (auto _ : state) {
        std::string bytes;
        // The file written by SaveCP goes through the per-draw keystream, a comparison with
        // BM_ReadPage over the same bytes.
        qx::readWholeFile(b.path, bytes);
        benchmark::DoNotOptimize(perDraw(bytes));
    }
}
BENCHMARK(BM_ReadPerDraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

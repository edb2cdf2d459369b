// The fretboard's work on every chord change: the chord's tones tied to
// interval rows and the dots of every string over the whole neck, first as
// plain arithmetic, then as the main window's full redraw of its dots (on
// the offscreen platform).
#include "theory/encoding.h"
#include "foundation/tunings.h"
#include "mainwindow/dots.h"
#include "mainwindow/lookup.h"
#include "mainwindow/panels.h"
#include "theory/spelling.h"
#include "shell/appcontext.h"
#include "shell/qxmain.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Spelling tables for one root and formula, built once outside the timing. They yield the root's
// formula notes, the filled formula bar and the chord's tones with their count.
struct Chord {
    qx::NoteTables t;
    qx::FormulaScale notes{};
    qx::FormulaBar bar;
    std::array<std::string, 27> tones{};
    int16_t toneCount = 0;
    std::string intervals;

    // The tables are built before the formula's interval spellings are set. notes[1] must hold the
    // root before GetFormulaScale fills the other formula notes from the root's major scale.
    Chord(const std::string &root, const std::string &formula) : intervals(formula)
    {
        qx::BuildSpellingTable(t);
        qx::BuildNoteTable(t);
        qx::BuildIntervalTable(t);
        qx::SetFormulaIntervalSpellings(t, formula);
        qx::MajorScale scale{};
        qx::GetMajorScale(t, root, scale);
        notes[1] = root;
        qx::GetFormulaScale(t, scale, notes);
        qx::FillFormulaBar(t, formula, "", false, notes, "", bar, tones, toneCount);
    }
};

// Each iteration spells the chord's tones and lays out the dots for every string from 1 to
// strings, summing their count. The spelling sits inside the string loop, so it is timed once per
// string. strings must not exceed the 12 names below.
void Fretboard(benchmark::State &state, const std::string &root, const std::string &formula, int strings)
{
    Chord c(root, formula);
    // Open strings of a twelve-string layout, fourths apart from low E.
    const char *names[] = {"E", "B", "G", "D", "A", "E", "B", "G", "D", "A", "E", "B"};
    // All 24 interval and note captions of the bar (indices 0 to 23) are copied once, before the
    // loop, and handed to every string by pointer.
    std::array<std::string, 24> intervals{}, notes{};
    for (size_t i = 0; i <= 23; ++i) {
        intervals[i] = c.bar.interval[i].caption;
        notes[i] = c.bar.note[i].caption;
    }
    for (auto _ : state) {
        size_t dots = 0;
        for (int s = 1; s <= strings; ++s) {
            qx::ToneSpellingInput in;
            in.formulaIndex = 1;
            in.formulaType = 4;
            in.formulaIntervals = c.intervals;
            in.root = c.notes[1];
            in.tones = &c.tones;
            in.toneCount = c.toneCount;
            qx::ToneSpelling out;
            qx::SpellChordTones(c.t, in, out);
            qx::StringDotsInput d;
            d.string = s;
            d.pitchRow = qx::StringNoteRow(c.t, names[s - 1]);
            d.neckFrets = 24;
            d.tones = &c.tones;
            d.toneFlags = &out.ChordToneFlags;
            d.toneCount = c.toneCount;
            d.intervalCaptions = &intervals;
            d.noteCaptions = &notes;
            dots += qx::StringDots(c.t, d).size();
        }
        // Keeps the summed dot count alive so the loop's work is not removed.
        benchmark::DoNotOptimize(dots);
    }
}

// Three cases, from lightest to heaviest: three tones on 6 strings, seven tones on 12 strings, and
// all twelve intervals from F# on 12 strings.
void BM_GuitarCMajor(benchmark::State &state)
{
    Fretboard(state, "C", "1:3:5", 6);
}
void BM_TwelveStringsC13(benchmark::State &state)
{
    Fretboard(state, "C", "1:3:5:b7:9:11:13", 12);
}
void BM_TwelveStringsChromatic(benchmark::State &state)
{
    Fretboard(state, "F#", "1:b2:2:b3:3:4:b5:5:b6:6:b7:7", 12);
}

BENCHMARK(BM_GuitarCMajor);
BENCHMARK(BM_TwelveStringsC13);
BENCHMARK(BM_TwelveStringsChromatic);

// The window: DrawFretBoard over the whole neck of a twelve-string layout.
void BM_WindowRedrawTwelveStrings(benchmark::State &state)
{
    namespace fs = std::filesystem;
    // The program folder receives only a tuning file for an instrument named "Bench", matching the
    // CurrentInstrument set below.
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    qx::AppContext ctx(
        qx::FoundationContext(qx::Folders(root / "program", root / "user"), qx::SettingsStore(root / "config")));
    qx::TuningRecord t;
    t.Name = "Standard";
    t.StringCount = 12;
    const int open[12] = {64, 64, 59, 59, 55, 67, 50, 62, 45, 57, 40, 52};
    // Notes and NoteNames are indexed 1 to 12 by string; each NoteName is "E".
    for (size_t s = 1; s <= 12; ++s) {
        t.Notes[s] = static_cast<int16_t>(open[s - 1]);
        t.NoteNames[s] = "E";
    }
    fs::create_directories(root / "program" / "Instruments" / "Bench");
    std::ofstream(root / "program" / "Instruments" / "Bench" / "Tunings.dat", std::ios::binary)
        << qx::BuildTuningFile({t}, 0);
    qx::BuildSpellingTable(ctx.chord.Tables);
    qx::BuildNoteTable(ctx.chord.Tables);
    qx::BuildIntervalTable(ctx.chord.Tables);
    // Index 0 is left empty, so the two formulas sit at indices 1 and 2, the count given to
    // assign. Each record's Encoding is made from its Intervals by gEncryptSglFormula.
    std::vector<qx::FormulaRecord> records(1);
    for (const char *f : {"1:3:5:b7:9:11:13", "1:3:5"}) {
        qx::FormulaRecord r;
        r.Type = 4;
        r.Level = 1;
        r.Categories = "99";
        r.NameCount = 1;
        r.Names[1] = "13";
        r.Intervals = f;
        qx::gEncryptSglFormula(r.Intervals, r.Encoding);
        records.push_back(r);
    }
    ctx.chord.Formulas.assign(records, 2);
    // Set before QXMain is constructed. The static_cast below takes the window's panels to be
    // QXPanels.
    ctx.hooks.createPanels = [](qx::AppContext &c, qx::QXMain &m) -> std::unique_ptr<qx::MainPanels> {
        return std::make_unique<qx::QXPanels>(c, m);
    };
    auto *main = new qx::QXMain(ctx);
    auto *panels = static_cast<qx::QXPanels *>(main->panels.get());
    qx::FoundationContext &f = ctx.foundation;
    f.CurrentInstrument = "Bench";
    f.NumStrings = 12;
    f.NeckFretCount = 24;
    // Before the timing, the root list is filled with every spelling, the formulas are loaded and
    // the instrument is loaded. The loading runs after the instrument name, string count and fret
    // count are set.
    for (std::string_view r : qx::RootSpellings())
        panels->Combo4->addItem(QString::fromLatin1(r.data(), static_cast<int>(r.size())));
    panels->LoadFormulasToFormulaList();
    panels->LoadNewInstrument();
    for (auto _ : state)
        panels->DrawFretBoard(0, 24);
    // The window is deleted before ctx, which it was given, goes out of scope.
    delete main;
}
// One redraw takes microseconds rather than milliseconds, hence the unit.
BENCHMARK(BM_WindowRedrawTwelveStrings)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The main window benchmark builds widgets, so a full QApplication is needed here rather than
    // a gui application.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

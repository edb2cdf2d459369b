// A chord page of 250 diagrams drawn through the painter surface into an
// image, as the chord page window and its printing do, with the grid, the
// marks, the interval and note rows and the names of every cell.
#include "chord/diagrampage.h"
#include "theory/formula.h"
#include "chord/layout.h"
#include "foundation/context.h"
#include "platform/paintersurface.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The page's diagram count; it is also the last record index handed to the drawing and the count
// checked after the run. With 20 columns this fills 13 rows.
constexpr int kDiagrams = 250;
// Cell positions are 16-bit twips: the page stays within 32767 twips.
constexpr int kColumns = 20;

// One diagram as its record stores it. The page cycles through these shapes with i % 8, so the 250
// diagrams repeat them in turn. startFret is narrowed to the record's 16-bit StartFret.
struct Shape {
    const char *voicing, *intervals, *name, *notes;
    int startFret;
};

// Open and barre shapes of the guitar.
const Shape kShapes[] = {
    {":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C", ":-:C:E:G:C:E", 1},
    {":6-1:50:42:32:22:10", ":X:1:5:1:3:5", "A", ":-:A:E:A:C#:E", 1},
    {":63:52:40:30:20:13", ":1:3:5:1:3:1", "G", ":G:B:D:G:B:G", 1},
    {":60:52:42:31:20:10", ":1:5:1:3:5:1", "E", ":E:B:E:G#:B:E", 1},
    {":6-1:5-1:40:32:23:12", ":X:X:1:5:1:3", "D", ":-:-:D:A:D:F#", 1},
    {":65:57:47:35:25:15", ":1:5:1:b3:5:1", "Am", ":A:E:A:C:E:A", 5},
    {":6-1:53:45:35:25:13", ":X:1:5:1:3:5", "C", ":-:C:G:C:E:G", 3},
    {":6-1:50:42:32:21:10", ":X:1:5:1:b3:5", "Am", ":-:A:E:A:C:E", 1},
};

// Members are built in the order written. dir comes first because foundation takes its folders
// from dir.path(). env is built after foundation, state and formulas, which it is given. The
// layout figures are filled once by the constructor and reused by every draw().
struct Page {
    QTemporaryDir dir;
    qx::FoundationContext foundation;
    qx::DiagramState state;
    qx::FormulaTable formulas;
    qx::DiagramEnv env;
    qx::DiagramParams params;
    std::vector<qx::ChordDiagramRecord> records;
    qx::ChordBoxTable boxes;
    QImage image;
    float gw = 0, gh = 0, cw = 0, ch = 0, ox = 0, oy = 0;

    Page()
        : foundation(qx::Folders(dir.path().toStdString() + "/p", dir.path().toStdString() + "/u"),
                     qx::SettingsStore(dir.path().toStdString() + "/c")),
          env(foundation, state, formulas)
    {
        foundation.NumStrings = 6;
        foundation.CurrentInstrument = "Guitar - 6 String";
        env.formulaBar.entries = {{"", "", "E"}, {"1", "1", "C"}, {"3", "1", "E"}, {"5", "1", "G"}};
        params = qx::DiagramParams::editorDefaults();
        params.LabelFontSize = 7;
        params.ChordNameFontSize = 10;
        params.FretPositionFontSize = 8;
        params.ShowIntervals = -1;
        params.ShowNotes = -1;
        params.GridColor = "8421504";
        params.NutColor = "0";
        // Index 0 is left as an empty record, so the diagrams occupy indices 1 to 250. This
        // matches FirstIndex = 1 and LastIndex = kDiagrams in draw(); boxes is sized kDiagrams + 1
        // for the same indexing.
        records.resize(1);
        for (int i = 0; i < kDiagrams; ++i) {
            const Shape &s = kShapes[i % std::size(kShapes)];
            qx::ChordDiagramRecord r;
            r.Voicing = s.voicing;
            r.IntervalsShown = s.intervals;
            r.ChordName = s.name;
            r.NoteNames = s.notes;
            r.TuningNotes = "40:45:50:55:59:64:";
            r.TuningNames = ":E':B:G:D:A,:E,";
            r.StringCount = 6;
            r.FretsShown = 5;
            r.StartFret = static_cast<int16_t>(s.startFret);
            records.push_back(r);
        }
        // One cell is laid out only once, on a small scratch image, with the first shape's
        // intervals, tuning names and chord name. Its grid, cell and offset sizes are then passed
        // unchanged for every diagram of the page.
        QImage scratch(8, 8, QImage::Format_RGB32);
        qx::PainterSurface measure(&scratch);
        qx::LayoutInput in;
        in.FretsShown = 5;
        in.StringCount = 6;
        in.SurfaceWidth = 1e6;
        in.SurfaceHeight = 1e6;
        in.StringSpacing = 180;
        in.FretSpacing = 200;
        in.Intervals = ":X:1:3:5:1:3";
        in.TuningNames = ":E':B:G:D:A,:E,";
        in.ChordName = "C";
        in.FretPositionText = "1";
        const qx::DiagramLayout L = qx::CalcDiagramLayout(env, measure, params, in).Layout;
        gw = L.GridWidth;
        gh = L.GridHeight;
        cw = L.CellWidth;
        ch = L.CellHeight;
        ox = L.OffsetX;
        oy = L.OffsetY;
        // The row count is rounded up, (250 + 19) / 20 = 13. Twips become pixels at 96 per 1440,
        // the twips in an inch. The + 1 covers what the int cast cuts off.
        const int pageRows = (kDiagrams + kColumns - 1) / kColumns;
        image = QImage(static_cast<int>(kColumns * cw * 96 / 1440) + 1, static_cast<int>(pageRows * ch * 96 / 1440) + 1,
                       QImage::Format_RGB32);
        boxes.resize(kDiagrams + 1);
    }

    void draw()
    {
        // The image is cleared on each call, so every iteration draws the whole page onto white
        // rather than over the last one.
        image.fill(Qt::white);
        qx::PainterSurface surface(&image);
        qx::RecordPageInput in;
        in.RangeBottomString = 1;
        in.FretsShown = 5;
        in.Columns = kColumns;
        in.StringSpacing = 180;
        in.FretSpacing = 200;
        in.GridWidth = gw;
        in.GridHeight = gh;
        in.CellWidth = cw;
        in.CellHeight = ch;
        in.OffsetX = ox;
        in.OffsetY = oy;
        in.FirstIndex = 1;
        in.LastIndex = kDiagrams;
        const int16_t last = qx::gDrawChord(env, boxes, records, surface, params, in).LastDrawn;
        // The surface is flushed before the optional save, so the saved file holds everything
        // drawn. Setting QX_SAVE_PAGE to a path writes the page there for inspection.
        surface.flush();
        if (std::getenv("QX_SAVE_PAGE"))
            image.save(std::getenv("QX_SAVE_PAGE"));
        lastDrawn = last;
    }
    int lastDrawn = 0;
};

void BM_DiagramPage250(benchmark::State &st)
{
    // The page, with its records and layout, is built once on the first run, before the timing
    // loop, so only draw() is measured.
    static Page page;
    for (auto _ : st) {
        page.draw();
        benchmark::DoNotOptimize(page.image.constBits());
    }
    // LastDrawn from the final iteration must reach the last index; otherwise some diagrams did
    // not fit or were not drawn.
    if (page.lastDrawn != kDiagrams)
        st.SkipWithError("the page was not drawn whole");
    st.counters["diagrams"] = kDiagrams;
}
BENCHMARK(BM_DiagramPage250)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // An existing QT_QPA_PLATFORM is kept. The gui application must exist before any text is
    // painted into the images.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Builds the chord diagram window test fixture: a MIDI recorder that accepts any handle, a
 * six-string instrument showing C major, and a hook that collects chord image actions. open()
 * hands a new window a fake link that reads the fixture's main view, and registers the window with
 * the context. fillStore and gridOf dereference window, and called dereferences link, so each
 * needs open() first.
 */
#include "windowtest.h"

#include "tests/voicings/cmajorguitar.h"

#include "platform/widgets/controls.h"
#include "platform/twips.h"

#include <QScrollBar>
#include <algorithm>

namespace qx::test {

namespace {

std::unique_ptr<RecordingMidi> AnyHandleRecorder()
{
    // The recorder has one device named "Recorder" and is moved into the fixture, which owns it
    // from then on.
    auto api = std::make_unique<RecordingMidi>(std::vector{RecordingMidi::named("Recorder")});
    api->anyHandle = true;
    return api;
}

} // namespace

WindowTest::WindowTest() : WindowFixture(AnyHandleRecorder())
{
    // midi points at the fixture's recorder so tests can read the messages it recorded.
    midi = recorder;
    ctx->midi->MidiOutHandle = 1;

    FoundationContext &f = ctx->foundation;
    f.InstrumentID = 7;
    // Each string's line weight equals its number (string 3 gets 3), so every string's weight
    // differs.
    for (int s = 1; s <= 6; ++s)
        f.StringLineWeights[static_cast<size_t>(s)] = static_cast<int16_t>(s);
    showCMajorOnStandardGuitar(*ctx, mainView.selection, mainView.fret, 4);

    // The hook captures this and appends each action code to imageActions in the order the window
    // issues them.
    ctx->hooks.ChordImageAction = [this](AppContext &, int16_t action) { imageActions.push_back(action); };
}

WindowTest::~WindowTest()
{
    // The window's link reads this fixture's main view.
    closeWindows();
}

frmChordDiagram &WindowTest::open()
{
    // link keeps a plain pointer; the FakeLink itself is moved into the window below.
    auto l = std::make_unique<FakeLink>(mainView);
    link = l.get();
    auto *w = new frmChordDiagram(*ctx, std::move(l));
    ctx->windows.add(w);
    // window is a QPointer, so it turns null if the window is destroyed.
    window = w;
    return *w;
}

void WindowTest::fillStore(int count)
{
    // Real voicings: C anywhere in frets 1 to 12, any two tones.
    Rig s = setup(guitar(), chord("C", "1:3:5"), 1, 12);
    // Complete chords off and incomplete ones on; EXPECT_GE checks that the run gave at least
    // count voicings.
    s.in.options.CompleteChords = false;
    s.in.options.IncompleteChords = true;
    Outputs run;
    generate(s.in, run);
    EXPECT_GE(run.voicings.VoicingCount, count);
    ChordDiagramRecord common;
    // The common record carries the shared tuning names; each record written below adds only its
    // own voicing and shown intervals.
    common.TuningNames = ":E':B:G:D:A,:E,";
    window->VoicingScratchFile.reset(common);
    // Store positions are 1-based, 1..count.
    for (int k = 1; k <= count; ++k) {
        const ChordDiagramRecord r = run.store.read(k);
        window->VoicingScratchFile.write(k, r.Voicing.trimmed(), r.IntervalsShown.trimmed());
    }
    // The context's count is set to count even when the run produced more.
    ctx->voicings.VoicingCount = count;
}

void WindowTest::gridOf(int rows, int cols)
{
    frmChordDiagram &w = *window;
    // The scroll bar width goes into twips so that every term of the sum uses one unit.
    const double barTwips = pixelsToTwips(w.VScroll1->width());
    // With cols 3, the width is GridLeft plus 3.5 cell widths plus the bar: half a cell of slack
    // beyond the cells.
    const double width = w.GridLeft + (cols + 0.5) * w.CellWidth + barTwips;
    // Rows use the floored cell height, unlike columns.
    const double height = w.GridTop + (rows + 0.5) * std::floor(w.CellHeight);
    w.Picture1->resize(twipsToPixels(width), twipsToPixels(height));
    // A size choice measures the grid for the new canvas.
    w.holdRegeneration().release();
    w.Option7_Click(1);
}

bool WindowTest::called(const std::string &call) const
{
    // An exact match on the whole recorded text, such as "cd2SCD(3)".
    return std::find(link->calls.begin(), link->calls.end(), call) != link->calls.end();
}

} // namespace qx::test

#include "moc_windowtest.cpp"

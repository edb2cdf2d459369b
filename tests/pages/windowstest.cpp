/*
 * Test doubles and fixture for the page commands: a chord page window that counts its reads and
 * saves, and a fixture that loads that window in place of the real one. Reads go through the real
 * page routine over the window's model and the shared modified flag, and they note whether
 * progress was ever shown. The fixture's open-dialog handler records each showing's title, then
 * runs the next scripted step, if any is left.
 */
#include "windowstest.h"

#include "app/wiring.h"
#include "foundation/numbers.h"
#include "tests/common/testsupport.h"
#include "theory/notetables.h"

#include <QProgressBar>

namespace qx::test {

PageWindowStandIn::PageWindowStandIn(AppContext &ctx) : m_ctx(ctx)
{
    // The object name lets ctx->window(WindowName) find this window, which pageWindow() relies on.
    setObjectName(QLatin1String(WindowName));
    m_ctx.shell.ChordPageOpen = true;
}

void PageWindowStandIn::ReadEChordPage(PageProgress &progress)
{
    ++reads;
    NoteTables tables;
    BuildNoteTable(tables);
    // Watch forwards every call to the caller's progress and latches the flag on any
    // setVisible(true), so a later hide does not clear it.
    struct Watch : PageProgress {
        PageProgress &inner;
        bool &shown;
        Watch(PageProgress &p, bool &s) : inner(p), shown(s) {}
        void setMaximum(int32_t m) override { inner.setMaximum(m); }
        void setValue(int32_t v) override { inner.setValue(v); }
        int32_t value() const override { return inner.value(); }
        int32_t maximum() const override { return inner.maximum(); }
        void setVisible(bool v) override
        {
            shown = shown || v;
            inner.setVisible(v);
        }
    } watch(progress, progressShownWhileReading);
    qx::ReadEChordPage(m_ctx.foundation, tables, model, watch, m_ctx.shell.ChordPageModified);
}

bool PageWindowStandIn::SaveEChordPage()
{
    ++saves;
    // The save is counted, but a failing save returns before the page routine, so neither the file
    // nor the modified flag changes.
    if (failSave)
        return false;
    PageProgress none;
    return qx::SaveEChordPage(m_ctx.foundation, model, none, m_ctx.shell.ChordPageModified);
}

PagesTest::PagesTest() : WindowFixture(std::make_unique<RecordingMidi>())
{
    wireFolder(*ctx, "pages");
    // The commands meet a stand-in page window, not the real one.
    ctx->hooks.loaders[ChordPageWindow::WindowName] = [](AppContext &c) -> QWidget * {
        return new PageWindowStandIn(c);
    };
    frmOpen1::setModalHandler([this](frmOpen1 &dlg) {
        dialogTitles.push_back(dlg.windowTitle().toStdString());
        // The title is recorded even when no step is left.
        if (dialogSteps.empty())
            return;
        auto step = dialogSteps.front();
        dialogSteps.erase(dialogSteps.begin());
        step(dlg);
    });
}

PagesTest::~PagesTest()
{
    frmOpen1::setModalHandler(nullptr);
}

std::filesystem::path PagesTest::writePage(const std::string &file, int count)
{
    // The page starts with one default record, so chords sit at 1..count; "Rock.vzc" with 2 gives
    // R1, R2.
    std::vector<ChordDiagramRecord> page(1);
    for (int k = 1; k <= count; ++k) {
        ChordDiagramRecord c;
        c.ChordName = file.substr(0, 1) + std::to_string(k);
        c.StringCount = 6;
        c.InstrumentID = 16;
        page.push_back(c);
    }
    return folders.writeUserFile("Books/Pages/Chord/" + file,
                                 EncodePage(ctx->foundation, page, static_cast<int16_t>(count)));
}

PageWindowStandIn *PagesTest::pageWindow() const
{
    return dynamic_cast<PageWindowStandIn *>(ctx->window(ChordPageWindow::WindowName));
}

std::string PagesTest::readUser(const std::string &relative) const
{
    return readFile(folders.user() / relative);
}

} // namespace qx::test

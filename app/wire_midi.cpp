// MIDI into the shell: the device and patch choice at start-up, the player
// window and its interval timer, and the preferences window.
#include "app/wiring.h"

#include "midi/frmsetup.h"
#include "midi/mididevices.h"
#include "midi/midiout.h"
#include "midi/midistartup.h"
#include "midi/playchord.h"
#include "midi/playclock.h"
#include "platform/widgets/controls.h"
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "shell/pictures.h"
#include "shell/qxmain.h"

#include <QCheckBox>
#include <QComboBox>

#include <memory>

namespace qx {

namespace {

// The MIDI windows sit below the shell and name themselves.
static_assert(std::string_view(frmPlayChord::WindowName) == windowName(WindowKey::PlayChord));
static_assert(std::string_view(frmSetup::WindowName) == windowName(WindowKey::Setup));

QImage pictureOrNull(const std::string &name)
{
    return programPicture(name); // null when the program has no such picture
}

// What the preferences window reads and changes of the running program.
class AppSetupHost : public SetupHost {
public:
    explicit AppSetupHost(AppContext &ctx) : m_ctx(ctx) {}

    int16_t CgwSpan() const override
    {
        const MainPanels *p = m_ctx.mainPanels();
        return p ? p->fretWindow().span : m_spanWithoutPanels;
    }

    void SetCgwSpan(int16_t span) override
    {
        // Through the main window's own spinner, so that the chord
        // generation window, its slider and the voicings follow.
        if (MainPanels *p = m_ctx.mainPanels())
            p->ChangeCgwSpan(span);
        else
            m_spanWithoutPanels = span;
    }

    std::array<int16_t, 2> CgwSpanLimits() const override { return m_ctx.shell.CgwSpanLimits; }
    std::string DpiSuffix() const override { return m_ctx.shell.DpiSuffix; }
    PatchList *patchList() override { return m_ctx.main ? &m_ctx.main->patchList() : nullptr; }

    void mnuInstrumentList_Click(int index) override
    {
        if (m_ctx.main)
            m_ctx.main->mnuInstrumentList_Click(static_cast<int16_t>(index));
    }

    void SetChordDiagramClickPlay(int value) override
    {
        if (ChordDiagramWindow *cd = m_ctx.chordDiagram())
            cd->setClickPlay(value != 0 ? 1 : 0);
    }

    QImage Picture(const std::string &name) override { return pictureOrNull(name); }

private:
    AppContext &m_ctx;
    int16_t m_spanWithoutPanels = FretWindowView{}.span;
};

} // namespace

namespace {

void wireMidi(AppContext &ctx)
{
    // The player module outlives every player window; the hooks own it.
    auto player = std::make_shared<PlayerModule>(std::make_unique<QtPlayClock>());
    auto setupHost = std::make_shared<AppSetupHost>(ctx);

    ctx.hooks.ChooseMidiOutput = [](AppContext &c) {
        if (!c.midi)
            throw RuntimeError(ErrObjectNotSet, "No MIDI output");
        ChooseMidiOutput(*c.midi, c.shell.StartupStep, c.main);
    };
    ctx.hooks.SelectSavedPatch = [](AppContext &c) {
        if (!c.midi || !c.main || !c.main->Combo11)
            throw RuntimeError(ErrObjectNotSet, "No patch list");
        SelectSavedPatch(*c.midi, c.main->patchList());
    };
    ctx.hooks.ApiTimerRunning = [player](AppContext &) { return player->apiTimer.ApiTimerRunning(); };
    ctx.hooks.StopApiTimer = [player](AppContext &) { player->apiTimer.StopApiTimer(); };

    ctx.hooks.setLoader(WindowKey::PlayChord, [player](AppContext &c) -> QWidget * {
        if (!c.midi)
            return nullptr;
        auto *w = new frmPlayChord(*c.midi, player->apiTimer, *player->clock, c.chord.Notes);
        w->Pictures = pictureOrNull;
        return w;
    });
    ctx.hooks.setLoader(WindowKey::Setup, [setupHost](AppContext &c) -> QWidget * {
        if (!c.midi)
            return nullptr;
        return new frmSetup(c.foundation, *c.midi, *setupHost);
    });
}

[[maybe_unused]] const bool wired = registerWiring("midi", wireMidi);

} // namespace

void setUpProgramMidi(AppContext &ctx)
{
    MidiDevices::Options options;
    options.holdStart = true;
    ctx.midiApi = std::make_unique<MidiDevices>(options);
    ctx.midi = std::make_unique<MidiOut>(ctx.foundation, *ctx.midiApi);
}

} // namespace qx

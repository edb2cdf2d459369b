// The user modes: Beginner, Intermediate and Advanced preset the voicing
// filters and options, the chord generation window's width and the
// formula list. Setting a control runs its own change handling, so the
// order of the statements is part of the behaviour.
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "shell/qxmain.h"

#include <QAction>

namespace qx {

namespace {

// Stands in for a chord diagram window that is not loaded: nothing to set.
struct NoChordWindow : ChordDiagramWindow {
    void CreateChords() override {}
    void DisplayChords(int32_t &) override {}
    void Option7_Click(int16_t) override {}
    void CopyChordToCP() override {}
    void UpdateBassAndLeadToneOptions() override {}
    void UpdateInversionLabels() override {}
    bool StartupComplete() const override { return false; }
    RegenerationHold holdRegeneration() override { return RegenerationHold(); }
    void showVoicing(const std::string &) override {}
    int16_t CurChordHL() const override { return 0; }
    int16_t NumFrets() const override { return 0; }
    std::string CurrentTuningNames() const override { return {}; }
    ChordWindowOptions options() const override { return {}; }
    bool generating() const override { return false; }
    int32_t generationRuns() const override { return 0; }
    std::string title() const override { return {}; }
    void setCurChordHL(int16_t) override {}
    void setNumFrets(int16_t) override {}
    void showChordPageIcon() override {}
    void selectChordSize(int16_t) override {}
    void setClickPlay(int16_t) override {}
    void FillCurrentChordRecord() override {}
    void clearInversionsForAddedBass() override {}
    void setVoicingFilters(const VoicingFilterChange &) override {}
    void showVoicingFilters(const VoicingFilterVisibility &) override {}
    void clearBassRootBoxes() override {}
    void clearLeadToneBoxes() override {}
    void resetDisplayOptions(bool) override {}
};

} // namespace

void QXMain::mnuModeItem_Click(int16_t index)
{
    if (index < 0 || index > 2)
        return;
    AppContext &c = m_ctx;
    ChordDiagramWindow *cd = c.chordDiagram();
    NoChordWindow none;
    ChordDiagramWindow &w = cd ? *cd : none;
    MainPanels *p = panels.get();
    for (int16_t i = 0; i < 3; ++i)
        mnuModeItem[static_cast<size_t>(i)]->setChecked(i == index);

    // What each mode sets, in the order the windows are set.
    struct Mode {
        const char *name;
        VoicingFilterChange filters;
        bool setStrings; // all strings, from the first
        int16_t width;
        VoicingFilterVisibility shown;
        bool chordFiltersShown;
        bool mutedOpenShown;
    };
    static const Mode modes[] = {
        {"Beginner",
         {true, true, false, false, false, false},
         true,
         3,
         {false, false, false, false, false, false, false, false},
         false,
         false},
        {"Intermediate",
         {{}, {}, false, {}, {}, false},
         false,
         4,
         {true, true, false, true, true, false, true, false},
         true,
         true},
        {"Advanced", {}, false, 5, {true, true, true, true, true, true, true, true}, true, true},
    };
    const Mode &m = modes[index];
    w.setVoicingFilters(m.filters);
    if (p) {
        if (m.setStrings)
            p->setCgwStrings(c.foundation.NumStrings, 1);
        p->setCgwWidth(m.width);
    }
    w.showVoicingFilters(m.shown);
    if (p)
        p->showCgwStringSpinners(false);
    w.clearBassRootBoxes();
    w.clearLeadToneBoxes();
    if (p)
        p->resetChordFilters(m.chordFiltersShown);
    w.resetDisplayOptions(m.mutedOpenShown);
    c.shell.UserMode = static_cast<int16_t>(index + 1);
    c.saveSetting("Preferences", "Mode", m.name);
    // The spinner's handler leaves the rectangle where it was; it follows
    // the new width here.
    if (p)
        p->DrawCGW();
    // The formula list follows the mode only while the gate is open.
    if (cd && cd->StartupComplete() && p)
        p->LoadFormulasToFormulaList();
}

} // namespace qx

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

    switch (index) {
    case 0: // Beginner
        w.setVoicingFilters({true, true, false, false, false, false});
        if (p) {
            p->setCgwStrings(c.foundation.NumStrings, 1);
            p->setCgwWidth(3);
        }
        w.showVoicingFilters({false, false, false, false, false, false, false, false});
        if (p)
            p->showCgwStringSpinners(false);
        w.clearBassRootBoxes();
        w.clearLeadToneBoxes();
        if (p)
            p->resetChordFilters(false);
        w.resetDisplayOptions(false);
        c.shell.UserMode = 1;
        c.saveSetting("Preferences", "Mode", "Beginner");
        break;
    case 1: // Intermediate
        w.setVoicingFilters({{}, {}, false, {}, {}, false});
        if (p)
            p->setCgwWidth(4);
        w.showVoicingFilters({true, true, false, true, true, false, true, false});
        if (p)
            p->showCgwStringSpinners(false);
        w.clearBassRootBoxes();
        w.clearLeadToneBoxes();
        if (p)
            p->resetChordFilters(true);
        w.resetDisplayOptions(true);
        c.saveSetting("Preferences", "Mode", "Intermediate");
        c.shell.UserMode = 2;
        break;
    default: // Advanced
        if (p)
            p->setCgwWidth(5);
        w.showVoicingFilters({true, true, true, true, true, true, true, true});
        if (p)
            p->showCgwStringSpinners(false);
        w.clearBassRootBoxes();
        w.clearLeadToneBoxes();
        if (p)
            p->resetChordFilters(true);
        w.resetDisplayOptions(true);
        c.saveSetting("Preferences", "Mode", "Advanced");
        c.shell.UserMode = 3;
        break;
    }
    // The spinner's handler leaves the rectangle where it was; it follows
    // the new width here.
    if (p)
        p->DrawCGW();
    // The formula list follows the mode only while the gate is open.
    if (cd && cd->StartupComplete && p)
        p->LoadFormulasToFormulaList();
}

} // namespace qx

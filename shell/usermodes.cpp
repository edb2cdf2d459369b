// The user modes: Beginner, Intermediate and Advanced preset the voicing
// filters and options, the chord generation window's width and the
// formula list. Setting a control runs its own change handling, so the
// order of the statements is part of the behaviour.
#include "platform/widgets/controls.h"
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "shell/qxmain.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>

namespace qx {

namespace {

void Show(QWidget *w, bool visible)
{
    if (w)
        w->setVisible(visible);
}

void Check(QCheckBox *box, bool on)
{
    if (box)
        box->setChecked(on);
}

void SetValue(UpDown *spinner, int value)
{
    if (spinner)
        spinner->setValue(value);
}

// Stands in for a chord diagram window that is not loaded: no controls.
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
    auto spinner = [&](size_t k) -> UpDown * { return p ? p->udCGW[k] : nullptr; };
    auto filtersAndComplete = [&](bool visible) {
        if (p) {
            for (size_t i = 1; i < p->ckbChordFilter.size(); ++i) {
                Show(p->ckbChordFilter[i], visible);
                Check(p->ckbChordFilter[i], false);
            }
            Show(p->chkCompleteForm, visible);
            Check(p->chkCompleteForm, false);
        }
    };
    auto bassBoxesOff = [&] {
        for (size_t i = 1; i < w.chkBassRoot.size(); ++i)
            Check(w.chkBassRoot[i], false);
    };
    auto leadBoxesOff = [&] {
        for (size_t i = 1; i < w.chkLeadTone.size(); ++i)
            Check(w.chkLeadTone[i], false);
    };
    auto mutedOpenDisplay = [&](bool showMutedOpen) {
        Show(w.chkMuted, showMutedOpen);
        Check(w.chkMuted, true);
        Show(w.chkOpen, showMutedOpen);
        Check(w.chkOpen, true);
        Show(w.chkDispName, true);
        Check(w.chkDispName, true);
        Show(w.chkIntervals, true);
        Check(w.chkIntervals, false);
        Show(w.chkNotes, true);
        Check(w.chkNotes, false);
    };
    for (int16_t i = 0; i < 3; ++i)
        mnuModeItem[static_cast<size_t>(i)]->setChecked(i == index);

    switch (index) {
    case 0: // Beginner
        Check(w.chkCompleteChord, true);
        Check(w.chkCorewise, true);
        Check(w.chkNoRoot, false);
        Check(w.chkNo3rd, false);
        Check(w.chkNo5th, false);
        Check(w.chkIncompltChord, false);
        SetValue(spinner(1), c.foundation.NumStrings);
        SetValue(spinner(2), 1);
        SetValue(spinner(0), 3);
        for (QWidget *h : std::initializer_list<QWidget *>{w.chkCompleteChord, w.chkCorewise, w.chkNoRoot, w.chkNo3rd,
                                                           w.chkNo5th, w.chkIncompltChord, spinner(1), spinner(2)})
            Show(h, false);
        Show(w.Frame1, false);
        bassBoxesOff();
        Show(w.Frame5, false);
        leadBoxesOff();
        filtersAndComplete(false);
        mutedOpenDisplay(false);
        c.shell.UserMode = 1;
        c.saveSetting("Preferences", "Mode", "Beginner");
        break;
    case 1: // Intermediate
        Check(w.chkNoRoot, false);
        Check(w.chkIncompltChord, false);
        SetValue(spinner(0), 4);
        Show(w.chkCompleteChord, true);
        Show(w.chkCorewise, true);
        Show(w.chkNoRoot, false);
        Show(w.chkNo3rd, true);
        Show(w.chkNo5th, true);
        Show(w.chkIncompltChord, false);
        Show(spinner(1), false);
        Show(spinner(2), false);
        Show(w.Frame1, true);
        bassBoxesOff();
        Show(w.Frame5, false);
        leadBoxesOff();
        filtersAndComplete(true);
        mutedOpenDisplay(true);
        c.saveSetting("Preferences", "Mode", "Intermediate");
        c.shell.UserMode = 2;
        break;
    default: // Advanced
        SetValue(spinner(0), 5);
        for (QWidget *s : std::initializer_list<QWidget *>{w.chkCompleteChord, w.chkCorewise, w.chkNoRoot, w.chkNo3rd,
                                                           w.chkNo5th, w.chkIncompltChord})
            Show(s, true);
        Show(spinner(1), false);
        Show(spinner(2), false);
        Show(w.Frame1, true);
        bassBoxesOff();
        Show(w.Frame5, true);
        leadBoxesOff();
        filtersAndComplete(true);
        mutedOpenDisplay(true);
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

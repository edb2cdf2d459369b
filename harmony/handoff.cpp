/*
 * Hands a chord or a scale from the harmony windows to the main window's chord lookup, through the
 * context's main panels and chord diagram window. Each step returns quietly when its window is
 * absent. HandToChordLookup takes the chord diagram's hold before anything changes and passes that
 * same hold to the final regeneration. Between those two points it clears the filters, rebuilds
 * the scales for the root, and selects the root and formula by matching their text.
 */
#include "harmony/handoff.h"

#include "harmony/theory/harmonise.h"
#include "shell/appcontext.h"
#include "shell/interfaces.h"
#include "shell/qxmain.h"

namespace qx {

void ClearFamilyFilters(AppContext &ctx)
{
    MainPanels *panels = ctx.mainPanels();
    if (!panels)
        return;
    // Indices 1 to 10 are the filter boxes; index 0 is never read.
    const std::array<bool, 11> checked = panels->chordFilters();
    bool any = false;
    for (int16_t i = 1; i <= 10; ++i) {
        if (!checked[static_cast<size_t>(i)])
            continue;
        any = true;
        panels->setChordFilter(i, false);
    }
    if (any)
        panels->LoadFormulasToFormulaList();
}

bool SelectRootNote(MainPanels &panels, std::string_view note)
{
    const int item = SamePitchItem(panels.rootListItems(), note);
    if (item < 0)
        return false;
    panels.selectRoot(static_cast<int16_t>(item));
    return true;
}

bool SelectFormulaNamed(MainPanels &panels, std::string_view name)
{
    const auto items = panels.formulaListItems();
    // The last entry, "User Modified", is never handed over.
    for (size_t i = 0; i + 1 < items.size(); ++i)
        if (items[i].first == name) {
            panels.selectFormula(static_cast<int16_t>(i));
            return true;
        }
    return false;
}

RegenerationHold HoldRegeneration(AppContext &ctx)
{
    if (ChordDiagramWindow *cd = ctx.chordDiagram())
        return cd->holdRegeneration();
    return RegenerationHold();
}

void RegenerateVoicings(AppContext &ctx, RegenerationHold &hold, bool updateOptions)
{
    ChordDiagramWindow *cd = ctx.chordDiagram();
    if (!cd)
        return;
    cd->setCurChordHL(1);
    if (updateOptions) {
        cd->UpdateBassAndLeadToneOptions();
        cd->UpdateInversionLabels();
    }
    hold.generate(0);
    if (ctx.main)
        ctx.main->UpdateSD();
}

void HandToChordLookup(AppContext &ctx, std::string_view root, std::string_view formulaName)
{
    MainPanels *panels = ctx.mainPanels();
    if (!panels)
        return;
    // Regeneration waits for the whole hand-off and is left closed after it.
    RegenerationHold hold = HoldRegeneration(ctx);
    hold.keepClosed();
    ClearFamilyFilters(ctx);
    // GetMajorScale and GetFormulaScale run before either selection. The selection results are not
    // checked, so an unmatched root or name leaves that list's selection as it was, and generation
    // still runs.
    panels->GetMajorScale(std::string(root));
    panels->GetFormulaScale();
    SelectRootNote(*panels, root);
    SelectFormulaNamed(*panels, formulaName);
    RegenerateVoicings(ctx, hold, true);
}

} // namespace qx

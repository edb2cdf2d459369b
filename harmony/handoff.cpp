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
    if (ChordDiagramWindow *cd = ctx.chordDiagram())
        cd->StartupComplete = false;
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

void RegenerateVoicings(AppContext &ctx, bool updateOptions)
{
    ChordDiagramWindow *cd = ctx.chordDiagram();
    if (!cd)
        return;
    cd->CurChordHL = 1;
    cd->StartupComplete = true;
    if (updateOptions) {
        cd->UpdateBassAndLeadToneOptions();
        cd->UpdateInversionLabels();
    }
    cd->CreateChords();
    int32_t first = 0;
    cd->DisplayChords(first);
    if (ctx.main)
        ctx.main->UpdateSD();
    cd->StartupComplete = false;
}

void HandToChordLookup(AppContext &ctx, std::string_view root, std::string_view formulaName)
{
    ClearFamilyFilters(ctx);
    MainPanels *panels = ctx.mainPanels();
    if (!panels)
        return;
    panels->GetMajorScale(std::string(root));
    panels->GetFormulaScale();
    SelectRootNote(*panels, root);
    SelectFormulaNamed(*panels, formulaName);
    RegenerateVoicings(ctx, true);
}

} // namespace qx

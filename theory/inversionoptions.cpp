/*
 * Sets two rows of twelve option boxes from the chosen formula's interval list, with box i
 * standing for interval i + 1. Both routines return without touching the rows when no formula is
 * chosen.
 */
#include "theory/inversionoptions.h"

#include "theory/formula.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

namespace qx {

void UpdateInversionLabels(const OptionsContext &ctx, InversionLeadRows &rows)
{
    if (!ctx.chosenFormula)
        return; // no formula chosen: nothing to fit
    // The list is read with a trailing ":"; for example, "1:b3:5" gives the captions "[1]", "[b3]"
    // and "[5]".
    const std::string list = ctx.chosenFormula->Intervals + ":";
    const int n = FieldCount(list, ":");
    for (int i = 0; i < kOptionBoxes; ++i) {
        const auto k = static_cast<size_t>(i);
        rows.chkBassRoot[k].checked = false;
        if (i < n) {
            rows.chkBassRoot[k].enabled = true;
            rows.lblInversion[k].enabled = true;
            rows.lblInversion[k].visible = true;
            rows.lblInversion[k].caption = "[" + GetField(list, static_cast<int16_t>(i + 1), ":") + "]";
        } else {
            rows.chkBassRoot[k].enabled = false;
            rows.lblInversion[k].enabled = false;
            rows.lblInversion[k].visible = false;
        }
    }
}

void UpdateBassAndLeadToneOptions(const OptionsContext &ctx, InversionLeadRows &rows)
{
    if (!ctx.chosenFormula)
        return;
    const std::string list = ctx.chosenFormula->Intervals + ":";
    const int n = FieldCount(list, ":");
    std::string notes;
    const auto &bar = ctx.formulaBar.entries;
    // Entry 0 is skipped. The notes of entries tagged "1" or "2" are collected in bar order, so
    // the i-th collected note is paired with the i-th interval, as in "C 1".
    for (size_t i = 1; i < bar.size(); ++i) {
        if (bar[i].tag == "1" || bar[i].tag == "2") {
            notes += Trim(bar[i].note);
            notes += ':';
        }
    }
    for (int i = 0; i < kOptionBoxes; ++i) {
        const auto k = static_cast<size_t>(i);
        rows.chkLeadTone[k].checked = false;
        if (i < n) {
            rows.chkLeadTone[k].enabled = true;
            rows.lblInversion[k].visible = true;
            rows.chkLeadTone[k].caption = Trim(GetField(notes, static_cast<int16_t>(i + 1), ":")) + " " +
                                          Trim(GetField(list, static_cast<int16_t>(i + 1), ":"));
        } else {
            // Unused boxes are disabled and blanked, but their labels' visibility is left as
            // UpdateInversionLabels set it.
            rows.chkLeadTone[k].enabled = false;
            rows.chkLeadTone[k].caption.clear();
        }
    }
}

} // namespace qx

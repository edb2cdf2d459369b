// Fitting the chord diagram window's "Chord Inversion (Interval in Bass)"
// and "Lead Note" rows to the formula chosen in the main window.
#pragma once

#include "theory/voicingtext.h"

#include <array>
#include <string>

namespace qx {

struct FormulaRecord;

// One check box or label of the rows, as the chord diagram window shows it.
// The window applies the states to its controls; clearing a box that was
// checked runs that box's click handling there.
struct OptionControl {
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::string caption;
};

inline constexpr int kOptionBoxes = 12;

struct InversionLeadRows {
    std::array<OptionControl, kOptionBoxes> chkBassRoot{};
    std::array<OptionControl, kOptionBoxes> lblInversion{};
    std::array<OptionControl, kOptionBoxes> chkLeadTone{};
};

// What the two routines read of the main window, filled by the caller.
struct OptionsContext {
    const FormulaRecord *chosenFormula = nullptr; // the record of Combo5's selected item
    FormulaBarView formulaBar;
};

// Box i stands for the formula's interval i + 1: boxes beyond the formula's
// interval count are disabled and their labels hidden; all are cleared.
void UpdateInversionLabels(const OptionsContext &ctx, InversionLeadRows &rows);
// The lead-note boxes show note and interval ("C 1", "E 3", ...).
void UpdateBassAndLeadToneOptions(const OptionsContext &ctx, InversionLeadRows &rows);

} // namespace qx

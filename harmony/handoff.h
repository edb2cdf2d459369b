// Handing a chord or a scale to the main window's chord lookup: the family
// filters cleared, the root and the formula selected as a player would
// select them, then one generation of voicings.
#pragma once

#include <string_view>

namespace qx {

struct AppContext;
class MainPanels;
class RegenerationHold;

// Unchecks the main window's checked family filters (each box's own
// handling runs; the caller holds regeneration) and fills its formula list
// again when any was checked.
void ClearFamilyFilters(AppContext &ctx);

// Selects the root list's entry for the note, or the list's spelling of
// the same pitch (a double sharp or flat is in no list); false when none.
bool SelectRootNote(MainPanels &panels, std::string_view note);
// Selects the first formula list entry, all but the last, shown as name.
bool SelectFormulaNamed(MainPanels &panels, std::string_view name);

// The chord diagram window's hold on regeneration (nothing held without
// the window).
RegenerationHold HoldRegeneration(AppContext &ctx);

// The hold's one generation from the first voicing, then the fretboard
// window's refresh; the gate is closed after it.
void RegenerateVoicings(AppContext &ctx, RegenerationHold &hold, bool updateOptions);

// A root and a formula name into the chord lookup: filters cleared, the
// main window's spelling of the root, root and formula selected with the
// gate closed, then one generation.
void HandToChordLookup(AppContext &ctx, std::string_view root, std::string_view formulaName);

} // namespace qx

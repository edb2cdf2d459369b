// The chord lookup panel's lists and formula bar as plain data: which
// formulas the formula list offers, the cells of the formula bar, the
// interval toggles that build the user-modified formula, the formulas that
// match it, and the texts of the chord summary.
#pragma once

#include "theory/formula.h"
#include "theory/notetables.h"
#include "theory/spelling.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

// Formula list: the records listed, in table order. filters holds the
// states of the filter boxes 0..10 (a grey box counts as unchecked).
std::vector<int> FormulaListRecords(const FormulaTable &table, int16_t userMode, const std::vector<bool> &filters,
                                    bool completeOnly);

// The colour of a formula bar cell.
enum class CellColor { ButtonFace, ToolTip, Required, Optional };

struct BarCell {
    std::string caption;
    std::string tag; // "", "1" in the formula, "2" optional
    bool bold = false;
    CellColor color = CellColor::ButtonFace;
};

// The formula bar: interval cells and note cells 0..23 (0 the added bass,
// 23 never shown).
struct FormulaBar {
    std::array<BarCell, 24> interval;
    std::array<BarCell, 24> note;
};

// UpdateFormulaBar: the cells for a formula's interval lists, and the
// chord's tones in row order with the added bass last.
void FillFormulaBar(const NoteTables &t, const std::string &intervals, const std::string &optional, bool corewise,
                    const FormulaScale &notes, const std::string &addedBassNote, FormulaBar &bar,
                    std::array<std::string, 27> &tones, int16_t &toneCount);

// Whether a click on interval cell index changes anything (not the root,
// the octave or the bass cell).
bool IsTogglableCell(int index);
// One click on an interval cell: its octave twin goes off, the cell steps
// off -> on -> (optional with Corewise) -> off.
void ToggleIntervalTag(FormulaBar &bar, int index, bool corewise);
// The interval and optional lists the cells' tags make; false when no cell
// is on (nothing to build a formula from).
bool UserFormulaFromBar(const FormulaBar &bar, std::string &intervals, std::string &optional);

// The formula matches of an encoding: one line per record (user-modified
// one excluded, types below 6), each with its three coloured parts.
struct MatchLine {
    std::string symbolPart; // up to the first " : "
    std::string namePart;   // up to the "["
    std::string intervalPart;
};
std::vector<MatchLine> FormulaMatches(const FormulaTable &table, const std::string &root, const std::string &encoding);
inline constexpr char kNoMatchText[] =
    "No match found.  Put chord into Reverse Search for a more comprehensive search.";

// The chord summary of the information strip.
std::string ChordSummaryText(const std::string &root, const std::string &longName, const std::string &addedBassText,
                             const FormulaRecord &record, const std::string &slash, const std::string &bassNote);

// The Add Bass list: an empty item, then the note cells 2..12.
std::vector<std::string> AddBassItems(const FormulaBar &bar);

// The next item of a list whose first character is the letter (upper case),
// searched after the selected item to the end and then from the top up to
// and including it; -1 when none.
int NextItemWithLetter(const std::vector<std::string> &items, int selected, char letter);

} // namespace qx

/*
 * Builds the chord lookup panel's data without any widgets: filters the formula table into list
 * rows, colours and tags the formula bar from a formula's interval lists, and collects the chord's
 * tones. A cell's tag is shared state: FillFormulaBar sets it, ToggleIntervalTag cycles it on
 * clicks, and UserFormulaFromBar reads it back into colon-separated interval lists.
 * FormulaMatches, ChordSummaryText, AddBassItems and NextItemWithLetter build list and strip texts
 * from the table and the bar's note captions.
 */
#include "mainwindow/lookup.h"

#include "theory/listops.h"
#include "foundation/numbers.h"

#include <algorithm>
#include <cctype>

namespace qx {

std::vector<int> FormulaListRecords(const FormulaTable &table, int16_t userMode, const std::vector<bool> &filters,
                                    bool completeOnly)
{
    // With no filter box checked every category qualifies; otherwise a record needs category "99"
    // or a checked box j whose number appears in its category list.
    const bool noneChecked = std::none_of(filters.begin(), filters.end(), [](bool b) { return b; });
    std::vector<int> out;
    for (int i = 1; i <= table.FormulaCount; ++i) {
        const FormulaRecord &r = table.record(i);
        const std::string cats = Trim(r.Categories);
        // Records above the user's level are dropped before any filter test.
        if (r.Level > userMode)
            continue;
        bool qualifies = noneChecked || cats == "99";
        for (size_t j = 0; !qualifies && j < filters.size(); ++j)
            qualifies = filters[j] && ListContains(cats, std::to_string(j));
        if (!qualifies)
            continue;
        // "Complete Only" keeps only types 1, 2, 4 and 10.
        if (completeOnly && r.Type != 1 && r.Type != 2 && r.Type != 4 && r.Type != 10)
            continue;
        out.push_back(i);
    }
    return out;
}

void FillFormulaBar(const NoteTables &t, const std::string &intervals, const std::string &optional, bool corewise,
                    const FormulaScale &notes, const std::string &addedBassNote, FormulaBar &bar,
                    std::array<std::string, 27> &tones, int16_t &toneCount)
{
    toneCount = 0;
    // Tones fill slots 1..26 and slot 0 stays unused; once toneCount reaches 26, further tones are
    // dropped silently.
    auto addTone = [&](const std::string &note) {
        if (toneCount + 1 < static_cast<int>(tones.size()))
            tones[static_cast<size_t>(++toneCount)] = note;
    };
    // Interval cells stop at 22, so table rows past 22 never reach the bar.
    const int rows = std::min<int>(t.IntervalCount, 22);
    for (int i = 1; i <= rows; ++i) {
        const IntervalRow &row = t.IntervalTable[static_cast<size_t>(i)];
        BarCell &iv = bar.interval[static_cast<size_t>(i)];
        BarCell &nt = bar.note[static_cast<size_t>(i)];
        iv.caption = row.IntervalName;
        nt.caption = notes[static_cast<size_t>(i)];
        // A listed alternate name wins the caption, so the bar shows the spelling the formula
        // uses.
        const bool byAlt = !row.AltIntervalName.empty() && ListContains(intervals, row.AltIntervalName);
        if (ListContains(intervals, row.IntervalName) || byAlt) {
            if (byAlt)
                iv.caption = row.AltIntervalName;
            iv.bold = nt.bold = true;
            iv.color = CellColor::ToolTip;
            // Optional marking needs both Corewise and the interval in the optional list;
            // otherwise a listed interval counts as required (tag "1").
            if (corewise && ListContains(optional, Trim(iv.caption))) {
                nt.color = CellColor::Optional;
                iv.tag = "2";
            } else {
                nt.color = CellColor::Required;
                iv.tag = "1";
            }
            addTone(notes[static_cast<size_t>(i)]);
        } else {
            iv.bold = nt.bold = false;
            iv.color = nt.color = CellColor::ButtonFace;
            iv.tag.clear();
        }
    }
    BarCell &bi = bar.interval[0];
    BarCell &bn = bar.note[0];
    // Cell 0 carries the added bass, always required, and its tone is added after all interval
    // rows.
    if (!addedBassNote.empty()) {
        bi.caption = "/B";
        bn.caption = addedBassNote;
        bi.bold = bn.bold = true;
        bi.tag = "1";
        bi.color = CellColor::ToolTip;
        bn.color = CellColor::Required;
        addTone(addedBassNote);
    } else {
        bi.caption.clear();
        bn.caption.clear();
        bi.bold = bn.bold = false;
        bi.color = bn.color = CellColor::ButtonFace;
        bi.tag.clear();
    }
}

bool IsTogglableCell(int index)
{
    return index >= 2 && index <= 22 && index != 13;
}

void ToggleIntervalTag(FormulaBar &bar, int index, bool corewise)
{
    if (index < 0 || index > 23)
        return;
    // The twin lies 12 cells away: 3 pairs with 15, and 15 with 3. Switching one cell clears the
    // other, so an interval and its octave are never both in the formula.
    const int twin = index < 12 ? index + 12 : index - 12;
    BarCell &other = bar.interval[static_cast<size_t>(twin)];
    if (other.tag == "1" || other.tag == "2") {
        other.tag.clear();
        other.color = CellColor::ButtonFace;
    }
    BarCell &cell = bar.interval[static_cast<size_t>(index)];
    // Only the tag cycles here; the clicked cell's colour is left for the caller to redraw.
    if (cell.tag.empty())
        cell.tag = "1";
    else if (cell.tag == "1" && corewise)
        cell.tag = "2";
    else
        cell.tag.clear();
}

bool UserFormulaFromBar(const FormulaBar &bar, std::string &intervals, std::string &optional)
{
    intervals.clear();
    optional.clear();
    // Tag "2" puts a cell in both lists, because optional intervals still belong to the formula.
    for (int i = 1; i <= 22; ++i) {
        const BarCell &c = bar.interval[static_cast<size_t>(i)];
        if (c.tag == "1" || c.tag == "2")
            intervals += Trim(c.caption) + ":";
        if (c.tag == "2")
            optional += Trim(c.caption) + ":";
    }
    if (intervals.empty())
        return false;
    // Drops the trailing colon. For example, cells "3" tagged "1" and "5" tagged "2" give
    // intervals "3:5" and optional "5".
    intervals.pop_back();
    if (!optional.empty())
        optional.pop_back();
    return true;
}

std::vector<MatchLine> FormulaMatches(const FormulaTable &table, const std::string &root, const std::string &encoding)
{
    std::vector<MatchLine> out;
    const std::string r = Trim(root);
    // The loop stops one short of FormulaCount, so the table's last record is never offered as a
    // match.
    for (int i = 1; i <= table.FormulaCount - 1; ++i) {
        const FormulaRecord &f = table.record(i);
        if (f.Encoding != encoding || f.Type >= 6)
            continue;
        MatchLine line;
        line.symbolPart = r + " " + Trim(f.Names[1]) + "  ";
        line.namePart = " :   " + r + " " + Trim(f.LongName) + "   ";
        line.intervalPart = "[" + Trim(f.Intervals) + "]";
        out.push_back(std::move(line));
    }
    return out;
}

std::string ChordSummaryText(const std::string &root, const std::string &longName, const std::string &addedBassText,
                             const FormulaRecord &record, const std::string &slash, const std::string &bassNote)
{
    std::string text = root + " " + longName + addedBassText;
    // At most five symbol names follow the long name, each on its own CRLF line, e.g. root C, name
    // "m7", slash "/", bass "G" gives "Cm7/G".
    const int names = std::clamp<int>(record.NameCount, 0, 5);
    for (int i = 1; i <= names; ++i)
        text += "\r\n" + root + record.Names[static_cast<size_t>(i)] + slash + bassNote;
    return text;
}

std::vector<std::string> AddBassItems(const FormulaBar &bar)
{
    // The leading empty item lets the player choose no added bass.
    std::vector<std::string> items{std::string()};
    for (int i = 2; i <= 12; ++i)
        items.push_back(bar.note[static_cast<size_t>(i)].caption);
    return items;
}

int NextItemWithLetter(const std::vector<std::string> &items, int selected, char letter)
{
    // Only the letter is upper-cased, so items starting with a lower-case letter never match.
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const int n = static_cast<int>(items.size());
    auto matches = [&](int i) {
        const std::string &s = items[static_cast<size_t>(i)];
        return !s.empty() && s[0] == up;
    };
    // With selected -1 the first loop scans every item and the wrap-around loop scans none.
    for (int i = selected + 1; i < n; ++i)
        if (i >= 0 && matches(i))
            return i;
    for (int i = 0; i <= selected && i < n; ++i)
        if (matches(i))
            return i;
    return -1;
}

} // namespace qx

/*
 * Computes the chord page's layout and edits apart from any window: how many diagram cells fit,
 * which chords show, where each cell starts, where a dragged chord would land, and how chords are
 * moved, added and deleted in PageChords. The chord vectors are 1-based: entry 0 goes unused and
 * NumChords counts entries 1..NumChords, so every resize keeps one more entry than there are
 * chords. The summary functions compare each chord with chord 1 and report the shared capo, tuning
 * or instrument, or "Mixed".
 */
#include "pages/pageview.h"

#include "theory/voicingtext.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

// One row per diagram size, in the field order of PageSize; PageSizeOption picks the row by index.
constexpr PageSize kSizes[3] = {
    {233, 256, 10, 14, 10, 12, 8, 6},
    {166, 183, 7, 10, 8, 9, 6, 6},
    {116, 128, 7, 8, 7, 7, 6, 6},
};

// Per-string loops use this count, so a record's StringCount outside 0..12 never walks past string
// 12.
int16_t stringsOf(const ChordDiagramRecord &c)
{
    return static_cast<int16_t>(std::clamp<int>(c.StringCount, 0, 12));
}

// Builds ":v" for each string and sums the values; capos 0, 2, 2 give ":0:2:2" with sum 4, and a
// sum of 0 means no string has a capo.
std::string capoText(const ChordDiagramRecord &c, int &sum)
{
    std::string text;
    sum = 0;
    for (int s = 1; s <= stringsOf(c); ++s) {
        const int v = c.CapoPerString[static_cast<size_t>(s)];
        text += ':' + std::to_string(v);
        sum += v;
    }
    return text;
}

// Non-negative numbers get a leading blank so they take the width a minus sign would: 5 gives "
// 5", -5 gives "-5".
std::string numberText(int v)
{
    return (v >= 0 ? " " : "") + std::to_string(v);
}

} // namespace

const PageSize &PageSizeOption(int index)
{
    // An index below 0 picks the first size and one above 2 picks the third.
    return kSizes[std::clamp(index, 0, 2)];
}

GridFit FitCells(double canvasWidth, double canvasHeight, double scrollWidth, double offsetX, float cellWidth,
                 float cellHeight)
{
    // A cell size of 0 or less leaves its count at the default 1. Columns use the width left after
    // the scroll bar and the left offset: a canvas 1000 wide, a scroll bar of 20, an offset of 30
    // and cells 95 wide give floor(950 / 95) = 10 columns.
    GridFit fit;
    if (cellHeight > 0)
        fit.Rows = static_cast<int16_t>(std::clamp(std::floor(canvasHeight / cellHeight), 1.0, 32767.0));
    if (cellWidth > 0)
        fit.Columns = static_cast<int16_t>(
            std::clamp(std::floor((canvasWidth - scrollWidth - offsetX) / cellWidth), 1.0, 32767.0));
    return fit;
}

VisibleRange ComputeVisibleRange(int16_t numChords, int16_t rows, int16_t columns, int16_t firstVisible)
{
    VisibleRange r;
    const int32_t cells = static_cast<int32_t>(std::max<int16_t>(rows, 1)) * std::max<int16_t>(columns, 1);
    // When every chord fits, the page shows from chord 1 and the scroll bar stays hidden; an empty
    // page gives First 1 and Last 0.
    if (numChords <= cells) {
        r.First = 1;
        r.Last = numChords;
        return r;
    }
    // Otherwise the view starts at firstVisible and may show less than a full screen at the end:
    // 30 chords in 3 x 4 cells from chord 25 show 25 to 30. A click in the bar moves one screen of
    // cells, an arrow one row.
    r.First = std::max<int16_t>(firstVisible, 1);
    r.Last = static_cast<int16_t>(std::min<int32_t>(numChords, r.First + cells - 1));
    r.ScrollVisible = true;
    r.ScrollMax = numChords;
    r.ScrollValue = r.First;
    r.LargeChange = cells;
    r.SmallChange = std::max<int16_t>(columns, 1);
    return r;
}

std::string RangeText(int16_t first, int16_t last, int16_t count)
{
    return numberText(first) + " - " + numberText(last) + " of " + numberText(count);
}

CellOrigin CellOriginAt(int k, int16_t columns, float cellWidth, float cellHeight, float offsetX, float offsetY)
{
    // Cells run row by row: with 4 columns, k = 5 lies in row 1, column 1.
    const int cols = std::max<int16_t>(columns, 1);
    const int row = k / cols;
    const int col = k % cols;
    // Halves round to even, as the cells always have.
    return {static_cast<float>(std::nearbyint(static_cast<double>(cellWidth) * col)) + offsetX,
            static_cast<float>(std::nearbyint(static_cast<double>(cellHeight) * row)) + offsetY};
}

void ScrollCurrentCell(int16_t numChords, int32_t value, int16_t &currentCell, int16_t &previousCell)
{
    // last is how many chords remain from the scroll value to the end, so a current cell past it
    // moves onto the final chord: 30 chords at value 25 give 6, and cell 9 becomes 6 with 9 kept
    // as the previous cell.
    const int32_t last = static_cast<int32_t>(numChords) - value + 1;
    if (last < currentCell) {
        previousCell = currentCell;
        currentCell = static_cast<int16_t>(last);
    }
}

DropPlace FindDropPlace(const ChordBoxTable &table, int16_t rows, int16_t columns, double x, double y,
                        double canvasWidth, float stringSpacing)
{
    DropPlace p;
    const int cols = std::max<int16_t>(columns, 1);
    const int cells = std::max<int16_t>(rows, 1) * cols;
    // The table is indexed 1..cells with entry 0 unused, so it needs more entries than cells
    // before any cell can be read; otherwise nothing is found.
    if (static_cast<int>(table.size()) <= cells)
        return p;
    // Fills the result for a hit; the marker spans the middle three fifths of cell e, so Top 100
    // and Bottom 200 give 120 to 180.
    auto hit = [&](const ChordBox &e, float markerX, int after, int cell, bool between) {
        p.found = true;
        p.MarkerX = markerX;
        p.DropAfterChord = static_cast<int16_t>(after);
        p.DropCell = static_cast<int16_t>(cell);
        p.MarkerTop = e.Top + (e.Bottom - e.Top) / 5;
        p.MarkerBottom = e.Bottom - (e.Bottom - e.Top) / 5;
        p.betweenCells = between;
        return p;
    };
    // The last cell counts too: a chord dropped right of it goes last.
    const ChordBox none;
    // The first matching case in cell order wins: left of a row's first cell, in the gap up to the
    // next chord's left edge, right of a row's last cell's left edge, or right of a chord whose
    // next entry has Left -1.
    for (int a = 1; a <= cells; ++a) {
        const ChordBox &e = table[static_cast<size_t>(a)];
        const ChordBox &n = static_cast<size_t>(a + 1) < table.size() ? table[static_cast<size_t>(a + 1)] : none;
        const bool inRow = e.Top <= y && y <= e.Bottom;
        if (a % cols == 1 && x < e.Left && inRow)
            return hit(e, e.Left / 2, e.ChordIndex - 1, a - 1, false);
        if (e.Right <= x && x <= n.Left && e.Top <= y && y <= n.Bottom)
            return hit(e, (e.Right + n.Left) / 2, e.ChordIndex, a, true);
        if (a % cols == 0 && x > e.Left && inRow)
            return hit(e, static_cast<float>((canvasWidth + e.Right) / 2), e.ChordIndex, a, false);
        if (n.Left == -1 && x > e.Right && inRow)
            return hit(e, e.Right + 2 * stringSpacing, e.ChordIndex, a, false);
    }
    return p;
}

bool MoveChord(std::vector<ChordDiagramRecord> &chords, int16_t count, int16_t s, int16_t e, int16_t &dropCell)
{
    if (s == e)
        return false;
    // n stays within both the stated count and the vector, whose entry 0 is unused.
    const int n = std::min<int>(count, static_cast<int>(chords.size()) - 1);
    if (e < s)
        ++dropCell;
    if (s > n || s <= 0 || e < 0 || e > n)
        return false;
    const ChordDiagramRecord moved = chords[static_cast<size_t>(s)];
    // Towards the start, chords e+1..s-1 each move up one and the moved chord lands at e+1: s = 5,
    // e = 1 shift chords 2..4 to 3..5 and put chord 5 at 2. Towards the end, chords s+1..e move
    // down one and it lands at e: s = 2, e = 5 shift 3..5 to 2..4 and put chord 2 at 5.
    if (e < s) {
        for (int i = s; i >= e + 2; --i)
            chords[static_cast<size_t>(i)] = chords[static_cast<size_t>(i - 1)];
        chords[static_cast<size_t>(e + 1)] = moved;
    } else {
        for (int i = s; i < e; ++i)
            chords[static_cast<size_t>(i)] = chords[static_cast<size_t>(i + 1)];
        chords[static_cast<size_t>(e)] = moved;
    }
    return true;
}

AddOutcome AddChordToPage(PageModel &page, ChordDiagramRecord &current, const PageInstrument &instrument)
{
    // Names compare trimmed. The new voicing number is one above the highest among chords of the
    // same name, so a page with "C" voicings 1 and 3 gives the new C voicing 4. A same-named chord
    // with the same voicing and start fret returns Duplicate before anything changes, current
    // included.
    const std::string name = current.ChordName.trimmed();
    int16_t next = 1;
    for (int i = 1; i <= page.NumChords && i < static_cast<int>(page.PageChords.size()); ++i) {
        const ChordDiagramRecord &c = page.PageChords[static_cast<size_t>(i)];
        if (c.ChordName.trimmed() != name)
            continue;
        if (c.VoicingNumber >= next)
            next = static_cast<int16_t>(c.VoicingNumber + 1);
        if (c.Voicing == current.Voicing && c.StartFret == current.StartFret)
            return AddOutcome::Duplicate;
    }
    current.VoicingNumber = next;
    // A negative count is treated as empty, so the first chord lands at index 1 with entry 0 kept
    // unused.
    if (page.NumChords < 1)
        page.NumChords = 0;
    ++page.NumChords;
    page.PageChords.resize(static_cast<size_t>(page.NumChords) + 1);
    // back() is the new chord because the vector now holds exactly NumChords + 1 entries.
    ChordDiagramRecord &added = page.PageChords.back();
    added = current;
    ResetVoicingID(page.PageChords);
    const int strings = stringsOf(added);
    // First frets copy string for string, but line weights are reversed: on 6 strings the
    // instrument's string 1 weight goes to the record's string 6.
    for (int s = 1; s <= strings; ++s) {
        added.StringFirstFret[static_cast<size_t>(s)] = instrument.StringFirstFret[static_cast<size_t>(s)];
        added.StringLineWeight[static_cast<size_t>(strings - s + 1)] =
            instrument.StringLineWeights[static_cast<size_t>(s)];
    }
    return AddOutcome::Added;
}

PageMaxima ComputePageMaxima(const std::vector<ChordDiagramRecord> &chords, int16_t count, int16_t floorFrets)
{
    PageMaxima m;
    // MaxFretsShown never drops below floorFrets, while the string count starts from 0.
    m.MaxFretsShown = floorFrets;
    for (int i = 1; i <= count && i < static_cast<int>(chords.size()); ++i) {
        m.MaxFretsShown = std::max(m.MaxFretsShown, chords[static_cast<size_t>(i)].FretsShown);
        m.MaxStringCount = std::max(m.MaxStringCount, chords[static_cast<size_t>(i)].StringCount);
    }
    return m;
}

void DeleteChordAt(PageModel &page, int16_t &current, int16_t &currentCell, int16_t &previousCell)
{
    int16_t &n = page.NumChords;
    // Nothing changes for an empty page or a current chord outside 1..NumChords.
    if (n < 1 || current < 1 || current > n)
        return;
    // Later chords shift down one and the last entry is dropped; deleting the final chord moves
    // current back to the new last chord, so deleting chord 7 of 7 leaves current 6.
    for (int i = current; i < n; ++i)
        page.PageChords[static_cast<size_t>(i)] = page.PageChords[static_cast<size_t>(i + 1)];
    --n;
    page.PageChords.resize(static_cast<size_t>(n) + 1);
    if (current > n)
        current = n;
    previousCell = currentCell;
    if (currentCell > n)
        currentCell = n;
}

std::string GetCommonCapo(const std::vector<ChordDiagramRecord> &chords, int16_t count)
{
    if (count < 1 || chords.size() < 2)
        return {};
    int sum1 = 0;
    const std::string first = capoText(chords[1], sum1);
    bool anyCapo = sum1 != 0, mixed = false;
    for (int i = 2; i <= count && i < static_cast<int>(chords.size()); ++i) {
        int sum = 0;
        const std::string text = capoText(chords[static_cast<size_t>(i)], sum);
        anyCapo = anyCapo || sum != 0;
        mixed = mixed || text != first;
    }
    // "None" is tested before "Mixed", so a page whose capo sums are all 0 reads "None" even when
    // the texts differ, as between chords of different string counts.
    if (!anyCapo)
        return "None";
    if (mixed)
        return "Mixed";
    // A shared capo shows with blanks in place of colons: ":0:2:2" becomes " 0 2 2".
    std::string out = first;
    std::replace(out.begin(), out.end(), ':', ' ');
    return out;
}

std::string GetCommonTuning(const std::vector<ChordDiagramRecord> &chords, int16_t count)
{
    if (count < 1 || chords.size() < 2)
        return {};
    auto tuning = [](const ChordDiagramRecord &c) {
        std::string t = FormatVoicingText2(c.TuningNames.str());
        HasNonPrintableChars(t);
        return t;
    };
    const std::string first = tuning(chords[1]);
    // Stops at the first chord whose formatted tuning differs from chord 1's.
    for (int i = 2; i <= count && i < static_cast<int>(chords.size()); ++i)
        if (tuning(chords[static_cast<size_t>(i)]) != first)
            return "Mixed";
    return first;
}

std::string GetCommonInstrument(const std::vector<ChordDiagramRecord> &chords, int16_t count,
                                const std::function<std::string(int16_t)> &instrumentName)
{
    if (count < 1 || chords.size() < 2)
        return {};
    const int16_t id = chords[1].InstrumentID;
    for (int i = 2; i <= count && i < static_cast<int>(chords.size()); ++i)
        if (chords[static_cast<size_t>(i)].InstrumentID != id)
            return "Mixed";
    // The name is looked up once, for the shared ID only.
    return instrumentName(id);
}

std::string CurrentCapoText(const ChordDiagramRecord &chord)
{
    std::string text;
    for (int s = 1; s <= stringsOf(chord); ++s)
        text += std::to_string(chord.CapoPerString[static_cast<size_t>(s)]) + ' ';
    HasNonPrintableChars(text);
    return text;
}

std::string FingeringFromCaptions(const std::vector<std::string> &captions, int stringCount)
{
    std::string out;
    for (int s = 1; s <= stringCount && s < static_cast<int>(captions.size()); ++s) {
        std::string c = captions[static_cast<size_t>(s)];
        HasNonPrintableChars(c);
        out += c;
    }
    // The result is always 14 characters: shorter fingerings are padded with blanks and longer
    // ones cut, so "x32010" gains 8 blanks.
    out.resize(14, ' ');
    return out;
}

int PopUpTop(float bottom, int iconHeight, int textRows, double canvasHeight)
{
    // Below the cell when one row more than needed still lies inside the canvas: bottom 300, icons
    // 16 high and 2 rows against a canvas 400 high give 348 < 400, so top 332; on a canvas 340
    // high the icon goes above, at 268.
    if (canvasHeight > std::floor(bottom + static_cast<double>(iconHeight) * (textRows + 1)))
        return static_cast<int>(std::floor(bottom + static_cast<double>(textRows) * iconHeight));
    return static_cast<int>(std::floor(bottom - static_cast<double>(textRows) * iconHeight));
}

void DropAllVariantsText(ChordDiagramRecord &chord)
{
    std::string name = chord.ChordName.trimmed();
    const auto at = name.find("(all varients)");
    if (at == std::string::npos)
        return;
    // Erases exactly the 14 characters of "(all varients)"; a blank before it stays, so "C (all
    // varients)" becomes "C ".
    name.erase(at, 14);
    HasNonPrintableChars(name);
    chord.ChordName = name;
}

} // namespace qx

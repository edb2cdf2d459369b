// The reverse chord search without any window: the names and pitches the
// strings sound go in, every chord they can be comes out, in find order,
// then ranked so that the reading players expect stands first.
#pragma once

#include "theory/formula.h"
#include "theory/notetables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct RevSearchOptions {
    bool addedBass = false;    // Check4 "Added Bass"
    bool noRootChords = false; // Check2 "(No Root) Chords"
    bool incomplete = false;   // Check3 "Incomplete Chords"
};

struct RevSearchInput {
    std::array<std::string, 13> names{}; // per string 1..12: the note it sounds, empty when silent
    std::array<int, 13> pitches{};       // per string: the sounding MIDI note, -1 when silent
    int stringCount = 0;                 // strings 1..stringCount are read
    std::array<int16_t, 13> lowToHigh{}; // LowToHighStrings, 1..bassStringCount used
    int bassStringCount = 0;
    RevSearchOptions options;

    RevSearchInput() { pitches.fill(-1); }
};

struct RevRow {
    FormulaRecord rec;      // Type, Names[1], Intervals, ... and Root, Encoding, NoRoot set
    int formula = 0;        // the row of the formula table
    int find = 0;           // find order, from 0
    bool noRoot = false;    // from a no-root pass
    bool fittedOwn = false; // the formula's own Encoding was the item that fitted
};

struct RevSearchResult {
    std::vector<RevRow> rows;
    std::string bassNote; // RevBassNote, empty without an added bass
    int bassString = -1;  // RevBassString
};

// The progress bar's count as the search steps it: the value starts at 1
// and the maximum at 5000; a step that would carry the value past the
// maximum first grows it by a tenth.
struct RevProgress {
    int value = 1;
    double maximum = 5000;
    // Called every reportEvery steps, so that a long search can show the bar
    // and let the window repaint without paying for it on every step.
    std::function<void(const RevProgress &)> report;
    int reportEvery = 512;

    void step()
    {
        if (value + 1 > maximum)
            maximum *= 1.1;
        ++value;
        if (report && value >= m_nextReport) {
            m_nextReport = value + reportEvery;
            report(*this);
        }
    }
    // Before the value comes within a tenth of the maximum, the maximum grows.
    void growNearEnd()
    {
        if (!(0.9 * maximum > value + 1))
            maximum *= 1.1;
    }

private:
    int m_nextReport = 0;
};

// The search in find order: the passes, the spelling combinations, each
// member as root, the first fitting formula of the table per root. With a
// progress count, it steps as each pass, spelling scan and root does.
RevSearchResult RevSearch(const FormulaTable &table, const NoteTables &t, const RevSearchInput &in,
                          RevProgress *progress = nullptr);

// Orders the rows: plain before no-root; then by the formula's Level plus 1
// when the root is not the lowest sounding pitch and 1 when the item that
// fitted is not the formula's own; then root on the lowest note; then a root
// spelled plainly before one spelled B#, E#, Cb, Fb or with a double
// accidental; then fewer sharps and flats in the chord tones as the formula
// spells them from the root; then table order, then find order.
void RankRevRows(const FormulaTable &table, const NoteTables &t, const RevSearchInput &in, RevSearchResult &result);

// Whether two note names are one pitch class (names that no row holds never are).
bool SamePitchClass(const NoteTables &t, std::string_view a, std::string_view b);

// The pieces of a result line: the label and the right part.
std::string RevLineLabel(const NoteTables &t, const RevRow &row, const RevSearchResult &result);
std::string RevLineRight(const NoteTables &t, const RevRow &row, const RevSearchResult &result);

// The whole line: label, padding blanks so that the right part ends 1.4
// scroll-bar widths short of the list's right edge (two blanks at least),
// right part. Widths in twips; textWidth measures a text in the list's font.
using TextWidth = std::function<int(std::string_view)>;
std::string RevResultLine(const NoteTables &t, const RevRow &row, const RevSearchResult &result, int listWidth,
                          int scrollWidth, const TextWidth &textWidth);

inline constexpr const char *kNoChordFound = "No chord found.";

// The label of the note a string sounds: the pitch class spelled naturally
// where it can be (C, not B#), else with a sharp; no octave marks. Empty for
// a negative pitch.
std::string RevPitchLabel(const NoteTables &t, int midiNote);

} // namespace qx

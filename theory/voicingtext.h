// Reading voicing texts: the display text of the frets, note names of the
// interval labels, the count of distinct tones, damage checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// One position of the main window's formula bar: the interval label
// (`Label8`), its tag ("1" a chord tone, "2" an optional Corewise tone) and
// the spelled note under it (`Label2`). Position 0's note is the added bass.
struct FormulaBarEntry {
    std::string interval;
    std::string tag;
    std::string note;
};

// What the voicing routines read of the main window, filled by its caller.
struct FormulaBarView {
    std::vector<FormulaBarEntry> entries; // by control index, from 0
};

// The value of a hexadecimal digit ("1".."9", "A".."F", either case); 0 for
// any other character.
int HexDigitValue(char c);
// The upper-case hexadecimal digit of 0..15.
char HexDigitOf(int value);

// The display text of a voicing's frets for strings stringCount..1
// (":6-1:53:42:30:21:10" gives "X 3 2 0 1 0"); a missing string shows "X".
std::string FormatVoicingText(std::string_view voicing, int stringCount);

// The display text of a ":"-list of frets (":-1:3:2:0:1:0:" gives "X 3 2 0 1 0").
std::string FormatVoicingText2(std::string_view frets);

// The note names of an interval text, each preceded by ":": "-" for a muted
// string, the added bass note for a "/" label, else the formula bar's note
// under the first equal interval label. The first numStrings fields are read.
std::string VoicingToNoteNames(std::string_view intervals, const FormulaBarView &bar, int numStrings);

// The number of distinct labels of a ":"-list ("X" not counted). Labels
// compare whole: "b9" does not hide "9", "13" does not hide "1" or "3".
// The separator is not read: ":" always separates.
int16_t CountFretPositions(std::string_view list, std::string_view separator = ":");

// Trims the text in place; true when a character lies outside blank..."~".
bool HasNonPrintableChars(std::string &text);

// Repairs a voicing in place: each of fields 1..numStrings+1 that holds only
// a string number, without its fret, becomes that string not played ("-1").
void NormaliseVoicingFields(std::string &voicing, int numStrings);

} // namespace qx

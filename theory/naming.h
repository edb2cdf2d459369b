// Chord naming: the name shown for a voicing, either the title of the chord
// generated or a name derived from the voicing's own intervals, with the
// "(no root)", "(no 3rd)", "(no 5th)" and "(no 7th)" markers, word-wrapped
// to a diagram cell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class FormulaTable;

// What naming reads of the chord diagram window, filled by the caller.
struct ChordWindowView {
    std::string Label25;           // the title line: root, symbol, slash bass, subtitle
    bool CompleteChords = false;   // chkCompleteChord
    bool IncompleteChords = false; // chkIncompltChord
};

struct NamingContext {
    const FormulaTable &formulas;
    ChordWindowView window;
    int16_t DotRadius = 0; // of the diagram being drawn
};

// The name of an encoding from the root: the window's title while it shows
// complete chords of a formula that is not user-modified; otherwise the
// root and Names(1) of the first chord formula (type 3, 4 or 5) among
// records 1..FormulaCount-1 whose Encodings list the encoding; empty when
// none does.
void LabelChord(const NamingContext &ctx, std::string_view encoding, std::string_view root, std::string &name);

// The width in twips of a text at a font size, in the font otherwise in
// force where the name is drawn.
using TextWidthFunction = std::function<double(const std::string &text, double fontSize)>;

// One diagram's name and what its wrapping reads of the diagram.
struct ChordLabelInput {
    std::string ChordName;
    std::string Intervals;
    bool IncompleteChords = false;
    float GridWidth = 0;
    int16_t FontSize = 0;
    int16_t ToneCount = 0;
    // The start-fret number's room and the cell margins widen the wrap.
    int16_t ShowFretPosition = 0;
    int16_t FretPositionFontSize = 0;
    float LeftMargin = 0;
    float RightMargin = 0;
    TextWidthFunction TextWidth;
};

struct ChordLabel {
    // The name as given, cleaned, or the name derived from the intervals.
    std::string ChordName;
    // False at font size 0: the name is only cleaned, nothing below is set.
    bool LaidOut = true;
    bool Derived = false;
    std::vector<std::string> Lines; // Lines[1..LineCount]; Lines[0] empty
    int16_t LineCount = 0;
    int32_t WrapWidth = 0;
    // A line ended inside a word ("Fmaj" / "7"): no break character fitted.
    bool BrokeInsideWord = false;
};

// The name of one diagram, wrapped to the cell.
ChordLabel ChordLabelText(const NamingContext &ctx, const ChordLabelInput &In);

// The same name as one line, for chord records.
void ChordLabelText2(const NamingContext &ctx, std::string &ChordName, std::string &Name, const std::string &Intervals,
                     bool IncompleteChords);

// Degree classes of interval labels: root {1, 8}, third {b3, 3, #3, b10,
// 10, #10}, fifth {b5, 5, #5, b12, 12, #12}.
bool IsRootLabel(std::string_view label);
bool IsThirdLabel(std::string_view label);
bool IsFifthLabel(std::string_view label);

} // namespace qx

// Chord naming: the name shown for a voicing, either the title of the chord
// generated or a name derived from the voicing's own intervals, with the
// "(no root)", "(no 3rd)", "(no 5th)" and "(no 7th)" markers, word-wrapped
// to a diagram cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class DrawSurface;
class FormulaTable;
struct DiagramParams;

// What naming reads of the chord diagram window, filled by the caller.
struct ChordWindowView {
    std::string Label25;            // the title line: root, symbol, slash bass, subtitle
    bool CompleteChords = false;    // chkCompleteChord
    bool IncompleteChords = false;  // chkIncompltChord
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

// The name of one diagram, wrapped into Lines[1..LineCount] (Lines[0] is
// left empty). See the chord diagram renderer for the arguments.
void ChordLabelText(const NamingContext &ctx, DrawSurface &Surface, DiagramParams &Params,
                    std::string &ChordName, const std::string &Intervals, std::vector<std::string> &Lines,
                    bool &Derived, int16_t &LineCount, bool IncompleteChords, float GridWidth,
                    int32_t &WrapWidth, int16_t FontSize, int16_t ToneCount);

// The same name as one line, for chord records.
void ChordLabelText2(const NamingContext &ctx, std::string &ChordName, std::string &Name,
                     const std::string &Intervals, bool IncompleteChords);

// Degree classes of interval labels: root {1, 8}, third {b3, 3, #3, b10,
// 10, #10}, fifth {b5, 5, #5, b12, 12, #12}.
bool IsRootLabel(std::string_view label);
bool IsThirdLabel(std::string_view label);
bool IsFifthLabel(std::string_view label);

} // namespace qx

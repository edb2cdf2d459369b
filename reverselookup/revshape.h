// The reverse lookup's fretboard arithmetic without any window: marks per
// string, the pitch and label each string sounds, the shape text, the
// per-string capos, the dropped voicing's reader, the apply step's width
// and first fret, and the export's line form.
#pragma once

#include "theory/notetables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// A string's mark: unmarked, muted, open (at its capo), or fretted on row 1..6.
inline constexpr int kRevUnmarked = -2;
inline constexpr int kRevMuted = -1;
inline constexpr int kRevOpen = 0;
inline constexpr int kRevRows = 6;

using RevMarks = std::array<int, 13>; // strings 1..12

struct RevStringState {
    int tuningNote = 0; // the open string's MIDI note (at its first fret on a short string)
    int firstFret = 0;  // StringFirstFret
    int capo = 0;       // RevEffectiveCapo
};

// The fret a mark plays on a string: 0 open, startFret + row - 1 fretted; a
// fretted mark on a row the capo hides counts as open at the capo. -1 for
// muted or unmarked.
int RevMarkFret(int mark, int startFret, const RevStringState &s);

// The MIDI note a mark sounds, -1 when the string is silent.
int RevMarkPitch(int mark, int startFret, const RevStringState &s);

// The shape as a voicing text (strings numStrings..1, one hexadecimal digit
// each) and its shown-intervals text, as the shape record holds them. A
// row below a string's capo (capo, per string) is written open, as it sounds.
struct RevShapeText {
    std::string voicing;
    std::string shownIntervals;
};
RevShapeText RevShapeVoicing(const RevMarks &marks, int numStrings, int startFret,
                             const std::array<int16_t, 13> &capo = {});

// Per-string capos from the three capo frets (element 0 of each array) and
// the cover flags: slot 1 holds a string that reaches its fret, slot 2 any
// covered string, slot 3 a string that reaches it (else capo 1's fret);
// the effective capo is the largest. Strings above numStrings are left.
struct RevCapos {
    std::array<int16_t, 13> frets1{}, frets2{}, frets3{}, effective{};
    std::array<bool, 13> cover1{}, cover2{}, cover3{};
};
void ComputeRevLookupCapos(RevCapos &capos, int numStrings, const std::array<int16_t, 13> &firstFret);

// One item of a dropped voicing.
struct RevDropItem {
    int string = 0; // 1..12
    int fret = 0;   // -1 not played, 0 open, else the absolute fret
    int row = 0;    // the marker row it toggles: the fret when 0 or less, else fret - startFret + 1
};
// Reads a dropped voicing strictly: nothing when the start fret lies outside
// 1..startFretCount; items that are not one hexadecimal digit 1..C followed
// by a whole fret are skipped.
std::optional<std::vector<RevDropItem>> ReadRevDrop(std::string_view voicing, int startFret, int startFretCount);

// Applying a result: the chord generation window's width (the saved width,
// or the shape's highest row when that is larger and above 1) and its first
// fret (the start fret, moved down so the window ends on the neck).
int RevApplyWidth(int savedWidth, const RevMarks &marks);
int RevApplyFirstFret(int startFret, int span, int neckFretCount);
// The shape text the chord diagram window looks for: open "0", muted "-1",
// row r the fret startFret + r - 1 (open below the capo), unmarked strings
// left out.
std::string RevApplyShapeText(const RevMarks &marks, int numStrings, int startFret,
                              const std::array<int16_t, 13> &capo = {});

// A result line as the export writes it: every blank removed, then two
// blanks before every "[".
std::string RevExportLine(std::string_view line);
// The whole export file: one line each, ended by CR LF.
std::string RevExportText(const std::vector<std::string> &lines);

} // namespace qx

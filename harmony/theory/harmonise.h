// A scale harmonised degree by degree: the spelled note of each degree, the
// mode that starts on it, its quality and numeral, and the chords of the
// formula table whose intervals all lie in the mode.
#pragma once

#include "theory/formula.h"
#include "theory/notetables.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr int kMaxDegrees = 12;

// Entries 1..12 by degree (entry 0 unused).
using DegreeTexts = std::array<std::string, kMaxDegrees + 1>;

// Spelling and interval tables of the harmony's own, fresh from the builders:
// the shared interval table is renamed by every formula choice of the main
// window, after which "#4", "#5" or "6" would be in no row.
NoteTables HarmonyTables();

// The 16 letters of "ABCDEFGABCDEFGABCDEFG" from the root's letter on.
std::string LetterWalk(std::string_view root);
// The number of an interval name without its accidentals ("b13" gives 13), 0 for none.
int IntervalNumber(std::string_view name);

// First spelling pass: entry 1 is the root; entries 2..n the major-scale
// spelling of the scale's interval letters.
void SpellScaleNotes(const NoteTables &t, std::string_view root, std::string_view scaleList, DegreeTexts &notes);
// The mode of one degree: the scale's names from that degree on, rotated,
// and the slots (semitones above the degree's note + 1) of each.
void BuildModeIntervals(const NoteTables &t, std::string_view scaleList, int degree, std::string &rotated,
                        std::string &slots);
// A slot list as interval names, both names of every slot.
std::string SemitonesToIntervals(const NoteTables &t, std::string_view slots);
// Second spelling pass: each degree from the root's pitch plus its slot,
// written with the interval's letter (up to three sharps or flats).
void SpellTransposedNotes(const NoteTables &t, std::string_view root, std::string_view slots,
                          std::string_view scaleList, DegreeTexts &notes);
// Both passes over the scale from a root.
DegreeTexts SpellScale(const NoteTables &t, std::string_view root, std::string_view scaleList);

// "Major", "Dominant", "minor", "Half-Diminished", "Diminished" or "Ambiguous".
std::string ClassifyChordQuality(std::string_view intervals);
// The numeral of a degree: lower case, upper case for "Major", with "7"
// after it for "Dominant".
std::string DegreeNumeral(std::string_view scaleList, int degree, std::string_view quality);

// The separator between the complete and the incomplete chords of a degree.
inline constexpr const char *kChordListSeparator = "====================";
// Whether a formula's categories admit it to a degree's chord list.
bool DegreeCategoryAdmits(std::string_view categories);
// The chords of a degree: complete chords whose intervals all lie in the
// mode (its compound names included), then, when asked, the separator and
// the incomplete chords.
std::vector<std::string> DegreeChordList(const FormulaTable &formulas, std::string_view intervals,
                                         bool includeIncomplete);

struct Harmonisation {
    int degreeCount = 0;
    std::string scaleList; // the scale's intervals, each followed by ":"
    DegreeTexts notes;
    DegreeTexts qualities;
    DegreeTexts numerals;
    std::array<std::vector<std::string>, kMaxDegrees + 1> chords;
};

// The harmonisation of formula scaleIndex from the root (at most 12 degrees).
Harmonisation HarmoniseScale(const FormulaTable &formulas, const NoteTables &t, int scaleIndex, std::string_view root,
                             bool includeIncomplete);

// The key quality list's entry for the scale list's position (0-based):
// 1 "Major" for the first scale, 2 "Minor" for the sixth and seventh, else 0.
int KeyQualityForScalePosition(int position);

// The key roots the key quality offers.
const std::vector<std::string> &MajorKeyRoots();
const std::vector<std::string> &MinorKeyRoots();
// The key root item for a root: the same text, else the first item that
// spells the root's pitch another way; -1 when the list has neither.
int KeyRootItem(const NoteTables &t, const std::vector<std::string> &keyRoots, std::string_view root);

// The semitones of a note name above A (0..11), -1 for a text that is not one.
int PitchClassOfNote(std::string_view note);
// The item of a list that names the note: the note itself, else the same
// pitch written naturally, else with the note's kind of accidental; -1 for none.
int SamePitchItem(const std::vector<std::string> &items, std::string_view note);

} // namespace qx

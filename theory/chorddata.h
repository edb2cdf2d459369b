// The per-string chord-tone tables that the fretboard panel fills while it
// draws its dots, and the note list of a voicing to sound.
#pragma once

#include "foundation/instruments.h"

#include <array>
#include <cstdint>
#include <string>

namespace qx {

struct FoundationContext;

inline constexpr int kChordDataStrings = 27; // strings 0..26 (1..12 used)
inline constexpr int kChordDataEntries = 26; // entries 1..26 per string

struct ChordDataTables {
    std::array<int16_t, kChordDataStrings> ChordDataCount{};
    std::array<std::array<std::string, kChordDataEntries + 1>, kChordDataStrings> ChordDataFret{};
    std::array<std::array<std::string, kChordDataEntries + 1>, kChordDataStrings> ChordDataLabel{};

    // What the fretboard panel does before it draws a string's dots: count
    // 0, every fret "-1", every label empty.
    void clearString(int string);
};

// Appends one chord tone to the string's tables: the label is the prefix
// ("" for a chord tone, "/" for the added bass) and the trimmed label. A
// 27th entry of a string, or a string outside 0..26, is dropped and logged.
void BuildChordData(FoundationContext &ctx, ChordDataTables &tables, int16_t String, int16_t Fret,
                    const std::string &Label, const std::string &Prefix);

struct NoteListEntry {
    int32_t Note = 0; // MIDI note number
    int16_t String = 0;
    int32_t Fret = 0;
};

inline constexpr int kNoteListRoom = 24;

struct NoteListState {
    std::array<NoteListEntry, kNoteListRoom + 1> NoteList{}; // positions 1..NoteCount
    int16_t NoteCount = 0;
    std::array<int16_t, 27> NoteDoubling{}; // pitch offset of the doubled course, same positions
};

// Fills the note list from a voicing (both texts normalised in place: no
// leading ":", a trailing ":"). With a tuning notes text (MIDI numbers for
// strings stringCount..1) that text is the tuning, held in a scratch record
// of this call; otherwise the tuning table's record at tuningIndex. An open
// token sounds the open note, or, when the capo holds the string (its fret
// lies above the string's first fret), the capo's fret counted from the
// string's first fret. Failures are logged under "GetNoteList" and stop;
// the entries filled so far stay.
void GetNoteList(FoundationContext &ctx, NoteListState &out, const StringTable &effectiveCapo, std::string &voicing,
                 std::string &intervals, int16_t tuningIndex, const std::string &tuningNotes, int16_t stringCount,
                 const StringTable &firstFret);

// The same for a chord page entry, with the entry's own tuning notes text,
// capo array and first-fret array. The fourth argument is not read.
void GetNoteList2(FoundationContext &ctx, NoteListState &out, std::string &voicing, std::string &intervals,
                  const std::string &tuningNotes, int16_t unused, int16_t stringCount, const StringTable &capo,
                  const StringTable &firstFret);

} // namespace qx

// The notes the player sounds. The chord engine fills these from a voicing;
// the main window's formula and strum buttons fill them themselves.
#pragma once

#include <array>
#include <cstdint>

namespace qx::midi {

struct NoteListEntry {
    int32_t Note = 0;    // MIDI note number
    int16_t String = 0;  // string number
    int32_t Fret = 0;    // fret of the voicing
};

// Entries 1 to NoteCount are in use (entry 0 stays empty).
struct NoteListData {
    static constexpr int Capacity = 24;
    std::array<NoteListEntry, Capacity + 1> NoteList{};
    int16_t NoteCount = 0;
    // Per entry, the semitone offset of a doubled course's second note.
    std::array<int16_t, 27> NoteDoubling{};
};

} // namespace qx::midi

// What the fretboard and scale subsystem keeps for the whole run, beyond
// the life of its windows: the mirrored neck, the note sequence with its
// transport, the shared tablature layout and band table.
#pragma once

#include "scales/neck/patternsearch.h"
#include "scales/tab/notesequence.h"
#include "scales/tab/tablayout.h"

#include <memory>

namespace qx {

struct AppContext;
class PlayClock;
class SequencePlayer;

struct SequenceTransport {
    bool SequenceStopped = true;
    int32_t SequencePosition = 1;
    bool SequenceRepeat = false;
};

struct ScalesModule {
    bool ScaleDiagramFlipped = false;
    NoteSequence sequence;
    SequenceTransport transport;
    TabLayout tabLayout;
    TabBands tabBands;
    // The clock playback steps on (the program's own unless a test sets one)
    // and the one player both windows' transports drive.
    std::shared_ptr<PlayClock> clock;
    std::shared_ptr<SequencePlayer> player;
    // The scale patterns of the last search, and the search (one at a time).
    ScalePatternList ScalePatterns;
    ScalePatternSearch patternSearch;
};

ScalesModule &scalesModule(AppContext &ctx);
// The player over the module's sequence and transport, on the program's MIDI output.
SequencePlayer &sequencePlayer(AppContext &ctx);

} // namespace qx

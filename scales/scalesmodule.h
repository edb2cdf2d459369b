// What the fretboard and scale subsystem keeps for the whole run, beyond
// the life of its windows: the mirrored neck, the note sequence with its
// transport, the shared tablature layout and band table.
#pragma once

#include "scales/tab/notesequence.h"
#include "scales/tab/tablayout.h"

namespace qx {

struct AppContext;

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
};

ScalesModule &scalesModule(AppContext &ctx);

} // namespace qx

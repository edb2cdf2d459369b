/*
 * Fetches the run-long scales state stored in the AppContext under "scales", and builds its clock
 * and single sequence player the first time they are needed.
 */
#include "scales/scalesmodule.h"

#include "midi/playclock.h"
#include "scales/sequenceplayer.h"
#include "shell/appcontext.h"

namespace qx {

ScalesModule &scalesModule(AppContext &ctx)
{
    return ctx.moduleState<ScalesModule>("scales");
}

SequencePlayer &sequencePlayer(AppContext &ctx)
{
    ScalesModule &m = scalesModule(ctx);
    if (!m.clock)
        m.clock = std::make_shared<QtPlayClock>();
    if (!m.player)
        m.player = std::make_shared<SequencePlayer>(*m.clock, m.sequence, m.transport);
    // This rebinds on every call, so the player follows the current ctx.midi.
    m.player->setMidi(ctx.midi.get());
    return *m.player;
}

} // namespace qx

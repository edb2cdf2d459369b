// A diagram environment over a temporary program folder: a six-string guitar
// in standard tuning, an empty formula table, a recording surface.
#pragma once

#include "chord/diagramstate.h"
#include "theory/formula.h"
#include "theory/params.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "platform/recordingsurface.h"
#include "tests/common/recordeddrawing.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qx::test {

// Standard guitar tuning, string 1 first: E4 B3 G3 D3 A2 E2.
inline const int kGuitarMidi[7] = {0, 64, 59, 55, 50, 45, 40};
inline const char *const kGuitarNames[7] = {"", "E'", "B", "G", "D", "A,", "E,"};

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() : foundation(tf.folders(), SettingsStore(tf.user() / "config")), env(foundation, state, formulas)
    {
        foundation.clock = [] { return std::string("2024-01-01 00:00:00"); };
        foundation.CurrentInstrument = "Guitar - 6 String";
        foundation.NumStrings = 6;
        TuningRecord t;
        t.Name = "Standard";
        t.StringCount = 6;
        for (int s = 1; s <= 6; ++s) {
            t.Notes[static_cast<size_t>(s)] = static_cast<int16_t>(kGuitarMidi[s]);
            t.NoteNames[static_cast<size_t>(s)] = kGuitarNames[s];
        }
        foundation.TuningTable = {t, t};
        foundation.TuningTable[1].Name = "User Modified";
        foundation.TuningCount = 1;
        current.TuningNotes = "40:45:50:55:59:64:";
        current.TuningNames = ":E':B:G:D:A,:E,";
        current.TuningName = "Standard";
        current.TuningIndex = 0;
        env.CurrentChordRecord = &current;
    }

    // The error log's text, or empty when there is none.
    std::string log() const
    {
        const auto p = foundation.folders.findExisting(kErrorLogPath);
        return p ? readFile(*p) : std::string();
    }

    // Prints of one text, in drawing order.
    std::vector<DrawOp> printsOf(const std::string &text) const { return test::printsOf(surface, text); }

    TempFolders tf;
    FoundationContext foundation;
    DiagramState state;
    FormulaTable formulas;
    DiagramEnv env;
    ChordDiagramRecord current;
    RecordingSurface surface;
};

} // namespace qx::test

// A diagram environment for the fretboard and scale diagram: an instrument
// of any tuning over temporary folders, chord-tone tables filled from
// theory written here, and a recording surface.
#pragma once

#include "chord/diagramstate.h"
#include "foundation/context.h"
#include "platform/recordingsurface.h"
#include "scales/neck/scalediagram.h"
#include "tests/common/testsupport.h"
#include "theory/formula.h"
#include "tests/scales/chordtones.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qx::test {

// Open strings, string 1 (highest) first.
inline const std::vector<int> kGuitar = {64, 59, 55, 50, 45, 40};
// Twelve strings in courses: the two highest in unison, the rest an octave apart.
inline const std::vector<int> kTwelveString = {64, 64, 59, 59, 67, 55, 62, 50, 57, 45, 52, 40};

// Semitones above the root and their labels.
inline const std::map<int, std::string> kMajorScale = {{0, "1"}, {2, "2"}, {4, "3"}, {5, "4"},
                                                       {7, "5"}, {9, "6"}, {11, "7"}};
inline const std::map<int, std::string> kMajorTriad = {{0, "1"}, {4, "3"}, {7, "5"}};
inline const std::map<int, std::string> kMinorPentatonic = {{0, "1"}, {3, "b3"}, {5, "4"}, {7, "5"}, {10, "b7"}};

struct Tone {
    int string, fret;
    bool operator<(const Tone &o) const { return std::tie(string, fret) < std::tie(o.string, o.fret); }
    bool operator==(const Tone &o) const = default;
};

class NeckFixture : public ::testing::Test {
protected:
    NeckFixture() : foundation(tf.folders(), SettingsStore(tf.user() / "config")), env(foundation, state, formulas)
    {
        foundation.clock = [] { return std::string("2024-01-01 00:00:00"); };
        setInstrument(kGuitar, 22);
        state.ScaleWindowParams.SpareValue1 = -1; // open strings on
        state.ScaleWindowParams.ShowDots = 0;     // dots: one circle per tone
        state.ScaleWindowParams.GridColor = "0";
        state.ScaleWindowParams.NutColor = "0";
        model.markers.load(22);
        model.range = {1, 22, 0};
    }

    void setInstrument(const std::vector<int> &open, int frets)
    {
        const int n = static_cast<int>(open.size());
        foundation.NumStrings = static_cast<int16_t>(n);
        foundation.NeckFretCount = static_cast<int16_t>(frets);
        tuning = TuningRecord{};
        tuning.StringCount = static_cast<int16_t>(n);
        for (int s = 1; s <= n; ++s) {
            tuning.Notes[static_cast<size_t>(s)] = static_cast<int16_t>(open[static_cast<size_t>(s - 1)]);
            tuning.NoteNames[static_cast<size_t>(s)] = "S" + std::to_string(s);
            in.stringLabels[static_cast<size_t>(s)] = "S" + std::to_string(s);
        }
        foundation.TuningTable = {tuning};
        foundation.TuningCount = 1;
        in.tuning = &foundation.TuningTable[0];
        in.chordData = &data;
        model.range = {1, static_cast<int16_t>(frets), 0};
    }

    int openNote(int s) const { return tuning.Notes[static_cast<size_t>(s)]; }

    void fillTones(int rootPitchClass, const std::map<int, std::string> &formula)
    {
        std::vector<int> open;
        for (int s = 1; s <= foundation.NumStrings; ++s)
            open.push_back(openNote(s));
        data = ChordTones(open, foundation.NeckFretCount, rootPitchClass, formula);
    }

    // The tones theory puts in the range (all notes), markers left open.
    std::set<Tone> expectedTones(int root, const std::map<int, std::string> &formula, int from, int to) const
    {
        std::set<Tone> out;
        for (int s = 1; s <= foundation.NumStrings; ++s)
            for (int f = 0; f <= foundation.NeckFretCount; ++f)
                if ((f == 0 || (f >= from && f <= to)) && formula.count(((openNote(s) + f - root) % 12 + 12) % 12))
                    out.insert({s, f});
        return out;
    }

    // Tones drawn as dots (format 0) in the colour given (-1 any), mapped
    // back from their circles to string and fret.
    std::vector<Tone> dotsDrawn(long colour = -1) const
    {
        std::vector<Tone> out;
        const int frets = model.range.ToFret - model.range.FromFret + 1;
        for (const DrawOp &op : surface.of(DrawOp::Circle)) {
            if (op.foreColor == 49152 || op.foreColor == kSpanNetColor)
                continue; // rings of common notes
            if (colour >= 0 && op.foreColor != colour)
                continue;
            const int s = static_cast<int>(std::lround((op.y1 + 18 - model.GridTop) / model.StringSpacing));
            int c = static_cast<int>(std::lround((op.x1 - model.GridLeft + 165) / model.FretWidth));
            if (env.ScaleDiagramFlipped)
                c = frets - c;
            const int f = c == 0 ? 0 : c + model.range.FromFret - 1;
            out.push_back({s, f});
        }
        return out;
    }
    std::vector<DrawOp> rings() const
    {
        std::vector<DrawOp> out;
        for (const DrawOp &op : surface.of(DrawOp::Circle))
            if (op.foreColor == 49152)
                out.push_back(op);
        return out;
    }

    void draw()
    {
        surface.ops.clear();
        DrawFretboard2(env, surface, model, in);
    }

    TempFolders tf;
    FoundationContext foundation;
    DiagramState state;
    FormulaTable formulas;
    DiagramEnv env;
    TuningRecord tuning;
    ChordDataTables data;
    ScaleDiagramInputs in;
    ScaleDiagramModel model;
    RecordingSurface surface;
};

} // namespace qx::test

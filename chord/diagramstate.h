// The module state of the chord diagrams and what the diagram routines read
// of the other windows, handed to every drawing routine by its caller.
#pragma once

#include "theory/chorddata.h"
#include "theory/chordrecord.h"
#include "theory/naming.h"
#include "theory/params.h"
#include "theory/voicingtext.h"
#include "foundation/instruments.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace qx {

struct FoundationContext;
class FormulaTable;

// The dot pictures of the whole-neck diagram, loaded once by name (letter
// case ignored), misses included. Without a loader of its own the cache
// holds the program's own pictures.
class DotPictureCache {
public:
    using Loader = std::function<QImage(const std::string &name)>;
    DotPictureCache() = default;
    explicit DotPictureCache(Loader loader) : m_loader(std::move(loader)) {}
    // The picture, or null when there is none. firstMiss, when given, tells
    // whether this call is the first to find the name missing.
    const QImage *find(const std::string &name, bool *firstMiss = nullptr);
    void clear() { m_pictures.clear(); }

private:
    Loader m_loader;
    std::map<std::string, QImage> m_pictures;
};

// Module data of the chord diagrams (one instance, in the application context).
struct DiagramState {
    // Slot 0 root dots, 1 added-bass dots, 2 other dots, 3 tuning name,
    // relative tuning label and capo caption; decimal colour texts.
    std::array<std::string, 4> DiagramColors{"215", "1418480", "0", "1418480"};
    int16_t DiagramRows = 0;
    int16_t DiagramCols = 0;
    float DiagramOffsetX = 0;
    float DiagramOffsetY = 0;
    bool LeftHandedDiagram = false;
    // The dot radius of the last chord or whole-neck diagram drawn (twips).
    int16_t DotRadius = 0;
    DiagramParams ChordWindowParams;
    DiagramParams ScaleWindowParams;
    // The pictures the whole-neck diagram paints its tones with; they take
    // the place of the hidden picture holder the dots were painted through.
    DotPictureCache DotPictures;
};

// A lookup of dot pictures by name that stands in for the state's cache
// (tests); null when there is no such picture.
using DotPictureLookup = std::function<const QImage *(const std::string &name)>;

// The generated voicings of the chord diagram window, for the page routines.
struct GeneratedVoicings {
    std::array<std::string, 252> VoicingList{};
    std::array<std::string, 252> VoicingIntervals{};
    int32_t VoicingCount = 0;
    int16_t CurrentChordIndex = 0;
    std::string CurrentChordName;
};

// Everything the diagram routines read or write outside their parameters.
// The caller fills it from its windows before it draws.
struct DiagramEnv {
    DiagramEnv(FoundationContext &foundationState, DiagramState &diagramState, const FormulaTable &formulaTable)
        : foundation(foundationState), state(diagramState), formulas(formulaTable)
    {
    }

    FoundationContext &foundation; // instrument state, tuning table, error log
    DiagramState &state;
    const FormulaTable &formulas; // chord naming

    // The chord diagram window's title and its complete/incomplete switches.
    ChordWindowView chordWindow;
    // The main window's formula bar (interval captions and their notes).
    FormulaBarView formulaBar;

    // The chord in hand; the renderer's tuning rows read the record being
    // drawn, which is this one for generated voicings. May be null.
    ChordDiagramRecord *CurrentChordRecord = nullptr;
    // Per string, the fret row (or whole-neck column) the capo lies on.
    StringTable CapoFretOffset{};
    // The first fret of the chord generation window and the tuning list's
    // selection (`fQXMain.Combo2`), for the generated voicings.
    int16_t CgwFirstFret = 1;
    int16_t SelectedTuningIndex = 0;
    StringTable EffectiveCapo{};
    // Where the voicing routines leave the notes to sound. May be null.
    NoteListState *noteList = nullptr;
    // The generated voicings (chord diagram window). May be null.
    GeneratedVoicings *voicings = nullptr;

    // The fretboard and scale window's mirrored view.
    bool ScaleDiagramFlipped = false;
    // Empty: the pictures come from state.DotPictures.
    DotPictureLookup dotPictures;
    // Shows the fretboard and scale window (loading it when needed); the
    // whole-neck grid asks for it at every call.
    std::function<void()> showFretboardWindow;

    // "Yield to the message loop" between cells and tones; none by default.
    std::function<void()> yield;

    NamingContext naming() const { return NamingContext{formulas, chordWindow, state.DotRadius}; }
};

// The cell table of a page: entry k (1..rows x columns) is the k-th cell
// counted row by row; an unfilled entry has every field -1.
struct ChordBox {
    float Left = -1;
    float Top = -1;
    float Right = -1;
    float Bottom = -1;
    int16_t ChordIndex = -1;
};

} // namespace qx

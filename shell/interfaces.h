// The windows of later subsystems as far as other folders reach them. Each
// such window derives from QWidget and from its interface here; others find
// the interface of a loaded window with dynamic_cast and reach it only
// through these operations and read-only snapshots: a window's controls
// stay its own (tests find them by their objectName()).
#pragma once

#include "shell/programwindows.h"
#include "theory/chordrecord.h"
#include "theory/voicingtext.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTextEdit;

namespace qx {

class frmPlayChord;
// The chord page's types (pages/file/pagefile.h), named by ChordPageWindow.
struct PageModel;
class PageProgress;

// The chord in the chord lookup panel, as the other windows read it.
struct ChordSelection {
    std::string root;         // CurrentRoot
    int16_t formulaIndex = 0; // CurrentFormulaIndex
    std::string formulaName;  // CurrentFormulaName
    std::string chordSymbol;  // CurrentChordSymbol
    // Spelled tones in interval order, the added bass last (1..toneCount).
    std::array<std::string, 27> chordTones{};
    int16_t toneCount = 0;
    // The added bass: its note, " w/ X Bass" and the "/" of the title.
    bool addedBassActive = false;
    std::string addedBassNote;
    std::string addedBassText;
    std::string slashText;
    // The interval list the fretboard dots were drawn for, split (1..count).
    std::array<std::string, 14> intervalList{};
    int16_t intervalCount = 0;
};

// The chord generation window and the capos, as the diagrams read them.
struct FretWindowView {
    int16_t firstFret = 1;                   // CgwFirstFret
    int16_t span = 4;                        // CgwSpan
    int16_t numFrets = 0;                    // frets a diagram shows
    std::string orientation = "RU";          // FretboardOrientation
    std::array<int16_t, 13> effectiveCapo{}; // 0..12
    std::array<int16_t, 13> capoFrets1{};
    std::array<int16_t, 13> capoFrets2{};
    std::array<int16_t, 13> capoFrets3{};
    // Strings by open-string pitch, lowest first (1..NumStrings).
    std::array<int16_t, 13> lowToHighStrings{};

    // Where each string's capo stands in a diagram that starts at the first
    // fret (strings 1..numStrings, the rest 0).
    std::array<int16_t, 13> capoFretOffsets(int numStrings) const
    {
        std::array<int16_t, 13> offsets{};
        for (size_t s = 1; s < offsets.size() && s <= static_cast<size_t>(std::max(numStrings, 0)); ++s)
            offsets[s] = static_cast<int16_t>(effectiveCapo[s] - firstFret + 1);
        return offsets;
    }
};

// The chord generation window's spinners: width in frets, highest and
// lowest string.
struct CgwSpinners {
    int16_t width = 0;
    int16_t highString = 0;
    int16_t lowString = 0;
};

// The main window's panels (instrument panel, fretboard, chord lookup).
class MainPanels {
public:
    virtual ~MainPanels() = default;
    // The panel area, placed below the toolbar of the main window.
    virtual QWidget *widget() = 0;

    // ---- read-only snapshots
    virtual ChordSelection chordSelection() const = 0;
    virtual FretWindowView fretWindow() const = 0;
    virtual CgwSpinners cgwSpinners() const = 0;
    // The tuning list: position (-1 without a selection) and its text.
    virtual int16_t tuningIndex() const = 0;
    virtual std::string tuningName() const = 0;
    // The root list's position (-1 without a selection).
    virtual int16_t rootIndex() const = 0;
    // The formula list: the selected entry's formula table index, -1 without one.
    virtual int16_t formulaIndex() const = 0;
    // The formula bar as the voicing texts read it (entries 0..23).
    virtual FormulaBarView formulaBar() const = 0;

    // ---- the start-up's presets, in the order the load runs them
    virtual void prepareInfoToggle() = 0;
    virtual void loadCommandButtonPictures() = 0;
    virtual void loadCapoMenuPicture() = 0;
    virtual void clearCapoDragging() = 0;
    // String rows and capo segments above the instrument's string count hide.
    virtual void hideUnusedStringRows(int16_t numStrings) = 0;
    virtual void loadCapoPictures(const std::string &dpiSuffix) = 0;
    // The capo handles' rest positions, measured where they stand.
    virtual void measureCapoHomes() = 0;
    virtual void clearCapoPositions() = 0;
    virtual void hideUnusedCapoSegments(int16_t numStrings) = 0;
    // Frets a chord diagram shows.
    virtual void setDiagramFrets(int16_t frets) = 0;
    // The chord generation window's rest height and top, measured.
    virtual void measureCgwHome() = 0;
    virtual void resetCgwFirstFret() = 0;
    virtual void boldFretLabel(int16_t fret) = 0;
    // The width the preferences hold, before the spinners exist for it.
    virtual void presetCgwSpan(int16_t span) = 0;
    // The spinners' ranges and values for the width limits and the strings.
    virtual void setupCgwSpinners(int16_t minWidth, int16_t maxWidth, int16_t numStrings) = 0;
    virtual void clearAddedBass() = 0;
    virtual void hideStringBoundLists() = 0;
    // The root list, and the added-bass list (blank first, then the
    // roots); perItem runs after each added-bass entry.
    virtual void fillRootList() = 0;
    virtual void fillAddedBassList(const std::function<void()> &perItem) = 0;
    // Every formula of the table in the formula list, no filter.
    virtual void listAllFormulas(const std::function<void()> &perItem) = 0;
    virtual void setTunerEditEnabled(bool enabled) = 0;
    // String s's row shows the selected tuning's note.
    virtual void showTuningOnStringRow(int16_t string) = 0;
    virtual int16_t tuningCount() const = 0;

    // ---- selections, as a player's choice would make them
    virtual void selectTuning(int16_t listIndex) = 0;
    virtual void selectRoot(int16_t listIndex) = 0;
    virtual void selectFormula(int16_t listIndex) = 0;
    // The dot-label mode 0..3 (its option's handler runs).
    virtual void optDots_Click(int16_t index) = 0;
    virtual void selectDotLabels(int16_t index) = 0;

    // ---- the instrument panel
    virtual void setInstrumentTitle(const std::string &name) = 0;
    virtual void LoadNewInstrument() = 0;
    // The neck picture (applying an instrument definition).
    virtual void setNeckPicture(const QImage &picture) = 0;
    // The fretboard's orientation code ("RU", "RD", "LU", "LD").
    virtual void setFretboardOrientation(const std::string &orientation) = 0;
    virtual void FlipFretboardTB() = 0;
    virtual void FlipFBLtoR() = 0;
    virtual void DrawFretBoard(int16_t fromFret, int16_t toFret) = 0;
    virtual void CreateLow2HiList(int16_t tuning) = 0;
    virtual void cmdTuning_Click(int16_t index) = 0;
    // A repeating tuning note stops at its next turn.
    virtual void stopTuningNoteRepeat() = 0;

    // ---- the capos
    virtual void CollapseCapo() = 0;
    // Moves capo n (1..3) to the fret under x (twips, relative to its handle).
    virtual void MoveCapo(int16_t capo, double x) = 0;
    // The label of string s of capo n.
    virtual void UpdateTransposeLabel(int16_t capo, int16_t string) = 0;

    // ---- the chord generation window
    virtual void DrawCGW() = 0;
    // A width chosen outside the panels (the preferences window): the
    // rectangle and the voicings follow as after a drag.
    virtual void ChangeCgwSpan(int16_t span) = 0;
    // The spinners as the user modes set them (each runs its handler).
    virtual void setCgwWidth(int16_t width) = 0;
    virtual void setCgwStrings(int16_t highString, int16_t lowString) = 0;
    virtual void showCgwStringSpinners(bool visible) = 0;
    // The largest width and bass-string count the spinners offer.
    virtual void setCgwWidthLimit(int16_t max) = 0;
    virtual void setBassStringLimit(int16_t max) = 0;
    virtual void setBassStringCount(int16_t count) = 0;

    // ---- the chord lookup
    virtual void LoadFormulasToFormulaList() = 0;
    // Chord-family filters 1..10 and "Complete Only": cleared, shown or hidden.
    virtual void resetChordFilters(bool visible) = 0;
    // The family filter boxes 1..10 (entry 0 unused), and one box set as a
    // click would set it.
    virtual std::array<bool, 11> chordFilters() const = 0;
    virtual void setChordFilter(int16_t index, bool checked) = 0;
    // The items of the root list, and of the formula list with the formula
    // table index each carries.
    virtual std::vector<std::string> rootListItems() const = 0;
    virtual std::vector<std::pair<std::string, int16_t>> formulaListItems() const = 0;
    virtual void GetMajorScale(const std::string &root) = 0;
    virtual void GetFormulaScale() = 0;
    virtual void UpdateFormulaBar(int16_t index) = 0;
    virtual void cd2SCD(int16_t index) = 0;
    // Write the chord in hand and the scales that hold it into a text box
    // the caller owns.
    virtual void CopyChordToRTB(QTextEdit *box) = 0;
    virtual void MatchScales(QTextEdit *box, const std::string &intervals) = 0;
    virtual void PlayCurrentChord(int16_t value) = 0;
    // The player window "frmPlayChord" (never shown), loaded on reference.
    virtual frmPlayChord *PlayChord() = 0;

    // ---- what a window that hands a chord to the main window sets
    // The formula list's entry of formula table row `formula` (its handler
    // runs); "User Modified", the list's last entry, is never chosen. False
    // when the list does not hold the row.
    virtual bool selectFormulaRecord(int16_t formula) = 0;
    // The chord generation window's first fret; the window and its bold
    // fret labels are redrawn.
    virtual void setCgwFirstFret(int16_t fret) = 0;
    // Capo 1 at fret capo[0] (0: at rest) holding capo[s] on string s, and
    // the capo in force per string; its bar and labels follow.
    virtual void placeCapo1(const std::array<int16_t, 13> &capo, const std::array<int16_t, 13> &effective) = 0;
    // The added-bass list's entry of the note, appended when missing; an
    // empty note selects no added bass.
    virtual void selectAddedBass(const std::string &note) = 0;
};

// What the chord diagram window's option boxes hold.
struct ChordWindowOptions {
    bool completeChord = false;
    bool corewise = false;
    bool noRoot = false;
    bool no3rd = false;
    bool no5th = false;
    bool incomplete = false;
    bool muted = false;
    bool open = false;
    bool displayName = false;
    bool intervals = false;
    bool notes = false;
    int16_t clickPlay = 0; // 0 off, 1 on, 2 partly
    bool leftHanded = false;
    int16_t chordSize = 0; // 0 large, 1 medium, 2 small
};

// A change of the voicing filters: each box that has a value is set (its
// handler runs), in the order of the fields.
struct VoicingFilterChange {
    std::optional<bool> completeChord, corewise, noRoot, no3rd, no5th, incomplete;
};

// Which voicing filters show: each one that has a value is shown or hidden;
// inversions and leadTones are the frames of those rows.
struct VoicingFilterVisibility {
    std::optional<bool> completeChord, corewise, noRoot, no3rd, no5th, incomplete, inversions, leadTones;
};

class ChordDiagramWindow;

// Regeneration held by one caller: the chord diagram window's gate
// `StartupComplete` stays closed while the caller sets root, formula and
// filters (their handlers' generations are skipped). generate() runs the one
// generation (the gate open for CreateChords and DisplayChords from
// `first`, closed after). When the hold ends the gate is as it was before,
// unless release() (open) or keepClosed() (closed) said otherwise.
class RegenerationHold {
public:
    using SetGate = std::function<void(bool open)>;
    RegenerationHold() = default; // no window: nothing is held
    RegenerationHold(ChordDiagramWindow *window, bool wasOpen, SetGate setGate);
    RegenerationHold(RegenerationHold &&other) noexcept;
    RegenerationHold &operator=(RegenerationHold &&) = delete;
    RegenerationHold(const RegenerationHold &) = delete;
    RegenerationHold &operator=(const RegenerationHold &) = delete;
    ~RegenerationHold();

    void generate(int32_t first = 0);
    void release() { m_end = End::Open; }
    void keepClosed() { m_end = End::Closed; }

private:
    enum class End { AsBefore, Open, Closed };
    ChordDiagramWindow *m_window = nullptr;
    bool m_wasOpen = false;
    SetGate m_setGate;
    End m_end = End::AsBefore;
};

// The chord diagram window "frmChordDiagram".
class ChordDiagramWindow {
public:
    virtual ~ChordDiagramWindow() = default;

    // ---- the regeneration gate: closed, CreateChords and Option7_Click
    // leave the voicings shown as they are
    virtual bool StartupComplete() const = 0;
    [[nodiscard]] virtual RegenerationHold holdRegeneration() = 0;
    // The reverse lookup's request to show one voicing: one generation
    // through the gate, the page scrolled to the voicing when it is found.
    virtual void showVoicing(const std::string &voicing) = 0;

    // ---- read-only snapshots
    // The highlighted cell of the page (1-based; below 0 the size options
    // leave the page undrawn).
    virtual int16_t CurChordHL() const = 0;
    // Frets a diagram shows.
    virtual int16_t NumFrets() const = 0;
    // The open-string names of the last generation's tuning (":" before
    // each, strings 1..N).
    virtual std::string CurrentTuningNames() const = 0;
    virtual ChordWindowOptions options() const = 0;
    // A generation run is in progress (it yields to the message loop).
    virtual bool generating() const = 0;
    // Generations started so far (a run that the gate let through); the
    // panels tell from it whether the voicings shown follow their lists.
    virtual int32_t generationRuns() const = 0;
    // The title over the diagrams: root, symbol, slash bass, subtitle.
    virtual std::string title() const = 0;

    // ---- operations
    virtual void setCurChordHL(int16_t cell) = 0;
    virtual void setNumFrets(int16_t frets) = 0;
    // The chord page icon (`imgChord`) follows ChordPageOpen: shown and
    // taking drops while a page is open, blank and disabled otherwise.
    virtual void showChordPageIcon() = 0;
    virtual void CreateChords() = 0;
    virtual void DisplayChords(int32_t &first) = 0;
    virtual void Option7_Click(int16_t index) = 0;
    // The diagram size 0..2 as its option's click would choose it.
    virtual void selectChordSize(int16_t index) = 0;
    virtual void setClickPlay(int16_t state) = 0;
    virtual void CopyChordToCP() = 0;
    // Fills CurrentChordRecord (and the context's ImageChordRecord) from the
    // highlighted voicing.
    virtual void FillCurrentChordRecord() = 0;
    // The inversion and lead-note rows follow the chosen formula.
    virtual void UpdateBassAndLeadToneOptions() = 0;
    virtual void UpdateInversionLabels() = 0;
    // An added bass leaves no inversion to choose: boxes cleared and
    // disabled, labels hidden.
    virtual void clearInversionsForAddedBass() = 0;
    // The user modes' presets.
    virtual void setVoicingFilters(const VoicingFilterChange &change) = 0;
    virtual void showVoicingFilters(const VoicingFilterVisibility &visibility) = 0;
    virtual void clearBassRootBoxes() = 0;
    virtual void clearLeadToneBoxes() = 0;
    // Muted and open strings shown as asked and checked; name shown and
    // checked; intervals and notes shown and cleared.
    virtual void resetDisplayOptions(bool showMutedOpen) = 0;
};

inline RegenerationHold::RegenerationHold(ChordDiagramWindow *window, bool wasOpen, SetGate setGate)
    : m_window(window), m_wasOpen(wasOpen), m_setGate(std::move(setGate))
{
    if (m_setGate)
        m_setGate(false);
}

inline RegenerationHold::RegenerationHold(RegenerationHold &&other) noexcept
    : m_window(std::exchange(other.m_window, nullptr)), m_wasOpen(other.m_wasOpen),
      m_setGate(std::exchange(other.m_setGate, nullptr)), m_end(other.m_end)
{
}

inline RegenerationHold::~RegenerationHold()
{
    if (m_setGate)
        m_setGate(m_end == End::Open || (m_end == End::AsBefore && m_wasOpen));
}

inline void RegenerationHold::generate(int32_t first)
{
    if (!m_window || !m_setGate)
        return;
    m_setGate(true);
    m_window->CreateChords();
    m_window->DisplayChords(first);
    m_setGate(false);
}

// The fretboard and scale diagram window "frmScaleDiagram".
class ScaleDiagramWindow {
public:
    virtual ~ScaleDiagramWindow() = default;
    virtual void optFretboardArea_Click(int16_t index) = 0;
    virtual void Option7_Click(int16_t index) = 0;
    // The area option that is checked (-1 for none).
    virtual int16_t fretboardArea() const = 0;
    // The diagram size 0..2, its option checked.
    virtual void selectSize(int16_t index) = 0;
};

// The chord information window "frmChordInfo".
class ChordInfoWindow {
public:
    virtual ~ChordInfoWindow() = default;
    // The chord in hand and the scales that hold the formula's intervals,
    // written into this window's text (by the main window's panels).
    virtual void writeChordSummary() = 0;
    virtual void writeScaleMatches(const std::string &intervals) = 0;
    virtual void DrawChord2() = 0;
    virtual void DrawTAB() = 0;
    // The poly-chord analysis of the chord in hand, appended to a text box
    // the caller owns (the main window's scale matches).
    virtual void ListPolyChords(QTextEdit *box) = 0;
};

// The chord page window "frmChordPage": its page (PageChords, NumChords,
// FullFilename, ChordPageName) and its read and save for the page and book
// commands, and the chord the chord diagram window hands on.
class ChordPageWindow {
public:
    static constexpr const char *WindowName = windowName(WindowKey::ChordPage);
    virtual ~ChordPageWindow() = default;
    virtual PageModel &pageModel() = 0;
    // Reads FullFilename into the page, moving the given progress indicator.
    virtual void ReadEChordPage(PageProgress &progress) = 0;
    // Saves the page under ChordPageName: true when the file was written.
    virtual bool SaveEChordPage() = 0;
    // Appends the chord to the page; an exact duplicate is refused with a
    // message.
    virtual void addChord(const ChordDiagramRecord &chord) = 0;
};

} // namespace qx

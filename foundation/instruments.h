// The instrument list, instrument definitions and the instrument state that
// applying a definition sets.
#pragma once

#include "foundation/loadres.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qx {

class Folders;
struct FoundationContext;

inline constexpr int kMaxStrings = 12;   // per-string tables are indexed 0..12
inline constexpr int kMaxNeckFrets = 24; // fret positions 0..24
inline constexpr char kInstrumentListPath[] = "\\Instruments\\InstList.dat";
inline constexpr char kFallbackInstrument[] = "Guitar - 6 String";
// The ten resource library codes.
inline constexpr const char *kLibraryCodes[] = {"406", "204", "108", "405", "404", "106", "10C", "109", "304", "904"};

using StringTable = std::array<int16_t, kMaxStrings + 1>;

struct InstrumentListEntry {
    int16_t ID = 0;
    std::string Name;
    std::string DisplayName;
    int16_t Number1 = 0;
    int16_t Number2 = 0;
};

struct InstrumentSetting {
    std::string Key;
    std::string Value;
};

// The instrument state (one set for the process).
struct InstrumentState {
    std::string CurrentInstrument;
    int16_t InstrumentID = 0;
    int16_t NumStrings = 6;
    int16_t BassStringCount = 0;
    int16_t NeckFretCount = 22;
    int16_t DiagramFrets = 5;
    StringTable StringFirstFret{};
    StringTable StringLineWeights{};
    StringTable FretboardLineWeights{};
    bool HasMultiTone = false;
    StringTable MultiToneOffsets{};
    std::string NeckGraphicLU, NeckGraphicLD, NeckGraphicRU, NeckGraphicRD;
    // The neck picture named by "InstrGraphic" (or the fallback), loaded when applied.
    std::string NeckGraphic;
    std::string RulerGraphicR, RulerGraphicL;
    // Whether the chord window's diagrams draw every string from the nut.
    bool FullGrid = true;
    LoadRes InstrumentResources;
};

// What applying a definition does to the windows. The main window
// implements it; everything here is called synchronously.
class InstrumentView {
public:
    virtual ~InstrumentView() = default;
    // The panel's orientation: "LU", "LD", "RU" or "RD".
    virtual std::string fretboardOrientation() const = 0;
    virtual void setFretboardOrientation(const std::string &orientation) = 0;
    virtual void FlipFretboardTB() = 0;
    virtual void FlipFBLtoR() = 0;
    // "" at 96 dpi, "120" at 120 dpi.
    virtual std::string dpiSuffix() const = 0;
    // CgwSpanLimits(0): the largest width of the chord generation window.
    virtual int16_t cgwSpanLimit() const = 0;
    virtual void setCgwWidthMax(int16_t max) = 0;
    // The bass-string spinner: a new value runs its change handler.
    virtual void setBassStringSpinnerMax(int16_t max) = 0;
    virtual void setBassStringSpinnerValue(int16_t value) = 0;
    // The chord diagram window's NumFrets.
    virtual void setChordDiagramNumFrets(int16_t frets) = 0;
    // The FullGrid switch of the chord window's diagram parameters.
    virtual void setChordWindowFullGrid(bool fullGrid) = 0;
    // Clears NoteDoubling entries 0..12.
    virtual void clearNoteDoubling() = 0;
    virtual void setNeckPicture(const QImage &picture) = 0;
};

// Reads "\Instruments\InstList.dat" into ctx.InstrumentList. Throws to the caller.
void ReadInstrumentList(FoundationContext &ctx);
// Reads the definition of ctx.CurrentInstrument into ctx.InstrumentSettings.
// Throws to the caller.
void ReadInstrumentFile(FoundationContext &ctx);
// The DisplayName of the first entry from index 1 on with that ID; "Unknown".
std::string GetInstrumentName(const FoundationContext &ctx, int16_t id);

// Applies the definition of ctx.CurrentInstrument. On a failure of the
// definition the guitar's definition is applied instead, and when that
// fails too, built-in guitar values; each failure is logged. firstFret is
// the per-string first-fret table to fill (callers pass ctx.StringFirstFret).
void InitInstrument(FoundationContext &ctx, InstrumentView *view, StringTable &firstFret);

// The program-relative path of an instrument's definition file.
std::string InstrumentFilePath(const std::string &instrument);
// The instruments: the folders under "\Instruments" (both roots, in the
// folder list's order) that hold a definition; an empty folder is none,
// and so is one whose name Latin-1 cannot hold (the settings and menus name
// an instrument in Latin-1; Folders::list leaves it out).
std::vector<std::string> InstrumentNames(const Folders &folders);
// The library path for a "DLL" value: only the ten codes are accepted, and
// the library is looked up in the program folder's "bin" only. Throws
// RuntimeError 5 for anything else.
std::filesystem::path LibraryPathForCode(const FoundationContext &ctx, const std::string &value);

} // namespace qx

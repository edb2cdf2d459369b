// The instrument panel's geometry in twips, as plain data: the design
// places of its controls, the layout for an instrument, the two flips, the
// chord generation window's rectangle and its snapping, the fret slider
// and the capo's placing. The window keeps one of these and moves its
// controls to it; the arithmetic is tested here without any window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qx {

struct TwipsRect {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
};

// The panel's controls, each relative to its frame: the
// instrument panel's controls inside fraInstrument, the frames in the
// window's client area (the toolbar included: fraInstrument stands at 390).
struct PanelLayout {
    TwipsRect fraInstrument;
    TwipsRect frmChordLookup;
    double WindowHeight = 0;

    std::array<TwipsRect, 13> Text1{};
    std::array<TwipsRect, 13> cmdTuning{};
    std::array<TwipsRect, 13> udFBTuner{};
    std::array<TwipsRect, 13> imgUp{};
    std::array<TwipsRect, 13> imgDown{};
    // Capos 1..3: picture 0 the handle, 1..12 the string segments; labels 1..12.
    std::array<std::array<TwipsRect, 13>, 4> imgCapo{};
    std::array<std::array<TwipsRect, 13>, 4> lblCapo{};
    std::array<TwipsRect, 4> shpCapo{};
    std::array<TwipsRect, 4> imgCapoHome{};
    // Fret cells imgStr<s>(f), strings 1..12, frets 0..24.
    std::array<std::array<TwipsRect, 25>, 13> imgStr{};
    std::array<TwipsRect, 25> lblFretPos{};
    TwipsRect Image7; // neck picture
    TwipsRect Image8; // fret slider
    TwipsRect Image9; // drag surface of the chord generation window
    TwipsRect shpCGW; // its rectangle
    TwipsRect picCapoMenu;
};

inline constexpr double kRowPitch = 360;
inline constexpr double kFretPitch = 360;

PanelLayout DesignLayout();

// LoadNewInstrument's layout steps: rows from the note boxes, the slider
// strip, frames and window height, the chord generation window's top, the
// capo column, the string rows and the fret cells (frets 0..neckFrets).
// Returns the twelve rows.
std::array<double, 13> LayOutInstrument(PanelLayout &l, int numStrings, int neckFrets);

// Orientation codes after a flip; any other code stays.
std::string FlipTBCode(const std::string &code);
std::string FlipLRCode(const std::string &code);
bool IsRightHanded(const std::string &code);    // "RU", "RD"
bool IsLeftHanded(const std::string &code);     // "LU", "LD"
bool IsStringOneOnTop(const std::string &code); // "RU", "LU"

// FlipFretboardTB's moves: string rows swapped top to bottom, cells follow
// the note boxes.
void FlipRows(PanelLayout &l, int numStrings, int neckFrets);
// FlipFBLtoR's moves: fret columns mirrored, labels follow, then the capos
// standing on a fret are placed at their label for the new code.
void MirrorColumns(PanelLayout &l, int neckFrets);
void PlaceCaposAfterMirror(PanelLayout &l, const std::string &code, int numStrings,
                           const std::array<int16_t, 4> &capoFret);

// The chord generation window.
struct CgwState {
    int16_t firstFret = 1;
    int16_t span = 4;
    int16_t fromString = 6; // udCGW(1)
    int16_t toString = 1;   // udCGW(2)
};

// The first fret and width kept on the neck: the width within 1..limit and
// at most the neck, the last fret at most neckFrets, the first at least 1.
void ClampCgw(int16_t &firstFret, int16_t &span, int neckFrets, int16_t spanLimit);

// DrawCGW: places the rectangle, its drag surface and the slider.
void PlaceCgw(PanelLayout &l, const CgwState &s, const std::string &code, int16_t capoOnString1, int neckFrets);

// The release of a drag on the rectangle: what the window then sets, in
// this order (the spinner sets each run their change handler).
struct CgwRelease {
    std::optional<double> shapeLeft;
    std::optional<int16_t> firstFret;
    std::vector<std::pair<int, int>> spinnerSets; // (spinner index, value)
    int span = 0;
};
CgwRelease SnapCgwRelease(const PanelLayout &l, const std::string &mode, const std::string &code, int numStrings,
                          int neckFrets, int16_t firstFret, const std::array<int16_t, 2> &spanLimits);

// The hover bands of the drag surface: the mode armed at (x, y) of a
// surface of width w and height h, and whether it is a top/bottom band.
std::string CgwHoverMode(double x, double y, double w, double h);

// A pointer move with the left button held: the rectangle's new place, or
// nothing when the move lies outside the limits.
struct CgwDragMove {
    std::optional<TwipsRect> shape;
    std::optional<double> surfaceWidth; // the "LE" drag of a left-handed neck
};
CgwDragMove CgwDragStep(const PanelLayout &l, const std::string &mode, const std::string &code, double x, double y,
                        int neckFrets, const std::array<int16_t, 2> &spanLimits);

// A move of the fret slider: +1 or -1 fret for the first fret, 0 for none.
int SliderStep(const PanelLayout &l, const std::string &code, double x, int16_t sliderWidth, int16_t firstFret,
               int16_t span, int neckFrets);

// The capo.
struct CapoMove {
    bool changed = false;
    int16_t fret = 0; // element 0 after the move
};
// MoveCapo for capo n (1..3): x relative to the handle. The capo's own
// element 0 and the other two capos' elements 0 are read; the layout's
// handle, outline and segments 1..numStrings move.
CapoMove MoveCapoTo(PanelLayout &l, int capo, double x, const std::string &code, int numStrings, int neckFrets,
                    int16_t ownFret, int16_t otherA, int16_t otherB, double homeLeft);

} // namespace qx

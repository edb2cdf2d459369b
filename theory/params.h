// The drawing parameters every chord and whole-neck diagram routine reads,
// the colour schemes of the image editor and the preset file "bmdp.dps".
#pragma once

#include <cstdint>
#include <string>

namespace qx {

class Folders;

// A flat record, field for field as stored in the preset file. Booleans are
// 16-bit with true = -1: some readers test for exactly -1, others for any
// nonzero value. A fresh instance is all zero and empty; the drawing routines
// repair zero sizes and empty colours in it.
struct DiagramParams {
    int16_t LabelFontSize = 0;
    int16_t ChordNameFontSize = 0;
    int16_t ChordNameBold = 0;
    int16_t FretPositionFontSize = 0;
    int16_t SpareFontSize = 0;
    int16_t FormIdFontSize = 0;
    int16_t CapoLabelFontSize = 0;
    int16_t TuningFontSize = 0;
    std::string SpareText1;
    int16_t NutLineWeight = 0;
    int16_t SpareLineWeight = 0;
    int16_t LineWeight = 0;
    std::string SpareText2;
    int16_t OpenMarkLineWeight = 0;
    int16_t UserLabel1FontSize = 0;
    int16_t UserLabel2FontSize = 0;
    float ScaleFactor1 = 0;
    float ScaleFactor2 = 0;
    int16_t ShowChordName = 0;
    int16_t ShowFormId = 0;
    int16_t ShowTuningName = 0;
    int16_t ShowRelTuning = 0;
    int16_t ShowTuning = 0;
    int16_t ShowCapoGraphic = 0;
    int16_t ShowCapoGraphicLabels = 0;
    int16_t ShowCapo = 0;
    int16_t ShowFretPosition = 0;
    int16_t ShowIntervals = 0;
    int16_t ShowAsciiTab = 0;
    int16_t ShowFingering = 0;
    int16_t ShowNotes = 0;
    int16_t ShowInstrumentName = 0;
    int16_t ShowUserLabel1 = 0;
    int16_t ShowUserLabel2 = 0;
    int16_t UserLabel1Bold = 0;
    int16_t UserLabel2Bold = 0;
    int16_t LeftHanded = 0;
    float RightMargin = 0;
    float LeftMargin = 0;
    int16_t ShowDots = 0;
    int16_t BoldMarks = 0;
    int16_t ShowCaptions = 0;
    int16_t CapoFontSize = 0;
    int16_t SpareValue1 = 0;
    int16_t FullGrid = 0;
    int16_t ShowStringLineWeights = 0;
    std::string RootColor;
    std::string ToneColor;
    std::string BassColor;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string GridColor;
    std::string NutColor;
    int16_t SpareValue2 = 0;
    int16_t AutoFingering = 0;
    int16_t SpareValue3 = 0;
    int16_t UserFingering = 0;
    int16_t SpareValue4 = 0;
    int16_t ShowFingeringLine = 0;
    int16_t PreviewPercent = 0;

    // The values the image editor starts from when it has no preset (its
    // diagram type "Chord"), with the "Full Color" dot colours.
    static DiagramParams editorDefaults();

    bool operator==(const DiagramParams &) const = default;
};

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

// The image editor's colour schemes (root / tone / bass dot colours).
enum class ColorScheme { ColorRootOnly = 0, TwoColors = 1, BlackAndWhite = 2, OneColor = 3, FullColor = 4 };
struct SchemeColors {
    const char *root;
    const char *tone;
    const char *bass;
};
SchemeColors schemeColors(ColorScheme scheme);
// The option caption as the editor shows it ("Black && White" shows one "&").
const char *schemeCaption(ColorScheme scheme);
void applyColorScheme(DiagramParams &params, ColorScheme scheme);

// The preset file of the image editor.
inline constexpr const char *DiagramPresetFile = "bmdp.dps";

// Packed form of a record: numbers little-endian (16-bit Integer and
// Boolean, 32-bit Single and Long), texts as a 16-bit length and the bytes.
// Fails only on a text longer than a 16-bit length can say.
bool encodeDiagramParams(const DiagramParams &params, std::string &bytes);
// Reads one record from the start of bytes; false when the bytes end before
// the record does (trailing bytes after a whole record are ignored).
bool decodeDiagramParams(const std::string &bytes, DiagramParams &params);

// Writes the record, whole and atomically, to the named file directly in the
// program folder (that is, in the user folder over it). True on success.
bool SaveSettingsRecord(const Folders &folders, DiagramParams &params, const std::string &fileName);
// Reads the record from the named file. A missing, short or damaged file, or
// one whose ChordNameFontSize is not above 0, counts as no preset: the
// record becomes the editor defaults and the result is false.
bool LoadSettingsRecord(const Folders &folders, DiagramParams &params, const std::string &fileName);

} // namespace qx

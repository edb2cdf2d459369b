// The image editor's logic without its window: the controls' values bound to
// the diagram parameters, the commit rule (a change the user makes is stored
// in the preset file and turns the diagram type to "Custom"; a change made
// by code is only drawn), the diagram type presets, the colour schemes, the
// user labels and the form ID. The window mirrors these values.
#pragma once

#include "theory/chordrecord.h"
#include "theory/params.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qx {

class Folders;

// The editing controls, check boxes first, by their names in the window.
enum class EdCtl : int {
    chkChordForm,
    chkChordName,
    chkTuningName,
    chkTuning,
    chkRelTuning,
    chkCapo,
    chkCapoGraphic,
    chkCapoGraphicLbls,
    chkFretPosition,
    chkDispDots,
    chkIntervals,
    chkNotes,
    chkAnnoLbls,
    chkASCII,
    chkInstrName,
    chkUser1,
    chkUser2,
    chkUserTextBold1,
    chkUserTextBold2,
    chkLefty,
    chkShowStrLineWt,
    chkFingering,
    UpDown8,
    UpDown1,
    UpDown7,
    UpDown10,
    UpDown14,
    UpDown3,
    UpDown9,
    UpDown2,
    UpDown4,
    UpDown5,
    UpDown6,
    UpDown11,
    UpDown12,
    udUser1,
    udUser2,
    udPreview,
    UpDown13,
    Count
};
inline constexpr int kEditorControlCount = static_cast<int>(EdCtl::Count);

struct EditorControlInfo {
    EdCtl id;
    const char *name;    // object name ("chkUser(1)")
    const char *caption; // check box caption, empty for spinners
    const char *toolTip;
    bool spinner;
    int min, max, step;
    bool refit; // a change refits the window to the diagram
};
const EditorControlInfo &controlInfo(EdCtl control);
std::span<const EditorControlInfo> editorControls();

enum class ChangeBy { User, Code };
enum DiagramType : int { TypeChord = 0, TypeSetup = 1, TypeCustom = 2 };

// The scheme option that stands for three dot colours.
ColorScheme schemeOfColors(const std::string &root, const std::string &tone, const std::string &bass);
// A stored switch as a check box value: 0 unticked, -1 or 1 ticked (1), any
// other value greyed (2).
int flagToCheckValue(int16_t flag);
// The form ID of a text: its leading number, nearest whole (halves to even),
// held to the 16-bit range.
int16_t formIdOfText(std::string_view text);
// The preview frame's caption for a thumbnail of that height:
// "Preview: 1\" (25.4mm) " on a 96 dpi screen for 96 pixels.
std::string previewCaption(int heightPx, double screenDpi, char decimalPoint = '.');

class ImageEditorModel {
public:
    struct Hooks {
        std::function<void()> redraw;  // DrawChord2
        std::function<void()> fit;     // FitWindowToDiagram
        std::function<void(int)> zoom; // the preview at a new percent
    };

    ImageEditorModel(const Folders &folders, ChordDiagramRecord &image);

    Hooks hooks;
    DiagramParams params;
    // Root, tone and bass dot colours used for drawing.
    std::array<std::string, 3> workingColors{"215", "215", "1418480"};
    float stringSpacing = 300;
    float fretSpacing = 360;
    std::array<std::string, 2> userText;
    std::string formIdText = "1";
    bool strLineWtVisible = false;

    int value(EdCtl control) const { return m_values[static_cast<size_t>(control)]; }
    bool ticked(EdCtl control) const { return value(control) == 1; }
    ColorScheme scheme() const { return m_scheme; }
    int diagramType() const { return m_type; }
    ChordDiagramRecord &image() { return m_image; }

    // Binds the controls to the preset file and the chord in hand. The
    // chord's capo and string weights decide the capo and "Str Line Wt"
    // switches whatever the preset holds.
    void initForm(bool capoOnChord, bool chordHasStringWeights);
    // A control's new value (a spinner's is held to its range).
    void change(EdCtl control, int value, ChangeBy by);
    void selectScheme(ColorScheme scheme, ChangeBy by);
    // "Chord" and "Setup" apply their preset; "Custom" reads the preset file
    // and shows it, or leaves everything as it was when it cannot be read.
    // Never stores.
    void selectDiagramType(int type);
    // The "S" and "L" buttons: both spacings one step down or up.
    void stepSize(bool larger, ChangeBy by);
    // The label texts and the form ID belong to the chord, not the preset.
    void setUserText(int label, const std::string &text);
    void setFormIdText(const std::string &text);

    void applyDiagramTypePreset(int type);
    void showParamsInControls();
    // Stores the record; on success the type becomes "Custom".
    bool store();

private:
    class Batch;
    void setControl(EdCtl control, int value);
    void apply(EdCtl control);
    void redraw();
    void fit();
    void setCheck(EdCtl control, bool on) { setControl(control, on ? 1 : 0); }
    void applyLoadOverrides();

    const Folders &m_folders;
    ChordDiagramRecord &m_image;
    std::array<int, kEditorControlCount> m_values{};
    ColorScheme m_scheme = ColorScheme::OneColor;
    int m_type = TypeChord;
    bool m_capoOverride = false;
    bool m_strWtOverride = false;
    int m_quiet = 0;
    bool m_redrawPending = false;
    bool m_fitPending = false;
};

} // namespace qx

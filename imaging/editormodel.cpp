/*
 * The model behind the chord diagram image editor. It keeps one value per control, uses a fixed
 * table for each control's range and step, and maps each control onto a DiagramParams field.
 * setControl clamps a value, and apply writes it into the record and then asks the hooks to redraw
 * or refit. A Batch holds those requests until the outermost batch ends, so each runs once.
 * initForm loads the preset file or the defaults and pushes the record into the controls; user
 * changes then write the record back to the preset file and mark the type Custom.
 */
#include "imaging/editormodel.h"

#include "foundation/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace qx {

namespace {

constexpr const char *kToggle = "Toggle Diagram element on or off";
constexpr const char *kTextSize = "Change text size";
constexpr const char *kMargins = "Increase or Decrease margins";

// One entry per control, giving the range, step and refit flag that setControl, stepSize and apply
// read. Check boxes range 0 to 2, with 2 being the greyed state that flagToCheckValue produces.
// controlInfo indexes this table by the EdCtl value, so the entries must stay in the enum's order.
constexpr EditorControlInfo kControls[] = {
    {EdCtl::chkChordForm, "chkChordForm", "Form ID", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkChordName, "chkChordName", "Chord Name", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkTuningName, "chkTuningName", "Tuning Name", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkTuning, "chkTuning", "Tuning", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkRelTuning, "chkRelTuning", "Rel Tuning", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkCapo, "chkCapo", "Capo", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkCapoGraphic, "chkCapoGraphic", "Capo Graphic", kToggle, false, 0, 2, 1, false},
    {EdCtl::chkCapoGraphicLbls, "chkCapoGraphicLbls", "Labels", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkFretPosition, "chkFretPosition", "Fret Position", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkDispDots, "chkDispDots", "Display Dots", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkIntervals, "chkIntervals", "Intervals", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkNotes, "chkNotes", "Notes", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkAnnoLbls, "chkAnnoLbls", "Show Label", "", false, 0, 2, 1, true},
    {EdCtl::chkASCII, "chkASCII", "ASCII (Tab)", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkInstrName, "chkInstrName", "Instrument", kToggle, false, 0, 2, 1, true},
    {EdCtl::chkUser1, "chkUser(1)", "1:", "Toggle user label on or off", false, 0, 2, 1, true},
    {EdCtl::chkUser2, "chkUser(2)", "2:", "Toggle user label on or off", false, 0, 2, 1, true},
    {EdCtl::chkUserTextBold1, "chkUserTextBold(1)", "Bold", "Bold User Label", false, 0, 2, 1, true},
    {EdCtl::chkUserTextBold2, "chkUserTextBold(2)", "Bold", "Bold User Label", false, 0, 2, 1, true},
    {EdCtl::chkLefty, "chkLefty", "Lefty", "Toggle between right and left handed diagram", false, 0, 2, 1, true},
    {EdCtl::chkShowStrLineWt, "chkShowStrLineWt", "Str Line Wt", "Show Line Wieght for Individual Strings", false, 0, 2,
     1, false},
    {EdCtl::chkFingering, "chkFingering", "Fingering", kToggle, false, 0, 2, 1, true},
    {EdCtl::UpDown8, "UpDown8", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::UpDown1, "UpDown1", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::UpDown7, "UpDown7", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::UpDown10, "UpDown10", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::UpDown14, "UpDown14", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::UpDown3, "UpDown3", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::UpDown9, "UpDown9", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::UpDown2, "UpDown2", "", "", true, 100, 1000, 20, true},
    {EdCtl::UpDown4, "UpDown4", "", "", true, 100, 1000, 20, true},
    {EdCtl::UpDown5, "UpDown5", "", "Change Nut line weight", true, 1, 16, 1, false},
    {EdCtl::UpDown6, "UpDown6", "", "Change Diagram line weights", true, 1, 12, 1, false},
    {EdCtl::UpDown11, "UpDown11", "", kMargins, true, 0, 1000, 20, true},
    {EdCtl::UpDown12, "UpDown12", "", kMargins, true, 0, 1000, 20, true},
    {EdCtl::udUser1, "udUser(1)", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::udUser2, "udUser(2)", "", kTextSize, true, 6, 72, 1, true},
    {EdCtl::udPreview, "udPreview", "", "", true, 20, 110, 1, false},
    {EdCtl::UpDown13, "UpDown13", "", "", true, 5, 255, 10, false},
};
// Only the count is checked here; an entry out of enum order would still compile and would give a
// control another control's range.
static_assert(std::size(kControls) == static_cast<size_t>(EdCtl::Count));

// The switch a check box shows, or null for the boxes without one.
int16_t *switchOf(DiagramParams &p, EdCtl c)
{
    // Every non-spinner row of kControls needs a case here, because showParamsInControls
    // dereferences the result for each check box without a null test.
    switch (c) {
    case EdCtl::chkChordForm: return &p.ShowFormId;
    case EdCtl::chkChordName: return &p.ShowChordName;
    case EdCtl::chkTuningName: return &p.ShowTuningName;
    case EdCtl::chkTuning: return &p.ShowTuning;
    case EdCtl::chkRelTuning: return &p.ShowRelTuning;
    case EdCtl::chkCapo: return &p.ShowCapo;
    case EdCtl::chkCapoGraphic: return &p.ShowCapoGraphic;
    case EdCtl::chkCapoGraphicLbls: return &p.ShowCapoGraphicLabels;
    case EdCtl::chkFretPosition: return &p.ShowFretPosition;
    case EdCtl::chkDispDots: return &p.ShowDots;
    case EdCtl::chkIntervals: return &p.ShowIntervals;
    case EdCtl::chkNotes: return &p.ShowNotes;
    case EdCtl::chkAnnoLbls: return &p.ShowCaptions;
    case EdCtl::chkASCII: return &p.ShowAsciiTab;
    case EdCtl::chkInstrName: return &p.ShowInstrumentName;
    case EdCtl::chkUser1: return &p.ShowUserLabel1;
    case EdCtl::chkUser2: return &p.ShowUserLabel2;
    case EdCtl::chkUserTextBold1: return &p.UserLabel1Bold;
    case EdCtl::chkUserTextBold2: return &p.UserLabel2Bold;
    case EdCtl::chkLefty: return &p.LeftHanded;
    case EdCtl::chkShowStrLineWt: return &p.ShowStringLineWeights;
    case EdCtl::chkFingering: return &p.ShowFingering;
    default: return nullptr;
    }
}

// The 16-bit size a spinner shows, or null for the others.
int16_t *sizeOf(DiagramParams &p, EdCtl c)
{
    // Height, width, the margins and UpDown13 are not 16-bit fields, so they fall to the default
    // case; spinnerValueOf and apply handle them separately.
    switch (c) {
    case EdCtl::UpDown8: return &p.FormIdFontSize;
    case EdCtl::UpDown1: return &p.ChordNameFontSize;
    case EdCtl::UpDown7: return &p.TuningFontSize;
    case EdCtl::UpDown10: return &p.CapoFontSize;
    case EdCtl::UpDown14: return &p.CapoLabelFontSize;
    case EdCtl::UpDown3: return &p.FretPositionFontSize;
    case EdCtl::UpDown9: return &p.LabelFontSize;
    case EdCtl::UpDown5: return &p.NutLineWeight;
    case EdCtl::UpDown6: return &p.LineWeight;
    case EdCtl::udUser1: return &p.UserLabel1FontSize;
    case EdCtl::udUser2: return &p.UserLabel2FontSize;
    case EdCtl::udPreview: return &p.PreviewPercent;
    default: return nullptr;
    }
}

// The value a spinner shows of the record.
int spinnerValueOf(DiagramParams &p, EdCtl c)
{
    // Sizes are checked first; the float margins are rounded half-even, so a left margin of 40.5
    // shows as 40.
    if (int16_t *s = sizeOf(p, c))
        return *s;
    switch (c) {
    case EdCtl::UpDown2: return p.Height;
    case EdCtl::UpDown4: return p.Width;
    case EdCtl::UpDown11: return static_cast<int>(RoundHalfEven(p.LeftMargin));
    case EdCtl::UpDown12: return static_cast<int>(RoundHalfEven(p.RightMargin));
    default: return 0;
    }
}

// Sizes a record may hold as 0 (never set): the editor's defaults.
void repairZeroSizes(DiagramParams &p)
{
    // The chord-name size is tested before the loop below replaces it, so a record that never set
    // that size also gets a bold chord name.
    const DiagramParams d = DiagramParams::editorDefaults();
    if (p.ChordNameFontSize == 0)
        p.ChordNameBold = kTrue;
    for (int16_t DiagramParams::*f :
         {&DiagramParams::ChordNameFontSize, &DiagramParams::FretPositionFontSize, &DiagramParams::TuningFontSize,
          &DiagramParams::FormIdFontSize, &DiagramParams::LabelFontSize, &DiagramParams::CapoFontSize,
          &DiagramParams::CapoLabelFontSize, &DiagramParams::NutLineWeight, &DiagramParams::UserLabel1FontSize,
          &DiagramParams::UserLabel2FontSize})
        if (p.*f == 0)
            p.*f = d.*f;
    // A zero line weight becomes 1, and the spare weight is set with it.
    if (p.LineWeight == 0) {
        p.LineWeight = 1;
        p.SpareLineWeight = 1;
    }
    if (p.Height == 0)
        p.Height = 360;
    if (p.Width == 0)
        p.Width = 300;
    // This keeps the zoom inside udPreview's own range of 20 to 110, so setControl will not clamp
    // a stored 500 to 110; it resets it to 100 instead.
    if (p.PreviewPercent < 20 || p.PreviewPercent > 110)
        p.PreviewPercent = 100;
}

std::string trimBlanks(const std::string &s)
{
    // Only spaces are stripped, not tabs. A string of spaces alone gives an empty result.
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A label of the chord: a record never filled holds NULs, which count as none.
std::string labelText(const Text50 &text)
{
    // The text is cut at the first NUL before the spaces are trimmed, so trailing fill after a NUL
    // is dropped as well.
    std::string s = text.trimmed();
    s = s.substr(0, s.find('\0'));
    return trimBlanks(s);
}

} // namespace

const EditorControlInfo &controlInfo(EdCtl control)
{
    return kControls[static_cast<size_t>(control)];
}

std::span<const EditorControlInfo> editorControls()
{
    return kControls;
}

ColorScheme schemeOfColors(const std::string &root, const std::string &tone, const std::string &bass)
{
    // The tests run in order and the first match wins, so a matching bass value gives FullColor
    // whatever the root and tone are. If the root equals 215 and the tone does not, nothing
    // earlier matches and the result is ColorRootOnly.
    const double r = Val(root), t = Val(tone), b = Val(bass);
    if (b == 1418480)
        return ColorScheme::FullColor;
    if (t == 16711680)
        return ColorScheme::TwoColors;
    if (r == 215 && t == 215)
        return ColorScheme::OneColor;
    if (r != 215)
        return ColorScheme::BlackAndWhite;
    return ColorScheme::ColorRootOnly;
}

int flagToCheckValue(int16_t flag)
{
    if (flag == 0)
        return 0;
    return flag == -1 || flag == 1 ? 1 : 2;
}

int16_t formIdOfText(std::string_view text)
{
    const double v = RoundHalfEven(Val(text));
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

std::string previewCaption(int heightPx, double screenDpi, char decimalPoint)
{
    // Two decimals are kept with trailing zeros and the point dropped, then the point is swapped
    // for the locale's character.
    auto shortest = [&](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", RoundHalfEven(v * 100) / 100);
        std::string s = buf;
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        std::replace(s.begin(), s.end(), '.', decimalPoint);
        return s;
    };
    // Example: a height of 192 px at 96 dpi gives 2 inches, and "2.00" becomes "2"; 50.8 mm gives
    // "50.80", which becomes "50.8". The result is "Preview: 2\" (50.8mm) ". A dpi of 0 or less
    // shows 0 for both figures.
    const double inches = screenDpi > 0 ? heightPx / screenDpi : 0;
    return "Preview: " + shortest(inches) + "\" (" + shortest(inches * 25.4) + "mm) ";
}

// Holds the redraws and refits of a run of changes made by code, and does
// each once at its end.
class ImageEditorModel::Batch {
public:
    // Batches nest through the m_quiet count. Only the outermost destructor fires the held
    // requests, and it always runs redraw before fit.
    explicit Batch(ImageEditorModel &m) : m_m(m) { ++m_m.m_quiet; }
    ~Batch()
    {
        if (--m_m.m_quiet == 0) {
            if (std::exchange(m_m.m_redrawPending, false) && m_m.hooks.redraw)
                m_m.hooks.redraw();
            if (std::exchange(m_m.m_fitPending, false) && m_m.hooks.fit)
                m_m.hooks.fit();
        }
    }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    ImageEditorModel &m_m;
};

ImageEditorModel::ImageEditorModel(const Folders &folders, ChordDiagramRecord &image)
    : m_folders(folders), m_image(image)
{
    // The window's design: every box unticked but "Show Label", spinners at
    // their minimum, the zoom at 100.
    for (const EditorControlInfo &c : kControls)
        m_values[static_cast<size_t>(c.id)] = c.spinner ? c.min : 0;
    m_values[static_cast<size_t>(EdCtl::chkAnnoLbls)] = 1;
    m_values[static_cast<size_t>(EdCtl::udPreview)] = 100;
}

// While a batch is open, this only records the request, so several changes made together redraw
// once.
void ImageEditorModel::redraw()
{
    if (m_quiet)
        m_redrawPending = true;
    else if (hooks.redraw)
        hooks.redraw();
}

void ImageEditorModel::fit()
{
    if (m_quiet)
        m_fitPending = true;
    else if (hooks.fit)
        hooks.fit();
}

void ImageEditorModel::setControl(EdCtl control, int value)
{
    const EditorControlInfo &info = controlInfo(control);
    // An out-of-range value is pulled to the nearest bound; UpDown2 set to 1010, for example,
    // holds 1000.
    m_values[static_cast<size_t>(control)] = std::clamp(value, info.min, info.max);
    apply(control);
}

void ImageEditorModel::apply(EdCtl c)
{
    const int v = value(c);
    if (int16_t *sw = switchOf(params, c)) {
        *sw = v == 1 ? kTrue : kFalse;
        // Ticking a user label copies its typed text, trimmed, into the chord record; unticking
        // leaves the record's label as it is.
        if (c == EdCtl::chkUser1 && v == 1)
            m_image.UserLabel1 = trimBlanks(userText[0]);
        if (c == EdCtl::chkUser2 && v == 1)
            m_image.UserLabel2 = trimBlanks(userText[1]);
    } else if (int16_t *size = sizeOf(params, c)) {
        *size = static_cast<int16_t>(v);
        // The open-mark weight follows the line weight, truncated: a weight of 1 gives 2, 4 gives
        // 3, and 12 gives 7.
        if (c == EdCtl::UpDown6)
            params.OpenMarkLineWeight = static_cast<int16_t>(v / 2.0 + 1.5);
    } else {
        switch (c) {
        // The height also drives fretSpacing and the width drives stringSpacing, so the grid
        // spacing follows the picture size.
        case EdCtl::UpDown2:
            params.Height = v;
            fretSpacing = static_cast<float>(v);
            break;
        case EdCtl::UpDown4:
            params.Width = v;
            stringSpacing = static_cast<float>(v);
            break;
        case EdCtl::UpDown11: params.LeftMargin = static_cast<float>(v); break;
        case EdCtl::UpDown12: params.RightMargin = static_cast<float>(v); break;
        default: break; // the hidden note size spinner sets nothing that is drawn
        }
    }
    // A zoom change only rescales the preview through the zoom hook; the diagram itself is neither
    // redrawn nor refitted.
    if (c == EdCtl::udPreview) {
        if (hooks.zoom)
            hooks.zoom(v);
        return;
    }
    if (c == EdCtl::UpDown13)
        return;
    redraw();
    // Only controls flagged to refit in kControls resize the window to the new diagram; the line
    // weights, for example, only redraw.
    if (controlInfo(c).refit)
        fit();
}

void ImageEditorModel::change(EdCtl control, int value, ChangeBy by)
{
    // The batch holds the redraw and fit until after the preset file is written, so each runs once
    // per change.
    Batch batch(*this);
    setControl(control, value);
    if (by == ChangeBy::User)
        store();
}

bool ImageEditorModel::store()
{
    // If the save fails, the diagram type stays as it was and the caller gets false.
    if (!SaveSettingsRecord(m_folders, params, DiagramPresetFile))
        return false;
    // The file now holds exactly what the controls show: "Custom".
    m_type = TypeCustom;
    return true;
}

void ImageEditorModel::selectScheme(ColorScheme scheme, ChangeBy by)
{
    const SchemeColors c = schemeColors(scheme);
    // The drawing colours are always replaced. The record's colours and the preset file change
    // only on a user's choice, so a scheme chosen by code leaves the loaded colours in the record.
    workingColors = {c.root, c.tone, c.bass};
    m_scheme = scheme;
    if (by == ChangeBy::User) {
        params.RootColor = c.root;
        params.ToneColor = c.tone;
        params.BassColor = c.bass;
        store();
    }
    redraw();
}

void ImageEditorModel::selectDiagramType(int type)
{
    // Values outside Chord to Custom are ignored, and both the type and the drawing are left
    // untouched.
    if (type < TypeChord || type > TypeCustom)
        return;
    Batch batch(*this);
    if (type == TypeCustom) {
        // Read into a copy: an unreadable preset leaves record and controls.
        DiagramParams read = params;
        if (LoadSettingsRecord(m_folders, read, DiagramPresetFile)) {
            params = std::move(read);
            showParamsInControls();
        }
    } else {
        applyDiagramTypePreset(type);
    }
    // The type is set even when the Custom preset could not be read, so the type can show Custom
    // while the controls keep their previous values.
    m_type = type;
    redraw();
    fit();
}

void ImageEditorModel::applyDiagramTypePreset(int type)
{
    if (type != TypeChord && type != TypeSetup)
        return;
    Batch batch(*this);
    const bool chord = type == TypeChord;
    // Both presets set the same switches, only with opposite values; the Setup preset leaves the
    // line weights as they are.
    setCheck(EdCtl::chkChordForm, false);
    setCheck(EdCtl::chkChordName, chord);
    if (chord) {
        // The field is written directly and again through the spinner, so the record holds the
        // preset's weight even before apply runs.
        params.NutLineWeight = 6;
        setControl(EdCtl::UpDown5, 6);
        params.SpareLineWeight = 1;
        params.LineWeight = 1;
        setControl(EdCtl::UpDown6, 1);
    }
    setCheck(EdCtl::chkTuningName, !chord);
    setCheck(EdCtl::chkTuning, !chord);
    setCheck(EdCtl::chkRelTuning, !chord);
    setCheck(EdCtl::chkCapo, true);
    setCheck(EdCtl::chkFretPosition, chord);
    setCheck(EdCtl::chkCapoGraphic, true);
    setCheck(EdCtl::chkCapoGraphicLbls, true);
    setCheck(EdCtl::chkIntervals, false);
    setCheck(EdCtl::chkNotes, false);
    setCheck(EdCtl::chkASCII, false);
    setCheck(EdCtl::chkInstrName, !chord);
    setCheck(EdCtl::chkFingering, false);
    // The dots box shows the switch the preset sets.
    setCheck(EdCtl::chkDispDots, chord);
    // Hidden, not erased: the label texts stay with the chord.
    setCheck(EdCtl::chkUser1, false);
    setCheck(EdCtl::chkUser2, false);
}

void ImageEditorModel::showParamsInControls()
{
    Batch batch(*this);
    // Bold marks are always turned off, and zero sizes are repaired before anything is read into
    // the controls.
    params.BoldMarks = kFalse;
    repairZeroSizes(params);
    // Copies: setting one control writes its field before the next is read.
    DiagramParams shown = params;
    for (const EditorControlInfo &c : kControls) {
        // The hidden note-size spinner has no field in the record, so it keeps whatever value it
        // had.
        if (c.id == EdCtl::UpDown13)
            continue;
        if (c.spinner)
            setControl(c.id, spinnerValueOf(shown, c.id));
        else
            setControl(c.id, flagToCheckValue(*switchOf(shown, c.id)));
    }
    // A switch stored greyed keeps its stored value in the record.
    for (const EditorControlInfo &c : kControls)
        if (!c.spinner && value(c.id) == 2)
            *switchOf(params, c.id) = *switchOf(shown, c.id);
    // The scheme is worked out from the stored colours and chosen as code, so the record is not
    // rewritten and nothing is stored.
    selectScheme(schemeOfColors(params.RootColor, params.ToneColor, params.BassColor), ChangeBy::Code);
    // This runs last, so the capo and string-weight boxes follow the current chord rather than the
    // preset.
    applyLoadOverrides();
}

void ImageEditorModel::applyLoadOverrides()
{
    setCheck(EdCtl::chkCapo, m_capoOverride);
    setCheck(EdCtl::chkShowStrLineWt, m_strWtOverride);
    strLineWtVisible = m_strWtOverride;
}

void ImageEditorModel::initForm(bool capoOnChord, bool chordHasStringWeights)
{
    Batch batch(*this);
    // Kept so that every later showParamsInControls, including a switch back to Custom, applies
    // the same chord-based overrides.
    m_capoOverride = capoOnChord;
    m_strWtOverride = chordHasStringWeights;
    userText = {labelText(m_image.UserLabel1), labelText(m_image.UserLabel2)};
    DiagramParams read = params;
    if (LoadSettingsRecord(m_folders, read, DiagramPresetFile)) {
        params = std::move(read);
        // The grid and nut colours are set to "0" on both paths, whatever the preset file holds.
        params.GridColor = "0";
        params.NutColor = "0";
        m_type = TypeCustom;
    } else {
        // No valid preset: the defaults with the Chord preset, stored.
        params = DiagramParams::editorDefaults();
        params.GridColor = "0";
        params.NutColor = "0";
        applyDiagramTypePreset(TypeChord);
        m_type = TypeChord;
        // The defaults are written out so the next load finds a preset; the result of the save is
        // not checked.
        SaveSettingsRecord(m_folders, params, DiagramPresetFile);
    }
    showParamsInControls();
    // The form ID box starts from the chord's voicing number as a decimal string.
    formIdText = std::to_string(m_image.VoicingNumber);
    // A chord that brings a label shows it.
    if (!userText[0].empty())
        setCheck(EdCtl::chkUser1, true);
    if (!userText[1].empty())
        setCheck(EdCtl::chkUser2, true);
}

void ImageEditorModel::stepSize(bool larger, ChangeBy by)
{
    const EditorControlInfo &f = controlInfo(EdCtl::UpDown2), &s = controlInfo(EdCtl::UpDown4);
    const int fv = value(EdCtl::UpDown2), sv = value(EdCtl::UpDown4);
    // Both spacings must stay strictly inside their ranges, or neither changes. Example: at a
    // height of 120, a smaller step would give 100, which is not above the minimum, so nothing
    // happens. At 980, a larger step would reach 1000, which is not below the maximum, so nothing
    // happens either.
    const bool can = larger ? fv + f.step < f.max && sv + s.step < s.max : fv - f.step > f.min && sv - s.step > s.min;
    if (!can)
        return;
    Batch batch(*this);
    const int dir = larger ? 1 : -1;
    setControl(EdCtl::UpDown2, fv + dir * f.step);
    setControl(EdCtl::UpDown4, sv + dir * s.step);
    if (by == ChangeBy::User)
        store();
}

void ImageEditorModel::setUserText(int label, const std::string &text)
{
    if (label < 1 || label > 2)
        return;
    // The box keeps the text as typed. The chord record gets it trimmed, even when the label is
    // hidden, so ticking it later shows the latest text.
    userText[static_cast<size_t>(label - 1)] = text;
    (label == 1 ? m_image.UserLabel1 : m_image.UserLabel2) = trimBlanks(text);
    // A hidden label cannot change the picture, so only a ticked one triggers a redraw and refit;
    // the batch runs each of them once.
    if (ticked(label == 1 ? EdCtl::chkUser1 : EdCtl::chkUser2)) {
        Batch batch(*this);
        redraw();
        fit();
    }
}

void ImageEditorModel::setFormIdText(const std::string &text)
{
    formIdText = text;
    // An unreadable or out-of-range ID is still stored, converted by formIdOfText's rounding and
    // clamping.
    m_image.VoicingNumber = formIdOfText(text);
    if (ticked(EdCtl::chkChordForm)) {
        Batch batch(*this);
        redraw();
        fit();
    }
}

} // namespace qx

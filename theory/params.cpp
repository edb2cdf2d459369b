/*
 * Gives the editor's default drawing parameters and colour schemes, and turns a DiagramParams
 * record into bytes and back for the preset file. One field walk, visitFields, drives both a
 * Writer and a Reader, so writing and reading share a single layout. Saving encodes the record and
 * then writes it atomically. Loading decodes into a fresh record and falls back to the editor
 * defaults when any step fails.
 */
#include "theory/params.h"

#include "platform/bytefile.h"
#include "platform/folders.h"

#include <cstring>

namespace qx {

// Fields not set here, such as ShowFormId, GridColor and NutColor, keep the zero or empty value of
// a fresh record; the dot colours come from applyColorScheme.
DiagramParams DiagramParams::editorDefaults()
{
    DiagramParams p;
    p.LabelFontSize = 18;
    p.ChordNameFontSize = 36;
    p.ChordNameBold = kTrue;
    p.FretPositionFontSize = 32;
    p.SpareFontSize = 8;
    p.FormIdFontSize = 14;
    p.CapoLabelFontSize = 12;
    p.TuningFontSize = 18;
    p.NutLineWeight = 6;
    p.SpareLineWeight = 1;
    p.LineWeight = 1;
    p.SpareText2 = "4";
    p.UserLabel1FontSize = 18;
    p.UserLabel2FontSize = 18;
    p.ScaleFactor1 = 1.0f;
    p.ScaleFactor2 = 1.0f;
    p.ShowChordName = kTrue;
    p.ShowCapoGraphic = kTrue;
    p.ShowCapoGraphicLabels = kTrue;
    p.ShowFretPosition = kTrue;
    p.ShowDots = kTrue;
    p.ShowCaptions = kTrue;
    p.CapoFontSize = 18;
    applyColorScheme(p, ColorScheme::FullColor);
    p.Width = 300;
    p.Height = 360;
    p.PreviewPercent = 100;
    return p;
}

// The colours are decimal texts. FullColor breaks out of the switch to the final return, which a
// value outside the enumerators also reaches.
SchemeColors schemeColors(ColorScheme scheme)
{
    switch (scheme) {
    case ColorScheme::ColorRootOnly: return {"215", "0", "0"};
    case ColorScheme::TwoColors: return {"215", "16711680", "16711680"};
    case ColorScheme::BlackAndWhite: return {"0", "0", "0"};
    case ColorScheme::OneColor: return {"215", "215", "215"};
    case ColorScheme::FullColor: break;
    }
    return {"215", "16711680", "1418480"};
}

const char *schemeCaption(ColorScheme scheme)
{
    switch (scheme) {
    case ColorScheme::ColorRootOnly: return "Color Root Only";
    case ColorScheme::TwoColors: return "2 Colors";
    case ColorScheme::BlackAndWhite: return "Black && White";
    case ColorScheme::OneColor: return "1 Color";
    case ColorScheme::FullColor: break;
    }
    return "Full Color";
}

void applyColorScheme(DiagramParams &params, ColorScheme scheme)
{
    const SchemeColors c = schemeColors(scheme);
    params.RootColor = c.root;
    params.ToneColor = c.tone;
    params.BassColor = c.bass;
}

namespace {

// Visits the fields in their stored order; one place knows the layout.
template <class P, class V>
void visitFields(P &p, V &&v)
{
    // The order of these calls is the file layout. Moving or inserting a call shifts every later
    // field. Appending one makes files written before it too short to decode, so they load as
    // defaults.
    v.i16(p.LabelFontSize);
    v.i16(p.ChordNameFontSize);
    v.i16(p.ChordNameBold);
    v.i16(p.FretPositionFontSize);
    v.i16(p.SpareFontSize);
    v.i16(p.FormIdFontSize);
    v.i16(p.CapoLabelFontSize);
    v.i16(p.TuningFontSize);
    v.str(p.SpareText1);
    v.i16(p.NutLineWeight);
    v.i16(p.SpareLineWeight);
    v.i16(p.LineWeight);
    v.str(p.SpareText2);
    v.i16(p.OpenMarkLineWeight);
    v.i16(p.UserLabel1FontSize);
    v.i16(p.UserLabel2FontSize);
    v.f32(p.ScaleFactor1);
    v.f32(p.ScaleFactor2);
    v.i16(p.ShowChordName);
    v.i16(p.ShowFormId);
    v.i16(p.ShowTuningName);
    v.i16(p.ShowRelTuning);
    v.i16(p.ShowTuning);
    v.i16(p.ShowCapoGraphic);
    v.i16(p.ShowCapoGraphicLabels);
    v.i16(p.ShowCapo);
    v.i16(p.ShowFretPosition);
    v.i16(p.ShowIntervals);
    v.i16(p.ShowAsciiTab);
    v.i16(p.ShowFingering);
    v.i16(p.ShowNotes);
    v.i16(p.ShowInstrumentName);
    v.i16(p.ShowUserLabel1);
    v.i16(p.ShowUserLabel2);
    v.i16(p.UserLabel1Bold);
    v.i16(p.UserLabel2Bold);
    v.i16(p.LeftHanded);
    v.f32(p.RightMargin);
    v.f32(p.LeftMargin);
    v.i16(p.ShowDots);
    v.i16(p.BoldMarks);
    v.i16(p.ShowCaptions);
    v.i16(p.CapoFontSize);
    v.i16(p.SpareValue1);
    v.i16(p.FullGrid);
    v.i16(p.ShowStringLineWeights);
    v.str(p.RootColor);
    v.str(p.ToneColor);
    v.str(p.BassColor);
    v.i32(p.Width);
    v.i32(p.Height);
    v.str(p.GridColor);
    v.str(p.NutColor);
    v.i16(p.SpareValue2);
    v.i16(p.AutoFingering);
    v.i16(p.SpareValue3);
    v.i16(p.UserFingering);
    v.i16(p.SpareValue4);
    v.i16(p.ShowFingeringLine);
    v.i16(p.PreviewPercent);
}

// Appends each value little-endian, low byte first.
struct Writer {
    std::string &out;
    bool ok = true;
    void raw(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void i16(const int16_t &v) { raw(static_cast<uint16_t>(v), 2); }
    void i32(const int32_t &v) { raw(static_cast<uint32_t>(v), 4); }
    void f32(const float &v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        raw(u, 4);
    }
    void str(const std::string &s)
    {
        // A text over 32767 bytes marks failure and is not written, but the walk goes on; the
        // bytes are then no valid record and encodeDiagramParams returns false.
        if (s.size() > 32767) {
            ok = false;
            return;
        }
        raw(static_cast<uint16_t>(s.size()), 2);
        out += s;
    }
};

struct Reader {
    const std::string &in;
    size_t pos = 0;
    bool ok = true;
    // Running short sets ok false, moves to the end and yields 0, so every later field also fails
    // and reads as 0 or empty.
    uint32_t raw(int n)
    {
        if (pos + static_cast<size_t>(n) > in.size()) {
            ok = false;
            pos = in.size();
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
        pos += static_cast<size_t>(n);
        return v;
    }
    void i16(int16_t &v) { v = static_cast<int16_t>(static_cast<uint16_t>(raw(2))); }
    void i32(int32_t &v) { v = static_cast<int32_t>(raw(4)); }
    void f32(float &v)
    {
        const uint32_t u = raw(4);
        std::memcpy(&v, &u, 4);
    }
    void str(std::string &s)
    {
        // The length is a signed 16-bit number in the file.
        const auto n = static_cast<int16_t>(static_cast<uint16_t>(raw(2)));
        // A negative length or one past the end fails the record; the !ok test covers a length
        // that could not be read at all.
        if (!ok || n < 0 || pos + static_cast<size_t>(n) > in.size()) {
            ok = false;
            s.clear();
            return;
        }
        s = in.substr(pos, static_cast<size_t>(n));
        pos += static_cast<size_t>(n);
    }
};

} // namespace

bool encodeDiagramParams(const DiagramParams &params, std::string &bytes)
{
    bytes.clear();
    Writer w{bytes};
    visitFields(params, w);
    return w.ok;
}

bool decodeDiagramParams(const std::string &bytes, DiagramParams &params)
{
    // Decoding into a fresh record leaves params untouched when the bytes fail.
    DiagramParams p;
    Reader r{bytes};
    visitFields(p, r);
    if (!r.ok)
        return false;
    params = std::move(p);
    return true;
}

bool SaveSettingsRecord(const Folders &folders, DiagramParams &params, const std::string &fileName)
{
    // When join yields no path, nothing is encoded or written.
    const auto path = Folders::join("", fileName);
    if (!path)
        return false;
    std::string bytes;
    if (!encodeDiagramParams(params, bytes))
        return false;
    // The file is written only after the record encoded whole, so a failed encoding never replaces
    // an existing preset.
    const auto target = folders.forWrite(*path);
    if (!target)
        return false;
    return saveAtomically(*target, bytes);
}

bool LoadSettingsRecord(const Folders &folders, DiagramParams &params, const std::string &fileName)
{
    DiagramParams read;
    bool valid = false;
    if (const auto path = Folders::join("", fileName)) {
        if (const auto found = folders.findExisting(*path)) {
            std::string bytes;
            // The checks run in order and stop at the first failure; a ChordNameFontSize of 0 or
            // less rejects even a record that decoded whole.
            valid = readWholeFile(*found, bytes) && decodeDiagramParams(bytes, read) && read.ChordNameFontSize > 0;
        }
    }
    // params is overwritten in both cases, so none of the caller's earlier values survive a load.
    params = valid ? std::move(read) : DiagramParams::editorDefaults();
    return valid;
}

} // namespace qx

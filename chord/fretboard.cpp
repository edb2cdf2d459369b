/*
 * Draws the whole-neck diagram of the fretboard and scale window. gDrawFretboardGrid paints the
 * panel, the nut marks, the fret lines with their numbers and the string lines.
 * gDrawFretboardDiagram then puts a mark for each voicing field on that grid, pairing field n with
 * interval label n, and adds the name line and the capo bars. Mark pictures are found by
 * DotPictureName through env.dotPictures or the state's cache, with a plain disc as the fallback.
 * Both routines mirror their columns when env.ScaleDiagramFlipped is set and log errors through
 * runLogged.
 */
#include "chord/fretboard.h"

#include "chord/diagramutil.h"
#include "theory/encoding.h"
#include "theory/listops.h"
#include "theory/naming.h"
#include "theory/voicingtext.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "platform/surface.h"
#include "platform/text.h"
#include "resources/pictures.h"
#include "resources/picturenames.h"

#include <cmath>
#include <cstdlib>

namespace qx {

using diagram::at;
using diagram::colorOfText;

namespace {

constexpr long kPanel = 15794175; // ivory
constexpr long kShared = 49152;   // green rings of the shared tones
constexpr long kCapoColor = 8388736;
constexpr double kPictureSide = 16; // pixels of a dot picture
constexpr int32_t kResourceNotFound = 326;

// Thrown to end the drawing quietly (a fret that is no number).
struct QuietEnd {};

// True when any colon-separated label in the list passes the given degree test.
bool hasLabel(const std::string &intervals, bool (*is)(std::string_view))
{
    for (const std::string &label : SplitText(intervals, ":"))
        if (is(label))
            return true;
    return false;
}

// The name line of the whole-neck diagram, derived again for user-modified
// formulas and incomplete chords.
std::string composeName(const DiagramEnv &env, const std::string &chordName, const std::string &intervals,
                        bool incomplete)
{
    // Names without "USER" in any case are kept as given unless the chord is incomplete. Otherwise
    // the root is cut from the name: the text before "user", a two-character root such as Bb or
    // F#, or else the first character.
    if (!Contains(UpperCase(chordName), "USER") && !incomplete)
        return Trim(chordName);
    std::string root;
    const size_t user = chordName.find("user");
    if (user != std::string::npos)
        root = chordName.substr(0, user);
    else if (chordName.size() >= 2 && (chordName[1] == 'b' || chordName[1] == '#'))
        root = chordName.substr(0, 2);
    else
        root = chordName.substr(0, chordName.empty() ? 0 : 1);

    // Root, third and fifth are told by degree, not by the characters of the labels.
    const bool has1 = hasLabel(intervals, &IsRootLabel);
    const bool has3 = hasLabel(intervals, &IsThirdLabel);
    const bool has5 = hasLabel(intervals, &IsFifthLabel);
    std::string list = intervals, suffix;
    bool completed = true;
    // A missing degree is added back so that LabelChord names the full chord, and the suffix
    // records what was absent. With the root but no third, "3:" is added and " (no 3rd)" is used
    // even when the fifth is missing too.
    if (has1 && has3 && has5) {
        completed = false;
    } else if (has1 && has3) {
        list += "5:";
        suffix = " (no 5th)";
    } else if (has1) {
        list += "3:";
        suffix = " (no 3rd)";
    } else {
        list += "1:";
        if (!Contains(chordName, "no root"))
            suffix = " (no root)";
    }
    std::string encoding, name;
    gEncryptSglFormula(list, encoding);
    LabelChord(env.naming(), encoding, root, name);
    name = Trim(name);
    // An empty name stays empty rather than becoming a bare suffix.
    if (completed && !name.empty())
        name += suffix;
    return name;
}

// Drops one leading colon and makes sure there is a trailing one, so ":a:b" becomes "a:b:" and an
// empty text becomes ":".
void normalise(std::string &text)
{
    if (!text.empty() && text.front() == ':')
        text.erase(0, 1);
    if (text.empty() || text.back() != ':')
        text.push_back(':');
}

} // namespace

// Chooses the picture for a trimmed interval label. A label with a slash always gets the
// added-bass picture. Styles 1 and 2 name the picture by the label itself, and styles 4 and 5 by
// the note the formula bar pairs with that label, with the root using its own set. Styles 1 and 5
// take the halfTone sets. Any other style, or a label missing from the formula bar, gives an empty
// name.
std::string DotPictureName(int style, const std::string &rawLabel, const FormulaBarView &formulaBar)
{
    const std::string label = Trim(rawLabel);
    const bool bass = Contains(label, "/");
    const bool halfTone = style == 1 || style == 5;
    if (bass)
        return pictureName(halfTone ? Pic::htDotAddB : Pic::DotAddB);
    if (style == 1 || style == 2)
        return dotPictureName(halfTone ? Pic::htDot : Pic::Dot, label);
    if (style != 4 && style != 5)
        return std::string();
    for (const FormulaBarEntry &e : formulaBar.entries) {
        if (Trim(e.interval) != label)
            continue;
        const std::string note = Trim(e.note);
        if (label == "1")
            return dotPictureName(halfTone ? Pic::rhtDot : Pic::rDot, note);
        return dotPictureName(halfTone ? Pic::htDot : Pic::Dot, note);
    }
    return std::string();
}

// Entries are keyed by the lower-cased name and created on first request, null images included. A
// missing picture is therefore loaded only once, and firstMiss is true only on that first call.
const QImage *DotPictureCache::find(const std::string &name, bool *firstMiss)
{
    const std::string key = LowerCase(name);
    auto it = m_pictures.find(key);
    const bool fresh = it == m_pictures.end();
    if (fresh)
        it = m_pictures.emplace(key, m_loader ? m_loader(name) : programPicture(name)).first;
    if (firstMiss)
        *firstMiss = fresh && it->second.isNull();
    return it->second.isNull() ? nullptr : &it->second;
}

void gDrawFretboardGrid(DiagramEnv &env, DrawSurface &Surface, std::string & /*Voicing*/, DiagramParams &Params,
                        int16_t EndFret, int16_t StartFret, int16_t StringCount, float FretSpacing, float StringSpacing,
                        float /*GridWidth*/, float GridHeight, float &OriginX, float &OriginY)
{
    runLogged(env.foundation, "mQX_Routines", "gDrawChordGrid", [&] {
        DrawSurface &s = Surface;
        const bool flipped = env.ScaleDiagramFlipped;
        const int fretsShown = EndFret - StartFret + 1;
        const double ox = OriginX, oy = OriginY, fs = FretSpacing, ss = StringSpacing;
        // Column c lies c fret spacings right of the origin, or is counted back from the far end
        // when flipped: with 5 frets shown, c = 1 flipped gives ox + 3 * fs.
        auto columnX = [&](int c) { return flipped ? ox + (fretsShown - c - 1) * fs : ox + c * fs; };
        // The column of a string's first fret, or 0 when that fret lies at or before StartFret:
        // first fret 5 with StartFret 1 gives column 5.
        auto nutColumn = [&](int str) { return std::max(0, at(env.foundation.StringFirstFret, str) - StartFret + 1); };

        s.setDrawStyle(DrawSolid);
        long nutPen = 0;
        int nutWidth = 1;
        // Only a grid that starts at fret 1 draws the nut in NutColor at the bold width; otherwise
        // the nut segments use colour 0 at width 1.
        if (StartFret == 1) {
            nutPen = colorOfText(Params.NutColor);
            nutWidth = Params.BoldMarks ? 6 : 4;
        }
        if (env.showFretboardWindow)
            env.showFretboardWindow();

        // The panel lies under the grid in either orientation.
        const double panelLeft = flipped ? ox - fs : ox;
        s.filledBox(panelLeft, oy + ss, panelLeft + fretsShown * fs, oy + GridHeight, kPanel);

        s.setForeColor(nutPen);
        s.setDrawWidth(nutWidth);
        // Each nut segment joins strings i and i + 1 at the column of string i + 1's first fret,
        // and is skipped when that value exceeds EndFret.
        for (int i = 1; i <= StringCount - 1; ++i) {
            const int k = nutColumn(i + 1);
            if (k > EndFret)
                continue;
            s.line(columnX(k), oy + i * ss, columnX(k), oy + (i + 1) * ss);
        }

        s.setFontSize(10);
        s.setDrawWidth(1);
        s.setForeColor(0);
        for (int f = StartFret; f <= EndFret; ++f) {
            const int c = f - StartFret + 1;
            // A fret segment between two strings is drawn only from the fret where string i + 1
            // starts, so a shortened string has no frets before its start.
            for (int i = 1; i <= StringCount - 1; ++i)
                if (f >= at(env.foundation.StringFirstFret, i + 1))
                    s.line(columnX(c), oy + i * ss, columnX(c), oy + (i + 1) * ss);
            // A fret number sits one column left of its fret line (mirrored when flipped), half a
            // string spacing below the grid.
            const double tx = flipped ? ox + (fretsShown - c - 1) * fs : ox + (c - 1) * fs;
            s.setForeColor(0);
            // No fret lies before the nut: nothing there to name.
            if (f >= 1)
                diagram::printAt(s, tx, oy + GridHeight + ss / 2, Str(static_cast<long long>(f)));
        }

        s.setForeColor(colorOfText(Params.GridColor));
        for (int str = 1; str <= StringCount; ++str) {
            const int k = nutColumn(str);
            if (k > EndFret)
                continue;
            // With weights shown, a string's width is its table weight plus one, times LineWeight.
            // A LineWeight of 0 is raised to 1 and written back into Params.
            if (Params.ShowStringLineWeights) {
                if (Params.LineWeight == 0)
                    Params.LineWeight = 1;
                s.setDrawWidth((at(env.foundation.FretboardLineWeights, str) + 1) * Params.LineWeight);
            }
            // A string line runs from its first-fret column to the far end of the grid, which lies
            // left of the origin when flipped.
            const double farEnd = flipped ? ox - fs : ox + fretsShown * fs;
            s.line(columnX(k), oy + str * ss, farEnd, oy + str * ss);
        }
    });
}

void gDrawFretboardDiagram(DiagramEnv &env, DrawSurface &Surface, std::string &Voicing, std::string &Intervals,
                           std::string &ChordName, int16_t /*VoicingNumber*/, int16_t StartFret,
                           int16_t /*RangeTopString*/, int16_t /*RangeBottomString*/, DiagramParams &Params,
                           int16_t FretsShown, int16_t StringCount, float FretSpacing, float StringSpacing,
                           float GridWidth, float /*GridHeight*/, bool IncompleteChords, float &OriginX, float &OriginY)
{
    DrawSurface &s = Surface;
    runLogged(env.foundation, "mQX_Routines", "gDrawFretboardDiagram", [&] {
        try {
            const bool flipped = env.ScaleDiagramFlipped;
            s.setFillStyle(FillSolid);
            s.setFillColor(0);
            const double entryX = OriginX, entryY = OriginY;
            const double fs = FretSpacing, ss = StringSpacing;
            // The radius is 0.325 * fs rounded down to a multiple of 15: fs = 300 gives 97.5 and
            // so a radius of 90.
            env.state.DotRadius = static_cast<int16_t>(15 * std::floor((fs / 2 - 0.175 * fs) / 15));
            const double R = env.state.DotRadius;
            long capoOffsetSum = 0;
            for (int i = 1; i <= StringCount; ++i)
                capoOffsetSum += std::labs(at(env.CapoFretOffset, i));

            normalise(Voicing);
            normalise(Intervals);
            // A voicing with no fields draws nothing, not even the name line.
            if (Voicing == ":")
                return;

            const int style = Params.ShowDots;
            QImage blank(static_cast<int>(kPictureSide), static_cast<int>(kPictureSide), QImage::Format_RGB32);
            const double discSide = s.pictureWidth(blank);
            size_t vPos = 0, iPos = 0;
            // Walks the voicing and interval fields in step; each voicing field is a hex string
            // digit followed by a fret. An empty field or running out of labels returns early,
            // skipping the name line and the capo bars. A fret that is not a number does the same
            // through QuietEnd.
            for (;;) {
                const size_t vColon = Voicing.find(':', vPos);
                if (vColon == std::string::npos)
                    break;
                const std::string field = Voicing.substr(vPos, vColon - vPos);
                if (field.empty())
                    return;
                const int str = HexDigitValue(field[0]);
                const std::string fretText = field.substr(1);
                if (Trim(fretText).empty() || !IsNumeric(fretText))
                    throw QuietEnd{};
                int column = static_cast<int>(StrictToDouble(fretText)) - StartFret + 1;
                const size_t iColon = Intervals.find(':', iPos);
                if (iColon == std::string::npos)
                    return;
                const std::string label = Intervals.substr(iPos, iColon - iPos);

                // A fret at or before StartFret goes in column 0 as an unfilled mark, drawn at
                // width 3 when BoldMarks is set.
                if (column > 0) {
                    s.setFillStyle(FillSolid);
                    s.setDrawWidth(1);
                } else {
                    column = 0;
                    s.setFillStyle(FillTransparent);
                    s.setDrawWidth(Params.BoldMarks ? 3 : 1);
                }
                // Colour slot 0 is used for the root label "1", slot 1 for an added bass (a label
                // with a slash), and slot 2 for any other label.
                const std::string &colourText =
                    env.state.DiagramColors[label == "1" ? 0 : (Contains(label, "/") ? 1 : 2)];
                const long colour = colorOfText(colourText);
                s.setForeColor(colour);
                s.setFillColor(colour);

                const int capo = at(env.CapoFretOffset, str);
                const bool atCapoOrStart = column == capo || column == at(env.foundation.StringFirstFret, str);
                // The picture's left shift from its fret line depends on the orientation and on
                // whether the mark is on the string's capo or first-fret column.
                const double A = flipped ? (atCapoOrStart ? 260 : 300) : (atCapoOrStart ? 300 : 275);
                const int cPrime = flipped ? FretsShown - column : column;
                const double lineX = entryX + cPrime * fs;
                const double y = entryY + str * ss;

                if (!(column == 0 && Params.SpareValue1 == 0)) {
                    if (style == 1 || style == 2 || style == 4 || style == 5) {
                        const double px = lineX - A, py = y - 127.5;
                        const std::string name = DotPictureName(style, label, env.formulaBar);
                        const QImage *picture = nullptr;
                        bool firstMiss = false;
                        if (!name.empty())
                            picture = env.dotPictures ? env.dotPictures(name)
                                                      : env.state.DotPictures.find(name, &firstMiss);
                        if (picture) {
                            s.paintPicture(*picture, px, py);
                        } else {
                            // Only the first miss of a name in the state's cache is logged;
                            // lookups through env.dotPictures leave firstMiss false and are never
                            // logged.
                            if (firstMiss)
                                LogError(env.foundation, "mQX_Routines", "gDrawFretboardDiagram", kResourceNotFound,
                                         "Resource with identifier '" + name + "' not found", std::string(), false);
                            // No such picture: a plain disc in the label's colour.
                            s.setFillStyle(FillSolid);
                            s.setDrawWidth(1);
                            // The disc's radius is 7.5 / 16 of the picture width on the surface,
                            // and it is centred where the picture would have been.
                            s.circle(px + discSide / 2, py + discSide / 2, discSide * 7.5 / kPictureSide);
                        }
                    } else if (style == 0 || style == 3) {
                        if (style == 3) {
                            s.setFillStyle(FillTransparent);
                            s.setDrawWidth(2);
                        }
                        const bool nutOrCapo = column == 0 || column == capo;
                        // The circle is shifted left of the fret line by 1.3 R plus a constant,
                        // chosen by orientation and by whether the mark is on the nut or capo
                        // column.
                        const double d = flipped ? (nutOrCapo ? -1.3 * R : -45 - 1.3 * R)
                                                 : (nutOrCapo ? -60 - 1.3 * R : 5 - 1.3 * R);
                        s.circle(lineX + d, y - 18, R + 18);
                    } else if (style == 99) {
                        s.setForeColor(kShared);
                        s.setDrawWidth(3);
                        s.setFillStyle(FillTransparent);
                        const double d = flipped ? (column != 0 ? -45 - 1.3 * R : -1.3 * R)
                                                 : (column != 0 ? -25 - 1.3 * R : -36 - 1.3 * R);
                        s.circle(lineX + d, y - 18, R + 18);
                    }
                }
                s.setForeColor(0);
                s.setDrawWidth(1);
                vPos = vColon + 1;
                iPos = iColon + 1;
                if (env.yield)
                    env.yield();
            }

            // The name is composed even when it is hidden. When it is shown, it is centred over
            // the grid and OriginX and OriginY are left at its position.
            s.setFontSize(Params.ChordNameFontSize);
            const std::string name = composeName(env, ChordName, Intervals, IncompleteChords);
            if (Params.ShowChordName) {
                OriginY = static_cast<float>(entryY + 50 - Params.ScaleFactor2 * ss);
                OriginX = static_cast<float>(entryX + GridWidth / 2 - s.textWidth(name) / 2);
                diagram::printAt(s, OriginX, OriginY, name);
                s.setFontBold(false);
            }

            // OriginX is set back to its entry value, while OriginY stays where the name line put
            // it.
            if (capoOffsetSum > 0 && Params.ShowCapoGraphic) {
                OriginX = static_cast<float>(entryX);
                s.setCurrentX(entryX);
                s.setCurrentY(entryY);
                s.setForeColor(kCapoColor);
                for (int str = 1; str <= StringCount; ++str) {
                    const int c = at(env.CapoFretOffset, str);
                    if (c > FretsShown || c < 1)
                        continue;
                    s.setDrawWidth(1);
                    double top, bottom;
                    // When string str + 1 starts before the capo fret, string 1's bar is cut 0.333
                    // spacing at the top and extended 0.15 at the bottom, and other strings span a
                    // full spacing. Otherwise the bar rises 0.15 spacing higher and ends 0.333
                    // short.
                    if (str != StringCount && c > at(env.foundation.StringFirstFret, str + 1)) {
                        top = str == 1 ? 0.333 * ss : 0;
                        bottom = str == 1 ? -0.15 * ss : 0;
                    } else {
                        top = -0.15 * ss;
                        bottom = 0.333 * ss;
                    }
                    // The bar lies on the strings wherever the name line moved the origin.
                    const double y1 = entryY + str * ss - ss / 2 + top;
                    const double y2 = entryY + str * ss + ss / 2 - bottom;
                    const double x1 = flipped ? entryX + (FretsShown - c) * fs - 285 : entryX + (c + 1) * fs - 330;
                    const double x2 = flipped ? entryX + (FretsShown - c) * fs - 360 : entryX + (c + 1) * fs - 400;
                    s.filledBox(x1, y1, x2, y2, kCapoColor);
                }
            }
            s.setForeColor(0);
            s.setDrawWidth(1);
        } catch (const QuietEnd &) {
            // the drawing ends early, as it should
        }
    });
}

} // namespace qx

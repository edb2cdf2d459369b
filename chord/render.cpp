/*
 * Draws one chord diagram on a DrawSurface, in twips. Each string gets a dot, a finger digit or an
 * X mark, and label rows sit beneath the grid; tuning and capo rows, a capo bar, the user labels
 * and the chord name stack above it. gDrawDiagram normalises the voicing, interval and tuning
 * lists, loads a DiagramRenderer with the call's geometry and derived values, then walks the
 * voicing and interval lists in step, handing each string to stringMarks and then labelRows. The
 * later steps each move aboveRowY upward, so their call order fixes what sits nearest the grid.
 * The free helpers size dots, finger digits and the start-fret clearance, and wrap ChordLabelText
 * with surface measurement.
 */
#include "chord/render.h"

#include "chord/diagramutil.h"
#include "theory/fingering.h"
#include "theory/listops.h"
#include "theory/naming.h"
#include "theory/voicingtext.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "platform/surface.h"

#include <cmath>
#include <cstdlib>

namespace qx {

using diagram::divide;
using diagram::printAt;
using diagram::printCentred;

namespace {

constexpr long kBlack = 0;
constexpr long kRed = 215;
constexpr long kDarkBlue = 8388608;
constexpr long kDarkGreen = 32768;
constexpr long kBrown = 16512;
constexpr long kOrange = 1418480;
constexpr long kCapoColor = 8388736;

// Drops one leading ":" and makes sure the text ends with ":".
void normaliseList(std::string &text)
{
    // Only one colon is dropped, so "::a" becomes ":a:". An empty text becomes ":", which the
    // token loop reads as a single empty token.
    if (!text.empty() && text.front() == ':')
        text.erase(0, 1);
    if (text.empty() || text.back() != ':')
        text.push_back(':');
}

// The text from pos to the next ":" (exclusive); npos when there is none.
size_t nextColon(const std::string &text, size_t pos)
{
    // Returns the index of the next ":" at or after pos, not the text before it; a pos past the
    // end gives npos.
    return pos <= text.size() ? text.find(':', pos) : std::string::npos;
}

void replaceFirst(std::string &text, const std::string &from, const std::string &to)
{
    // Only the first occurrence is replaced; a missing one leaves the text unchanged.
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
}

// One call of the renderer: the values derived once and the drawing steps.
class DiagramRenderer {
public:
    // The renderer holds references only, so the surface, params, env and tuning record must
    // outlive it. The tuning record may be a local blank owned by gDrawDiagram.
    DiagramRenderer(DiagramEnv &diagramEnv, DrawSurface &surface, DiagramParams &params, ChordDiagramRecord &tuning)
        : env(diagramEnv), s(surface), P(params), tuningRecord(tuning)
    {
    }

    DiagramEnv &env;
    DrawSurface &s;
    DiagramParams &P;
    ChordDiagramRecord &tuningRecord;

    // Arguments of the call.
    int16_t startFret = 1, rangeTop = 0, rangeBottom = 0, fretsShown = 0, stringCount = 0;
    double stringSpacing = 0, fretSpacing = 0, gridWidth = 0, gridHeight = 0;
    int16_t labelRowStart = 0;

    // Derived values.
    double X0 = 0, Y0 = 0;
    // Dot radius in twips, from ChordDotRadius; most offsets and mark sizes scale with it.
    double r = 0;
    // Rounded fifth of the radius that lifts every dot above its computed centre.
    double dotLift = 0;
    double fingerFontSize = 0;
    // Sum of absolute capo offsets over the strings; zero means capoGraphic draws nothing.
    long capoOffsetSum = 0;
    bool leftHanded = false;
    std::string tuningNoteList, noteList, tuningNameList, asciiTab;

    // Label rows.
    bool rowFlag = true;
    // Index of the next label row below the grid. labelRows resets it for each string, and
    // instrumentName then continues from whatever the last string left.
    int k = 0;
    double labelLineHeight = 0;
    // Baseline of the next row above the grid. Each row above first moves it up by one "H" height,
    // so rows stack upward in call order.
    double aboveRowY = 0;

    double rowHeight() const { return divide(gridHeight, fretsShown); }
    // Right-handed, the highest string number takes column 0: with 6 strings, string 6 is column 0
    // and string 1 is column 5. Left-handed reverses this.
    int column(int str) const { return leftHanded ? str - 1 : stringCount - str; }
    double x(int str) const { return X0 + column(str) * stringSpacing; }
    // Label rows start labelRowStart fret spacings below the origin and step down one label line
    // height per row.
    double rowY(int row) const { return Y0 + labelRowStart * fretSpacing + row * labelLineHeight; }
    // Slot 0 colours root marks, slot 1 bass marks ("/"), slot 2 other marks and X, and slot 3
    // tuning, tuning-name and capo text.
    const std::string &slot(int i) const { return env.state.DiagramColors[static_cast<size_t>(i)]; }

    void setFont(double size) { s.setFontSize(size); }

    // Measures at whatever font is current, so each caller sets the row's font before moving up.
    void moveAboveRowUp() { aboveRowY -= RoundHalfEven(s.textHeight("H")); }

    void caption(const char *letter, double y)
    {
        // Captions sit left of the grid, clear of a "C." width plus just over one dot radius.
        const double cx = X0 - s.textWidth("C.") - 1.05 * r;
        // The caller's colour is put back, so a caption does not change the colour of the row it
        // labels.
        const long remembered = s.foreColor();
        s.setForeColor(kBrown);
        s.setFontBold(false);
        printAt(s, cx, y, letter);
        s.setFontBold(false);
        s.setForeColor(remembered);
    }

    // A muted or out-of-range mark above the nut.
    void crossMark(int str)
    {
        setFont(0.15 * r);
        printAtCross(str);
    }

    void printAtCross(int str)
    {
        // The mark is centred on the string and its bottom sits 20 twips above the origin line,
        // above any open-string circle.
        const double w = s.textWidth("X");
        const double h = s.textHeight("X");
        s.setFontBold(true);
        printAt(s, x(str) - w / 2, Y0 - h - 20, "X");
        s.setFontBold(false);
    }

    void stringMarks(int str, double &rel, std::string &label, const std::string &fingering)
    {
        // A fret at or before the start fret counts as open. rel is forced to 0 and the circle is
        // hollow.
        if (rel > 0) {
            s.setFillStyle(FillSolid);
            s.setDrawWidth(1);
        } else {
            rel = 0;
            s.setFillStyle(FillTransparent);
        }
        // A muted string gets an X, at three times the radius converted to points (r * 72 / 1440).
        // Clearing label afterwards makes labelRows colour that string as a non-root and non-bass
        // one.
        if (label == "X") {
            diagram::setForeText(s, slot(2));
            setFont(3 * r * 72 / 1440);
            printAtCross(str);
            diagram::setForeText(s, slot(2));
            label.clear();
            return;
        }
        const std::string &colour = label == "1" ? slot(0) : (Contains(label, "/") ? slot(1) : slot(2));
        diagram::setForeText(s, colour);
        diagram::setFillText(s, colour);
        // Only open circles take the heavier OpenMarkLineWeight, and the width is reset to 1 at
        // the end.
        s.setDrawWidth(rel == 0 && P.OpenMarkLineWeight > 1 ? P.OpenMarkLineWeight : 1);
        const double h = rowHeight();
        if (rel == 0) {
            // Open circles sit above the nut; fretted ones sit on row rel. For example, rel 2 with
            // a row height of 300 centres the dot 600 twips below Y0, less the lift and 1.3 radii.
            s.circle(x(str), Y0 - dotLift - 1.825 * r, r);
        } else if (leftHanded || !P.ShowFingering) {
            s.circle(x(str), Y0 - dotLift + rel * h - 1.3 * r, r);
        } else {
            // With fingering shown (right-handed only), a finger letter is drawn instead of a dot.
            // Only T and 1 to 4 are printed, so any other character leaves the fretted string
            // unmarked.
            setFont(fingerFontSize);
            // A string number below 1, such as one from an empty token, cannot index the fingering
            // text.
            if (str < 1)
                throw RuntimeError(ErrInvalidCall);
            std::string f;
            if (static_cast<size_t>(str) <= fingering.size())
                f = UpperCase(fingering.substr(static_cast<size_t>(str) - 1, 1));
            if (f == "T" || f == "1" || f == "2" || f == "3" || f == "4") {
                const double fx = x(str) - s.textWidth(f) / 2 - 15;
                // The digit is centred 15 twips left of the string and shifted by 0.9 of its
                // height, so it sits where the dot would be.
                const double fy = Y0 + rel * h - 0.9 * s.textHeight(f) + 15;
                s.setFontItalic(true);
                s.setFontBold(true);
                printAt(s, fx, fy, f);
                s.setFontItalic(false);
                s.setFontBold(false);
            }
        }
        s.setDrawWidth(1);
    }

    void labelRows(int str, const std::string &label, const std::string &labelAsRead, const std::string &fingering)
    {
        if (label == "1") {
            // Root strings are always red and do not advance the blue/green alternation.
            s.setForeColor(kRed);
        } else if (rowFlag) {
            rowFlag = false;
            s.setForeColor(kDarkBlue);
        } else {
            rowFlag = true;
            s.setForeColor(kDarkGreen);
        }
        k = 0;
        // A zero label size is repaired in Params itself, so later calls and the caller see 10.
        if (P.LabelFontSize == 0)
            P.LabelFontSize = 10;
        setFont(P.LabelFontSize);
        // Row spacing comes from the label font, even when a row is printed in a different colour.
        labelLineHeight = s.textHeight("W");

        const bool bass = Contains(label, "/");
        // d runs opposite to column(): right-handed, string 1 takes column 0. The ASCII-tab and
        // fingering rows are placed by d, while the interval and note rows use x().
        const int d = leftHanded ? stringCount - str : str - 1;
        if (P.ShowIntervals) {
            std::string text = labelAsRead;
            // A bass label prints as "/B" in the bass colour, whatever interval it carries.
            if (bass) {
                text = "/B";
                diagram::setForeText(s, slot(1));
            }
            printCentred(s, x(str), rowY(k), text);
            if (str == rangeTop && P.ShowCaptions)
                caption("i", rowY(k));
            ++k;
        }
        if (P.ShowNotes) {
            // The note field counts from the high end. With 6 strings, string 6 reads field 2 and
            // string 1 reads field 7. The appended ":" terminates the last field.
            const std::string text = Trim(GetField(noteList + ":", stringCount - str + 2, ":"));
            setFont(P.LabelFontSize);
            if (bass)
                diagram::setForeText(s, slot(1));
            else if (label == "1")
                s.setForeColor(kRed);
            printCentred(s, x(str), rowY(k), text);
            // This caption appears at the instrument's string count rather than at rangeTop like
            // the other captions, so it is missing when the two differ.
            if (str == env.foundation.NumStrings && P.ShowCaptions)
                caption("n", rowY(k));
            ++k;
        }
        if (P.ShowAsciiTab) {
            const std::string text = Trim(GetField(asciiTab, str, " "));
            printCentred(s, X0 + d * stringSpacing, rowY(k), text);
            if (str == rangeTop && P.ShowCaptions)
                caption("a", rowY(k));
            ++k;
        }
        // The fingering row reads the character at stringCount - str + 1: with 6 strings, string 6
        // reads the first character.
        if (P.ShowFingeringLine && !Trim(fingering).empty() && str <= stringCount) {
            const int pos = stringCount - str + 1;
            if (pos < 1)
                throw RuntimeError(ErrInvalidCall);
            const std::string text =
                static_cast<size_t>(pos) <= fingering.size() ? fingering.substr(static_cast<size_t>(pos) - 1, 1) : "";
            printCentred(s, X0 + d * stringSpacing, rowY(k), text);
            if (str == rangeTop && P.ShowCaptions)
                caption("f", rowY(k));
            ++k;
        }
    }

    void instrumentName()
    {
        if (!P.ShowInstrumentName)
            return;
        setFont(P.LabelFontSize);
        // Printed on the row after the last string's label rows; k is 0 if the voicing had no
        // tokens.
        printCentred(s, X0 + gridWidth / 2, rowY(k), env.foundation.CurrentInstrument);
        ++k;
    }

    void startFretNumber()
    {
        // Only an exact kTrue shows the number; other non-zero values do not.
        if (P.ShowFretPosition != kTrue)
            return;
        const double clear = StartFretNumberClearance(s, P, stringSpacing, fretSpacing, leftHanded);
        setFont(P.FretPositionFontSize);
        const std::string text = NumText(static_cast<long long>(startFret));
        // The number is right-aligned to end clear of the dots or finger digits, level with the
        // origin line.
        printAt(s, X0 - clear - s.textWidth(text), Y0, text);
    }

    void leftHandMark()
    {
        if (!env.state.LeftHandedDiagram)
            return;
        setFont(P.LabelFontSize);
        const double lx = X0 - s.textWidth("L.") - r;
        // The L sits just above the first label row, left of the grid.
        const double ly = Y0 + labelRowStart * fretSpacing - s.textHeight("L");
        s.setForeColor(kBrown);
        s.setFontBold(true);
        printAt(s, lx, ly, "L");
        s.setFontBold(false);
        s.setForeColor(kBlack);
    }

    void outOfRangeMarks()
    {
        if (!P.ShowDots)
            return;
        auto mark = [&](int str) {
            s.setForeColor(kDarkBlue);
            crossMark(str);
            s.setForeColor(kBlack);
        };
        // Strings outside rangeBottom..rangeTop get a dark blue X. With 6 strings, rangeTop 5 and
        // rangeBottom 2, that marks strings 6 and 1.
        for (int str = stringCount; str >= rangeTop + 1; --str)
            mark(str);
        for (int str = 1; str <= rangeBottom - 1; ++str)
            mark(str);
        s.setDrawWidth(1);
    }

    void rowsAbove()
    {
        if (P.ShowRelTuning) {
            setFont(P.TuningFontSize);
            moveAboveRowUp();
            double lastWidth = 0;
            for (int i = 1; i <= stringCount - 1; ++i) {
                // Each value is the step between adjacent strings' numeric tuning notes. For
                // example, notes 40 and 45 print 5; a negative step prints string i's tuning name
                // instead.
                const double v = Val(GetField(tuningNoteList, i + 1, ":")) - Val(GetField(tuningNoteList, i, ":"));
                const std::string text = v >= 0 ? NumText(v) : GetField(tuningNameList, i, ":");
                const int d = leftHanded ? stringCount - i : i - 1;
                printCentred(s, X0 + d * stringSpacing, aboveRowY, text);
                // Only the last printed width is kept, to place the trailing name; with fewer than
                // 2 strings it stays 0.
                lastWidth = s.textWidth(text);
            }
            setFont(P.TuningFontSize);
            const std::string name = GetField(tuningNameList, env.foundation.NumStrings, ":");
            // The name of the string at NumStrings labels the row: to the right of the grid when
            // left-handed, otherwise left of the caption column.
            const double lx = leftHanded ? X0 + stringCount * stringSpacing
                                         : X0 - 1.05 * r - s.textWidth("C.") - lastWidth;
            diagram::setForeText(s, slot(3));
            printAt(s, lx, aboveRowY, name);
            s.setForeColor(kBlack);
        }
        if (P.ShowTuning) {
            setFont(P.TuningFontSize);
            moveAboveRowUp();
            const auto &table = env.foundation.TuningTable;
            const int index = tuningRecord.TuningIndex;
            // A tuning index outside TuningTable raises a subscript error rather than reading past
            // the table.
            if (index < 0 || static_cast<size_t>(index) >= table.size())
                throw RuntimeError(ErrSubscript);
            for (int i = 1; i <= stringCount; ++i)
                printCentred(s, x(i), aboveRowY, diagram::at(table[static_cast<size_t>(index)].NoteNames, i));
        }
        if (P.ShowTuningName) {
            setFont(P.TuningFontSize);
            moveAboveRowUp();
            const std::string name = tuningRecord.TuningName.trimmed();
            // The trimmed name is written back into the tuning record, which may be the caller's
            // or env's current record.
            tuningRecord.TuningName = name;
            diagram::setForeText(s, slot(3));
            printCentred(s, X0 + gridWidth / 2, aboveRowY, name);
            s.setForeColor(kBlack);
        }
        if (P.ShowCapo) {
            setFont(P.CapoFontSize);
            moveAboveRowUp();
            diagram::setForeText(s, slot(3));
            printAt(s, X0 - 1.05 * r - s.textWidth("C."), aboveRowY, "c");
            s.setForeColor(kBlack);
            for (int i = 1; i <= stringCount; ++i) {
                // Capo offsets are relative to the shown grid and are printed as absolute frets:
                // offset 2 with startFret 3 shows 4.
                const long fret = diagram::at(env.CapoFretOffset, i) + startFret - 1;
                printCentred(s, x(i), aboveRowY, NumText(static_cast<long long>(fret)));
            }
        }
    }

    void capoGraphic()
    {
        if (capoOffsetSum <= 0 || !P.ShowCapoGraphic)
            return;
        s.setForeColor(kCapoColor);
        const double h = rowHeight();
        for (int i = 1; i <= stringCount; ++i) {
            const int o = diagram::at(env.CapoFretOffset, i);
            // Offsets outside the shown frets draw no bar; a zero offset means no capo on that
            // string.
            if (o <= 0 || o > fretsShown)
                continue;
            s.setDrawWidth(1);
            // The bar spans from 0.667 to 0.25 of a fret spacing above fret line o.
            const double y1 = Y0 - 0.25 * fretSpacing + o * h;
            const double y2 = Y0 - 0.667 * fretSpacing + o * h;
            const double xi = x(i);
            const bool leftMost = column(i) == 0;
            const bool rightMost = column(i) == stringCount - 1;
            double x1 = xi - stringSpacing / 2, x2 = xi + stringSpacing / 2;
            // A single string takes the rule of the side the hand puts it on.
            if (rightMost && (!leftMost || !leftHanded)) {
                x1 = xi - 0.65 * stringSpacing;
                x2 = xi + 0.167 * stringSpacing;
            } else if (leftMost) {
                x1 = xi - 0.167 * stringSpacing;
                x2 = xi + 0.65 * stringSpacing;
            }
            // The bar is solid in its own colour, whatever the last dot left.
            s.setFillStyle(FillSolid);
            s.setFillColor(kCapoColor);
            s.box(x1, y1, x2, y2);
            if (P.CapoLabelFontSize >= 1 && P.ShowCapoGraphicLabels) {
                setFont(P.CapoLabelFontSize);
                // The fret label sits half a spacing right of the last column, on the row above
                // the bar.
                printAt(s, X0 + (stringCount - 0.5) * stringSpacing, Y0 - fretSpacing + o * h,
                        NumText(static_cast<long long>(o + startFret - 1)));
            }
        }
    }

    // One user label above the grid, first line on top.
    void userLabel(std::string &text, int16_t show, int16_t bold, int16_t fontSize, const std::string &intervals)
    {
        // A blank label or any show value other than kTrue draws nothing and leaves the text
        // untouched.
        if (Trim(text).empty() || show != kTrue)
            return;
        setFont(fontSize);
        if (bold)
            s.setFontBold(true);
        // text is the caller's UserLabel field, so the trimmed and then laid-out name is returned
        // through the result.
        text = Trim(text);
        ChordLabelInput in = LabelInputOf(P);
        in.ChordName = text;
        in.Intervals = intervals;
        in.GridWidth = static_cast<float>(gridWidth);
        in.FontSize = fontSize;
        const ChordLabel label = SurfaceLabelText(env.naming(), s, std::move(in));
        text = label.ChordName;
        // Measuring inside SurfaceLabelText changes the font size, so the label size is set again
        // before printing.
        setFont(fontSize);
        for (int j = label.LineCount; j >= 1; --j) {
            moveAboveRowUp();
            printCentred(s, X0 + gridWidth / 2, aboveRowY, Trim(label.Lines.at(static_cast<size_t>(j))));
        }
        s.setFontBold(false);
    }

    void chordName(const std::string &name, const std::string &intervals, bool incomplete, int16_t voicingNumber)
    {
        if (P.ShowChordName == kTrue) {
            setFont(P.ChordNameFontSize);
            ChordLabelInput in = LabelInputOf(P);
            in.ChordName = name;
            in.Intervals = intervals;
            in.IncompleteChords = incomplete;
            in.GridWidth = static_cast<float>(gridWidth);
            in.FontSize = P.ChordNameFontSize;
            ChordLabel label;
            // For a "USER MOD" name (any case) or an incomplete chord, fewer than two fretted
            // tones leaves label default-constructed, and then no name line is printed.
            if (Contains(UpperCase(name), "USER MOD") || incomplete) {
                in.ToneCount = CountFretPositions(intervals);
                if (in.ToneCount >= 2)
                    label = SurfaceLabelText(env.naming(), s, std::move(in));
            } else {
                label = SurfaceLabelText(env.naming(), s, std::move(in));
            }
            const std::vector<std::string> &lines = label.Lines;
            const int16_t count = label.LineCount;
            setFont(P.ChordNameFontSize);
            if (P.ChordNameBold)
                s.setFontBold(true);
            for (int j = count; j >= 1; --j) {
                moveAboveRowUp();
                const std::string line = Trim(lines.at(static_cast<size_t>(j)));
                // Centred on the middle of the string span, (stringCount - 1) spacings wide,
                // rather than on gridWidth.
                printCentred(s, X0 + (stringCount - 1) * stringSpacing / 2, aboveRowY, line);
                if (j == 1 && voicingNumber > 0 && P.ShowFormId) {
                    setFont(P.FormIdFontSize);
                    s.setFontBold(false);
                    // The voicing number's top is half a form-id text height above the top line's
                    // baseline.
                    const double top = aboveRowY - s.textHeight("W") / 2;
                    setFont(P.ChordNameFontSize);
                    const double fx = X0 + gridWidth / 2 + s.textWidth(Trim(lines.at(1))) / 2;
                    setFont(P.FormIdFontSize);
                    s.setForeColor(kOrange);
                    printAt(s, fx, top, NumText(static_cast<long long>(voicingNumber)));
                    s.setForeColor(kBlack);
                    setFont(P.ChordNameFontSize);
                }
            }
            s.setFontBold(false);
        }
        // Leaves the surface at the chord-name font and in black whenever a voicing number could
        // have been drawn.
        if (P.ShowFormId == kTrue && voicingNumber >= 1) {
            setFont(P.ChordNameFontSize);
            s.setForeColor(kBlack);
        }
    }
};

} // namespace

int16_t ChordDotRadius(float StringSpacing, float FretSpacing)
{
    // The radius is 0.325 of the smaller spacing, floored to a multiple of 15. For example, 300
    // gives 97.5, which floors to 90.
    const double m = std::min(StringSpacing, FretSpacing);
    return static_cast<int16_t>(15 * std::floor((m / 2 - 0.175 * m) / 15));
}

double FingerFontSize(DrawSurface &s, float StringSpacing, float FretSpacing)
{
    // The size is 72 / floor(1440 / FretSpacing), so FretSpacing 360 gives 18. If "T" at that size
    // is wider than StringSpacing, StringSpacing is used instead: 240 gives 12.
    double size = RoundHalfEven(divide(72, std::floor(divide(1440, FretSpacing))));
    // The surface keeps the first size even when the second is returned.
    s.setFontSize(size);
    if (s.textWidth("T") > StringSpacing)
        size = RoundHalfEven(divide(72, std::floor(divide(1440, StringSpacing))));
    return size;
}

double StartFretNumberClearance(DrawSurface &s, const DiagramParams &P, float StringSpacing, float FretSpacing,
                                bool LeftHanded)
{
    // Without finger digits, the clearance is just the dot radius.
    double clear = ChordDotRadius(StringSpacing, FretSpacing);
    if (P.ShowDots && P.ShowFingering && !LeftHanded) {
        // The digits stand where the dots would, each centred 15 twips left.
        s.setFontSize(FingerFontSize(s, StringSpacing, FretSpacing));
        for (const char *f : {"T", "1", "2", "3", "4"})
            clear = std::max(clear, s.textWidth(f) / 2 + 15);
    }
    // The surface is left at the fret-position font, the size startFretNumber prints with.
    s.setFontSize(P.FretPositionFontSize);
    return clear + s.textWidth("0") / 4;
}

ChordLabel SurfaceLabelText(const NamingContext &ctx, DrawSurface &Surface, ChordLabelInput In)
{
    // The measuring callback sets the font before each measurement. It captures the surface by
    // reference and is used only during ChordLabelText.
    In.TextWidth = [&Surface](const std::string &text, double fontSize) {
        Surface.setFontSize(fontSize);
        return Surface.textWidth(text);
    };
    ChordLabel label = ChordLabelText(ctx, In);
    // The font is restored only for a laid-out, non-empty name; otherwise it stays at the last
    // measured size, which is why callers set it again.
    if (label.LaidOut && !label.ChordName.empty())
        Surface.setFontSize(In.FontSize);
    return label;
}

ChordLabelInput LabelInputOf(const DiagramParams &P)
{
    // Only the margin and fret-position fields are filled; callers add the name, intervals, width
    // and size.
    ChordLabelInput in;
    in.ShowFretPosition = P.ShowFretPosition;
    in.FretPositionFontSize = P.FretPositionFontSize;
    in.LeftMargin = P.LeftMargin;
    in.RightMargin = P.RightMargin;
    return in;
}

DiagramResult gDrawDiagram(DiagramEnv &env, DrawSurface &Surface, DiagramParams &Params, const DiagramInput &In)
{
    // The result starts as copies of the inputs. Voicing, Intervals and Fingering alias its
    // fields, so normalising, letter replacement and fingering changes are returned.
    DiagramResult out{In.Voicing, In.Intervals, In.LabelRowStart, In.UserLabel1, In.UserLabel2, In.Fingering};
    std::string &Voicing = out.Voicing;
    std::string &Intervals = out.Intervals;
    std::string &Fingering = out.Fingering;
    const int16_t StartFret = In.StartFret, FretsShown = In.FretsShown, StringCount = In.StringCount;
    const float StringSpacing = In.StringSpacing, FretSpacing = In.FretSpacing;
    ChordDiagramRecord *TuningRecord = In.TuningRecord;
    ChordDiagramRecord blank;
    // The first of the given record, env's current record, or a local blank is used; writes to the
    // blank are discarded.
    ChordDiagramRecord &tuning = TuningRecord ? *TuningRecord
                                              : (env.CurrentChordRecord ? *env.CurrentChordRecord : blank);
    DiagramRenderer R(env, Surface, Params, tuning);
    DrawSurface &s = Surface;
    runLogged(env.foundation, "mQX_Routines", "gDrawDiagram", In.CallerName, [&] {
        // A zero string spacing draws nothing and returns the inputs unchanged.
        if (StringSpacing == 0)
            return;
        const std::string trimmedVoicing = Trim(Voicing);
        if (trimmedVoicing.empty())
            throw RuntimeError(ErrInvalidCall);
        if (trimmedVoicing.front() == '\0')
            return;

        R.startFret = StartFret;
        R.rangeTop = In.RangeTopString;
        R.rangeBottom = In.RangeBottomString;
        R.fretsShown = FretsShown;
        R.stringCount = StringCount;
        R.stringSpacing = StringSpacing;
        R.fretSpacing = FretSpacing;
        R.gridWidth = In.GridWidth;
        R.gridHeight = In.GridHeight;
        R.leftHanded = env.state.LeftHandedDiagram;

        // Preparation.
        R.X0 = In.OriginX;
        R.Y0 = In.OriginY;
        s.setFillStyle(FillSolid);
        s.setFillColor(0);
        // A zero label row start puts the label rows at the bottom of the grid and is reported in
        // the result.
        if (out.LabelRowStart == 0)
            out.LabelRowStart = FretsShown;
        R.labelRowStart = out.LabelRowStart;
        for (int i = 1; i <= StringCount; ++i)
            R.capoOffsetSum += std::labs(diagram::at(env.CapoFretOffset, i));
        // The radius is also stored in env.state for use outside this call.
        env.state.DotRadius = ChordDotRadius(StringSpacing, FretSpacing);
        R.r = env.state.DotRadius;
        R.dotLift = RoundHalfEven(0.2 * R.r);
        normaliseList(Voicing);
        normaliseList(Intervals);

        const std::string tuningNotes = tuning.TuningNotes.trimmed();
        tuning.TuningNotes = tuningNotes;
        R.tuningNoteList = tuningNotes;
        normaliseList(R.tuningNoteList);
        // The note list is built only when note rows are shown; otherwise it stays empty.
        if (Params.ShowNotes) {
            // A list not in the ":" form (such as a record field never
            // filled, all NUL) is no note list: the names come from the labels.
            const std::string names = Trim(In.NoteNames);
            R.noteList = !names.empty() && names.front() == ':'
                             ? names
                             : VoicingToNoteNames(Intervals, env.formulaBar, env.foundation.NumStrings).substr(0, 50);
        }
        if (Params.ShowTuning || Params.ShowRelTuning) {
            const std::string names = tuning.TuningNames.trimmed();
            tuning.TuningNames = names;
            R.tuningNameList = names;
            normaliseList(R.tuningNameList);
        }
        // The tab text and fingering are built before string numbers 10 to 12 are turned into
        // letters, so they see the numbers.
        R.asciiTab = FormatVoicingText(Voicing, env.foundation.NumStrings);

        // AutoFingering always overwrites the given fingering. UserFingering keeps it, stripped of
        // NULs, and fills it in only when nothing is left.
        if (Params.AutoFingering) {
            Fingering = AssignFingering(env.foundation.NumStrings, Voicing);
        } else if (Params.UserFingering) {
            Fingering = RemoveChars(Fingering, std::string(1, '\0'));
            if (Fingering.empty())
                Fingering = AssignFingering(env.foundation.NumStrings, Voicing);
        }

        R.fingerFontSize = FingerFontSize(s, StringSpacing, FretSpacing);

        // With more than 9 strings, the first "10-", "11-" and "12-" become single letters, so
        // each token's string number fits in its first character.
        if (env.foundation.NumStrings > 9) {
            replaceFirst(Voicing, "10-", "A-");
            replaceFirst(Voicing, "11-", "B-");
            replaceFirst(Voicing, "12-", "C-");
        }

        // The token loop.
        size_t tokenStart = 0, labelStart = 0;
        for (;;) {
            const size_t vColon = nextColon(Voicing, tokenStart);
            if (vColon == std::string::npos)
                break;
            const std::string token = Voicing.substr(tokenStart, vColon - tokenStart);
            // The first character, read as a hex digit, gives the string; the rest, read by Val,
            // gives the fret, shifted so StartFret becomes row 1. For example, "35" with StartFret
            // 3 gives string 3 and rel 3.
            const int str = token.empty() ? 0 : HexDigitValue(token[0]);
            double rel = Val(token.size() > 1 ? std::string_view(token).substr(1) : std::string_view()) - StartFret + 1;
            const size_t iColon = nextColon(Intervals, labelStart);
            // Every voicing token needs its interval label, so a shorter interval list ends the
            // drawing with an error.
            if (iColon == std::string::npos)
                throw RuntimeError(ErrInvalidCall);
            const std::string labelAsRead = Intervals.substr(labelStart, iColon - labelStart);
            std::string label = labelAsRead;

            // Marks come first because a muted mark clears label, which changes the colour
            // labelRows picks.
            if (Params.ShowDots)
                R.stringMarks(str, rel, label, Fingering);
            R.labelRows(str, label, labelAsRead, Fingering);
            s.setForeColor(kBlack);

            tokenStart = vColon + 1;
            labelStart = iColon + 1;
        }

        R.instrumentName();
        R.startFretNumber();
        R.leftHandMark();
        R.outOfRangeMarks();
        // Rows above start one fret spacing plus a third of the radius above the origin. The calls
        // that follow stack upward, so the chord name ends on top, above user label 1, which is
        // above user label 2.
        R.aboveRowY = RoundHalfEven(R.Y0 - FretSpacing - R.r / 3);
        R.rowsAbove();
        R.capoGraphic();
        s.setForeColor(kBlack);
        s.setDrawWidth(1);
        R.userLabel(out.UserLabel2, Params.ShowUserLabel2, Params.UserLabel2Bold, Params.UserLabel2FontSize, Intervals);
        R.userLabel(out.UserLabel1, Params.ShowUserLabel1, Params.UserLabel1Bold, Params.UserLabel1FontSize, Intervals);
        R.chordName(In.ChordName, Intervals, In.IncompleteChords, In.VoicingNumber);
    });
    // When the drawing returns early, the result holds the inputs as given.
    return out;
}

} // namespace qx

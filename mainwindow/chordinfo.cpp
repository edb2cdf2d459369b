/*
 * Copies the main window's frame into a chord record, writes the chord information text, finds the
 * scales holding every interval of a formula, and works out the colour and weight runs of the
 * finished text. The scale steps chain: NormaliseFormulaText, ScaleMatchItems on its result,
 * MatchingScaleNames on the items, then DerivedScalesText appended to the information text.
 * ChordInformationFormats expects that combined text with single "\n" line ends.
 */
#include "mainwindow/chordinfo.h"

#include "theory/encoding.h"
#include "theory/listops.h"
#include "theory/voicingtext.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

#include <algorithm>
#include <cctype>

namespace qx {

namespace {

constexpr int kLightBlue = 0x0000FF;
constexpr int kBlack = 0x000000;

} // namespace

void FillRecordFrame(ChordDiagramRecord &r, const RecordFrame &f)
{
    r.StartFret = f.cgwFirstFret;
    // A chord generation window wider than the diagram widens the frets shown: 5 diagram frets and
    // a 7-fret window give 7.
    r.FretsShown = std::max(f.diagramFrets, f.cgwWidth);
    r.StringCount = f.numStrings;
    r.TuningName = f.tuningName;
    r.TuningIndex = f.tuningIndex;
    // The voicing number starts over at 0; slot 0 of each per-string array is not copied.
    r.VoicingNumber = 0;
    r.InstrumentID = f.instrumentId;
    for (size_t s = 1; s <= 12; ++s) {
        r.Capo1[s] = f.capo1[s];
        r.Capo2[s] = f.capo2[s];
        r.Capo3[s] = f.capo3[s];
        r.CapoPerString[s] = f.effectiveCapo[s];
        r.StringFirstFret[s] = f.stringFirstFret[s];
    }
}

std::string ChordInformationText(const ChordDiagramRecord &r, int numStrings)
{
    const std::string crlf = "\r\n";
    std::string text = "Chord Information" + crlf;
    text += "\tChord Symbol: \t" + r.ChordName.str() + crlf;
    text += "\tFormula: \t" + ReplaceAll(r.SpareText.str(), ":", "  ") + crlf;
    text += "\tTuning Name: \t" + r.TuningName.str() + crlf;
    text += "\tTuning: \t\t";
    // Reversing, taking field i and reversing back counts names from the end of TuningNames:
    // "E:A:D:G:B:e'" gives string 1 "e'" and string 6 "E". Names with an octave mark show
    // lower-case.
    const std::string reversed = Trim(ReverseString(r.TuningNames.str()));
    for (int i = 1; i <= numStrings; ++i) {
        std::string name = ReverseString(GetField(reversed, i, ":"));
        if (name.find('\'') != std::string::npos)
            for (char &c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text += " " + name;
    }
    text += crlf;
    text += "\tFret Position: \t" + std::to_string(r.StartFret) + crlf;
    text += "\tAscii Diagram: \t" + FormatVoicingText(r.Voicing.str(), numStrings) + crlf;
    return text;
}

std::string NormaliseFormulaText(const std::string &formula)
{
    const std::string t = Trim(formula);
    if (!t.empty() && t.back() == ':')
        return t;
    return t + ":";
}

std::vector<std::string> ScaleMatchItems(const std::string &normalisedFormula)
{
    std::string folded;
    // Intervals come from the folded copy; the colons of the normalised text only count fields,
    // and starting at position 1 skips a colon at the very start.
    gEncFormulaDelim(normalisedFormula, folded);
    std::vector<std::string> items;
    int16_t field = 0;
    for (size_t pos = 1; pos < normalisedFormula.size() && items.size() < 14; ++pos) {
        if (normalisedFormula[pos] != ':')
            continue;
        ++field;
        std::string value;
        int16_t notFound = 0;
        GetFieldByRef(folded, field, ":", value, notFound);
        // "1:3:5:" gives three items, each wrapped in colons so only whole intervals match.
        items.push_back(":" + value + ":");
    }
    return items;
}

std::vector<std::string> MatchingScaleNames(const FormulaTable &table, const std::vector<std::string> &items)
{
    std::vector<std::string> names;
    for (int r = 1; r <= table.FormulaCount; ++r) {
        const FormulaRecord &f = table.record(r);
        // Only a category of exactly "10" passes: wrapped in colons it must sit inside ":10:".
        if (!Contains(":10:", ":" + f.Categories + ":"))
            continue;
        const std::string list = ":" + f.Intervals + ":";
        // Wrapping the interval list in colons lets its first and last entries match too; with no
        // items every category-10 scale passes.
        const bool all =
            std::all_of(items.begin(), items.end(), [&](const std::string &i) { return Contains(list, i); });
        if (all && !Contains(f.Names[1], "Chromatic"))
            names.push_back(f.Names[1]);
    }
    return names;
}

std::string DerivedScalesText(const std::vector<std::string> &names)
{
    std::string text = "\r\nDerived From Scale(s)";
    for (const std::string &n : names)
        text += "\r\n\t" + n;
    return text;
}

std::vector<TextRun> ChordInformationFormats(const std::string &text)
{
    std::vector<TextRun> runs;
    const int n = static_cast<int>(text.size());
    auto lineEnd = [&](int from) {
        const size_t e = text.find('\n', static_cast<size_t>(std::max(0, from)));
        return e == std::string::npos ? n : static_cast<int>(e);
    };
    // Runs are clamped to the text and empty ones dropped; bold -1 leaves the weight, 0 clears it,
    // 1 sets it.
    auto add = [&](int start, int end, int color, int bold) {
        start = std::clamp(start, 0, n);
        end = std::clamp(end, 0, n);
        if (end <= start)
            return;
        TextRun r;
        r.start = start;
        r.length = end - start;
        r.color = color;
        r.setBold = bold >= 0;
        r.bold = bold > 0;
        runs.push_back(r);
    };

    // The heading, its line end included.
    add(0, lineEnd(0) + 1, -1, 1);

    // Every value after a colon, up to its line end.
    int p = 0;
    int lastEnd = -1;
    for (;;) {
        // Only the first colon of a line counts, since the search resumes at that line's end.
        const size_t colon = text.find(':', static_cast<size_t>(p));
        if (colon == std::string::npos)
            break;
        const int end = lineEnd(static_cast<int>(colon));
        add(static_cast<int>(colon) + 1, end, kLightBlue, -1);
        lastEnd = end;
        if (end >= n)
            break;
        p = end;
    }

    // "Derived From Scale(s)": past the empty line after the last value.
    const int headStart = lastEnd < 0 ? n : lastEnd + 2;
    const int headEnd = lineEnd(headStart);
    add(headStart, headEnd, kBlack, 1);

    // The chord lists of the poly-chord analysis.
    p = headEnd;
    for (;;) {
        // Each "=" line marks its right-hand side; min keeps the search start inside the text.
        const size_t eq = text.find('=', static_cast<size_t>(std::min(p, n)));
        if (eq == std::string::npos)
            break;
        const int end = lineEnd(static_cast<int>(eq));
        add(static_cast<int>(eq) + 1, end, kLightBlue, -1);
        if (end >= n)
            break;
        p = end;
    }

    // The scale names and the analysis heading.
    const size_t scales = text.find("(s)");
    const size_t poly = text.find("Poly Chord Analysis");
    if (scales != std::string::npos) {
        const int from = lineEnd(static_cast<int>(scales)) + 1;
        const int to = poly == std::string::npos ? n : static_cast<int>(poly);
        // Scale names run from the line after "(s)" up to the analysis heading or the text's end,
        // set to normal weight.
        add(from, to, kLightBlue, 0);
    }
    if (poly != std::string::npos)
        add(static_cast<int>(poly), static_cast<int>(poly) + 19, -1, 1);
    return runs;
}

} // namespace qx

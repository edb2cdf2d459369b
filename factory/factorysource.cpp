/*
 * Reads the plain-text factory sources (instrument definitions with their tunings, chord formulas,
 * a patch list and messages), checks them line by line, and throws SourceError naming the file and
 * line of the first fault. LoadFactorySource drives the readers: InstList.txt names each
 * instrument file, and the formula, patch and message files follow. Every reader goes through
 * readLines, which strips a trailing CR and rejects non-ASCII bytes. WriteProgramData then turns
 * the loaded FactorySource into the program's files through the text and record builders here,
 * writing each to a temporary file that is renamed into place. Loading has to come first: the
 * writers assume its checks passed, for example that id() parses.
 */
#include "factory/factorysource.h"

#include "theory/encoding.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/rc4file.h"
#include "foundation/scrambler.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace qx::factory {

namespace fs = std::filesystem;

namespace {

// Ends every line of the generated texts, whatever the host's own line ending is.
const char *const kCrLf = "\r\n";

// Strips std::isspace characters from both ends; an all-blank text gives "". The cast to unsigned
// char keeps bytes above 0x7F from reaching isspace as negative values.
std::string trimmed(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return std::string(s.substr(a, b - a));
}

// Throws "file:line: what". Being [[noreturn]] lets wholeNumber end inside its catch block without
// a return statement.
[[noreturn]] void fail(const fs::path &file, int line, const std::string &what)
{
    throw SourceError(file.string() + ":" + std::to_string(line) + ": " + what);
}

// Binary mode keeps CR bytes so they can be removed by hand, giving the same lines for CR LF and
// LF files. A line's number n is index + 1, the same numbering the callers use.
std::vector<std::string> readLines(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SourceError(file.string() + ": cannot be read");
    std::vector<std::string> lines;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Only one trailing CR is removed; a CR anywhere else is below 0x20 and fails the check
        // below.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The data files hold single-byte texts: keep the sources plain ASCII.
        for (unsigned char c : line)
            if (c >= 0x80 || (c < 0x20 && c != '\t'))
                fail(file, n, "only printable ASCII characters are allowed");
        lines.push_back(line);
    }
    return lines;
}

// After trimming, an indented '#' line also counts as a comment.
bool skippable(const std::string &line)
{
    const std::string t = trimmed(line);
    return t.empty() || t[0] == '#';
}

// Keeps empty parts: "a::b" gives three parts with an empty middle, "" gives one empty part, and
// "a:" ends with an empty part. The formula reader's count of 7 fields depends on this.
std::vector<std::string> split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t p = s.find(sep, start);
        parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return parts;
}

// The character check rejects "+5", "1.5" and an empty text. std::stoi then rejects a lone "-"
// (invalid_argument) and values beyond int (out_of_range); both derive from std::logic_error.
int wholeNumber(const fs::path &file, int line, const std::string &text)
{
    const std::string t = trimmed(text);
    if (t.empty() || !std::all_of(t.begin(), t.end(),
                                  [](char c) { return c == '-' || std::isdigit(static_cast<unsigned char>(c)); }))
        fail(file, line, "\"" + text + "\" is not a whole number");
    try {
        return std::stoi(t);
    } catch (const std::logic_error &) { // std::stoi: not a number, or out of range
        fail(file, line, "\"" + text + "\" is not a whole number");
    }
}

// A text that goes into a field of the data files: the field and record
// terminators, and the quotes that the definition reader removes, would
// corrupt it.
void checkFieldText(const fs::path &file, int line, const std::string &text)
{
    if (text.find_first_of(",]\"") != std::string::npos)
        fail(file, line, "\"" + text + "\" holds \",\", \"]\" or a double quote");
}

void checkIntervalList(const fs::path &file, int line, const std::string &list, bool allowEmpty)
{
    if (list.empty()) {
        if (!allowEmpty)
            fail(file, line, "empty interval list");
        return;
    }
    for (const std::string &name : split(list, ':'))
        if (IntervalSlot(name) == 0)
            fail(file, line, "\"" + name + "\" is not an interval name");
}

std::string encodingOf(const std::string &intervals)
{
    std::string enc;
    gEncryptSglFormula(intervals, enc);
    return enc;
}

// The separator goes only between items, so an empty list gives "".
std::string joined(const std::vector<std::string> &items, const std::string &sep)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? sep : std::string()) + items[i];
    return out;
}

} // namespace

// ---- Instruments -------------------------------------------------------

std::string InstrumentSource::value(const std::string &key) const
{
    // Linear scan in file order, where the first match wins. A missing key gives "", and std::stoi
    // then throws for it in id(), strings() and frets().
    for (const auto &[k, v] : settings)
        if (k == key)
            return v;
    return std::string();
}

std::vector<std::string> InstrumentSource::values(const std::string &key) const
{
    std::vector<std::string> out;
    for (const auto &[k, v] : settings)
        if (k == key)
            out.push_back(v);
    return out;
}

// std::stoi throws on non-numeric text. LoadInstrument calls this once under a catch, so the later
// callers in LoadFactorySource and InstrumentListText see only values that parsed.
int InstrumentSource::id() const
{
    return std::stoi(value("InstrID"));
}

int InstrumentSource::strings() const
{
    return std::stoi(value("NumberStrings"));
}

int InstrumentSource::frets() const
{
    return std::stoi(value("NumberFrets"));
}

// Example: "F#3" gives F = 5, '#' adds 1 to make 6, and 12 * (3 + 1) + 6 = 54. "Bb0" gives 11 - 1
// = 10, then 12 + 10 = 22. The pitch class is not wrapped, so B#3 gives 12 * 4 + 12 = 60.
int MidiOfPitch(const std::string &pitch)
{
    // Indexed by the letter minus 'A'.
    static const int letterPc[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const auto bad = [&] { throw SourceError("\"" + pitch + "\" is not a note in scientific pitch"); };
    if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G')
        bad();
    int pc = letterPc[pitch[0] - 'A'];
    size_t i = 1;
    while (i < pitch.size() && (pitch[i] == '#' || pitch[i] == 'b')) {
        pc += pitch[i] == '#' ? 1 : -1;
        ++i;
    }
    // i > 3 allows at most two accidentals ("Ebb2" passes, "Ebbb2" fails). i >= size means no
    // octave is left after them.
    if (i > 3 || i >= pitch.size())
        bad();
    const std::string octave = pitch.substr(i);
    // The octave must be exactly one digit, so "E10" is rejected and octaves run 0..9, with C0 =
    // 12.
    if (!std::all_of(octave.begin(), octave.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
        octave.size() > 1)
        bad();
    return 12 * (octave[0] - '0' + 1) + pc;
}

// Drops the last character, which MidiOfPitch has just required to be the single octave digit:
// "F#3" gives "F#".
std::string NoteNameOfPitch(const std::string &pitch)
{
    MidiOfPitch(pitch); // validates
    return pitch.substr(0, pitch.size() - 1);
}

// A two-section state machine: key lines before any header fail, and a repeated header just
// switches the section again, so a second [Instrument] appends to the same settings.
InstrumentSource LoadInstrument(const fs::path &file)
{
    InstrumentSource inst;
    inst.file = file;
    inst.stem = file.stem().string();
    const std::vector<std::string> lines = readLines(file);
    enum { None, Definition, Tunings } section = None;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (skippable(lines[i]))
            continue;
        const std::string t = trimmed(lines[i]);
        if (t == "[Instrument]") {
            section = Definition;
            continue;
        }
        if (t == "[Tunings]") {
            section = Tunings;
            continue;
        }
        // Splits at the first '=', so a value may itself hold '='.
        const size_t eq = t.find('=');
        if (eq == std::string::npos || section == None)
            fail(file, n, "expected \"key = value\" inside [Instrument] or [Tunings]");
        const std::string key = trimmed(t.substr(0, eq));
        const std::string value = trimmed(t.substr(eq + 1));
        // Both key and value are written quoted into Instr.dat, so both must keep out commas, ']'
        // and quotes.
        checkFieldText(file, n, key);
        checkFieldText(file, n, value);
        if (key.empty() || value.empty())
            fail(file, n, "empty key or value");
        if (section == Definition) {
            inst.settings.emplace_back(key, value);
            continue;
        }
        // In [Tunings] the key is the tuning's name and the value is whitespace-separated pitches,
        // each checked and kept in the order written.
        TuningSource tuning;
        tuning.name = key;
        tuning.line = n;
        std::istringstream notes(value);
        for (std::string note; notes >> note;) {
            try {
                MidiOfPitch(note);
            } catch (const SourceError &e) {
                // Adds the file and line to the pitch error, which already quotes the bad note.
                fail(file, n, e.what());
            }
            tuning.notes.push_back(note);
        }
        inst.tunings.push_back(std::move(tuning));
    }

    // The definition reader never applies line 1, and every key is given,
    // since the values of one instrument are not reset for the next.
    if (inst.settings.empty() || inst.settings.front().first != "FileVersion")
        fail(file, 1, "the definition must begin with \"FileVersion\"");
    // Each of these keys must appear exactly once; a second line with the same key fails here too.
    static const char *const required[] = {"InstrName",
                                           "InstrID",
                                           "DLL",
                                           "NumberStrings",
                                           "NumberAddedBassStrings",
                                           "NumberFrets",
                                           "DefaultNumFrets",
                                           "DrawFullGrid",
                                           "InstrGraphic",
                                           "InstrGraphicLU",
                                           "InstrGraphicLD",
                                           "InstrGraphicRU",
                                           "InstrGraphicRD",
                                           "RLInstrGraphicR",
                                           "RLInstrGraphicL"};
    for (const char *key : required)
        if (inst.values(key).size() != 1)
            fail(file, 1, std::string("the definition must give \"") + key + "\" exactly once");
    // id() is called only so that a non-numeric InstrID fails here; its value is not kept.
    int strings = 0, frets = 0;
    try {
        inst.id();
        strings = inst.strings();
        frets = inst.frets();
    } catch (const std::logic_error &) { // std::stoi: not a number, or out of range
        fail(file, 1, "InstrID, NumberStrings and NumberFrets must be numbers");
    }
    if (strings < 1 || strings > 12 || frets < 1 || frets > 24)
        fail(file, 1, "string count 1..12 and fret count 1..24 expected");
    // These keys repeat once per string: a 6-string instrument needs six StrFretRange lines, six
    // StrLineWt and six StrLineWtFB.
    for (const char *key : {"StrFretRange", "StrLineWt", "StrLineWtFB"})
        if (static_cast<int>(inst.values(key).size()) != strings)
            fail(file, 1, std::string("\"") + key + "\" must be given once per string");
    if (inst.tunings.empty())
        fail(file, 1, "an instrument needs at least its standard tuning");
    // Tuning names are compared case-sensitively, and a duplicate is reported at its second line.
    std::set<std::string> tuningNames;
    for (const TuningSource &t : inst.tunings) {
        if (static_cast<int>(t.notes.size()) != strings)
            fail(file, t.line,
                 "the tuning gives " + std::to_string(t.notes.size()) + " notes for " + std::to_string(strings) +
                     " strings");
        if (!tuningNames.insert(t.name).second)
            fail(file, t.line, "tuning \"" + t.name + "\" is given twice");
    }
    return inst;
}

// The name fills both the Name and DisplayName columns. It is written without escaping, which
// checkFieldText allows because it kept commas and quotes out.
std::string InstrumentListText(const FactorySource &src)
{
    // The first line is never matched by an identifier lookup: a header.
    std::string text = std::string("\"ID\",\"Name\",\"DisplayName\",\"Strings\",\"Frets\"") + kCrLf;
    for (const InstrumentSource &inst : src.instruments)
        text += std::to_string(inst.id()) + ",\"" + inst.name() + "\",\"" + inst.name() + "\"," +
                std::to_string(inst.strings()) + "," + std::to_string(inst.frets()) + kCrLf;
    return text;
}

// Settings are written in file order, so FileVersion stays first.
std::string InstrumentDefinitionText(const InstrumentSource &inst)
{
    std::string text;
    for (const auto &[key, value] : inst.settings)
        text += "\"" + key + "\",\"" + value + "\"" + kCrLf;
    return text;
}

std::vector<TuningRecord> InstrumentTunings(const InstrumentSource &inst)
{
    std::vector<TuningRecord> out;
    for (const TuningSource &t : inst.tunings) {
        TuningRecord r;
        r.Name = t.name;
        r.StringCount = static_cast<int16_t>(t.notes.size());
        // The source reads from the highest string number down to string 1.
        for (size_t k = 0; k < t.notes.size(); ++k) {
            const size_t s = t.notes.size() - k;
            r.NoteNames[s] = NoteNameOfPitch(t.notes[k]);
            r.Notes[s] = static_cast<int16_t>(MidiOfPitch(t.notes[k]));
        }
        out.push_back(r);
    }
    return out;
}

// ---- Formulas ----------------------------------------------------------

std::vector<FormulaSource> LoadFormulas(const fs::path &file)
{
    std::vector<FormulaSource> out;
    std::set<std::string> symbols;
    const std::vector<std::string> lines = readLines(file);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (skippable(lines[i]))
            continue;
        std::vector<std::string> f = split(lines[i], '|');
        if (f.size() != 7)
            fail(file, n, "expected 7 fields separated by \"|\", found " + std::to_string(f.size()));
        for (std::string &x : f) {
            x = trimmed(x);
            checkFieldText(file, n, x);
        }
        FormulaSource r;
        r.line = n;
        r.type = wholeNumber(file, n, f[0]);
        r.level = wholeNumber(file, n, f[1]);
        r.categories = f[2];
        for (const std::string &name : split(f[3], ';'))
            if (!trimmed(name).empty())
                r.names.push_back(trimmed(name));
        r.longName = f[4];
        r.intervals = f[5];
        r.optional = f[6];
        if (r.type != 1 && r.type != 2 && r.type != 3 && r.type != 4 && r.type != 10)
            fail(file, n, "type 1, 2, 3, 4 or 10 expected");
        if (r.level < 1 || r.level > 3)
            fail(file, n, "level 1 to 3 expected");
        if (r.names.empty() || r.names.size() > 5)
            fail(file, n, "one to five names expected");
        if (r.longName.empty())
            fail(file, n, "a long name is needed");
        for (const std::string &c : split(r.categories, ':'))
            wholeNumber(file, n, c);
        checkIntervalList(file, n, r.intervals, false);
        checkIntervalList(file, n, r.optional, true);
        const std::vector<std::string> iv = split(r.intervals, ':');
        // Each optional tone must also appear in the full interval list.
        if (!r.optional.empty())
            for (const std::string &o : split(r.optional, ':'))
                if (std::find(iv.begin(), iv.end(), o) == iv.end())
                    fail(file, n, "optional \"" + o + "\" is not among the intervals");
        // Only the symbol, names[0], must be unique across the file; the other names may repeat.
        if (!symbols.insert(r.names[0]).second)
            fail(file, n, "the symbol \"" + r.names[0] + "\" is used twice");
        out.push_back(std::move(r));
    }
    return out;
}

// Example: intervals "1:3:5:b7" with optional "5" give [enc("1:3:5:b7"), enc("1:3:b7")]. With k
// optional tones there are 2^k - 1 subsets to drop.
std::vector<std::string> FormulaEncodings(const std::string &intervals, const std::string &optional)
{
    std::vector<std::string> out{encodingOf(intervals)};
    if (optional.empty())
        return out;
    const std::vector<std::string> all = split(intervals, ':');
    const std::vector<std::string> opt = split(optional, ':');
    const size_t k = opt.size();
    std::vector<std::vector<size_t>> subsets;
    // Mask 0 is skipped because the full list is already the first entry.
    for (unsigned mask = 1; mask < (1u << k); ++mask) {
        std::vector<size_t> s;
        for (size_t b = 0; b < k; ++b)
            if (mask & (1u << b))
                s.push_back(b);
        subsets.push_back(s);
    }
    // The stable sort orders by subset size and keeps mask order among equal sizes. With two
    // optional tones the order is {first}, {second}, then both.
    std::stable_sort(subsets.begin(), subsets.end(), [](const auto &a, const auto &b) { return a.size() < b.size(); });
    for (const auto &s : subsets) {
        std::vector<std::string> kept;
        for (const std::string &name : all) {
            bool dropped = false;
            // Every interval equal to a chosen optional tone is dropped, including any repeats of
            // it.
            for (size_t b : s)
                dropped = dropped || name == opt[b];
            if (!dropped)
                kept.push_back(name);
        }
        const std::string enc = encodingOf(joined(kept, ":"));
        // A subset whose encoding matches one already listed adds nothing.
        if (std::find(out.begin(), out.end(), enc) == out.end())
            out.push_back(enc);
    }
    return out;
}

// Names is filled from index 1, so Names[1] is the symbol. Encoding is the full list's encoding,
// which is also the first item of Encodings.
std::vector<FormulaRecord> FormulaRecords(const FactorySource &src)
{
    std::vector<FormulaRecord> out;
    for (const FormulaSource &s : src.formulas) {
        FormulaRecord r;
        r.Type = static_cast<int16_t>(s.type);
        r.NameCount = static_cast<int16_t>(s.names.size());
        for (size_t i = 0; i < s.names.size(); ++i)
            r.Names[i + 1] = s.names[i];
        r.Intervals = s.intervals;
        r.OptionalIntervals = s.optional;
        r.LongName = s.longName;
        r.Encoding = encodingOf(s.intervals);
        r.Level = static_cast<int16_t>(s.level);
        r.ExtraFlag = false;
        r.Categories = s.categories;
        r.Encodings = joined(FormulaEncodings(s.intervals, s.optional), ":");
        out.push_back(std::move(r));
    }
    return out;
}

// A record count comes first, then each record's fields in a fixed order. The NameCount field
// precedes exactly that many names, so a reader must take the count before the names.
std::string FormulaFileBytes(const std::vector<FormulaRecord> &records)
{
    // The factory file always takes the built-in seed text (the machine's
    // settings play no part) and the real-value seeding.
    FieldStreamWriter w(ReseedMode::RealValue);
    w.putField(std::to_string(records.size()));
    for (const FormulaRecord &r : records) {
        w.putField(std::to_string(r.Type));
        w.putField(r.LongName);
        w.putField(std::to_string(r.NameCount));
        for (int i = 1; i <= r.NameCount; ++i)
            w.putField(r.Names[static_cast<size_t>(i)]);
        w.putField(r.Intervals);
        w.putField(r.Encoding);
        w.putField(std::to_string(r.Level));
        // The flag is written as "-1" for true and "0" for false.
        w.putField(r.ExtraFlag ? "-1" : "0");
        w.putField(r.OptionalIntervals);
        w.putField(r.Categories);
        w.putField(r.Encodings);
        for (int i = 0; i < 3; ++i)
            w.putField(""); // three spare fields the reader drops
    }
    return w.bytes();
}

// ---- Patch list and messages -------------------------------------------

std::vector<PatchSource> LoadPatches(const fs::path &file)
{
    std::vector<PatchSource> out;
    const std::vector<std::string> lines = readLines(file);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (skippable(lines[i]))
            continue;
        const std::string t = trimmed(lines[i]);
        const size_t sp = t.find(' ');
        if (sp == std::string::npos)
            fail(file, n, "expected a program number and a name");
        PatchSource p;
        p.number = wholeNumber(file, n, t.substr(0, sp));
        p.name = trimmed(t.substr(sp + 1));
        if (p.number < 0 || p.number > 127 || p.name.empty() || p.name.find('"') != std::string::npos)
            fail(file, n, "program number 0..127 and a name without double quotes expected");
        out.push_back(p);
    }
    return out;
}

std::string PatchListText(const FactorySource &src)
{
    std::string text;
    for (const PatchSource &p : src.patches) {
        // A name holding a comma is quoted, as sequential text files do.
        const bool quote = p.name.find(',') != std::string::npos;
        text += std::to_string(p.number) + "," + (quote ? "\"" + p.name + "\"" : p.name) + kCrLf;
    }
    return text;
}

// A "[n]" line opens message n. Following non-blank lines are joined with single spaces into a
// paragraph, and a blank line ends it. For example, "[3]", "Hello", "world", "", "Bye" give
// message 3 the text "Hello world\r\n\r\nBye".
std::vector<MessageSource> LoadMessages(const fs::path &file)
{
    std::vector<MessageSource> out;
    const std::vector<std::string> lines = readLines(file);
    std::vector<std::string> paragraph;
    std::vector<std::string> paragraphs;
    auto endParagraph = [&] {
        if (!paragraph.empty())
            paragraphs.push_back(joined(paragraph, " "));
        paragraph.clear();
    };
    // Finishes the message currently open (out.back()). It runs before each new header and once
    // after the last line.
    auto endMessage = [&] {
        endParagraph();
        if (!out.empty())
            out.back().text = joined(paragraphs, std::string(kCrLf) + kCrLf);
        paragraphs.clear();
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::string t = trimmed(lines[i]);
        // Comment lines are skipped without ending the paragraph they fall in.
        if (!t.empty() && t[0] == '#')
            continue;
        // "[]" is too short to be a header, so it falls through as text.
        if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
            endMessage();
            MessageSource m;
            m.number = wholeNumber(file, n, t.substr(1, t.size() - 2));
            if (m.number < 1)
                fail(file, n, "message numbers are positive");
            for (const MessageSource &o : out)
                if (o.number == m.number)
                    fail(file, n, "message " + std::to_string(m.number) + " is given twice");
            out.push_back(m);
            continue;
        }
        if (t.empty()) {
            endParagraph();
            continue;
        }
        if (out.empty())
            fail(file, n, "text before the first [number]");
        paragraph.push_back(t);
    }
    endMessage();
    return out;
}

// ---- Everything --------------------------------------------------------

FactorySource LoadFactorySource(const fs::path &dir)
{
    FactorySource src;
    const fs::path listFile = dir / "instruments" / "InstList.txt";
    const std::vector<std::string> lines = readLines(listFile);
    std::set<int> ids;
    std::set<std::string> names;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (skippable(lines[i]))
            continue;
        InstrumentSource inst = LoadInstrument(dir / "instruments" / (trimmed(lines[i]) + ".txt"));
        if (!ids.insert(inst.id()).second || !names.insert(LowerCase(inst.name())).second)
            fail(listFile, static_cast<int>(i) + 1, "identifier or name of \"" + inst.stem + "\" is used twice");
        src.instruments.push_back(std::move(inst));
    }
    src.formulas = LoadFormulas(dir / "formulas.txt");
    src.patches = LoadPatches(dir / "patches.txt");
    src.messages = LoadMessages(dir / "messages.txt");
    return src;
}

// Example: "\dat\qxmsg_1.bmi" becomes "Dat/qxmsg_1.bmi". With no backslash, rfind gives npos and
// npos + 1 wraps to 0, so the whole text is used.
fs::path MessageFile(const std::string &programPath)
{
    // "\dat\qxmsg_1.bmi" and the like: the program folder's "Dat" folder.
    fs::path rel("Dat");
    rel /= programPath.substr(programPath.rfind('\\') + 1);
    return rel;
}

std::vector<fs::path> WriteProgramData(const FactorySource &src, const fs::path &programDir)
{
    std::vector<fs::path> written;
    auto writeBytes = [&](const fs::path &relative, const std::string &bytes) {
        const fs::path file = programDir / relative;
        fs::create_directories(file.parent_path());
        const fs::path tmp = file.string() + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out)
                throw std::runtime_error("cannot write " + tmp.string());
        }
        fs::rename(tmp, file);
        written.push_back(relative);
    };

    // The built-in password, never the machine's settings.
    const std::string password = kDefaultDataFilePassword;
    // The list and each Instr.dat go out as encrypted hex text.
    writeBytes(fs::path("Instruments") / "InstList.dat", EncryptToHexText(InstrumentListText(src), password));
    for (const InstrumentSource &inst : src.instruments) {
        const fs::path folder = fs::path("Instruments") / inst.name();
        writeBytes(folder / "Instr.dat", EncryptToHexText(InstrumentDefinitionText(inst), password));
        writeBytes(folder / "Tunings.dat", BuildTuningFile(InstrumentTunings(inst), 0));
    }
    writeBytes(fs::path("Dat") / "qxcf.dat", FormulaFileBytes(FormulaRecords(src)));
    writeBytes(fs::path("Dat") / "mil.txt", PatchListText(src));

    // The message store of message set 1; a text longer than one record goes
    // to its long-text file, and the store holds "File:" for it.
    std::vector<MessageEntry> entries;
    for (const MessageSource &m : src.messages) {
        MessageEntry e;
        e.number = std::to_string(m.number);
        // A text longer than kMessageRecordText gets its own long-text file, and its store entry
        // holds only the marker.
        if (m.text.size() > kMessageRecordText) {
            e.text = kMessageFileMarker;
            writeBytes(MessageFile(LongTextPath(m.number, kFactoryMessageSet)), BuildLongTextFile(m.text));
        } else {
            e.text = m.text;
        }
        entries.push_back(e);
    }
    // The store is written after all long-text files, so the files list it as the last entry.
    writeBytes(MessageFile(MessageStorePath(kFactoryMessageSet)), BuildMessageStore(entries));
    return written;
}

} // namespace qx::factory

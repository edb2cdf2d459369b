/*
 * Builds the instruments, chords and chord-data tables that the voicing tests search, then fills
 * the search inputs and runs the generator. Pitches are MIDI numbers read from note names, and
 * interval labels become semitones. Each string's table lists, in rising fret order, every fret
 * whose pitch class matches a chord interval, labelled with the first matching interval; on the
 * bass strings the added bass pitch is labelled "/x". A Rig holds the instrument, chord and capo
 * together with the tables built from them, and refresh must run again after any of them changes.
 */
#include "voicingtest.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace qx::test {

// Letter, then any number of '#' or 'b', then the octave, with C4 = 60: "E2" gives 4 + 12·3 = 40
// and "Bb3" gives 10 + 12·4 = 58. An unknown letter makes map::at throw, and a missing octave
// makes stoi throw.
int midiOf(const std::string &name)
{
    static const std::map<char, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    int pc = letters.at(name.at(0));
    size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i)
        pc += name[i] == '#' ? 1 : -1;
    const int octave = std::stoi(name.substr(i));
    return 12 * (octave + 1) + pc;
}

// Labels past the octave keep their full size ("13" is 21), so callers reduce with % 12, which
// gives 9, the same as "6". Any label outside the table, "X" among them, makes at throw, which is
// why makeCase skips "X".
int semitonesOf(const std::string &label)
{
    static const std::map<std::string, int> table{
        {"1", 0},  {"b2", 1},  {"2", 2},    {"#2", 3},  {"b3", 3},   {"3", 4},    {"4", 5},  {"#4", 6}, {"b5", 6},
        {"5", 7},  {"#5", 8},  {"b6", 8},   {"6", 9},   {"bb7", 9},  {"b7", 10},  {"7", 11}, {"8", 12}, {"b9", 13},
        {"9", 14}, {"#9", 15}, {"b11", 16}, {"11", 17}, {"#11", 18}, {"b13", 20}, {"13", 21}};
    return table.at(label);
}

// Names run from the highest-numbered string down, so the last name is string 1: for the guitar,
// string 6 is E2 (40) and string 1 is E4 (64). Entry 0 of open is left unused.
TestInstrument instrument(const std::string &tuning, int frets, int bassStrings)
{
    std::istringstream in(tuning);
    std::vector<std::string> names;
    for (std::string n; in >> n;)
        names.push_back(n);
    TestInstrument t;
    t.strings = static_cast<int>(names.size());
    t.open.assign(static_cast<size_t>(t.strings) + 1, 0);
    for (int k = 0; k < t.strings; ++k)
        t.open[static_cast<size_t>(t.strings - k)] = midiOf(names[static_cast<size_t>(k)]);
    t.frets = frets;
    t.bassStrings = bassStrings;
    return t;
}

TestInstrument guitar()
{
    return instrument("E2 A2 D3 G3 B3 E4", 22, 2);
}

TestInstrument ukulele()
{
    return instrument("G4 C4 E4 A4", 18, 1);
}

TestInstrument banjo5()
{
    // String 5's listed pitch is what it sounds at its first fret, because chordTables uses open +
    // f − firstFret.
    TestInstrument t = instrument("G4 D3 G3 B3 D4", 22, 2);
    t.firstFret[5] = 5;
    return t;
}

TestChord chord(const std::string &root, const std::string &intervals, const std::string &optional)
{
    TestChord c;
    // The root is the pitch class of the name in octave 4, and the double modulo keeps it in 0..11
    // even for flats below C.
    c.root = ((midiOf(root + "4") % 12) + 12) % 12;
    std::string item;
    for (std::istringstream in(intervals); std::getline(in, item, ':');)
        c.intervals.push_back(item);
    c.optional = optional;
    return c;
}

// A stable sort by open pitch, so equal pitches keep the lower string number first, and entries
// are 1-based. Ukulele G4 C4 E4 A4 (strings 4..1 at 67, 60, 64, 69) gives the order 3, 2, 4, 1.
StringTable lowToHigh(const TestInstrument &inst)
{
    StringTable order{};
    std::vector<int> strings;
    for (int s = 1; s <= inst.strings; ++s)
        strings.push_back(s);
    std::stable_sort(strings.begin(), strings.end(), [&](int a, int b) {
        return inst.open[static_cast<size_t>(a)] < inst.open[static_cast<size_t>(b)];
    });
    for (size_t j = 0; j < strings.size(); ++j)
        order[j + 1] = static_cast<int16_t>(strings[j]);
    return order;
}

ChordDataTables chordTables(const TestInstrument &inst, const TestChord &c, const StringTable &capo)
{
    ChordDataTables t;
    const StringTable order = lowToHigh(inst);
    const bool bass = !c.bassLabel.empty();
    bool bassIsChordTone = false;
    for (const std::string &l : c.intervals)
        bassIsChordTone = bassIsChordTone || (bass && semitonesOf(l) % 12 == c.bassPitch);
    for (int s = 1; s <= inst.strings; ++s) {
        const auto si = static_cast<size_t>(s);
        t.clearString(s);
        bool bassString = false;
        // The bass strings are the lowest-pitched bassStrings strings, not the highest-numbered
        // ones.
        for (int j = 1; j <= inst.bassStrings; ++j)
            bassString = bassString || order[static_cast<size_t>(j)] == s;
        for (int f = inst.firstFret[si]; f <= inst.frets; ++f) {
            // Frets below the capo are skipped, while the capo fret itself is listed.
            if (f < capo[si])
                continue;
            // Pitch class relative to the root: guitar string 5 (A2 = 45) at fret 3 with root C
            // gives 48 % 12 = 0, so the label is "1".
            const int pc = (((inst.open[si] + f - inst.firstFret[si]) - c.root) % 12 + 12) % 12;
            std::string label;
            for (const std::string &l : c.intervals)
                if (semitonesOf(l) % 12 == pc) {
                    label = l;
                    break;
                }
            // On a bass string the added bass pitch takes the "/x" label even when it is also a
            // chord tone. Off the bass strings, frets with no matching interval are dropped.
            const bool isBass = bass && pc == c.bassPitch;
            if (isBass && bassString)
                label = "/" + c.bassLabel;
            else if (label.empty())
                continue;
            // The count is raised first, so entries start at index 1.
            const auto n = static_cast<size_t>(++t.ChordDataCount[si]);
            t.ChordDataFret[si][n] = std::to_string(f);
            t.ChordDataLabel[si][n] = label;
        }
    }
    return t;
}

void Rig::refresh()
{
    // New tables on each call, with the inputs pointing at them. FormulaSelected is reset to true
    // here, so any change to it must come after refresh.
    tables = std::make_shared<ChordDataTables>(chordTables(inst, chordTones, capo));
    in.ChordData = tables.get();
    in.NumStrings = static_cast<int16_t>(inst.strings);
    in.EffectiveCapo = capo;
    in.StringFirstFret = inst.firstFret;
    in.FormulaSelected = true;
    in.FretboardIntervals = chordTones.intervals;
    in.FormulaIntervals.clear();
    for (size_t k = 0; k < chordTones.intervals.size(); ++k)
        in.FormulaIntervals += (k ? ":" : "") + chordTones.intervals[k];
    in.OptionalIntervals = chordTones.optional;
    in.AddedBassActive = !chordTones.bassLabel.empty();
    in.BassStringCount = static_cast<int16_t>(inst.bassStrings);
    in.LowToHighStrings = lowToHigh(inst);
}

Rig setup(const TestInstrument &inst, const TestChord &c, int firstFret, int span, int hi, int lo)
{
    Rig s;
    s.inst = inst;
    s.chordTones = c;
    s.in.FirstFret = static_cast<int16_t>(firstFret);
    s.in.Span = static_cast<int16_t>(span);
    // hi = 0 means the top string, that is, the instrument's string count.
    s.in.HighString = static_cast<int16_t>(hi ? hi : inst.strings);
    s.in.LowString = static_cast<int16_t>(lo);
    s.refresh();
    return s;
}

std::vector<std::string> Outputs::list() const
{
    std::vector<std::string> out;
    // Reads slots 1 to VoicingCount only, so any slots past the count are not listed.
    for (int32_t k = 1; k <= voicings.VoicingCount; ++k)
        out.push_back(store.read(k).Voicing.trimmed());
    return out;
}

std::vector<std::string> Outputs::intervals() const
{
    std::vector<std::string> out;
    for (int32_t k = 1; k <= voicings.VoicingCount; ++k)
        out.push_back(store.read(k).IntervalsShown.trimmed());
    return out;
}

void generate(const VoicingSearchInputs &in, Outputs &run)
{
    GenerateVoicings(in, run.results, SearchHooks{});
}

} // namespace qx::test

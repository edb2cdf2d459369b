// Music theory the factory tests check the data against, written here on
// its own: interval names and their sizes, note names and MIDI numbers,
// octave marks, and the pitch-slot encoding of an interval list.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qx::test::theory {

// Semitones of each degree of the major scale above its root.
inline int majorDegreeSemitones(int degree)
{
    static const int steps[7] = {0, 2, 4, 5, 7, 9, 11};
    return steps[(degree - 1) % 7] + 12 * ((degree - 1) / 7);
}

// The interval names the program knows (37), with their size in semitones:
// the major scale's degree raised by each "#" and lowered by each "b".
inline const std::map<std::string, int> &intervalNames()
{
    static const std::map<std::string, int> names = [] {
        const char *list[] = {"1",  "#1",  "b2",  "2",  "#2",  "b3",  "3",  "#3",  "b4",  "4",  "#4", "b5", "5",
                              "#5", "b6",  "6",   "#6", "bb7", "b7",  "7",  "#7",  "8",   "b9", "9",  "#9", "b10",
                              "10", "#10", "b11", "11", "#11", "b12", "12", "#12", "b13", "13", "#13"};
        std::map<std::string, int> m;
        for (const char *n : list) {
            std::string s(n);
            int acc = 0;
            while (!s.empty() && (s[0] == '#' || s[0] == 'b')) {
                acc += s[0] == '#' ? 1 : -1;
                s.erase(0, 1);
            }
            m[n] = majorDegreeSemitones(std::stoi(s)) + acc;
        }
        return m;
    }();
    return names;
}

inline std::optional<int> semitones(const std::string &name)
{
    const auto it = intervalNames().find(name);
    if (it == intervalNames().end())
        return std::nullopt;
    return it->second;
}

// The degree number of an interval name ("b13" is 13).
inline int degreeOf(const std::string &name)
{
    std::string s = name;
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '#' || c == 'b'; }), s.end());
    return std::stoi(s);
}

inline std::vector<std::string> splitList(const std::string &list)
{
    std::vector<std::string> out;
    if (list.empty())
        return out;
    size_t start = 0;
    for (;;) {
        const size_t p = list.find(':', start);
        out.push_back(list.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            return out;
        start = p + 1;
    }
}

inline std::string joinList(const std::vector<std::string> &items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ":" : "") + items[i];
    return out;
}

// Pitch slots within one octave: semitones above the root folded into the
// octave, plus one; the octave itself folds onto the root, while "#7" keeps
// a slot of its own (13).
inline std::string encodingOf(const std::vector<std::string> &names)
{
    std::set<int> slotSet;
    for (const std::string &n : names) {
        const auto st = semitones(n);
        if (!st)
            continue;
        slotSet.insert(n == "#7" ? 13 : *st % 12 + 1);
    }
    std::string out;
    for (int s : slotSet)
        out += std::to_string(s);
    return out;
}

inline std::set<int> pitchClasses(const std::vector<std::string> &names)
{
    std::set<int> pcs;
    for (const std::string &n : names)
        pcs.insert(*semitones(n) % 12);
    return pcs;
}

// Pitch class of a note name ("C" 0, "F#" 6, "Bb" 10, "B#" 0).
inline std::optional<int> pitchClassOfName(const std::string &name)
{
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    if (name.empty() || name[0] < 'A' || name[0] > 'G')
        return std::nullopt;
    int pc = letters[name[0] - 'A'];
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] == '#')
            ++pc;
        else if (name[i] == 'b')
            --pc;
        else
            return std::nullopt;
    }
    return ((pc % 12) + 12) % 12;
}

// The note an interval spells above a root: the letter its degree reaches,
// with the accidentals its size needs ("Eb" and "b7" give "Db", "E" and
// "#5" give "B#").
inline std::string noteAbove(const std::string &root, const std::string &interval)
{
    static const std::string letters = "CDEFGAB";
    static const int natural[7] = {0, 2, 4, 5, 7, 9, 11};
    const int rootLetter = static_cast<int>(letters.find(root[0]));
    const int letter = (rootLetter + degreeOf(interval) - 1) % 7;
    const int pc = (*pitchClassOfName(root) + *semitones(interval)) % 12;
    int accidental = ((pc - natural[letter]) % 12 + 12) % 12;
    if (accidental > 6)
        accidental -= 12;
    return letters[static_cast<size_t>(letter)] +
           std::string(static_cast<size_t>(std::abs(accidental)), accidental > 0 ? '#' : 'b');
}

// MIDI number of a note written in scientific pitch ("E2" 40, "C4" 60).
inline int midiOfScientific(const std::string &pitch)
{
    const std::string name = pitch.substr(0, pitch.size() - 1);
    const int octave = pitch.back() - '0';
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7};
    int pc = letters[name[0] - 'A'];
    for (size_t i = 1; i < name.size(); ++i)
        pc += name[i] == '#' ? 1 : -1;
    return 12 * (octave + 1) + pc;
}

// The MIDI number a note name with octave marks stands for. The marks
// count octaves from the octave of MIDI 48..59 (none there, one "'" per
// octave above, one "," per octave below) by the note's pitch, so "E," is
// 40, "E" 52 and "E'" 64.
inline std::optional<int> midiOfMarkedName(const std::string &marked)
{
    std::string name;
    int octaves = 0;
    for (char c : marked) {
        if (c == '\'')
            ++octaves;
        else if (c == ',')
            --octaves;
        else
            name += c;
    }
    const auto pc = pitchClassOfName(name);
    if (!pc)
        return std::nullopt;
    return 48 + 12 * octaves + *pc;
}

} // namespace qx::test::theory

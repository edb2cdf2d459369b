/*
 * Works out, for one string, which frets sound a tone of the chord and which dot picture and
 * caption each shows, plus the note-box parsing that finds a string's spelling row. StringDots
 * walks frets from the string's first fret to the neck's end, maps each to a spelling row, takes
 * the first chord tone that row spells, then settles bass handling, window placement and label
 * mode.
 */
#include "mainwindow/dots.h"

#include "theory/capopitch.h"
#include "foundation/numbers.h"
#include "resources/picturenames.h"

#include <algorithm>
#include <cctype>

namespace qx {

namespace {

std::string Upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool RowSpells(const SpellingRow &r, const std::string &name)
{
    // An empty name never matches, so a row's empty spellings cannot match an empty tone.
    if (name.empty())
        return false;
    return r.FarSharpName == name || r.SharpName == name || r.FarFlatName == name || r.FlatName == name ||
           r.NaturalName == name;
}

} // namespace

std::string StringNoteOfText(const std::string &text)
{
    std::string s = Trim(text);
    size_t cut = s.find('\'');
    if (cut == std::string::npos)
        cut = s.find(',');
    if (cut != std::string::npos)
        s = s.substr(0, cut);
    return Upper(Trim(s));
}

int StringNoteRow(const NoteTables &t, const std::string &note)
{
    if (note.empty())
        return 0;
    for (int k = 1; k <= 12; ++k) {
        const SpellingRow &r = t.SpellingTable[static_cast<size_t>(k)];
        // The first matching row wins; far spellings are not searched and an empty natural
        // spelling is skipped.
        if (Upper(r.FlatName) == note || (!r.NaturalName.empty() && Upper(r.NaturalName) == note) ||
            Upper(r.SharpName) == note)
            return k;
    }
    return 0;
}

std::vector<FretDot> StringDots(const NoteTables &t, const StringDotsInput &in)
{
    std::vector<FretDot> out;
    // Any missing table gives no dots at all.
    if (!in.tones || !in.toneFlags || !in.intervalCaptions || !in.noteCaptions)
        return out;
    const auto &tones = *in.tones;
    const auto &flags = *in.toneFlags;
    // Tones are 1-based, so the count is clamped to the 26 usable slots; caption rows outside
    // 0..23 read as empty.
    const int count = std::clamp(in.toneCount, 0, 26);
    const int neck = std::clamp(in.neckFrets, 0, 24);
    auto caption = [](const std::array<std::string, 24> &cells, int row) -> std::string {
        if (row < 0 || row > 23)
            return std::string();
        return cells[static_cast<size_t>(row)];
    };
    const bool windowString = in.string >= in.cgwTo && in.string <= in.cgwFrom;
    // Window frets run first..first + span - 1: first 5, span 4 gives 5..8.
    const int windowLast = in.cgwFirst + in.cgwSpan - 1;

    for (int f = std::max(0, in.firstFret); f <= neck; ++f) {
        if (f < in.effectiveCapo)
            continue;
        const int row = SoundingNote(in.pitchRow + in.firstFret, f, in.effectiveCapo, in.firstFret);
        if (row < 0 || row >= kSpellingTableSize)
            continue;
        const SpellingRow &spell = t.SpellingTable[static_cast<size_t>(row)];
        int tone = 0;
        // When two tones spell the same row, the lower index wins.
        for (int k = 1; k <= count; ++k)
            if (RowSpells(spell, tones[static_cast<size_t>(k)])) {
                tone = k;
                break;
            }
        if (tone == 0)
            continue;

        const int flag = flags[static_cast<size_t>(tone)];
        const bool plainInside = windowString && f >= in.cgwFirst && f <= windowLast;
        // With an added bass, the bass is the chord tone whose interval row is bassToneIndex, or
        // else the last tone.
        const bool isBass = in.addedBassActive && (in.bassIsChordTone ? flag == in.bassToneIndex : tone == count);
        FretDot dot;
        dot.fret = f;
        dot.label = Trim(caption(*in.intervalCaptions, flag));
        if (isBass && in.onBassString) {
            dot.prefix = "/";
            dot.picture = pictureName(plainInside ? Pic::dotAddB : Pic::htdotAddB);
            out.push_back(std::move(dot));
            continue;
        }
        if (isBass && !in.bassIsChordTone)
            continue; // the bass note sounds on the bass strings only
        bool inside = plainInside;
        // Without an added bass, the open fret and the string's first fret of a window string draw
        // as inside.
        if (!in.addedBassActive && windowString && (f == 0 || f == in.firstFret))
            inside = true;
        // A fret outside the window but at the capo is AtCapo, drawn with the full dot picture
        // like Inside.
        const DotPlace place = inside ? DotPlace::Inside : f == in.effectiveCapo ? DotPlace::AtCapo : DotPlace::Outside;
        const bool outside = place == DotPlace::Outside;
        bool noteLabel = false;
        // Mode 1 labels every dot with its note, 2 only dots not inside, 3 only inside ones; other
        // modes show interval captions.
        switch (in.labelMode) {
        case 1: noteLabel = true; break;
        case 2: noteLabel = place != DotPlace::Inside; break;
        case 3: noteLabel = place == DotPlace::Inside; break;
        default: noteLabel = false; break;
        }
        if (noteLabel)
            dot.picture =
                dotPictureName(flag == 1 ? (outside ? Pic::rhtdot : Pic::rdot) : (outside ? Pic::htdot : Pic::dot),
                               Trim(caption(*in.noteCaptions, flag)));
        else
            dot.picture = dotPictureName(outside ? Pic::htdot : Pic::dot, dot.label);
        out.push_back(std::move(dot));
    }
    return out;
}

} // namespace qx

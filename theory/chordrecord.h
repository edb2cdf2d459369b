// The stored form of one chord diagram and its 778-byte file record.
// Every field has a fixed width, so a record is copied whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// A fixed-width text: a shorter assignment is padded with blanks, a longer
// one cut. A text never assigned is empty (blanks); only its record bytes
// hold NUL characters there, as the fixed-width record always has.
template <size_t N>
class FixedText {
public:
    FixedText() { m_chars.fill(' '); }
    FixedText(std::string_view s) { assign(s); } // NOLINT: assigned like a text
    FixedText &operator=(std::string_view s)
    {
        assign(s);
        return *this;
    }
    FixedText &operator=(const std::string &s) { return *this = std::string_view(s); }
    FixedText &operator=(const char *s) { return *this = std::string_view(s); }

    void assign(std::string_view s)
    {
        const size_t n = s.size() < N ? s.size() : N;
        for (size_t i = 0; i < n; ++i)
            m_chars[i] = s[i];
        for (size_t i = n; i < N; ++i)
            m_chars[i] = ' ';
        m_assigned = true;
    }
    // The record edge: N bytes taken as they are, NUL characters included.
    void setBytes(const char *bytes)
    {
        for (size_t i = 0; i < N; ++i)
            m_chars[i] = bytes[i];
        m_assigned = true;
    }
    // The record edge: the N bytes stored; a text never assigned is N NULs.
    char byteAt(size_t i) const { return m_assigned ? m_chars[i] : '\0'; }
    std::string bytes() const { return m_assigned ? str() : std::string(N, '\0'); }

    // All N characters, padding included.
    std::string str() const { return std::string(m_chars.data(), N); }
    // Without leading and trailing blanks (NUL characters read from a
    // record stay).
    std::string trimmed() const;

    static constexpr size_t size() { return N; }
    const char *data() const { return m_chars.data(); }
    // Equal as stored.
    bool operator==(const FixedText &o) const
    {
        for (size_t i = 0; i < N; ++i)
            if (byteAt(i) != o.byteAt(i))
                return false;
        return true;
    }

private:
    std::array<char, N> m_chars;
    bool m_assigned = false;
};

template <size_t N>
std::string FixedText<N>::trimmed() const
{
    size_t b = 0, e = N;
    while (b < e && m_chars[b] == ' ')
        ++b;
    while (e > b && m_chars[e - 1] == ' ')
        --e;
    return std::string(m_chars.data() + b, e - b);
}

using Text50 = FixedText<50>;
using Text14 = FixedText<14>;
using StringInts = std::array<int16_t, 13>; // indexed by string number, 0 unused

struct ChordDiagramRecord {
    Text50 Voicing;
    Text50 Intervals;
    Text50 IntervalsShown;
    Text50 SpareText;
    Text50 TuningNames;
    Text50 TuningNotes;
    Text50 NoteNames;
    Text50 TuningName;
    Text50 ChordName;
    Text50 UserLabel1;
    Text50 UserLabel2;
    int16_t StringCount = 0;
    int16_t FretsShown = 0;
    int16_t StartFret = 0;
    int16_t VoicingNumber = 0;
    int16_t TuningIndex = 0;
    int16_t InstrumentID = 0;
    StringInts CapoPerString{};
    StringInts Capo1{};
    StringInts Capo2{};
    StringInts Capo3{};
    StringInts StringFirstFret{};
    // Reverse string order: element StringCount + 1 - s holds string s.
    StringInts StringLineWeight{};
    std::array<Text14, 2> Fingering; // element 1 holds the fingering
    std::array<Text14, 2> SpareText14;
    int16_t SpareInt1 = 0;
    int16_t SpareInt2 = 0;

    bool operator==(const ChordDiagramRecord &) const = default;
};

inline constexpr size_t kChordRecordSize = 778;

// The file record: texts one byte per character as held (a text never
// assigned as NULs), integers 16-bit little-endian; exactly kChordRecordSize
// bytes.
std::string encodeChordRecord(const ChordDiagramRecord &record);
// Reads a record from the first kChordRecordSize bytes; missing bytes read as
// zero (the bytes of a record never written come back as NUL texts and zero
// numbers).
ChordDiagramRecord decodeChordRecord(std::string_view bytes);

// ---- Voicing texts ----------------------------------------------------------
// A VoicingString holds one token per string, string N first: ":", the string
// number as one upper-case hexadecimal digit and the fret ("-1" not played,
// "0" open, at the capo or at a shortened string's first fret). Its
// IntervalString holds, token for token, ":" and the label ("X" not played).

struct TuningRecord;

// The digit of a string number: "1".."9", "A", "B", "C".
char VoicingStringDigit(int string);
// One token: ":", the string's digit, the fret text.
std::string VoicingStringToken(int string, std::string_view fret);
// The fret text of a string's token; empty when the text has no such token.
std::string VoicingStringFret(std::string_view voicing, int string);
// The label of a string in an IntervalString of numStrings strings (its
// field numStrings - string + 2 when split at ":"); empty when missing.
std::string IntervalStringLabel(std::string_view intervals, int numStrings, int string);

// The open-string names of a tuning, strings 1..numStrings, each trimmed and
// preceded by ":" (the CurrentTuningNames text).
std::string TuningNamesText(const TuningRecord &tuning, int numStrings);
// The open-string MIDI notes, strings numStrings down to 1, each followed by ":".
std::string TuningNotesText(const TuningRecord &tuning, int numStrings);

} // namespace qx

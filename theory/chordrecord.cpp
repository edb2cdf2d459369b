/*
 * Serialises a chord diagram record to and from its fixed byte layout and builds small voicing,
 * interval and tuning texts. visitRecord names every field once, in file order, and both the
 * writer Out and the reader In walk it. The two directions therefore share one layout, and a field
 * added there moves every later byte in both.
 */
#include "theory/chordrecord.h"

#include "theory/voicingtext.h"
#include "foundation/fields.h"
#include "foundation/instruments.h"
#include "foundation/tunings.h"

#include <algorithm>

namespace qx {

namespace {

template <class R, class V>
void visitRecord(R &r, V &&v)
{
    // The sizes sum to 11*50 + 6*2 + 6*13*2 + 4*14 + 2*2 = 778, which is kChordRecordSize.
    v.text(r.Voicing);
    v.text(r.Intervals);
    v.text(r.IntervalsShown);
    v.text(r.SpareText);
    v.text(r.TuningNames);
    v.text(r.TuningNotes);
    v.text(r.NoteNames);
    v.text(r.TuningName);
    v.text(r.ChordName);
    v.text(r.UserLabel1);
    v.text(r.UserLabel2);
    v.i16(r.StringCount);
    v.i16(r.FretsShown);
    v.i16(r.StartFret);
    v.i16(r.VoicingNumber);
    v.i16(r.TuningIndex);
    v.i16(r.InstrumentID);
    // Each array is written whole, including its unused element 0.
    for (auto *arr : {&r.CapoPerString, &r.Capo1, &r.Capo2, &r.Capo3, &r.StringFirstFret, &r.StringLineWeight})
        for (auto &x : *arr)
            v.i16(x);
    for (auto &t : r.Fingering)
        v.text(t);
    for (auto &t : r.SpareText14)
        v.text(t);
    v.i16(r.SpareInt1);
    v.i16(r.SpareInt2);
}

struct Out {
    std::string &s;
    template <size_t N>
    void text(const FixedText<N> &t)
    {
        // byteAt yields NULs for a text never assigned.
        for (size_t i = 0; i < N; ++i)
            s.push_back(t.byteAt(i));
    }
    void i16(const int16_t &v)
    {
        // Little-endian two's complement: -2 is 0xFFFE, written as FE then FF.
        const auto u = static_cast<uint16_t>(v);
        s.push_back(static_cast<char>(u & 0xFF));
        s.push_back(static_cast<char>(u >> 8));
    }
};

struct In {
    std::string_view s;
    size_t pos = 0;
    // A read past the end gives NUL, so a short buffer decodes as NUL texts and zero numbers.
    char at(size_t i) const { return i < s.size() ? s[i] : '\0'; }
    template <size_t N>
    void text(FixedText<N> &t)
    {
        char bytes[N];
        for (size_t i = 0; i < N; ++i)
            bytes[i] = at(pos + i);
        // setBytes marks the text assigned, so a decoded text encodes back to the same bytes, NULs
        // included.
        t.setBytes(bytes);
        pos += N;
    }
    void i16(int16_t &v)
    {
        const auto lo = static_cast<unsigned char>(at(pos)), hi = static_cast<unsigned char>(at(pos + 1));
        // FE FF reads as 0xFFFE and casts back to -2.
        v = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
        pos += 2;
    }
};

} // namespace

std::string encodeChordRecord(const ChordDiagramRecord &record)
{
    std::string s;
    s.reserve(kChordRecordSize);
    Out o{s};
    visitRecord(record, o);
    return s;
}

ChordDiagramRecord decodeChordRecord(std::string_view bytes)
{
    ChordDiagramRecord r;
    // Bytes past kChordRecordSize are ignored.
    In in{bytes.substr(0, kChordRecordSize)};
    visitRecord(r, in);
    return r;
}

} // namespace qx

namespace qx {

char VoicingStringDigit(int string)
{
    return HexDigitOf(string);
}

std::string VoicingStringToken(int string, std::string_view fret)
{
    // String 11 with fret "5" gives ":B5".
    std::string t{':', VoicingStringDigit(string)};
    t.append(fret);
    return t;
}

std::string VoicingStringFret(std::string_view voicing, int string)
{
    const char key[2] = {':', VoicingStringDigit(string)};
    // Only the first ":" plus digit match counts, and a voicing without a leading ":" has no match
    // for its first token; ":3-1:2" with string 3 gives "-1".
    const size_t at = voicing.find(std::string_view(key, 2));
    if (at == std::string_view::npos)
        return {};
    const size_t from = at + 2;
    const size_t end = voicing.find(':', from);
    // A last token without a closing ":" is read to the end.
    return std::string(voicing.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

std::string IntervalStringLabel(std::string_view intervals, int numStrings, int string)
{
    // With 6 strings, string 6 is field 2 and string 1 is field 7; field 1 is the empty text
    // before the leading ":".
    return GetField(intervals, numStrings - string + 2, ":");
}

std::string TuningNamesText(const TuningRecord &tuning, int numStrings)
{
    std::string t;
    // Strings beyond kMaxStrings are left out.
    for (int s = 1; s <= numStrings && s <= kMaxStrings; ++s) {
        t.push_back(':');
        t += Trim(tuning.NoteNames[static_cast<size_t>(s)]);
    }
    return t;
}

std::string TuningNotesText(const TuningRecord &tuning, int numStrings)
{
    std::string t;
    // Highest string first: notes 64 on string 6 and 40 on string 1 give "64:...:40:".
    for (int s = std::min(numStrings, kMaxStrings); s >= 1; --s) {
        t += std::to_string(tuning.Notes[static_cast<size_t>(s)]);
        t.push_back(':');
    }
    return t;
}

} // namespace qx

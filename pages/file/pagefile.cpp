/*
 * Stores and loads chord pages, the lists of chord diagram records kept in slots 1..count with
 * slot 0 unused. Saving turns the page into tagged text, with a kind 2, a version, a tag 5 count,
 * one block per chord opened by tag 2 and a closing 999; it then passes that text through a
 * FieldStreamWriter seeded from the context and writes it atomically. Reading goes back through a
 * FieldStreamReader with the same seed. The current format is decoded tag by tag and checked chord
 * by chord. Two older versions are read as fixed rows and have their tuning converted.
 * ReadEChordPage and SaveEChordPage drive a PageModel through these steps: they report with
 * dialogs and save again a page that was upgraded or read from an old version.
 */
#include "pages/file/pagefile.h"

#include "theory/voicing.h"

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/instruments.h"
#include "foundation/numbers.h"
#include "foundation/scrambler.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "theory/notetables.h"
#include "theory/voicing.h"

#include <chrono>
#include <optional>

namespace qx {

namespace {

constexpr char kEsc = '\x1b';
// The most strings a chord's per-string arrays are written or read for. Entries 1..12 are used.
constexpr int kPageMaxStrings = 12;

// Lets the event loop run about every 25 ms of work, not per pair.
class Yielder {
public:
    explicit Yielder(PageProgress &p) : m_progress(p), m_last(std::chrono::steady_clock::now()) {}
    void tick()
    {
        // The clock is only read on every 32nd call, and the event loop only runs once 25 ms have
        // passed since the last run.
        if (++m_ticks % 32 != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last >= std::chrono::milliseconds(25)) {
            m_progress.yield();
            m_last = std::chrono::steady_clock::now();
        }
    }

private:
    PageProgress &m_progress;
    std::chrono::steady_clock::time_point m_last;
    unsigned m_ticks = 0;
};

// Text as stored: NUL characters removed, blanks trimmed at both ends.
std::string cleanText(std::string_view raw)
{
    return Trim(RemoveChars(raw, std::string_view("\0", 1)));
}

// "," and "]" would end a field early: escaped with ESC, and ESC itself.
std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Example: "C,E]" becomes C ESC c E ESC b, so neither "," nor "]" appears in the field.
    for (char c : text) {
        if (c == kEsc)
            out += "\x1b"
                   "e";
        else if (c == ',')
            out += "\x1b"
                   "c";
        else if (c == ']')
            out += "\x1b"
                   "b";
        else
            out += c;
    }
    return out;
}

std::string unescapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An ESC followed by anything but e, c or b, or at the very end, is copied as it is.
        if (text[i] == kEsc && i + 1 < text.size()) {
            const char k = text[i + 1];
            if (k == 'e' || k == 'c' || k == 'b') {
                out += k == 'e' ? kEsc : (k == 'c' ? ',' : ']');
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The leading number of a text as a 16-bit integer; nullopt when out of range.
std::optional<int16_t> numeric(std::string_view text)
{
    double v = 0;
    try {
        v = Val(text);
    } catch (const RuntimeError &) {
        return std::nullopt; // beyond any real number
    }
    // The margins of one half let values that round into range through. Example: -32768.5 rounds
    // to the even -32768 and is kept, while 32767.5 rounds to 32768 and is refused by the second
    // check.
    if (!(v >= -32768.5 && v <= 32767.5))
        return std::nullopt;
    const double r = RoundHalfEven(v);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<int16_t>(r);
}

void putPair(std::string &out, int tag, std::string_view value)
{
    // Each pair is " tag,value,". An empty value is written as one blank, which the reader's Trim
    // turns back into empty text.
    out += " " + std::to_string(tag) + ",";
    if (value.empty())
        out += " ,";
    else {
        out.append(value);
        out += ',';
    }
}

// A text field: stored back without its blanks and NULs, written escaped.
template <size_t N>
void putText(std::string &out, int tag, FixedText<N> &field, bool storeBack)
{
    // All N characters of the fixed field are read, NULs are removed and the result is trimmed.
    // With storeBack the record keeps that cleaned text too.
    const std::string text = cleanText(std::string_view(field.data(), N));
    if (storeBack)
        field = text;
    putPair(out, tag, escapeText(text));
}

void putNumber(std::string &out, int tag, int16_t v)
{
    putPair(out, tag, std::to_string(v));
}

void putStrings(std::string &out, int tag, const StringInts &values, int strings)
{
    // One pair "s:value" per string from 1 up. Example: three strings at tag 24 write " 24,1:0,
    // 24,2:0, 24,3:0," when all values are 0.
    for (int s = 1; s <= strings; ++s)
        putPair(out, tag, std::to_string(s) + ":" + std::to_string(values[static_cast<size_t>(s)]));
}

int clampStrings(int16_t n)
{
    // A negative string count writes no per-string pairs, and a count above 12 writes only 12.
    return n < 0 ? 0 : (n > kPageMaxStrings ? kPageMaxStrings : n);
}

void putChord(std::string &out, ChordDiagramRecord &c, int16_t n)
{
    // The tag 2 pair must come first: the reader starts a new chord at each tag 2, and the other
    // tags may follow in any order.
    putNumber(out, 2, n);
    putText(out, 6, c.Voicing, true);
    putText(out, 8, c.IntervalsShown, true);
    putText(out, 7, c.Intervals, true);
    {
        // The octave mark "," is written "*" in the tuning names.
        std::string names = ReplaceAll(cleanText(std::string_view(c.TuningNames.data(), 50)), ",", "*");
        putPair(out, 10, escapeText(names));
    }
    putText(out, 11, c.TuningNotes, true);
    putText(out, 12, c.NoteNames, true);
    putText(out, 9, c.SpareText, true);
    putText(out, 14, c.ChordName, true);
    putNumber(out, 19, c.StartFret);
    putNumber(out, 20, c.VoicingNumber);
    putNumber(out, 18, c.FretsShown);
    putNumber(out, 17, c.StringCount);
    putNumber(out, 21, c.TuningIndex);
    putText(out, 13, c.TuningName, false);
    // The per-string pairs follow the clamped string count, not the stored one.
    const int strings = clampStrings(c.StringCount);
    putStrings(out, 24, c.Capo1, strings);
    putStrings(out, 25, c.Capo2, strings);
    putStrings(out, 26, c.Capo3, strings);
    putStrings(out, 23, c.CapoPerString, strings);
    putStrings(out, 28, c.StringFirstFret, strings);
    putStrings(out, 30, c.StringLineWeight, strings);
    putText(out, 15, c.UserLabel1, false);
    putText(out, 16, c.UserLabel2, false);
    putText(out, 31, c.Fingering[1], true);
    putNumber(out, 22, c.InstrumentID);
}

int16_t boundedCount(const std::vector<ChordDiagramRecord> &page, int16_t count)
{
    // Slot 0 holds no chord, so a page of size n holds n - 1. Example: a page of size 4 with a
    // count of 10 gives 3. A negative count or an empty page gives 0.
    if (count < 0 || page.empty())
        return 0;
    const size_t held = page.size() - 1;
    return static_cast<int16_t>(static_cast<size_t>(count) > held ? held : static_cast<size_t>(count));
}

std::string pageSeed(FoundationContext &ctx)
{
    // The writer and every reader in this file take this same seed text.
    return ctx.scramblerSeedText();
}

StringInts *stringArray(ChordDiagramRecord &c, int tag)
{
    // nullptr means the tag is not a per-string field, so decodeTagged goes on to try the text and
    // number tables.
    switch (tag) {
    case 23: return &c.CapoPerString;
    case 24: return &c.Capo1;
    case 25: return &c.Capo2;
    case 26: return &c.Capo3;
    case 28: return &c.StringFirstFret;
    case 30: return &c.StringLineWeight;
    default: return nullptr;
    }
}

Text50 *textField(ChordDiagramRecord &c, int tag)
{
    switch (tag) {
    case 6: return &c.Voicing;
    case 7: return &c.Intervals;
    case 8: return &c.IntervalsShown;
    case 9: return &c.SpareText;
    case 10: return &c.TuningNames;
    case 11: return &c.TuningNotes;
    case 12: return &c.NoteNames;
    case 13: return &c.TuningName;
    case 14: return &c.ChordName;
    case 15: return &c.UserLabel1;
    case 16: return &c.UserLabel2;
    default: return nullptr;
    }
}

int16_t *numberField(ChordDiagramRecord &c, int tag)
{
    switch (tag) {
    case 17: return &c.StringCount;
    case 18: return &c.FretsShown;
    case 19: return &c.StartFret;
    case 20: return &c.VoicingNumber;
    case 21: return &c.TuningIndex;
    case 22: return &c.InstrumentID;
    default: return nullptr;
    }
}

// One field of the stream and whether its terminator was there.
struct Field {
    std::string text;
    bool complete = false;
};

Field nextField(FieldStreamReader &r)
{
    Field f;
    f.text = r.get();
    // A terminator of 0 means the stream ran out inside this field, so the field is marked
    // incomplete.
    f.complete = r.lastTerminator() != 0;
    return f;
}

bool tokenFitsNeck(std::string_view text)
{
    // A token that ReadVoicingToken cannot read, or whose fret is past kMaxNeckFrets, does not
    // fit.
    const auto token = ReadVoicingToken(text);
    return token && token->fret <= kMaxNeckFrets;
}

// The generator of earlier versions wrote the unplayed strings 10 to 12
// with decimal numbers ("10-1", "11-1", "12-1"); drawing reads them as
// "A-1", "B-1", "C-1", and so does the note list with any fret.
bool decimalTokenFitsNeck(std::string_view text)
{
    // Example: "11-3" becomes "B-3", as 'A' + 1 is 'B'. A second character outside 0..2 is not one
    // of these forms.
    if (text.size() < 3 || text[0] != '1' || text[1] < '0' || text[1] > '2')
        return false;
    std::string hex(1, static_cast<char>('A' + (text[1] - '0')));
    hex += text.substr(2);
    return tokenFitsNeck(hex);
}

// Whether every fret of the voicing lies on a neck: not played (-1) or a fret
// position 0..kMaxNeckFrets. An empty voicing draws nothing and is kept.
bool voicingFitsNeck(const ChordDiagramRecord &c)
{
    // One leading and one trailing colon are removed before the text is split on the remaining
    // colons.
    const std::string text = Trim(c.Voicing.trimmed());
    std::string_view v = text;
    // Drawing stores the normalised form ("6-1:53:...:10:"): both forms read.
    if (!v.empty() && v.front() == ':')
        v.remove_prefix(1);
    if (!v.empty() && v.back() == ':')
        v.remove_suffix(1);
    if (v.empty())
        return true;
    // Every token must pass in one of the two forms; the first that fails decides.
    for (size_t at = 0;;) {
        const size_t end = v.find(':', at);
        const std::string_view token = v.substr(at, end == std::string_view::npos ? end : end - at);
        if (!tokenFitsNeck(token) && !decimalTokenFitsNeck(token))
            return false;
        if (end == std::string_view::npos)
            return true;
        at = end + 1;
    }
}

// The list is reserved once for the chords the page declares; a damaged
// count reserves no more than its bytes could hold (a chord takes at least
// two fields of two bytes).
void reservePage(std::vector<ChordDiagramRecord> &page, int16_t declared, size_t bytes)
{
    // Example: a declared count of 30000 in a 400-byte file reserves min(30000, 100) + 1 = 101
    // slots. The +1 is for slot 0.
    page.reserve(std::min<size_t>(static_cast<size_t>(std::max<int16_t>(declared, 0)), bytes / 4) + 1);
}

void finishPage(std::vector<ChordDiagramRecord> &page, int16_t &count, int16_t read)
{
    // Resizing drops any slot past the last chord counted, such as a chord started but never
    // closed.
    count = read;
    page.resize(static_cast<size_t>(read) + 1);
}

PageReadResult decodeTagged(FoundationContext &ctx, FieldStreamReader &r, size_t bytes,
                            std::vector<ChordDiagramRecord> &page, int16_t &count, PageProgress &progress,
                            bool logDamage)
{
    PageReadResult res;
    res.version = kPageVersion;
    // Slot 0 must exist, as chord() points at it until the first tag 2.
    if (page.empty())
        page.resize(1);
    const Field tag5 = nextField(r);
    const Field head = nextField(r);
    const auto headTag = numeric(tag5.text);
    const auto declared = numeric(Trim(head.text));
    // The kind and version have been read already. Next comes tag 5 with the declared count, and
    // any fault there gives an empty, damaged page.
    if (!tag5.complete || !head.complete || !headTag || *headTag != 5 || !declared || *declared < 0) {
        res.status = PageReadStatus::Damaged;
        finishPage(page, count, 0);
        return res;
    }
    reservePage(page, *declared, bytes);
    // The maximum is the declared count plus 3, and each tag 2 raises the value by one while it
    // stays below the maximum.
    progress.setMaximum(*declared + 3);
    progress.setValue(1);
    Yielder yielder(progress);
    int16_t current = 0;
    int16_t complete = 0;
    bool ended = false;
    bool damaged = false;
    // current is the chord being filled and complete is the last chord known to be whole. Fields
    // before the first tag 2 go into slot 0.
    auto chord = [&]() -> ChordDiagramRecord & { return page[static_cast<size_t>(current)]; };
    while (!r.atEnd()) {
        yielder.tick();
        const Field tagField = nextField(r);
        const auto tag = numeric(tagField.text);
        if (!tagField.complete || !tag) {
            damaged = true;
            break;
        }
        // 999 ends the page. It counts as a proper end only when the last chord's voicing fits the
        // neck, or when no chord was started.
        if (*tag == 999) {
            ended = current == 0 || voicingFitsNeck(chord());
            damaged = !ended;
            break;
        }
        const Field valueField = nextField(r);
        if (!valueField.complete) {
            damaged = true;
            break;
        }
        // A value whose terminator is missing stops the read. Trimming the value here is also what
        // turns the blank written for an empty value back into empty text.
        const std::string value = Trim(valueField.text);
        if (*tag == 2) {
            // Example: with a declared count of 3 and current = 1, only "2" is accepted. "3" or a
            // repeated "1" marks the page damaged.
            const auto n = numeric(value);
            // Chords come in page order: each block closes the one before,
            // and a chord whose voicing is off the neck is damaged.
            if (!n || *n != current + 1 || *n > *declared || (current > 0 && !voicingFitsNeck(chord()))) {
                damaged = true;
                break;
            }
            // The chord before this one is now counted as whole.
            complete = current;
            current = *n;
            // Slots are added as chords arrive, so a small reserve from a damaged count never
            // limits the read.
            if (page.size() <= static_cast<size_t>(current))
                page.resize(static_cast<size_t>(current) + 1);
            chord() = ChordDiagramRecord{};
            if (progress.maximum() > progress.value() + 1)
                progress.setValue(progress.value() + 1);
        } else if (StringInts *arr = stringArray(chord(), *tag)) {
            // The value is "string:number", and any text after a second colon is ignored. Example:
            // "4:7" sets entry 4 to 7. A string above 12 is damage, and a string of 0 or less is
            // read but not stored.
            const size_t colon = value.find(':');
            const std::string sText = value.substr(0, colon);
            std::string vText = colon == std::string::npos ? std::string() : value.substr(colon + 1);
            vText = vText.substr(0, vText.find(':'));
            const auto s = numeric(sText);
            const auto v = numeric(vText);
            if (!s || !v || *s > kPageMaxStrings) {
                damaged = true;
                break;
            }
            if (*s > 0)
                (*arr)[static_cast<size_t>(*s)] = *v;
        } else if (Text50 *text = textField(chord(), *tag)) {
            // NULs are never stored: none reaches a drawing.
            std::string t = RemoveChars(unescapeText(value), std::string_view("\0", 1));
            // Tag 10 undoes the "*" that the writer put in place of ",".
            if (*tag == 10)
                t = ReplaceAll(t, "*", ",");
            *text = t;
        } else if (int16_t *num = numberField(chord(), *tag)) {
            const auto v = numeric(value);
            // A string count outside 0..12 is damage, so the per-string arrays are never indexed
            // past 12 through it.
            if (!v || (*tag == 17 && (*v < 0 || *v > kPageMaxStrings))) {
                damaged = true;
                break;
            }
            *num = *v;
        } else if (*tag == 31) {
            chord().Fingering[1] = RemoveChars(unescapeText(value), std::string_view("\0", 1));
        }
    }
    // Without the 999 end, the last chord was never closed and is not counted.
    if (ended)
        complete = current;
    // Example: declared 3, and the stream ends after chord 2's fields. ended is false and complete
    // is 1, so the page keeps one chord and is reported damaged.
    if (damaged || !ended || complete != *declared) {
        res.status = PageReadStatus::Damaged;
        finishPage(page, count, complete);
        if (logDamage)
            LogError(ctx, "mIO", "ReadCP", ErrInvalidFileFormat, "The chord page is damaged");
        return res;
    }
    finishPage(page, count, complete);
    // Only a page read whole is upgraded. upgraded tells the caller whether a value changed.
    res.upgraded = UpgradePage(page, count, ctx.CurrentInstrument);
    return res;
}

PageReadResult decodeOld(FieldStreamReader &r, size_t bytes, const NoteTables &tables, const std::string &version,
                         std::vector<ChordDiagramRecord> &page, int16_t &count, PageProgress &progress)
{
    PageReadResult res;
    res.version = version;
    // The reader is already past the kind and the version. A damaged old page keeps the chords
    // read before the fault.
    page.resize(1);
    count = 0;
    const Field countField = nextField(r);
    const auto declared = numeric(countField.text);
    bool damaged = !countField.complete || !declared || *declared < 0;
    // Ten header fields follow the count. Only their presence is checked, and their text is not
    // used.
    for (int k = 0; k < 10 && !damaged; ++k)
        damaged = !nextField(r).complete;
    if (damaged) {
        res.status = PageReadStatus::Damaged;
        return res;
    }
    reservePage(page, *declared, bytes);
    progress.setMaximum(*declared + 3);
    progress.setValue(progress.value() + 1);
    Yielder yielder(progress);
    for (int16_t i = 1; i <= *declared; ++i) {
        yielder.tick();
        progress.setValue(progress.value() + 1);
        // Each chord is a row of 14 fields. Field 0 is not used, 1..7 are texts and 8..13 are
        // numbers. The texts are taken as they are, with no unescaping.
        Field f[14];
        for (Field &x : f)
            x = nextField(r);
        bool ok = true;
        for (const Field &x : f)
            ok = ok && x.complete;
        ChordDiagramRecord c;
        c.Voicing = f[1].text;
        c.IntervalsShown = f[2].text;
        c.Intervals = f[3].text;
        c.TuningNames = ReplaceAll(f[4].text, "*", ",");
        c.TuningNotes = f[5].text;
        c.SpareText = f[6].text;
        c.ChordName = f[7].text;
        // The number fields in row order: field 8 is StartFret and field 13 is InstrumentID.
        int16_t *numbers[] = {&c.StartFret,   &c.VoicingNumber, &c.FretsShown,
                              &c.StringCount, &c.TuningIndex,   &c.InstrumentID};
        for (int k = 0; ok && k < 6; ++k) {
            const auto v = numeric(f[8 + k].text);
            if (v)
                *numbers[k] = *v;
            ok = v.has_value();
        }
        // The first chord with a missing field, a bad number, a string count outside 0..12 or a
        // voicing off the neck stops the read. count keeps the chords before it.
        if (!ok || c.StringCount < 0 || c.StringCount > kPageMaxStrings || !voicingFitsNeck(c)) {
            res.status = PageReadStatus::Damaged;
            return res;
        }
        // Version 1.0.2 also gets its tuning names reversed.
        ConvertOldTuning(c, tables, version == "1.0.2");
        page.push_back(c);
        count = i;
    }
    return res;
}

} // namespace

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && LowerCase(text.substr(text.size() - tail.size())) == LowerCase(tail);
}

std::string WithExtension(std::string_view name, std::string_view ext)
{
    std::string out(name);
    if (!EndsWithNoCase(name, ext))
        out += ext;
    return out;
}

bool IsSinglePageName(std::string_view name)
{
    // Any "..", not only a whole "..", is refused, so "a..b" is no page name.
    if (Trim(name).empty() || name == "." || name == "..")
        return false;
    if (name.find("..") != std::string_view::npos)
        return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127)
            return false;
    }
    // Separators, and what no file name on the machines that share books holds.
    return name.find_first_of("/\\:\"*?<>|") == std::string_view::npos;
}

QString SinglePageNameReason(std::string_view name)
{
    if (IsSinglePageName(name))
        return QString();
    if (Trim(name).empty())
        return QStringLiteral("A file name may not be blank.");
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127)
            return QStringLiteral("A file name may not hold a control character (such as a tab).");
    }
    if (name.find("..") != std::string_view::npos || name == ".")
        return QStringLiteral("A file name may not hold \"..\" or be \".\": it would name a folder.");
    // Collects the forbidden characters the name holds for the message. Only ASCII characters are
    // tested.
    const QString refused = listedLetters(toQ(name), [](char32_t c) {
        return c < 0x80 && std::string_view("/\\:\"*?<>|").find(static_cast<char>(c)) != std::string_view::npos;
    });
    return QStringLiteral("A file name is one name in its folder, without a folder or a drive: it may not hold "
                          "any of / \\ : \" * ? < > |, and this one holds ") +
           refused;
}

bool IsPagePlaceholder(std::string_view bytes)
{
    // A file holding only "2" is treated as an empty page by DecodeAnyPage and by the counts, and
    // as no page by DecodePage.
    return bytes == "2" || bytes == "2\r\n";
}

std::string PagePlainText(std::vector<ChordDiagramRecord> &page, int16_t count)
{
    count = boundedCount(page, count);
    // Example: a page with no chords gives "2,4.0.0, 5,0, 999,],".
    std::string out = "2,4.0.0,";
    putNumber(out, 5, count);
    for (int16_t n = 1; n <= count; ++n)
        putChord(out, page[static_cast<size_t>(n)], n);
    out += " 999,],";
    return out;
}

std::string EncodePage(FoundationContext &ctx, std::vector<ChordDiagramRecord> &page, int16_t count)
{
    // The writer reseeds in the WholeNumber mode, the same mode each reader in this file uses.
    FieldStreamWriter w(ReseedMode::WholeNumber, pageSeed(ctx));
    const std::string plain = PagePlainText(page, count);
    // One put takes at most a 16-bit count of characters.
    for (size_t at = 0; at < plain.size(); at += kMaxFieldOperationLength)
        w.put(std::string_view(plain).substr(at, kMaxFieldOperationLength));
    return w.bytes();
}

bool SaveCP(FoundationContext &ctx, const std::filesystem::path &path, std::vector<ChordDiagramRecord> &page,
            int16_t count, PageProgress &progress)
{
    count = boundedCount(page, count);
    // A page with no chords still gets a maximum of 1.
    progress.setMaximum(count > 0 ? count : 1);
    progress.setValue(0);
    progress.setVisible(true);
    std::string error;
    bool ok = false;
    try {
        const std::string bytes = EncodePage(ctx, page, count);
        progress.setValue(count);
        // saveAtomically reports its own failure text. When it gives none, the standard text for
        // the error number is logged.
        ok = saveAtomically(path, bytes, &error);
        if (!ok)
            LogError(ctx, "mIO", "SaveCP", ErrPathFileAccess, error.empty() ? ErrorText(ErrPathFileAccess) : error);
    } catch (const RuntimeError &e) {
        LogError(ctx, "mIO", "SaveCP", e.number(), e.description());
    }
    progress.setVisible(false);
    progress.setValue(0);
    return ok;
}

namespace {

PageReadResult decodeCurrent(FoundationContext &ctx, const std::string &bytes, std::vector<ChordDiagramRecord> &page,
                             int16_t &count, PageProgress &progress, bool logDamage)
{
    PageReadResult res;
    // Every early return below reports NotAPage and leaves the page untouched.
    res.status = PageReadStatus::NotAPage;
    if (IsPagePlaceholder(bytes))
        return res;
    FieldStreamReader r(bytes, ReseedMode::WholeNumber, pageSeed(ctx));
    const Field kind = nextField(r);
    const auto k = numeric(kind.text);
    if (!kind.complete || !k || *k != 2)
        return res;
    const Field version = nextField(r);
    res.version = version.text;
    // Only the exact current version text is decoded here. Older versions go through decodeAny.
    if (!version.complete || version.text != kPageVersion)
        return res;
    return decodeTagged(ctx, r, bytes.size(), page, count, progress, logDamage);
}

PageReadResult decodeAny(FoundationContext &ctx, const NoteTables &tables, const std::string &bytes,
                         std::vector<ChordDiagramRecord> &page, int16_t &count, PageProgress &progress, bool logDamage)
{
    PageReadResult res;
    // Unlike decodeCurrent, the placeholder reads here as an empty page, with the status left at
    // its default.
    if (IsPagePlaceholder(bytes)) {
        page.resize(1);
        count = 0;
        return res;
    }
    FieldStreamReader r(bytes, ReseedMode::WholeNumber, pageSeed(ctx));
    const Field first = nextField(r);
    const Field version = nextField(r);
    res.version = version.text;
    // Only the completeness of the first field is checked here. The current version is decoded
    // again from the start by decodeCurrent, which checks for kind 2, while old versions go on
    // with this reader.
    if (first.complete && version.complete) {
        if (version.text == kPageVersion)
            return decodeCurrent(ctx, bytes, page, count, progress, logDamage);
        if (version.text == "1.0.1" || version.text == "1.0.2")
            return decodeOld(r, bytes.size(), tables, version.text, page, count, progress);
    }
    res.status = PageReadStatus::NotAPage;
    return res;
}

} // namespace

PageReadResult DecodePage(FoundationContext &ctx, const std::string &bytes, std::vector<ChordDiagramRecord> &page,
                          int16_t &count, PageProgress &progress)
{
    return decodeCurrent(ctx, bytes, page, count, progress, true);
}

PageReadResult ReadCP(FoundationContext &ctx, const std::filesystem::path &path, std::vector<ChordDiagramRecord> &page,
                      int16_t &count, PageProgress &progress)
{
    std::string bytes;
    PageReadResult res;
    if (!readWholeFile(path, bytes)) {
        res.status = PageReadStatus::NotAPage;
        progress.setVisible(false);
        return res;
    }
    res = DecodePage(ctx, bytes, page, count, progress);
    progress.setVisible(false);
    return res;
}

PageReadResult DecodeAnyPage(FoundationContext &ctx, const NoteTables &tables, const std::string &bytes,
                             std::vector<ChordDiagramRecord> &page, int16_t &count, PageProgress &progress)
{
    return decodeAny(ctx, tables, bytes, page, count, progress, true);
}

std::string ListedChordCount(FoundationContext &ctx, const NoteTables &tables, const std::filesystem::path &path)
{
    std::string bytes;
    bool cut = false;
    // A head cut short at kListedPageBytes falls back to the declared count, without decoding the
    // page.
    if (!readFileHead(path, bytes, kListedPageBytes, cut))
        return std::string();
    if (IsPagePlaceholder(bytes))
        return std::string();
    // Beyond what a page of 32767 chords holds: the head's count only.
    if (cut)
        return GetChordPageCount(ctx, path);
    std::vector<ChordDiagramRecord> page(1);
    int16_t count = 0;
    PageProgress none;
    // A throwaway page and a default progress are used, and damage is not logged, so listing many
    // files neither touches the open page nor fills the error log.
    const PageReadResult res = decodeAny(ctx, tables, bytes, page, count, none, false);
    switch (res.status) {
    case PageReadStatus::Read: return std::to_string(count);
    case PageReadStatus::Damaged: return "damaged";
    case PageReadStatus::NotAPage: break;
    }
    return std::string();
}

std::string GetChordPageCount(FoundationContext &ctx, const std::filesystem::path &path)
{
    std::string bytes;
    bool cut = false;
    // The count sits in the first few fields.
    if (!readFileHead(path, bytes, 4096, cut) || IsPagePlaceholder(bytes))
        return std::string();
    FieldStreamReader r(bytes, ReseedMode::WholeNumber, pageSeed(ctx));
    r.get();
    // The first field, the kind, is skipped. For old versions the next field is the count itself,
    // and for the current version it is tag 5 and its value.
    const std::string version = r.get();
    if (version == "1.0.1" || version == "1.0.2")
        return r.get();
    if (version == kPageVersion) {
        const std::string tag = r.get();
        const std::string value = r.get();
        const auto t = numeric(tag);
        return t && *t == 5 ? value : std::string("???");
    }
    return std::string();
}

bool UpgradePage(std::vector<ChordDiagramRecord> &page, int16_t count, std::string_view currentInstrument)
{
    bool changed = false;
    const std::string instrument = LowerCase(currentInstrument);
    count = boundedCount(page, count);
    for (int16_t n = 1; n <= count; ++n) {
        ChordDiagramRecord &c = page[static_cast<size_t>(n)];
        // A first entry of 1 in StringFirstFret clears all 12 entries.
        if (c.StringFirstFret[1] == 1) {
            for (int s = 1; s <= kPageMaxStrings; ++s)
                c.StringFirstFret[static_cast<size_t>(s)] = 0;
            changed = true;
        }
        switch (c.InstrumentID) {
        case 0:
            // InstrumentID 0 becomes 31 for five strings. Otherwise it becomes 12 when the current
            // instrument's name contains "12", and 16 when it does not. The name is lower-cased,
            // so the "plectrum" test below ignores case too.
            c.InstrumentID = c.StringCount == 5 ? 31 : (instrument.find("12") != std::string::npos ? 12 : 16);
            changed = true;
            break;
        case 10:
            if (instrument.find("plectrum") != std::string::npos) {
                c.InstrumentID = 11;
                changed = true;
            }
            break;
        case 20:
            if (c.StringFirstFret[5] == 6) {
                c.StringFirstFret[5] = 5;
                changed = true;
            }
            break;
        default: break;
        }
    }
    return changed;
}

void ConvertOldTuning(ChordDiagramRecord &chord, const NoteTables &tables, bool reverseNames)
{
    // The names are made to end in one colon, with no leading one, before fields are taken from
    // them.
    std::string names = Trim(chord.TuningNames.trimmed());
    if (!names.empty() && names.front() == ':')
        names.erase(0, 1);
    if (names.empty() || names.back() != ':')
        names += ':';
    std::string notes;
    std::string reversed;
    // Strings are walked from the last one down. Empty names are skipped, and a name not found in
    // NoteTable adds no note, so the notes can be fewer than the strings.
    for (int m = chord.StringCount; m >= 1; --m) {
        const std::string name = GetField(names, m, ":");
        reversed += ":" + name;
        if (name.empty())
            continue;
        for (const NoteEntry &e : tables.NoteTable) {
            if (e.NoteName == name) {
                notes += std::to_string(e.NoteNumber) + ":";
                break;
            }
        }
    }
    chord.TuningNotes = Trim(notes);
    if (reverseNames)
        chord.TuningNames = Trim(reversed);
}

void ResetVoicingID(std::vector<ChordDiagramRecord> &page)
{
    const size_t last = page.empty() ? 0 : page.size() - 1;
    // Numbers are cleared first, so every chord name is renumbered from scratch.
    for (size_t j = 1; j <= last; ++j)
        page[j].VoicingNumber = 0;
    // Example: names A, B, A, A give 1, 0, 2, 3. A chord name found only once keeps 0.
    for (size_t j = 1; j <= last; ++j) {
        int16_t counter = 1;
        for (size_t k = j + 1; k <= last; ++k) {
            if (!(page[k].ChordName == page[j].ChordName))
                continue;
            if (page[j].VoicingNumber == 0)
                page[j].VoicingNumber = 1;
            if (page[k].VoicingNumber == 0) {
                ++counter;
                page[k].VoicingNumber = counter;
            }
        }
    }
}

std::string ChordCountText(int count)
{
    // Example: 1 gives "1 chord" and 0 gives "0 chords".
    return std::to_string(count) + (count == 1 ? " chord" : " chords");
}

namespace {

bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    // When equivalent fails, for example because one path does not exist, the normalised paths are
    // compared as text instead.
    return !ec ? same : a.lexically_normal() == b.lexically_normal();
}

} // namespace

bool SaveEChordPage(FoundationContext &ctx, PageModel &model, PageProgress &progress, bool &modified)
{
    // SaveDeclined is set only when the user refuses to replace a damaged file.
    model.SaveDeclined = false;
    const std::string name = Trim(model.ChordPageName);
    if (name.empty()) {
        dialogs::msgBox("No filename entered.  Nothing Saved.");
        return false;
    }
    const std::string file = WithExtension(name, kPageExtension);
    // The name must be one file name, and the folders must give a writable place for it; otherwise
    // nothing is written.
    const auto rel = IsSinglePageName(file) ? Folders::join(kPageFolder, file) : std::nullopt;
    const auto target = rel ? ctx.folders.forWrite(*rel) : std::nullopt;
    if (!target) {
        LogError(ctx, "frmChordPage", "SaveEChordPage", ErrBadFileNameOrNumber, ErrorText(ErrBadFileNameOrNumber));
        dialogs::msgBox("Chord page \"" + name + "\" could not be saved.");
        return false;
    }
    // The question is asked only when the target is the same file that was read damaged.
    const bool replacesDamaged = model.ReadDamaged && sameFile(*target, model.FullFilename);
    if (replacesDamaged &&
        dialogs::msgBox("Chord page \"" + file +
                            "\" was damaged when it was read: " + ChordCountText(model.ChordsRead) +
                            " could be read.  Saving replaces the file with this page.  Do you want to replace it?",
                        dialogs::YesNo + dialogs::Exclamation, "Save Chord Page") != dialogs::Yes) {
        model.SaveDeclined = true;
        return false;
    }
    if (!SaveCP(ctx, *target, model.PageChords, model.NumChords, progress)) {
        dialogs::msgBox("Chord page \"" + name + "\" could not be saved.");
        return false;
    }
    if (replacesDamaged)
        model.ReadDamaged = false;
    // modified is cleared only after a successful save. On every failure it keeps its value.
    modified = false;
    return true;
}

PageReadResult ReadEChordPage(FoundationContext &ctx, const NoteTables &tables, PageModel &model,
                              PageProgress &progress, bool &modified)
{
    progress.setValue(0);
    progress.setVisible(true);
    // The model is reset before anything is read, so an empty file name returns with no chords.
    model.NumChords = 0;
    model.ReadDamaged = false;
    model.ChordsRead = 0;
    PageReadResult res;
    if (model.FullFilename.empty()) {
        progress.setVisible(false);
        return res;
    }
    const QString shown = shownPath(model.FullFilename.filename());
    std::string bytes;
    if (!readWholeFile(model.FullFilename, bytes)) {
        res.status = PageReadStatus::NotAPage;
        LogError(ctx, "frmChordPage", "ReadEChordPage", ErrFileNotFound, ErrorText(ErrFileNotFound));
        dialogs::msgBoxText(QStringLiteral("Chord page \"") + shown + QStringLiteral("\" could not be read."));
        progress.setVisible(false);
        return res;
    }
    res = DecodeAnyPage(ctx, tables, bytes, model.PageChords, model.NumChords, progress);
    // NotAPage empties the page and leaves the file as it is. Damaged keeps the chords read and
    // never saves.
    switch (res.status) {
    case PageReadStatus::NotAPage:
        model.PageChords.resize(1);
        model.NumChords = 0;
        dialogs::msgBoxText(
            QStringLiteral("\"") + shown +
            QStringLiteral("\" is not a chord page this program can read.  The file is left as it is."));
        break;
    case PageReadStatus::Damaged:
        dialogs::msgBoxText(QStringLiteral("Chord page \"") + shown + QStringLiteral("\" is damaged: ") +
                            toQ(ChordCountText(model.NumChords)) +
                            QStringLiteral(" could be read.  It is not saved automatically."));
        model.ReadDamaged = true;
        // ChordsRead keeps the count for the question SaveEChordPage asks before writing over this
        // file.
        model.ChordsRead = model.NumChords;
        modified = false;
        break;
    case PageReadStatus::Read:
        // A current page is written back only if UpgradePage changed it. modified stays true only
        // when that save fails.
        if (res.version == kPageVersion) {
            // Written again only when an upgrade changed a value.
            modified = res.upgraded && !SaveCP(ctx, model.FullFilename, model.PageChords, model.NumChords, progress);
        } else {
            modified = true;
            // An old version is saved in the current format under the model's page name.
            // SaveEChordPage clears modified when that save succeeds.
            SaveEChordPage(ctx, model, progress, modified);
        }
        break;
    }
    progress.setVisible(false);
    return res;
}

} // namespace qx

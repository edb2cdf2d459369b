/*
 * Turns voicing texts into lists of sounding notes and keeps per-string chord-tone tables.
 * GetNoteList and GetNoteList2 both normalise the voicing and interval texts in place and rewrite
 * a two-digit first string number as its hex digit. Both then share fillNotes, which splits the
 * voicing at ":" and prices each played token through SoundingNote; they differ only in where a
 * string's open note comes from. BuildChordData appends to the tables that clearString resets.
 * BuildChordData and both note-list routines run inside runLogged, so a thrown RuntimeError ends
 * that call.
 */
#include "theory/chorddata.h"

#include "theory/capopitch.h"
#include "theory/listops.h"
#include "theory/voicingtext.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

#include <optional>

namespace qx {

namespace {

constexpr char kModule[] = "mQX_Routines";

// Trims both texts, drops one leading ":" and makes each end with ":".
void normalise(std::string &text)
{
    // Example: "  :3:2:0" becomes "3:2:0:", and an empty text becomes ":".
    text = Trim(text);
    if (!text.empty() && text.front() == ':')
        text.erase(0, 1);
    if (text.empty() || text.back() != ':')
        text.push_back(':');
}

// A first token written with the decimal string number 10, 11 or 12.
void hexFirstToken(std::string &voicing, int numStrings)
{
    // Only the first token is checked, because string N is written first; on a ten-or-more string
    // instrument "125:" becomes "C5:".
    if (numStrings <= 9)
        return;
    static constexpr std::pair<const char *, const char *> forms[] = {{"10", "A"}, {"11", "B"}, {"12", "C"}};
    for (const auto &[dec, hex] : forms) {
        if (voicing.rfind(dec, 0) == 0) {
            voicing.replace(0, 2, hex);
            return;
        }
    }
}

// The string number of a token: its first character as a hexadecimal digit.
int tokenString(const std::string &token)
{
    // The caller skips empty tokens, so token[0] exists; a non-hex character throws a type
    // mismatch, and a digit outside 1..kMaxStrings, "0" included, throws a subscript error.
    const char c = token[0];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex)
        throw RuntimeError(ErrTypeMismatch);
    const int s = HexDigitValue(c);
    if (s < 1 || s > kMaxStrings)
        throw RuntimeError(ErrSubscript);
    return s;
}

// Walks the tokens and fills the list; noteOf(s) is the open-string note.
template <class NoteOf>
void fillNotes(const FoundationContext &ctx, NoteListState &out, const std::string &voicing, NoteOf noteOf,
               const StringTable &capo, const StringTable &firstFret)
{
    out.NoteCount = 0;
    size_t start = 0;
    for (;;) {
        // Only text closed by ":" is read, which is why normalise appends one.
        const size_t colon = voicing.find(':', start);
        if (colon == std::string::npos)
            break;
        const std::string token = voicing.substr(start, colon - start);
        start = colon + 1;
        // An empty token, as from "::", adds nothing.
        if (token.empty())
            continue;
        const int s = tokenString(token);
        const int f = ToInt32(Val(std::string_view(token).substr(1)));
        // Unplayed strings ("-1") are skipped and take no position.
        if (f < 0)
            continue;
        // The room check comes before the increment, so NoteCount never passes kNoteListRoom; one
        // more played token throws, keeping the entries already filled.
        if (out.NoteCount >= kNoteListRoom)
            throw RuntimeError(ErrSubscript);
        const int n = ++out.NoteCount;
        NoteListEntry &e = out.NoteList[static_cast<size_t>(n)];
        const int ff = firstFret[static_cast<size_t>(s)];
        // Example: note 40, fret 3, capo 2, first fret 0 gives 43; the open string there gives 42;
        // with first fret 5 a capo at 2 leaves it at 40.
        e.Note = SoundingNote(noteOf(s), f, capo[static_cast<size_t>(s)], ff);
        e.String = static_cast<int16_t>(s);
        e.Fret = f;
        // NoteDoubling shares the 1-based position n with NoteList.
        out.NoteDoubling[static_cast<size_t>(n)] = ctx.MultiToneOffsets[static_cast<size_t>(s)];
    }
}

} // namespace

void ChordDataTables::clearString(int string)
{
    // An out-of-range string is ignored here, whereas BuildChordData throws for it.
    if (string < 0 || string >= kChordDataStrings)
        return;
    const auto s = static_cast<size_t>(string);
    ChordDataCount[s] = 0;
    // All 27 slots are reset, including the unused position 0.
    ChordDataFret[s].fill("-1");
    ChordDataLabel[s].fill(std::string());
}

void BuildChordData(FoundationContext &ctx, ChordDataTables &tables, int16_t String, int16_t Fret,
                    const std::string &Label, const std::string &Prefix)
{
    runLogged(ctx, kModule, "BuildChordData", [&] {
        if (String < 0 || String >= kChordDataStrings)
            throw RuntimeError(ErrSubscript);
        const auto s = static_cast<size_t>(String);
        // Checked before the increment, so a string holds at most kChordDataEntries entries, at
        // positions 1..26.
        if (tables.ChordDataCount[s] >= kChordDataEntries)
            throw RuntimeError(ErrSubscript); // the table is full: the tone is dropped
        const auto n = static_cast<size_t>(++tables.ChordDataCount[s]);
        // Only the label is trimmed; the prefix goes in as given.
        tables.ChordDataLabel[s][n] = Prefix + Trim(Label);
        tables.ChordDataFret[s][n] = std::to_string(Fret);
    });
}

void GetNoteList(FoundationContext &ctx, NoteListState &out, const StringTable &effectiveCapo, std::string &voicing,
                 std::string &intervals, int16_t tuningIndex, const std::string &tuningNotes, int16_t stringCount,
                 const StringTable &firstFret)
{
    runLogged(ctx, kModule, "GetNoteList", [&] {
        // The tuning text goes into a scratch record of this call; the table's
        // "User Modified" entry is the user's and stays as it is.
        std::optional<TuningRecord> scratch;
        // A blank tuning notes text falls back to the tuning table.
        if (!Trim(tuningNotes).empty()) {
            scratch.emplace();
            if (stringCount > kMaxStrings)
                throw RuntimeError(ErrSubscript);
            // Field b holds string stringCount - b + 1: with 6 strings, field 1 is string 6 and
            // field 6 is string 1, the order TuningNotesText writes.
            for (int b = 1; b <= stringCount; ++b)
                scratch->Notes[static_cast<size_t>(stringCount - b + 1)] =
                    ValInt16(GetField(tuningNotes, static_cast<int16_t>(b), ":"));
        }
        // Short texts return before fillNotes, so out, NoteCount included, is left as it was.
        if (voicing.size() < 2 || intervals.size() < 2 || (!scratch && tuningIndex < 0))
            return;
        const TuningRecord *tuning = scratch ? &*scratch : nullptr;
        if (!tuning) {
            // tuningIndex is non-negative here because of the return above.
            if (static_cast<size_t>(tuningIndex) >= ctx.TuningTable.size())
                throw RuntimeError(ErrSubscript);
            tuning = &ctx.TuningTable[static_cast<size_t>(tuningIndex)];
        }
        normalise(voicing);
        normalise(intervals);
        hexFirstToken(voicing, ctx.NumStrings);
        fillNotes(
            ctx, out, voicing, [&](int s) { return static_cast<int>(tuning->Notes[static_cast<size_t>(s)]); },
            effectiveCapo, firstFret);
    });
}

void GetNoteList2(FoundationContext &ctx, NoteListState &out, std::string &voicing, std::string &intervals,
                  const std::string &tuningNotes, int16_t, int16_t stringCount, const StringTable &capo,
                  const StringTable &firstFret)
{
    // Failures are logged under the same name as GetNoteList.
    runLogged(ctx, kModule, "GetNoteList", [&] {
        // No table fallback here: the open notes come only from tuningNotes.
        if (voicing.size() < 2 || intervals.size() < 2)
            return;
        normalise(voicing);
        normalise(intervals);
        hexFirstToken(voicing, ctx.NumStrings);
        fillNotes(
            ctx, out, voicing,
            [&](int s) {
                // The field is looked up again for each played token, with the same reverse order
                // as GetNoteList.
                return static_cast<int>(
                    ValInt16(GetField(tuningNotes, static_cast<int16_t>(stringCount - s + 1), ":")));
            },
            capo, firstFret);
    });
}

} // namespace qx

// The chord page file: the stored fields checked with the test's own
// decipher, round trips, the old layouts, the upgrades, damaged files.
#include "pagestest.h"

#include "foundation/numbers.h"
#include "pages/file/pagefile.h"
#include "theory/notetables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qx::test {
namespace {

// ESC as a one-character string; the expected fields below write ESC, "," and "]" inside texts as
// ESC followed by a letter.
const std::string kEsc = "\x1b";

// Out of line: GCC's bounds warning misreads the inlined copy from a
// string built in place.
template <size_t N>
[[gnu::noinline]] void setText(FixedText<N> &field, const std::string &text)
{
    field = text;
}

// A chord with every stored field filled; texts hold the characters that
// end fields.
ChordDiagramRecord fullChord(int strings, int seed)
{
    ChordDiagramRecord c;
    // The seed as text, appended to the texts so that every chord's strings differ.
    const std::string n = std::to_string(seed);
    // Every fret on the neck (0..24).
    setText(c.Voicing, ":6-1:53:42:3" + std::to_string(seed % 25));
    setText(c.Intervals, "R:3:5:" + n);
    setText(c.IntervalsShown, "X:R:3:" + n);
    setText(c.SpareText, "spare" + n);
    // Octave marks "," and "'" in the names; the stored form writes "," as "*", as the layout test
    // shows.
    c.TuningNames = ":E,:A,:D:G:B:E'";
    c.TuningNotes = "40:45:50:55:59:64:";
    setText(c.NoteNames, "C:E:G:" + n);
    setText(c.TuningName, "Standard, drop]" + n);
    setText(c.ChordName, "C maj, 7]" + n);
    // The label holds ",", "]" and ESC, the three characters that must be escaped when stored.
    setText(c.UserLabel1, "verse, bar 2] \x1bx" + n);
    setText(c.UserLabel2, "chorus" + n);
    c.StringCount = static_cast<int16_t>(strings);
    c.FretsShown = 5;
    c.StartFret = static_cast<int16_t>(seed % 12);
    c.VoicingNumber = static_cast<int16_t>(seed % 3);
    // A negative value, so the stored form must carry a sign.
    c.TuningIndex = -1;
    c.InstrumentID = 16;
    // Per-string arrays are filled at indexes 1..strings only; index 0 keeps its default, and the
    // odd-pairs test shows string 0 is never stored.
    for (int s = 1; s <= strings; ++s) {
        const auto i = static_cast<size_t>(s);
        c.CapoPerString[i] = static_cast<int16_t>(s % 3);
        c.Capo1[i] = static_cast<int16_t>(s + seed);
        c.Capo2[i] = static_cast<int16_t>(-s);
        c.Capo3[i] = static_cast<int16_t>(2 * s);
        // String 1 keeps first fret 0; the others get s+1, e.g. 3 for string 2.
        c.StringFirstFret[i] = static_cast<int16_t>(s == 1 ? 0 : s + 1);
        c.StringLineWeight[i] = static_cast<int16_t>(3 * s);
    }
    // Only the first fingering entry is filled, again with separators inside.
    setText(c.Fingering[1], "1,2]3" + n);
    return c;
}

// Puts an empty record at index 0, so chords sit at 1..n and the list holds n+1 records, the shape
// the page functions take with a count of n.
std::vector<ChordDiagramRecord> pageOf(const std::vector<ChordDiagramRecord> &chords)
{
    std::vector<ChordDiagramRecord> page(1);
    page.insert(page.end(), chords.begin(), chords.end());
    return page;
}

// encipher and decipher make the same call, so one apply serves both directions.
std::string encipher(const std::string &plain)
{
    return DesignCipher().apply(plain);
}

std::string decipher(const std::string &bytes)
{
    return DesignCipher().apply(bytes);
}

// A record compared field by field, so a failure names the field.
void expectSameChord(const ChordDiagramRecord &a, const ChordDiagramRecord &b, const std::string &where)
{
    // Texts are compared one by one first, so a failure names the field.
    EXPECT_EQ(a.Voicing.str(), b.Voicing.str()) << where;
    EXPECT_EQ(a.Intervals.str(), b.Intervals.str()) << where;
    EXPECT_EQ(a.IntervalsShown.str(), b.IntervalsShown.str()) << where;
    EXPECT_EQ(a.SpareText.str(), b.SpareText.str()) << where;
    EXPECT_EQ(a.TuningNames.str(), b.TuningNames.str()) << where;
    EXPECT_EQ(a.TuningNotes.str(), b.TuningNotes.str()) << where;
    EXPECT_EQ(a.NoteNames.str(), b.NoteNames.str()) << where;
    EXPECT_EQ(a.TuningName.str(), b.TuningName.str()) << where;
    EXPECT_EQ(a.ChordName.str(), b.ChordName.str()) << where;
    EXPECT_EQ(a.UserLabel1.str(), b.UserLabel1.str()) << where;
    EXPECT_EQ(a.UserLabel2.str(), b.UserLabel2.str()) << where;
    EXPECT_EQ(a.Fingering[1].str(), b.Fingering[1].str()) << where;
    // The whole-record comparison also covers the numbers and per-string arrays that the lines
    // above do not name.
    EXPECT_TRUE(a == b) << where;
}

TEST(PageFile, EmptyPageIsTheTwentyCharactersOfTheLayout)
{
    PageContext pc;
    std::vector<ChordDiagramRecord> page(1);
    RecordingProgress progress;
    const auto path = pc.pagePath("Empty.vzc");
    std::filesystem::create_directories(path.parent_path());
    // A count of 0 writes only the head and the end tag.
    ASSERT_TRUE(SaveCP(pc.ctx, path, page, 0, progress));
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes.size(), 20u);
    // The head, tag 5 with a count of 0, then the end tag 999 followed by "]".
    EXPECT_EQ(decipher(bytes), "2,4.0.0, 5,0, 999,],");
    // The progress maximum is 1, not 0, for an empty page, and the bar is hidden once the save
    // ends.
    EXPECT_EQ(progress.max, 1);
    EXPECT_FALSE(progress.visible);

    // Starts at 7 so the read must overwrite it with 0.
    int16_t count = 7;
    std::vector<ChordDiagramRecord> back;
    const auto res = ReadCP(pc.ctx, path, back, count, progress);
    EXPECT_EQ(res.status, PageReadStatus::Read);
    EXPECT_EQ(count, 0);
}

TEST(PageFile, DecipheredFieldsFollowTheLayoutTagByTag)
{
    PageContext pc;
    ChordDiagramRecord c = fullChord(2, 4);
    // The length 9 keeps the trailing NUL, which a plain literal would end at.
    c.Voicing = std::string(" :2-1:13\0", 9); // blanks and NUL are not stored
    std::vector<ChordDiagramRecord> page = pageOf({c});
    // Splitting the deciphered page at each "," ends with an empty field after the last separator.
    const std::vector<std::string> fields = SplitFields(decipher(EncodePage(pc.ctx, page, 1)));
    // Maps ESC, "," and "]" to ESC followed by "e", "c" and "b", the form texts take when stored.
    auto esc = [](std::string t) {
        std::string out;
        for (char ch : t)
            out += ch == '\x1b' ? kEsc + "e" : ch == ',' ? kEsc + "c" : ch == ']' ? kEsc + "b" : std::string(1, ch);
        return out;
    };
    // Each tag is stored with a leading blank, then its value; per-string tags come once per
    // string as "string:value". Worked for fullChord(2, 4): tag 24 holds s+seed, "1:5" then "2:6";
    // tag 19 holds 4 % 12 = 4; tag 20 holds 4 % 3 = 1.
    const std::vector<std::string> expected = {"2",    "4.0.0",
                                               " 5",   "1",
                                               " 2",   "1",
                                               " 6",   ":2-1:13",
                                               " 8",   "X:R:3:4",
                                               " 7",   "R:3:5:4",
                                               " 10",  ":E*:A*:D:G:B:E'", // the octave mark "," written "*"
                                               " 11",  "40:45:50:55:59:64:",
                                               " 12",  "C:E:G:4",
                                               " 9",   "spare4",
                                               " 14",  esc("C maj, 7]4"),
                                               " 19",  "4",
                                               " 20",  "1",
                                               " 18",  "5",
                                               " 17",  "2",
                                               " 21",  "-1",
                                               " 13",  esc("Standard, drop]4"),
                                               " 24",  "1:5",
                                               " 24",  "2:6",
                                               " 25",  "1:-1",
                                               " 25",  "2:-2",
                                               " 26",  "1:2",
                                               " 26",  "2:4",
                                               " 23",  "1:1",
                                               " 23",  "2:2",
                                               " 28",  "1:0",
                                               " 28",  "2:3",
                                               " 30",  "1:3",
                                               " 30",  "2:6",
                                               " 15",  esc("verse, bar 2] \x1bx4"),
                                               " 16",  "chorus4",
                                               " 31",  esc("1,2]34"),
                                               " 22",  "16",
                                               " 999", "",
                                               ""};
    EXPECT_EQ(fields, expected);
    // The writer stores the voicing back without its blanks and NULs.
    EXPECT_EQ(page[1].Voicing.trimmed(), ":2-1:13");
}

TEST(PageFile, RoundTripsEveryTagForOneToTwelveStrings)
{
    PageContext pc;
    std::vector<ChordDiagramRecord> chords;
    for (int s = 1; s <= 12; ++s)
        chords.push_back(fullChord(s, s));
    // An empty label is written " ," and reads back empty; NUL is dropped.
    chords[3].UserLabel1 = "";
    // The length 4 keeps the NUL; the label reads back as "ab,", with the NUL gone and the comma
    // kept.
    chords[4].UserLabel2 = std::string("a\0b,", 4);
    std::vector<ChordDiagramRecord> page = pageOf(chords);
    RecordingProgress progress;
    const auto path = pc.pagePath("All.vzc");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SaveCP(pc.ctx, path, page, 12, progress));

    std::vector<ChordDiagramRecord> back;
    int16_t count = 0;
    const auto res = ReadCP(pc.ctx, path, back, count, progress);
    ASSERT_EQ(res.status, PageReadStatus::Read);
    // None of these records needed an upgrade, so the read reports none.
    EXPECT_FALSE(res.upgraded);
    ASSERT_EQ(count, 12);
    // Twelve chords plus the empty record at index 0.
    ASSERT_EQ(back.size(), 13u);
    for (int s = 1; s <= 12; ++s) {
        ChordDiagramRecord want = chords[static_cast<size_t>(s - 1)];
        if (s == 5)
            want.UserLabel2 = "ab,";
        expectSameChord(back[static_cast<size_t>(s)], want, "chord " + std::to_string(s));
    }
}

TEST(PageFile, AFullPageOfTwoHundredFiftyChordsRoundTrips)
{
    PageContext pc;
    RecordingProgress progress;
    std::vector<ChordDiagramRecord> page(1);
    for (int k = 1; k <= 250; ++k)
        page.push_back(fullChord(6, k));
    // A copy taken before saving, since SaveCP can change the records it writes.
    const std::vector<ChordDiagramRecord> written = page;
    const auto path = pc.pagePath("Big.vzc");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SaveCP(pc.ctx, path, page, 250, progress));
    // Longer than one field operation's 16-bit count.
    EXPECT_GT(std::filesystem::file_size(path), 32767u);
    std::vector<ChordDiagramRecord> back;
    int16_t count = 0;
    ASSERT_EQ(ReadCP(pc.ctx, path, back, count, progress).status, PageReadStatus::Read);
    ASSERT_EQ(count, 250);
    for (size_t k = 1; k <= 250; ++k)
        ASSERT_TRUE(back[k] == written[k]) << k;
}

TEST(PageFile, AShorterPageReplacesALongerOneWhole)
{
    PageContext pc;
    RecordingProgress progress;
    const auto path = pc.pagePath("Over.vzc");
    std::filesystem::create_directories(path.parent_path());
    std::vector<ChordDiagramRecord> ten(1);
    for (int k = 1; k <= 10; ++k)
        ten.push_back(fullChord(6, k));
    // The ten-chord file is written first so the three-chord save must replace a longer file.
    ASSERT_TRUE(SaveCP(pc.ctx, path, ten, 10, progress));
    const auto longSize = std::filesystem::file_size(path);
    std::vector<ChordDiagramRecord> three = pageOf({fullChord(4, 21), fullChord(5, 22), fullChord(6, 23)});
    const std::vector<ChordDiagramRecord> written = three;
    ASSERT_TRUE(SaveCP(pc.ctx, path, three, 3, progress));
    // Smaller than before: the old bytes past the new end were not left behind.
    EXPECT_LT(std::filesystem::file_size(path), longSize);
    const std::string plain = decipher(readFile(path));
    // The last seven plain characters are the end tag, so nothing from the ten-chord page follows
    // it.
    EXPECT_EQ(plain.substr(plain.size() - 7), " 999,],");

    std::vector<ChordDiagramRecord> back;
    int16_t count = 0;
    ASSERT_EQ(ReadCP(pc.ctx, path, back, count, progress).status, PageReadStatus::Read);
    ASSERT_EQ(count, 3);
    for (size_t k = 1; k <= 3; ++k)
        expectSameChord(back[k], written[k], "chord " + std::to_string(k));
}

TEST(PageFile, APageCutAtEveryByteNeverGivesABlankChord)
{
    PageContext pc;
    // Chords of 6, 4 and 12 strings, so every cut meets a different per-string run.
    std::vector<ChordDiagramRecord> page = pageOf({fullChord(6, 1), fullChord(4, 2), fullChord(12, 3)});
    const std::vector<ChordDiagramRecord> original = page;
    const std::string bytes = EncodePage(pc.ctx, page, 3);
    NoteTables tables;
    BuildNoteTable(tables);
    RecordingProgress progress;
    // Every prefix, from empty to one byte short of the whole page.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<ChordDiagramRecord> back;
        // Starts at -1 so a decode that never sets the count would show.
        int16_t count = -1;
        const auto res = DecodeAnyPage(pc.ctx, tables, bytes.substr(0, cut), back, count, progress);
        // Once the end tag " 999," is whole, its "]," may go missing unnoticed.
        if (cut + 2 >= bytes.size()) {
            EXPECT_EQ(res.status, PageReadStatus::Read);
            EXPECT_EQ(count, 3);
        } else {
            // Any earlier cut must not pass for a whole page.
            ASSERT_NE(res.status, PageReadStatus::Read) << cut;
        }
        // A damaged read keeps only whole chords, each equal to the original; the third cannot be
        // whole before the end tag, so at most two remain.
        if (res.status == PageReadStatus::Damaged) {
            ASSERT_GE(count, 0) << cut;
            ASSERT_LE(count, 2) << cut;
            ASSERT_EQ(back.size(), static_cast<size_t>(count) + 1) << cut;
            for (int16_t k = 1; k <= count; ++k)
                ASSERT_TRUE(back[static_cast<size_t>(k)] == original[static_cast<size_t>(k)]) << cut;
        }
    }
}

// The stored form of hand-made plain fields, each followed by ",".
std::string pageOfFields(const std::vector<std::string> &fields)
{
    // Every field, the last included, is followed by "," as the writer does it.
    std::string plain;
    for (const std::string &f : fields)
        plain += f + ",";
    return encipher(plain);
}

TEST(PageFile, OddPairsAreSkippedOrEndTheReadAsDamaged)
{
    PageContext pc;
    NoteTables tables;
    RecordingProgress progress;
    struct Case {
        const char *what;
        std::vector<std::string> fields;
        PageReadStatus status;
        int16_t count;
    };
    // The count each case expects is the chords whole before the bad pair: in the 16-bit case
    // chord 1 reads and chord 2's value 40000 is above 32767, so the count is 1.
    const std::vector<Case> cases = {
        {"string 0 and unknown tags skipped",
         {"2", "4.0.0", " 5", "1", " 2", "1", " 17", "6", " 24", "0:9", " 27", "x", " 1000", "y", " 5", "9", " 999",
          "]"},
         PageReadStatus::Read,
         1},
        {"string 13", {"2", "4.0.0", " 5", "1", " 2", "1", " 24", "13:1", " 999", "]"}, PageReadStatus::Damaged, 0},
        {"chord number beyond the count",
         {"2", "4.0.0", " 5", "1", " 2", "2", " 999", "]"},
         PageReadStatus::Damaged,
         0},
        {"number out of 16 bits",
         {"2", "4.0.0", " 5", "2", " 2", "1", " 2", "2", " 19", "40000", " 999", "]"},
         PageReadStatus::Damaged,
         1},
        {"number beyond any real",
         {"2", "4.0.0", " 5", "2", " 2", "1", " 2", "2", " 19", "1E642", " 999", "]"},
         PageReadStatus::Damaged,
         1},
        {"count the file does not hold",
         {"2", "4.0.0", " 5", "30000", " 2", "1", " 999", "]"},
         PageReadStatus::Damaged,
         1},
        {"string count beyond 12",
         {"2", "4.0.0", " 5", "1", " 2", "1", " 17", "13", " 999", "]"},
         PageReadStatus::Damaged,
         0},
        {"first tag not the count", {"2", "4.0.0", " 2", "1", " 999", "]"}, PageReadStatus::Damaged, 0},
        {"other version", {"2", "3.0.0", " 5", "0", " 999", "]"}, PageReadStatus::NotAPage, 0},
        {"other kind", {"1", "4.0.0", " 5", "0", " 999", "]"}, PageReadStatus::NotAPage, 0},
    };
    for (const Case &c : cases) {
        std::vector<ChordDiagramRecord> back;
        int16_t count = 0;
        const auto res = DecodeAnyPage(pc.ctx, tables, pageOfFields(c.fields), back, count, progress);
        EXPECT_EQ(res.status, c.status) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        if (c.status == PageReadStatus::Read) {
            // The string count comes from tag 17's "6", and the pair for string 0 left Capo1
            // untouched.
            EXPECT_EQ(back[1].StringCount, 6);
            EXPECT_EQ(back[1].Capo1, StringInts{}); // string 0 never stored
        }
    }
}

// The open-string MIDI notes, counted from the design of the note names:
// no mark is the octave from C3 (48), each "," one octave lower, each "'"
// one higher.
int midi(int pitchClass, int octave)
{
    // Worked: E at octave 2 is 12 * (2 + 1) + 4 = 40, and C3 is 12 * 4 + 0 = 48, as the comment
    // above says.
    return 12 * (octave + 1) + pitchClass;
}

std::string oldPage(const std::string &version, const std::vector<std::vector<std::string>> &chords)
{
    // The old head: kind, version, the count as a bare field without a tag, then ten head fields
    // that the tests fill with "h1" to "h10".
    std::vector<std::string> fields = {"2", version, std::to_string(chords.size())};
    for (int k = 1; k <= 10; ++k)
        fields.push_back("h" + std::to_string(k));
    for (const auto &c : chords)
        fields.insert(fields.end(), c.begin(), c.end());
    return pageOfFields(fields);
}

// Fourteen old-layout values; the tuning names hold string 1 first.
std::vector<std::string> oldChord(const std::string &names, const std::string &strings, const std::string &start)
{
    // Positions the tests rely on: 1 the voicing, 4 the tuning names, 7 the chord name, 8 the
    // start fret, 11 the string count.
    return {"1", ":6-1:50", "X:R", "R:3:5", names, "junk", "", "Em", start, "0", "5", strings, "2", "16"};
}

TEST(PageFile, OldLayoutsAreReadConvertedAndRewrittenAsCurrent)
{
    // Pitch classes counted from C = 0.
    const int E = 4, A = 9, D = 2, G = 7, B = 11;
    const std::string standard = std::to_string(midi(E, 2)) + ":" + std::to_string(midi(A, 2)) + ":" +
                                 std::to_string(midi(D, 3)) + ":" + std::to_string(midi(G, 3)) + ":" +
                                 std::to_string(midi(B, 3)) + ":" + std::to_string(midi(E, 4)) + ":";
    // The expectations below show 1.0.1 keeping the names in stored order and 1.0.2 reversing them
    // to start from string 6.
    for (const std::string version : {"1.0.1", "1.0.2"}) {
        PageContext pc;
        NoteTables tables;
        BuildNoteTable(tables);
        // Names with "*" for the octave mark; one name not in the table.
        const auto path = pc.folders.writeUserFile(
            "Books/Pages/Chord/Old.vzc",
            oldPage(version, {oldChord(":E':B:G:D:A*:E*", "6", "2.5"), oldChord("x:Q9:y", "3", "3.5")}));
        PageModel model;
        model.FullFilename = path;
        model.ChordPageName = "Old";
        RecordingProgress progress;
        // Starts true so the read must clear it after rewriting the file.
        bool modified = true;
        const auto res = ReadEChordPage(pc.ctx, tables, model, progress, modified);
        ASSERT_EQ(res.status, PageReadStatus::Read) << version;
        ASSERT_EQ(model.NumChords, 2);
        EXPECT_FALSE(modified);
        const ChordDiagramRecord &c1 = model.PageChords[1];
        EXPECT_EQ(c1.TuningNotes.trimmed(), standard) << version;
        EXPECT_EQ(c1.StartFret, 2); // halves to even
        EXPECT_EQ(model.PageChords[2].StartFret, 4);
        EXPECT_EQ(c1.StringCount, 6);
        EXPECT_EQ(c1.ChordName.trimmed(), "Em");
        if (version == "1.0.1") {
            EXPECT_EQ(c1.TuningNames.trimmed(), ":E':B:G:D:A,:E,");
        } else {
            EXPECT_EQ(c1.TuningNames.trimmed(), ":E,:A,:D:G:B:E'");
            // Not found names keep their place.
            EXPECT_EQ(model.PageChords[2].TuningNames.trimmed(), ":y:Q9:x");
        }
        // Chord 2's names are not all in the table, so no tuning notes are derived for it.
        EXPECT_EQ(model.PageChords[2].TuningNotes.trimmed(), "");
        // Rewritten in the current layout: its count now behind tag 5.
        EXPECT_EQ(decipher(readFile(path)).substr(0, 13), "2,4.0.0, 5,2,");
        EXPECT_EQ(GetChordPageCount(pc.ctx, path), "2");
    }
}

// Reading reserves the list once for the chords the page declares: what it
// holds is exactly what it took, in the current and in the old layouts.
TEST(PageFile, ReadingReservesThePageListOnce)
{
    PageContext pc;
    RecordingProgress progress;
    NoteTables tables;
    BuildNoteTable(tables);
    // 300 chords, more than the 250 of the full-page test.
    constexpr int kCount = 300;
    std::vector<ChordDiagramRecord> written(1);
    for (int k = 1; k <= kCount; ++k)
        written.push_back(fullChord(6, k));
    const auto current = pc.pagePath("Many.vzc");
    std::filesystem::create_directories(current.parent_path());
    ASSERT_TRUE(SaveCP(pc.ctx, current, written, kCount, progress));
    // 300 copies of one old-layout chord.
    std::vector<std::vector<std::string>> oldChords(kCount, oldChord(":E:B:G:D:A:E", "6", "2"));
    const auto old = pc.folders.writeUserFile("Books/Pages/Chord/OldMany.vzc", oldPage("1.0.2", oldChords));
    for (const auto &path : {current, old}) {
        std::vector<ChordDiagramRecord> back;
        int16_t count = 0;
        ASSERT_EQ(DecodeAnyPage(pc.ctx, tables, readFile(path), back, count, progress).status, PageReadStatus::Read)
            << path;
        ASSERT_EQ(count, kCount) << path;
        EXPECT_EQ(back.size(), static_cast<size_t>(kCount) + 1) << path;
        // Capacity equal to size shows the list was sized for 301 up front; growth by repeated
        // appends would usually leave spare room.
        EXPECT_EQ(back.capacity(), back.size()) << path;
    }
}

TEST(PageFile, UpgradesChangeOnlyWhatTheRulesSay)
{
    struct Case {
        int16_t id, strings, first1, first5;
        const char *instrument;
        int16_t wantId, wantFirst5;
        bool changed;
    };
    // Each row: stored id, string count and the two first frets, the instrument passed in, then
    // the expected id, string 5's first fret and whether UpgradePage reports a change.
    const Case cases[] = {
        {0, 5, 0, 0, "Banjo 5", 31, 0, true},       {0, 6, 0, 0, "12 String Guitar", 12, 0, true},
        {0, 6, 0, 0, "Guitar", 16, 0, true},        {10, 4, 0, 0, "Plectrum Banjo", 11, 0, true},
        {10, 4, 0, 0, "Tenor Banjo", 10, 0, false}, {20, 5, 0, 6, "Banjo", 20, 5, true},
        {20, 5, 0, 4, "Banjo", 20, 4, false},       {16, 6, 0, 6, "Guitar", 16, 6, false},
    };
    for (const Case &c : cases) {
        ChordDiagramRecord r;
        r.InstrumentID = c.id;
        r.StringCount = c.strings;
        r.StringFirstFret[1] = c.first1;
        r.StringFirstFret[5] = c.first5;
        std::vector<ChordDiagramRecord> page = pageOf({r});
        EXPECT_EQ(UpgradePage(page, 1, c.instrument), c.changed) << c.instrument << " " << c.id;
        EXPECT_EQ(page[1].InstrumentID, c.wantId) << c.instrument << " " << c.id;
        EXPECT_EQ(page[1].StringFirstFret[5], c.wantFirst5) << c.instrument << " " << c.id;
    }
    // A guitar chord with first frets 1 to 12; the upgrade clears them all and reports a change.
    ChordDiagramRecord frets;
    frets.InstrumentID = 16;
    for (size_t s = 1; s <= 12; ++s)
        frets.StringFirstFret[s] = static_cast<int16_t>(s);
    std::vector<ChordDiagramRecord> page = pageOf({frets});
    EXPECT_TRUE(UpgradePage(page, 1, "Guitar"));
    EXPECT_EQ(page[1].StringFirstFret, StringInts{});
}

TEST(PageFile, AReadRewritesTheFileOnlyWhenAnUpgradeChangedAValue)
{
    PageContext pc;
    NoteTables tables;
    // The current instrument name is what the upgrade rules see during the read.
    pc.ctx.CurrentInstrument = "Tenor Banjo";
    RecordingProgress progress;
    // Id 10 is left alone for a tenor banjo, so the file stays byte for byte; id 0 on a six-string
    // chord becomes 16, and the file is rewritten.
    for (const int16_t id : {int16_t(10), int16_t(0)}) {
        ChordDiagramRecord r = fullChord(6, 1);
        r.InstrumentID = id;
        std::vector<ChordDiagramRecord> page = pageOf({r});
        const auto path = pc.folders.writeUserFile("Books/Pages/Chord/Up.vzc", EncodePage(pc.ctx, page, 1));
        const std::string before = readFile(path);
        PageModel model;
        model.FullFilename = path;
        model.ChordPageName = "Up";
        bool modified = true;
        ReadEChordPage(pc.ctx, tables, model, progress, modified);
        // Cleared in both cases: with no change, or with a rewrite that worked.
        EXPECT_FALSE(modified);
        if (id == 10) {
            EXPECT_EQ(readFile(path), before);
        } else {
            EXPECT_NE(readFile(path), before);
            std::vector<ChordDiagramRecord> back;
            int16_t count = 0;
            ReadCP(pc.ctx, path, back, count, progress);
            EXPECT_EQ(back[1].InstrumentID, 16);
        }
    }
}

TEST(PageFile, AFailedRewriteLeavesThePageModified)
{
    PageContext pc;
    NoteTables tables;
    RecordingProgress progress;
    // The placeholder is saved under the page's name at once: make that
    // name a folder so the save cannot replace it.
    const auto path = pc.folders.writeUserFile("Books/Pages/Chord/New.vzc", "2\r\n");
    // A folder at the save target, so writing the rewritten page fails.
    std::filesystem::create_directories(pc.pagePath("Blocked.vzc"));
    PageModel model;
    model.FullFilename = path;
    model.ChordPageName = "Blocked";
    bool modified = false;
    const auto res = ReadEChordPage(pc.ctx, tables, model, progress, modified);
    // The read itself succeeded; only the rewrite failed.
    EXPECT_EQ(res.status, PageReadStatus::Read);
    // Set, so the page that was not written back still counts as changed.
    EXPECT_TRUE(modified);
    EXPECT_NE(pc.log().find("SaveCP"), std::string::npos);
    ASSERT_FALSE(pc.boxes.empty());
    EXPECT_NE(pc.boxes.back().find("could not be saved"), std::string::npos);
}

TEST(PageFile, ThePlaceholderReadsAsAnEmptyPageAndIsSavedAsCurrent)
{
    // The placeholder with and without a line ending.
    for (const std::string placeholder : {"2", "2\r\n"}) {
        PageContext pc;
        NoteTables tables;
        RecordingProgress progress;
        const auto path = pc.folders.writeUserFile("Books/Pages/Chord/Fresh.vzc", placeholder);
        // The placeholder's head holds no count, so the head read gives an empty text.
        EXPECT_EQ(GetChordPageCount(pc.ctx, path), "");
        PageModel model;
        model.FullFilename = path;
        model.ChordPageName = "Fresh.vzc";
        bool modified = true;
        EXPECT_EQ(ReadEChordPage(pc.ctx, tables, model, progress, modified).status, PageReadStatus::Read);
        EXPECT_EQ(model.NumChords, 0);
        EXPECT_FALSE(modified);
        // After the read the placeholder has been replaced by the twenty-character empty page.
        EXPECT_EQ(decipher(readFile(path)), "2,4.0.0, 5,0, 999,],");
        EXPECT_EQ(GetChordPageCount(pc.ctx, path), "0");
        EXPECT_FALSE(progress.visible);
    }
}

TEST(PageFile, DamagedOrForeignFilesAreReportedAndLeftAsTheyAre)
{
    NoteTables tables;
    RecordingProgress progress;
    struct Case {
        const char *what;
        std::string bytes;
        PageReadStatus status;
        int16_t count;
    };
    PageContext maker;
    std::vector<ChordDiagramRecord> two = pageOf({fullChord(6, 1), fullChord(6, 2)});
    // Encoded in its own context; each case below reads in a fresh one.
    const std::string good = EncodePage(maker.ctx, two, 2);
    // Dropping 40 bytes from the end cuts inside chord 2, so chord 1 survives and the count is 1.
    const std::vector<Case> cases = {
        {"cut inside chord 2", good.substr(0, good.size() - 40), PageReadStatus::Damaged, 1},
        {"version 9", pageOfFields({"2", "9.0.0", " 5", "0", " 999", "]"}), PageReadStatus::NotAPage, 0},
        {"plain text", "hello, world", PageReadStatus::NotAPage, 0},
    };
    for (const Case &c : cases) {
        PageContext pc;
        const auto path = pc.folders.writeUserFile("Books/Pages/Chord/Bad.vzc", c.bytes);
        PageModel model;
        model.FullFilename = path;
        model.ChordPageName = "Bad";
        bool modified = false;
        EXPECT_EQ(ReadEChordPage(pc.ctx, tables, model, progress, modified).status, c.status) << c.what;
        EXPECT_EQ(model.NumChords, c.count) << c.what;
        // Exactly one box in each case, telling the user.
        EXPECT_EQ(pc.boxes.size(), 1u) << c.what;
        // The file is left byte for byte as it was.
        EXPECT_EQ(readFile(path), c.bytes) << c.what;
        EXPECT_FALSE(modified) << c.what;
    }
}

TEST(PageFile, ChordCountFromTheHeadNeverCreatesAFile)
{
    PageContext pc;
    const auto missing = pc.pagePath("Nope.vzc");
    // A missing file gives an empty text and is not created by the lookup.
    EXPECT_EQ(GetChordPageCount(pc.ctx, missing), "");
    EXPECT_FALSE(std::filesystem::exists(missing));
    const auto p1 =
        pc.folders.writeUserFile("Books/Pages/Chord/A.vzc", pageOfFields({"2", "4.0.0", " 5", "12", " 999", "]"}));
    EXPECT_EQ(GetChordPageCount(pc.ctx, p1), "12");
    const auto p2 =
        pc.folders.writeUserFile("Books/Pages/Chord/B.vzc", pageOfFields({"2", "4.0.0", " 2", "1", " 999", "]"}));
    EXPECT_EQ(GetChordPageCount(pc.ctx, p2), "???");
    const auto p3 = pc.folders.writeUserFile("Books/Pages/Chord/C.vzc", pageOfFields({"2", "1.0.2", "7"}));
    // In the old layout the third field is the count.
    EXPECT_EQ(GetChordPageCount(pc.ctx, p3), "7");
    const auto p4 = pc.folders.writeUserFile("Books/Pages/Chord/D.vzc", pageOfFields({"2", "8.8.8", "7"}));
    // An unknown version gives an empty text.
    EXPECT_EQ(GetChordPageCount(pc.ctx, p4), "");
}

TEST(PageFile, SavingNeedsANameAndKeepsTheModifiedFlagOnFailure)
{
    PageContext pc;
    RecordingProgress progress;
    PageModel model;
    model.PageChords = pageOf({fullChord(6, 1)});
    model.NumChords = 1;
    bool modified = true;
    // Blanks only count as no name.
    model.ChordPageName = "   ";
    EXPECT_FALSE(SaveEChordPage(pc.ctx, model, progress, modified));
    EXPECT_TRUE(modified);
    ASSERT_EQ(pc.boxes.size(), 1u);
    EXPECT_EQ(pc.boxes[0], "No filename entered.  Nothing Saved.");

    // Not one file name: refused, nothing written outside the folder.
    model.ChordPageName = "../escape";
    EXPECT_FALSE(SaveEChordPage(pc.ctx, model, progress, modified));
    EXPECT_TRUE(modified);
    // "../escape" would have landed one folder up as escape.vzc.
    EXPECT_FALSE(std::filesystem::exists(pc.folders.user() / "Books" / "Pages" / "escape.vzc"));

    // The extension test ignores letter case.
    model.ChordPageName = "Pop.VZC";
    // The name keeps its ".VZC" instead of gaining a second extension.
    EXPECT_TRUE(SaveEChordPage(pc.ctx, model, progress, modified));
    EXPECT_FALSE(modified);
    EXPECT_TRUE(std::filesystem::exists(pc.pagePath("Pop.VZC")));
    EXPECT_FALSE(std::filesystem::exists(pc.pagePath("Pop.VZC.vzc")));
}

TEST(PageFile, VoicingNumbersCountChordsSharingANameInPageOrder)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<int16_t> numbers;
    };
    // Worked: for A, B, A, A the three A chords get 1, 2, 3 in page order, and the lone B gets 0.
    const Case cases[] = {
        {{"A", "B", "A", "A"}, {1, 0, 2, 3}},
        {{"C", "C", "Dm", "C"}, {1, 2, 0, 3}},
        {{"C", "c", "C "}, {1, 0, 2}}, // case counts; trailing blanks pad alike
        {{"G"}, {0}},
    };
    for (const Case &c : cases) {
        std::vector<ChordDiagramRecord> page(1);
        for (const std::string &n : c.names) {
            ChordDiagramRecord r;
            r.ChordName = n;
            // Starts at 9 so every number must be written, including 0 for a name used once.
            r.VoicingNumber = 9;
            page.push_back(r);
        }
        ResetVoicingID(page);
        for (size_t k = 0; k < c.numbers.size(); ++k)
            EXPECT_EQ(page[k + 1].VoicingNumber, c.numbers[k]) << c.names[k] << " at " << k + 1;
    }
}

TEST(PageFile, ProgressIsShownWhileWritingAndHiddenAfter)
{
    PageContext pc;
    RecordingProgress progress;
    std::vector<ChordDiagramRecord> page = pageOf({fullChord(6, 1), fullChord(6, 2)});
    const auto path = pc.pagePath("P.vzc");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SaveCP(pc.ctx, path, page, 2, progress));
    // Maximum equal to the two chords, value back at 0, and at least one show and one hide before
    // the bar ends hidden.
    EXPECT_EQ(progress.max, 2);
    EXPECT_EQ(progress.val, 0);
    EXPECT_FALSE(progress.visible);
    EXPECT_GE(progress.visibilityChanges, 2);
}

TEST(PageFile, ASaveThatCannotReplaceTheFileFailsAndIsLogged)
{
    PageContext pc;
    RecordingProgress progress;
    std::vector<ChordDiagramRecord> page = pageOf({fullChord(6, 1)});
    // A folder with content where the page should go: nothing can replace it.
    pc.folders.writeUserFile("Books/Pages/Chord/Keep.vzc/inside.txt", "x");
    const auto path = pc.pagePath("Keep.vzc");
    EXPECT_FALSE(SaveCP(pc.ctx, path, page, 1, progress));
    // The folder's content is untouched by the failed save.
    EXPECT_EQ(readFile(path / "inside.txt"), "x");
    EXPECT_NE(pc.log().find("SaveCP"), std::string::npos);
    // The bar is hidden after a failure too.
    EXPECT_FALSE(progress.visible);
}


// Fields an old page does not hold (and a current page without the label
// tags) read as empty texts: nothing drawn shows a NUL.
TEST(PageFile, FieldsAFileDoesNotHoldAreEmptyTexts)
{
    NoteTables tables;
    BuildNoteTable(tables);
    RecordingProgress progress;
    // A current-layout page holding only tags 5, 2, 6, 14 and 17.
    const std::string noLabels = pageOfFields(
        {"2", "4.0.0", " 5", "1", " 2", "1", " 6", ":6-1:53:42:30:21:10", " 14", "C", " 17", "6", " 999", "]"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.0.1", oldPage("1.0.1", {oldChord(":E:B:G:D:A:E", "6", "2")})},
        {"1.0.2", oldPage("1.0.2", {oldChord(":E:A:D:G:B:E", "6", "2")})},
        {"4.0.0 without tags 15 and 16", noLabels},
    };
    for (const auto &[what, bytes] : cases) {
        PageContext pc;
        std::vector<ChordDiagramRecord> page;
        int16_t count = 0;
        ASSERT_EQ(DecodeAnyPage(pc.ctx, tables, bytes, page, count, progress).status, PageReadStatus::Read) << what;
        ASSERT_EQ(count, 1) << what;
        const ChordDiagramRecord &c = page[1];
        // Each text field the file does not hold must trim to empty and contain no NUL.
        for (const Text50 *t : {&c.UserLabel1, &c.UserLabel2, &c.NoteNames, &c.TuningName}) {
            EXPECT_EQ(t->trimmed(), "") << what;
            EXPECT_EQ(t->str().find('\0'), std::string::npos) << what;
        }
        // The tagged page names its chord "C"; the old pages take "Em" from field 7.
        EXPECT_EQ(c.ChordName.trimmed(), what.rfind("4.0.0", 0) == 0 ? "C" : "Em") << what;
    }
}

// A voicing off the neck (a fret above 24, or not a number) is damaged
// data: the chords before it are kept and the user is told, in the
// singular for one chord.
TEST(PageFile, AVoicingOffTheNeckIsDamaged)
{
    NoteTables tables;
    BuildNoteTable(tables);
    // The same full chord each time, with only its voicing replaced.
    auto chord = [](const std::string &voicing) {
        ChordDiagramRecord c = fullChord(6, 1);
        c.Voicing = voicing;
        return c;
    };
    struct Case {
        const char *what;
        std::string second; // the voicing of chord 2 of 3
        PageReadStatus status;
        int16_t count;
    };
    // The first token digit is the string and the rest the fret: "499" is string 4 at fret 99,
    // "525" string 5 at 25, "6-2" string 6 at -2; fret 24 and open strings still read.
    const std::vector<Case> cases = {
        {"fret 99", ":6-1:55:499:33:25:1-1", PageReadStatus::Damaged, 1},
        {"fret 25", ":6-1:525:40:30:21:10", PageReadStatus::Damaged, 1},
        {"fret x", ":6-1:5x:40:30:21:10", PageReadStatus::Damaged, 1},
        {"fret -2", ":6-2:53:42:30:21:10", PageReadStatus::Damaged, 1},
        {"fret 24 and open", ":6-1:524:40:30:21:10", PageReadStatus::Read, 3},
        // The form a drawn chord stores back: no leading colon, one at the end.
        {"normalised", "6-1:53:42:30:21:10:", PageReadStatus::Read, 3},
    };
    for (const Case &c : cases) {
        PageContext pc;
        // Chords 1 and 3 are valid, so a bad chord 2 stops the read with one chord kept.
        std::vector<ChordDiagramRecord> chords =
            pageOf({chord(":6-1:53:42:30:21:10"), chord(c.second), chord(":60:52:42:31:20:10")});
        const std::string bytes = EncodePage(pc.ctx, chords, 3);
        const auto path = pc.folders.writeUserFile("Books/Pages/Chord/Neck.vzc", bytes);
        PageModel model;
        model.FullFilename = path;
        model.ChordPageName = "Neck";
        RecordingProgress progress;
        bool modified = false;
        EXPECT_EQ(ReadEChordPage(pc.ctx, tables, model, progress, modified).status, c.status) << c.what;
        EXPECT_EQ(model.NumChords, c.count) << c.what;
        if (c.status == PageReadStatus::Damaged) {
            ASSERT_EQ(pc.boxes.size(), 1u) << c.what;
            // Singular "1 chord", and the damaged file is not saved automatically.
            EXPECT_EQ(pc.boxes[0], "Chord page \"Neck.vzc\" is damaged: 1 chord could be read.  "
                                   "It is not saved automatically.")
                << c.what;
            // The damaged file is left as written.
            EXPECT_EQ(readFile(path), bytes) << c.what;
        }
    }
    // The old layouts too.
    PageContext pc;
    std::vector<std::string> off = oldChord(":E:B:G:D:A:E", "6", "2");
    // The second old chord's voicing puts string 5 at fret 99.
    off[1] = ":6-1:599";
    std::vector<ChordDiagramRecord> page;
    int16_t count = 0;
    RecordingProgress progress;
    EXPECT_EQ(DecodeAnyPage(pc.ctx, tables, oldPage("1.0.2", {oldChord(":E:B:G:D:A:E", "6", "2"), off}), page, count,
                            progress)
                  .status,
              PageReadStatus::Damaged);
    // The first old chord is kept, as in the tagged layout.
    EXPECT_EQ(count, 1);
}

// The first token of a voicing of ten to twelve strings: the string as one
// hexadecimal digit, or as the decimal 10, 11 or 12 that earlier versions
// wrote, followed by a fret 0..24 or -1 (not played). Both layouts read it.
TEST(PageFile, FirstTokensOfTenToTwelveStringsRead)
{
    NoteTables tables;
    BuildNoteTable(tables);
    // Strings 9 down to 1 of a chord: all on the neck.
    const std::string lower = ":90:82:70:6-1:53:42:30:21:10";
    struct Case {
        const char *first;
        int strings;
        bool reads;
    };
    // Strings 10 to 12 read as "10", "11", "12" or "A", "B", "C" followed by a fret from -1 to 24;
    // a fret of 25 or -2, string 13 or "D", a non-number fret, or a bare "1" is damaged.
    const Case cases[] = {
        {"10-1", 10, true}, {"11-1", 11, true},  {"12-1", 12, true},  {"105", 10, true},
        {"1124", 11, true}, {"120", 12, true},   {"A-1", 10, true},   {"B7", 11, true},
        {"C24", 12, true},  {"1225", 12, false}, {"13-1", 12, false}, {"10-2", 10, false},
        {"D-1", 12, false}, {"C25", 12, false},  {"11x", 11, false},  {"1", 10, false},
    };
    for (const Case &c : cases) {
        // Strings 11 and 12 between the first token and string 9, when present.
        std::string middle;
        // Worked for 12 strings: s = 11 gives ":B-1" and s = 10 gives ":A-1"; for 10 strings the
        // loop adds nothing.
        for (int s = c.strings - 1; s >= 10; --s)
            middle += std::string(":") + static_cast<char>('A' + s - 10) + "-1";
        const std::string voicing = std::string(":") + c.first + middle + lower;
        const PageReadStatus expected = c.reads ? PageReadStatus::Read : PageReadStatus::Damaged;
        // Both chords carry the same voicing, so either both read or the first fails and leaves
        // none.
        const int16_t count = c.reads ? 2 : 0;

        PageContext pc;
        ChordDiagramRecord chord = fullChord(c.strings, 1);
        chord.Voicing = voicing;
        std::vector<ChordDiagramRecord> page;
        int16_t read = 0;
        RecordingProgress progress;
        std::vector<ChordDiagramRecord> chords = pageOf({chord, chord});
        const auto tagged = DecodeAnyPage(pc.ctx, tables, EncodePage(pc.ctx, chords, 2), page, read, progress);
        EXPECT_EQ(tagged.status, expected) << "4.0.0 " << voicing;
        EXPECT_EQ(read, count) << "4.0.0 " << voicing;

        // The same voicing in the old layout, at start fret "0".
        std::vector<std::string> old = oldChord(":E:B:G:D:A:E", std::to_string(c.strings), "0");
        old[1] = voicing;
        page.clear();
        read = 0;
        const auto older = DecodeAnyPage(pc.ctx, tables, oldPage("1.0.2", {old, old}), page, read, progress);
        EXPECT_EQ(older.status, expected) << "1.0.2 " << voicing;
        EXPECT_EQ(read, count) << "1.0.2 " << voicing;
    }
}

// The open dialog's count is the chords that read, not the count a
// damaged head claims.
TEST(PageFile, TheListedCountIsWhatReads)
{
    PageContext pc;
    NoteTables tables;
    BuildNoteTable(tables);
    std::vector<ChordDiagramRecord> two = pageOf({fullChord(6, 1), fullChord(6, 2)});
    const std::string good = EncodePage(pc.ctx, two, 2);
    const auto whole = pc.folders.writeUserFile("Books/Pages/Chord/Whole.vzc", good);
    EXPECT_EQ(ListedChordCount(pc.ctx, tables, whole), "2");
    const auto cut = pc.folders.writeUserFile("Books/Pages/Chord/Cut.vzc", good.substr(0, good.size() / 2));
    // A page cut in half is listed as "damaged", not with the count its head claims.
    EXPECT_EQ(ListedChordCount(pc.ctx, tables, cut), "damaged");
    // A small file whose head claims 30000 chords.
    std::string claim = "2,4.0.0, 5,30000,";
    while (claim.size() < 1000)
        claim += " 9,filler,";
    const auto big = pc.folders.writeUserFile("Books/Pages/Chord/Claim.vzc", encipher(claim));
    // The head alone reports the claim; the listed count reads the chords and finds the page
    // damaged.
    EXPECT_EQ(GetChordPageCount(pc.ctx, big), "30000");
    EXPECT_EQ(ListedChordCount(pc.ctx, tables, big), "damaged");
    const auto fresh = pc.folders.writeUserFile("Books/Pages/Chord/New.vzc", "2\r\n");
    // The placeholder and a missing file are both listed with an empty text.
    EXPECT_EQ(ListedChordCount(pc.ctx, tables, fresh), "");
    EXPECT_EQ(ListedChordCount(pc.ctx, tables, pc.pagePath("Nope.vzc")), "");
    // Listing writes nothing to the log, even for damaged files.
    EXPECT_TRUE(pc.log().empty()) << pc.log();
}

TEST(PageFile, ChordCountTextIsSingularForOne)
{
    // Zero takes the plural.
    EXPECT_EQ(ChordCountText(0), "0 chords");
    EXPECT_EQ(ChordCountText(1), "1 chord");
    EXPECT_EQ(ChordCountText(2), "2 chords");
}

} // namespace
} // namespace qx::test

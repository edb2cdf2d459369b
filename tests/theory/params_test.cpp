/*
 * Tests DiagramParams, from its zero and editor-default values and its colour schemes to its
 * packed byte layout and round trip, then its preset file, then the fixed-size ChordDiagramRecord
 * with its padded texts. The byte tests read the encoding with u16At and memcpy at set offsets.
 * The preset tests save and load through temporary folders and check that every failed load leaves
 * exactly the editor defaults.
 */
#include "theory/chordrecord.h"
#include "theory/params.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qx {
namespace {

// Little-endian helpers written here, independent of the code under test.
uint16_t u16At(const std::string &b, size_t at)
{
    // Reads the low byte first, so bytes FE FF give 0xFFFE; each byte passes through unsigned char
    // so that a high byte is not sign-extended.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST(DiagramParams, FreshRecordIsAllZeroAndEmpty)
{
    // A default-built record has zero numbers and empty texts, unlike editorDefaults().
    DiagramParams p;
    EXPECT_EQ(p.LabelFontSize, 0);
    EXPECT_EQ(p.ShowDots, 0);
    EXPECT_TRUE(p.GridColor.empty());
    EXPECT_EQ(p.ScaleFactor2, 0.0f);
}

TEST(DiagramParams, EditorDefaultsFollowTheTable)
{
    const DiagramParams p = DiagramParams::editorDefaults();
    EXPECT_EQ(p.LabelFontSize, 18);
    EXPECT_EQ(p.ChordNameFontSize, 36);
    // The Show fields and ChordNameBold hold -1 or 0 in these defaults.
    EXPECT_EQ(p.ChordNameBold, -1);
    EXPECT_EQ(p.FretPositionFontSize, 32);
    EXPECT_EQ(p.SpareFontSize, 8);
    EXPECT_EQ(p.FormIdFontSize, 14);
    EXPECT_EQ(p.CapoLabelFontSize, 12);
    EXPECT_EQ(p.TuningFontSize, 18);
    EXPECT_EQ(p.NutLineWeight, 6);
    EXPECT_EQ(p.SpareLineWeight, 1);
    EXPECT_EQ(p.LineWeight, 1);
    EXPECT_EQ(p.SpareText2, "4");
    EXPECT_EQ(p.UserLabel1FontSize, 18);
    EXPECT_EQ(p.UserLabel2FontSize, 18);
    EXPECT_EQ(p.ScaleFactor1, 1.0f);
    EXPECT_EQ(p.ScaleFactor2, 1.0f);
    EXPECT_EQ(p.ShowChordName, -1);
    EXPECT_EQ(p.ShowFormId, 0);
    EXPECT_EQ(p.ShowCapoGraphic, -1);
    EXPECT_EQ(p.ShowCapoGraphicLabels, -1);
    EXPECT_EQ(p.ShowFretPosition, -1);
    EXPECT_EQ(p.ShowDots, -1);
    EXPECT_EQ(p.ShowCaptions, -1);
    EXPECT_EQ(p.CapoFontSize, 18);
    EXPECT_EQ(p.Width, 300);
    EXPECT_EQ(p.Height, 360);
    EXPECT_EQ(p.PreviewPercent, 100);
    EXPECT_EQ(p.RootColor, "215");
    EXPECT_EQ(p.ToneColor, "16711680");
    EXPECT_EQ(p.BassColor, "1418480");
}

TEST(DiagramParams, ColourSchemes)
{
    struct Case {
        ColorScheme scheme;
        const char *caption, *root, *tone, *bass;
    };
    const Case cases[] = {
        {ColorScheme::ColorRootOnly, "Color Root Only", "215", "0", "0"},
        {ColorScheme::TwoColors, "2 Colors", "215", "16711680", "16711680"},
        {ColorScheme::BlackAndWhite, "Black && White", "0", "0", "0"},
        {ColorScheme::OneColor, "1 Color", "215", "215", "215"},
        {ColorScheme::FullColor, "Full Color", "215", "16711680", "1418480"},
    };
    // Each scheme is applied to a fresh record, and only its caption and the three colour fields
    // it sets are compared.
    for (const Case &c : cases) {
        DiagramParams p;
        applyColorScheme(p, c.scheme);
        EXPECT_STREQ(schemeCaption(c.scheme), c.caption);
        EXPECT_EQ(p.RootColor, c.root) << c.caption;
        EXPECT_EQ(p.ToneColor, c.tone) << c.caption;
        EXPECT_EQ(p.BassColor, c.bass) << c.caption;
    }
}

TEST(DiagramParams, PackedLayoutWithEmptyTextsIs132Bytes)
{
    DiagramParams p;
    std::string b;
    // With every text empty the record is 118 bytes of numbers plus seven 2-byte lengths: 118 + 14
    // = 132.
    ASSERT_TRUE(encodeDiagramParams(p, b));
    EXPECT_EQ(b.size(), 132u);
}

TEST(DiagramParams, PackedLayoutPlacesFieldsInOrder)
{
    DiagramParams p;
    p.LabelFontSize = 18;  // bytes 0-1
    p.TuningFontSize = -2; // bytes 14-15
    p.SpareText1 = "ab";   // length at 16, text at 18
    p.NutLineWeight = 6;   // 20
    p.SpareText2 = "4";    // length at 26, text at 28
    p.ScaleFactor1 = 1.0f; // after 14,15,16 (6 bytes) at 35
    p.ShowChordName = -1;  // after two singles at 43
    p.RootColor = "215";
    std::string b;
    ASSERT_TRUE(encodeDiagramParams(p, b));
    // A negative short is stored in two's complement, so -2 reads back as 0xFFFE.
    EXPECT_EQ(u16At(b, 0), 18);
    EXPECT_EQ(u16At(b, 14), 0xFFFE);
    EXPECT_EQ(u16At(b, 16), 2);
    EXPECT_EQ(b.substr(18, 2), "ab");
    EXPECT_EQ(u16At(b, 20), 6);
    // A text is a 2-byte length followed by its bytes: "4" has length 1 at 26 and its byte at 28.
    EXPECT_EQ(u16At(b, 26), 1);
    EXPECT_EQ(b.substr(28, 1), "4");
    float f;
    // The float sits at the odd offset 35, so its four bytes are copied out rather than read
    // through a cast pointer.
    std::memcpy(&f, b.data() + 35, 4);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(u16At(b, 43), 0xFFFF);
    // Numbers 118 bytes, texts "ab", "4", "215" add 2 + 1 + 3 bytes, lengths 7 x 2.
    EXPECT_EQ(b.size(), 118u + 14u + 6u);
    // RootColor's length 3 is stored low byte first with a zero high byte; the explicit size 5
    // keeps that NUL inside the pattern.
    EXPECT_NE(b.find(std::string("\x03\x00"
                                 "215",
                                 5)),
              std::string::npos);
}

TEST(DiagramParams, RoundTripThroughBytes)
{
    // Width -70000 lies outside 16 bits, so the round trip shows Width is stored wider;
    // RightMargin 12.5 checks that a fractional float survives.
    DiagramParams p = DiagramParams::editorDefaults();
    p.GridColor = "8421504";
    p.NutColor = "0";
    p.RightMargin = 12.5f;
    p.Width = -70000;
    std::string b;
    ASSERT_TRUE(encodeDiagramParams(p, b));
    DiagramParams q;
    ASSERT_TRUE(decodeDiagramParams(b, q));
    EXPECT_EQ(p, q);
}

TEST(DiagramParams, TextTooLongForItsLengthIsRefused)
{
    DiagramParams p;
    // 40000 is above 32767, the largest a signed 16-bit length holds, so encoding returns false.
    p.SpareText1.assign(40000, 'x');
    std::string b;
    EXPECT_FALSE(encodeDiagramParams(p, b));
}

class PresetFile : public ::testing::Test {
protected:
    test::TempFolders tf;
    // Paths of a fresh temporary user folder and program folder for each test.
    Folders folders = tf.folders();
};

TEST_F(PresetFile, SaveThenLoadGivesTheRecordBack)
{
    DiagramParams p = DiagramParams::editorDefaults();
    p.ShowNotes = -1;
    p.GridColor = "8421504";
    // Saving writes bmdp.dps into the user folder.
    ASSERT_TRUE(SaveSettingsRecord(folders, p, DiagramPresetFile));
    EXPECT_TRUE(std::filesystem::exists(tf.user() / "bmdp.dps"));
    DiagramParams q;
    EXPECT_TRUE(LoadSettingsRecord(folders, q, DiagramPresetFile));
    EXPECT_EQ(p, q);
}

TEST_F(PresetFile, MissingFileIsNoPresetAndCreatesNothing)
{
    DiagramParams q;
    q.LabelFontSize = 77;
    // A failed load resets the record to editor defaults, dropping LabelFontSize 77, and creates
    // the file in neither folder; a second load fails the same way.
    EXPECT_FALSE(LoadSettingsRecord(folders, q, DiagramPresetFile));
    EXPECT_EQ(q, DiagramParams::editorDefaults());
    EXPECT_FALSE(std::filesystem::exists(tf.user() / "bmdp.dps"));
    EXPECT_FALSE(std::filesystem::exists(tf.program() / "bmdp.dps"));
    EXPECT_FALSE(LoadSettingsRecord(folders, q, DiagramPresetFile));
}

TEST_F(PresetFile, ShorterRecordLeavesNoStaleTail)
{
    DiagramParams longer = DiagramParams::editorDefaults();
    longer.SpareText1 = std::string(300, 'z');
    // Saving the shorter record after the longer one must replace the whole file: its bytes equal
    // the shorter encoding with nothing of the 300 z's left over.
    ASSERT_TRUE(SaveSettingsRecord(folders, longer, DiagramPresetFile));
    DiagramParams shorter = DiagramParams::editorDefaults();
    ASSERT_TRUE(SaveSettingsRecord(folders, shorter, DiagramPresetFile));
    std::string expected;
    ASSERT_TRUE(encodeDiagramParams(shorter, expected));
    EXPECT_EQ(test::readFile(tf.user() / "bmdp.dps"), expected);
}

TEST_F(PresetFile, ShortOrDamagedFilesReadAsNoPreset)
{
    DiagramParams good = DiagramParams::editorDefaults();
    good.ShowIntervals = -1;
    std::string bytes;
    ASSERT_TRUE(encodeDiagramParams(good, bytes));
    std::string negativeLength = bytes;
    // Bytes 16 and 17 are SpareText1's length; FF FF there reads as -1.
    negativeLength[16] = '\xFF';
    negativeLength[17] = '\xFF';
    std::string zeroName = bytes;
    // Bytes 2 and 3 hold ChordNameFontSize; a zero there is enough to make the file count as no
    // preset.
    zeroName[2] = zeroName[3] = '\0'; // ChordNameFontSize 0
    // Cut short, one byte short, a negative length, a zero name font size, and an empty file.
    const std::string cases[] = {bytes.substr(0, 10), bytes.substr(0, bytes.size() - 1), negativeLength, zeroName,
                                 std::string()};
    for (const std::string &c : cases) {
        tf.writeUserFile("bmdp.dps", c);
        DiagramParams q;
        q.ShowIntervals = 5;
        // Each refused file leaves editor defaults in place of the ShowIntervals 5 set before the
        // load.
        EXPECT_FALSE(LoadSettingsRecord(folders, q, DiagramPresetFile)) << c.size();
        EXPECT_EQ(q, DiagramParams::editorDefaults()) << c.size();
    }
}

TEST_F(PresetFile, ProgramFolderPresetIsReadAndTrailingBytesIgnored)
{
    DiagramParams good = DiagramParams::editorDefaults();
    good.ShowTuning = -1;
    std::string bytes;
    ASSERT_TRUE(encodeDiagramParams(good, bytes));
    // With no user file present, the file in the program folder is read, and the bytes past the
    // record are ignored.
    tf.writeProgramFile("BMDP.DPS", bytes + "old tail");
    DiagramParams q;
    EXPECT_TRUE(LoadSettingsRecord(folders, q, DiagramPresetFile));
    EXPECT_EQ(q, good);
}

// --- chord record ---------------------------------------------------------

TEST(ChordRecord, FixedTextPadsCutsAndStartsEmpty)
{
    Text14 t;
    // Empty until assigned; only its record bytes are NULs.
    EXPECT_EQ(t.str(), std::string(14, ' '));
    EXPECT_EQ(t.trimmed(), "");
    EXPECT_EQ(t.bytes(), std::string(14, '\0'));
    // Assignment pads with spaces to the width of 14.
    t = "1-23-";
    EXPECT_EQ(t.str(), "1-23-         ");
    EXPECT_EQ(t.trimmed(), "1-23-");
    // Seventeen characters are cut to the first 14.
    t = "0123456789ABCDEFG";
    EXPECT_EQ(t.str(), "0123456789ABCD");
}

TEST(ChordRecord, FileRecordLayout)
{
    ChordDiagramRecord r;
    r.Voicing = ":6-1:53:42:30:21:10";
    r.ChordName = "C";
    r.StringCount = 6;
    r.TuningIndex = -2;
    r.CapoPerString[1] = 3;
    r.StringFirstFret[5] = 5;
    r.StringLineWeight[6] = 2;
    r.Fingering[1] = "--132-";
    r.SpareInt2 = 0x1234;
    const std::string b = encodeChordRecord(r);
    // Whatever it holds, the record encodes to 778 bytes.
    ASSERT_EQ(b.size(), 778u);
    EXPECT_EQ(b.substr(0, 19), ":6-1:53:42:30:21:10");
    // Voicing fills 19 characters, and its text is padded with spaces.
    EXPECT_EQ(b[19], ' ');
    EXPECT_EQ(b.substr(50, 50), std::string(50, '\0')); // Intervals never assigned
    // ChordName starts at 400, with a space after "C".
    EXPECT_EQ(b.substr(400, 2), "C ");
    EXPECT_EQ(u16At(b, 550), 6);
    EXPECT_EQ(u16At(b, 558), 0xFFFE);
    // Arrays of shorts put element i at base + 2i, so CapoPerString[1] sits two bytes past 562 and
    // StringFirstFret[5] ten bytes past 666.
    EXPECT_EQ(u16At(b, 562 + 2), 3);
    EXPECT_EQ(u16At(b, 666 + 10), 5);
    EXPECT_EQ(u16At(b, 692 + 12), 2);
    EXPECT_EQ(b.substr(732, 6), "--132-");
    // Fingering[0], never assigned, stays NUL from 718 to 731, directly ahead of Fingering[1] at
    // 732, so each fingering text takes 14 bytes.
    EXPECT_EQ(b.substr(718, 14), std::string(14, '\0'));
    EXPECT_EQ(u16At(b, 776), 0x1234);
    // Decoding the bytes gives back a record equal to the one encoded.
    EXPECT_EQ(decodeChordRecord(b), r);
}

// A record whose texts were never set holds empty texts, none of them a
// NUL; its file record is still all zero bytes.
TEST(ChordRecord, TextsNeverSetAreEmpty)
{
    const ChordDiagramRecord r;
    for (const Text50 *t : {&r.Voicing, &r.Intervals, &r.IntervalsShown, &r.SpareText, &r.TuningNames, &r.TuningNotes,
                            &r.NoteNames, &r.TuningName, &r.ChordName, &r.UserLabel1, &r.UserLabel2}) {
        EXPECT_EQ(t->trimmed(), "");
        EXPECT_EQ(t->str().find('\0'), std::string::npos);
    }
    // Fingering texts follow the same rule: empty, and no NUL, until assigned.
    EXPECT_EQ(r.Fingering[1].str().find('\0'), std::string::npos);
    EXPECT_EQ(encodeChordRecord(r), std::string(kChordRecordSize, '\0'));
    // All-zero bytes decode to a record equal to one never set.
    EXPECT_TRUE(decodeChordRecord(std::string(kChordRecordSize, '\0')) == r);
}

TEST(ChordRecord, ShortBytesReadAsZero)
{
    // Bytes past the four given read as zero, so Voicing holds NULs after ":6-1" rather than space
    // padding.
    const ChordDiagramRecord r = decodeChordRecord(std::string(":6-1", 4));
    EXPECT_EQ(r.Voicing.str(), std::string(":6-1") + std::string(46, '\0'));
    EXPECT_EQ(r.StringCount, 0);
    EXPECT_EQ(r.Fingering[1].str(), std::string(14, '\0'));
}

} // namespace
} // namespace qx

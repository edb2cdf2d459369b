// The image export: the save dialog's answers and what lands on disk, read
// back by other readers than the writer (Qt's image reader, FreeImage, and
// the header bytes of each format parsed here).
#include "imaging/imageexport.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/widgets/dialogs.h"
#include "tests/common/realdialogs.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qx {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode so header bytes arrive unchanged; a file that cannot be
// opened yields an empty string.
std::string readBytes(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assembles four bytes, least significant first. Each char goes through uint8_t so bytes of 0x80
// and above are not sign-extended, and the top byte is widened to uint32_t before the 24-bit shift
// so it cannot overflow an int. Example: bytes 23 2E 00 00 give 0x2E23 = 11811.
uint32_t le32(const std::string &b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 | static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
// Two bytes, low first, as used for the BMP bit count and little-endian TIFF fields.
uint16_t le16(const std::string &b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
// Big-endian counterpart of le32, for PNG chunk fields and big-endian TIFF; the first byte is
// widened before its 24-bit shift for the same overflow reason.
uint32_t be32(const std::string &b, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
           static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}
// Two bytes, high first, for JPEG segment lengths and densities.
uint16_t be16(const std::string &b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}

// A diagram-like picture: white, a red "root dot" block at the left, a blue
// block at the right, an odd width so that row padding matters.
QImage testPicture()
{
    // At 24 bits a row of 61 pixels is 183 bytes, which BMP pads to 184, so padding is really
    // exercised.
    QImage img(61, 45, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The red block spans x 5 to 24 and y 10 to 29; the read-back test samples (15, 20) inside it.
    for (int y = 10; y < 30; ++y)
        for (int x = 5; x < 25; ++x)
            img.setPixel(x, y, qRgb(215, 0, 0));
    // The blue block spans x 35 to 54 on the same rows; (45, 20) is sampled there and (1, 1) stays
    // white.
    for (int y = 10; y < 30; ++y)
        for (int x = 35; x < 55; ++x)
            img.setPixel(x, y, qRgb(0, 0, 255));
    return img;
}

// What a file's header says of its resolution and depth.
struct HeaderFacts {
    // The PNG and JPEG parsers leave a field at zero unless the header states it, so zero there
    // means not found.
    double xDpi = 0, yDpi = 0;
    int bitsPerPixel = 0;
};

HeaderFacts bmpHeader(const std::string &b)
{
    // BITMAPINFOHEADER after the 14-byte file header: bit count at 28,
    // pixels per metre at 38 and 42.
    return {le32(b, 38) * 0.0254, le32(b, 42) * 0.0254, le16(b, 28)};
}

// Walks the chunks after the 8-byte signature; each chunk is a 4-byte length, a 4-byte type, the
// data and a 4-byte CRC, so the next one starts 12 + len bytes on. The walk ends once fewer than
// 12 bytes remain.
HeaderFacts pngHeader(const std::string &b)
{
    HeaderFacts f;
    for (size_t at = 8; at + 12 <= b.size();) {
        const uint32_t len = be32(b, at);
        const std::string type = b.substr(at + 4, 4);
        // IHDR data begins at at + 8 with width and height, so the bit depth is at at + 16 and the
        // colour type at at + 17; only colour type 2, three samples, counts, giving 8 × 3 = 24,
        // and any other type gives 0.
        if (type == "IHDR")
            f.bitsPerPixel = static_cast<uint8_t>(b[at + 16]) * (static_cast<uint8_t>(b[at + 17]) == 2 ? 3 : 0);
        // pHYs holds x and y pixels per unit, then a unit byte; per-metre values convert to dpi as
        // in the BMP parser, and any other unit leaves the resolution at zero.
        if (type == "pHYs" && static_cast<uint8_t>(b[at + 16]) == 1) { // unit: metre
            f.xDpi = be32(b, at + 8) * 0.0254;
            f.yDpi = be32(b, at + 12) * 0.0254;
        }
        at += 12 + len;
    }
    return f;
}

HeaderFacts jpegHeader(const std::string &b)
{
    HeaderFacts f;
    // Starts after the two-byte start-of-image marker. A segment's length counts its own two bytes
    // but not the FF and marker bytes, hence at += 2 + len; any byte other than FF where a marker
    // belongs ends the walk.
    for (size_t at = 2; at + 4 <= b.size();) {
        if (static_cast<uint8_t>(b[at]) != 0xFF)
            break;
        const uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        const uint16_t len = be16(b, at + 2);
        // In a JFIF APP0 segment the identifier fills at + 4 to at + 8, the version at + 9 and at
        // + 10, the unit at + 11, then the x and y densities as 16-bit values, taken as dpi
        // without conversion.
        if (marker == 0xE0 && b.compare(at + 4, 5, std::string("JFIF\0", 5)) == 0 &&
            static_cast<uint8_t>(b[at + 11]) == 1) { // density in dots per inch
            f.xDpi = be16(b, at + 12);
            f.yDpi = be16(b, at + 14);
        }
        // Baseline and progressive frame headers hold the sample precision at at + 4 and the
        // component count at at + 9; 8 bits by 3 components gives 24.
        if (marker == 0xC0 || marker == 0xC2)
            f.bitsPerPixel = static_cast<uint8_t>(b[at + 4]) * static_cast<uint8_t>(b[at + 9]);
        // After start of scan comes entropy-coded data, which this length-based walk cannot step
        // over.
        if (marker == 0xDA)
            break;
        at += 2 + len;
    }
    return f;
}

HeaderFacts tiffHeader(const std::string &b)
{
    HeaderFacts f;
    // Byte order from the first byte: 'I' means little-endian, anything else is read big-endian.
    const bool le = b[0] == 'I';
    auto u16 = [&](size_t at) { return le ? le16(b, at) : be16(b, at); };
    auto u32 = [&](size_t at) { return le ? le32(b, at) : be32(b, at); };
    // The first directory's offset sits at byte 4; only that one directory is read.
    const uint32_t ifd = u32(4);
    const uint16_t n = u16(ifd);
    // Unit defaults to 2, inches, when the tag is absent; samples default to 1.
    int unit = 2, bits = 0, samples = 1;
    double xres = 0, yres = 0;
    for (uint16_t i = 0; i < n; ++i) {
        // Entries follow the 2-byte count, 12 bytes each: tag, type, count, then the value itself
        // or an offset to it.
        const size_t e = ifd + 2 + 12u * i;
        const uint16_t tag = u16(e);
        const uint32_t count = u32(e + 4);
        // XResolution and YResolution are rationals held elsewhere: the entry gives the offset of
        // a numerator and denominator pair, e.g. 300 over 1 gives 300.
        if (tag == 282 || tag == 283) {
            const uint32_t off = u32(e + 8);
            (tag == 282 ? xres : yres) = static_cast<double>(u32(off)) / u32(off + 4);
        } else if (tag == 296) {
            unit = u16(e + 8);
        } else if (tag == 258) {
            // A single value sits in the entry itself; for several, only the first at the offset
            // is read and multiplied by the count, so three samples of 8 bits give 24.
            bits = count == 1 ? u16(e + 8) : u16(u32(e + 8)) * static_cast<int>(count);
        } else if (tag == 277) {
            samples = u16(e + 8);
        }
    }
    // Unit 3 is centimetres: values per centimetre times 2.54 give per inch; every other unit is
    // taken as inches.
    const double perInch = unit == 3 ? 2.54 : 1.0;
    f.xDpi = xres * perInch;
    f.yDpi = yres * perInch;
    // A bits value above 8 was already multiplied by the count and is the total; a single 8 is
    // multiplied by the samples per pixel, e.g. 8 × 3 = 24.
    f.bitsPerPixel = bits > 8 ? bits : bits * samples;
    return f;
}

// Reads the file once and hands its bytes to the parser for the type.
HeaderFacts headerOf(ImageType type, const fs::path &p)
{
    const std::string b = readBytes(p);
    switch (type) {
    case ImageType::Bmp: return bmpHeader(b);
    case ImageType::Png: return pngHeader(b);
    case ImageType::Jpeg: return jpegHeader(b);
    // Tiff falls out of the switch, so any value outside the four cases is also parsed as TIFF.
    case ImageType::Tiff: break;
    }
    return tiffHeader(b);
}

// Fixture replacing both platform dialogs: each message box is recorded and answered with answer,
// and each file dialog request recorded and answered with chosen, which a test sets before calling
// SaveDiagramImage.
class Export : public ::testing::Test {
protected:
    Export()
    {
        // The lambdas capture this, so they read answer and chosen when a dialog opens, not when
        // installed; tests change them between saves.
        dialogs::setMessageBoxHandler([this](const dialogs::MessageBoxRequest &r) {
            messages.push_back(r);
            return answer;
        });
        dialogs::setFileDialogHandler([this](const dialogs::FileDialogRequest &r) {
            requests.push_back(r);
            // An empty chosen is returned as it is, which the export takes as Cancel, so nothing
            // is asked, written or reported.
            return chosen;
        });
    }
    // The handlers are put back so no later test calls lambdas that captured this destroyed
    // fixture.
    ~Export() override { dialogs::resetHandlers(); }

    // Files the tests expect are looked for under this temporary folder, which QTemporaryDir
    // removes when the fixture ends.
    fs::path dir() const { return fs::path(tmp.path().toStdString()); }

    QTemporaryDir tmp;
    std::optional<dialogs::FileDialogAnswer> chosen;
    // Defaults to Ok; tests that meet the replace question set Yes or No.
    int answer = dialogs::Ok;
    std::vector<dialogs::FileDialogRequest> requests;
    std::vector<dialogs::MessageBoxRequest> messages;
};

TEST_F(Export, DialogOpensOnJpegWithTheTrimmedName)
{
    chosen.reset();
    // The chord name carries blanks on both sides, and the request must offer it trimmed.
    const SaveOutcome out = SaveDiagramImage("  Am7_X 0 2 0 1 0  ", "LastChord", testPicture());
    ASSERT_EQ(requests.size(), 1u);
    const dialogs::FileDialogRequest &r = requests[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "Save Diagram");
    EXPECT_EQ(r.fileName, "Am7_X 0 2 0 1 0");
    // Filter indexes are 1-based in the order of the filter string: 1 BMP, 2 JPEG, 3 PNG, 4 TIFF,
    // so 2 offers JPEG first.
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.filter, "BMP (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|PNG(*.png)|*.png|TIFF (*.tif)|*.tif");
    // Cancel: nothing written, nothing said.
    EXPECT_FALSE(out.asked);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(fs::is_empty(dir()));
}

TEST_F(Export, EachTypeAndNameFormWritesThreeFiles)
{
    // Each case gives the filter index, the name typed in the dialog, and the expected names of
    // the chosen file, its 300 dpi copy and the companion named after the second argument.
    struct Case {
        int filter;
        const char *typed;
        const char *file, *copy, *companion;
    } cases[] = {
        {1, "Am7", "Am7.bmp", "Am7_HiRes300.bmp", "LastChord.bmp"},
        {2, "Am7.jpg", "Am7.jpg", "Am7_HiRes300.jpg", "LastChord.jpg"},
        {2, "Am7.gif", "Am7.jpg", "Am7_HiRes300.jpg", "LastChord.jpg"},
        {2, "Am7.JPG", "Am7.jpg", "Am7_HiRes300.jpg", "LastChord.jpg"},
        {3, "Am7", "Am7.png", "Am7_HiRes300.png", "LastChord.png"},
        {3, "Am7.Png", "Am7.png", "Am7_HiRes300.png", "LastChord.png"},
        {4, "C.maj7", "C.tif", "C_HiRes300.tif", "LastChord.tif"},
        {4, "Am7.TIF", "Am7.tif", "Am7_HiRes300.tif", "LastChord.tif"},
        // A name that is only an extension: the copy keeps it last.
        {2, ".jpg", ".jpg", "_HiRes300.jpg", "LastChord.jpg"},
        {2, ".JPG", ".jpg", "_HiRes300.jpg", "LastChord.jpg"},
        {3, ".png", ".png", "_HiRes300.png", "LastChord.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets its own folder, e.g. "f2Am7.gif", so one case's files cannot count toward
        // another's three. In the "C.maj7" case the text after the last dot is replaced by the
        // filter's extension, giving "C.tif".
        const fs::path sub = dir() / ("f" + std::to_string(c.filter) + std::string(c.typed));
        fs::create_directories(sub);
        // The answer gives a full path and a filter index; the filter alone decides the extension,
        // whatever was typed.
        chosen = dialogs::FileDialogAnswer(sub / c.typed, c.filter);
        // Cleared so each case sees exactly its own "Saved:" message.
        messages.clear();
        const SaveOutcome out = SaveDiagramImage("Am7", "LastChord", testPicture());
        EXPECT_TRUE(out.failed.empty());
        for (const char *name : {c.file, c.copy, c.companion})
            EXPECT_TRUE(fs::exists(sub / name)) << name;
        // Exactly those three files, no temporary left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 3);
        ASSERT_EQ(messages.size(), 1u);
        // The file and the copy appear as full paths and the companion by name only, each line
        // opened by CR LF and five blanks.
        const std::string expected = "Saved: \r\n     " + (sub / c.file).string() + ", \r\n     " +
                                     (sub / c.copy).string() + "\r\n     and " + c.companion;
        EXPECT_EQ(messages[0].text, expected);
    }
}

TEST_F(Export, BarePathAnswerTakesTheRequestedFilter)
{
    // This handler returns a bare path with no filter; the file still gets ".jpg", the JPEG type
    // that filter 2 in the request offers.
    dialogs::setFileDialogHandler(
        [this](const dialogs::FileDialogRequest &) { return std::optional<fs::path>(dir() / "G"); });
    SaveDiagramImage("G", "LastChord", testPicture());
    EXPECT_TRUE(fs::exists(dir() / "G.jpg"));
}

TEST_F(Export, EmptyNameAndBadFilterSaveNothing)
{
    // An empty path with a valid filter reports "Nothing Saved!" under the "Save Diagram." title.
    chosen = dialogs::FileDialogAnswer(fs::path(), 2);
    SaveDiagramImage("Am7", "LastChord", testPicture());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Nothing Saved!");
    EXPECT_EQ(messages[0].title, "Save Diagram.");

    messages.clear();
    // Filter 5 lies past the four types, so the answer is refused with its path in the message and
    // nothing is written.
    chosen = dialogs::FileDialogAnswer(dir() / "Am7", 5);
    SaveDiagramImage("Am7", "LastChord", testPicture());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Nothing saved! Invaild file - " + (dir() / "Am7").string());
    EXPECT_TRUE(fs::is_empty(dir()));
}

// The real save dialog with a name typed over the offered one: Escape, the
// close box and Cancel write nothing, neither the typed file nor the
// offered one in the folder the dialog opens on; Save writes the typed one.
TEST_F(Export, SaveDialogEndedWithoutSaveWritesNothing)
{
    // This handler runs the real Qt file dialog instead of returning an answer set by the test.
    dialogs::setFileDialogHandler(
        [](const dialogs::FileDialogRequest &r) { return dialogs::qtBoxes().fileDialog(r, nullptr); });
    const fs::path typed = dir() / "Typed";
    // The dialog opens offering "Am7.jpg" in the current folder; that file never appearing shows
    // that ending without Save writes nothing, not even under the offered name.
    const fs::path offered = fs::current_path() / "Am7.jpg";
    ASSERT_FALSE(fs::exists(offered));
    // Each end is one way of closing the dialog, with accepts telling whether it saves.
    for (const test::DialogEnd &e : test::DialogEnds()) {
        SCOPED_TRACE(e.what);
        messages.clear();
        SaveOutcome out;
        const test::DialogsAnswered seen = test::AnswerWhileRunning<QFileDialog>(
            [&](QFileDialog &d, int) {
                // The name is typed into the dialog's own line edit, found by its object name,
                // before the dialog is ended.
                d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(shownPath(typed));
                e.end(d);
            },
            [&] { out = SaveDiagramImage("Am7", "LastChord", testPicture()); });
        // The dialog must have appeared once and be closed by the time the save returns.
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.leftOpen, 0);
        EXPECT_EQ(out.asked, e.accepts);
        EXPECT_EQ(fs::exists(dir() / "Typed.jpg"), e.accepts);
        // When saved, the temporary folder holds the typed file; otherwise it stays empty.
        EXPECT_EQ(fs::is_empty(dir()), !e.accepts);
        EXPECT_FALSE(fs::exists(offered));
        EXPECT_EQ(messages.size(), e.accepts ? 1u : 0u);
    }
    // Nothing of a failed run stays behind for the next.
    fs::remove(offered);
}

TEST_F(Export, UnwritableFolderIsReportedNotSaved)
{
    // A "folder" that is a file can be written by nobody, root included.
    std::ofstream(dir() / "plain") << "x";
    // The path's parent is a regular file, so no folder can be opened or created there.
    chosen = dialogs::FileDialogAnswer(dir() / "plain" / "Am7.png", 3);
    const SaveOutcome out = SaveDiagramImage("Am7", "LastChord", testPicture());
    // Nothing is listed as written, and the message holds no "Saved:" part, only the path that
    // could not be written.
    EXPECT_TRUE(out.written.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.find("Saved:"), std::string::npos);
    EXPECT_NE(messages[0].text.find("Could not write - " + (dir() / "plain" / "Am7.png").string()), std::string::npos);
}

TEST_F(Export, SavedNamesOnlyTheFilesWritten)
{
    // A folder where the companion should go: that one write fails.
    fs::create_directory(dir() / "LastChord.png");
    // The typed name has no extension; filter 3 gives the three PNG names.
    chosen = dialogs::FileDialogAnswer(dir() / "Am7", 3);
    const SaveOutcome out = SaveDiagramImage("Am7", "LastChord", testPicture());
    // written lists the chosen file then the copy; the companion whose write failed goes to failed
    // instead.
    EXPECT_EQ(out.written, (std::vector<fs::path>{dir() / "Am7.png", dir() / "Am7_HiRes300.png"}));
    EXPECT_EQ(out.failed, (std::vector<fs::path>{dir() / "LastChord.png"}));
    ASSERT_EQ(messages.size(), 1u);
    const std::string &text = messages[0].text;
    // rfind at position 0 checks that the message starts with the saved list, which ends after the
    // copy with no "and" line for the companion.
    EXPECT_EQ(text.rfind("Saved: \r\n     " + (dir() / "Am7.png").string() + ", \r\n     " +
                             (dir() / "Am7_HiRes300.png").string() + "\r\n",
                         0),
              0u);
    EXPECT_EQ(text.find("and LastChord.png"), std::string::npos);
    EXPECT_NE(text.find("Not saved (could not write): " + (dir() / "LastChord.png").string()), std::string::npos);
    // A partial save is shown with the exclamation style bit set.
    EXPECT_EQ(messages[0].style & dialogs::Exclamation, dialogs::Exclamation);
}

// The program's texts are Latin-1, the file system spells names in UTF-8:
// accented names reach the disk and the message each in its own spelling.
TEST_F(Export, AccentedNamesKeepTheirLettersOnDiskAndInTheMessage)
{
    // The dialog answers in UTF-8, while the chord name and companion passed to SaveDiagramImage
    // are Latin-1 bytes.
    const std::string chosenUtf8 = "Gmaj Caf\xC3\xA9 Se\xC3\xB1or";
    chosen = dialogs::FileDialogAnswer(dir() / chosenUtf8, 3);
    const SaveOutcome out = SaveDiagramImage("Gmaj Caf\xE9 Se\xF1or", "\xDAltima", testPicture());
    // Here the written order is the chosen file, the companion, then the copy; the companion's
    // Latin-1 name reaches the disk re-encoded as UTF-8.
    EXPECT_EQ(out.written, (std::vector<fs::path>{dir() / (chosenUtf8 + ".png"), dir() / "\xC3\x9Altima.png",
                                                  dir() / (chosenUtf8 + "_HiRes300.png")}));
    ASSERT_EQ(messages.size(), 1u);
    const std::string &text = messages[0].text;
    // The message spells each path in Latin-1, the program's text encoding.
    EXPECT_NE(text.find("/Gmaj Caf\xE9 Se\xF1or.png, "), std::string::npos) << text;
    EXPECT_NE(text.find("/Gmaj Caf\xE9 Se\xF1or_HiRes300.png"), std::string::npos) << text;
    EXPECT_NE(text.find("and \xDAltima.png"), std::string::npos) << text;
    // The byte 0xC3, which starts each UTF-8 name chosen above, must not appear in the Latin-1
    // message.
    EXPECT_EQ(text.find('\xC3'), std::string::npos) << text;
}

// Every message names the files as the file system spells them, in any
// script: saved, already there, not written, not a file.
TEST_F(Export, MessagesNameThePathsWhole)
{
    // Each case is a folder path, the typed name, and the expected file and copy names, all in
    // UTF-8.
    struct Case {
        const char *folder, *typed, *file, *copy;
    } cases[] = {
        {"Пользователь/Аккорды", "Аккорд C7", "Аккорд C7.jpg", "Аккорд C7_HiRes300.jpg"},
        {"ユーザー/和音", "和音 🎸.jpg", "和音 🎸.jpg", "和音 🎸_HiRes300.jpg"},
        {"Caf\xC3\xA9", "Se\xC3\xB1or 🎵", "Se\xC3\xB1or 🎵.jpg", "Se\xC3\xB1or 🎵_HiRes300.jpg"},
    };
    // shown() gives a recorded message as Qt text, compared against shownPath of each path.
    const auto shown = [this](size_t i) { return messages.at(i).shown(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const fs::path folder = dir() / c.folder;
        fs::create_directories(folder);
        const fs::path file = folder / c.file;
        chosen = dialogs::FileDialogAnswer(folder / c.typed, 2);
        messages.clear();
        // Yes answers the replace question that each case's second save asks.
        answer = dialogs::Yes;
        // The folder is new, so this first save asks nothing and writes all three files.
        SaveDiagramImage("C7", "LastChord", testPicture());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(shown(0), QStringLiteral("Saved: \r\n     ") + shownPath(file) + QStringLiteral(", \r\n     ") +
                                shownPath(folder / c.copy) + QStringLiteral("\r\n     and LastChord.jpg"));

        // Saved again, with a folder where the companion goes: the question
        // names the file, and the message the companion not written.
        const fs::path companion = folder / "LastChord.jpg";
        // The first save left a companion file there; it is removed so a folder can take its
        // place.
        fs::remove(companion);
        fs::create_directory(companion);
        messages.clear();
        SaveDiagramImage("C7", "LastChord", testPicture());
        // The chosen file exists from the first save, so the question comes before the result
        // message.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(shown(0), shownPath(file) + QStringLiteral(" already exists.\r\nDo you want to replace it?"));
        EXPECT_EQ(shown(1), QStringLiteral("Saved: \r\n     ") + shownPath(file) + QStringLiteral(", \r\n     ") +
                                shownPath(folder / c.copy) + QStringLiteral("\r\nNot saved (could not write): ") +
                                shownPath(companion));

        // A folder in the file's place is no file to write.
        const fs::path taken = folder / "Папка フォルダ";
        // create_directories makes "x.jpg" a folder, leaving no file to write under that name.
        fs::create_directories(taken / "x.jpg");
        chosen = dialogs::FileDialogAnswer(taken / "x.jpg", 2);
        messages.clear();
        SaveDiagramImage("C7", "LastChord", testPicture());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(shown(0), QStringLiteral("Nothing saved! Invaild file - ") + shownPath(taken / "x.jpg"));

        // A folder that is a file: nothing can be written there.
        const fs::path plain = folder / "файл";
        std::ofstream(plain) << "x";
        // The typed name still gets the JPEG extension, so the message names plain / c.file.
        chosen = dialogs::FileDialogAnswer(plain / c.typed, 2);
        messages.clear();
        SaveDiagramImage("C7", "LastChord", testPicture());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(shown(0), QStringLiteral("Nothing saved! Could not write - ") + shownPath(plain / c.file));
    }
}

TEST_F(Export, ExistingChosenFileIsReplacedOnlyWhenAgreed)
{
    // The chosen file and the companion both exist beforehand, holding text that is no image.
    std::ofstream(dir() / "Am7.png") << "keep";
    std::ofstream(dir() / "LastChord.png") << "old companion";
    chosen = dialogs::FileDialogAnswer(dir() / "Am7", 3);
    // No to the replace question must leave both files as they were and write no copy.
    answer = dialogs::No;
    SaveDiagramImage("Am7", "LastChord", testPicture());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("already exists"), std::string::npos);
    EXPECT_EQ(readBytes(dir() / "Am7.png"), "keep");
    EXPECT_EQ(readBytes(dir() / "LastChord.png"), "old companion");
    EXPECT_FALSE(fs::exists(dir() / "Am7_HiRes300.png"));

    messages.clear();
    // With Yes all three are written, and both old files now read back as pictures of the test
    // picture's size.
    answer = dialogs::Yes;
    SaveDiagramImage("Am7", "LastChord", testPicture());
    ASSERT_EQ(messages.size(), 2u); // the question, then "Saved:"
    EXPECT_EQ(QImage(QString::fromStdString((dir() / "Am7.png").string())).size(), testPicture().size());
    EXPECT_EQ(QImage(QString::fromStdString((dir() / "LastChord.png").string())).size(), testPicture().size());

    // The companion alone is replaced without a question.
    fs::remove(dir() / "Am7.png");
    messages.clear();
    SaveDiagramImage("Am7", "LastChord", testPicture());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind("Saved: ", 0), 0u);
}

TEST_F(Export, FolderNameHoldingTheExtensionIsLeftAlone)
{
    // Both folder names contain dots, one of them ending in ".jpg".
    const fs::path folder = dir() / "set.jpg" / "v1.2";
    fs::create_directories(folder);
    chosen = dialogs::FileDialogAnswer(folder / "Am7", 2);
    SaveDiagramImage("Am7", "LastChord", testPicture());
    EXPECT_TRUE(fs::exists(folder / "Am7.jpg"));
    EXPECT_TRUE(fs::exists(folder / "Am7_HiRes300.jpg"));
    EXPECT_TRUE(fs::exists(folder / "LastChord.jpg"));
    // Only the last component's stem changes; ".jpg" in a folder name is left as it is.
    EXPECT_EQ(hiResCopyName("/a.jpg/b.jpg"), fs::path("/a.jpg/b_HiRes300.jpg"));
}

TEST_F(Export, FilesReadBackWithColoursSizeDepthAndResolution)
{
    const QImage picture = testPicture();
    // The filter index doubles as the ImageType value, as the cast shows: 1 BMP to 4 TIFF.
    for (int filter = 1; filter <= 4; ++filter) {
        const ImageType type = static_cast<ImageType>(filter);
        SCOPED_TRACE(filter);
        chosen = dialogs::FileDialogAnswer(dir() / ("t" + std::to_string(filter)), filter);
        const SaveOutcome out = SaveDiagramImage("x", "LastChord", picture);
        ASSERT_EQ(out.written.size(), 3u);
        // written[0] is the chosen file; the copy's path is rebuilt from it with hiResCopyName.
        const fs::path file = out.written[0];
        const fs::path copy = hiResCopyName(file);
        // The chosen file and its copy are each read by Qt, by FreeImage and by the header parsers
        // here.
        for (const fs::path &p : {file, copy}) {
            QImageReader reader(QString::fromStdString(p.string()));
            const QImage back = reader.read();
            ASSERT_FALSE(back.isNull()) << p << reader.errorString().toStdString();
            EXPECT_EQ(back.size(), picture.size());
            // The red root block stays red, the blue block blue, white white.
            const int tol = type == ImageType::Jpeg ? 40 : 0;
            const QColor red = back.pixelColor(15, 20), blue = back.pixelColor(45, 20), white = back.pixelColor(1, 1);
            EXPECT_NEAR(red.red(), 215, tol);
            EXPECT_NEAR(red.green(), 0, tol);
            EXPECT_NEAR(red.blue(), 0, tol);
            EXPECT_NEAR(blue.red(), 0, tol);
            EXPECT_NEAR(blue.blue(), 255, tol);
            EXPECT_NEAR(white.green(), 255, tol);
            EXPECT_EQ(headerOf(type, p).bitsPerPixel, 24);
            FIBITMAP *fi = FreeImage_Load(FreeImage_GetFileType(p.c_str(), 0), p.c_str(), 0);
            ASSERT_NE(fi, nullptr);
            EXPECT_EQ(FreeImage_GetBPP(fi), 24u);
            if (p == copy) {
                // 11811 dots per metre is 300 dpi; only the copy is required to carry it.
                EXPECT_EQ(FreeImage_GetDotsPerMeterX(fi), 11811u);
                EXPECT_EQ(FreeImage_GetDotsPerMeterY(fi), 11811u);
            }
            FreeImage_Unload(fi);
        }
        // 300 dpi in the copy's own header (BMP and PNG per metre: 11811).
        const HeaderFacts h = headerOf(type, copy);
        // Per metre, 11811 × 0.0254 comes back as 299.9994, within the 0.01 allowed here.
        EXPECT_NEAR(h.xDpi, 300, 0.01);
        EXPECT_NEAR(h.yDpi, 300, 0.01);
        if (type == ImageType::Bmp) {
            EXPECT_EQ(le32(readBytes(copy), 38), 11811u);
        }
    }
}

TEST_F(Export, BmpCopyIsTheFileWithItsResolutionSet)
{
    // Filter 1 makes all three files BMP.
    chosen = dialogs::FileDialogAnswer(dir() / "Am7", 1);
    const SaveOutcome out = SaveDiagramImage("Am7", "LastChord", testPicture());
    ASSERT_EQ(out.written.size(), 3u);
    const std::string file = readBytes(dir() / "Am7.bmp");
    const std::string copy = readBytes(dir() / "Am7_HiRes300.bmp");
    // The companion is a byte-for-byte copy of the chosen file.
    EXPECT_EQ(readBytes(dir() / "LastChord.bmp"), file);
    // The pixels per metre, x then y, at bytes 38 to 45 of the header: the
    // only bytes that differ.
    ASSERT_EQ(copy.size(), file.size());
    // 14 file-header bytes and a 40-byte info header make 54 bytes before any pixel, so the
    // comparison from byte 46 on also covers every pixel row.
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(le32(copy, 38), 11811u);
    EXPECT_EQ(le32(copy, 42), 11811u);
    EXPECT_EQ(copy.substr(0, 38), file.substr(0, 38));
    EXPECT_EQ(copy.substr(46), file.substr(46));
}

TEST(ExportNames, DotsPerMeterAndExtensions)
{
    EXPECT_EQ(dotsPerMeter(300), 11811); // 300 / 0.0254 = 11811.02
    EXPECT_EQ(dotsPerMeter(96), 3780);   // 3779.53
    // An extension already right stays; a different one, in any letter case, is replaced; a dot in
    // a folder name is not an extension.
    EXPECT_EQ(withImageExtension("/o/Am7.jpg", ".jpg"), fs::path("/o/Am7.jpg"));
    EXPECT_EQ(withImageExtension("/o/Am7", ".png"), fs::path("/o/Am7.png"));
    EXPECT_EQ(withImageExtension("/o/Am7.gif", ".jpg"), fs::path("/o/Am7.jpg"));
    EXPECT_EQ(withImageExtension("/o/Am7.JPG", ".jpg"), fs::path("/o/Am7.jpg"));
    EXPECT_EQ(withImageExtension("/o.x/Am7", ".tif"), fs::path("/o.x/Am7.tif"));
    // The copy suffix goes before the last extension: a name that is only ".jpg" keeps it as the
    // extension, and ".hidden.png" keeps ".hidden" as its stem.
    EXPECT_EQ(hiResCopyName("/c/Am7_Standard.jpg"), fs::path("/c/Am7_Standard_HiRes300.jpg"));
    EXPECT_EQ(hiResCopyName("/c/.jpg"), fs::path("/c/_HiRes300.jpg"));
    EXPECT_EQ(hiResCopyName("/c/.hidden.png"), fs::path("/c/.hidden_HiRes300.png"));
    EXPECT_EQ(withImageExtension("/o/.JPG", ".jpg"), fs::path("/o/.jpg"));
    // Only filter indexes 1 to 4 map to an image type.
    EXPECT_FALSE(imageTypeOfFilter(0));
    EXPECT_FALSE(imageTypeOfFilter(5));
}

TEST(Thumbnail, SizesFollowTheScreenInch)
{
    // Each case is the picture's width and height, the screen dpi, the mode, whether the container
    // is wider, and the expected thumbnail size.
    struct Case {
        int w, h;
        double dpi;
        int mode;
        bool wider;
        ThumbSize expected;
    } cases[] = {
        {233, 256, 96, 1, false, {87, 96}},    // 87.375
        {310, 256, 96, 1, false, {116, 96}},   // 116.25
        {233, 256, 120, 1, false, {109, 120}}, // 109.22
        {300, 600, 96, 1, false, {48, 96}},    {300, 600, 96, 2, true, {96, 192}},
        {600, 300, 120, 2, true, {120, 60}},   {233, 256, 96, 0, true, {87, 96}},    // wider container: as mode 1
        {233, 256, 96, 0, false, {96, 105}},                                         // taller: as mode 2 (105.48)
        {233, 256, 96, 3, true, {0, 0}},       {233, 256, 96.5, 1, false, {87, 96}}, // the dpi rounds half to even
        {233, 256, 97.5, 1, false, {89, 98}},
    };
    // Mode 1 fixes the height at the rounded dpi and scales the width, e.g. 233 × 96 / 256 =
    // 87.375 gives 87; mode 2 fixes the width, so 300 × 600 at 96 gives 96 × 192; mode 0 acts as
    // mode 1 for a wider container and as mode 2 otherwise; mode 3 gives 0 × 0. At 97.5 dpi the
    // inch rounds to 98 and 233 × 98 / 256 = 89.2 gives 89.
    for (const Case &c : cases)
        EXPECT_EQ(thumbnailSize(c.w, c.h, c.dpi, c.mode, c.wider), c.expected) << c.w << "x" << c.h << " " << c.mode;
}

TEST(Thumbnail, MadeFromAFileAndWrittenAs24BitBmp)
{
    QTemporaryDir tmp;
    const fs::path d(tmp.path().toStdString());
    QImage big(233, 256, QImage::Format_RGB32);
    big.fill(qRgb(215, 0, 0));
    // The source is written by the export's own writer, then thumbnailed from that file.
    ASSERT_TRUE(writeDiagramImage(big, d / "tn.bmp", ImageType::Bmp));
    // Container 100 × 50 in mode 1: the height is the 96-pixel inch and the width 87, also written
    // to tn_2.bmp.
    FreeImageBitmap thumb = MakeThumbnail(d / "tn.bmp", 100, 50, 1, 96, d / "tn_2.bmp");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(FreeImage_GetWidth(thumb.get()), 87u);
    EXPECT_EQ(FreeImage_GetHeight(thumb.get()), 96u);
    const QImage back(QString::fromStdString((d / "tn_2.bmp").string()));
    EXPECT_EQ(back.size(), QSize(87, 96));
    // A thumbnail of a flat red picture keeps that exact red.
    EXPECT_EQ(back.pixelColor(40, 40), QColor(215, 0, 0));
    EXPECT_EQ(bmpHeader(readBytes(d / "tn_2.bmp")).bitsPerPixel, 24);

    // Not a picture, or not one of ours: no thumbnail and no file.
    EXPECT_FALSE(MakeThumbnail(d / "missing.bmp", 1, 1, 1, 96, d / "a.bmp"));
    EXPECT_FALSE(MakeThumbnailFromMemory("BM garbage", 1, 1, 1, 96, d / "b.bmp"));
    EXPECT_FALSE(MakeThumbnailFromMemory("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 1, 1, 1, 96, d / "c.bmp"));
    // Mode 7 is outside the modes, so even a good picture gives no thumbnail.
    EXPECT_FALSE(MakeThumbnail(d / "tn.bmp", 1, 1, 7, 96, d / "d.bmp"));
    // A header claiming a huge picture is refused before any pixel is read.
    std::string huge = readBytes(d / "tn.bmp");
    for (size_t at : {18u, 22u}) { // width and height
        huge[at] = static_cast<char>(0x20);
        huge[at + 1] = static_cast<char>(0x4E); // 20000
        huge[at + 2] = huge[at + 3] = 0;
    }
    // The pixel data is still that of the 233 × 256 picture; only the stated size differs.
    EXPECT_FALSE(MakeThumbnailFromMemory(huge, 1, 1, 1, 96, d / "e.bmp"));
    for (const char *name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"})
        EXPECT_FALSE(fs::exists(d / name)) << name;
}

TEST(EditorWriters, JpegKeepsTheFileDatesAndTifIs24Bit)
{
    QTemporaryDir tmp;
    const fs::path d(tmp.path().toStdString());
    const fs::path jpg = d / "keep.jpg";
    std::ofstream(jpg) << "old";
    // The time is set two days back so any change to it would show.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(jpg, past);
    // SaveJPEG overwrites the text file with a JPEG, yet must leave its modification time as set.
    ASSERT_TRUE(SaveJPEG(testPicture(), jpg));
    EXPECT_EQ(fs::last_write_time(jpg), past);
    EXPECT_EQ(QImage(QString::fromStdString(jpg.string())).size(), testPicture().size());
    EXPECT_EQ(jpegHeader(readBytes(jpg)).bitsPerPixel, 24);

    ASSERT_TRUE(SaveTIF(testPicture(), d / "a.tif", 5));
    // The TIFF must be 24 bits and keep the red block's exact colour at (15, 20).
    EXPECT_EQ(tiffHeader(readBytes(d / "a.tif")).bitsPerPixel, 24);
    EXPECT_EQ(QImage(QString::fromStdString((d / "a.tif").string())).pixelColor(15, 20), QColor(215, 0, 0));
}

} // namespace
} // namespace qx

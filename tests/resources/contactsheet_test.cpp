// Lays every picture out with its name on contact sheets, to look at:
// <test build folder>/contact/pictures.png, dots.png and library_<code>.png.
// The necks carry dot pictures and the rulers markers where the windows show
// them (placement.h), so a neck drawn off its cells shows at a glance.
#include "placement.h"
#include "platform/resourcemodule.h"
#include "resources/instrumentfamilies.h"
#include "resources/neckgeometry.h"
#include "resources/pictures.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Light compression: the sheets are for looking at, and the suite stays quick.
constexpr int kQuickPng = 80;

// Builds the folder path under the test build folder and creates it with its parents; QDir::mkpath
// also succeeds when the folder already exists, so every test can call this again before saving.
QString sheetFolder()
{
    const QString dir = QStringLiteral(QX_TEST_BINARY_DIR) + QStringLiteral("/contact");
    QDir().mkpath(dir);
    return dir;
}

// Squares alternate by the parity of their column plus row, counted from the rectangle's corner in
// 6-pixel steps; intersected() trims the squares at the right and bottom edges to the rectangle.
void checkerboard(QPainter &p, const QRect &r)
{
    // Shows which parts of a picture are clear.
    for (int y = r.top(); y < r.bottom(); y += 6)
        for (int x = r.left(); x < r.right(); x += 6)
            p.fillRect(QRect(x, y, 6, 6).intersected(r),
                       ((x - r.left()) / 6 + (y - r.top()) / 6) % 2 ? QColor(226, 226, 226) : Qt::white);
}

// One cell of a sheet: the picture, the label drawn centred under it, and an integer zoom applied
// to both width and height.
struct Tile {
    QString label;
    QImage image;
    int zoom;
};

// Lays tiles out in rows; returns the sheet.
QImage layOut(const std::vector<Tile> &tiles, int width, const QString &title)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    // Measures labels in the first pass, so each box is known before any drawing.
    const QFontMetrics fm(font);
    // First pass: positions.
    struct Placed {
        QRect box;
        const Tile *tile;
    };
    std::vector<Placed> placed;
    // Starts below the 16-pixel bold title, which has its baseline at y 22, with a 10-pixel left
    // margin.
    int x = 10, y = 34, rowHeight = 0;
    for (const Tile &t : tiles) {
        const QSize s = t.image.size() * t.zoom;
        // A box is as wide as the wider of the zoomed picture and its label, plus 14; for example,
        // a 16 x 16 picture at zoom 3 with a 30-pixel label gives max(48, 30) + 14 = 62.
        const int w = std::max(s.width(), fm.horizontalAdvance(t.label)) + 14;
        const int h = s.height() + fm.height() + 14;
        // Wraps to a new row when the box would pass the right margin; a box wider than the sheet
        // still starts at x 10, and what passes the sheet's edge is not drawn.
        if (x + w > width - 10) {
            x = 10;
            y += rowHeight;
            rowHeight = 0;
        }
        // Points into tiles, which stays unchanged while placed is in use.
        placed.push_back({QRect(x, y, w, h), &t});
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    // The sheet's height is known only once the last row is placed, which is why positions are
    // worked out before drawing.
    QImage sheet(width, y + rowHeight + 10, QImage::Format_RGB32);
    sheet.fill(QColor(246, 246, 246));
    QPainter p(&sheet);
    QFont big = font;
    big.setPixelSize(16);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(40, 40, 40));
    p.drawText(10, 22, title);
    p.setFont(font);
    for (const Placed &pl : placed) {
        const Tile &t = *pl.tile;
        const QSize s = t.image.size() * t.zoom;
        // Centres the picture across its box, 4 pixels below the box's top.
        const QRect img(pl.box.left() + (pl.box.width() - s.width()) / 2, pl.box.top() + 4, s.width(), s.height());
        checkerboard(p, img);
        // Fast (nearest-neighbour) scaling keeps each enlarged pixel a crisp square, so
        // single-pixel details stay visible.
        p.drawImage(img, t.image.scaled(s, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        p.setPen(QColor(60, 60, 60));
        // Unclipped, or the underscores of "fade_1" fall below the box.
        p.drawText(QRect(pl.box.left(), img.bottom() + 3, pl.box.width(), fm.height() + 2),
                   Qt::AlignHCenter | Qt::TextDontClip, t.label);
    }
    return sheet;
}

// Matches the prefixes without regard to case, and only when more follows the prefix: "htDot1.bmp"
// counts, "dot" alone does not.
bool isDot(const std::string &name)
{
    for (const char *prefix : {"dot", "htdot", "rdot", "rhtdot"}) {
        const size_t n = std::strlen(prefix);
        if (name.size() > n && QString::fromStdString(name.substr(0, n)).toLower() == prefix)
            return true;
    }
    return name == "Dot.bmp";
}

QImage bitmapOf(const qx::ResourceModule &lib, const std::string &name)
{
    // Looks the name up among the library's "#2" entries; a missing name gives a null image, which
    // the callers assert on.
    const auto bytes = lib.bytes("#2", name);
    return bytes ? qx::decodeBitmap(*bytes) : QImage();
}

// The neck with dot pictures in some of its cells, where the fretboard shows them.
QImage neckWithDots(const QImage &neckImage, const qx::InstrumentFamily &f, qx::neck::Hand hand, qx::neck::Order order,
                    double dpi)
{
    // Converts to RGB32, a format QPainter can paint on, whatever format the neck picture was
    // decoded in.
    QImage out = neckImage.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    const char *labels[] = {"1", "3", "5", "b7", "9", "#11"};
    int i = 0;
    for (int s = 1; s <= f.strings; ++s) {
        // On the short string the frets start at its first fret; with a first fret of 5 the list
        // is 5, 7, 7, 12 and the last fret, so one cell is drawn twice.
        const int first = s == f.shortString ? f.shortStringFirstFret : 0;
        for (int fret : {first, first + 2, 7, 12, f.frets}) {
            // Frets 5 to 9 take the "Dot" pictures and the others the "htDot" ones; the label
            // index runs on across all strings, so fret 7 of string 1 gives "Dot5.bmp".
            const bool bold = fret >= 5 && fret <= 9;
            const std::string name = std::string(bold ? "Dot" : "htDot") + labels[i++ % 6] + ".bmp";
            p.drawImage(placement::dotTopLeft(f, s, fret, hand, order, dpi), qx::programPicture(name));
        }
    }
    return out;
}

// The ruler with a shape marked: string 1 open, the last muted, the others fretted.
QImage rulerWithMarkers(const QImage &ruler, const qx::InstrumentFamily &f, qx::neck::Hand hand, double dpi)
{
    QImage out = ruler.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    for (int s = 1; s <= f.strings; ++s) {
        // String 1 and the last string sit in cell 0; the others go to 1 + (2s mod 6): string 2 to
        // 5, string 3 to 1, string 4 to 3. A one-string family meets the s == 1 test first and
        // gets "O.bmp".
        const int cell = s == 1 ? 0 : s == f.strings ? 0 : 1 + (s * 2) % 6;
        const char *picture = s == 1 ? "O.bmp" : s == f.strings ? "X.bmp" : "Dot.bmp";
        p.drawImage(placement::markerTopLeft(f.strings, s, cell, hand, dpi), qx::programPicture(picture));
    }
    return out;
}

} // namespace

TEST(ContactSheet, ProgramPictures)
{
    std::vector<Tile> dots, others;
    // Every listed picture must decode; dots go on their own sheet at twice their size, and other
    // pictures up to 32 pixels wide at three times.
    for (const qx::ProgramPictureInfo &info : qx::programPictures()) {
        const QImage img = qx::programPicture(info.name);
        ASSERT_FALSE(img.isNull()) << info.name;
        const QString label = QString::fromStdString(info.name);
        if (isDot(info.name))
            dots.push_back({label, img, 2});
        else
            others.push_back({label, img, img.width() <= 32 ? 3 : 1});
    }
    const QString dir = sheetFolder();
    ASSERT_TRUE(layOut(dots, 1500, QStringLiteral("Dot pictures (shown twice their size)"))
                    .save(dir + QStringLiteral("/dots.png"), "PNG", kQuickPng));
    // The banner is loaded as a file from the program folder, not through the picture lookup.
    const QImage banner(QStringLiteral(QX_PROGRAM_DIR) + QStringLiteral("/quexel_3.bmp"));
    ASSERT_FALSE(banner.isNull()) << "the banner in the program folder";
    // At 15 twips a pixel: 3720 / 15 = 248 and 615 / 15 = 41.
    EXPECT_EQ(banner.size(), QSize(248, 41)); // 3720 x 615 twips
    others.push_back({QStringLiteral("\\quexel_3.bmp (program folder)"), banner, 2});
    ASSERT_TRUE(layOut(others, 1500, QStringLiteral("The program's pictures (small ones three times their size)"))
                    .save(dir + QStringLiteral("/pictures.png"), "PNG", kQuickPng));
    // Checked after both sheets are saved, so they are written even when this count fails.
    EXPECT_GT(dots.size(), 200u);
}

TEST(ContactSheet, InstrumentLibraries)
{
    using qx::neck::Hand;
    using qx::neck::Order;
    for (const qx::InstrumentFamily &f : qx::instrumentFamilies()) {
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(fs::path(QX_PROGRAM_DIR) / "bin" / ("qxidf" + f.code + ".dll")));
        std::vector<Tile> tiles;
        for (double dpi : {96.0, 120.0}) {
            // For example, left hand, order down at 120 dpi gives "NECKLD120.BMP".
            const std::string suffix = dpi == 120 ? "120" : "";
            for (Order order : {Order::Up, Order::Down}) {
                for (Hand hand : {Hand::Right, Hand::Left}) {
                    const std::string name = std::string("NECK") + (hand == Hand::Right ? 'R' : 'L') +
                                             (order == Order::Up ? 'U' : 'D') + suffix + ".BMP";
                    const QImage img = bitmapOf(lib, name);
                    ASSERT_FALSE(img.isNull()) << f.code << " " << name;
                    tiles.push_back(
                        {QString::fromStdString(name + " with dots"), neckWithDots(img, f, hand, order, dpi), 1});
                }
            }
        }
        // Only names containing "RL_" are rulers. Dpi and hand are read from the name, so
        // "1_RL_LH120.BMP" is drawn at 120 dpi for the left hand.
        for (const std::string &name : qx::instrumentBitmapNames(f)) {
            if (name.find("RL_") == std::string::npos)
                continue;
            const QImage img = bitmapOf(lib, name);
            ASSERT_FALSE(img.isNull()) << f.code << " " << name;
            const double dpi = name.find("120") != std::string::npos ? 120 : 96;
            const Hand hand = name.find("RL_RH") != std::string::npos ? Hand::Right : Hand::Left;
            tiles.push_back({QString::fromStdString(name), rulerWithMarkers(img, f, hand, dpi), 1});
        }
        // The two string arguments are filled in one arg() call, then the string and fret counts
        // in turn.
        const QString title = QStringLiteral("qxidf%1.dll: %2 (%3 strings, %4 frets)")
                                  .arg(QString::fromStdString(f.code), QString::fromStdString(f.name))
                                  .arg(f.strings)
                                  .arg(f.frets);
        ASSERT_TRUE(layOut(tiles, 1600, title)
                        .save(sheetFolder() + QStringLiteral("/library_%1.png").arg(QString::fromStdString(f.code)),
                              "PNG", kQuickPng));
    }
}

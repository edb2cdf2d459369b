// The ten instrument resource libraries in the built program folder: each
// opens by path, holds every neck and ruler bitmap at its size, and its
// pictures put frets and strings where the fretboard's cells expect them.
#include "platform/resourcemodule.h"
#include "resources/instrumentfamilies.h"
#include "resources/neckgeometry.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qx::neck;

namespace {

// The codes the program's instrument definitions may name.
const char *const kCodes[] = {"406", "204", "108", "405", "404", "106", "10C", "109", "304", "904"};

fs::path libraryPath(const std::string &code)
{
    return fs::path(QX_PROGRAM_DIR) / "bin" / ("qxidf" + code + ".dll");
}

QImage bitmap(const qx::ResourceModule &lib, const std::string &name)
{
    const auto bytes = lib.bytes("#2", name);
    return bytes ? qx::decodeBitmap(*bytes) : QImage();
}

// Nickel-silver frets: light and nearly grey.
bool metallic(const QColor &c)
{
    const int hi = std::max({c.red(), c.green(), c.blue()});
    const int lo = std::min({c.red(), c.green(), c.blue()});
    return hi - lo < 40 && c.lightness() > 140;
}

double distance(const QColor &a, const QColor &b)
{
    const double dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return std::sqrt(dr * dr + dg * dg + db * db);
}

bool isInlay(const qx::InstrumentFamily &f, int fret)
{
    return std::find(f.inlayFrets.begin(), f.inlayFrets.end(), fret) != f.inlayFrets.end();
}

} // namespace

TEST(InstrumentLibraries, EachOpensByPathAndHoldsEveryBitmapAtItsSize)
{
    for (const char *code : kCodes) {
        const qx::InstrumentFamily *family = qx::findInstrumentFamily(code);
        ASSERT_NE(family, nullptr) << code;
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code))) << code << ": " << lib.errorText();
        for (const char *dpi : {"", "120"}) {
            const bool big = *dpi != 0;
            for (const char *o : {"LD", "LU", "RD", "RU"}) {
                const std::string name = std::string("NECK") + o + dpi + ".BMP";
                const QImage img = bitmap(lib, name);
                ASSERT_FALSE(img.isNull()) << code << " " << name;
                // The neck picture's box: 9120 x 4440 twips.
                EXPECT_EQ(img.size(), big ? QSize(760, 370) : QSize(608, 296)) << code << " " << name;
            }
            for (const char *h : {"LH", "RH"}) {
                const std::string name = std::string("RL_") + h + dpi + ".BMP";
                const QImage img = bitmap(lib, name);
                ASSERT_FALSE(img.isNull()) << code << " " << name;
                // 2760 twips high; as wide as the instrument's string columns.
                const double width = 360.0 * (family->strings - 1) + 375;
                const auto px = [big](double t) { return static_cast<int>(std::lround(t / (big ? 12.0 : 15.0))); };
                EXPECT_EQ(img.size(), QSize(px(150 + width) - px(150), big ? 230 : 184)) << code << " " << name;
                // The ruler of start fret 1 shows the nut.
                const QImage first = bitmap(lib, "1_" + name);
                ASSERT_FALSE(first.isNull()) << code << " 1_" << name;
                EXPECT_EQ(first.size(), img.size());
            }
        }
        // Letter case does not matter, and the version record is there.
        EXPECT_TRUE(lib.contains("2", "neckru120.bmp")) << code;
        EXPECT_TRUE(lib.contains("#16", "#1")) << code;
    }
}

TEST(InstrumentLibraries, HoldExactlyTheBitmapsOfTheirFamily)
{
    // The build's list and the families' list of bitmaps agree, name for name.
    for (const char *code : kCodes) {
        const qx::InstrumentFamily *family = qx::findInstrumentFamily(code);
        ASSERT_NE(family, nullptr);
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code)));
        for (const std::string &name : qx::instrumentBitmapNames(*family))
            EXPECT_TRUE(lib.contains("#2", name)) << code << " " << name;
        EXPECT_FALSE(lib.contains("#2", "6_RL_RH.BMP")) << code;
    }
    // The five-string banjo's short string: rulers of their own up to start fret 5.
    qx::ResourceModule banjo;
    ASSERT_TRUE(banjo.open(libraryPath("10C")));
    for (const char *n : {"2_RL_RH.BMP", "5_RL_LH.BMP", "5_RL_RH120.BMP"})
        EXPECT_TRUE(banjo.contains("#2", n)) << n;
}

TEST(InstrumentLibraries, TenFamiliesOnTenCodes)
{
    EXPECT_EQ(qx::instrumentFamilies().size(), std::size(kCodes));
    for (const qx::InstrumentFamily &f : qx::instrumentFamilies()) {
        EXPECT_GE(f.strings, 1) << f.code;
        EXPECT_LE(f.strings, kMaxStrings) << f.code;
        EXPECT_LE(f.frets, kMaxFrets) << f.code;
        for (int fret : f.inlayFrets)
            EXPECT_LE(fret, f.frets) << f.code;
    }
    EXPECT_EQ(qx::findInstrumentFamily("10c"), qx::findInstrumentFamily("10C"));
    EXPECT_EQ(qx::findInstrumentFamily("999"), nullptr);
}

TEST(InstrumentLibraries, NecksPutFretsAndStringsWhereTheCellsAre)
{
    for (const char *code : kCodes) {
        const qx::InstrumentFamily &f = *qx::findInstrumentFamily(code);
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code)));
        for (double dpi : {96.0, 120.0}) {
            for (Hand hand : {Hand::Right, Hand::Left}) {
                for (Order order : {Order::Up, Order::Down}) {
                    const std::string name = std::string("NECK") + (hand == Hand::Right ? 'R' : 'L') +
                                             (order == Order::Up ? 'U' : 'D') + (dpi == 120 ? "120" : "") +
                                             ".BMP";
                    const QImage img = bitmap(lib, name);
                    ASSERT_FALSE(img.isNull()) << code << " " << name;
                    const NeckPixels g(f.strings, f.frets, hand, order, dpi);
                    // Between the two top rows of strings (or over the top string's edge
                    // for a single string), away from the inlays in the middle.
                    const int r1 = g.stringRow(order == Order::Up ? 1 : f.strings).centre();
                    const int y = f.strings > 1 ? (r1 + static_cast<int>(g.stringRow(order == Order::Up ? 2 : f.strings - 1).centre())) / 2
                                                : r1 - 6;
                    for (int k = 1; k <= f.frets; ++k) {
                        const int x = static_cast<int>(std::floor(g.wireCentre(k)));
                        const bool onWire = metallic(img.pixelColor(std::clamp(x, 0, img.width() - 1), y)) ||
                                            metallic(img.pixelColor(std::clamp(x + 1, 0, img.width() - 1), y));
                        EXPECT_TRUE(onWire) << code << " " << name << " wire " << k;
                    }
                    for (int fret = 1; fret <= f.frets; ++fret) {
                        if (isInlay(f, fret))
                            continue;
                        const int x = static_cast<int>(g.cellColumn(fret).centre());
                        EXPECT_FALSE(metallic(img.pixelColor(x, y))) << code << " " << name << " cell " << fret;
                    }
                    // The board is as wide as the family's strings: below the last row lies the panel.
                    if (f.strings < kMaxStrings) {
                        const int below = static_cast<int>(g.stringRow(order == Order::Up ? f.strings : 1).end()) +
                                          static_cast<int>(dpi / 96.0 * 16);
                        EXPECT_GT(img.pixelColor(static_cast<int>(g.cellColumn(2).centre()), below).lightness(), 200)
                            << code << " " << name;
                    }
                    // Every string crosses the middle of its row at the twelfth fret's cell.
                    const int x12 = static_cast<int>(g.cellColumn(12).centre()) - 3;
                    for (int s = 1; s <= f.strings; ++s) {
                        const int c = static_cast<int>(g.stringRow(s).centre());
                        const QColor board = img.pixelColor(x12, c + (s == 1 && order == Order::Up ? 9 : -9));
                        bool seen = false;
                        for (int d = -3; d <= 3 && !seen; ++d)
                            seen = distance(img.pixelColor(x12, c + d), board) > 60;
                        EXPECT_TRUE(seen) << code << " " << name << " string " << s;
                    }
                }
            }
        }
    }
}

TEST(InstrumentLibraries, RulersPutTheirLinesBetweenTheMarkerRows)
{
    for (const char *code : kCodes) {
        const qx::InstrumentFamily &f = *qx::findInstrumentFamily(code);
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code)));
        for (double dpi : {96.0, 120.0}) {
            for (Hand hand : {Hand::Right, Hand::Left}) {
                const std::string base = std::string("RL_") + (hand == Hand::Right ? "RH" : "LH") +
                                         (dpi == 120 ? "120" : "") + ".BMP";
                const RulerPixels g(f.strings, hand, dpi);
                const int x = f.strings > 1
                                  ? static_cast<int>((g.stringColumn(1).centre() + g.stringColumn(2).centre()) / 2)
                                  : static_cast<int>(g.stringColumn(1).centre()) + 6;
                for (const std::string &name : {base, "1_" + base}) {
                    const QImage img = bitmap(lib, name);
                    ASSERT_FALSE(img.isNull()) << code << " " << name;
                    for (int line = 1; line <= kRulerRows; ++line) {
                        const int y = static_cast<int>(std::floor(g.lineCentre(line)));
                        EXPECT_TRUE(metallic(img.pixelColor(x, y)) || metallic(img.pixelColor(x, y + 1)))
                            << code << " " << name << " line " << line;
                    }
                }
                // Start fret 1: the nut, light bone, on the first line.
                const QImage first = bitmap(lib, "1_" + base);
                const int y0 = static_cast<int>(std::lround(g.lineCentre(0)));
                EXPECT_GT(first.pixelColor(x, y0).lightness(), 180) << code << " 1_" << base;
            }
        }
    }
}

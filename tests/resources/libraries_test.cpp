// The ten instrument resource libraries in the built program folder: each
// opens by path, holds every neck and ruler bitmap at its size, and its
// pictures put frets and strings where the fretboard's cells expect them.
#include "platform/librarycheck.h"
#include "platform/resourcemodule.h"
#include "platform/resourcetable.h"
#include "resources/instrumentfamilies.h"
#include "resources/neckgeometry.h"
#include "placement.h"

#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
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

// Every entry of a library's exported table, as type and name.
std::vector<std::pair<std::string, std::string>> tableOf(const fs::path &library)
{
    std::vector<std::pair<std::string, std::string>> entries;
    void *handle = dlopen(fs::absolute(library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return entries;
    auto fn = reinterpret_cast<QxResourceTableFn>(dlsym(handle, QX_RESOURCE_TABLE_SYMBOL));
    if (fn) {
        unsigned long count = 0;
        const QxResourceEntry *table = fn(&count);
        for (unsigned long i = 0; i < count; ++i)
            entries.emplace_back(table[i].type, table[i].name);
    }
    dlclose(handle);
    return entries;
}

TEST(InstrumentLibraries, EachOpensByPathAndYieldsEveryBitmapAtItsSize)
{
    for (const char *code : kCodes) {
        const qx::InstrumentFamily *family = qx::findInstrumentFamily(code);
        ASSERT_NE(family, nullptr) << code;
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code))) << code << ": " << lib.errorText();
        // The neck picture's box is 9120 x 4440 twips; a ruler 2760 twips high and as
        // wide as the string columns, 360 (strings - 1) + 375, from 150 twips.
        const double rulerWidth = 360.0 * (family->strings - 1) + 375;
        const auto px = [](double t, bool big) { return static_cast<int>(std::lround(t / (big ? 12.0 : 15.0))); };
        const std::vector<std::string> names = qx::instrumentBitmapNames(*family);
        for (const std::string &name : names) {
            const QImage img = bitmap(lib, name);
            ASSERT_FALSE(img.isNull()) << code << " " << name;
            const bool big = name.find("120") != std::string::npos;
            const QSize expected = name.rfind("NECK", 0) == 0
                                       ? (big ? QSize(760, 370) : QSize(608, 296))
                                       : QSize(px(150 + rulerWidth, big) - px(150, big), big ? 230 : 184);
            EXPECT_EQ(img.size(), expected) << code << " " << name;
        }
        // The names the program asks for, each in both sizes; letter case does not matter.
        for (const char *n : {"NECKLD.BMP", "NECKLU.BMP", "NECKRD.BMP", "NECKRU.BMP", "RL_LH.BMP", "RL_RH.BMP",
                              "NECKLD120.BMP", "NECKLU120.BMP", "NECKRD120.BMP", "NECKRU120.BMP", "RL_LH120.BMP",
                              "RL_RH120.BMP", "1_RL_RH.BMP", "1_RL_LH120.BMP", "neckru120.bmp"})
            EXPECT_TRUE(lib.contains("2", n)) << code << " " << n;
        // Besides the bitmaps: the version record and the loader's description, nothing else.
        const auto table = tableOf(libraryPath(code));
        size_t bitmaps = 0;
        for (const auto &[type, name] : table) {
            if (type == "#2")
                ++bitmaps;
            else
                EXPECT_TRUE((type == "#16" || type == "TYPELIB") && name == "#1") << code << " " << type << " " << name;
        }
        EXPECT_EQ(bitmaps, names.size()) << code;
        EXPECT_EQ(table.size(), names.size() + 2) << code;
        EXPECT_TRUE(lib.contains("#16", "#1")) << code;
    }
}

TEST(InstrumentLibraries, HoldExactlyTheBitmapsOfTheirFamily)
{
    for (const char *code : kCodes) {
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code)));
        // Start fret 1 shows the nut; the plain ruler serves every other start fret,
        // except where the banjo's short string begins inside the six rows.
        EXPECT_FALSE(lib.contains("#2", "6_RL_RH.BMP")) << code;
        EXPECT_EQ(lib.contains("#2", "2_RL_RH.BMP"), std::string(code) == "10C") << code;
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

TEST(InstrumentLibraries, NecksPutStringsThroughTheDotsAndFretsBetweenThem)
{
    for (const char *code : kCodes) {
        const qx::InstrumentFamily &f = *qx::findInstrumentFamily(code);
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code)));
        for (double dpi : {96.0, 120.0}) {
            for (Hand hand : {Hand::Right, Hand::Left}) {
                for (Order order : {Order::Up, Order::Down}) {
                    const std::string name = std::string("NECK") + (hand == Hand::Right ? 'R' : 'L') +
                                             (order == Order::Up ? 'U' : 'D') + (dpi == 120 ? "120" : "") + ".BMP";
                    const QImage img = bitmap(lib, name);
                    ASSERT_FALSE(img.isNull()) << code << " " << name;
                    auto dotCentre = [&](int s, int fret) {
                        return placement::dotTopLeft(f, s, fret, hand, order, dpi) + QPoint(8, 8);
                    };
                    // Halfway between strings 1 and 2, clear of the inlays in the middle.
                    const int y = (dotCentre(1, 1).y() + dotCentre(2, 1).y()) / 2;
                    for (int k = 1; k < f.frets; ++k) {
                        // A fret wire halfway between the dots of frets k and k + 1.
                        const double mid = (dotCentre(1, k).x() + dotCentre(1, k + 1).x()) / 2.0;
                        bool onWire = false;
                        for (int x = static_cast<int>(std::floor(mid)) - 1; x <= static_cast<int>(std::ceil(mid)) + 1;
                             ++x)
                            onWire = onWire || metallic(img.pixelColor(x, y));
                        EXPECT_TRUE(onWire) << code << " " << name << " wire " << k;
                    }
                    for (int fret = 1; fret <= f.frets; ++fret) {
                        if (isInlay(f, fret))
                            continue;
                        // No wire under a dot.
                        const int x0 = placement::dotTopLeft(f, 1, fret, hand, order, dpi).x();
                        for (int x = x0; x < x0 + 16; ++x)
                            EXPECT_FALSE(metallic(img.pixelColor(x, y)))
                                << code << " " << name << " fret " << fret << " x " << x;
                    }
                    // The board is as wide as the family's strings: below the last row lies the panel.
                    if (f.strings < kMaxStrings) {
                        const int lowest = std::max(dotCentre(1, 2).y(), dotCentre(f.strings, 2).y());
                        const int below = lowest + static_cast<int>(dpi / 96.0 * 24);
                        EXPECT_GT(img.pixelColor(dotCentre(1, 2).x(), below).lightness(), 200) << code << " " << name;
                    }
                    // Every string runs through the middle of its dots (within a pixel; a
                    // doubled course's pair on either side), seen at the eleventh fret, where
                    // no family has an inlay.
                    const int top = order == Order::Up ? 1 : f.strings;
                    const int reach = f.doubledCourses ? 3 : 1;
                    for (int s = 1; s <= f.strings; ++s) {
                        const QPoint c = dotCentre(s, 11);
                        // The board beside the string, on the side that is not the board's edge.
                        const QColor board = img.pixelColor(c.x(), c.y() + (s == top ? 8 : -8));
                        bool seen = false;
                        for (int d = -reach; d <= reach && !seen; ++d)
                            seen = distance(img.pixelColor(c.x(), c.y() + d), board) > 60;
                        EXPECT_TRUE(seen) << code << " " << name << " string " << s;
                    }
                }
            }
        }
    }
}

TEST(InstrumentLibraries, RulersPutStringsThroughTheMarkersAndLinesBetweenThem)
{
    for (const char *code : kCodes) {
        const qx::InstrumentFamily &f = *qx::findInstrumentFamily(code);
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(libraryPath(code)));
        for (double dpi : {96.0, 120.0}) {
            for (Hand hand : {Hand::Right, Hand::Left}) {
                const std::string base =
                    std::string("RL_") + (hand == Hand::Right ? "RH" : "LH") + (dpi == 120 ? "120" : "") + ".BMP";
                auto centre = [&](int s, int cell) {
                    return placement::markerTopLeft(f.strings, s, cell, hand, dpi) + QPoint(8, 8);
                };
                // Between the columns of strings 1 and 2.
                const int x = (centre(1, 1).x() + centre(2, 1).x()) / 2;
                for (const std::string &name : {base, "1_" + base}) {
                    const QImage img = bitmap(lib, name);
                    ASSERT_FALSE(img.isNull()) << code << " " << name;
                    for (int line = 1; line <= kRulerRows; ++line) {
                        // Below row 6 the next row would be half a pitch further.
                        const double below = line < kRulerRows ? centre(1, line + 1).y()
                                                               : centre(1, line).y() + 360 * dpi / 1440;
                        const double mid = (centre(1, line).y() + below) / 2;
                        bool onLine = false;
                        for (int y = static_cast<int>(std::floor(mid)) - 1; y <= static_cast<int>(std::ceil(mid)) + 1;
                             ++y)
                            onLine = onLine || metallic(img.pixelColor(x, y));
                        EXPECT_TRUE(onLine) << code << " " << name << " line " << line;
                    }
                    // Every string runs through the middle of its markers (in the last row,
                    // which the banjo's short string reaches from every start fret).
                    const int reach = f.doubledCourses ? 3 : 1;
                    for (int s = 1; s <= f.strings; ++s) {
                        const QPoint c = centre(s, kRulerRows);
                        const QColor board = img.pixelColor(c.x() + 8, c.y());
                        bool seen = false;
                        for (int d = -reach; d <= reach && !seen; ++d)
                            seen = distance(img.pixelColor(c.x() + d, c.y()), board) > 60;
                        EXPECT_TRUE(seen) << code << " " << name << " string " << s;
                    }
                }
                // Start fret 1: the nut, light bone, halfway between the nut cell and row 1.
                const QImage first = bitmap(lib, "1_" + base);
                const int y0 = (centre(1, 0).y() + centre(1, 1).y()) / 2;
                EXPECT_GT(first.pixelColor(x, y0).lightness(), 180) << code << " 1_" << base;
            }
        }
    }
}

TEST(InstrumentLibraries, TheProgramFolderListsEachWithItsSizeAndHash)
{
    std::ifstream in(fs::path(QX_PROGRAM_DIR) / "bin" / qx::kLibraryManifestName);
    ASSERT_TRUE(in) << "no list of libraries in the program folder";
    std::map<std::string, std::pair<std::string, std::string>> listed;
    std::string name, size, hash;
    while (in >> name >> size >> hash)
        listed[name] = {size, hash};
    EXPECT_EQ(listed.size(), std::size(kCodes));
    for (const char *code : kCodes) {
        const fs::path lib = libraryPath(code);
        const std::string file = "qxidf" + std::string(code) + ".dll";
        ASSERT_TRUE(listed.count(file)) << file;
        EXPECT_EQ(listed[file].first, std::to_string(fs::file_size(lib))) << file;
        QFile f(QString::fromStdString(lib.string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(&f);
        EXPECT_EQ(listed[file].second, h.result().toHex().toStdString()) << file;
        EXPECT_TRUE(qx::checkLibrary(lib).ok) << qx::checkLibrary(lib).reason;
    }
}

// The reverse lookup's ruler picture as the window draws it: each string
// line of the picture runs through the middle of its column (the marker
// cells, the dots and the note boxes above and below), for 4 to 12 strings,
// right-handed and Lefty.
#include "reverselookup/window/frevlookup.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "tests/mainwindow/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace qx::test {
namespace {

// An instrument of n strings tuned in fourths from a low E (string 1 highest).
InstrumentSpec Strings(int n)
{
    InstrumentSpec spec;
    spec.name = "Test " + std::to_string(n) + " String";
    spec.strings = static_cast<int16_t>(n);
    spec.bassStrings = 0;
    std::vector<int> notes;
    for (int s = 1; s <= n; ++s)
        notes.push_back(40 + 5 * (n - s));
    spec.tunings = {MakeTuning("Fourths", notes)};
    return spec;
}

// The middles of the string lines crossing a band of rows of a picture
// between x0 and x1. A string runs the board's whole length in a colour of
// its own: across a band between two fret wires (no dot placed, no inlay)
// it is a run of at most a few columns that stands clearly apart from the
// wood on both sides, where the wood's grain changes only a little.
std::vector<double> StringLinesAcross(const QImage &img, int top, int bottom, int x0, int x1)
{
    const int n = x1 - x0;
    std::vector<std::array<double, 3>> mean(static_cast<size_t>(n));
    for (int x = x0; x < x1; ++x) {
        std::array<double, 3> sum{};
        for (int y = top; y < bottom; ++y) {
            const QColor c = img.pixelColor(x, y);
            sum[0] += c.red();
            sum[1] += c.green();
            sum[2] += c.blue();
        }
        for (double &v : sum)
            v /= bottom - top;
        mean[static_cast<size_t>(x - x0)] = sum;
    }
    // The wood around a column: the median colour of the columns up to 8
    // away (fewer than half of them can be a string's: strings lie 24 apart).
    constexpr int kAround = 8;
    auto apart = [&](int i) {
        double dist = 0;
        for (size_t k = 0; k < 3; ++k) {
            std::vector<double> around;
            for (int j = std::max(0, i - kAround); j <= std::min(n - 1, i + kAround); ++j)
                around.push_back(mean[static_cast<size_t>(j)][k]);
            std::nth_element(around.begin(), around.begin() + static_cast<long>(around.size() / 2), around.end());
            dist += std::abs(mean[static_cast<size_t>(i)][k] - around[around.size() / 2]);
        }
        return dist;
    };
    std::vector<double> score(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        score[static_cast<size_t>(i)] = apart(i);
    if (std::getenv("QX_RULER_PROFILE")) {
        for (int i = 0; i < n; ++i)
            std::printf("%d:%.0f ", x0 + i, score[static_cast<size_t>(i)]);
        std::printf("\n");
    }
    // A line: a run of columns standing apart from the wood, at least one
    // of them far apart (a wound string's shading dips in between); its middle.
    constexpr double kLine = 120, kWith = 80;
    std::vector<double> lines;
    for (int i = 0; i < n;) {
        if (score[static_cast<size_t>(i)] < kLine) {
            ++i;
            continue;
        }
        while (i > 0 && score[static_cast<size_t>(i - 1)] >= kWith)
            --i;
        int j = i + 1;
        while (j < n && score[static_cast<size_t>(j)] >= kWith)
            ++j;
        // A run at either end is the board's edge (its binding, the window
        // beyond): the outer strings lie well inside it.
        constexpr int kEdge = 6;
        if (i >= kEdge && j <= n - kEdge)
            lines.push_back(x0 + (i + j) / 2.0);
        i = j;
    }
    return lines;
}

// A ruler for a string count that no instrument library ships, drawn as the
// libraries draw theirs: for the packed columns (360 twips apart, 375 wide,
// the leftmost at 150) at the screen's resolution, each string a light line
// over dark wood through the middle of its column's 16-pixel marker pictures,
// which sit at the left of cells 60 twips inside the columns.
QImage DrawnRuler(int strings)
{
    const int left = twipsToPixels(150);
    const int width = twipsToPixels(150 + 360.0 * (strings - 1) + 375) - left;
    QImage img(width, twipsToPixels(2760), QImage::Format_RGB32);
    img.fill(QColor(70, 40, 25));
    QPainter p(&img);
    for (int k = 0; k < strings; ++k) {
        const int x = twipsToPixels(150 + 360.0 * k + 60) - left + 8;
        p.fillRect(QRect(x - 1, 0, 2, img.height()), QColor(225, 215, 190));
    }
    return img;
}

struct RulerCase {
    int strings;
    const char *library; // a shipped instrument library of that many strings, or none (DrawnRuler)
    bool lefty;
};

std::string Describe(const RulerCase &c)
{
    std::ostringstream s;
    s << c.strings << " strings" << (c.library ? std::string(" (qxidf") + c.library + ")" : std::string())
      << (c.lefty ? ", Lefty" : "");
    return s.str();
}

class RevRulerTest : public ::testing::TestWithParam<RulerCase>, public PanelFixture {};

TEST_P(RevRulerTest, EveryDrawnStringRunsThroughItsColumnsMiddle)
{
    const RulerCase c = GetParam();
    const InstrumentSpec spec = Strings(c.strings);
    start(spec);
    FoundationContext &f = ctx->foundation;
    if (c.library) {
        f.InstrumentResources.setDllName(std::filesystem::path(QX_PROGRAM_DIR) / "bin" /
                                         (std::string("qxidf") + c.library + ".dll"));
        f.RulerGraphicR = "RL_RH.BMP";
        f.RulerGraphicL = "RL_LH.BMP";
    }
    auto *w = new fRevLookup(*ctx);
    ctx->windows.add(w);
    QPointer<fRevLookup> guard(w);
    w->chkLefty->setChecked(c.lefty);
    if (!c.library)
        w->imgRLFretBoard->setPicture(DrawnRuler(c.strings));
    // A chord: the strings alternately open and fretted on rows 1 and 3.
    for (int s = 1; s <= c.strings; ++s) {
        w->ToggleStringNote(0, s);
        if (s % 3 != 0)
            w->ToggleStringNote(s % 3 == 1 ? 1 : 3, s);
    }
    w->show();
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    // On a display: the window as the screen shows it, for a person to look at.
    if (const char *dir = std::getenv("QX_RULER_SHOTS")) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        const QString name = QStringLiteral("reverselookup-%1strings%2.png").arg(c.strings).arg(c.lefty ? "-lefty" : "");
        QApplication::processEvents();
        w->screen()->grabWindow(w->winId()).save(QString::fromLocal8Bit(dir) + "/" + name);
    }
    ASSERT_NE(guard, nullptr);
    // The band of fret row 2 (no dot there), inside its wires, on the board.
    const QRect board(w->imgRLFretBoard->mapTo(w, QPoint(0, 0)), w->imgRLFretBoard->size());
    const QRect row2(w->imRLStr[1][2]->mapTo(w, QPoint(0, 0)), w->imRLStr[1][2]->size());
    const std::vector<double> lines =
        StringLinesAcross(shot, row2.top() + 3, row2.bottom() - 2, board.left(), board.right() + 1);
    for (int s = 1; s <= c.strings; ++s) {
        const ImageControl *cell = w->imRLStr[static_cast<size_t>(s)][2];
        const double middle = cell->mapTo(w, QPoint(0, 0)).x() + cell->width() / 2.0;
        double nearest = 1e9;
        for (double x : lines)
            if (std::abs(x - middle) < std::abs(nearest - middle))
                nearest = x;
        EXPECT_LE(std::abs(nearest - middle), 1.0) << Describe(c) << ": string " << s << " has its column's middle at "
                                                   << middle << " px; the nearest drawn string is at " << nearest;
    }
    EXPECT_EQ(lines.size(), static_cast<size_t>(c.strings)) << Describe(c);
}

const RulerCase kCases[] = {
    {4, "404", false},   {4, "404", true},    {4, "904", false},   {5, "405", false},   {5, "405", true},
    {6, "106", false},   {6, "106", true},    {6, "406", false},   {7, "109", false},   {7, "109", true},
    {8, "108", false},   {8, "108", true},    {9, nullptr, false}, {9, nullptr, true},  {10, nullptr, false},
    {11, nullptr, true}, {12, nullptr, false}, {12, nullptr, true},
};

INSTANTIATE_TEST_SUITE_P(FourToTwelve, RevRulerTest, ::testing::ValuesIn(kCases),
                         [](const auto &p) {
                             std::string n = Describe(p.param);
                             std::string out;
                             for (char ch : n)
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     out += ch;
                             return out;
                         });

} // namespace
} // namespace qx::test

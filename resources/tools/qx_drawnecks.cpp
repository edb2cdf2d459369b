// Draws the neck and ruler bitmaps of one instrument resource library:
// qx_drawnecks <library code> <output folder> [version]
// The pictures follow the cell geometry of the main window's fretboard and of
// the reverse lookup, so that the dots lie on the drawn strings and between
// the drawn frets.
#include "resources/instrumentfamilies.h"
#include "resources/neckgeometry.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using qx::InstrumentFamily;
using qx::InstrumentLook;
namespace neck = qx::neck;

namespace {

// ---------------------------------------------------------------- colours

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Clamping t keeps the result between a and b, so overshooting factors such as (streak - 0.62)
    // * 2.2 simply saturate at b. The three-argument fromRgbF gives an opaque colour, so any alpha
    // of a or b is dropped. For example, mixing (0, 0, 0) and (200, 100, 50) at 0.5 gives (100,
    // 50, 25).
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Multiplies each channel, truncates toward zero and clamps to 0..255, with alpha not carried
// over. For example, (200, 150, 100) scaled by 1.12 gives (224, 168, 112), and by 1.5 gives (255,
// 225, 150).
QColor scaled(const QColor &c, double f)
{
    return QColor(std::clamp(static_cast<int>(c.red() * f), 0, 255),
                  std::clamp(static_cast<int>(c.green() * f), 0, 255),
                  std::clamp(static_cast<int>(c.blue() * f), 0, 255));
}

// The panel colour the neck picture lies on.
const QColor kPanel(239, 239, 239);

// ---------------------------------------------------------------- noise

uint32_t hash3(int x, int y, uint32_t seed)
{
    // The multiplications wrap modulo 2^32, which is defined for unsigned types, and negative
    // coordinates wrap the same way. The xor-shift steps spread high bits into low ones. Equal
    // inputs always give equal outputs, so every texture comes out the same on each run.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double rnd(int x, int y, uint32_t seed)
{
    // Keeps the low 24 bits and divides by their maximum, giving a value in [0, 1] with both ends
    // reachable.
    return (hash3(x, y, seed) & 0xffffff) / double(0xffffff);
}

// Value noise: random heights at the four integer lattice corners around (x, y), blended
// bilinearly with eased fractions. The blend has zero slope at lattice lines, so no creases show
// between cells.
double valueNoise(double x, double y, uint32_t seed)
{
    // floor rather than truncation, so negative coordinates fall in the cell to their left: x =
    // -0.3 gives cell -1 and fraction 0.7.
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    const int xi = static_cast<int>(fx0), yi = static_cast<int>(fy0);
    double fx = x - fx0, fy = y - fy0;
    // Smoothstep easing of the fraction: 0.5 stays 0.5, while 0.25 becomes 0.0625 * 2.5 = 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double a = rnd(xi, yi, seed), b = rnd(xi + 1, yi, seed);
    const double c = rnd(xi, yi + 1, seed), d = rnd(xi + 1, yi + 1, seed);
    // Interpolates along x on the lower and the upper lattice row, then between those two results
    // along y.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Fractal sum of octaves, each at about twice the frequency and half the amplitude of the one
// before, with its own seed offset. Dividing by the summed amplitudes (0.875 for three octaves)
// keeps the result in [0, 1]. The factors 2.03 and 1.97 differ from 2 and from each other, so the
// octaves' lattice lines do not coincide.
double fbm(double x, double y, uint32_t seed, int octaves = 3)
{
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + static_cast<uint32_t>(i) * 7919u);
        norm += amp;
        x *= 2.03;
        y *= 1.97;
        amp *= 0.5;
    }
    return sum / norm;
}

// Smoothstep between two edges: 0 at or below e0, 1 at or above e1, eased in between. For example,
// smooth(0.25, 0.75, 0.375) has t = 0.25 and returns 0.15625. Every caller passes e1 greater than
// e0.
double smooth(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- materials

enum class Wood { Rosewood, Ebony, RoastedMaple, Walnut, Spruce, Koa, BlackGloss, Sunburst, Ash };

// One pixel of a material, at u along the neck and v across it, both in pixels of
// a 96-dpi picture so that the grain keeps its size at 120 dpi.
QColor woodAt(Wood wood, double u, double v, uint32_t seed)
{
    // Each wood samples its noise at a much higher frequency across (v) than along (u), so
    // features stretch along the neck. For rosewood one grain cell spans 100 px along but only
    // about 4 px across.
    switch (wood) {
    case Wood::Rosewood: {
        // The warp noise is added to the across coordinate of the grain lookup, which bends the
        // grain stripes.
        const double warp = fbm(u * 0.006, v * 0.05, seed + 1) * 2.2;
        const double grain = fbm(u * 0.010, v * 0.24 + warp, seed);
        QColor c = mix(QColor(52, 27, 19), QColor(104, 58, 40), smooth(0.25, 0.75, grain));
        const double streak = fbm(u * 0.004, v * 0.5, seed + 5);
        // Only streak values above 0.62 lighten the wood, by (streak - 0.62) * 2.2. At the noise
        // maximum of 1.0 that is about 0.84 of the way to the light colour.
        if (streak > 0.62)
            c = mix(c, QColor(128, 74, 50), (streak - 0.62) * 2.2);
        // Sparse dark pores: only hash values above 0.986 darken the pixel, on cells 1/1.3 px
        // along by 1/2.1 px across in 96-dpi units.
        if (rnd(static_cast<int>(u * 1.3), static_cast<int>(v * 2.1), seed + 9) > 0.986)
            c = scaled(c, 0.72); // pores
        return c;
    }
    case Wood::Ebony: {
        const double grain = fbm(u * 0.012, v * 0.30, seed);
        QColor c = mix(QColor(26, 22, 21), QColor(52, 44, 40), smooth(0.35, 0.8, grain));
        if (rnd(static_cast<int>(u * 1.4), static_cast<int>(v * 2.0), seed + 3) > 0.992)
            c = QColor(60, 52, 48);
        return c;
    }
    case Wood::RoastedMaple: {
        const double grain = fbm(u * 0.008, v * 0.20 + fbm(u * 0.01, v * 0.04, seed + 2) * 1.5, seed);
        QColor c = mix(QColor(170, 108, 58), QColor(214, 156, 96), smooth(0.2, 0.7, grain));
        // The sine over u, phase-shifted by noise, makes bands that cross the neck; it changes
        // brightness by at most 5 percent.
        const double flame = std::sin(u * 0.35 + fbm(u * 0.02, v * 0.08, seed + 4) * 6.0);
        c = scaled(c, 1.0 + 0.05 * flame);
        return c;
    }
    case Wood::Walnut: {
        const double warp = fbm(u * 0.007, v * 0.06, seed + 1) * 2.0;
        const double grain = fbm(u * 0.011, v * 0.22 + warp, seed);
        return mix(QColor(66, 44, 32), QColor(118, 82, 58), smooth(0.25, 0.75, grain));
    }
    case Wood::Spruce: {
        const double n = fbm(u * 0.01, v * 0.02, seed) * 1.6;
        // The phase rises by one every 4.6 px across, bent by noise, so each period gives one
        // growth line.
        const double phase = v / 4.6 + n;
        const double line = phase - std::floor(phase);
        QColor c = mix(QColor(232, 205, 150), QColor(240, 217, 166), fbm(u * 0.02, v * 0.1, seed + 3));
        // The first 22 percent of each period is the dark latewood line. Its strength falls from
        // 0.75 at the line's start to 0.2 at its end (0.75 - 0.22 * 2.5).
        if (line < 0.22)
            c = mix(c, QColor(206, 170, 110), 0.75 - line * 2.5);
        return c;
    }
    case Wood::Koa: {
        const double curl = std::sin(u * 0.32 + fbm(u * 0.02, v * 0.05, seed) * 7.0);
        const double grain = fbm(u * 0.01, v * 0.2, seed + 1);
        QColor c = mix(QColor(150, 88, 40), QColor(196, 128, 64), smooth(0.2, 0.8, grain));
        return scaled(c, 1.0 + 0.10 * curl);
    }
    case Wood::BlackGloss: return mix(QColor(18, 18, 20), QColor(30, 30, 34), fbm(u * 0.02, v * 0.05, seed));
    case Wood::Sunburst: {
        const double grain = fbm(u * 0.01, v * 0.15, seed);
        return mix(QColor(150, 70, 20), QColor(190, 110, 40), grain);
    }
    case Wood::Ash: {
        const double grain = fbm(u * 0.008, v * 0.18 + fbm(u * 0.01, v * 0.05, seed) * 2, seed + 1);
        return mix(QColor(204, 180, 140), QColor(226, 206, 168), smooth(0.3, 0.7, grain));
    }
    }
    // Every listed case returns, so this is reached only by a Wood value outside the enumeration.
    return kPanel;
}

enum class Body { None, AcousticTop, BanjoHead, MandolinTop, UkuleleTop, Solid };
enum class InlayShape { Dot, Diamond };

struct StringStyle {
    // Converted to picture pixels by px(), with a minimum of 1.
    int gauge96 = 1; // width in pixels at 96 dpi
    bool wound = false;
    QColor colour{224, 224, 228};
};

struct Look {
    Wood board = Wood::Rosewood;
    Wood headstock = Wood::BlackGloss;
    Wood bodyWood = Wood::Spruce;
    Body body = Body::None;
    bool binding = false; // a cream edge line along the board
    InlayShape inlay = InlayShape::Dot;
    QColor inlayColour{246, 244, 236};
    bool pearl = true; // pearl shimmer on the inlays
    // In 96-dpi pixels; render multiplies it by the board scale.
    double inlayRadius96 = 5.5;
    int fretWidth96 = 2;
    // render looks styles up by string number with at(), so this must hold at least as many
    // entries as the family has strings. lookFor pads it to that count.
    std::vector<StringStyle> strings; // by string number - 1
    // When above zero, render draws each string twice, half this gap either side of its centre.
    double courseGap96 = 0;           // distance of a doubled course's two strings
};

const QColor kSteel(226, 226, 230);
const QColor kBronze(200, 152, 86);
const QColor kNickel(192, 192, 196);
const QColor kNylon(240, 236, 224);

// Starts from the defaults of Look, overrides them for the family's look, then pads the string
// styles to the family's string count.
Look lookFor(const InstrumentFamily &f)
{
    Look l;
    auto plain = [](int g) { return StringStyle{g, false, kSteel}; };
    auto wound = [](int g, QColor c) { return StringStyle{g, true, c}; };
    switch (f.look) {
    case InstrumentLook::AcousticGuitar:
        l.board = Wood::Rosewood;
        l.headstock = Wood::Rosewood;
        l.body = Body::AcousticTop;
        l.bodyWood = Wood::Spruce;
        l.binding = true;
        l.strings = {plain(1), plain(1), wound(2, kBronze), wound(2, kBronze), wound(2, kBronze), wound(3, kBronze)};
        break;
    case InstrumentLook::ElectricGuitar:
        l.board = Wood::Ebony;
        l.body = Body::Solid;
        l.bodyWood = Wood::BlackGloss;
        l.strings = {plain(1),          plain(1),          plain(1),         wound(2, kNickel),
                     wound(2, kNickel), wound(2, kNickel), wound(3, kNickel)};
        break;
    case InstrumentLook::MapleGuitar:
        l.board = Wood::RoastedMaple;
        l.body = Body::Solid;
        l.bodyWood = Wood::Ash;
        l.inlayColour = QColor(28, 26, 26);
        l.pearl = false;
        l.strings = {plain(1),          plain(1),          plain(1),          wound(2, kNickel),
                     wound(2, kNickel), wound(2, kNickel), wound(3, kNickel), wound(3, kNickel)};
        break;
    case InstrumentLook::Bass:
        l.board = Wood::Rosewood;
        l.body = Body::Solid;
        l.bodyWood = Wood::Sunburst;
        l.inlayRadius96 = 6.5;
        l.fretWidth96 = 3;
        for (int s = 1; s <= f.strings; ++s) {
            // Heaviest on the lowest strings: the last two are the thickest.
            const int fromLast = f.strings - s;
            // For five strings: string 1 has fromLast 4 and gauge 3, strings 2 and 3 gauge 4, and
            // strings 4 and 5 gauge 5.
            l.strings.push_back(wound(fromLast < 2 ? 5 : fromLast < 4 ? 4 : 3, kNickel));
        }
        break;
    case InstrumentLook::Banjo:
        l.board = Wood::Ebony;
        l.headstock = Wood::Ebony;
        l.body = Body::BanjoHead;
        l.binding = true;
        l.inlay = InlayShape::Diamond;
        l.inlayRadius96 = 5.5;
        // Five or more strings: the fifth style is a plain string again.
        if (f.strings >= 5)
            l.strings = {plain(1), plain(1), plain(1), wound(2, kNickel), plain(1)};
        else
            l.strings = {plain(1), plain(1), wound(2, kNickel), wound(2, kNickel)};
        break;
    case InstrumentLook::Mandolin:
        l.board = Wood::Rosewood;
        l.headstock = Wood::BlackGloss;
        l.body = Body::MandolinTop;
        l.bodyWood = Wood::Spruce;
        l.binding = true;
        l.inlayRadius96 = 4.0;
        l.courseGap96 = 5;
        l.strings = {plain(1), plain(1), wound(1, kBronze), wound(2, kBronze)};
        break;
    case InstrumentLook::Ukulele:
        l.board = Wood::Walnut;
        l.headstock = Wood::Koa;
        l.body = Body::UkuleleTop;
        l.bodyWood = Wood::Koa;
        l.inlayRadius96 = 4.5;
        // Nylon; the re-entrant fourth string is thinner than the third.
        l.strings = {{2, false, kNylon}, {2, false, kNylon}, {3, false, kNylon}, {2, false, kNylon}};
        break;
    }
    // Extra strings repeat the last style given; a look with no styles at all gets plain steel
    // strings. Styles beyond the family's string count stay unused.
    while (static_cast<int>(l.strings.size()) < f.strings)
        l.strings.push_back(l.strings.empty() ? plain(1) : l.strings.back());
    return l;
}

// ---------------------------------------------------------------- the board model

// A fretboard in pixels: "along" runs with the strings, "across" over them. The neck
// picture lies along x, the ruler along y.
struct Board {
    // When true, Painter swaps x and y, so "along" becomes the picture's y.
    bool vertical = false;
    int lenAlong = 0, lenAcross = 0;
    double scale = 1.0;    // dpi / 96
    // Positions are in picture pixels along, before any swap.
    double boardStart = 0; // fingerboard extent along
    double boardEnd = 0;
    double lo = 0, hi = 0;     // fingerboard extent across
    std::optional<double> nut; // nut centre; the headstock lies on the side of lower "along"
    bool headstockLow = true;  // the headstock is below boardStart (else above boardEnd)
    // Centres of the fret wires, not including the nut.
    std::vector<double> wires;
    struct Inlay {
        double along;
        // The fret number decides in render whether one marker or a pair is drawn.
        int fret;
    };
    std::vector<Inlay> inlays;
    struct Str {
        double centre;
        int number;
        // Extent along in which the string is drawn. drawHeadstock can shorten it to end at a
        // tuner post.
        double from;
        double to;
    };
    std::vector<Str> strings;
    struct Pip {
        // The small bearing dot under the short string.
        double along, across;
    };
    std::optional<Pip> pip;
    struct Peg {
        double along, across;
        // Whether the peg's knob sticks out over the hi edge rather than the lo edge.
        bool towardHigh;
    };
    std::optional<Peg> peg;
    // Only the first entry is read. It is the along position where the open-string cells end on
    // the headstock side.
    std::vector<double> openCellsEnd; // on a long headstock: where the open-string cells end
    uint32_t seed = 1;
};

int px(double v96, double scale)
{
    // Rounds a 96-dpi length to picture pixels, with a minimum of one. At 120 dpi (scale 1.25), 1
    // becomes 1, 2 becomes lround(2.5) = 3 and 3 becomes lround(3.75) = 4.
    return std::max(1, static_cast<int>(std::lround(v96 * scale)));
}

QImage texture(Wood wood, int lenAlong, int lenAcross, double scale, uint32_t seed)
{
    // The image is laid out in along × across, not picture orientation. Each pixel is sampled at
    // its 96-dpi position, so pixel 125 at 120 dpi samples u = 100 and the grain keeps its size.
    // Callers add different offsets to the seed so board, headstock and body differ. Every pixel
    // costs a woodAt call, so each surface is textured once per picture.
    QImage img(lenAlong, lenAcross, QImage::Format_RGB32);
    for (int c = 0; c < lenAcross; ++c) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(c));
        for (int a = 0; a < lenAlong; ++a)
            line[a] = woodAt(wood, a / scale, c / scale, seed).rgb();
    }
    return img;
}

class Painter {
public:
    Painter(QImage &img, bool vertical) : m_p(&img)
    {
        if (vertical)
            m_p.setTransform(QTransform(0, 1, 1, 0, 0, 0));
    }
    QPainter &p() { return m_p; }
    // Fills a rectangle given as along, across, length along and length across.
    void rect(double a, double c, double da, double dc, const QColor &col) { m_p.fillRect(QRectF(a, c, da, dc), col); }

private:
    QPainter m_p;
};

// Darkens each pixel whose along plus across offset is a multiple of step, which gives diagonal
// lines. step is 2 at 96 dpi and lround(2.5) = 3 at 120 dpi.
void drawWoundPattern(Painter &pt, double a0, double a1, int top, int width, const QColor &col, double scale)
{
    // Windings: a fine diagonal ripple along the string.
    const int step = std::max(2, static_cast<int>(std::lround(2 * scale)));
    for (int a = static_cast<int>(std::floor(a0)); a < static_cast<int>(std::ceil(a1)); ++a)
        for (int k = 0; k < width; ++k)
            if ((a + k) % step == 0)
                pt.rect(a, top + k, 1, 1, scaled(col, 0.78));
}

void drawString(Painter &pt, const Board &b, double centre, const StringStyle &s, double from, double to)
{
    const int w = px(s.gauge96, b.scale);
    // The string's first pixel row, chosen so its w rows straddle the centre. Centre 40 with w 3
    // gives lround(38.5) = 39, so rows 39 to 41.
    const int top = static_cast<int>(std::lround(centre - w / 2.0));
    // Clips the extent to the picture; a string left with no length is skipped.
    const double a0 = std::max(0.0, from), a1 = std::min<double>(b.lenAlong, to);
    if (a1 <= a0)
        return;
    // Shadow on the wood first, then the string with a highlight on its upper half.
    QColor shadow(0, 0, 0, 70);
    pt.rect(a0, top + w, a1 - a0, 1, shadow);
    pt.rect(a0, top, a1 - a0, w, s.colour);
    // A one-pixel string gets neither highlight and shade rows nor windings.
    if (w >= 2) {
        pt.rect(a0, top, a1 - a0, 1, scaled(s.colour, 1.12));
        pt.rect(a0, top + w - 1, a1 - a0, 1, scaled(s.colour, 0.70));
    }
    if (s.wound && w >= 2)
        drawWoundPattern(pt, a0, a1, top + 1, std::max(1, w - 2), s.colour, b.scale);
}

void drawInlay(Painter &pt, const Look &look, double along, double across, double r)
{
    QPainter &p = pt.p();
    // Antialiasing is turned on only for the curved shapes and off again before returning, so the
    // hint does not carry into the pixel-column drawing that follows.
    p.setRenderHint(QPainter::Antialiasing, true);
    QBrush brush(look.inlayColour);
    if (look.pearl) {
        // The gradient's centre sits up and to the low side of the marker centre, by 0.3 of the
        // radius on each axis, which puts the brightest spot off-centre.
        QRadialGradient g(QPointF(along - r * 0.3, across - r * 0.3), r * 1.6);
        g.setColorAt(0.0, QColor(255, 255, 252));
        g.setColorAt(0.45, QColor(236, 236, 230));
        g.setColorAt(0.75, QColor(222, 230, 236));
        g.setColorAt(1.0, QColor(236, 222, 226));
        brush = QBrush(g);
    }
    p.setPen(QPen(QColor(0, 0, 0, 60), 0.6));
    p.setBrush(brush);
    if (look.inlay == InlayShape::Dot) {
        p.drawEllipse(QPointF(along, across), r, r);
    } else {
        QPainterPath d;
        // The diamond reaches 1.35 r across the strings but only 0.9 r along them, so it is taller
        // across the neck than along it.
        d.moveTo(along, across - r * 1.35);
        d.lineTo(along + r * 0.9, across);
        d.lineTo(along, across + r * 1.35);
        d.lineTo(along - r * 0.9, across);
        d.closeSubpath();
        p.drawPath(d);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The body lies at the opposite end from the headstock, starting at the board end on that side.
// Nothing is drawn when no body is set or when the board already reaches the picture edge.
void drawBody(Painter &pt, const Board &b, const Look &look)
{
    if (look.body == Body::None)
        return;
    QPainter &p = pt.p();
    const bool low = b.headstockLow; // body on the high side of "along"
    const double start = low ? b.boardEnd : b.boardStart;
    const double dir = low ? 1 : -1;
    const double room = low ? b.lenAlong - start : start;
    if (room <= 0)
        return;
    const double width = b.hi - b.lo;
    const double mid = (b.lo + b.hi) / 2;
    // Textured over the whole picture so the brush can fill shapes anywhere in it; the seed offset
    // keeps it distinct from the board's grain.
    const QImage wood = texture(look.bodyWood, b.lenAlong, b.lenAcross, b.scale, b.seed + 77);
    p.setRenderHint(QPainter::Antialiasing, true);

    if (look.body == Body::BanjoHead) {
        // A large drum: chrome tension hoop round a frosted head.
        const double r = width * 3.2;
        const QPointF centre(start + dir * (r - 6 * b.scale), mid);
        p.setPen(Qt::NoPen);
        QRadialGradient rim(centre, r + 7 * b.scale);
        rim.setColorAt(1.0, QColor(150, 150, 156));
        // Gradient stops are fractions of the outer radius r + 7 * scale. With r = 320 at scale 1
        // these are 318/327 ≈ 0.972 and 314/327 ≈ 0.960.
        rim.setColorAt((r - 2 * b.scale) / (r + 7 * b.scale), QColor(236, 236, 240));
        rim.setColorAt((r - 6 * b.scale) / (r + 7 * b.scale), QColor(168, 168, 174));
        p.setBrush(rim);
        p.drawEllipse(centre, r + 7 * b.scale, r + 7 * b.scale);
        // Hooks round the hoop.
        for (int i = -6; i <= 6; ++i) {
            const double ang = i * 0.16;
            const QPointF at(centre.x() - dir * std::cos(ang) * (r + 9 * b.scale),
                             centre.y() + std::sin(ang) * (r + 9 * b.scale));
            p.setBrush(QColor(196, 196, 202));
            p.setPen(QPen(QColor(110, 110, 116), 0.8));
            p.drawEllipse(at, 2.6 * b.scale, 2.6 * b.scale);
        }
        p.setPen(Qt::NoPen);
        QRadialGradient head(centre, r);
        head.setColorAt(0.0, QColor(246, 242, 230));
        head.setColorAt(1.0, QColor(228, 220, 200));
        p.setBrush(head);
        p.drawEllipse(centre, r - 6 * b.scale, r - 6 * b.scale);
        p.setRenderHint(QPainter::Antialiasing, false);
        return;
    }

    if (look.body == Body::Solid) {
        QPainterPath shape;
        const double spread = width * 0.9;
        // The rounded rectangle overlaps the board end by 4 px and runs 20 px past the picture
        // edge, so only the corners by the board show. It spans 0.9 board widths beyond each board
        // edge, 2.8 widths in all.
        shape.addRoundedRect(QRectF(low ? start - 4 : start - room - 20, b.lo - spread, room + 24, width + 2 * spread),
                             18 * b.scale, 18 * b.scale);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1));
        p.setBrush(QBrush(wood));
        p.drawPath(shape);
        p.setRenderHint(QPainter::Antialiasing, false);
        return;
    }

    // An acoustic top: the shoulders round the neck joint and a soundhole.
    QPainterPath top;
    const double spread = width * 0.75;
    // Same layout as the solid body, with 10 * scale overlap at the board end and 40 px beyond the
    // picture edge. For low, x0 + width = lenAlong + 40.
    const double x0 = low ? start - 10 * b.scale : start - room - 40;
    top.addRoundedRect(QRectF(x0, b.lo - spread, room + 40 + 10 * b.scale, width + 2 * spread), 36 * b.scale,
                       36 * b.scale);
    p.setPen(QPen(QColor(90, 60, 30), 1.5 * b.scale));
    p.setBrush(QBrush(wood));
    p.drawPath(top);
    if (look.body == Body::MandolinTop) {
        // A dark burst towards the edges.
        QLinearGradient burst(QPointF(0, b.lo - spread), QPointF(0, b.hi + spread));
        burst.setColorAt(0.0, QColor(60, 25, 10, 220));
        burst.setColorAt(0.22, QColor(150, 70, 20, 90));
        burst.setColorAt(0.4, QColor(0, 0, 0, 0));
        burst.setColorAt(0.6, QColor(0, 0, 0, 0));
        burst.setColorAt(0.78, QColor(150, 70, 20, 90));
        burst.setColorAt(1.0, QColor(60, 25, 10, 220));
        p.setPen(Qt::NoPen);
        p.setBrush(burst);
        p.drawPath(top);
    }
    double rx = width * 0.78, ry = width * 0.78;
    if (look.body == Body::MandolinTop) {
        rx = width * 0.45;
        ry = width * 0.62;
    } else if (look.body == Body::UkuleleTop) {
        rx = ry = width * 0.62;
    }
    // The hole's centre is rx + 7 * scale past the board end, so the outermost rosette ring just
    // touches the board end.
    const QPointF hole(start + dir * (rx + 7 * b.scale), mid);
    // Rosette rings, then the hole.
    const double ring = 7 * b.scale;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 24, 14));
    // Four rings, each 1.75 px at scale 1, are painted largest first; each smaller disc covers the
    // middle of the one before, leaving a band.
    p.drawEllipse(hole, rx + ring, ry + ring);
    p.setBrush(QColor(236, 226, 200));
    p.drawEllipse(hole, rx + ring * 0.75, ry + ring * 0.75);
    p.setBrush(look.body == Body::UkuleleTop ? QColor(40, 24, 14) : QColor(120, 70, 40));
    p.drawEllipse(hole, rx + ring * 0.5, ry + ring * 0.5);
    p.setBrush(QColor(236, 226, 200));
    p.drawEllipse(hole, rx + ring * 0.25, ry + ring * 0.25);
    QRadialGradient dark(hole, std::max(rx, ry));
    dark.setColorAt(0.0, QColor(8, 6, 5));
    dark.setColorAt(1.0, QColor(26, 18, 12));
    p.setBrush(dark);
    p.drawEllipse(hole, rx, ry);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// The Board is taken by reference because strings that end at tuner posts are shortened here.
// render calls this before drawing the strings.
void drawHeadstock(Painter &pt, Board &b, const Look &look)
{
    if (!b.nut)
        return;
    QPainter &p = pt.p();
    const double nutEdge = *b.nut;
    const bool low = b.headstockLow;
    // Without tuners the headstock spans from the picture edge to the nut on the headstock side.
    const double from = low ? 0 : nutEdge;
    const double to = low ? nutEdge : b.lenAlong;
    const QImage wood = texture(look.headstock, b.lenAlong, b.lenAcross, b.scale, b.seed + 31);
    // With room to spare beyond the open-string cells the headstock shows its tuners.
    double end = low ? from : to;
    std::vector<std::pair<double, double>> posts; // along, across
    if (!b.openCellsEnd.empty()) {
        const double cells = b.openCellsEnd.front();
        const double roomLeft = low ? cells - from : to - cells;
        // Tuners are drawn only when more than 60 * scale px lie between the open-string cells and
        // the picture edge.
        if (roomLeft > 60 * b.scale) {
            const int n = static_cast<int>(b.strings.size());
            const double mid = (n - 1) / 2.0;
            for (int i = 0; i < n; ++i) {
                // Distance of the string's index from the middle, floored. For six strings (mid
                // 2.5) the ranks are 2, 1, 0, 0, 1, 2, so posts sit 14, 29 or 44 px beyond the
                // cells and the outer strings reach farthest.
                const double rank = std::floor(std::abs(i - mid));
                const double at = cells + (low ? -1 : 1) * (14 + rank * 15) * b.scale;
                posts.push_back({at, b.strings[static_cast<size_t>(i)].centre});
            }
            double far = cells;
            for (auto &pp : posts)
                far = low ? std::min(far, pp.first) : std::max(far, pp.first);
            // The headstock ends 16 * scale past the farthest post.
            end = far + (low ? -1 : 1) * 16 * b.scale;
        }
    }
    QPainterPath shape;
    const double flare = 3 * b.scale;
    const double a0 = low ? end : nutEdge;
    const double a1 = low ? nutEdge : end;
    if (posts.empty()) {
        shape.addRect(QRectF(from, b.lo - 1, to - from, b.hi - b.lo + 2));
    } else {
        // The rounded plate plus a square 12 * scale block at the nut hide the rounded corners on
        // the nut side. WindingFill keeps their overlap filled, and simplified() merges them into
        // one outline, so the sheen is not painted twice there.
        shape.addRoundedRect(QRectF(a0, b.lo - flare, a1 - a0, b.hi - b.lo + 2 * flare), 10 * b.scale, 10 * b.scale);
        shape.addRect(QRectF(low ? nutEdge - 12 * b.scale : nutEdge, b.lo - 1, 12 * b.scale, b.hi - b.lo + 2));
        shape.setFillRule(Qt::WindingFill);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(wood));
    p.drawPath(shape.simplified());
    // A soft sheen along the middle.
    QLinearGradient sheen(QPointF(0, b.lo), QPointF(0, b.hi));
    sheen.setColorAt(0.0, QColor(0, 0, 0, 50));
    sheen.setColorAt(0.35, QColor(255, 255, 255, 18));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 60));
    p.setBrush(sheen);
    p.drawPath(shape.simplified());
    for (auto &pp : posts) {
        QRadialGradient g(QPointF(pp.first - 1, pp.second - 1), 4.5 * b.scale);
        g.setColorAt(0, QColor(250, 250, 252));
        g.setColorAt(1, QColor(130, 130, 136));
        p.setBrush(g);
        p.setPen(QPen(QColor(60, 60, 64), 0.8));
        p.drawEllipse(QPointF(pp.first, pp.second), 4 * b.scale, 4 * b.scale);
        p.setBrush(QColor(40, 40, 44));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(pp.first, pp.second), 1.2 * b.scale, 1.2 * b.scale);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // The strings end at their posts on a long headstock.
    if (!posts.empty()) {
        auto &strings = b.strings;
        for (size_t i = 0; i < strings.size(); ++i) {
            if (low)
                strings[i].from = std::max(strings[i].from, posts[i].first);
            else
                strings[i].to = std::min(strings[i].to, posts[i].first);
        }
    }
}

void drawBoard(Painter &pt, const Board &b, const Look &look)
{
    QPainter &p = pt.p();
    const QImage wood = texture(look.board, b.lenAlong, b.lenAcross, b.scale, b.seed);
    // Clipped to the picture, since the board can be given as running past either edge.
    const double a0 = std::max(0.0, b.boardStart), a1 = std::min<double>(b.lenAlong, b.boardEnd);
    const int c0 = static_cast<int>(std::lround(b.lo)), c1 = static_cast<int>(std::lround(b.hi));
    // The texture covers the whole picture, so the grain lines up with picture coordinates.
    p.fillRect(QRectF(a0, c0, a1 - a0, c1 - c0), QBrush(wood));
    // Rounded across: a little darker towards the edges.
    QLinearGradient round(QPointF(0, c0), QPointF(0, c1));
    round.setColorAt(0.0, QColor(0, 0, 0, 70));
    round.setColorAt(0.12, QColor(0, 0, 0, 0));
    round.setColorAt(0.5, QColor(255, 255, 255, 10));
    round.setColorAt(0.88, QColor(0, 0, 0, 0));
    round.setColorAt(1.0, QColor(0, 0, 0, 80));
    p.fillRect(QRectF(a0, c0, a1 - a0, c1 - c0), round);
    // Binding gives a cream edge with a shadow row inside it; without it the edge is a dark line.
    const QColor edge = look.binding ? QColor(236, 226, 198) : QColor(20, 14, 10);
    p.fillRect(QRectF(a0, c0, a1 - a0, 1), edge);
    p.fillRect(QRectF(a0, c1 - 1, a1 - a0, 1), edge);
    if (look.binding) {
        p.fillRect(QRectF(a0, c0 + 1, a1 - a0, 1), QColor(0, 0, 0, 60));
        p.fillRect(QRectF(a0, c1 - 2, a1 - a0, 1), QColor(0, 0, 0, 60));
    }
    // The end of the fingerboard.
    if (b.boardEnd < b.lenAlong && b.headstockLow)
        p.fillRect(QRectF(b.boardEnd - 1, c0, 1, c1 - c0), QColor(0, 0, 0, 110));
    if (b.boardStart > 0 && !b.headstockLow)
        p.fillRect(QRectF(b.boardStart, c0, 1, c1 - c0), QColor(0, 0, 0, 110));
}

void drawFrets(Painter &pt, const Board &b, const Look &look)
{
    // At 96 dpi a width of 2 gives a bright and a dark column. At 120 dpi it rounds to 3, giving
    // grey edge, bright crown and dark edge.
    const int w = px(look.fretWidth96, b.scale);
    const double c0 = std::lround(b.lo), c1 = std::lround(b.hi);
    for (double centre : b.wires) {
        const int left = static_cast<int>(std::lround(centre - w / 2.0));
        // Nickel silver: dark edge, bright crown, soft shadow on the wood.
        pt.rect(left - 1, c0, 1, c1 - c0, QColor(0, 0, 0, 60));
        for (int k = 0; k < w; ++k) {
            QColor c;
            if (w == 2)
                c = k == 0 ? QColor(238, 238, 234) : QColor(150, 150, 148);
            else if (k == 0)
                c = QColor(188, 188, 186);
            else if (k == w - 1)
                c = QColor(128, 128, 126);
            else
                c = QColor(242, 242, 238);
            pt.rect(left + k, c0, 1, c1 - c0, c);
        }
        pt.rect(left + w, c0, 1, c1 - c0, QColor(0, 0, 0, 45));
    }
}

void drawNut(Painter &pt, const Board &b)
{
    if (!b.nut)
        return;
    // Five pixels wide at 96 dpi and lround(6.25) = 6 at 120 dpi. The nut reaches one pixel beyond
    // each board edge.
    const int w = px(5, b.scale);
    const int left = static_cast<int>(std::lround(*b.nut - w / 2.0));
    const double c0 = std::lround(b.lo) - 1, c1 = std::lround(b.hi) + 1;
    for (int k = 0; k < w; ++k) {
        // Guards the division when the width rounds down to one column.
        const double t = w == 1 ? 0.5 : k / double(w - 1);
        QColor c = mix(QColor(250, 246, 232), QColor(214, 204, 178), t);
        if (k == 0)
            c = QColor(196, 186, 160);
        pt.rect(left + k, c0, 1, c1 - c0, c);
    }
    pt.rect(left + w, c0, 1, c1 - c0, QColor(0, 0, 0, 80));
}

void drawPeg(Painter &pt, const Board &b)
{
    if (!b.peg)
        return;
    QPainter &p = pt.p();
    p.setRenderHint(QPainter::Antialiasing, true);
    const Board::Peg &g = *b.peg;
    // The knob centre lies 2 * scale px beyond the chosen board edge, and the shaft runs straight
    // across from the post to it.
    const double edge = g.towardHigh ? b.hi : b.lo;
    const double dir = g.towardHigh ? 1 : -1;
    // The button stands out over the edge of the neck (half of it, when the edge
    // is the picture's own).
    const double knob = edge + dir * 2 * b.scale;
    // Shaft from the post to the knob beside the neck, then the knob itself.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 170, 176));
    const double sw = 2.5 * b.scale;
    p.drawRect(QRectF(g.along - sw / 2, std::min(g.across, knob), sw, std::abs(knob - g.across)));
    QRadialGradient pearl(QPointF(g.along - 1, knob - 1), 6 * b.scale);
    pearl.setColorAt(0, QColor(255, 252, 244));
    pearl.setColorAt(1, QColor(214, 204, 180));
    p.setBrush(pearl);
    p.setPen(QPen(QColor(90, 80, 60), 0.8));
    p.drawEllipse(QPointF(g.along, knob), 4.5 * b.scale, 5.5 * b.scale);
    QRadialGradient post(QPointF(g.along - 1, g.across - 1), 3.5 * b.scale);
    post.setColorAt(0, QColor(250, 250, 252));
    post.setColorAt(1, QColor(120, 120, 126));
    p.setBrush(post);
    p.setPen(QPen(QColor(60, 60, 64), 0.8));
    p.drawEllipse(QPointF(g.along, g.across), 3 * b.scale, 3 * b.scale);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void drawPip(Painter &pt, const Board &b)
{
    if (!b.pip)
        return;
    QPainter &p = pt.p();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(70, 64, 50), 0.8));
    p.setBrush(QColor(244, 238, 220));
    p.drawEllipse(QPointF(b.pip->along, b.pip->across), 2.6 * b.scale, 2.6 * b.scale);
    p.setRenderHint(QPainter::Antialiasing, false);
}

QImage render(Board b, const Look &look)
{
    // A vertical picture swaps width and height; Painter then swaps the coordinates back.
    const int w = b.vertical ? b.lenAcross : b.lenAlong;
    const int h = b.vertical ? b.lenAlong : b.lenAcross;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kPanel);
    Painter pt(img, b.vertical);
    // Later calls paint over earlier ones. The board covers the body and headstock overlaps. The
    // headstock runs before the strings because it shortens them, and Board is taken by value so
    // that shortening stays local.
    drawBody(pt, b, look);
    drawHeadstock(pt, b, look);
    drawBoard(pt, b, look);
    // Single markers in the middle of the board; pairs between the second strings
    // from each edge, as on most necks.
    std::vector<double> rows;
    for (const Board::Str &s : b.strings)
        rows.push_back(s.centre);
    std::sort(rows.begin(), rows.end());
    const int n = static_cast<int>(rows.size());
    // Pair markers sit between rows k-1 and k from each edge. For six strings k = lround(1.5) = 2,
    // i.e. between strings 2–3 and 4–5. For four strings k = 1, i.e. between 1–2 and 3–4. Fewer
    // than three strings always get a single centred marker.
    const int k = std::max(1, static_cast<int>(std::lround(n / 4.0)));
    for (const auto &in : b.inlays) {
        const double r = look.inlayRadius96 * b.scale;
        if (qx::isDoubleInlay(in.fret) && n >= 3) {
            drawInlay(pt, look, in.along, (rows[k - 1] + rows[k]) / 2, r);
            drawInlay(pt, look, in.along, (rows[n - k - 1] + rows[n - k]) / 2, r);
        } else {
            drawInlay(pt, look, in.along, (b.lo + b.hi) / 2, r);
        }
    }
    drawFrets(pt, b, look);
    drawNut(pt, b);
    for (const Board::Str &s : b.strings) {
        const StringStyle &style = look.strings.at(static_cast<size_t>(s.number - 1));
        // A doubled course: two strings half the gap either side of the course centre. The
        // mandolin's gap of 5 gives ±2.5 px at 96 dpi.
        if (look.courseGap96 > 0) {
            const double d = look.courseGap96 * b.scale / 2;
            StringStyle single = style;
            drawString(pt, b, s.centre - d, single, s.from, s.to);
            drawString(pt, b, s.centre + d, single, s.from, s.to);
        } else {
            drawString(pt, b, s.centre, style, s.from, s.to);
        }
    }
    drawPip(pt, b);
    drawPeg(pt, b);
    return img;
}

// ---------------------------------------------------------------- necks and rulers

constexpr double kBoardMargin = 190; // twips of fingerboard beyond the outer strings

uint32_t seedFor(const InstrumentFamily &f)
{
    // Xor-then-multiply hash over the bytes of the library code, so each library always gets the
    // same grain and different libraries get different grain.
    uint32_t s = 2166136261u;
    for (char c : f.code)
        s = (s ^ static_cast<unsigned char>(c)) * 16777619u;
    return s;
}

QImage drawNeck(const InstrumentFamily &f, neck::Hand hand, neck::Order order, double dpi)
{
    const neck::NeckPixels g(f.strings, f.frets, hand, order, dpi);
    const Look look = lookFor(f);
    Board b;
    b.scale = dpi / 96.0;
    b.lenAlong = g.width();
    b.lenAcross = g.height();
    b.seed = seedFor(f);
    const bool right = hand == neck::Hand::Right;
    // For the right hand the headstock lies at low "along" (the picture's left) and the body
    // beyond the last fret.
    b.headstockLow = right;
    // 190 twips is 190 * 96 / 1440 ≈ 12.7 px at 96 dpi and ≈ 15.8 px at 120 dpi.
    const double margin = kBoardMargin * dpi / 1440.0;
    double first = 1e9, last = -1e9;
    for (int s = 1; s <= f.strings; ++s) {
        first = std::min(first, g.stringRow(s).markCentre());
        last = std::max(last, g.stringRow(s).markCentre());
    }
    b.lo = first - margin;
    b.hi = last + margin;
    const double ext = 4 * b.scale; // the board runs on a little past the last fret
    b.nut = g.wireCentre(0);
    for (int k = 1; k <= f.frets; ++k)
        b.wires.push_back(g.wireCentre(k));
    const double lastWire = g.wireCentre(f.frets);
    if (right) {
        b.boardStart = *b.nut;
        b.boardEnd = lastWire + ext;
        // The open-string cells sit between the nut and the headstock. Their edge away from the
        // nut is where tuners may begin.
        b.openCellsEnd = {static_cast<double>(g.cellColumn(0).start)};
    } else {
        b.boardStart = lastWire - ext;
        b.boardEnd = *b.nut;
        b.openCellsEnd = {static_cast<double>(g.cellColumn(0).end())};
    }
    for (int fret : f.inlayFrets)
        b.inlays.push_back({g.cellColumn(fret).markCentre(), fret});
    const double farEnd = right ? b.lenAlong : 0;
    const double nearEnd = right ? 0 : b.lenAlong;
    for (int s = 1; s <= f.strings; ++s) {
        // Every string first spans the whole picture; from is always the smaller end.
        Board::Str str{g.stringRow(s).markCentre(), s, std::min(nearEnd, farEnd), std::max(nearEnd, farEnd)};
        if (s == f.shortString) {
            // The short string starts at a post beside its first cell and rests on a pip.
            const double post = g.wireCentre(f.shortStringFirstFret - 1);
            const double pip = g.wireCentre(f.shortStringFirstFret);
            if (right)
                str.from = post;
            else
                str.to = post;
            b.pip = Board::Pip{pip, str.centre};
            b.peg = Board::Peg{post, str.centre, str.centre > (b.lo + b.hi) / 2};
        }
        b.strings.push_back(str);
    }
    return render(b, look);
}

// startFret 0: the plain ruler, for any start fret; else the ruler of that start fret.
QImage drawRuler(const InstrumentFamily &f, neck::Hand hand, double dpi, int startFret)
{
    const neck::RulerPixels g(f.strings, hand, dpi);
    const Look look = lookFor(f);
    Board b;
    b.vertical = true;
    b.scale = dpi / 96.0;
    b.lenAlong = g.height();
    b.lenAcross = g.width();
    b.seed = seedFor(f) + 1000;
    // 170 twips is about 11.3 px at 96 dpi.
    const double margin = 170 * dpi / 1440.0;
    double first = 1e9, last = -1e9;
    for (int s = 1; s <= f.strings; ++s) {
        first = std::min(first, g.stringColumn(s).markCentre());
        last = std::max(last, g.stringColumn(s).markCentre());
    }
    b.lo = first - margin;
    b.hi = last + margin;
    b.headstockLow = true;
    b.boardEnd = b.lenAlong;
    if (startFret == 1) {
        b.nut = g.lineCentre(0);
        b.boardStart = *b.nut;
    } else {
        b.boardStart = 0;
        b.wires.push_back(g.lineCentre(0));
    }
    for (int line = 1; line <= neck::kRulerRows; ++line)
        b.wires.push_back(g.lineCentre(line));
    if (startFret > 0) {
        // Row r is fret startFret + r - 1, so with start fret 5 row 1 holds fret 5. The plain
        // ruler (start 0) gets no markers.
        for (int r = 1; r <= neck::kRulerRows; ++r) {
            const int fret = startFret + r - 1;
            if (std::find(f.inlayFrets.begin(), f.inlayFrets.end(), fret) != f.inlayFrets.end())
                b.inlays.push_back({g.row(r).markCentre(), fret});
        }
    }
    for (int s = 1; s <= f.strings; ++s) {
        Board::Str str{g.stringColumn(s).markCentre(), s, 0, static_cast<double>(b.lenAlong)};
        if (s == f.shortString && startFret > 0) {
            // Lines are wires startFret - 1 .. startFret + 5.
            const int postLine = f.shortStringFirstFret - 1 - (startFret - 1);
            const int pipLine = postLine + 1;
            if (postLine >= 0) {
                str.from = g.lineCentre(postLine);
                b.pip = Board::Pip{g.lineCentre(pipLine), str.centre};
                b.peg = Board::Peg{str.from, str.centre, str.centre > (b.lo + b.hi) / 2};
            }
        }
        b.strings.push_back(str);
    }
    return render(b, look);
}

// The library's version record and the description of the loader component it
// carries (the program reads neither).
bool writeText(const std::string &folder, const std::string &name, const std::string &text)
{
    const std::string path = folder + "/" + name;
    // Binary mode keeps the text's newlines unchanged.
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "qx_drawnecks: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed whenever it was opened. The result is false if the write was short or the
    // close failed.
    return std::fclose(f) == 0 && ok;
}

std::string versionRecord(const InstrumentFamily &f, const std::string &version)
{
    // One key=value line per field; the internal and file names are built from the library code.
    return "CompanyName=Pelmora\nFileDescription=" + f.name + ": neck and ruler pictures\n" + "FileVersion=" + version +
           "\nInternalName=qxidf" + f.code + "\n" + "OriginalFilename=qxidf" + f.code +
           ".dll\nProductName=Quexel\nProductVersion=" + version + "\n";
}

const char *kLoadResTypeLibrary =
    "LoadRes 1.0: Class for loading resources from resource-only DLL.\n"
    "interface _LoadRes\n"
    "  DllName: Gets/sets name of resource DLL.\n"
    "  LoadStringFromDLL(lngID): Loads a string from DLL.\n"
    "  LoadPictureFromDLL(intID, pic): Loads pictures (bitmaps, icons, corsors, jpegs and gifs) "
    "from resource-only DLL when they're using usal resource types.\n"
    "  LoadHtmlFromDLL(intID, resType): Loads HTML from resource-only DLL.\n"
    "  SaveAnyResource(lngID, resType, strFileName): Saves any resource to with specified ID and "
    "type to file on hard disk.\n"
    "  SaveHtml(lngID, strFileName, resType): Saves HTML from resource-only DLL to a file on hard "
    "disk.\n"
    "  LoadAnyPictureFromDLL(lngID, resType): Loads any valid picture format (bitmap, icon, "
    "cursor, jpeg, gif). You can use it when resources  doesn't use usual resource types.\n"
    "  About: Shows about box.\n"
    "  PlayWaveFromDLL(lngID, resType): Plays wave, stored in resource DLL.\n"
    "enum PicType: resIcon 1, resBitmap 2, resCursor 3, resJPEG 4, resGIF 5\n"
    "enum CRStandardResourceTypeConstants: crCursor 1, crBitmap 2, crIcon 3, crMenu 4, crDialog 5, "
    "crString 6, crFontDir 7, crFont 8, crAccelerator 9, crRCData 10, crMessageTable 11, "
    "crGroupCursor 12, crGroupIcon 14, crVersion 16, crDlgInclude 17, crPlugPlay 19, crVXD 20, "
    "crAniCursor 21, crAniIcon 22, crHTML 23\n";

bool save(const QImage &img, const std::string &folder, const std::string &name)
{
    const std::string path = folder + "/" + name;
    // Converted to 24-bit RGB before being saved as BMP.
    if (!img.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(path), "BMP")) {
        std::fprintf(stderr, "qx_drawnecks: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Usage errors and unknown codes exit with 2; failed writes exit with 1.
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: qx_drawnecks <library code> <output folder> [version]\n");
        return 2;
    }
    const InstrumentFamily *f = qx::findInstrumentFamily(argv[1]);
    if (!f) {
        std::fprintf(stderr, "qx_drawnecks: unknown library code %s\n", argv[1]);
        return 2;
    }
    const std::string out = argv[2];
    // The version argument is optional and a fixed default is used without it. && skips the second
    // text file if the first fails, but the pictures are still drawn.
    bool ok = writeText(out, "VERSION.TXT", versionRecord(*f, argc == 4 ? argv[3] : "4.0.0")) &&
              writeText(out, "TYPELIB.TXT", kLoadResTypeLibrary);
    // Each dpi and hand yields two neck pictures (one per order), a plain ruler and one ruler per
    // start fret. Names are such as NECKRD.BMP, NECKLU120.BMP, RL_RH.BMP or 5_RL_LH120.BMP.
    for (double dpi : {96.0, 120.0}) {
        const std::string suffix = dpi == 120.0 ? "120" : "";
        for (neck::Hand hand : {neck::Hand::Left, neck::Hand::Right}) {
            const char h = hand == neck::Hand::Left ? 'L' : 'R';
            for (neck::Order order : {neck::Order::Down, neck::Order::Up}) {
                const char o = order == neck::Order::Up ? 'U' : 'D';
                // &= keeps going after a failure, so every picture is attempted before the exit
                // status reports it.
                ok &= save(drawNeck(*f, hand, order, dpi), out, std::string("NECK") + h + o + suffix + ".BMP");
            }
            const std::string ruler = std::string("RL_") + h + "H" + suffix + ".BMP";
            ok &= save(drawRuler(*f, hand, dpi, 0), out, ruler);
            for (int start : f->rulerStartFrets)
                ok &= save(drawRuler(*f, hand, dpi, start), out, std::to_string(start) + "_" + ruler);
        }
    }
    return ok ? 0 : 1;
}

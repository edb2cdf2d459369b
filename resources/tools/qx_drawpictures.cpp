// Draws every picture of the program itself and writes them, with an index of
// their names, as a Qt resource collection: qx_drawpictures <output folder>.
// Writes <folder>/pictures.qrc, <folder>/index.txt, <folder>/png/*.png and the
// banner <folder>/quexel_3.bmp that the program folder carries.
#include "pixelfont.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------- the collection

enum class Kind { Bitmap, Icon, Cursor };

// One named entry of the collection. main writes one index line for it and one PNG file for each
// image it holds.
struct Picture {
    std::string name;
    Kind kind = Kind::Bitmap;
    // Only the cursor lambda in addCursors passes a hot spot; every other entry keeps {0, 0},
    // which the index still records.
    QPoint hotSpot;             // cursors only
    std::vector<QImage> images; // one per size, smallest first
};

// Filled in call order by the add* functions that main runs. main then checks the names for
// case-insensitive repeats before writing anything.
std::vector<Picture> g_pictures;

// Appends without any checking; repeated names are caught later, in main.
void add(const std::string &name, Kind kind, std::vector<QImage> images, QPoint hot = {})
{
    g_pictures.push_back({name, kind, hot, std::move(images)});
}

// ARGB32 keeps the alpha channel, so the PNG files come out with transparent backgrounds.
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // Transparent white: where the alpha is dropped the ground is white.
    img.fill(qRgba(255, 255, 255, 0));
    return img;
}

// ---------------------------------------------------------------- palette

const QColor kInk(52, 56, 66);
const QColor kPaper(255, 255, 255);
const QColor kBlue(46, 108, 196);
const QColor kBlueLight(126, 176, 236);
const QColor kRed(208, 44, 44);
const QColor kOrange(240, 146, 28);
const QColor kYellow(244, 200, 48);
const QColor kGreen(48, 156, 70);
const QColor kPurple(128, 0, 128); // the capo's colour on the fretboard
const QColor kGrey(150, 150, 156);
const QColor kSteel(204, 206, 212);
const QColor kWood(168, 106, 56);
const QColor kPink(255, 128, 128); // the chord generation window's frame

// The dot colours of the diagrams: root, added bass, other tones.
const QColor kRootRed(215, 0, 0);
const QColor kBassOrange(240, 164, 21);
const QColor kToneBlack(0, 0, 0);

// The pale shades stand for the half-tone dots that the ht pictures carry.
QColor pale(const QColor &c)
{
    // The half-tone dots: the colour taken half way to white, a little darker so
    // that a white label still reads (orange, light already, goes less far).
    if (c == kBassOrange)
        return QColor(226, 168, 92);
    // Worked numbers, with integer division: kRootRed (215, 0, 0) gives (225 - 12, 117 - 12, 117 -
    // 12) = (213, 105, 105). kToneBlack gives (105, 105, 105).
    return QColor((c.red() + 235) / 2 - 12, (c.green() + 235) / 2 - 12, (c.blue() + 235) / 2 - 12);
}

// QColor::darker divides the brightness by pct/100, so the default 130 gives about 77 % of the
// original value and 150 about two thirds.
QColor darker(const QColor &c, int pct = 130)
{
    return c.darker(pct);
}

// ---------------------------------------------------------------- vector icons

// An icon is drawn in a 16 x 16 unit square; lines sit on half units so that
// they fall on whole pixels at 16 and at 32 pixels.
using Draw = std::function<void(QPainter &)>;

QImage render(const Draw &draw, int size)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return img;
}

// Miter joins keep corners sharp. Flat caps end a line exactly at its endpoints, so half-unit
// lines do not spill half a unit past their ends.
QPen pen(const QColor &c, double w = 1.0)
{
    QPen p(c, w);
    p.setJoinStyle(Qt::MiterJoin);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// An invalid QColor() as line means no outline. A radius of 0 draws square corners.
void box(QPainter &p, QRectF r, const QBrush &fill, const QColor &line, double radius = 0)
{
    p.setPen(line.isValid() ? pen(line) : Qt::NoPen);
    p.setBrush(fill);
    if (radius > 0)
        p.drawRoundedRect(r, radius, radius);
    else
        p.drawRect(r);
}

void hline(QPainter &p, double x0, double x1, double y, const QColor &c, double w = 1)
{
    p.setPen(pen(c, w));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

void vline(QPainter &p, double x, double y0, double y1, const QColor &c, double w = 1)
{
    p.setPen(pen(c, w));
    p.drawLine(QPointF(x, y0), QPointF(x, y1));
}

// The outline is drawn at 0.8 units only when a valid line colour is given; otherwise the disc is
// fill only.
void disc(QPainter &p, QPointF c, double r, const QColor &fill, const QColor &line = QColor())
{
    p.setPen(line.isValid() ? pen(line, 0.8) : Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

// The gradient is given in the painter's own coordinates, so inside render y0 and y1 are in units
// of the 16-unit square, not in pixels.
QLinearGradient vgrad(double y0, double y1, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(QPointF(0, y0), QPointF(0, y1));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// (dx, dy) is normalised, so only its direction matters; size sets the head's length. The base is
// 1.5 × size wide.
void arrowHead(QPainter &p, QPointF tip, double dx, double dy, double size, const QColor &c)
{
    // A filled triangle pointing along (dx, dy).
    const double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    QPainterPath t;
    t.moveTo(tip);
    // Worked case from Scale2Lookup: tip (15.5, 12.5), direction (1, 0), size 3. The base corners
    // land at (12.5, 14.75) and (12.5, 10.25).
    t.lineTo(tip.x() - dx * size - dy * size * 0.75, tip.y() - dy * size + dx * size * 0.75);
    t.lineTo(tip.x() - dx * size + dy * size * 0.75, tip.y() - dy * size - dx * size * 0.75);
    t.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(t);
}

// Drawn entirely on half units inside 1.5..14.5, so the outlines stay crisp at 16 and 32 pixels.
void diskette(QPainter &p, const QColor &body)
{
    box(p, QRectF(1.5, 1.5, 13, 13), vgrad(1, 15, body.lighter(118), body), darker(body, 160), 1.2);
    box(p, QRectF(4.5, 1.5, 7, 5), vgrad(1, 6, QColor(236, 238, 242), kSteel), darker(body, 160));
    box(p, QRectF(9, 2.5, 1.5, 3), darker(body, 140), QColor());
    box(p, QRectF(3.5, 8.5, 9, 6), kPaper, darker(body, 160));
    hline(p, 5, 11, 10.5, QColor(190, 194, 204));
    hline(p, 5, 11, 12.5, QColor(190, 194, 204));
}

// save/restore keeps the caller's transform. The pencil runs along +x from the tip and is then
// turned 45° upwards.
void pencil(QPainter &p, QPointF tip, double len)
{
    p.save();
    p.translate(tip);
    p.rotate(-45);
    // Body along +x from the tip.
    QPainterPath point;
    point.moveTo(0, 0);
    point.lineTo(3, -1.6);
    point.lineTo(3, 1.6);
    point.closeSubpath();
    p.setPen(pen(kInk, 0.7));
    p.setBrush(QColor(240, 214, 170));
    p.drawPath(point);
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0.6, 0), 0.6, 0.6);
    // len is the total length: 3 units of point, len - 5 of body, then a 2-unit end at len -
    // 2..len.
    box(p, QRectF(3, -1.6, len - 5, 3.2), vgrad(-1.6, 1.6, kYellow.lighter(115), darker(kYellow, 120)), kInk);
    box(p, QRectF(len - 2, -1.6, 2, 3.2), QColor(232, 120, 140), kInk);
    p.restore();
}

// A chord diagram card: strings down, frets across, a nut on top, and dots.
void chordCard(QPainter &p, QRectF card, int strings, int frets, const std::vector<std::pair<int, int>> &dots,
               int rootIndex = 0)
{
    // dots are (string, fret) pairs; string 0 is the left line, and fret 1 is the space just below
    // the nut.
    box(p, card, kPaper, kInk, 0.8);
    const double x0 = card.left() + 2, x1 = card.right() - 2;
    const double y0 = card.top() + 2.5, y1 = card.bottom() - 1.5;
    // Worked case from CD32, card (2.5, 0.5, 11, 15) with 4 strings and 4 frets. x0 = 4.5, x1 =
    // 11.5, sx = 7/3; the strings round to x = 5.5, 7.5, 9.5 and 12.5. y0 = 3, y1 = 14, fy = 2.75.
    const double sx = (x1 - x0) / (strings - 1), fy = (y1 - y0) / frets;
    // Each string position is rounded to a whole unit and then moved by 0.5, so the thin lines
    // fall on pixel centres whatever the spacing.
    for (int s = 0; s < strings; ++s)
        vline(p, std::round(x0 + s * sx) + 0.5, y0, y1, kGrey, 0.8);
    for (int f = 1; f <= frets; ++f)
        hline(p, x0 + 0.5, x1 + 0.5, std::round(y0 + f * fy) + 0.5, kGrey, 0.8);
    hline(p, x0 + 0.5, x1 + 0.5, y0 + 0.5, kInk, 1.5);
    // The dot whose index equals rootIndex is drawn red and the rest in ink; a rootIndex past the
    // end leaves every dot in ink.
    for (size_t i = 0; i < dots.size(); ++i) {
        const auto [s, f] = dots[i];
        // A dot's centre sits halfway between fret lines f - 1 and f. Unlike the x position, this
        // y position is not rounded.
        disc(p, QPointF(std::round(x0 + s * sx) + 0.5, y0 + (f - 0.5) * fy + 0.5), 1.35,
             static_cast<int>(i) == rootIndex ? kRootRed : kInk);
    }
}

// The handle is drawn first, so the glass covers its inner end. The default glass colour is partly
// transparent, so whatever is underneath shows through.
void magnifier(QPainter &p, QPointF c, double r, const QColor &glass = QColor(220, 236, 252, 200))
{
    p.setPen(pen(QColor(90, 70, 50), 2.2));
    p.drawLine(QPointF(c.x() + r * 0.7, c.y() + r * 0.7), QPointF(c.x() + r * 1.9, c.y() + r * 1.9));
    p.setPen(pen(kInk, 1.2));
    p.setBrush(glass);
    p.drawEllipse(c, r, r);
    p.setPen(pen(QColor(255, 255, 255, 200), 0.8));
    // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from 3 o'clock. The
    // highlight runs from 12 o'clock for 80°, on the upper left of the glass.
    p.drawArc(QRectF(c.x() - r * 0.6, c.y() - r * 0.6, r * 1.2, r * 1.2), 90 * 16, 80 * 16);
}

// A sheet with its top right corner cut 3 units back, giving a folded corner.
void page(QPainter &p, QRectF r)
{
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - 3, r.top());
    sheet.lineTo(r.right(), r.top() + 3);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.setPen(pen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    // The fold path is left open; filling it with a brush closes it, so the corner triangle is
    // shaded.
    QPainterPath fold;
    fold.moveTo(r.right() - 3, r.top());
    fold.lineTo(r.right() - 3, r.top() + 3);
    fold.lineTo(r.right(), r.top() + 3);
    p.setBrush(QColor(226, 230, 238));
    p.drawPath(fold);
}

// Two mirrored leaves meet at the spine, x = 8. side = -1 draws the left leaf and side = 1 the
// right.
void openBook(QPainter &p)
{
    box(p, QRectF(0.5, 3.5, 15, 10.5), vgrad(3, 14, kBlue.lighter(120), kBlue), darker(kBlue, 150), 1);
    for (int side : {-1, 1}) {
        QPainterPath leaf;
        leaf.moveTo(8, 4.5);
        leaf.cubicTo(8 + side * 2.5, 2.5, 8 + side * 5, 2.5, 8 + side * 6.8, 3);
        leaf.lineTo(8 + side * 6.8, 12.5);
        leaf.cubicTo(8 + side * 5, 12, 8 + side * 2.5, 12, 8, 13.8);
        leaf.closeSubpath();
        p.setPen(pen(kInk, 0.8));
        p.setBrush(kPaper);
        p.drawPath(leaf);
        for (double y : {5.5, 7.5, 9.5})
            hline(p, 8 + side * 1.5, 8 + side * 5.5, y + 0.3, QColor(176, 184, 200), 0.8);
    }
}

void closedBook(QPainter &p)
{
    // The pages are drawn first, offset 2 units right and 1 down, so the cover overlaps them and
    // only their edge shows.
    box(p, QRectF(4.5, 2.5, 9, 12), kPaper, kInk);
    box(p, QRectF(2.5, 1.5, 10, 12), vgrad(1, 13, kBlue.lighter(120), kBlue), darker(kBlue, 150), 0.8);
    box(p, QRectF(2.5, 1.5, 2, 12), darker(kBlue, 130), QColor());
    box(p, QRectF(6.5, 4.5, 4, 2), kPaper, QColor());
}

// X and Y map unit coordinates (0..1) into r.
void pick(QPainter &p, const QColor &c, QRectF r)
{
    // A plectrum: a rounded triangle, point down.
    auto X = [&](double u) { return r.left() + r.width() * u; };
    auto Y = [&](double v) { return r.top() + r.height() * v; };
    QPainterPath s;
    s.moveTo(X(0.5), Y(1.0));
    s.cubicTo(X(0.3), Y(0.78), X(0.0), Y(0.42), X(0.02), Y(0.2));
    // The control points at v = -0.04 pull the top edge up: at its midpoint the curve reaches v =
    // (0.2 - 0.12 - 0.12 + 0.2) / 8 = 0.02.
    s.cubicTo(X(0.05), Y(-0.04), X(0.95), Y(-0.04), X(0.98), Y(0.2));
    s.cubicTo(X(1.0), Y(0.42), X(0.7), Y(0.78), X(0.5), Y(1.0));
    // The gradient centre is off to the upper left of r, giving the plectrum a highlight.
    QRadialGradient g(QPointF(X(0.35), Y(0.3)), r.width() * 0.9);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c);
    p.setPen(pen(darker(c, 150), 0.9));
    p.setBrush(g);
    p.drawPath(s);
}

// n dots climb one step right and one step up each. The joining lines come first, so the dots
// cover their ends; the first dot is red.
void stairs(QPainter &p, double x0, double y0, double step, int n)
{
    p.setPen(pen(kGrey, 1));
    for (int i = 0; i + 1 < n; ++i)
        p.drawLine(QPointF(x0 + i * step, y0 - i * step), QPointF(x0 + (i + 1) * step, y0 - (i + 1) * step));
    // Scale16 passes x0 = 2.5, y0 = 13.5, step = 2.75 and n = 5, so the last dot lands at (13.5,
    // 2.5).
    for (int i = 0; i < n; ++i)
        disc(p, QPointF(x0 + i * step, y0 - i * step), 1.6, i == 0 ? kRootRed : kInk);
}

void fretStrip(QPainter &p, QRectF r, bool dots)
{
    box(p, r, vgrad(r.top(), r.bottom(), kWood.lighter(115), darker(kWood, 115)), darker(kWood, 170));
    for (double x = r.left() + 3.5; x < r.right(); x += 4)
        vline(p, x, r.top(), r.bottom(), QColor(230, 230, 234), 0.8);
    for (double y = r.top() + 2; y < r.bottom(); y += 2.5)
        hline(p, r.left(), r.right(), y, QColor(250, 248, 240, 220), 0.6);
    // The three dots sit at fixed offsets from r's corner, the first red, whatever the size of r.
    if (dots) {
        disc(p, QPointF(r.left() + 5.5, r.top() + 4.5), 1.3, kRootRed);
        disc(p, QPointF(r.left() + 9.5, r.top() + 7), 1.3, kInk);
        disc(p, QPointF(r.left() + 13.5, r.top() + 4.5), 1.3, kInk);
    }
}

// Two overlapping squares filled with their own colour at alpha 90 and 110, so the overlap shows
// both. struck adds a red diagonal across the whole picture.
void layers(QPainter &p, const QColor &back, const QColor &front, bool struck)
{
    box(p, QRectF(1.5, 1.5, 9, 9), QColor(back.red(), back.green(), back.blue(), 90), back, 1);
    box(p, QRectF(5.5, 5.5, 9, 9), QColor(front.red(), front.green(), front.blue(), 110), front, 1);
    disc(p, QPointF(4.5, 4.5), 1.3, back);
    disc(p, QPointF(10.5, 10.5), 1.3, front);
    disc(p, QPointF(12.5, 7.5), 1.3, front);
    if (struck) {
        p.setPen(pen(kRed, 1.6));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
}

void marker(QPainter &p, QRectF r, const QColor &c, bool filled)
{
    // A filled marker is outlined in a darker shade of its colour; an empty one is outlined in the
    // colour itself.
    box(p, r, filled ? QBrush(c) : QBrush(Qt::NoBrush), filled ? darker(c, 150) : c, 0.5);
}

// Angles follow Qt: degrees counter-clockwise from 3 o'clock, with a negative span going
// clockwise. The local QRectF named box hides the box() function inside this body.
void curvedArrow(QPainter &p, QPointF c, double r, double startDeg, double spanDeg, const QColor &col, double w = 1.5)
{
    p.setPen(pen(col, w));
    p.setBrush(Qt::NoBrush);
    QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.drawArc(box, static_cast<int>(startDeg * 16), static_cast<int>(spanDeg * 16));
    // Worked case from ResetForm, start 120° and span 290°: the end is 410°, which is 50°. The tip
    // lands at about (8 + 3.54, 8 - 4.21) = (11.54, 3.79).
    const double end = (startDeg + spanDeg) * std::numbers::pi / 180.0;
    // The y term is subtracted because screen y grows downward while Qt's arc angles grow
    // counter-clockwise.
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    // The derivative of (cos θ, -sin θ) is (-sin θ, -cos θ), the counter-clockwise way round. Its
    // sign is flipped for a clockwise span, so the head always points the way the arc was drawn.
    const double sign = spanDeg > 0 ? 1 : -1;
    // Tangent of the arc at its end, counter-clockwise for a positive span.
    arrowHead(p, tip, -std::sin(end) * sign, -std::cos(end) * sign, 3.2, col);
}

void doubleArrow(QPainter &p, QPointF a, QPointF b, const QColor &c)
{
    p.setPen(pen(c, 1.6));
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    // The shaft is pulled back 2.5 units from each end so that its flat ends stay inside the
    // 3.2-unit heads. For FlipTB's (8, 4) to (8, 12) the shaft runs from y 6.5 to 9.5.
    const QPointF in(dx / len * 2.5, dy / len * 2.5);
    p.drawLine(a + in, b - in);
    arrowHead(p, b, dx, dy, 3.2, c);
    arrowHead(p, a, -dx, -dy, 3.2, c);
}

void labelDisc(QPainter &p, QPointF c, double r, const QColor &fill, const char *label)
{
    disc(p, c, r, fill);
    // The label's left edge is put half its pixelfont width left of the centre, rounded to a whole
    // number, and its top 3 units above the centre.
    const int w = pixelfont::width(label);
    pixelfont::draw(p, static_cast<int>(std::lround(c.x() - w / 2.0)), static_cast<int>(std::lround(c.y() - 3)), label,
                    Qt::white);
}

// The name picks the shape; a name not listed below draws nothing.
void mediaShape(QPainter &p, const std::string &which)
{
    const QColor c(44, 88, 150);
    // tri's flat side stands at x, and its point lies 7 units away in direction dir. For Start2
    // the left-pointing triangles have bases at 12.5 and 8.5 and points at 5.5 and 1.5, next to
    // the bar at 2..4.5.
    auto tri = [&](double x, double dir) {
        QPainterPath t;
        t.moveTo(x, 3.5);
        t.lineTo(x + dir * 7, 8);
        t.lineTo(x, 12.5);
        t.closeSubpath();
        p.setPen(pen(darker(c, 140), 0.8));
        p.setBrush(vgrad(3, 13, c.lighter(150), c));
        p.drawPath(t);
    };
    auto bar = [&](double x) { box(p, QRectF(x, 3.5, 2.5, 9), vgrad(3, 13, c.lighter(150), c), darker(c, 140)); };
    if (which == "Play2") {
        QPainterPath t;
        t.moveTo(4.5, 2.5);
        t.lineTo(13, 8);
        t.lineTo(4.5, 13.5);
        t.closeSubpath();
        p.setPen(pen(darker(kGreen, 150), 0.8));
        p.setBrush(vgrad(2, 14, kGreen.lighter(150), kGreen));
        p.drawPath(t);
    } else if (which == "Pause2") {
        bar(4.5);
        bar(9);
    } else if (which == "Stop2") {
        box(p, QRectF(3.5, 3.5, 9, 9), vgrad(3, 13, kRed.lighter(140), kRed), darker(kRed, 150), 1);
    } else if (which == "Start2") {
        bar(2);
        tri(12.5, -1);
        tri(8.5, -1);
    } else if (which == "End2") {
        tri(3.5, 1);
        tri(7.5, 1);
        bar(11.5);
    }
}

// The program's own mark: a piece of fretboard with a chord on it.
void appMark(QPainter &p)
{
    // A dark rounded square with two vertical lines, a thicker light one at x = 2, four horizontal
    // lines and three discs, one of them red. The same mark is drawn scaled into the banner.
    box(p, QRectF(0.5, 0.5, 15, 15), vgrad(0, 16, QColor(120, 70, 40), QColor(70, 38, 22)), QColor(40, 20, 10), 3);
    for (double x : {5.5, 10.5})
        vline(p, x, 1.5, 14.5, QColor(214, 214, 220), 1);
    vline(p, 2, 1.5, 14.5, QColor(240, 232, 210), 1.4);
    for (double y : {3.5, 6.5, 9.5, 12.5})
        hline(p, 1, 15, y, QColor(236, 236, 240, 230), 0.7);
    disc(p, QPointF(8, 3.5), 1.9, kRootRed, QColor(255, 255, 255));
    disc(p, QPointF(13, 6.5), 1.9, kPaper, kInk);
    disc(p, QPointF(8, 9.5), 1.9, kPaper, kInk);
}

// ---------------------------------------------------------------- dot pictures

QImage dotPicture(const QColor &fill, const std::string &label)
{
    // The disc, radius 7.5, fills the 16 px image. An empty label leaves a plain dot.
    QImage img = blank(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QPointF(8, 8), 7.5, 7.5);
    if (!label.empty()) {
        const int w = pixelfont::width(label);
        // Centring uses integer division: a 5 px wide label starts at x = 5, 11 px from the right
        // edge of 16.
        pixelfont::draw(p, (16 - w) / 2, 5, label, Qt::white);
    }
    return img;
}

// The list is built on the first call and shared by every later one. There are 37 labels in all.
const std::vector<std::string> &intervalLabels()
{
    // Every interval name of the formula bar, the octave too: a formula that lists
    // "8" must not leave a tone undrawn.
    static const std::vector<std::string> labels{"1",   "#1",  "b2", "2",   "#2",  "b3",  "3",  "#3",  "b4",  "4",
                                                 "#4",  "b5",  "5",  "#5",  "b6",  "6",   "#6", "bb7", "b7",  "7",
                                                 "#7",  "8",   "b9", "9",   "#9",  "b10", "10", "#10", "b11", "11",
                                                 "#11", "b12", "12", "#12", "b13", "13",  "#13"};
    return labels;
}

// 7 letters times 5 endings make 35 labels, each letter with no accidental first, then "#", "##",
// "b", "bb": A, A#, A##, Ab, Abb, B and so on.
std::vector<std::string> noteLabels()
{
    std::vector<std::string> notes;
    for (char letter : std::string("ABCDEFG"))
        for (const char *acc : {"", "#", "##", "b", "bb"})
            notes.push_back(std::string(1, letter) + acc);
    return notes;
}

// Naming: "Dot" plus the label gives the full dot, an "ht" prefix the pale half-tone copy, and an
// "r" prefix a red note dot. That adds 37 × 2 + 35 × 4 + 4 + 2 = 220 pictures.
void addDots()
{
    for (const std::string &label : intervalLabels()) {
        // Among the interval labels only "1" is red; every other interval is black.
        const QColor bold = label == "1" ? kRootRed : kToneBlack;
        add("Dot" + label + ".bmp", Kind::Bitmap, {dotPicture(bold, label)});
        add("htDot" + label + ".bmp", Kind::Bitmap, {dotPicture(pale(bold), label)});
    }
    for (const std::string &note : noteLabels()) {
        add("Dot" + note + ".bmp", Kind::Bitmap, {dotPicture(kToneBlack, note)});
        add("htDot" + note + ".bmp", Kind::Bitmap, {dotPicture(pale(kToneBlack), note)});
        add("rDot" + note + ".bmp", Kind::Bitmap, {dotPicture(kRootRed, note)});
        add("rhtDot" + note + ".bmp", Kind::Bitmap, {dotPicture(pale(kRootRed), note)});
    }
    add("DotAddB.bmp", Kind::Bitmap, {dotPicture(kBassOrange, "/B")});
    add("htDotAddB.bmp", Kind::Bitmap, {dotPicture(pale(kBassOrange), "/B")});
    add("Dot.bmp", Kind::Bitmap, {dotPicture(kToneBlack, "")});
    add("htDot.bmp", Kind::Bitmap, {dotPicture(pale(kToneBlack), "")});

    // The reverse lookup's string markers: muted and open. They sit on the wood
    // above the nut, dark or pale, so a light rim keeps the dark stroke readable.
    const QColor markInk(30, 30, 34);
    const QColor rim(255, 255, 255, 230);
    QImage x = blank(16, 16);
    {
        QPainter p(&x);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The wide light stroke goes down first and the narrow dark one over it, leaving a light
        // border (4.6 - 2.2) / 2 = 1.2 units wide on each side of every line.
        for (const auto &[c, w] : {std::pair{rim, 4.6}, std::pair{markInk, 2.2}}) {
            p.setPen(pen(c, w));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        }
    }
    add("X.bmp", Kind::Bitmap, {x});
    QImage o = blank(16, 16);
    {
        QPainter p(&o);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Filled pale, so the string under it does not cross the ring.
        p.setBrush(rim);
        for (const auto &[c, w] : {std::pair{rim, 4.2}, std::pair{markInk, 1.8}}) {
            p.setPen(pen(c, w));
            p.drawEllipse(QPointF(8, 8), 5.4, 5.4);
        }
    }
    add("O.bmp", Kind::Bitmap, {o});
}

// ---------------------------------------------------------------- capo pictures

QColor capoColour(int capo)
{
    // Capos 2 and 3 have colours of their own; 1, and any other number, falls back to kPurple.
    switch (capo) {
    case 2: return QColor(0, 112, 120);
    case 3: return QColor(40, 64, 156);
    default: return kPurple;
    }
}

enum class CapoState { Normal, Highlight, Home };

// The handle is 26 x 17, or 32 x 21 for the larger set. Home draws a dashed grey outline and grey
// text; Highlight draws a lighter fill with a gold outline.
QImage capoHandle(int capo, CapoState state, bool big)
{
    const int w = big ? 32 : 26, h = big ? 21 : 17;
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor c = capoColour(capo);
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    QColor text = Qt::white;
    if (state == CapoState::Home) {
        QPen dash(QColor(150, 150, 156), 1, Qt::DashLine);
        p.setPen(dash);
        p.setBrush(QColor(236, 236, 238));
        p.drawRoundedRect(r, 4, 4);
        text = QColor(150, 150, 156);
    } else {
        const QColor base = state == CapoState::Highlight ? c.lighter(150) : c;
        p.setPen(pen(state == CapoState::Highlight ? QColor(255, 214, 120) : darker(base, 150), 1));
        p.setBrush(vgrad(0, h, base.lighter(140), base));
        p.drawRoundedRect(r, 4, 4);
    }
    const char *label = "CAPO";
    // Integer-division centring: any odd pixel left over goes to the right or bottom.
    pixelfont::draw(p, (w - pixelfont::width(label)) / 2, (h - pixelfont::kHeight) / 2, label, text);
    return img;
}

// One string's piece of the capo bar; stacked pieces join into one bar.
QImage capoPiece(bool alongStrings, bool big)
{
    // Main window: a tall piece over one string row. Reverse lookup: a flat piece
    // across one string column.
    const int w = alongStrings ? (big ? 10 : 8) : (big ? 31 : 25);
    const int h = alongStrings ? (big ? 31 : 25) : (big ? 11 : 9);
    QImage img = blank(w, h);
    QPainter p(&img);
    const bool vertical = alongStrings;
    // across is the size of the piece across its bar: the width for an upright piece, the height
    // for a flat one. Each one-pixel line across gets its own colour, so the shading runs along
    // the whole length.
    const int across = vertical ? w : h;
    for (int k = 0; k < across; ++k) {
        // t is the centre of line k on 0..1, and sin(t·π) peaks in the middle. Red and blue run
        // from 0.55 to 1.35 times kPurple's value, at most about 0.68. Green gains up to 0.35
        // through a sixth power, which keeps that highlight narrow.
        const double t = (k + 0.5) / across;
        // Rounded metal: light in the middle, dark at the edges.
        QColor c =
            QColor::fromRgbF(static_cast<float>(kPurple.redF() * (0.55 + 0.8 * std::sin(t * std::numbers::pi))),
                             static_cast<float>(kPurple.greenF() + 0.35 * std::pow(std::sin(t * std::numbers::pi), 6)),
                             static_cast<float>(kPurple.blueF() * (0.55 + 0.8 * std::sin(t * std::numbers::pi))));
        // Only the two side lines are darkened, never the ends, so pieces stacked end to end join
        // without a seam.
        if (k == 0 || k == across - 1)
            c = QColor(60, 0, 60);
        if (vertical)
            p.fillRect(k, 0, 1, h, c);
        else
            p.fillRect(0, k, w, 1, c);
    }
    return img;
}

// The partial-capo chooser: four choices side by side, the strings each covers.
QImage capoMenu(const std::string &orientation, bool nullState)
{
    // Character 0 gives the side ('L' for left, anything else right) and character 1 the direction
    // ('U' for up, anything else down). The string needs at least two characters.
    const bool up = orientation[1] == 'U';
    const bool left = orientation[0] == 'L';
    const int w = nullState ? 79 : 64, h = nullState ? 91 : 96;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(250, 250, 250));
    QPainter p(&img);
    p.setPen(QColor(150, 150, 156));
    p.drawRect(0, 0, w - 1, h - 1);
    const int strings = 6;
    const int columns = 4;
    const int colW = nullState ? 18 : 16;
    const int x0 = nullState ? 3 : 0;
    for (int item = 0; item < columns; ++item) {
        const int cx = x0 + item * colW;
        const int fretX = cx + (left ? 4 : colW - 5);
        // pitch uses integer division: (96 - 20) / 5 = 15 px, or (91 - 20) / 5 = 14 px for the
        // empty chooser.
        const int top = 10, pitch = (h - 20) / (strings - 1);
        for (int s = 1; s <= strings; ++s) {
            // "Up" puts string 1 at the top row and "down" puts string 6 there; yOf below repeats
            // the same rule.
            const int y = up ? top + (s - 1) * pitch : top + (strings - s) * pitch;
            p.fillRect(cx + 1, y, colW - 2, 1, QColor(120, 120, 126));
        }
        p.fillRect(fretX, 4, 1, h - 8, QColor(170, 170, 176));
        // The empty chooser draws only the grid of strings and frets, with no bars.
        if (nullState)
            continue;
        // The strings each choice covers: item 0 covers 1–6, item 1 covers 2–6, item 2 covers 1–5
        // and item 3 covers 2–5.
        const int first = (item == 1 || item == 3) ? 2 : 1;
        const int last = (item == 2 || item == 3) ? strings - 1 : strings;
        auto yOf = [&](int s) { return up ? top + (s - 1) * pitch : top + (strings - s) * pitch; };
        // The bar runs 4 px past its outer strings. For item 0, "up", h = 96: the strings lie at y
        // = 10 and 85, so the bar spans 6..89.
        const int y0 = std::min(yOf(first), yOf(last)) - 4, y1 = std::max(yOf(first), yOf(last)) + 4;
        // The 4 px bar stands one pixel clear of the fret line, on its right when left is set and
        // on its left otherwise.
        const int barX = left ? fretX + 2 : fretX - 6;
        p.fillRect(barX, y0, 4, y1 - y0, kPurple);
        p.fillRect(barX + 1, y0, 1, y1 - y0, kPurple.lighter(160));
    }
    return img;
}

// The pictures come in two sets; the larger set's names carry a "120" prefix, for 120 dpi screens.
void addCapos()
{
    for (bool big : {false, true}) {
        const std::string prefix = big ? "120" : "";
        for (int capo = 1; capo <= 3; ++capo) {
            const std::string n = std::to_string(capo);
            add(prefix + "lblCapo" + n + ".bmp", Kind::Bitmap, {capoHandle(capo, CapoState::Normal, big)});
            add(prefix + "hlCapo" + n, Kind::Bitmap, {capoHandle(capo, CapoState::Highlight, big)});
            add(prefix + "lblCapo" + n + "g", Kind::Bitmap, {capoHandle(capo, CapoState::Home, big)});
        }
        add(prefix + "Capo2.bmp", Kind::Bitmap, {capoPiece(true, big)});
        add(prefix + "Capo.bmp", Kind::Bitmap, {capoPiece(false, big)});
    }
    for (const char *o : {"RU", "RD", "LU", "LD"}) {
        // Four orientations of the chooser, each drawn in a filled version and an empty one.
        add(std::string(o) + "CS0.BMP", Kind::Bitmap, {capoMenu(o, false)});
        add(std::string(o) + "csNull.bmp1", Kind::Bitmap, {capoMenu(o, true)});
    }
}

// ---------------------------------------------------------------- slider, arrows, fades

QImage fretSlider(int frets, bool big)
{
    // Each table gives the width for 1 to 6 frets. frets must be 1..6, since it indexes these six
    // entries directly.
    static const int widths96[] = {26, 49, 72, 96, 120, 144};
    static const int widths120[] = {33, 60, 90, 120, 150, 180};
    const int w = (big ? widths120 : widths96)[frets - 1];
    const int h = big ? 32 : 25;
    const double pitch = big ? 30 : 24; // one fret
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(0.5, 1.5, w - 1, h - 3);
    p.setPen(pen(QColor(224, 96, 96), 1));
    p.setBrush(vgrad(r.top(), r.bottom(), QColor(255, 238, 238), QColor(255, 200, 200)));
    // The corner radius is h / 2.6: 9.6 px at 25 px high, which makes the ends almost round.
    p.drawRoundedRect(r, h / 2.6, h / 2.6);
    // Grip marks between the frets, below the fret numbers.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int gripY = h - (big ? 8 : 6);
    for (int k = 1; k < frets; ++k) {
        // Worked case, small slider at k = 1: 5 + 24 - 3.5 - 1 = 24.5, which lround takes to 25.
        // The large slider at k = 1 gives 30.5, which becomes 31.
        const int x = static_cast<int>(std::lround((big ? 6 : 5) + k * pitch - (pitch - (big ? 21 : 17)) / 2.0 - 1));
        p.fillRect(x, gripY, 1, big ? 4 : 3, QColor(224, 96, 96));
    }
    // Small arrows at both ends: the window slides.
    p.setRenderHint(QPainter::Antialiasing, true);
    const double mid = h / 2.0;
    const double a = big ? 3.2 : 2.6;
    arrowHead(p, QPointF(big ? 2.5 : 2.0, mid), -1, 0, a, QColor(210, 80, 80));
    arrowHead(p, QPointF(w - (big ? 2.5 : 2.0), mid), 1, 0, a, QColor(210, 80, 80));
    return img;
}

// state "" is the plain blue, "o" is orange, and "d" is a darker blue shifted down one pixel, as a
// pressed button.
QImage tunerArrow(bool up, const std::string &state)
{
    QImage img = blank(15, 10);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor c(70, 100, 150);
    if (state == "o")
        c = kOrange;
    else if (state == "d")
        c = QColor(36, 56, 96);
    const double shift = state == "d" ? 1 : 0;
    QPainterPath t;
    if (up) {
        t.moveTo(7.5, 1 + shift);
        t.lineTo(14, 9 + shift);
        t.lineTo(1, 9 + shift);
    } else {
        t.moveTo(1, 1 + shift);
        t.lineTo(14, 1 + shift);
        t.lineTo(7.5, 9 + shift);
    }
    t.closeSubpath();
    p.setPen(pen(darker(c, 150), 0.8));
    p.setBrush(vgrad(0, 10, c.lighter(150), c));
    p.drawPath(t);
    return img;
}

QImage fadeStep(int step)
{
    // A sounding note that fades away over the sixteen steps.
    const double strength = 1.0 - (step - 1) / 16.0;
    QImage img = blank(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The note's alpha falls from 255 at step 1 to int(255 × 0.203125) = 51 at step 16, so the
    // last step stays faintly visible.
    const QColor note(200, 70, 20, static_cast<int>(255 * (0.15 + 0.85 * strength)));
    p.setPen(Qt::NoPen);
    p.setBrush(note);
    p.save();
    p.translate(4.5, 12);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 2.6, 1.9);
    p.restore();
    p.fillRect(QRectF(6.4, 2.5, 1.2, 9.3), note);
    QPainterPath flag;
    flag.moveTo(7.6, 2.5);
    flag.cubicTo(9.5, 4, 10.5, 5, 9.2, 8);
    flag.cubicTo(9.6, 6, 8.8, 5, 7.6, 4.6);
    flag.closeSubpath();
    p.drawPath(flag);
    // Waves: the outer ones go first.
    for (int k = 0; k < 3; ++k) {
        // Wave k shows at strength × 3 - k, clamped to 0..1. The outermost wave (k = 2, radius
        // 6.9) is the first to go. At step 9, strength 0.5 gives 1.5: k = 0 full, k = 1 at half, k
        // = 2 skipped.
        const double a = std::clamp(strength * 3 - k, 0.0, 1.0);
        if (a <= 0)
            continue;
        p.setPen(pen(QColor(200, 70, 20, static_cast<int>(200 * a)), 1));
        p.setBrush(Qt::NoBrush);
        const double r = 2.5 + k * 2.2;
        // The arc spans 100°, centred on 3 o'clock, so each wave opens to the right of (10, 7).
        p.drawArc(QRectF(10 - r, 7 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    return img;
}

// glyph "bar" draws a dash and "square" a box; any other string draws an X.
QImage smallButton(const QColor &c, const std::string &glyph)
{
    QImage img = blank(11, 11);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(QPointF(4, 3.5), 7);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    p.setPen(pen(darker(c, 140), 0.8));
    p.setBrush(g);
    p.drawEllipse(QPointF(5.5, 5.5), 5.1, 5.1);
    // Antialiasing is off so the bar and square land on whole pixels; the X branch turns it back
    // on for its diagonals.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (glyph == "bar") {
        p.fillRect(3, 5, 5, 2, Qt::white);
    } else if (glyph == "square") {
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 3, 4, 4);
    } else {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(pen(Qt::white, 1.4));
        p.drawLine(QPointF(3.3, 3.3), QPointF(7.7, 7.7));
        p.drawLine(QPointF(7.7, 3.3), QPointF(3.3, 7.7));
    }
    return img;
}

QImage rangeMarker(const QColor &c, bool shield)
{
    QImage img = blank(12, 12);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen(darker(c, 150), 1));
    p.setBrush(vgrad(0, 12, c.lighter(140), c));
    // shield draws a five-sided outline pointed at the bottom; otherwise the marker is a square.
    if (shield) {
        QPainterPath s;
        s.moveTo(1.5, 1.5);
        s.lineTo(10.5, 1.5);
        s.lineTo(10.5, 6.5);
        s.lineTo(6, 10.8);
        s.lineTo(1.5, 6.5);
        s.closeSubpath();
        p.drawPath(s);
    } else {
        p.drawRect(QRectF(1.5, 1.5, 9, 9));
    }
    return img;
}

void addControls()
{
    // FretSlider1..6 at normal size, each followed by its "120" counterpart.
    for (int n = 1; n <= 6; ++n) {
        add("FretSlider" + std::to_string(n), Kind::Bitmap, {fretSlider(n, false)});
        add("FretSlider" + std::to_string(n) + "120", Kind::Bitmap, {fretSlider(n, true)});
    }
    for (const char *state : {"", "o", "d"}) {
        // The names become "up"/"down", then "up_o"/"down_o", then "up_d"/"down_d".
        const std::string suffix = *state ? std::string("_") + state : "";
        add("up" + suffix, Kind::Bitmap, {tunerArrow(true, state)});
        add("down" + suffix, Kind::Bitmap, {tunerArrow(false, state)});
    }
    for (int step = 1; step <= 16; ++step)
        add("fade_" + std::to_string(step), Kind::Bitmap, {fadeStep(step)});
    add("minimize_u", Kind::Bitmap, {smallButton(kOrange, "bar")});
    add("minimize_o", Kind::Bitmap, {smallButton(kBlue, "bar")});
    add("restore_u", Kind::Bitmap, {smallButton(kOrange, "square")});
    add("restore_o", Kind::Bitmap, {smallButton(kBlue, "square")});
    add("close2_u", Kind::Bitmap, {smallButton(kOrange, "x")});
    add("close2_o", Kind::Bitmap, {smallButton(kBlue, "x")});
    // The scale diagram's fret range markers (names of our own: the window's design holds them).
    add("MarkerFromGroup", Kind::Bitmap, {rangeMarker(QColor(128, 0, 160), true)});
    add("MarkerToGroup", Kind::Bitmap, {rangeMarker(kOrange, true)});
    add("MarkerFrom", Kind::Bitmap, {rangeMarker(QColor(128, 0, 160), false)});
    add("MarkerTo", Kind::Bitmap, {rangeMarker(kOrange, false)});
}

// ---------------------------------------------------------------- toolbar and window icons

// Toolbar pictures are 16 x 16; the 20-pixel drawing serves screens scaled by 1.25
// (120 dpi), so that the toolbars need not be blurred by scaling.
void addIcon(const std::string &name, Kind kind, const Draw &draw, std::vector<int> sizes = {16, 20})
{
    // One image per size, in the order given; main writes them and indexes them in that same
    // order.
    std::vector<QImage> images;
    for (int s : sizes)
        images.push_back(render(draw, s));
    add(name, kind, std::move(images));
}

void addIcons()
{
    // Three sizes; entries that get it gain a 32 px image next to the two toolbar sizes.
    const std::vector<int> both{16, 20, 32};
    struct Disk {
        const char *name;
        QColor c;
        Kind kind;
    };
    // The three diskettes made as icons get the 32 px size too; the blue and black ones are
    // bitmaps with only 16 and 20.
    for (const Disk &d : {Disk{"Diskette16red", kRed, Kind::Icon}, Disk{"Diskette16yellow", kYellow, Kind::Icon},
                          Disk{"Diskette16green", kGreen, Kind::Icon}, Disk{"Diskette16blue", kBlue, Kind::Bitmap},
                          Disk{"Diskette16Black", QColor(44, 44, 48), Kind::Bitmap}}) {
        const QColor c = d.c;
        addIcon(
            d.name, d.kind, [c](QPainter &p) { diskette(p, c); },
            d.kind == Kind::Icon ? both : std::vector<int>{16, 20});
    }
    addIcon("Diskette16BlackSA", Kind::Bitmap, [](QPainter &p) {
        diskette(p, QColor(44, 44, 48));
        pencil(p, QPointF(8.5, 15), 9.5);
    });

    // A card with 4 strings and 4 frets. The dots are (string, fret), and dot 0, at (1, 1), is
    // red.
    const auto cd = [](QPainter &p) { chordCard(p, QRectF(2.5, 0.5, 11, 15), 4, 4, {{1, 1}, {3, 2}, {0, 3}}, 0); };
    addIcon("CD32", Kind::Icon, cd, both);
    addIcon(
        "editCD", Kind::Icon,
        [&](QPainter &p) {
            chordCard(p, QRectF(0.5, 0.5, 11, 15), 4, 4, {{1, 1}, {3, 2}, {0, 3}}, 0);
            pencil(p, QPointF(6.5, 14.5), 11);
        },
        both);
    // This page carries its own fixed grid at a 2-unit pitch rather than using chordCard.
    const auto chordPage = [](QPainter &p) {
        page(p, QRectF(2.5, 0.5, 11, 15));
        const double x0 = 5, y0 = 3.5;
        for (int s = 0; s < 4; ++s)
            vline(p, x0 + s * 2 + 0.5, y0, y0 + 6, kGrey, 0.8);
        for (int f = 1; f <= 3; ++f)
            hline(p, x0 + 0.5, x0 + 6.5, y0 + f * 2, kGrey, 0.8);
        hline(p, x0 + 0.5, x0 + 6.5, y0, kInk, 1.2);
        disc(p, QPointF(x0 + 2.5, y0 + 1), 0.9, kRootRed);
        disc(p, QPointF(x0 + 6.5, y0 + 3), 0.9, kInk);
        for (double y : {11.5, 13.5})
            hline(p, 4.5, 11.5, y, QColor(176, 184, 200), 0.8);
    };
    addIcon("ChordPage", Kind::Bitmap, chordPage);
    addIcon("ChordPage32", Kind::Icon, chordPage, both);
    // The same drawing is stored under several names; every name is indexed, so each needs its own
    // entry.
    addIcon("OpenBook16", Kind::Icon, openBook, both);
    addIcon("OpenBook", Kind::Icon, openBook, both);
    addIcon("OpenBook32", Kind::Icon, openBook, both);
    addIcon("BookClosed16", Kind::Icon, closedBook, both);
    addIcon("ClosedBook16", Kind::Icon, closedBook, both);
    const auto preview = [](QPainter &p) {
        page(p, QRectF(1.5, 0.5, 10, 13));
        for (double y : {3.5, 5.5, 7.5})
            hline(p, 3.5, 8.5, y, QColor(176, 184, 200), 0.8);
        magnifier(p, QPointF(9.5, 9.5), 3.2);
    };
    addIcon("PrintPreview16", Kind::Icon, preview, both);
    addIcon("PrintPreview", Kind::Bitmap, preview);
    addIcon("Print", Kind::Bitmap, [](QPainter &p) {
        box(p, QRectF(4.5, 0.5, 7, 6), kPaper, kInk);
        box(p, QRectF(0.5, 5.5, 15, 7), vgrad(5, 13, QColor(214, 218, 226), QColor(150, 156, 168)), kInk, 1.5);
        box(p, QRectF(3.5, 10.5, 9, 5), kPaper, kInk);
        hline(p, 5, 11, 12.5, QColor(176, 184, 200), 0.8);
        disc(p, QPointF(13, 7.5), 0.9, kGreen);
    });
    const auto reverse = [](QPainter &p) {
        // rootIndex 1 makes the second dot, (2, 2), the red one.
        chordCard(p, QRectF(0.5, 0.5, 10, 12), 4, 3, {{1, 1}, {2, 2}, {3, 2}}, 1);
        magnifier(p, QPointF(10, 10), 3.4);
        pixelfont::draw(p, 8, 7, "?", kInk);
    };
    addIcon("ReverseLookup", Kind::Bitmap, reverse);
    addIcon("ReverseLookup32", Kind::Icon, reverse, both);
    addIcon("FindChord16", Kind::Bitmap, [](QPainter &p) {
        magnifier(p, QPointF(6.5, 6.5), 5, QColor(236, 244, 252));
        disc(p, QPointF(4.5, 5), 1.2, kRootRed);
        disc(p, QPointF(8, 5), 1.2, kInk);
        disc(p, QPointF(6.5, 8.5), 1.2, kInk);
    });
    addIcon("Eraser16", Kind::Bitmap, [](QPainter &p) {
        // The eraser is turned -40° about the centre (8, 8); restore comes before the floor line
        // so that the line stays level.
        p.save();
        p.translate(8, 8);
        p.rotate(-40);
        box(p, QRectF(-7, -3.5, 14, 7), QColor(244, 150, 170), kInk, 1.2);
        box(p, QRectF(-1, -3.5, 3, 7), kBlue, QColor());
        box(p, QRectF(2, -3.5, 5, 7), kPaper, kInk, 1.2);
        p.restore();
        hline(p, 1, 6, 15, QColor(170, 170, 176), 0.8);
    });
    addIcon("FlipTB", Kind::Bitmap, [](QPainter &p) {
        hline(p, 0.5, 15.5, 2.5, kGrey, 1);
        hline(p, 0.5, 15.5, 13.5, kInk, 2);
        doubleArrow(p, QPointF(8, 4), QPointF(8, 12), kBlue);
    });
    addIcon("FlipLR", Kind::Bitmap, [](QPainter &p) {
        vline(p, 2, 0.5, 15.5, QColor(236, 226, 196), 2);
        vline(p, 1, 0.5, 15.5, kInk, 0.8);
        vline(p, 14.5, 0.5, 15.5, kGrey, 1);
        doubleArrow(p, QPointF(4, 8), QPointF(12, 8), kBlue);
    });
    addIcon("Scale16.bmp", Kind::Bitmap, [](QPainter &p) { stairs(p, 2.5, 13.5, 2.75, 5); });
    const auto cgw = [](QPainter &p) {
        fretStrip(p, QRectF(0.5, 3.5, 15, 9), true);
        p.setPen(pen(kPink, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5, 2, 8, 12));
    };
    addIcon("CGW", Kind::Icon, cgw, both);
    addIcon("Copy2Clipboard16.bmp", Kind::Bitmap, [](QPainter &p) {
        box(p, QRectF(1.5, 2.5, 11, 13), vgrad(2, 16, QColor(196, 142, 90), QColor(150, 100, 56)), QColor(100, 64, 32),
            1);
        box(p, QRectF(3.5, 4.5, 7, 9), kPaper, QColor());
        box(p, QRectF(4.5, 1.5, 5, 3), vgrad(1, 5, QColor(236, 238, 242), kSteel), kInk, 0.8);
        box(p, QRectF(7.5, 6.5, 8, 9), kPaper, kInk);
        for (int s = 0; s < 3; ++s)
            vline(p, 9.5 + s * 2, 8.5, 14, kGrey, 0.8);
        hline(p, 9.5, 13.5, 8.5, kInk, 1.2);
        disc(p, QPointF(11.5, 10.5), 1, kRootRed);
    });
    struct Pair {
        const char *name;
        const char *first;
        bool firstPale;
        const char *second;
        bool secondPale;
    };
    // Each row gives the two labels in drawing order and whether each disc is pale. A "1" label is
    // red and any other label black.
    for (const Pair &pr : {Pair{"IntNote.bmp", "1", false, "C", false}, Pair{"htIntNote.bmp", "1", true, "C", false},
                           Pair{"NoteInt.bmp", "C", false, "1", false}, Pair{"htNoteInt.bmp", "C", true, "1", false},
                           Pair{"htIntAndNotes.bmp", "1", true, "C", true}}) {
        addIcon(pr.name, Kind::Bitmap, [pr](QPainter &p) {
            auto colour = [](const char *label, bool paleOne) {
                const QColor c = std::string(label) == "1" ? kRootRed : kToneBlack;
                return paleOne ? pale(c) : c;
            };
            labelDisc(p, QPointF(5, 10.5), 5, colour(pr.first, pr.firstPale), pr.first);
            // A white disc slightly larger than the second label's (5.6 against 5) is drawn first,
            // cutting a white gap where it overlaps the first disc.
            disc(p, QPointF(11, 5.5), 5.6, Qt::white);
            labelDisc(p, QPointF(11, 5.5), 5, colour(pr.second, pr.secondPale), pr.second);
        });
    }
    addIcon(
        "ResetForm", Kind::Icon, [](QPainter &p) { curvedArrow(p, QPointF(8, 8), 5.5, 120, 290, kBlue, 1.8); }, both);
    addIcon(
        "Delete", Kind::Icon,
        [](QPainter &p) {
            // The wide dark cross goes under the narrower red one, leaving a border (4.2 - 2.6) /
            // 2 = 0.8 units wide.
            p.setPen(pen(darker(kRed, 150), 4.2));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            p.setPen(pen(kRed, 2.6));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        },
        both);
    addIcon("pickinfo", Kind::Bitmap, [](QPainter &p) {
        pick(p, kBlue, QRectF(2, 0.5, 12, 15));
        pixelfont::draw(p, 7, 3, "i", Qt::white);
    });
    addIcon("PickBlue16", Kind::Bitmap, [](QPainter &p) { pick(p, kBlue, QRectF(2, 0.5, 12, 15)); });
    addIcon(
        "Pick!32", Kind::Icon,
        [](QPainter &p) {
            pick(p, kOrange, QRectF(2, 0.5, 12, 15));
            pixelfont::draw(p, 7, 3, "!", Qt::white);
        },
        both);
    addIcon("SetOverLay.bmp", Kind::Bitmap, [](QPainter &p) {
        layers(p, kGrey, kOrange, false);
        hline(p, 9, 14, 3.5, kGreen, 1.6);
        vline(p, 11.5, 1, 6, kGreen, 1.6);
    });
    addIcon("OverlayOn.bmp", Kind::Bitmap, [](QPainter &p) { layers(p, kInk, kOrange, false); });
    addIcon("OverlayOff.bmp", Kind::Bitmap, [](QPainter &p) { layers(p, kGrey, QColor(190, 190, 196), true); });
    addIcon("SwapOverlay.bmp", Kind::Bitmap, [](QPainter &p) {
        layers(p, kInk, kOrange, false);
        // The negative span draws this arc clockwise, and curvedArrow turns the head to match.
        curvedArrow(p, QPointF(12, 4), 3, 200, -160, kBlue, 1.3);
    });
    addIcon("limit_on", Kind::Bitmap, [](QPainter &p) {
        hline(p, 0.5, 15.5, 8.5, kGrey, 1);
        marker(p, QRectF(1.5, 4.5, 5, 8), QColor(128, 0, 160), true);
        marker(p, QRectF(9.5, 4.5, 5, 8), kOrange, true);
    });
    addIcon("limit_off", Kind::Bitmap, [](QPainter &p) {
        hline(p, 0.5, 15.5, 8.5, kGrey, 1);
        marker(p, QRectF(1.5, 4.5, 5, 8), QColor(170, 150, 180), false);
        marker(p, QRectF(9.5, 4.5, 5, 8), QColor(220, 190, 150), false);
    });
    addIcon("reset_markers", Kind::Bitmap, [](QPainter &p) {
        hline(p, 0.5, 15.5, 12.5, kGrey, 1);
        marker(p, QRectF(0.5, 9.5, 4, 6), QColor(128, 0, 160), true);
        marker(p, QRectF(11.5, 9.5, 4, 6), kOrange, true);
        curvedArrow(p, QPointF(8, 5.5), 3.8, 150, 260, kBlue, 1.5);
    });
    addIcon("Scale2Lookup", Kind::Bitmap, [](QPainter &p) {
        stairs(p, 1.5, 10.5, 2.2, 4);
        p.setPen(pen(kGreen, 1.6));
        p.drawLine(QPointF(9, 12.5), QPointF(13, 12.5));
        arrowHead(p, QPointF(15.5, 12.5), 1, 0, 3, kGreen);
        chordCard(p, QRectF(10.5, 0.5, 5, 8), 3, 2, {{1, 1}}, 0);
    });
    for (bool next : {true, false}) {
        addIcon(next ? "NextOrange" : "PrevOrange", Kind::Bitmap, [next](QPainter &p) {
            QPainterPath a;
            // s = -1 mirrors every x about 8, so the same outline points left for PrevOrange.
            const double s = next ? 1 : -1;
            auto X = [s](double x) { return 8 + s * (x - 8); };
            a.moveTo(X(1.5), 5.5);
            a.lineTo(X(8.5), 5.5);
            a.lineTo(X(8.5), 2);
            a.lineTo(X(14.5), 8);
            a.lineTo(X(8.5), 14);
            a.lineTo(X(8.5), 10.5);
            a.lineTo(X(1.5), 10.5);
            a.closeSubpath();
            p.setPen(pen(darker(kOrange, 150), 0.9));
            p.setBrush(vgrad(2, 14, kOrange.lighter(140), kOrange));
            p.drawPath(a);
        });
    }
    for (bool up : {true, false}) {
        // These names end in ".bmp", so they stay distinct from the tuner arrows "up" and "down"
        // under main's upper-case name check.
        addIcon(up ? "up.bmp" : "down.bmp", Kind::Bitmap, [up](QPainter &p) {
            QPainterPath t;
            if (up) {
                t.moveTo(8, 2.5);
                t.lineTo(14.5, 12.5);
                t.lineTo(1.5, 12.5);
            } else {
                t.moveTo(1.5, 3.5);
                t.lineTo(14.5, 3.5);
                t.lineTo(8, 13.5);
            }
            t.closeSubpath();
            p.setPen(pen(darker(kBlue, 150), 0.9));
            p.setBrush(vgrad(2, 14, kBlueLight, kBlue));
            p.drawPath(t);
        });
    }
    addIcon("popup3_o", Kind::Bitmap, [](QPainter &p) {
        QPainterPath tag;
        tag.addRoundedRect(QRectF(1.5, 1.5, 13, 10), 2, 2);
        tag.moveTo(4, 11.5);
        tag.lineTo(4, 15);
        tag.lineTo(8, 11.5);
        p.setPen(pen(darker(kOrange, 140), 1));
        p.setBrush(QColor(255, 244, 214));
        // simplified() merges the rectangle and the tail into one outline, so no line shows where
        // they join.
        p.drawPath(tag.simplified());
        hline(p, 4, 12, 4.5, kOrange, 1);
        hline(p, 4, 10, 7.5, kOrange, 1);
    });
    for (const char *m : {"Play2", "Pause2", "Stop2", "Start2", "End2"}) {
        // Each lambda keeps its own copy of the name; m is only borrowed for the length of the
        // loop.
        const std::string which = m;
        addIcon(
            which, Kind::Icon, [which](QPainter &p) { mediaShape(p, which); }, both);
    }
    // "<1>" is the only entry with a 48 px image; "<1>old" has the three usual sizes.
    addIcon("<1>", Kind::Icon, appMark, {16, 20, 32, 48});
    addIcon("<1>old", Kind::Icon, appMark, both);
    addIcon(
        "SMC", Kind::Icon,
        [](QPainter &p) {
            for (double y : {3.5, 6.5, 9.5, 12.5})
                hline(p, 0.5, 15.5, y, QColor(170, 176, 190), 0.8);
            disc(p, QPointF(5, 12.5), 2, kRootRed);
            disc(p, QPointF(8, 9.5), 2, kInk);
            disc(p, QPointF(11, 6.5), 2, kInk);
            disc(p, QPointF(14, 3.5), 1.6, kGrey);
        },
        both);
}

void addCursors()
{
    // Every cursor is a single 32 x 32 image, and its hot spot is stored in the index.
    auto cursor = [](const std::string &name, QPoint hot, const Draw &draw) {
        QImage img = blank(32, 32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p);
        add(name, Kind::Cursor, {img}, hot);
    };
    auto resizeArrow = [](QPainter &p, bool vertical) {
        QPainterPath a;
        // A double arrow, white with a black edge, as the system draws its sizing pointers.
        const QPointF pts[] = {{16, 3},  {22, 10}, {18, 10}, {18, 22}, {22, 22},
                               {16, 29}, {10, 22}, {14, 22}, {14, 10}, {10, 10}};
        a.moveTo(pts[0]);
        for (int i = 1; i < 10; ++i)
            a.lineTo(pts[i]);
        a.closeSubpath();
        // The horizontal pointer is the vertical outline turned 90° about the image centre (16,
        // 16).
        if (!vertical) {
            QTransform t;
            t.translate(16, 16);
            t.rotate(90);
            t.translate(-16, -16);
            a = t.map(a);
        }
        p.setPen(pen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawPath(a);
    };
    // Both sizing pointers have their hot spot at the centre, where the two arrows meet.
    cursor("^TBv", {16, 16}, [&](QPainter &p) { resizeArrow(p, true); });
    cursor("<LE>", {16, 16}, [&](QPainter &p) { resizeArrow(p, false); });
    cursor("capo1icon", {16, 16}, [](QPainter &p) {
        // The capo bar held across the strings.
        for (double y : {7.5, 12.5, 17.5, 22.5})
            hline(p, 4, 28, y, QColor(120, 120, 126), 1);
        box(p, QRectF(12.5, 3.5, 7, 24), vgrad(3, 28, kPurple.lighter(150), kPurple), Qt::black, 2);
        box(p, QRectF(14.5, 5.5, 3, 20), kPurple.lighter(190), QColor());
    });
    // The hot spot is the arrow's tip at (1, 1). The card, scaled 1.2 from (12, 11), covers about
    // x 12.6..29.4 and y 11.6..29.6, so it fits inside 32 px.
    cursor("SmallChord", {1, 1}, [](QPainter &p) {
        QPainterPath arrow;
        arrow.moveTo(1, 1);
        arrow.lineTo(1, 15);
        arrow.lineTo(4.5, 11.5);
        arrow.lineTo(7.5, 17.5);
        arrow.lineTo(9.5, 16.5);
        arrow.lineTo(6.5, 10.5);
        arrow.lineTo(11, 10.5);
        arrow.closeSubpath();
        p.setPen(pen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        p.save();
        p.translate(12, 11);
        p.scale(1.2, 1.2);
        chordCard(p, QRectF(0.5, 0.5, 14, 15), 5, 4, {{1, 1}, {3, 2}, {0, 3}}, 0);
        p.restore();
    });
}

// ---------------------------------------------------------------- the banner

QImage banner()
{
    // The about box's, splash window's and transfer window's banner: 3720 x 615 twips.
    QImage img(248, 41, QImage::Format_RGB32);
    // 3720 × 615 twips at 15 twips per pixel (96 dpi) is 248 × 41 px. RGB32 has no alpha, so the
    // background is filled opaque white.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.save();
    p.translate(2, 2);
    // Scaling 16 units by 37/16 gives a 37 px mark at (2, 2), which ends at row 39 of the 41.
    p.scale(37.0 / 16, 37.0 / 16);
    appMark(p);
    p.restore();
    QFont title("DejaVu Sans");
    title.setPixelSize(25);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(60, 34, 20));
    p.drawText(QRect(48, -1, 150, 32), Qt::AlignLeft | Qt::AlignVCenter, "Quexel");
    // The title's measured advance places the red "4" 4 px after the title, whatever width the
    // font gives it.
    const int titleWidth = QFontMetrics(title).horizontalAdvance("Quexel");
    p.setPen(kRootRed);
    p.drawText(QRect(48 + titleWidth + 4, -1, 40, 32), Qt::AlignLeft | Qt::AlignVCenter, "4");
    QFont tag("DejaVu Sans");
    tag.setPixelSize(9);
    p.setFont(tag);
    p.setPen(QColor(96, 96, 104));
    p.drawText(QRect(49, 27, 196, 12), Qt::AlignLeft | Qt::AlignVCenter, "chords \u00b7 scales \u00b7 fretboards");
    // A fine rule under the whole.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is off so the rule is exactly the bottom row, y = 40.
    p.fillRect(0, 40, 248, 1, QColor(224, 224, 224));
    return img;
}

// ---------------------------------------------------------------- output

std::string fileStem(const std::string &name)
{
    // File names of our own; the index keeps the real names ("<1>", "Dot#11.bmp").
    std::string out;
    // Letters and digits are kept, lower-cased. Every other byte becomes "_" and two hex digits:
    // "<1>" becomes "_3c1_3e" and "Dot#11.bmp" becomes "dot_2311_2ebmp". Two names that differ
    // only in case would share a stem, which main's check rules out.
    for (unsigned char c : name) {
        if (std::isalnum(c)) {
            out += static_cast<char>(std::tolower(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "_%02x", c);
            out += buf;
        }
    }
    return out;
}

// Used only to compare names without regard to case in main's repeat check.
std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const char *kindName(Kind k)
{
    // Any kind not listed, Bitmap included, is written as "bitmap".
    switch (k) {
    case Kind::Icon: return "icon";
    case Kind::Cursor: return "cursor";
    default: return "bitmap";
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A wrong argument count exits with 2, which keeps it apart from the 1 that every later
    // failure returns.
    if (argc != 2) {
        std::fprintf(stderr, "usage: qx_drawpictures <output folder>\n");
        return 2;
    }
    // Text needs the font database; no window is ever shown.
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Creates the output folder and its png subfolder in one call; mkpath also succeeds when they
    // already exist.
    QDir().mkpath(out + "/png");
    // The platform is chosen before QGuiApplication is built, which is the only point where it is
    // read, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // When the environment names no runtime folder, one is made inside the output folder with
    // owner-only permissions and named for the rest of the run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = out + "/.runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    // The application object comes before any drawing because the banner draws text and needs the
    // font database.
    QGuiApplication app(argc, argv);

    // The call order fixes the order of g_pictures, and so the order of lines in index.txt and of
    // entries in pictures.qrc.
    addDots();
    addCapos();
    addControls();
    addIcons();
    addCursors();

    std::map<std::string, std::string> seen;
    for (const Picture &pic : g_pictures) {
        // Names are compared upper-cased because fileStem lower-cases them: "Up" and "up" would
        // otherwise share a PNG file. The first repeat stops the run before any output file is
        // opened.
        if (!seen.emplace(upper(pic.name), pic.name).second) {
            std::fprintf(stderr, "qx_drawpictures: %s named twice\n", pic.name.c_str());
            return 1;
        }
    }

    QFile index(out + "/index.txt");
    QFile qrc(out + "/pictures.qrc");
    // Both files are truncated, so a run replaces the previous index and resource list rather than
    // appending to them.
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "qx_drawpictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    QTextStream idx(&index);
    QTextStream res(&qrc);
    // Every file is listed relative to the folder of pictures.qrc and served under the
    // /qx/pictures prefix. The index itself is one of the resources.
    res << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/qx/pictures\">\n";
    res << "  <file>index.txt</file>\n";
    // One line per picture: name, kind, hot spot, then its files, smallest first.
    for (const Picture &pic : g_pictures) {
        // Each index line is tab-separated: name, kind, hot spot x and y (0 0 for anything added
        // without one), then one file per image.
        idx << QString::fromStdString(pic.name) << '\t' << kindName(pic.kind) << '\t' << pic.hotSpot.x() << '\t'
            << pic.hotSpot.y();
        for (const QImage &img : pic.images) {
            // A file is named stem_WxH.png. For example "Dot1.bmp" at 16 x 16 becomes
            // png/dot1_2ebmp_16x16.png, so two sizes of one picture never share a file.
            const QString file = QString("png/%1_%2x%3.png")
                                     .arg(QString::fromStdString(fileStem(pic.name)))
                                     .arg(img.width())
                                     .arg(img.height());
            // The run stops at the first image that cannot be saved and returns 1; the index and
            // resource list then hold only the pictures written so far.
            if (!img.save(out + "/" + file, "PNG")) {
                std::fprintf(stderr, "qx_drawpictures: cannot write %s\n", qPrintable(file));
                return 1;
            }
            idx << '\t' << file;
            res << "  <file>" << file << "</file>\n";
        }
        idx << '\n';
    }
    res << "</qresource>\n</RCC>\n";
    idx.flush();
    res.flush();
    // The banner is converted to 24-bit RGB before saving, so the BMP carries no alpha channel; it
    // goes beside the collection and is not listed in it.
    if (!banner().convertToFormat(QImage::Format_RGB888).save(out + "/quexel_3.bmp", "BMP")) {
        std::fprintf(stderr, "qx_drawpictures: cannot write the banner\n");
        return 1;
    }
    // The exit status is 1 if either text file reported a write error during streaming, even
    // though every image was saved.
    return index.error() == QFile::NoError && qrc.error() == QFile::NoError ? 0 : 1;
}

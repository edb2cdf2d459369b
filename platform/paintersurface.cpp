/*
 * Draws onto a QPaintDevice through one QPainter that is made lazily by painter() and ended by
 * flush(), so every drawing call may start painting and flush(), setDevice() or the destructor end
 * it. Coordinates arrive in twips and pass through toDeviceX/toDeviceY (twips × dpi / 1440); the
 * scale origin is a translation set on the painter each time it begins. Pen widths and picture
 * sizes are multiplied by the pixel scale. Colours use a long holding red in the low byte, then
 * green, then blue.
 */
#include "platform/paintersurface.h"

#include "platform/text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <cmath>

namespace qx {

// Only the low 24 bits count: 0x0000FF is pure red (255, 0, 0) and 0xFF0000 is pure blue.
QColor vbColor(long c)
{
    const unsigned long u = static_cast<unsigned long>(c) & 0xFFFFFFUL;
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF));
}

// The inverse of vbColor: (255, 128, 0) gives 255 + 256 × 128 = 33023.
long vbColorOf(const QColor &c)
{
    return c.red() + 256L * c.green() + 65536L * c.blue();
}

PainterSurface::PainterSurface(QPaintDevice *device, double pixelScale)
    : m_device(device), m_pixelScale(pixelScale > 0 ? pixelScale : 1.0)
{
}

PainterSurface::~PainterSurface()
{
    flush();
}

void PainterSurface::setDevice(QPaintDevice *device, double pixelScale)
{
    flush();
    m_device = device;
    m_pixelScale = pixelScale > 0 ? pixelScale : 1.0;
}

// Ending the painter releases the device; resetting the pointer makes the next painter() call
// begin again with the current origin.
void PainterSurface::flush()
{
    if (m_painter) {
        if (m_painter->isActive())
            m_painter->end();
        m_painter.reset();
    }
}

// The painter is created on first use. When there is no device, or begin fails, an inactive
// painter is kept until flush(), and begin() reports false.
QPainter &PainterSurface::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (m_device && m_painter->begin(m_device))
            m_painter->translate(-toDeviceX(m_originX), -toDeviceY(m_originY));
    }
    return *m_painter;
}

bool PainterSurface::begin()
{
    return painter().isActive();
}

// Only an active painter needs its transform rebuilt; a painter created later applies the origin
// itself.
void PainterSurface::setScaleOrigin(double left, double top)
{
    m_originX = left;
    m_originY = top;
    if (m_painter && m_painter->isActive()) {
        m_painter->resetTransform();
        m_painter->translate(-toDeviceX(m_originX), -toDeviceY(m_originY));
    }
}

// A null device or a device that does not page both give false.
bool PainterSurface::newPage()
{
    auto *paged = dynamic_cast<QPagedPaintDevice *>(m_device);
    return paged && paged->newPage();
}

// Without a device 96 dpi is assumed, which makes 15 twips one pixel.
double PainterSurface::dpiX() const
{
    return m_device ? m_device->logicalDpiX() : 96.0;
}
double PainterSurface::dpiY() const
{
    return m_device ? m_device->logicalDpiY() : 96.0;
}
// 1440 twips are one inch: at 96 dpi, 1440 twips become 96 device units.
double PainterSurface::toDeviceX(double twips) const
{
    return twips * dpiX() / 1440.0;
}
double PainterSurface::toDeviceY(double twips) const
{
    return twips * dpiY() / 1440.0;
}

QFont PainterSurface::currentFont() const
{
    QFont f(toQ(m_fontName));
    f.setPointSizeF(m_fontSize > 0 ? m_fontSize : 1.0);
    f.setBold(m_bold);
    f.setItalic(m_italic);
    return f;
}

// Width is the draw width times the pixel scale, rounded and at least 1: on a 600 dpi printer
// (scale 6.25), width 1 gives 6 device pixels.
QPen PainterSurface::pen() const
{
    QPen p(vbColor(m_foreColor));
    p.setWidthF(std::max(1.0, std::round(m_drawWidth * m_pixelScale)));
    switch (m_drawStyle) {
    case DrawDash: p.setStyle(Qt::DashLine); break;
    case DrawDot: p.setStyle(Qt::DotLine); break;
    case DrawDashDot: p.setStyle(Qt::DashDotLine); break;
    case DrawDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    p.setCapStyle(Qt::FlatCap);
    return p;
}

QBrush PainterSurface::brush() const
{
    return m_fillStyle == FillSolid ? QBrush(vbColor(m_fillColor)) : QBrush(Qt::NoBrush);
}

// The widest of the newline-separated lines, measured in device units and turned back into twips.
double PainterSurface::textWidth(const std::string &text)
{
    QFontMetricsF fm(currentFont(), m_device);
    double w = 0;
    for (const QString &line : toQ(text).split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w * 1440.0 / dpiX();
}

double PainterSurface::textHeight(const std::string &text)
{
    QFontMetricsF fm(currentFont(), m_device);
    const qsizetype lines = toQ(text).count(QLatin1Char('\n')) + 1;
    return static_cast<double>(lines) * fm.height() * 1440.0 / dpiY();
}

// Each line is drawn with its top at y, which is why the ascent is added to reach the baseline.
// With newline the cursor returns to x 0 below all the text. Otherwise it moves right by the last
// line's advance and down by one line height for each newline.
void PainterSurface::print(const std::string &text, bool newline)
{
    QPainter &p = painter();
    const QFont f = currentFont();
    p.setFont(f);
    p.setPen(QPen(vbColor(m_foreColor)));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFontMetricsF fm(f, m_device);
    const double x = toDeviceX(m_x);
    double y = toDeviceY(m_y);
    const QStringList lines = toQ(text).split(QLatin1Char('\n'));
    for (const QString &l : lines) {
        p.drawText(QPointF(x, y + fm.ascent()), l);
        y += fm.height();
    }
    if (newline) {
        m_x = 0;
        m_y += textHeight(text);
    } else {
        m_x += fm.horizontalAdvance(lines.back()) * 1440.0 / dpiX();
        m_y += (static_cast<double>(lines.size()) - 1) * fm.height() * 1440.0 / dpiY();
    }
}

void PainterSurface::circle(double cx, double cy, double r)
{
    QPainter &p = painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen());
    p.setBrush(brush());
    const double rx = toDeviceX(r), ry = toDeviceY(r);
    p.drawEllipse(QPointF(toDeviceX(cx), toDeviceY(cy)), rx, ry);
    p.setRenderHint(QPainter::Antialiasing, false);
}

// Angles arrive in radians: start 0 and end π/2 give drawArc a start of 0 and a span of 1440
// sixteenths (90°).
void PainterSurface::arc(double cx, double cy, double r, double start, double end)
{
    QPainter &p = painter();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen());
    p.setBrush(Qt::NoBrush);
    const double rx = toDeviceX(r), ry = toDeviceY(r);
    const QRectF rect(toDeviceX(cx) - rx, toDeviceY(cy) - ry, 2 * rx, 2 * ry);
    // Qt counts sixteenths of a degree, counter-clockwise on screen like the angles here.
    constexpr double sixteenthsPerRadian = 180.0 * 16.0 / 3.14159265358979323846;
    p.drawArc(rect, static_cast<int>(std::lround(start * sixteenthsPerRadian)),
              static_cast<int>(std::lround((end - start) * sixteenthsPerRadian)));
    p.setRenderHint(QPainter::Antialiasing, false);
}

// normalized() lets the two corners come in any order.
void PainterSurface::box(double x1, double y1, double x2, double y2)
{
    QPainter &p = painter();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen());
    p.setBrush(brush());
    p.drawRect(QRectF(QPointF(toDeviceX(x1), toDeviceY(y1)), QPointF(toDeviceX(x2), toDeviceY(y2))).normalized());
}

void PainterSurface::line(double x1, double y1, double x2, double y2)
{
    QPainter &p = painter();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen());
    p.drawLine(QPointF(toDeviceX(x1), toDeviceY(y1)), QPointF(toDeviceX(x2), toDeviceY(y2)));
    m_x = x2;
    m_y = y2;
}

// Edges are rounded to whole pixels, and one is added so that both edge pixels are filled: 0 to
// 1440 twips at 96 dpi covers 97 pixels. fillRect uses neither the pen nor the fill style.
void PainterSurface::filledBox(double x1, double y1, double x2, double y2, long color)
{
    QPainter &p = painter();
    const double l = std::round(toDeviceX(std::min(x1, x2))), r = std::round(toDeviceX(std::max(x1, x2)));
    const double t = std::round(toDeviceY(std::min(y1, y2))), b = std::round(toDeviceY(std::max(y1, y2)));
    p.fillRect(QRectF(l, t, r - l + 1, b - t + 1), vbColor(color));
    m_x = x2;
    m_y = y2;
}

// A picture pixel spans pixelScale device pixels: 100 pixels at 96 dpi and scale 1 give 1500
// twips.
double PainterSurface::pictureWidth(const QImage &picture) const
{
    return picture.width() * m_pixelScale * 1440.0 / dpiX();
}

double PainterSurface::pictureHeight(const QImage &picture) const
{
    return picture.height() * m_pixelScale * 1440.0 / dpiY();
}

void PainterSurface::paintPicture(const QImage &picture, double x, double y)
{
    if (picture.isNull())
        return;
    QPainter &p = painter();
    const QRectF target(toDeviceX(x), toDeviceY(y), picture.width() * m_pixelScale, picture.height() * m_pixelScale);
    p.drawImage(target, picture);
}

// The transform is reset inside save/restore so that the fill covers the whole device whatever the
// scale origin is, and the origin shift is kept for later drawing.
void PainterSurface::clear(long color)
{
    QPainter &p = painter();
    if (m_device) {
        p.save();
        p.resetTransform();
        p.fillRect(QRect(0, 0, m_device->width(), m_device->height()), vbColor(color));
        p.restore();
    }
    m_x = 0;
    m_y = 0;
}

} // namespace qx

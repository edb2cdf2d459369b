// The drawing surface over any QPaintDevice (QPixmap, QImage, QPrinter).
// Twips become device units by the device's dpi; a pixel of pen width or
// picture size is one device pixel times pixelScale (1 on screen images,
// dpi / 96 on a printer, so that lines keep their weight on paper).
#pragma once

#include "platform/surface.h"

#include <QFont>
#include <QPainter>
#include <memory>

class QPaintDevice;

namespace qx {

QColor vbColor(long c);
long vbColorOf(const QColor &c);

class PainterSurface : public DrawSurface {
public:
    explicit PainterSurface(QPaintDevice *device = nullptr, double pixelScale = 1.0);
    ~PainterSurface() override;

    // Points the surface at another device (ends painting on the old one).
    void setDevice(QPaintDevice *device, double pixelScale = 1.0);
    QPaintDevice *device() const { return m_device; }
    // Ends painting so the device can be shown or saved; the next drawing
    // operation begins again.
    void flush();

    double dpiX() const;
    double dpiY() const;
    double toDeviceX(double twips) const;
    double toDeviceY(double twips) const;

    double textWidth(const std::string &text) override;
    double textHeight(const std::string &text) override;
    void print(const std::string &text, bool newline = true) override;
    void circle(double cx, double cy, double r) override;
    void arc(double cx, double cy, double r, double start, double end) override;
    void box(double x1, double y1, double x2, double y2) override;
    void line(double x1, double y1, double x2, double y2) override;
    void filledBox(double x1, double y1, double x2, double y2, long color) override;
    void paintPicture(const QImage &picture, double x, double y) override;
    void clear(long color) override;
    double pictureWidth(const QImage &picture) const override;
    double pictureHeight(const QImage &picture) const override;

    QFont currentFont() const;

    // Printing. begin() starts painting at once: false when the device
    // cannot be painted on (a printer that cannot start).
    bool begin();
    // The origin shift: twips (left, top) lie at the device's corner.
    void setScaleOrigin(double left, double top);
    double scaleLeft() const { return m_originX; }
    double scaleTop() const { return m_originY; }
    // A new sheet of a paged device; false for any other device.
    bool newPage();

private:
    QPainter &painter();
    QPen pen() const;
    QBrush brush() const;

    QPaintDevice *m_device = nullptr;
    double m_pixelScale = 1.0;
    double m_originX = 0;
    double m_originY = 0;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace qx

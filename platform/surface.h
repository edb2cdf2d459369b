// The drawing surface every diagram routine draws through: a picture box,
// an off-screen image or the printer alike. Positions and lengths are in
// twips (1/1440 inch); pen widths in pixels; font sizes in points; colours
// are numbers red + 256 x green + 65536 x blue.
#pragma once

#include <string>

class QImage;

namespace qx {

enum FillStyleValue { FillSolid = 0, FillTransparent = 1 };
enum DrawStyleValue { DrawSolid = 0, DrawDash = 1, DrawDot = 2, DrawDashDot = 3, DrawDashDotDot = 4 };

class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    // State. Setters only record; drawing operations read the state in force.
    void setFillStyle(int v) { m_fillStyle = v; }
    int fillStyle() const { return m_fillStyle; }
    void setFillColor(long v) { m_fillColor = v; }
    long fillColor() const { return m_fillColor; }
    void setForeColor(long v) { m_foreColor = v; }
    long foreColor() const { return m_foreColor; }
    void setDrawWidth(int px) { m_drawWidth = px < 1 ? 1 : px; }
    int drawWidth() const { return m_drawWidth; }
    void setDrawStyle(int v) { m_drawStyle = v; }
    int drawStyle() const { return m_drawStyle; }
    void setFontSize(double pt) { m_fontSize = pt; }
    double fontSize() const { return m_fontSize; }
    void setFontBold(bool v) { m_bold = v; }
    bool fontBold() const { return m_bold; }
    void setFontItalic(bool v) { m_italic = v; }
    bool fontItalic() const { return m_italic; }
    void setFontName(const std::string &name) { m_fontName = name; }
    const std::string &fontName() const { return m_fontName; }
    void setCurrentX(double x) { m_x = x; }
    double currentX() const { return m_x; }
    void setCurrentY(double y) { m_y = y; }
    double currentY() const { return m_y; }

    // Extent of a text in the font in force (height counts its lines).
    virtual double textWidth(const std::string &text) = 0;
    virtual double textHeight(const std::string &text) = 0;

    // Draws the text with its top-left corner at the current position. Then
    // the current position moves: with newline to the start of the next
    // line (x 0), otherwise to the end of the text on the same line.
    virtual void print(const std::string &text, bool newline = true) = 0;

    // Ring in ForeColor and DrawWidth, interior by FillStyle and FillColor.
    virtual void circle(double cx, double cy, double r) = 0;
    // Arc of a circle in ForeColor, DrawWidth and DrawStyle, from angle start
    // to angle end (radians, counter-clockwise on screen from 3 o'clock).
    virtual void arc(double cx, double cy, double r, double start, double end) = 0;
    // Rectangle outline in ForeColor, interior by FillStyle and FillColor.
    virtual void box(double x1, double y1, double x2, double y2) = 0;
    // Straight line in ForeColor, DrawWidth and DrawStyle; the current
    // position moves to its end.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // Rectangle filled with colour, border included.
    virtual void filledBox(double x1, double y1, double x2, double y2, long color) = 0;
    // Paints a picture at its natural size with its top-left corner at (x, y).
    virtual void paintPicture(const QImage &picture, double x, double y) = 0;
    // Clears everything to the colour.
    virtual void clear(long color) = 0;

    // Natural size of a picture on this surface, in twips.
    virtual double pictureWidth(const QImage &picture) const = 0;
    virtual double pictureHeight(const QImage &picture) const = 0;

protected:
    int m_fillStyle = FillTransparent;
    long m_fillColor = 0;
    long m_foreColor = 0;
    int m_drawWidth = 1;
    int m_drawStyle = DrawSolid;
    double m_fontSize = 8.25;
    bool m_bold = false;
    bool m_italic = false;
    std::string m_fontName = "Arial";
    double m_x = 0;
    double m_y = 0;
};

} // namespace qx

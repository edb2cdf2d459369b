/*
 * Stands in for a real surface by appending a DrawOp to ops for every drawing call, without
 * drawing. Each op is built by snapshot() from the current colours, styles and font, and then the
 * call's own coordinates are filled in. Text and picture sizes come from fixed per-character and
 * per-pixel factors rather than a device. The cursor moves as on the painter surface, and of(),
 * texts() and findText() search the recorded ops.
 */
#include "platform/recordingsurface.h"

#include <QImage>
#include <algorithm>

namespace qx {

// Counts bytes per line, not glyphs: "AB\nCDE" at 10 pt is 3 × 10 × 10 = 300 twips.
double RecordingSurface::textWidth(const std::string &text)
{
    size_t widest = 0, cur = 0;
    for (char c : text) {
        if (c == '\n') {
            widest = std::max(widest, cur);
            cur = 0;
        } else {
            ++cur;
        }
    }
    widest = std::max(widest, cur);
    return static_cast<double>(widest) * 10.0 * m_fontSize;
}

// A string with no newline is one line, and so is an empty one: at 10 pt it is 240 twips.
double RecordingSurface::textHeight(const std::string &text)
{
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<double>(lines) * 24.0 * m_fontSize;
}

DrawOp RecordingSurface::snapshot(DrawOp::Kind kind) const
{
    DrawOp op;
    op.kind = kind;
    op.foreColor = m_foreColor;
    op.fillColor = m_fillColor;
    op.fillStyle = m_fillStyle;
    op.drawWidth = m_drawWidth;
    op.drawStyle = m_drawStyle;
    op.fontSize = m_fontSize;
    op.bold = m_bold;
    op.italic = m_italic;
    op.fontName = m_fontName;
    return op;
}

// Without newline, "ab\ncd" moves the cursor down by the one-line height of "ab" and sets x to the
// width of "cd". Text with no newline just advances x.
void RecordingSurface::print(const std::string &text, bool newline)
{
    DrawOp op = snapshot(DrawOp::Print);
    op.x1 = m_x;
    op.y1 = m_y;
    op.text = text;
    ops.push_back(op);
    if (newline) {
        m_x = 0;
        m_y += textHeight(text);
    } else {
        const auto nl = text.rfind('\n');
        if (nl == std::string::npos) {
            m_x += textWidth(text);
        } else {
            m_y += textHeight(text.substr(0, nl));
            m_x = textWidth(text.substr(nl + 1));
        }
    }
}

void RecordingSurface::circle(double cx, double cy, double r)
{
    DrawOp op = snapshot(DrawOp::Circle);
    op.x1 = cx;
    op.y1 = cy;
    op.r = r;
    ops.push_back(op);
}

void RecordingSurface::arc(double cx, double cy, double r, double start, double end)
{
    DrawOp op = snapshot(DrawOp::Arc);
    op.x1 = cx;
    op.y1 = cy;
    op.r = r;
    op.start = start;
    op.end = end;
    ops.push_back(op);
}

void RecordingSurface::box(double x1, double y1, double x2, double y2)
{
    DrawOp op = snapshot(DrawOp::Box);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    ops.push_back(op);
}

void RecordingSurface::line(double x1, double y1, double x2, double y2)
{
    DrawOp op = snapshot(DrawOp::Line);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    ops.push_back(op);
    m_x = x2;
    m_y = y2;
}

// The colour argument replaces the snapshot's fill colour in the recorded op; the surface's own
// fill colour stays as it was.
void RecordingSurface::filledBox(double x1, double y1, double x2, double y2, long color)
{
    DrawOp op = snapshot(DrawOp::FilledBox);
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.fillColor = color;
    ops.push_back(op);
    m_x = x2;
    m_y = y2;
}

// Records the pixel size and the image's "name" text key, so tests can tell pictures apart.
void RecordingSurface::paintPicture(const QImage &picture, double x, double y)
{
    DrawOp op = snapshot(DrawOp::Picture);
    op.x1 = x;
    op.y1 = y;
    op.pictureWidth = picture.width();
    op.pictureHeight = picture.height();
    op.text = picture.text(QStringLiteral("name")).toStdString();
    ops.push_back(op);
}

void RecordingSurface::clear(long color)
{
    DrawOp op = snapshot(DrawOp::Clear);
    op.fillColor = color;
    ops.push_back(op);
    m_x = m_y = 0;
}

// 15 twips per pixel, the same as a 96 dpi screen.
double RecordingSurface::pictureWidth(const QImage &picture) const
{
    return picture.width() * 15.0;
}
double RecordingSurface::pictureHeight(const QImage &picture) const
{
    return picture.height() * 15.0;
}

std::vector<DrawOp> RecordingSurface::of(DrawOp::Kind kind) const
{
    std::vector<DrawOp> out;
    for (const DrawOp &op : ops)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

std::vector<std::string> RecordingSurface::texts() const
{
    std::vector<std::string> out;
    for (const DrawOp &op : ops)
        if (op.kind == DrawOp::Print)
            out.push_back(op.text);
    return out;
}

// The pointer points into ops and holds only until ops next grows.
const DrawOp *RecordingSurface::findText(const std::string &text) const
{
    for (const DrawOp &op : ops)
        if (op.kind == DrawOp::Print && op.text == text)
            return &op;
    return nullptr;
}

} // namespace qx

// A surface that records what is drawn, for tests. Text extents are
// deterministic: each character is 10 twips per point wide, a line is
// 24 twips per point high (so 10 pt "ABC" is 300 x 240 twips).
#pragma once

#include "platform/surface.h"

#include <string>
#include <vector>

namespace qx {

struct DrawOp {
    enum Kind { Print, Circle, Box, Line, FilledBox, Picture, Clear, Arc } kind = Print;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    // Arc: start and end angle in radians.
    double start = 0, end = 0;
    std::string text;
    long foreColor = 0, fillColor = 0;
    int fillStyle = 0, drawWidth = 1, drawStyle = 0;
    double fontSize = 0;
    bool bold = false, italic = false;
    std::string fontName;
    int pictureWidth = 0, pictureHeight = 0;
};

class RecordingSurface : public DrawSurface {
public:
    std::vector<DrawOp> ops;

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

    // Queries for tests.
    std::vector<DrawOp> of(DrawOp::Kind kind) const;
    std::vector<std::string> texts() const;
    const DrawOp *findText(const std::string &text) const;

private:
    DrawOp snapshot(DrawOp::Kind kind) const;
};

} // namespace qx

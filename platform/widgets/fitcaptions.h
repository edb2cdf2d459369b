// Captions laid out for a narrower system font than the platform's: the
// controls widen within their frame and, where that is not enough, the font
// steps down until every caption shows whole.
#pragma once

#include <QFont>

#include <functional>
#include <vector>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QString;

namespace qx {

// Columns of captioned boxes or options in a frame of the given width. Each
// column keeps its place unless the one before it needs the room; each
// control takes the width its caption needs, up to the next column or the
// frame's edge. While the columns do not fit, the controls' font steps down
// (to 6 points at least).
void FitCaptionColumns(const std::vector<std::vector<QAbstractButton *>> &columns, int frameWidth);

// Every control of a frame, row by row: each caption widens and pushes the
// controls to its right along (a control without a caption keeps its right
// edge and gives up room), all within the frame and its title; where that is
// not enough, the frame's font steps down (to 6 points at least).
void FitFrameCaptions(QGroupBox *frame);

// The width a one-line text takes in a font: its advance, or as far as its
// ink reaches where a glyph draws past it.
int ShownTextWidth(const QFont &font, const QString &text);

// A label's text, on one line or wrapped over the label's height: the
// label's font steps down (to 6 points at least) until the text fits.
void FitLabelText(QLabel *label);

// The font stepped down (to 6 points at least) until the texts it draws fit,
// for texts painted by hand rather than shown by a control.
QFont FontToFit(QFont font, const std::function<bool(const QFont &)> &fits);

} // namespace qx

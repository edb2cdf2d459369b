#include "platform/widgets/fitcaptions.h"

#include "platform/twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

constexpr double kLeastPoints = 6.0;
constexpr double kPointStep = 0.25;
constexpr int kGap = 2; // pixels between a caption's end and the next control

// One step smaller, in the unit the font is sized in (a font set in pixels
// has no point size); false at the least size.
bool stepDown(QFont &font)
{
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() <= kLeastPoints)
            return false;
        font.setPointSizeF(std::max(kLeastPoints, font.pointSizeF() - kPointStep));
        return true;
    }
    const int leastPixels = std::max(1, twipsToPixels(kLeastPoints * 20));
    if (font.pixelSize() <= leastPixels)
        return false;
    font.setPixelSize(font.pixelSize() - 1);
    return true;
}

int widest(const std::vector<QAbstractButton *> &column)
{
    int w = 0;
    for (const QAbstractButton *b : column)
        w = std::max(w, b->sizeHint().width());
    return w;
}

// The width a caption needs in its own font (0: nothing to show).
int captionWidth(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text().isEmpty() ? 0 : l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 2;
    auto *b = qobject_cast<QAbstractButton *>(w);
    if (!b || b->text().isEmpty())
        return 0;
    // Measured afresh: a button keeps the size hint of its first font.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QSize text =
        b->style()->itemTextRect(b->fontMetrics(), QRect(), Qt::TextShowMnemonic, false, b->text()).size();
    const QStyle::ContentsType type = qobject_cast<QRadioButton *>(b) ? QStyle::CT_RadioButton
                                      : qobject_cast<QCheckBox *>(b)  ? QStyle::CT_CheckBox
                                                                      : QStyle::CT_PushButton;
    return b->style()->sizeFromContents(type, &opt, text, b).width();
}

} // namespace

void FitCaptionColumns(const std::vector<std::vector<QAbstractButton *>> &columns, int frameWidth)
{
    if (columns.empty() || columns.front().empty())
        return;
    std::vector<int> placed;
    for (const auto &column : columns)
        placed.push_back(column.front()->x());
    // Where each column starts with the present font.
    auto starts = [&] {
        std::vector<int> x(placed);
        for (size_t c = 1; c < columns.size(); ++c)
            x[c] = std::max(placed[c], x[c - 1] + widest(columns[c - 1]) + kGap);
        return x;
    };
    auto fits = [&] {
        const std::vector<int> x = starts();
        return x.back() + widest(columns.back()) <= frameWidth - kGap;
    };
    QFont font = columns.front().front()->font();
    while (!fits() && stepDown(font)) {
        for (const auto &column : columns)
            for (QAbstractButton *b : column)
                b->setFont(font);
    }
    const std::vector<int> x = starts();
    for (size_t c = 0; c < columns.size(); ++c) {
        const int right = c + 1 < columns.size() ? x[c + 1] - kGap : frameWidth - kGap;
        for (QAbstractButton *b : columns[c]) {
            b->move(x[c], b->y());
            b->resize(std::min(std::max(b->width(), b->sizeHint().width()), right - x[c]), b->height());
        }
    }
}

int ShownTextWidth(const QFont &font, const QString &text)
{
    const QFontMetrics fm(font);
    const QRect ink = fm.boundingRect(text);
    return std::max(fm.size(0, text).width(), ink.isEmpty() ? 0 : ink.right() + 1);
}

void FitLabelText(QLabel *label)
{
    auto fits = [label] {
        const QRect room = label->contentsRect();
        QString text = label->text();
        if (!label->wordWrap()) {
            // Blanks at the end of a left-aligned text leave no ink.
            if (label->alignment() & Qt::AlignLeft)
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
            return ShownTextWidth(label->font(), text) <= room.width();
        }
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setPlainText(text);
        doc.setTextWidth(room.width());
        return std::ceil(doc.size().height()) <= room.height() && std::ceil(doc.idealWidth()) <= room.width();
    };
    QFont font = label->font();
    while (!fits() && stepDown(font))
        label->setFont(font);
}

// A caption in the platform's font may run wider than the twips it was
// laid out in. Row by row, each caption widens and pushes the controls to
// its right along (a control without a caption keeps its right edge and
// gives up room), all within the frame; where that is not enough, the
// frame's font steps down.
void FitFrameCaptions(QGroupBox *frame)
{
    const int gap = twipsToPixels(30);
    const int inner = frame->width() - gap;
    std::vector<QWidget *> controls;
    for (QObject *o : frame->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
            controls.push_back(w);
    std::sort(controls.begin(), controls.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    std::vector<QRect> original;
    for (QWidget *w : controls)
        original.push_back(w->geometry());
    QFont font = frame->font();
    for (;;) {
        bool fits = frame->fontMetrics().horizontalAdvance(frame->title()) + twipsToPixels(240) <= frame->width();
        std::vector<QRect> placed = original;
        for (size_t i = 0; i < controls.size(); ++i) {
            QRect &r = placed[i];
            // The right edge of the controls already placed on this row.
            int left = r.x();
            for (size_t k = 0; k < i; ++k)
                if (placed[k].top() <= r.bottom() && r.top() <= placed[k].bottom())
                    left = std::max(left, placed[k].right() + 1 + gap);
            const int need = captionWidth(controls[i]);
            if (need == 0) {
                r.setLeft(std::min(left, r.right()));
            } else {
                // Pushed along, it gives up what its caption does not need.
                r.moveLeft(left);
                r.setWidth(std::max(need, std::min(r.width(), inner - left)));
            }
            fits = fits && r.right() < inner && (need == 0 || left <= original[i].right());
        }
        if (fits || !stepDown(font)) {
            for (size_t i = 0; i < controls.size(); ++i)
                controls[i]->setGeometry(placed[i]);
            return;
        }
        frame->setFont(font);
        for (QWidget *w : controls)
            w->setFont(font);
    }
}

QFont FontToFit(QFont font, const std::function<bool(const QFont &)> &fits)
{
    while (!fits(font) && stepDown(font)) {
    }
    return font;
}

} // namespace qx

#include "platform/widgets/fitcaptions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace qx {

namespace {

constexpr double kLeastPoints = 6.0;
constexpr double kPointStep = 0.25;
constexpr int kGap = 2; // pixels between a caption's end and the next control

int widest(const std::vector<QAbstractButton *> &column)
{
    int w = 0;
    for (const QAbstractButton *b : column)
        w = std::max(w, b->sizeHint().width());
    return w;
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
    while (!fits() && font.pointSizeF() > kLeastPoints) {
        font.setPointSizeF(std::max(kLeastPoints, font.pointSizeF() - kPointStep));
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
            return QFontMetrics(label->font()).size(0, text).width() <= room.width();
        }
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setPlainText(text);
        doc.setTextWidth(room.width());
        return std::ceil(doc.size().height()) <= room.height() && std::ceil(doc.idealWidth()) <= room.width();
    };
    QFont font = label->font();
    while (!fits() && font.pointSizeF() > kLeastPoints) {
        font.setPointSizeF(std::max(kLeastPoints, font.pointSizeF() - kPointStep));
        label->setFont(font);
    }
}

QFont FontToFit(QFont font, const std::function<bool(const QFont &)> &fits)
{
    while (!fits(font) && font.pointSizeF() > kLeastPoints)
        font.setPointSizeF(std::max(kLeastPoints, font.pointSizeF() - kPointStep));
    return font;
}

} // namespace qx

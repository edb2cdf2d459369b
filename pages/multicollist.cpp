/*
 * Implements a list control with a header row it paints itself. MultiColList places a QListWidget
 * below a header band whose height follows the header font, and keeps the column cells and tab
 * stops in a HeaderLayout. Each row's text is split at tabs, and TabDelegate places the fields
 * through FieldPositions, using the layout's stops and a unit measured from the list font. Mouse
 * clicks, double clicks and rows picked by key are forwarded to the Click and DblClick callbacks,
 * which the owner sets after construction.
 */
#include "pages/multicollist.h"
#include "platform/text.h"
#include "platform/widgets/fitcaptions.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>

namespace qx {

namespace {

// Draws each field of a row at its column's stop.
class TabDelegate : public QStyledItemDelegate {
public:
    // The owning MultiColList becomes the delegate's QObject parent, so the delegate is deleted
    // with it; the const_cast exists only to pass that parent.
    explicit TabDelegate(const MultiColList *owner)
        : QStyledItemDelegate(const_cast<MultiColList *>(owner)), m_owner(owner)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // The style draws the background, selection and focus with the text removed; the fields
        // are then drawn by hand.
        opt.text.clear();
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        const QStringList fields = text.split(QLatin1Char('\t'));
        const auto &stops = m_owner->layout().tabStops();
        const double unit = m_owner->tabUnit();
        p->save();
        // Selected rows use the highlighted text colour, so the fields stay readable on the
        // selection.
        p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect r = opt.rect;
        const QFontMetrics fm(opt.font);
        std::vector<int32_t> widths;
        for (const QString &f : fields)
            widths.push_back(fm.horizontalAdvance(f));
        // One x offset per field, worked out from the measured widths, the layout's stops and the
        // unit.
        const std::vector<int32_t> xs = FieldPositions(widths, stops, unit);
        for (int i = 0; i < fields.size(); ++i)
            p->drawText(
                QRect(r.left() + xs[static_cast<size_t>(i)], r.top(), widths[static_cast<size_t>(i)] + 1, r.height()),
                Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
        p->restore();
    }

private:
    const MultiColList *m_owner;
};

// The rows. A key that moves to a row or selects it picks that row; the row
// the focus makes current on arriving, or the program sets, is no pick.
class RowList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> pickedByKey;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The current row and the selection are saved before the base class handles the key. A
        // pick is reported only if one of them changed and a row is current. Down on row 2 moves
        // to row 3 and picks it; Down on the last row changes nothing and reports nothing.
        const int row = currentRow();
        const QList<QListWidgetItem *> selected = selectedItems();
        QListWidget::keyPressEvent(event);
        if (pickedByKey && currentRow() >= 0 && (currentRow() != row || selectedItems() != selected))
            pickedByKey();
    }
};

} // namespace

MultiColList::MultiColList(QWidget *parent) : QWidget(parent), m_list(new RowList(this)), m_headerFont(font())
{
    // A row picked by key reaches the same Click callback as a mouse click.
    static_cast<RowList *>(m_list)->pickedByKey = [this] {
        if (Click)
            Click();
    };
    m_list->setObjectName(QStringLiteral("lstReport"));
    m_list->setFrameShape(QFrame::NoFrame); // drawn flat
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setItemDelegate(new TabDelegate(this));
    connect(m_list, &QListWidget::itemClicked, this, [this] {
        if (Click)
            Click();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (DblClick)
            DblClick();
    });
    // Runs before the widget has a real size; resizeEvent places the list again once it has one.
    relayout();
}

double MultiColList::measureUnit() const
{
    const QFontMetricsF fm(m_list->font());
    // TabUnit turns the width of this 62-character sample in the list font into the tab unit.
    return TabUnit(
        fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890")));
}

void MultiColList::AddHeader(int32_t width, int32_t alignment, const std::string &caption)
{
    // The unit is measured again on each new header; until the first header arrives, m_unit keeps
    // its 1.5 default.
    m_unit = measureUnit();
    m_layout.addHeader(width, alignment, caption, m_unit);
    relayout();
    update();
    // The viewport is repainted as well, so existing rows are drawn again at the new stops.
    m_list->viewport()->update();
}

void MultiColList::ClearHeaders()
{
    m_layout.clearHeaders();
    update();
}

void MultiColList::AddItem(const std::string &item, int index)
{
    AddItemText(toQ(item), index);
}

void MultiColList::AddItemText(const QString &text, int index)
{
    if (index < 0)
        m_list->addItem(text);
    else
        m_list->insertItem(index, text);
}

void MultiColList::RemoveItem(int index)
{
    // takeItem gives nullptr for an index out of range, and deleting nullptr does nothing.
    delete m_list->takeItem(index);
}

void MultiColList::ClearList()
{
    m_list->clear();
}

std::string MultiColList::List(int index) const
{
    const QListWidgetItem *it = m_list->item(index);
    // An index out of range gives an empty string rather than failing.
    return it ? fromQ(it->text()) : std::string();
}

QString MultiColList::ListText(int index) const
{
    const QListWidgetItem *it = m_list->item(index);
    return it ? it->text() : QString();
}

int MultiColList::ListCount() const
{
    return m_list->count();
}

int MultiColList::ListIndex() const
{
    return m_list->currentRow();
}

void MultiColList::setListIndex(int index)
{
    m_list->setCurrentRow(index);
}

void MultiColList::setHeaderFontSize(double points)
{
    m_headerFont.setPointSizeF(points);
    relayout();
    update();
}

QFont MultiColList::captionFont() const
{
    // FontToFit is given a test that holds when every caption fits its cell's text width. The loop
    // starts at cell 1, as paintEvent does.
    return FontToFit(m_headerFont, [this](const QFont &font) {
        const QFontMetrics fm(font);
        const auto &cells = m_layout.cells();
        for (size_t i = 1; i < cells.size(); ++i) {
            const HeaderCell &c = cells[i];
            if (fm.horizontalAdvance(toQ(c.caption)) > c.textRight - c.textLeft)
                return false;
        }
        return true;
    });
}

void MultiColList::relayout()
{
    // The header height follows the header font. The list fills everything below it, so a smaller
    // header font gives the list more rows.
    m_layout.setHeaderHeight(HeaderHeight(QFontMetricsF(m_headerFont).height()));
    const int h = m_layout.headerHeight();
    m_list->setGeometry(0, h, width(), height() - h);
}

void MultiColList::resizeEvent(QResizeEvent *)
{
    relayout();
}

void MultiColList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int h = m_layout.headerHeight();
    p.fillRect(QRect(0, 0, width(), h), palette().color(QPalette::Button));
    // Only the bottom and right edges are drawn, in the Dark colour; the pen is then left at
    // Shadow.
    auto raisedEdge = [&](const QRect &r) {
        // The bottom and right sides of a raised edge.
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.setPen(palette().color(QPalette::Shadow));
    };
    // The header keeps its height; only a caption too wide draws smaller.
    p.setFont(captionFont());
    const auto &cells = m_layout.cells();
    for (size_t i = 1; i < cells.size(); ++i) {
        const HeaderCell &c = cells[i];
        raisedEdge(QRect(c.left, 0, c.right - c.left, h));
        p.setPen(palette().color(QPalette::ButtonText));
        // Alignment 2 is right, 1 is centred, and any other value is left.
        const int align = c.alignment == 2 ? Qt::AlignRight : (c.alignment == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
        p.drawText(QRect(c.textLeft, 0, c.textRight - c.textLeft, h), align | Qt::AlignVCenter | Qt::TextSingleLine,
                   toQ(c.caption));
    }
    // The filler runs from the last cell's right edge to the widget's edge, or across the whole
    // width when there are no cells.
    const int fillerLeft = cells.size() > 1 ? cells.back().right : 0;
    raisedEdge(QRect(fillerLeft, 0, width() - fillerLeft, h));
}

} // namespace qx

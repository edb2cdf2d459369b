// ucMultiColList: a single-selection list under a row of header cells; the
// tab-separated fields of each row are drawn at the columns' stops, right
// aligned at a negative one.
#pragma once

#include "pages/file/listlayout.h"

#include <QWidget>
#include <functional>
#include <string>

class QListWidget;

namespace qx {

class MultiColList : public QWidget {
public:
    explicit MultiColList(QWidget *parent = nullptr);

    void AddHeader(int32_t width, int32_t alignment, const std::string &caption);
    void ClearHeaders();
    void AddItem(const std::string &item, int index = -1);
    // A row that may name a file whole (letters beyond Latin-1).
    void AddItemText(const QString &item, int index = -1);
    void RemoveItem(int index);
    void ClearList();
    std::string List(int index) const;
    QString ListText(int index) const;
    int ListCount() const;
    int ListIndex() const;
    void setListIndex(int index);
    int HeadersCount() const { return m_layout.headersCount(); }
    // The header font's size in points; the header height follows it.
    void setHeaderFontSize(double points);
    // The font the captions are drawn in: the header font, stepped down
    // where a caption is wider than its cell's text rectangle.
    QFont captionFont() const;
    const HeaderLayout &layout() const { return m_layout; }
    double tabUnit() const { return m_unit; }
    QListWidget *list() const { return m_list; }

    std::function<void()> Click;
    std::function<void()> DblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    double measureUnit() const;

    // The rows ("lstReport"), under the header cells this control paints.
    QListWidget *m_list;
    QFont m_headerFont;
    HeaderLayout m_layout;
    double m_unit = 1.5;
};

} // namespace qx

// The main window's patch list as the MIDI routines read and select it:
// each entry a patch name with its program number.
#pragma once

#include <QComboBox>
#include <QString>

namespace qx {

class PatchList {
public:
    virtual ~PatchList() = default;
    virtual int count() const = 0;
    virtual QString name(int index) const = 0;
    virtual int program(int index) const = 0;
    // The selected position, -1 for none.
    virtual int selected() const = 0;
    // Selects a position (-1 for none); the list's own handler runs.
    virtual void select(int index) = 0;
};

// A patch list shown in a combo box (item data: the program number).
class ComboPatchList : public PatchList {
public:
    explicit ComboPatchList(QComboBox &box) : m_box(box) {}
    int count() const override { return m_box.count(); }
    QString name(int index) const override { return m_box.itemText(index); }
    int program(int index) const override { return m_box.itemData(index).toInt(); }
    int selected() const override { return m_box.currentIndex(); }
    void select(int index) override { m_box.setCurrentIndex(index); }

private:
    QComboBox &m_box;
};

} // namespace qx

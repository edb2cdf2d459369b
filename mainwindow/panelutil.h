// Small helpers the panel files share.
#pragma once

#include "foundation/numbers.h"
#include "resources/pictures.h"

#include <QComboBox>
#include <QImage>
#include <QSignalBlocker>
#include <QString>
#include <string>
#include <string_view>

namespace qx {

// A program picture by name; a null image (an empty control) when the
// program has none of that name.
inline QImage PanelPicture(const std::string &name)
{
    return programPictureOr(name, MissingPicture::Empty, [](std::string_view) {});
}

// Filling a list selects nothing and runs no handler; the caller selects
// afterwards.
inline void ClearList(QComboBox *box)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->setCurrentIndex(-1);
}

inline void AddListItem(QComboBox *box, const QString &text, const QVariant &data = QVariant())
{
    const QSignalBlocker quiet(box);
    const int before = box->currentIndex();
    box->addItem(text, data);
    if (before == -1)
        box->setCurrentIndex(-1);
}


} // namespace qx

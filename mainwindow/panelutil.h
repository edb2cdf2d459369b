// Small helpers the panel files share.
#pragma once

#include "foundation/numbers.h"
#include "platform/widgets/controls.h"
#include "resources/pictures.h"

#include <QImage>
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

} // namespace qx

// The program's own pictures by resource name, and picture files of the
// program folder. Both throw RuntimeError when the picture cannot be had,
// so that the caller's step handler logs it.
#pragma once

#include "resources/pictures.h"

#include <QIcon>
#include <QImage>
#include <string>

namespace qx {

class Folders;

// A picture of the program's resources; names match without letter case.
QImage ProgramPicture(const std::string &name, PictureKind kind = PictureKind::Bitmap);
QIcon ProgramIcon(const std::string &name, PictureKind kind = PictureKind::Icon);

// A picture file by program-relative path (user folder first). A missing
// file throws 53, a missing folder on the way 76, an unreadable picture 481.
QImage LoadPictureFile(const Folders &folders, const std::string &path);

} // namespace qx

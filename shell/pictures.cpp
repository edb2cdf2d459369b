/*
 * Loads pictures for the shell and turns every failure into a RuntimeError. Program resources come
 * from programPicture and programIcon, and a null result means the name was not found. Picture
 * files are resolved through Folders, and the error thrown tells a missing file, a missing folder
 * on the way and an unreadable image apart.
 */
#include "shell/pictures.h"

#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace qx {

namespace {

// Shared by both resource lookups; it never returns, so the callers need nothing after the call.
[[noreturn]] void NotFound(const std::string &name)
{
    throw RuntimeError(326, "Resource with identifier '" + name + "' not found");
}

} // namespace

QImage ProgramPicture(const std::string &name, PictureKind)
{
    QImage image = programPicture(name);
    if (image.isNull())
        NotFound(name);
    return image;
}

QIcon ProgramIcon(const std::string &name, PictureKind)
{
    QIcon icon = programIcon(name);
    if (icon.isNull())
        NotFound(name);
    return icon;
}

QImage LoadPictureFile(const Folders &folders, const std::string &path)
{
    const auto found = folders.findExisting(path);
    if (!found || !std::filesystem::is_regular_file(*found)) {
        // Which failure: the file in an existing folder, or a folder on the way.
        const auto parts = Folders::split(path);
        // Rebuilds the path without its last part, joined with backslashes: parts a, b, c.png give
        // \a\b, and a one-part path gives an empty parent and so the file error.
        std::string parent;
        if (parts && parts->size() > 1)
            for (size_t i = 0; i + 1 < parts->size(); ++i)
                parent += "\\" + (*parts)[i];
        if (!parent.empty() && !folders.dirExists(parent))
            throw RuntimeError(ErrPathNotFound);
        throw RuntimeError(ErrFileNotFound);
    }
    QImage image(QString::fromStdString(found->string()));
    if (image.isNull())
        throw RuntimeError(ErrInvalidPicture);
    return image;
}

} // namespace qx

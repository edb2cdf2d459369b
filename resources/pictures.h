// The program's own pictures: dots, capos, sliders, arrows, toolbar and window
// icons, cursors. Each is found by the name the windows give it ("Dot#11.bmp",
// "120Capo2.bmp", "FretSlider4120", "<1>", "^TBv"), without regard to letter case.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPoint>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

enum class PictureKind { Bitmap, Icon, Cursor };

struct ProgramPictureInfo {
    std::string name;        // as the windows spell it
    PictureKind kind;        // icons and cursors may also be asked for as bitmaps
    std::vector<int> widths; // of each stored size, smallest first
    std::vector<int> heights;
    QPoint hotSpot; // cursors: the pointer's point
};

// Every picture of the program, in a stable order.
const std::vector<ProgramPictureInfo> &programPictures();

bool hasProgramPicture(std::string_view name);

// The picture; a null image when the program has none of that name. Without a
// size it comes at its first size: a bitmap's own, an icon's 16 x 16 image (the
// size of the image lists and picture buttons that show icons); with a size, at
// the stored size nearest to it (a window icon asks for 32).
QImage programPicture(std::string_view name, int size = 0);

// The picture with every stored size (16, 20 for screens scaled by 1.25, 32, ...),
// for toolbars and window icons; a null icon when the program has none of that name.
QIcon programIcon(std::string_view name);

// A cursor's hot spot (the centre for pictures that are not cursors).
QPoint programCursorHotSpot(std::string_view name);

// A missing picture must not stop a drawing: the caller gets a stand-in and the
// missing name is reported (the windows log it); without a report function the
// name goes to Qt's warning output.
enum class MissingPicture {
    Disc,  // a plain black 16 x 16 disc, as the dot pictures are
    Empty, // a null image: the control shows nothing
};
QImage programPictureOr(std::string_view name, MissingPicture standIn,
                        const std::function<void(std::string_view name)> &reportMissing = {});

} // namespace qx

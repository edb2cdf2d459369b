// The fret range the fretboard and scale diagram shows, and the size of its
// picture and window. Twips throughout.
#pragma once

#include <cstdint>

namespace qx {

enum FretboardArea : int16_t { AreaFullFretboard = 0, AreaChordGenWin = 1, AreaMarkers = 2 };

struct FretRange {
    int16_t FromFret = 1;
    int16_t ToFret = 22;
    int16_t FretOffset = 0; // added to a fret to get its column
};

struct RangeInputs {
    int neckFrets = 22;
    int cgwFirstFret = 1;
    int cgwSpan = 4;
    int fromLimit0 = -1; // the group markers
    int toLimit0 = 25;
    bool flipped = false;
};

// The range of area 0, 1 or 2; false (range unchanged) for any other index.
bool ApplyFretRange(int area, const RangeInputs &in, FretRange &range);

inline constexpr double kScaleFretWidth = 340;
inline constexpr double kScaleStringSpacing = 355;
inline constexpr double kScaleLeftMargin = 340;
// The window's width: right edge of the Span frame plus 210.
inline constexpr double kScaleWindowWidth = 8460 + 915 + 210;

struct ScalePictureSize {
    double width = 0;
    double height = 0;
    bool wideTitle = false;
};

// Picture size for a title of titleWidth (14 pt bold) over frets columns.
// The open-strings form is what the "Open Strings" box uses.
ScalePictureSize SizeScalePicture(double titleWidth, int frets, int numStrings, bool openStringsForm);

// The window's height and its frame's for a picture at pictureTop.
inline double ScaleWindowHeight(double pictureTop, double pictureHeight)
{
    return pictureTop + pictureHeight + 1145;
}
inline double ScaleFrameHeight(double pictureTop, double pictureHeight)
{
    return pictureTop + pictureHeight + 180;
}

} // namespace qx

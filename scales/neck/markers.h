// The FROM and TO fret markers of the fretboard and scale diagram: per
// string (slots 1..12) and as a group (slot 0), their values and the left
// positions of their images, dragging, snapping to fret columns, the
// double-click reset and the reset of a kind. Nothing here draws: the
// window moves its images to fromLeft/toLeft and redraws after a release.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qx {

class FretMarkers {
public:
    static constexpr int kSlots = 25;
    static constexpr double kImageSize = 195;
    static constexpr double kFromLoadLeft = 90;
    // A string's FROM image that lets the open string through stands at the
    // right of its column, clear of the open-string name printed left of it
    // and of the open-string notes right of it.
    static constexpr double kStringFromHomeLeft = 150;
    static constexpr double kToLoadLeft = 8850;

    std::array<int16_t, kSlots> FromLimit{};
    std::array<int16_t, kSlots> ToLimit{};
    std::array<int32_t, kSlots> FromHome{};
    std::array<int32_t, kSlots> ToHome{};
    std::array<int16_t, 2> LastDragX{};
    std::array<double, kSlots> fromLeft{};
    std::array<double, kSlots> toLeft{};

    double fretWidth = 340;
    double leftMargin = 340;
    // The neck the picture shows; the TO images stand past its last fret.
    int neckFrets = 24;

    // As the window loads: every slot -1 and 25, images where laid out.
    void load(int frets);

    // Where a TO image stands when it excludes nothing: the column after the
    // neck's last fret, inside the picture of the full neck.
    double toEndLeft() const;
    // Where a FROM image of a slot snapped to a column stands.
    double fromColumnLeft(int slot, int column) const;

    // One drag step of a marker by the pointer offset x (twips from the
    // image's left edge); true when the image moved. Values do not change.
    bool dragFrom(int k, double x, int numStrings);
    bool dragTo(int k, double x, int numStrings);

    // Snaps the image to its column and sets the values (the group follows
    // the strings, the strings follow the group).
    void releaseFrom(int k, int numStrings);
    void releaseTo(int k, int numStrings);

    // Double-click: a string marker back to its end (its group too), a
    // group marker resets its kind; the release that ends a double-click
    // follows here.
    void doubleClickFrom(int k, int numStrings);
    void doubleClickTo(int k, int numStrings);

    // "FROM", "TO" (any letter case) or anything else for both.
    void reset(const std::string &which, int numStrings);

    // Vertical place of an image (they never move up or down).
    static double imageTop(bool to, int slot);
};

} // namespace qx

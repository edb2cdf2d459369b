/*
 * Folds the three capo arrays into per-string frets and an effective capo, maps a right-button
 * release on the capo handle to a partial-capo item, and names the pitch an open string sounds at
 * the capo. CollapseCapoArrays writes through the fold's pointers, so the caller's capo arrays
 * change in place.
 */
#include "mainwindow/capo.h"

#include "theory/capopitch.h"
#include "foundation/fields.h"

#include <algorithm>
#include <cmath>

namespace qx {

void CollapseCapoArrays(CapoFold &fold, int numStrings, const std::array<int16_t, 13> &stringFirstFret,
                        int16_t cgwFirstFret, std::array<int16_t, 13> &effective, std::array<int16_t, 13> &offset)
{
    // Strings past 12 are ignored and a negative count folds nothing; element 0, the capo's fret,
    // is read but never written.
    const int n = std::clamp(numStrings, 0, 12);
    for (int s = 1; s <= n; ++s) {
        const auto i = static_cast<size_t>(s);
        for (size_t k = 1; k <= 3; ++k) {
            CapoArray *a = fold.capos[k];
            if (!a)
                continue;
            (*a)[i] = (fold.covers[k][i] && stringFirstFret[i] < (*a)[0]) ? (*a)[0] : 0;
        }
    }
    for (int s = 1; s <= n; ++s) {
        const auto i = static_cast<size_t>(s);
        effective[i] = 0;
        for (size_t k = 1; k <= 3; ++k)
            if (fold.capos[k] && (*fold.capos[k])[i] > effective[i])
                effective[i] = (*fold.capos[k])[i];
        // Offset example: effective capo 3 with the window at fret 2 gives 2; no capo (0) with the
        // window at fret 5 gives -4.
        offset[i] = static_cast<int16_t>(effective[i] - cgwFirstFret + 1);
    }
}

int CapoMenuItem(double x, double y, double handleWidth, double menuTop)
{
    // The menu is 960 by 1440 twips right of the handle, split into 255-twip columns by x alone: x
    // = handleWidth + 600 gives item 2; the edges count as outside.
    if (handleWidth < x && x < handleWidth + 960 && menuTop < y && y < menuTop + 1440)
        return static_cast<int>(std::floor((x - handleWidth) / 255));
    return -1;
}

bool CapoItemCovers(int item, int string, int numStrings)
{
    switch (item) {
    case 1: return string != 1;
    case 2: return string != numStrings;
    case 3: return string != 1 && string != numStrings;
    // Item 0 and any unknown item cover every string.
    default: return true;
    }
}

std::string TransposeLabelText(const NoteTables &t, int tunerValue, int capoFret, int firstFret)
{
    if (tunerValue < 0 || tunerValue >= kNoteTableSize)
        return std::string();
    const int target = SoundingNote(t.NoteTable[static_cast<size_t>(tunerValue)].NoteNumber, 0, capoFret, firstFret);
    std::string caption;
    for (int i = 1; i < kNoteTableSize; ++i) {
        const NoteEntry &e = t.NoteTable[static_cast<size_t>(i)];
        if (e.NoteName.empty() || e.NoteNumber != target)
            continue;
        caption += caption.empty() ? e.NoteName : "/" + e.NoteName;
    }
    return RemoveChars(caption, "',");
}

} // namespace qx

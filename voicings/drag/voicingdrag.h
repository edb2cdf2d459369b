// A voicing dragged out of the chord diagram window travels as a drag of
// our own type, so a drop works wherever the platform's drag and drop does
// (X11 and Wayland alike). A window that takes voicings accepts the type:
// the chord page asks the chord diagram window to copy its current voicing
// (ChordDiagramWindow::CopyChordToCP); the reverse lookup loads the
// voicing text at its start fret.
#pragma once

#include <QMimeData>
#include <cstdint>
#include <memory>
#include <string>

namespace qx {

inline constexpr char kVoicingMimeType[] = "application/x-quexel-voicing";

struct DraggedVoicing {
    std::string voicing;   // the VoicingString
    std::string intervals; // its IntervalString
    int16_t startFret = 1; // the chord generation window's first fret
};

std::unique_ptr<QMimeData> VoicingMimeData(const DraggedVoicing &v);
// False when the data holds no voicing of ours.
bool ReadVoicingMimeData(const QMimeData *data, DraggedVoicing &v);

} // namespace qx

// One chord diagram handed to the image editor: opened there, saved as
// image files or copied to the clipboard as a picture.
#pragma once

#include "theory/chordrecord.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>

namespace qx {

struct FoundationContext;

// What the action needs of the image editor window (`fSglPicBox`).
class DiagramImageEditor {
public:
    virtual ~DiagramImageEditor() = default;
    // Loads the window without showing it; a loaded window keeps its state.
    virtual void load() = 0;
    // Draws ImageChordRecord into the editor's picture.
    virtual void DrawChord2() = 0;
    virtual void show() = 0;
    virtual bool isMinimized() const = 0;
    virtual void showNormal() = 0;
    // The editor's picture (`picChordBmp`).
    virtual QImage picture() const = 0;
};

enum ChordImageActionCode : int16_t { ImageOpenEditor = 0, ImageSaveFiles = 1, ImageCopyToClipboard = 2 };

struct ImageActionContext {
    FoundationContext &foundation;
    // The record the editor draws from.
    ChordDiagramRecord *ImageChordRecord = nullptr;
    // Null while there is no image editor.
    DiagramImageEditor *editor = nullptr;
    // The image export's save dialog and writer: base name, companion name, picture.
    std::function<void(const std::string &, const std::string &, const QImage &)> saveDiagramImage;
};

// The base file name offered for saving: chord name, "_", the fret text,
// every "/" written "_slash_".
std::string DiagramImageBaseName(const ChordDiagramRecord &record);

// Copies the record into ImageChordRecord, draws it in the editor and, by
// the action code, shows the editor, saves image files or copies the
// picture to the clipboard. What cannot be done for want of the editor or
// the export is written to the error log; nothing else is reported.
void ChordImageAction(ImageActionContext &ctx, int16_t action, const ChordDiagramRecord &record);

} // namespace qx

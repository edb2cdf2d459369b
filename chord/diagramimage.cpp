/*
 * Builds the save name for a chord record and runs one image action on it through the
 * DiagramImageEditor interface. When the editor or the export callback is absent, the action
 * writes to the error log and continues without it.
 */
#include "chord/diagramimage.h"

#include "theory/voicingtext.h"
#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qx {

namespace {

// Logs under ChordImageAction with ErrObjectNotSet.
void logMissing(FoundationContext &ctx, const std::string &what)
{
    LogError(ctx, "mQX_Routines", "ChordImageAction", ErrObjectNotSet, what + " is not available", std::string(),
             false);
}

} // namespace

std::string DiagramImageBaseName(const ChordDiagramRecord &record)
{
    const std::string display = FormatVoicingText(record.Voicing.trimmed(), record.StringCount);
    // The replacement runs on the joined string, so a slash in either the chord name or the fret
    // text becomes "_slash_".
    return ReplaceAll(record.ChordName.trimmed() + "_" + Trim(display), "/", "_slash_");
}

void ChordImageAction(ImageActionContext &ctx, int16_t action, const ChordDiagramRecord &record)
{
    // A failed action is logged; the editor stays as it was left.
    runLogged(ctx.foundation, "mQX_Routines", "ChordImageAction", [&] {
        const std::string baseName = DiagramImageBaseName(record);
        // The record is copied before the editor is checked, so ImageChordRecord is updated even
        // when there is no editor.
        if (ctx.ImageChordRecord)
            *ctx.ImageChordRecord = record;
        if (!ctx.editor) {
            logMissing(ctx.foundation, "The image editor");
            return;
        }
        DiagramImageEditor &editor = *ctx.editor;
        // Every action loads and redraws first, so each one works on this record's picture.
        editor.load();
        editor.DrawChord2();
        switch (action) {
        case ImageOpenEditor:
            editor.show();
            if (editor.isMinimized())
                editor.showNormal();
            break;
        case ImageSaveFiles:
            if (ctx.saveDiagramImage)
                ctx.saveDiagramImage(baseName, "LastChord", editor.picture());
            else
                logMissing(ctx.foundation, "The image export");
            break;
        case ImageCopyToClipboard:
            // The clipboard is cleared before the image is set, and the step is skipped when Qt
            // returns no clipboard.
            if (QClipboard *clipboard = QGuiApplication::clipboard()) {
                clipboard->clear();
                clipboard->setImage(editor.picture());
            }
            break;
        // An unknown action code still loads and draws the editor, then does nothing more.
        default: break;
        }
    });
}

} // namespace qx

// The diagram image editor and the image export into the shell: the editor's
// loader by window name, the image action on the chord in hand, and the
// export that the other diagram windows save through.
#include "app/wiring.h"

#include "chord/diagramimage.h"
#include "imaging/editor/fsglpicbox.h"
#include "imaging/imageexport.h"
#include "shell/appcontext.h"

namespace qx {

namespace {

void wireImaging(AppContext &ctx)
{
    ctx.hooks.setLoader(WindowKey::ImageEditor, [](AppContext &c) -> QWidget * { return new fSglPicBox(c); });
    ctx.hooks.SaveDiagramImage = [](AppContext &, const std::string &name, const std::string &companion,
                                    const QImage &picture) { SaveDiagramImage(name, companion, picture); };
    ctx.hooks.ChordImageAction = [](AppContext &c, int16_t action) {
        LoadedImageEditor editor(c);
        ImageActionContext image{c.foundation, &c.ImageChordRecord, &editor,
                                 [](const std::string &name, const std::string &companion, const QImage &picture) {
                                     SaveDiagramImage(name, companion, picture);
                                 }};
        ChordImageAction(image, action, c.CurrentChordRecord);
    };
}

[[maybe_unused]] const bool wired = registerWiring("imaging", wireImaging);

} // namespace

} // namespace qx

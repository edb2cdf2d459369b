/*
 * Fills a toolbar from button specs: a spec without a tag becomes a separator, every other one an
 * action with its picture and tip that hands its tag to the click handler.
 */
#include "pages/toolbuttons.h"

#include "shell/pictures.h"

#include <QAction>
#include <QToolBar>

namespace qx {

std::map<std::string, QAction *> AddToolButtons(QToolBar *bar, std::initializer_list<ToolButtonSpec> buttons,
                                                const std::function<void(const std::string &tag)> &clicked)
{
    std::map<std::string, QAction *> out;
    for (const ToolButtonSpec &b : buttons) {
        if (!b.tag) {
            bar->addSeparator();
            continue;
        }
        QAction *a =
            bar->addAction(QIcon(QPixmap::fromImage(ProgramPicture(pictureName(b.pic)))), QString::fromLatin1(b.tip));
        a->setObjectName(QString::fromLatin1(b.tag));
        a->setToolTip(QString::fromLatin1(b.tip));
        const std::string tag = b.tag;
        QObject::connect(a, &QAction::triggered, bar, [clicked, tag] { clicked(tag); });
        // A repeated tag leaves only its last action in the map.
        out[tag] = a;
    }
    return out;
}

} // namespace qx

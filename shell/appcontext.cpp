/*
 * Implements the context's settings access and the loading of windows by name. It also resolves
 * the two windows the shell reaches directly: the chord diagram window and the main window's
 * panels.
 */
#include "shell/appcontext.h"
#include "shell/qxmain.h"
#include "shell/docking.h"

#include "foundation/errorlog.h"

namespace qx {

AppContext::AppContext(FoundationContext f) : foundation(std::move(f)) {}

std::unique_ptr<AppContext> AppContext::fromEnvironment()
{
    return std::make_unique<AppContext>(FoundationContext::fromEnvironment());
}

std::string AppContext::getSetting(const std::string &section, const std::string &key, const std::string &def) const
{
    // Every setting is read under the one application name kSettingsApp. Only the section and key
    // vary.
    return foundation.settings.get(kSettingsApp, section, key, def);
}

void AppContext::saveSetting(const std::string &section, const std::string &key, const std::string &value)
{
    foundation.settings.save(kSettingsApp, section, key, value);
}

QWidget *AppContext::loadWindow(const std::string &name)
{
    // The loader runs only when no window of that name is already in the list.
    if (QWidget *w = windows.find(name))
        return w;
    const auto it = hooks.loaders.find(name);
    // A name whose loader entry holds an empty function counts as having no loader.
    if (it == hooks.loaders.end() || !it->second)
        return nullptr;
    QWidget *w = it->second(*this);
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(QString::fromStdString(name));
    windows.add(w);
    KeepOnScreenWhenShown(w);
    return w;
}

ChordDiagramWindow *AppContext::chordDiagram() const
{
    // The result is null when the window is not loaded or is not a ChordDiagramWindow.
    return dynamic_cast<ChordDiagramWindow *>(window(WindowKey::ChordDiagram));
}

MainPanels *AppContext::mainPanels() const
{
    // The result is null until the main window is set on the context.
    return main ? main->panels.get() : nullptr;
}

} // namespace qx

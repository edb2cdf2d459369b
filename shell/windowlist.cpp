/*
 * Keeps the loaded windows as QPointer entries, so a window deleted elsewhere becomes null. Such a
 * window drops out of list(), and therefore out of count, first, find and contains, which all read
 * through list(). add marks windows for deletion on close, and unload closes, removes and deletes
 * them.
 */
#include "shell/windowlist.h"

#include <algorithm>

namespace qx {

std::string WindowName(const QWidget *window)
{
    return window ? window->objectName().toStdString() : std::string();
}

void LoadedWindows::add(QWidget *window, bool keepOnClose)
{
    // Null and duplicate windows are ignored, so a window's place in the order is that of its
    // first add.
    if (!window || contains(window))
        return;
    if (!keepOnClose)
        window->setAttribute(Qt::WA_DeleteOnClose, true);
    m_windows.emplace_back(window);
}

void LoadedWindows::remove(QWidget *window)
{
    // Entries whose window is already gone are purged at the same time.
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [&](const QPointer<QWidget> &p) { return p.isNull() || p == window; }),
                    m_windows.end());
}

std::vector<QWidget *> LoadedWindows::list() const
{
    std::vector<QWidget *> out;
    for (const auto &p : m_windows)
        if (p)
            out.push_back(p.data());
    return out;
}

QWidget *LoadedWindows::first() const
{
    const auto l = list();
    return l.empty() ? nullptr : l.front();
}

QWidget *LoadedWindows::find(const std::string &name) const
{
    // Names are compared exactly, and the earliest loaded match wins.
    for (QWidget *w : list())
        if (WindowName(w) == name)
            return w;
    return nullptr;
}

bool LoadedWindows::contains(const QWidget *window) const
{
    const auto l = list();
    return std::find(l.begin(), l.end(), window) != l.end();
}

bool LoadedWindows::unload(QWidget *window)
{
    if (!window)
        return false;
    // The guard shows whether close() has already deleted the window.
    const QPointer<QWidget> guard(window);
    // When close refuses, the window stays in the list.
    if (!window->close())
        return false;
    remove(window);
    // A window closed once already (a dialog's done() closes it) takes the
    // next close as done, with no close event and no delete on close.
    if (guard && guard->testAttribute(Qt::WA_DeleteOnClose)) {
        guard->setAttribute(Qt::WA_DeleteOnClose, false);
        guard->deleteLater();
    }
    return true;
}

} // namespace qx

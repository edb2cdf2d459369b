#include "shell/windowlist.h"

#include <algorithm>

namespace qx {

std::string WindowName(const QWidget *window)
{
    return window ? window->objectName().toStdString() : std::string();
}

void LoadedWindows::add(QWidget *window, bool keepOnClose)
{
    if (!window || contains(window))
        return;
    if (!keepOnClose)
        window->setAttribute(Qt::WA_DeleteOnClose, true);
    m_windows.emplace_back(window);
}

void LoadedWindows::remove(QWidget *window)
{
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
    if (!window->close())
        return false;
    remove(window);
    return true;
}

} // namespace qx

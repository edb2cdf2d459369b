// The loaded-window list: the program's loaded windows in load order, told
// apart by their internal names (the object name: "fQXMain", "fBook", ...).
// A window is loaded when it is created and entered here, and unloaded when
// it is closed (closing deletes it); a window that refuses to close stays.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

namespace qx {

class LoadedWindows {
public:
    // Enters a window at the end of the list (no effect when it is there).
    // Closing the window unloads it: it is deleted, unless it is the main
    // window (keepOnClose), which the exit ends the program with.
    void add(QWidget *window, bool keepOnClose = false);
    // Takes a window out of the list without closing it.
    void remove(QWidget *window);

    // The loaded windows in load order.
    std::vector<QWidget *> list() const;
    int count() const { return static_cast<int>(list().size()); }
    QWidget *first() const;
    // The first loaded window with that internal name (letter case counts).
    QWidget *find(const std::string &name) const;
    bool isLoaded(const std::string &name) const { return find(name) != nullptr; }
    bool contains(const QWidget *window) const;

    // Asks the window to close; true when it did (it has left the list).
    bool unload(QWidget *window);

private:
    std::vector<QPointer<QWidget>> m_windows;
};

// A window's internal name.
std::string WindowName(const QWidget *window);

} // namespace qx

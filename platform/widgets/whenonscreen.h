// Work that waits for a window to be on the screen: the start's background
// work (the synthesizer, the library check, the update check) begins once
// the main window has been drawn, so that it does not compete with it.
#pragma once

#include <functional>

class QWidget;

namespace qx {

// Runs `work` once on the UI thread, after the window's first expose has
// been handled (its first picture is on the screen). A window that is not
// exposed within `latestMs` (minimised, covered, no window system) runs it
// then all the same; a window gone before either runs nothing.
// Call it after show().
void WhenOnScreen(QWidget *window, std::function<void()> work, int latestMs = 2000);

} // namespace qx

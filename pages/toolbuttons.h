// A toolbar of picture buttons, each with a tool tip and a tag that a click
// hands on (the chord page window and its print preview).
#pragma once

#include "resources/picturenames.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

class QAction;
class QToolBar;

namespace qx {

struct ToolButtonSpec {
    Pic pic;
    const char *tip; // no tip and no tag: a separator
    const char *tag;
};

// The buttons by tag.
std::map<std::string, QAction *> AddToolButtons(QToolBar *bar, std::initializer_list<ToolButtonSpec> buttons,
                                                const std::function<void(const std::string &tag)> &clicked);

} // namespace qx

// The program's start routine: screen check, partner branding, the start-up
// window, the update check, the data folders, the version in the settings
// store, and the main window, whose load builds everything else.
#pragma once

#include <string>

namespace qx {

struct AppContext;

// "4.3.175 " and the suffix: the version text recorded in the settings.
std::string VersionSettingText(int major, int minor, int revision, const std::string &suffix);

// Runs the start sequence. Returns with the main window shown, unless the
// update check ended the program (then ctx.shell.Exiting is set).
void Main(AppContext &ctx);

} // namespace qx

// The program's start routine: screen check, partner branding, the start-up
// window, the data folders, the version in the settings store, and the main
// window, whose load builds everything else; then, once the main window is
// on the screen, the background work (StartBackgroundWork).
#pragma once

#include <string>

namespace qx {

struct AppContext;

// The verdicts on the instrument libraries kept across runs.
inline constexpr char kLibraryVerdictPath[] = "\\dat\\libraries.verified";

// "4.3.175 " and the suffix: the version text recorded in the settings.
std::string VersionSettingText(int major, int minor, int revision, const std::string &suffix);

// Runs the start sequence. Returns with the main window shown; the
// background work then runs from the event loop once it is on the screen.
void Main(AppContext &ctx);

// What the main window does not need: the synthesizer's start, the check of
// every instrument library on a worker, and the silent update check.
void StartBackgroundWork(AppContext &ctx);

// The start's silent update check and the removal of the updater package it
// names in "\tmp". An installed update ends the program through the main
// window's orderly exit.
void RunStartUpdateCheck(AppContext &ctx);

} // namespace qx

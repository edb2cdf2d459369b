// Starting the programs an update answer names: never through a shell,
// with an argument list of their own (none).
#pragma once

#include <filesystem>

namespace qx::online {

// Gives the file's owner the right to run it; false when that fails.
bool MakeExecutableForOwner(const std::filesystem::path &file);

// Starts the program and waits, in an event loop, until it ends or the
// limit (seconds; 0 none) passes; a program still running then goes on
// alone. Always 0; returns at once when the program cannot be started.
int RunAndWait(const std::filesystem::path &program, int limitSeconds);

// Starts the program on its own; true once it started.
bool StartDetached(const std::filesystem::path &program);

} // namespace qx::online

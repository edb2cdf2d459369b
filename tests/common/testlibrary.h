// The resource library the loader tests use, copied into a folder under a
// program's library name with its entry in that folder's list of libraries.
// The entry is the one the build wrote for the test library, so the copy
// passes the loader's check exactly as a built library does.
#pragma once

#include "tests/common/testsupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qx::test {

inline std::filesystem::path testLibrary()
{
    return std::filesystem::path(QX_TEST_BINARY_DIR) / "reslib" / "qxidftest.dll";
}

// "<size> <sha256>" of the test library as the build listed it.
inline std::string testLibraryEntry()
{
    std::istringstream in(readFile(testLibrary().parent_path() / "libraries.manifest"));
    std::string name, size, hash;
    while (in >> name >> size >> hash)
        if (name == "qxidftest.dll")
            return size + " " + hash;
    return std::string();
}

// Adds a line to the list of libraries in folder.
inline void listLibrary(const std::filesystem::path &folder, const std::string &line)
{
    std::ofstream(folder / "libraries.manifest", std::ios::app) << line << "\n";
}

// Copies the test library to folder/name and lists it there.
inline std::filesystem::path installTestLibrary(const std::filesystem::path &folder, const std::string &name)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / name;
    std::filesystem::copy_file(testLibrary(), target, std::filesystem::copy_options::overwrite_existing);
    listLibrary(folder, name + " " + testLibraryEntry());
    return target;
}

} // namespace qx::test

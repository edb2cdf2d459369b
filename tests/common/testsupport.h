// Helpers shared by the tests.
#pragma once

#include "platform/folders.h"

#include <QTemporaryDir>
#include <filesystem>
#include <string>

namespace qx::test {

// The names of the program and user folders inside the temporary folder
// (UTF-8, as the file system spells them): a player's folders may have any.
struct FolderNames {
    std::string program = "program";
    std::string user = "user";
};

// A temporary program folder and user folder, removed at the end.
class TempFolders {
public:
    explicit TempFolders(const FolderNames &names = {});
    const std::filesystem::path &program() const { return m_program; }
    const std::filesystem::path &user() const { return m_user; }
    Folders folders() const { return Folders(m_program, m_user); }
    // Writes a file (creating folders) under the program or user folder.
    std::filesystem::path writeProgramFile(const std::string &relative, const std::string &bytes) const;
    std::filesystem::path writeUserFile(const std::string &relative, const std::string &bytes) const;

private:
    QTemporaryDir m_dir;
    std::filesystem::path m_program;
    std::filesystem::path m_user;
};

std::filesystem::path writeFile(const std::filesystem::path &path, const std::string &bytes);
std::string readFile(const std::filesystem::path &path);

} // namespace qx::test

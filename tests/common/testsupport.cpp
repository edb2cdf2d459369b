/*
 * Builds a temporary program folder and user folder under one QTemporaryDir, and writes or reads
 * whole files as raw bytes. Only the program folder exists from the start; writing a user file
 * creates the folders it needs.
 */
#include "tests/common/testsupport.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qx::test {

TempFolders::TempFolders(const FolderNames &names)
{
    // An invalid temporary folder throws here, so no test runs with an empty base path.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    const fs::path base = m_dir.path().toStdString();
    m_program = base / names.program;
    m_user = base / names.user;
    fs::create_directories(m_program);
}

fs::path writeFile(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    // Binary and truncating, so the file holds exactly the given bytes with no newline
    // translation, and readFile reads them back the same way.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

fs::path TempFolders::writeProgramFile(const std::string &relative, const std::string &bytes) const
{
    return writeFile(m_program / relative, bytes);
}

fs::path TempFolders::writeUserFile(const std::string &relative, const std::string &bytes) const
{
    return writeFile(m_user / relative, bytes);
}

} // namespace qx::test

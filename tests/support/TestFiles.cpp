/*
 * Gives tests a private folder and plain helpers to read, write and list files in it.
 */
#include "TestFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace OmbrelicTest
{

TempDir::TempDir()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ombrelic-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string holds the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken write access away from the folder, which would stop the removal.
    // Errors go to a code because a destructor must not throw.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string Fixture(const std::string& name)
{
    return std::string(OMBRELIC_FIXTURES_DIR) + "/" + name;
}

std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, with no error raised.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace OmbrelicTest

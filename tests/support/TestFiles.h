#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace OmbrelicTest
{

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

// Path of a file under tests/fixtures.
std::string Fixture(const std::string& name);

std::string ReadBytes(const std::string& path);

// The names of the entries of a folder (temporary files included), to see exactly what was written.
std::set<std::string> NamesIn(const std::filesystem::path& folder);
void WriteBytes(const std::string& path, const std::string& bytes);

} // namespace OmbrelicTest

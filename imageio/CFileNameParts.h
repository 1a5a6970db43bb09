#pragma once

#include <string>

namespace Ombrelic
{

// Splits a path into drive, folder, title and extension, with '/' as the separator. There are
// no drive letters here, so the drive part is always empty; a path without any '/' (a bare file
// name, as a shell passes `*.jpg`) has an empty folder.
//   "/photos/trip.beach.jpg" -> folder "/photos/", title "trip.beach", extension ".jpg"
//   "trip.jpg"               -> folder "", title "trip", extension ".jpg"
//   "/photos/.hidden"        -> title ".hidden", no extension (a leading dot is no extension)
// Blanks around the path are dropped first.
class CFileNameParts
{
  public:
    explicit CFileNameParts(const std::string& path);

    const std::string& Drive() const { return m_strDrive; }
    const std::string& Folder() const { return m_strFolder; } // up to and including the last '/'
    const std::string& Title() const { return m_strTitle; }
    const std::string& Extension() const { return m_strExtension; } // with its dot

  private:
    std::string m_strDrive;
    std::string m_strFolder;
    std::string m_strTitle;
    std::string m_strExtension;
};

} // namespace Ombrelic

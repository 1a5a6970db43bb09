#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Ombrelic
{

// Paths as users hand them, folders among them, turned into the files to list: a folder stands
// for the JPEG and PNG files (by extension, any case: .jpg, .jpeg, .png) in it and its
// subfolders, sorted by path; a symbolic link inside a folder is not followed (a named folder
// that is a link is, since the user named it); hidden files and folders (".name") and folders
// that cannot be read are passed over. Any
// other path stays as it is, in its place, for the add checks to take or report. At most
// `limit` files come out; `truncated` says that more were there.
struct PictureFileList {
    std::vector<std::string> files;
    bool truncated = false;
};
PictureFileList ExpandPictureFolders(const std::vector<std::string>& paths, std::size_t limit);

// Whether the name ends in .jpg, .jpeg or .png, in any case.
bool HasPictureExtension(const std::string& path);

// The bound the pages use: a dropped home folder must not list a hundred thousand photos.
inline constexpr std::size_t kMaxFolderPictures = 10000;

} // namespace Ombrelic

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
// `limit` files come out; `truncated` says that more were there. `subfolders[i]` is the folder
// of files[i] relative to the folder it was found in ("a/b" for DIR/a/b/x.jpg given as DIR),
// empty for a file at a named folder's top and for a path given as it is.
struct PictureFileList {
    std::vector<std::string> files;
    std::vector<std::string> subfolders;
    bool truncated = false;
};
PictureFileList ExpandPictureFolders(const std::vector<std::string>& paths, std::size_t limit);

// Whether the name ends in .jpg, .jpeg or .png, in any case.
bool HasPictureExtension(const std::string& path);

// The bound the pages use: a dropped home folder must not list a hundred thousand photos.
inline constexpr std::size_t kMaxFolderPictures = 10000;

} // namespace Ombrelic

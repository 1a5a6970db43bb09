#include "imageio/PictureFolders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

namespace Ombrelic
{

namespace
{

// A found file: its path and its folder relative to the named one.
using FoundFile = std::pair<std::string, std::string>;

// The folder of `file` relative to `folder`, which holds it; empty at its top.
std::string RelativeFolder(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const std::filesystem::path relative =
        file.parent_path().lexically_normal().lexically_relative(folder.lexically_normal());
    std::string text = relative.string();
    while (text.ends_with('/'))
        text.pop_back();
    return text == "." ? std::string() : text;
}

// The pictures under one folder, sorted, at most `room` of them (and whether there were more).
bool ListFolder(const std::filesystem::path& folder, std::size_t room, PictureFileList& out)
{
    std::vector<FoundFile> found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    const std::filesystem::recursive_directory_iterator end;
    bool more = false;
    for (; !error && walk != end; walk.increment(error)) {
        // Hidden files and folders (thumbnail caches, a trash) are no one's photos.
        if (walk->path().filename().string().starts_with('.')) {
            std::error_code kindError;
            if (walk->is_directory(kindError))
                walk.disable_recursion_pending();
            continue;
        }
        std::error_code statusError;
        // The entry itself, not what a link points to: links are not followed.
        const std::filesystem::file_status status = walk->symlink_status(statusError);
        if (statusError || !std::filesystem::is_regular_file(status))
            continue;
        const std::string path = walk->path().string();
        if (!HasPictureExtension(path))
            continue;
        found.emplace_back(path, RelativeFolder(folder, walk->path()));
        // Sorting wants them all, but a tree with far more pictures than there is room for is not
        // walked to its end: the files then come from the part walked.
        if (found.size() > room + kMaxFolderPictures) {
            more = true;
            break;
        }
    }
    std::sort(found.begin(), found.end());
    if (found.size() > room) {
        found.resize(room);
        more = true;
    }
    for (FoundFile& file : found) {
        out.files.push_back(std::move(file.first));
        out.subfolders.push_back(std::move(file.second));
    }
    return more;
}

} // namespace

bool HasPictureExtension(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    std::string lower;
    for (const char c : extension)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower == ".jpg" || lower == ".jpeg" || lower == ".png";
}

PictureFileList ExpandPictureFolders(const std::vector<std::string>& paths, std::size_t limit)
{
    PictureFileList list;
    for (const std::string& path : paths) {
        if (list.files.size() >= limit) {
            list.truncated = true;
            break;
        }
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            list.files.push_back(path);
            list.subfolders.emplace_back();
            continue;
        }
        if (ListFolder(path, limit - list.files.size(), list))
            list.truncated = true;
    }
    return list;
}

} // namespace Ombrelic

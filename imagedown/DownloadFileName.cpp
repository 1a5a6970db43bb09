/*
 * Builds a download's name from keyword, kind and id, then cleans it and adds an extension that
 * depends on the address alone.
 */
#include "imagedown/DownloadFileName.h"

#include "imagedown/ImageTypeFromUrl.h"

namespace Ombrelic
{

std::string MakeDownloadName(DownloadKind kind, const std::string& keyword, std::int32_t nId)
{
    return keyword + (kind == DownloadKind::Web ? "_Web_" : "_Full_") + std::to_string(nId);
}

std::string DownloadExtension(const std::string& url)
{
    return ImageTypeFromUrl(url) == kImageTypePng ? ".png" : ".jpg";
}

std::optional<std::string> DownloadFileName(const std::string& name, const std::string& url)
{
    // An empty name ends here too, as the search finds nothing in it.
    if (name.find_first_not_of('.') == std::string::npos)
        return std::nullopt;
    std::string safe = name;
    for (char& c : safe) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    // A name that begins with a dot is hidden: the user would never find the file.
    for (std::size_t i = 0; i < safe.size() && safe[i] == '.'; ++i)
        safe[i] = '_';
    return safe + DownloadExtension(url);
}

} // namespace Ombrelic

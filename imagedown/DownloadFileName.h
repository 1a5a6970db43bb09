#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Ombrelic
{

enum class DownloadKind { Web, Full };

// "%s_Web_%d" or "%s_Full_%d": the keyword of the last search command as typed, and the hit's
// id.
std::string MakeDownloadName(DownloadKind kind, const std::string& keyword, std::int32_t nId);

// ".png" when the address names a PNG (ImageTypeFromUrl gives 4), ".jpg" for every other
// address, a GIF or one without a known extension included.
std::string DownloadExtension(const std::string& url);

// The file name for a download name and its address's extension. Characters that a file name
// here cannot hold ("/", NUL and the other control characters) become "_", so the name never
// reaches into another folder, and its leading dots become "_" too, so that the file is never
// hidden; a name that is empty or made only of dots is refused.
// "sky/../x" -> "sky_.._x.jpg", "../x" -> "___x.jpg".
std::optional<std::string> DownloadFileName(const std::string& name, const std::string& url);

} // namespace Ombrelic

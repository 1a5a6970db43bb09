#pragma once

#include <cstdint>
#include <string>

namespace Ombrelic
{

// One hit of a search answer, as the result list and the downloads use it. A member the
// answer leaves out, or sends as another JSON type, reads as 0 or as the empty text.
struct _IMAGEDOWN {
    std::int32_t nId = 0;          // "id": the number in the names of downloaded files
    std::string strLargeImageURL;  // "largeImageURL": the full-size download
    std::int32_t nImageWidth = 0;  // "imageWidth"
    std::int32_t nImageHeight = 0; // "imageHeight"
    std::int32_t nImageSize = 0;   // "imageSize", bytes
    std::string strWebformatURL;   // "webformatURL": the web-size download, 640 pixels wide
};

} // namespace Ombrelic

// Addresses from a search answer: any text gives one of the known codes, a format for the
// decoder and the extension of a download.

#include <string>

#include "imagedown/DownloadFileName.h"
#include "imagedown/ImageTypeFromUrl.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const int code = Ombrelic::ImageTypeFromUrl(url);
    FUZZ_CHECK(code >= Ombrelic::kImageTypeUnknown && code <= Ombrelic::kImageTypeRas);
    Ombrelic::FreeImageFormatOfImageType(code);
    const std::string extension = Ombrelic::DownloadExtension(url);
    FUZZ_CHECK(extension == ".jpg" || extension == ".png");
    return 0;
}

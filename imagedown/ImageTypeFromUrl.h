#pragma once

#include <string>

#include <FreeImage.h>

namespace Ombrelic
{

// Format codes of a picture by its address, in the numbering the search page has always used.
enum ImageTypeCode : int {
    kImageTypeUnknown = 0,
    kImageTypeBmp = 1,
    kImageTypeGif = 2,
    kImageTypeJpg = 3,
    kImageTypePng = 4,
    kImageTypeIco = 5,
    kImageTypeTif = 6,
    kImageTypeTga = 7,
    kImageTypePcx = 8,
    kImageTypeWbmp = 9,
    kImageTypeWmf = 10,
    kImageTypeJp2 = 11,
    kImageTypeJpc = 12,
    kImageTypePgx = 13,
    kImageTypePnm = 14,
    kImageTypeRas = 15,
};

// The code of the address's extension: its last four characters are compared first ("jpeg",
// "tiff", "wbmp"), then its last three, regardless of case; an address of three characters
// or fewer is compared whole. Anything else, an address with a query after the extension
// included, is 0.
int ImageTypeFromUrl(const std::string& url);

// The FreeImage format the decoder is given for a code; FIF_UNKNOWN where one code stands for
// several of FreeImage's formats (pnm) or for none (wmf, pgx, 0): the decoder then tells the
// format from the bytes.
FREE_IMAGE_FORMAT FreeImageFormatOfImageType(int code);

} // namespace Ombrelic

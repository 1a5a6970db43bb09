/*
 * Tells a picture's format from the last letters of its address and translates it into FreeImage's
 * constant. ImageTypeFromUrl compares a lower-cased tail of four and then of three characters with
 * two tables, and the first match decides. FreeImageFormatOfImageType maps the resulting code,
 * with FIF_UNKNOWN for codes it does not list.
 */
#include "imagedown/ImageTypeFromUrl.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Ombrelic
{

namespace
{

struct Extension {
    std::string_view text;
    int code;
};

// Entries must be in lower case, since the tail they are compared with has been lowered.
constexpr Extension kFourLetters[] = {
    {"jpeg", kImageTypeJpg}, {"tiff", kImageTypeTif}, {"wbmp", kImageTypeWbmp}};

constexpr Extension kThreeLetters[] = {
    {"bmp", kImageTypeBmp}, {"gif", kImageTypeGif}, {"jpg", kImageTypeJpg}, {"png", kImageTypePng},
    {"ico", kImageTypeIco}, {"tif", kImageTypeTif}, {"tga", kImageTypeTga}, {"pcx", kImageTypePcx},
    {"wmf", kImageTypeWmf}, {"emf", kImageTypeWmf}, {"j2k", kImageTypeJp2}, {"jp2", kImageTypeJp2},
    {"j2c", kImageTypeJpc}, {"jpc", kImageTypeJpc}, {"pgx", kImageTypePgx}, {"pnm", kImageTypePnm},
    {"pgm", kImageTypePnm}, {"ppm", kImageTypePnm}, {"ras", kImageTypeRas}};

std::string LowerTail(const std::string& url, std::size_t count)
{
    std::string tail = url.size() > count ? url.substr(url.size() - count) : url;
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127, hence the unsigned char.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail;
}

template <std::size_t N> int Find(const Extension (&table)[N], const std::string& tail)
{
    for (const Extension& extension : table) {
        if (extension.text == tail)
            return extension.code;
    }
    return kImageTypeUnknown;
}

} // namespace

int ImageTypeFromUrl(const std::string& url)
{
    // The longer tail goes first because "wbmp" ends in "bmp" and would otherwise be taken for
    // kImageTypeBmp. For "a.PNG" the tail ".png" matches nothing here, and "png" below gives
    // kImageTypePng.
    if (const int code = Find(kFourLetters, LowerTail(url, 4)); code != kImageTypeUnknown)
        return code;
    return Find(kThreeLetters, LowerTail(url, 3));
}

FREE_IMAGE_FORMAT FreeImageFormatOfImageType(int code)
{
    switch (code) {
    case kImageTypeBmp:
        return FIF_BMP;
    case kImageTypeGif:
        return FIF_GIF;
    case kImageTypeJpg:
        return FIF_JPEG;
    case kImageTypePng:
        return FIF_PNG;
    case kImageTypeIco:
        return FIF_ICO;
    case kImageTypeTif:
        return FIF_TIFF;
    case kImageTypeTga:
        return FIF_TARGA;
    case kImageTypePcx:
        return FIF_PCX;
    case kImageTypeWbmp:
        return FIF_WBMP;
    case kImageTypeJp2:
        return FIF_JP2;
    case kImageTypeJpc:
        return FIF_J2K;
    case kImageTypeRas:
        return FIF_RAS;
    default:
        return FIF_UNKNOWN;
    }
}

} // namespace Ombrelic

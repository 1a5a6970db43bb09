#include "SaveCleanImage.h"

#include "model/SaveBitmapFile.h"

namespace Ombrelic
{

bool SaveCleanImage(FIBITMAP* bitmap, const std::string& strOutputName)
{
    if (bitmap == nullptr)
        return false;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(strOutputName.c_str());
    if (format == FIF_UNKNOWN)
        return false;
    if (!FreeImage_FIFSupportsWriting(format))
        return false;
    // Ordinary bitmaps are checked by their depth; 16-bit grey and 48- and 64-bit colour by their
    // type, which the PNG writer takes although no ordinary depth of that size is its.
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    if (type == FIT_BITMAP
            ? !FreeImage_FIFSupportsExportBPP(format, static_cast<int>(FreeImage_GetBPP(bitmap)))
            : !FreeImage_FIFSupportsExportType(format, type))
        return false;
    return SaveBitmapFile(format, bitmap, strOutputName, 0);
}

} // namespace Ombrelic

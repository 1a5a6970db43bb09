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
    if (!FreeImage_FIFSupportsExportBPP(format, static_cast<int>(FreeImage_GetBPP(bitmap))))
        return false;
    return SaveBitmapFile(format, bitmap, strOutputName, 0);
}

} // namespace Ombrelic

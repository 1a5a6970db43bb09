#include "SaveCleanImage.h"

#include <cstring>

#include "model/SaveBitmapFile.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic
{

namespace
{

// The format a cleaned copy named strOutputName is written in, or FIF_UNKNOWN when it cannot be.
FREE_IMAGE_FORMAT CleanImageFormat(FIBITMAP* bitmap, const std::string& strOutputName)
{
    if (bitmap == nullptr)
        return FIF_UNKNOWN;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(strOutputName.c_str());
    if (format == FIF_UNKNOWN)
        return FIF_UNKNOWN;
    if (!FreeImage_FIFSupportsWriting(format))
        return FIF_UNKNOWN;
    // Ordinary bitmaps are checked by their depth; 16-bit grey and 48- and 64-bit colour by their
    // type, which the PNG writer takes although no ordinary depth of that size is its.
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap);
    if (type == FIT_BITMAP
            ? !FreeImage_FIFSupportsExportBPP(format, static_cast<int>(FreeImage_GetBPP(bitmap)))
            : !FreeImage_FIFSupportsExportType(format, type))
        return FIF_UNKNOWN;
    return format;
}

} // namespace

bool SaveCleanImage(FIBITMAP* bitmap, const std::string& strOutputName)
{
    const FREE_IMAGE_FORMAT format = CleanImageFormat(bitmap, strOutputName);
    return format != FIF_UNKNOWN && SaveBitmapFile(format, bitmap, strOutputName, 0);
}

PublishedCopy SaveCleanImage(FIBITMAP* bitmap, const ChosenName& chosen,
                             const ChooseCopyName& choose)
{
    PublishedCopy result;
    result.path = chosen.path;
    if (!chosen) {
        result.reason = chosen.reason;
        return result;
    }
    TemporaryOutputFile file = TemporaryOutputFile::Beside(chosen.path);
    if (!WriteCleanImage(file, bitmap, chosen.path)) {
        // The system's text where a system call failed (a full disk, a read-only folder, no
        // permission); else the encoder refused the name's format for this picture.
        result.reason = file.Error() != 0
                            ? std::strerror(file.Error())
                            : "its extension names no picture format that can be written with "
                              "this picture's depth";
        return result;
    }
    return PublishCopy(file, chosen, choose);
}

bool WriteCleanImage(TemporaryOutputFile& file, FIBITMAP* bitmap, const std::string& strOutputName)
{
    const FREE_IMAGE_FORMAT format = CleanImageFormat(bitmap, strOutputName);
    return format != FIF_UNKNOWN && WriteBitmapTo(file, format, bitmap, 0);
}

} // namespace Ombrelic

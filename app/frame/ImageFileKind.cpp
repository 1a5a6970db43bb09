#include "app/frame/ImageFileKind.h"

#include <filesystem>
#include <system_error>

#include <FreeImage.h>

bool IsJpegOrPngFile(const std::string& path)
{
    // Only a regular file is looked into: reading a pipe dropped by mistake would block.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(path.c_str());
    return format == FIF_JPEG || format == FIF_PNG;
}

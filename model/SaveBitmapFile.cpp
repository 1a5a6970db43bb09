#include "SaveBitmapFile.h"

#include <string_view>

#include "model/FreeImageBitmap.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic
{

namespace
{

// The encoded file in a memory stream of FreeImage's (which may seek, as some encoders do), or
// null when the encoder fails.
FreeImageMemory Encode(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags)
{
    FreeImageMemory memory(FreeImage_OpenMemory());
    if (!memory || FreeImage_SaveToMemory(format, bitmap, memory.get(), flags) == FALSE)
        return nullptr;
    return memory;
}

} // namespace

bool WriteBitmapTo(TemporaryOutputFile& file, FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags)
{
    if (bitmap == nullptr || !file.IsOpen())
        return false;
    const FreeImageMemory encoded = Encode(format, bitmap, flags);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!encoded || FreeImage_AcquireMemory(encoded.get(), &data, &size) == FALSE)
        return false;
    return file.Write(std::string_view(reinterpret_cast<const char*>(data), size));
}

bool SaveBitmapFile(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const std::string& path, int flags)
{
    if (bitmap == nullptr || path.empty())
        return false;
    TemporaryOutputFile file = TemporaryOutputFile::Beside(path);
    return WriteBitmapTo(file, format, bitmap, flags) && file.Commit(path);
}

} // namespace Ombrelic

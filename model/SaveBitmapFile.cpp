/*
 * Encodes a FreeImage bitmap into memory and hands the finished bytes to a temporary file, which
 * SaveBitmapFile then commits to the target path.
 */
#include "SaveBitmapFile.h"

#include "model/EncoderStream.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic
{

bool WriteBitmapTo(TemporaryOutputFile& file, FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, int flags)
{
    if (bitmap == nullptr || !file.IsOpen())
        return false;
    // Encoded in memory first: some encoders seek back in what they wrote.
    StringEncoderStream encoded;
    if (!FreeImage_SaveToHandle(format, bitmap, &encoded.Io(), encoded.Handle(), flags) ||
        encoded.Failed())
        return false;
    return file.Write(encoded.Take());
}

bool SaveBitmapFile(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const std::string& path, int flags)
{
    if (bitmap == nullptr || path.empty())
        return false;
    TemporaryOutputFile file = TemporaryOutputFile::Beside(path);
    // The && keeps Commit from running after a failed encode or write, which would put an
    // incomplete file over `path`.
    return WriteBitmapTo(file, format, bitmap, flags) && file.Commit(path);
}

} // namespace Ombrelic

#include "SaveCleanImage.h"

#include <cstring>
#include <mutex>

#include "model/EncoderStream.h"
#include "model/FreeImageBitmap.h"
#include "model/SaveBitmapFile.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic
{

namespace
{

// `format` when it can be written with the bitmap's depth, else FIF_UNKNOWN.
FREE_IMAGE_FORMAT WritableFormat(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format)
{
    if (bitmap == nullptr || format == FIF_UNKNOWN)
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

// The format a cleaned copy named strOutputName is written in, or FIF_UNKNOWN when it cannot be.
FREE_IMAGE_FORMAT CleanImageFormat(FIBITMAP* bitmap, const std::string& strOutputName)
{
    return bitmap == nullptr ? FIF_UNKNOWN
                             : WritableFormat(bitmap, CleanCopyFormatOfName(strOutputName));
}

// The folder of a copy's name, as TemporaryOutputFile::Beside takes it.
std::string FolderOf(const std::string& strFormatName)
{
    const auto slash = strFormatName.rfind('/');
    return slash == std::string::npos ? std::string(".") : strFormatName.substr(0, slash + 1);
}

constexpr const char* kNoWritableFormat =
    "its extension names no picture format that can be written with this picture's depth";

// The system's text where a system call failed (a full disk, a read-only folder, no permission);
// else the encoder refused the name's format for this picture.
std::string EncodeFailure(const TemporaryOutputFile& file)
{
    return file.Error() != 0 ? std::strerror(file.Error()) : kNoWritableFormat;
}

} // namespace

FREE_IMAGE_FORMAT CleanCopyFormatOfName(const std::string& strOutputName)
{
    // The library splits its extension lists with strtok, whose state all threads share: one
    // look-up at a time, as copies are encoded on several threads.
    static std::mutex lookUp;
    const std::lock_guard lock(lookUp);
    return FreeImage_GetFIFFromFilename(strOutputName.c_str());
}

namespace
{

std::optional<std::string> EncodedBytes(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format)
{
    StringEncoderStream stream;
    if (!EncodeCleanImageTo(bitmap, format, stream.Io(), stream.Handle()) || stream.Failed())
        return std::nullopt;
    return stream.Take();
}

} // namespace

std::optional<std::string> EncodeCleanImageBytes(FreeImageBitmap bitmap, FREE_IMAGE_FORMAT format)
{
    return EncodedBytes(bitmap.get(), format);
}

bool EncodeCleanImageTo(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, FreeImageIO& io,
                        fi_handle handle)
{
    format = WritableFormat(bitmap, format);
    return format != FIF_UNKNOWN && FreeImage_SaveToHandle(format, bitmap, &io, handle, 0);
}

bool SaveCleanImage(FIBITMAP* bitmap, const std::string& strOutputName)
{
    const FREE_IMAGE_FORMAT format = CleanImageFormat(bitmap, strOutputName);
    return format != FIF_UNKNOWN && SaveBitmapFile(format, bitmap, strOutputName, 0);
}

PublishedCopy SaveCleanImage(FIBITMAP* bitmap, const ChosenName& chosen,
                             const ChooseCopyName& choose)
{
    // A name that is refused costs no encoding.
    if (!chosen)
        return PublishedCopy{false, chosen.path, chosen.reason};
    EncodedCleanImage encoded = EncodeCleanImage(bitmap, chosen.path);
    return PlaceCleanImage(encoded, chosen, choose);
}

EncodedCleanImage EncodeCleanImage(FIBITMAP* bitmap, const std::string& strFormatName)
{
    return WriteEncodedCleanImage(strFormatName.empty()
                                      ? std::nullopt
                                      : EncodedBytes(bitmap, CleanCopyFormatOfName(strFormatName)),
                                  strFormatName);
}

EncodedCleanImage WriteEncodedCleanImage(const std::optional<std::string>& bytes,
                                         const std::string& strFormatName)
{
    EncodedCleanImage encoded;
    if (strFormatName.empty()) {
        encoded.reason = kNoWritableFormat;
        return encoded;
    }
    // Made first, as EncodeCleanImage makes it: a folder that takes no file says so before the
    // encoder's refusal does.
    auto file = std::make_unique<TemporaryOutputFile>(FolderOf(strFormatName));
    if (bytes && file->Write(*bytes) && file->FlushToDisk())
        encoded.file = std::move(file);
    else
        encoded.reason = EncodeFailure(*file);
    return encoded;
}

PublishedCopy PlaceCleanImage(EncodedCleanImage& encoded, const ChosenName& chosen,
                              const ChooseCopyName& choose)
{
    PublishedCopy result;
    result.path = chosen.path;
    if (!chosen) {
        result.reason = chosen.reason;
        return result;
    }
    if (!encoded.file) {
        result.reason = encoded.reason;
        return result;
    }
    return PublishCopy(*encoded.file, chosen, choose);
}

} // namespace Ombrelic

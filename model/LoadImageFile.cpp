#include "LoadImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <memory>
#include <optional>

#include "model/JpegCompleteness.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

namespace
{

// A read-only FreeImage stream over the bytes, positioned at their start. FreeImage takes a
// non-const pointer but only reads through a stream opened with data.
FreeImageMemory OpenMemory(std::string& bytes)
{
    return FreeImageMemory(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()),
                                                static_cast<DWORD>(bytes.size())));
}

FreeImageBitmap Decode(FREE_IMAGE_FORMAT format, std::string& bytes, int flags)
{
    const FreeImageMemory memory = OpenMemory(bytes);
    if (!memory)
        return nullptr;
    return FreeImageBitmap(FreeImage_LoadFromMemory(format, memory.get(), flags));
}

// The scale FreeImage reads a JPEG at when asked for `side` pixels: the largest of 8, 4 and 2
// that the longer side divided by `side` reaches, else 1.
std::uint64_t JpegReduction(std::uint64_t width, std::uint64_t height, unsigned side)
{
    const std::uint64_t longer = width > height ? width : height;
    for (const std::uint64_t reduction : {8u, 4u, 2u}) {
        if (longer >= reduction * side)
            return reduction;
    }
    return 1;
}

// Reads only the header and checks the size the decode would allocate: within the decode bound,
// and for a preview (`side` > 0) within the preview bound at the scale it is read at. The load
// flags for the decode, or nothing when it is refused.
std::optional<int> CheckedLoadFlags(FREE_IMAGE_FORMAT format, std::string& bytes, unsigned side)
{
    const FreeImageBitmap header = Decode(format, bytes, FIF_LOAD_NOPIXELS);
    if (!header)
        return std::nullopt;
    const std::uint64_t width = FreeImage_GetWidth(header.get());
    const std::uint64_t height = FreeImage_GetHeight(header.get());
    if (!FitsDecodeBound(width, height, FreeImage_GetBPP(header.get())))
        return std::nullopt;
    if (side == 0)
        return 0;
    const std::uint64_t reduction = format == FIF_JPEG ? JpegReduction(width, height, side) : 1;
    const std::uint64_t pixels =
        ((width + reduction - 1) / reduction) * ((height + reduction - 1) / reduction);
    if (pixels > kMaxPreviewPixels)
        return std::nullopt;
    // The JPEG reader takes the wanted size in the upper half of its flags.
    return format == FIF_JPEG ? static_cast<int>(side << 16) : 0;
}

FreeImageBitmap DecodeChecked(std::string& bytes, unsigned side, bool factsOnly = false)
{
    if (bytes.empty())
        return nullptr;
    // The pages list JPEG and PNG only, known by their contents whatever the name says. Other
    // formats are refused even when FreeImage reads them: a TIFF or BMP under a .jpg name would
    // reach metadata readers the pages are not built for.
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    if (const FreeImageMemory memory = OpenMemory(bytes))
        format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format != FIF_JPEG && format != FIF_PNG)
        return nullptr;

    const std::optional<int> flags = CheckedLoadFlags(format, bytes, side);
    if (!flags)
        return nullptr;
    if (format == FIF_JPEG && !IsCompleteJpeg(bytes))
        return nullptr;
    if (factsOnly && format == FIF_JPEG)
        return Decode(format, bytes, FIF_LOAD_NOPIXELS);
    FreeImageBitmap bitmap = Decode(format, bytes, *flags);
    // Should the reader ever scale otherwise than its header promised, the bound still holds.
    if (bitmap && side != 0 &&
        std::uint64_t{FreeImage_GetWidth(bitmap.get())} * FreeImage_GetHeight(bitmap.get()) >
            kMaxPreviewPixels)
        return nullptr;
    return bitmap;
}

} // namespace

int OpenPictureFile(const std::string& path)
{
    // O_NONBLOCK keeps open() from waiting for a writer when the path names a pipe.
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {
    };
    if (!file || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return file.release();
}

std::uint64_t LinePitch(std::uint64_t width, std::uint64_t bpp)
{
    return ((width * bpp + 7) / 8 + 3) & ~std::uint64_t{3};
}

bool FitsDecodeBound(std::uint64_t width, std::uint64_t height, std::uint64_t bpp)
{
    // Widths, heights and depths FreeImage reports stay far below 2^32, so the pitch cannot
    // overflow; the bound is divided rather than the pitch multiplied.
    if (width == 0 || height == 0 || bpp == 0 || width > UINT32_MAX || bpp > 128)
        return false;
    return LinePitch(width, bpp) <= kMaxImageBytes / height;
}

std::optional<std::string> ReadWholeFile(int fd)
{
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
        return std::nullopt;
    return ReadFileStart(fd, static_cast<std::uint64_t>(info.st_size));
}

namespace
{

// Reads up to `size` bytes from the file's start into `data`: how many it read (fewer when the
// file shrank meanwhile), or nothing when reading failed.
std::optional<std::size_t> ReadStart(int fd, char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // pread leaves the descriptor's offset alone: the file may be shared with another process.
        const ssize_t got = pread(fd, data + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break; // the file shrank meanwhile: take what is there
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace

std::optional<std::string> ReadFileStart(int fd, std::uint64_t size)
{
    if (size > kMaxImageBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::optional<std::size_t> done = ReadStart(fd, bytes.data(), bytes.size());
    if (!done)
        return std::nullopt;
    bytes.resize(*done);
    return bytes;
}

std::optional<std::string_view> ReadWholeFileInto(int fd, ReadBuffer& buffer)
{
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > kMaxImageBytes)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(info.st_size);
    char* data = buffer.Reserve(size);
    if (data == nullptr)
        return std::nullopt;
    const std::optional<std::size_t> done = ReadStart(fd, data, size);
    if (!done)
        return std::nullopt;
    return std::string_view(data, *done);
}

FreeImageBitmap DecodeImageBytes(std::string& bytes)
{
    return DecodeChecked(bytes, 0);
}

FreeImageBitmap DecodeFactsBytes(std::string& bytes)
{
    return DecodeChecked(bytes, 0, true);
}

FreeImageBitmap DecodePreviewBytes(std::string& bytes, unsigned side)
{
    if (side == 0 || side > 0x7FFF)
        return nullptr;
    return DecodeChecked(bytes, side);
}

FreeImageBitmap LoadImageFile(const std::string& path)
{
    const UniqueFd file(OpenPictureFile(path));
    if (!file)
        return nullptr;
    std::optional<std::string> bytes = ReadWholeFile(file.get());
    if (!bytes)
        return nullptr;
    return DecodeImageBytes(*bytes);
}

} // namespace Ombrelic

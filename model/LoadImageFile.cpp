#include "LoadImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "model/JpegCompleteness.h"

namespace Ombrelic
{

namespace
{

struct FileDescriptor {
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int fd;
};

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

// A read-only FreeImage stream over the bytes, positioned at their start. FreeImage takes a
// non-const pointer but only reads through a stream opened with data.
Memory OpenMemory(std::string& bytes)
{
    return Memory(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()),
                                       static_cast<DWORD>(bytes.size())));
}

FreeImageBitmap Decode(FREE_IMAGE_FORMAT format, std::string& bytes, int flags)
{
    const Memory memory = OpenMemory(bytes);
    if (!memory)
        return nullptr;
    return FreeImageBitmap(FreeImage_LoadFromMemory(format, memory.get(), flags));
}

// Reads only the header and checks the size the full decode would allocate.
bool SizeIsSane(FREE_IMAGE_FORMAT format, std::string& bytes)
{
    const FreeImageBitmap header = Decode(format, bytes, FIF_LOAD_NOPIXELS);
    if (!header)
        return false;
    const std::uint64_t width = FreeImage_GetWidth(header.get());
    const std::uint64_t height = FreeImage_GetHeight(header.get());
    const std::uint64_t bpp = FreeImage_GetBPP(header.get());
    if (width == 0 || height == 0 || bpp == 0)
        return false;
    const std::uint64_t lineBytes = (width * bpp + 7) / 8;
    return lineBytes <= kMaxImageBytes / height;
}

} // namespace

int OpenPictureFile(const std::string& path)
{
    // O_NONBLOCK keeps open() from waiting for a writer when the path names a pipe.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadWholeFile(int fd)
{
    struct stat info {
    };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > kMaxImageBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pread leaves the descriptor's offset alone: the file may be shared with another process.
        const ssize_t got =
            pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break; // the file shrank meanwhile: take what is there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

FreeImageBitmap DecodeImageBytes(std::string& bytes)
{
    if (bytes.empty())
        return nullptr;
    // The pages list JPEG and PNG only, known by their contents whatever the name says. Other
    // formats are refused even when FreeImage reads them: a TIFF or BMP under a .jpg name would
    // reach metadata readers the pages are not built for.
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    if (const Memory memory = OpenMemory(bytes))
        format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (format != FIF_JPEG && format != FIF_PNG)
        return nullptr;

    if (!SizeIsSane(format, bytes))
        return nullptr;
    if (format == FIF_JPEG && !IsCompleteJpeg(bytes))
        return nullptr;
    return Decode(format, bytes, 0);
}

FreeImageBitmap LoadImageFile(const std::string& path)
{
    const FileDescriptor file(OpenPictureFile(path));
    if (file.fd < 0)
        return nullptr;
    std::optional<std::string> bytes = ReadWholeFile(file.fd);
    if (!bytes)
        return nullptr;
    return DecodeImageBytes(*bytes);
}

} // namespace Ombrelic

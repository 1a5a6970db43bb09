#include "SaveBitmapFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace Ombrelic
{

namespace
{

// The temporary file, removed when it goes away unless it was renamed into place.
struct TemporaryFile {
    std::string path;
    bool renamed = false;
    ~TemporaryFile()
    {
        if (!path.empty() && !renamed)
            unlink(path.c_str());
    }
};

std::string FolderPrefix(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Opens a new file of a random name in the folder; mode 0666 so that the umask decides the
// permissions, as for any file the program writes.
int CreateTemporaryFile(const std::string& folderPrefix, TemporaryFile& file)
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        const std::string candidate = folderPrefix + ".ombrelic-" + suffix + ".tmp";
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file.path = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<FILE*>(handle)));
}

unsigned DLL_CALLCONV WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(std::fwrite(buffer, size, count, static_cast<FILE*>(handle)));
}

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin)
{
    return std::fseek(static_cast<FILE*>(handle), offset, origin);
}

long DLL_CALLCONV TellProc(fi_handle handle)
{
    return std::ftell(static_cast<FILE*>(handle));
}

} // namespace

bool SaveBitmapFile(FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const std::string& path, int flags)
{
    if (bitmap == nullptr || path.empty())
        return false;
    TemporaryFile temporary;
    const int fd = CreateTemporaryFile(FolderPrefix(path), temporary);
    if (fd < 0)
        return false;
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        close(fd);
        return false;
    }
    FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
    bool written = FreeImage_SaveToHandle(format, bitmap, &io, stream, flags) != FALSE;
    // A full disk may show only when the buffers are flushed, so every step is checked.
    written = written && std::fflush(stream) == 0 && fsync(fileno(stream)) == 0;
    written = std::fclose(stream) == 0 && written;
    if (!written || std::rename(temporary.path.c_str(), path.c_str()) != 0)
        return false;
    temporary.renamed = true;
    return true;
}

} // namespace Ombrelic

#include "cli/DecodeRefusal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "imageio/ByteSource.h"
#include "imageio/StrippedFile.h"
#include "model/ReadBuffer.h"
#include "platform/UniqueFd.h"

namespace Ombrelic::Cli
{

static_assert(kMaxJpegScans == 500, "the reason names the bound");
const char* const kTooManyScansReason = "a JPEG of more than 500 scans (a decoding bomb)";

namespace
{

// Whether the open file is a JPEG with more scans than the decoder takes.
bool HasTooManyScans(int fd, off_t size)
{
    ReadBuffer buffer;
    FileWindow source(fd, static_cast<std::size_t>(size), buffer);
    return source.Ok() && CountJpegScans(source) > kMaxJpegScans;
}

} // namespace

std::string DecodeRefusalReason(const std::string& path)
{
    struct stat info {
    };
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? "no such file"
                               : std::string("cannot be read: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? "is a folder, not a file" : "not a regular file";
    // O_NONBLOCK: a file swapped for a pipe meanwhile must not block the check.
    const UniqueFd probe(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!probe)
        return std::string("cannot be opened for reading: ") + std::strerror(errno);
    if (info.st_size == 0)
        return "empty file";
    if (HasTooManyScans(probe.get(), info.st_size))
        return kTooManyScansReason;
    return "not a JPEG or PNG picture, or damaged";
}

} // namespace Ombrelic::Cli

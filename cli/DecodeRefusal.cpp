#include "cli/DecodeRefusal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/UniqueFd.h"

namespace Ombrelic::Cli
{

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
    return "not a JPEG or PNG picture, or damaged";
}

} // namespace Ombrelic::Cli

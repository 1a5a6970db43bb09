/*
 * Reads and sets a file's access and modification times, handing back errno as the return value.
 */
#include "platform/FileTimes.h"

#include <fcntl.h>

#include <cerrno>

namespace Ombrelic
{

int ReadFileTimes(const std::string& path, FileTimes& times)
{
    struct stat info {
    };
    if (stat(path.c_str(), &info) != 0)
        return errno;
    times.access = info.st_atim;
    times.modification = info.st_mtim;
    return 0;
}

int SetFileTimes(const std::string& path, const FileTimes& times)
{
    // utimensat takes the access time first, then the modification time.
    const struct timespec both[2] = {times.access, times.modification};
    return utimensat(AT_FDCWD, path.c_str(), both, 0) == 0 ? 0 : errno;
}

} // namespace Ombrelic

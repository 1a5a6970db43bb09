#pragma once

#include <sys/stat.h>

#include <string>

namespace Ombrelic
{

// A file's access and modification times, to the nanosecond.
struct FileTimes {
    struct timespec access {
    };
    struct timespec modification {
    };
};

// The times of the file at `path` (a symbolic link followed) into `times`: 0, or the errno of the
// look that failed. Taken before the file is read, they are the ones `cp -p` gives its copy:
// reading may move the access time.
int ReadFileTimes(const std::string& path, FileTimes& times);

// Gives the file at `path` (a symbolic link followed) these times: 0, or the errno.
int SetFileTimes(const std::string& path, const FileTimes& times);

} // namespace Ombrelic

#include "platform/TemporaryOutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>

namespace Ombrelic
{

TemporaryOutputFile::TemporaryOutputFile(const std::string& folder, unsigned mode)
{
    if (folder.empty()) {
        m_error = ENOENT;
        return;
    }
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        const std::string candidate = prefix + ".ombrelic-" + suffix + ".tmp";
        // The umask narrows the mode, as for any file the program writes.
        UniqueFd file(open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                           static_cast<mode_t>(mode)));
        if (file) {
            // The lock tells a later run that a writer still holds the file. A run that took it
            // first, in the moment between open and lock, took the file for abandoned and
            // removed it: then another name is tried.
            struct stat info {
            };
            if (flock(file.get(), LOCK_EX) == 0 && fstat(file.get(), &info) == 0 &&
                info.st_nlink == 0)
                continue;
            m_path = candidate;
            m_file = std::move(file);
            m_error = 0;
            return;
        }
        m_error = errno;
        if (errno != EEXIST)
            return;
    }
}

TemporaryOutputFile::~TemporaryOutputFile()
{
    Discard();
}

TemporaryOutputFile TemporaryOutputFile::Beside(const std::string& target, unsigned mode)
{
    const auto slash = target.rfind('/');
    return TemporaryOutputFile(
        slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1), mode);
}

bool TemporaryOutputFile::Write(std::string_view bytes)
{
    while (m_file && !bytes.empty()) {
        const ssize_t written = write(m_file.get(), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = written < 0 ? errno : ENOSPC;
            Discard();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return IsOpen();
}

bool TemporaryOutputFile::FlushToDisk()
{
    if (m_file && fsync(m_file.get()) != 0) {
        m_error = errno;
        Discard();
    }
    return IsOpen();
}

bool TemporaryOutputFile::Commit(const std::string& target, Flush flush)
{
    return Place(target, Replace::Yes, flush) == 0;
}

namespace
{

// Renames `from` to `to` unless an entry named `to` exists; 0 or the errno.
int RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // File systems without that rename refuse the flag; a hard link fails on an existing name
    // just as well, and the temporary name then goes.
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error;
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

} // namespace

int TemporaryOutputFile::Place(const std::string& target, Replace replace, Flush flush)
{
    if (m_file) {
        // A full disk may show only when the data reaches it, so both steps are checked.
        if (flush == Flush::ToDisk && fsync(m_file.get()) != 0) {
            m_error = errno;
            Discard();
            return m_error;
        }
        // The lock is held by a second descriptor of the file until it has its name.
        m_lock = UniqueFd(dup(m_file.get()));
        if (close(m_file.release()) != 0) {
            m_error = errno;
            Discard();
            return m_error;
        }
        m_bClosed = true;
    }
    if (!m_bClosed || m_path.empty())
        return m_error != 0 ? m_error : EBADF;
    int error = 0;
    if (replace == Replace::Yes)
        error = std::rename(m_path.c_str(), target.c_str()) == 0 ? 0 : errno;
    else
        error = RenameWithoutReplacing(m_path, target);
    if (error == 0) {
        m_path.clear();
        m_bClosed = false;
        m_lock.reset();
        return 0;
    }
    m_error = error;
    if (error != EEXIST || replace == Replace::Yes)
        Discard();
    return error;
}

namespace
{

// ".ombrelic-" + 16 hexadecimal digits + ".tmp": the names the constructor gives.
bool IsTemporaryName(std::string_view name)
{
    constexpr std::string_view prefix = ".ombrelic-";
    constexpr std::string_view suffix = ".tmp";
    constexpr std::size_t digits = 16;
    if (name.size() != prefix.size() + digits + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix))
        return false;
    for (const char c : name.substr(prefix.size(), digits))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

int TemporaryOutputFile::RemoveAbandoned(const std::string& folder)
{
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return 0;
    const int dirFd = dirfd(dir.get());
    int removed = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        // Non-blocking, never following a link: a name that was swapped for a pipe or a link
        // is left alone.
        const UniqueFd file(
            openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {
        };
        if (!file || fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        // A live writer holds its lock until the file has its final name.
        if (flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat named {
        };
        if (fstat(file.get(), &held) != 0 || held.st_nlink == 0 ||
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_dev != held.st_dev || named.st_ino != held.st_ino)
            continue;
        if (unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    return removed;
}

void TemporaryOutputFile::Discard()
{
    m_file.reset();
    if (!m_path.empty())
        unlink(m_path.c_str());
    m_path.clear();
    m_bClosed = false;
    m_lock.reset();
}

} // namespace Ombrelic

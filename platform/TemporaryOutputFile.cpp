#include "platform/TemporaryOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace Ombrelic
{

TemporaryOutputFile::TemporaryOutputFile(const std::string& folder, unsigned mode)
{
    if (folder.empty())
        return;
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
            m_path = candidate;
            m_file = std::move(file);
            return;
        }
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
            Discard();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return IsOpen();
}

bool TemporaryOutputFile::FlushToDisk()
{
    if (m_file && fsync(m_file.get()) != 0)
        Discard();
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
        const bool synced = flush == Flush::No || fsync(m_file.get()) == 0;
        const int syncError = errno;
        const bool closed = close(m_file.release()) == 0;
        const int closeError = errno;
        if (!synced || !closed) {
            Discard();
            return !synced ? syncError : closeError;
        }
        m_bClosed = true;
    }
    if (!m_bClosed || m_path.empty())
        return EBADF;
    int error = 0;
    if (replace == Replace::Yes)
        error = std::rename(m_path.c_str(), target.c_str()) == 0 ? 0 : errno;
    else
        error = RenameWithoutReplacing(m_path, target);
    if (error == 0) {
        m_path.clear();
        m_bClosed = false;
    } else if (error != EEXIST || replace == Replace::Yes) {
        Discard();
    }
    return error;
}

void TemporaryOutputFile::Discard()
{
    m_file.reset();
    m_bClosed = false;
    if (!m_path.empty())
        unlink(m_path.c_str());
    m_path.clear();
}

} // namespace Ombrelic

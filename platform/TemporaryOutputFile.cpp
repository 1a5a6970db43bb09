/*
 * Writes bytes through a raw descriptor into a newly created file and renames that file into
 * place. The descriptor doubles as the state: while it is -1, Write, FlushToDisk and Commit report
 * false. A step that fails goes through Discard, which deletes the file, whereas a successful
 * Commit clears the path so that the destructor finds nothing to delete.
 */
#include "platform/TemporaryOutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace Ombrelic
{

TemporaryOutputFile::TemporaryOutputFile(const std::string& folder, unsigned mode)
{
    if (folder.empty())
        return;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    // One generator for each thread, so drawing a name needs no lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Sixteen hex digits and the closing zero.
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        const std::string candidate = prefix + ".ombrelic-" + suffix + ".tmp";
        // The umask narrows the mode, as for any file the program writes.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            static_cast<mode_t>(mode));
        if (fd >= 0) {
            m_path = candidate;
            m_fd = fd;
            return;
        }
        // O_EXCL refuses a name that is taken; just that case draws another number, up to 100
        // tries. After another error the object stays closed.
        if (errno != EEXIST)
            return;
    }
}

TemporaryOutputFile::~TemporaryOutputFile()
{
    Discard();
}

bool TemporaryOutputFile::Write(std::string_view bytes)
{
    while (m_fd >= 0 && !bytes.empty()) {
        // write may take only part of the bytes, so the loop goes on with the rest; a call
        // interrupted by a signal is repeated.
        const ssize_t written = write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Discard();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return m_fd >= 0;
}

bool TemporaryOutputFile::FlushToDisk()
{
    if (m_fd >= 0 && fsync(m_fd) != 0)
        Discard();
    return m_fd >= 0;
}

bool TemporaryOutputFile::Commit(const std::string& target, Flush flush)
{
    if (m_fd < 0)
        return false;
    // A full disk may show only when the data reaches it, so both steps are checked.
    const bool synced = flush == Flush::No || fsync(m_fd) == 0;
    const bool closed = close(m_fd) == 0;
    // Cleared before Discard can run, so that the descriptor is not closed a second time.
    m_fd = -1;
    if (!synced || !closed || std::rename(m_path.c_str(), target.c_str()) != 0) {
        Discard();
        return false;
    }
    m_path.clear();
    return true;
}

// Resets both members, so a further call, such as the destructor's, does nothing.
void TemporaryOutputFile::Discard()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_path.empty())
        unlink(m_path.c_str());
    m_path.clear();
}

} // namespace Ombrelic

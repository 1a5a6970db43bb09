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
    if (!m_file)
        return false;
    // A full disk may show only when the data reaches it, so both steps are checked.
    const bool synced = flush == Flush::No || fsync(m_file.get()) == 0;
    const bool closed = close(m_file.release()) == 0;
    if (!synced || !closed || std::rename(m_path.c_str(), target.c_str()) != 0) {
        Discard();
        return false;
    }
    m_path.clear();
    return true;
}

void TemporaryOutputFile::Discard()
{
    m_file.reset();
    if (!m_path.empty())
        unlink(m_path.c_str());
    m_path.clear();
}

} // namespace Ombrelic

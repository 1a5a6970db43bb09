#include "imageio/CopyNameLedger.h"

#include <memory>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Ombrelic
{

namespace
{

std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path)
{
    struct stat info {
    };
    // stat follows links, so a link gives its target's identity; a missing file or dangling link
    // gives none.
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

struct CloseFolder {
    void operator()(DIR* folder) const { closedir(folder); }
};

// The names in `folder`; none when it cannot be read (then no file counts as an earlier run's,
// and copies keep clear of every one).
std::set<std::string> EntriesOf(const std::string& folder)
{
    std::set<std::string> names;
    const std::unique_ptr<DIR, CloseFolder> listing(opendir(folder.c_str()));
    if (!listing)
        return names;
    while (const dirent* entry = readdir(listing.get()))
        names.insert(entry->d_name);
    return names;
}

struct FolderLock {
    UniqueFd fd;
    bool bAlone = false; // no other run held the folder when this one took it
};

// Takes the folder for this run: exclusively for a moment, to learn whether another run has it,
// then shared for as long as the run lasts. Where the folder cannot be locked at all, the run is
// taken to be alone, as if no lock existed.
FolderLock LockFolder(const std::string& folder)
{
    FolderLock lock;
    lock.fd = UniqueFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock.fd)
        return lock;
    if (flock(lock.fd.get(), LOCK_EX | LOCK_NB) == 0) {
        lock.bAlone = true;
    } else if (errno != EWOULDBLOCK) {
        lock.bAlone = true;
        return lock;
    }
    // Another run may hold it exclusively for the moment it takes to turn its lock into a shared
    // one; a few tries wait that out.
    for (int attempt = 0; attempt < 1000 && flock(lock.fd.get(), LOCK_SH | LOCK_NB) != 0; ++attempt)
        usleep(1000);
    return lock;
}

} // namespace

CopyNameLedger::CopyNameLedger(const std::vector<std::string>& sources,
                               const std::string& strSaveFolder)
{
    for (const std::string& source : sources)
        if (const auto id = IdentityOf(source))
            m_sources.insert(*id);
    if (!strSaveFolder.empty()) {
        m_saveFolderPrefix = strSaveFolder + "/";
        FolderLock lock = LockFolder(strSaveFolder);
        m_saveFolderLock = std::move(lock.fd);
        // Only with the folder to itself does the run know that what is there is done with.
        if (lock.bAlone)
            m_earlierNames = EntriesOf(strSaveFolder);
        m_saveFolderNameMax = FolderNameMax(strSaveFolder);
    }
}

NameProbe CopyNameLedger::Probe(const std::string& path) const
{
    const NameProbe entry = ProbeAnyEntry(path);
    if (entry.use != NameProbe::Use::Taken)
        return entry;
    const auto id = IdentityOf(path);
    if (id && (m_sources.count(*id) > 0 || m_written.count(*id) > 0))
        return {NameProbe::Use::Taken, 0};
    const bool bInSaveFolder =
        !m_saveFolderPrefix.empty() && path.rfind(m_saveFolderPrefix, 0) == 0;
    if (bInSaveFolder && m_earlierNames.count(path.substr(m_saveFolderPrefix.size())) > 0)
        return {NameProbe::Use::Replace, 0};
    return {NameProbe::Use::Taken, 0};
}

ChosenName CopyNameLedger::Choose(const CopyNameParts& candidate) const
{
    const std::size_t nameMax =
        !m_saveFolderPrefix.empty() && candidate.folder == m_saveFolderPrefix
            ? m_saveFolderNameMax
            : FolderNameMax(candidate.folder);
    return FreeCopyName(candidate, nameMax,
                        [this](const std::string& name) { return Probe(name); });
}

void CopyNameLedger::Written(const std::string& path)
{
    if (const auto id = IdentityOf(path))
        m_written.insert(*id);
}

bool CopyNameLedger::IsSource(const std::string& path) const
{
    const auto id = IdentityOf(path);
    return id && m_sources.count(*id) > 0;
}

} // namespace Ombrelic

/*
 * Keeps the identities of the sources and of the copies written so far, and passes over a name
 * that leads to either. Written has to come after the file exists, because a path that stat cannot
 * resolve adds nothing.
 */
#include "imageio/CopyNameLedger.h"

#include <optional>

#include <sys/stat.h>

#include "imageio/FreeCopyName.h"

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

} // namespace

CopyNameLedger::CopyNameLedger(const std::vector<std::string>& sources)
{
    for (const std::string& source : sources)
        if (const auto id = IdentityOf(source))
            m_sources.insert(*id);
}

std::string CopyNameLedger::Choose(const std::string& candidate) const
{
    return FreeCopyName(candidate, [this](const std::string& name) {
        // A name without an identity counts as free, and so does an existing file in neither set.
        const auto id = IdentityOf(name);
        return id && (m_sources.count(*id) > 0 || m_written.count(*id) > 0);
    });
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

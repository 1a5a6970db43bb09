#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace Ombrelic
{

// The names one run of cleaned copies may use. A copy never replaces a listed source, nor a
// copy the same run wrote before it: the later one takes the next free numbered name
// (FreeCopyName). A file left by an earlier run is replaced. Files are told apart by identity
// (device and inode), so another spelling of a path, or a link to it, is the same file.
class CopyNameLedger
{
  public:
    explicit CopyNameLedger(const std::vector<std::string>& sources = {});

    // The name to write for this first choice.
    std::string Choose(const std::string& candidate) const;
    // Records a copy written under `path`; later choices keep clear of it.
    void Written(const std::string& path);
    // True when `path` names one of the listed sources.
    bool IsSource(const std::string& path) const;

  private:
    using FileId = std::pair<dev_t, ino_t>;

    std::set<FileId> m_sources;
    std::set<FileId> m_written;
};

} // namespace Ombrelic

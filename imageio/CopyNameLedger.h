#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "imageio/FreeCopyName.h"
#include "platform/UniqueFd.h"

namespace Ombrelic
{

// The names one run of cleaned copies may use. A copy never replaces a listed source, nor a
// copy the same run wrote before it: the later one takes the next free numbered name
// (FreeCopyName). A file that was in the save folder when the run started (left by an earlier
// run) is replaced; one that came after the start (another run's copy) is kept clear of, so runs
// side by side never replace each other's copies. Files are told apart by identity (device and
// inode), so another spelling of a path, or a link to it, is the same file.
//
// A run holds a shared lock on its save folder (flock on the folder itself) for as long as its
// ledger lives. A run that starts while another holds one replaces nothing that is there: those
// files may be the other run's copies, already reported as written.
class CopyNameLedger
{
  public:
    // Notes the sources and the entries of strSaveFolder as they are now (the start of the run).
    explicit CopyNameLedger(const std::vector<std::string>& sources = {},
                            const std::string& strSaveFolder = {});

    // The name to write for this copy, or the reason there is none. A chosen name that is to
    // replace a file says so (bReplace); any other is to be published without replacing, and
    // when another run takes it meanwhile, Choose gives the next one.
    ChosenName Choose(const CopyNameParts& candidate) const;
    // Records a copy written under `path`; later choices keep clear of it.
    void Written(const std::string& path);
    // True when `path` names one of the listed sources.
    bool IsSource(const std::string& path) const;

  private:
    using FileId = std::pair<dev_t, ino_t>;

    NameProbe Probe(const std::string& path) const;

    std::set<FileId> m_sources;
    std::set<FileId> m_written;
    std::string m_saveFolderPrefix;       // the save folder + "/"
    std::set<std::string> m_earlierNames; // its entries at the start
    std::size_t m_saveFolderNameMax = 0;  // its limit on names (FolderNameMax)
    UniqueFd m_saveFolderLock;            // the save folder, locked shared while the run lasts
};

} // namespace Ombrelic

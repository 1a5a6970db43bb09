#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace Ombrelic::Cli
{

// The files named on a command line. No command writes to any of them: an output name that
// leads to one of these files (by any path, a link included) is refused before anything is
// written, so running `clean -o .` twice over a folder cannot replace a source with its copy.
class SourceFiles
{
  public:
    explicit SourceFiles(const std::vector<std::string>& paths);

    // True when `path` names one of the source files.
    bool Contains(const std::string& path) const;

  private:
    std::set<std::pair<dev_t, ino_t>> m_files;
};

// Why the decoder gave nothing for a file, as far as can be told without reading its bytes in
// the program: it is missing, is no regular file or cannot be opened; otherwise it is not a
// JPEG or PNG picture, or is damaged.
std::string DecodeRefusalReason(const std::string& path);

} // namespace Ombrelic::Cli

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imageio/ByteSource.h"
#include "imageio/StrippedFile.h"
#include "model/ImageDecoder.h"
#include "model/ReadBuffer.h"
#include "platform/TemporaryOutputFile.h"

namespace Ombrelic
{

// A lossless copy without metadata that the program makes by our own walkers, without the
// decoder helper, for the files that need no library to copy: a JPEG or PNG the walkers read
// whole, whose picture fits the decoder's bound and that needs no turn (a JPEG whose EXIF
// Orientation is plainly 1, or a PNG). The copy holds the bytes the helper would make; its facts
// hold no EXIF rows, which only the decoder reads.
struct DirectCopyPlan {
    FileCopy facts;      // without bytes
    StrippedPieces kept; // the copy: ranges of the source
};

// The plan for a file's bytes; nothing when the file is for the helper to copy or refuse:
// anything else, a JPEG to be turned or with more scans than the decoder takes, a file the
// walkers refuse. `start` is the source's first bytes, which hold its header; it is read before
// the walk, which may move the window it lies in.
std::optional<DirectCopyPlan> PlanDirectCopy(FileWindow& source, std::string_view start);
std::optional<DirectCopyPlan> PlanDirectCopy(std::string_view source);

// A copy on its way to its name: the facts of the file's copy and the temporary file in the save
// folder that holds its bytes; no file when nothing was to be written (no copy, or no metadata)
// or writing failed.
struct PreparedCopy {
    enum class Format { Jpeg, Png };

    std::optional<FileCopy> copy;
    std::unique_ptr<TemporaryOutputFile> file;
    Format format = Format::Jpeg; // the copy's, which is the source's
};

// Reads the file through a window of `buffer` (which keeps its memory for the next file), plans
// its copy and writes it to a temporary file in `folder`: however large the file, it costs the
// window. Nothing when the file cannot be opened and read, or when PlanDirectCopy leaves it to
// the helper.
std::optional<PreparedCopy> PrepareDirectCopy(const std::string& path, const std::string& folder,
                                              ReadBuffer& buffer);

// A temporary file in `folder` holding the pieces one after the other; one that is not open when
// it could not be made or written (it is then gone, and its Error() tells why).
std::unique_ptr<TemporaryOutputFile> WrittenTemporary(const std::string& folder,
                                                      const std::vector<std::string_view>& pieces);
// The same with ranges of `source`, read a window at a time; none when the source cannot be read.
std::unique_ptr<TemporaryOutputFile> WrittenTemporary(const std::string& folder, FileWindow& source,
                                                      const std::vector<SourceRange>& pieces);

} // namespace Ombrelic

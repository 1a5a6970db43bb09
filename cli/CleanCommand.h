#pragma once

#include <optional>
#include <string>
#include <vector>

#include <json/json.h>

#include "cli/CliOutput.h"
#include "cli/DecodeRefusal.h"
#include "imageio/CopyNameLedger.h"
#include "model/ImageDecoder.h"

namespace Ombrelic::Cli
{

// `ombrelic-cli clean [-o DIR] [--reencode] [--verify] [--keep-dates] [--json] FILE...`
struct CleanOptions {
    std::vector<std::string> files;
    std::string outputFolder; // empty: the metadata page's save folder
    bool bReencode = false;   // decoded and encoded again instead of lossless copies
    bool bVerify = false;
    bool bJson = false;
    // Each copy gets its source's access and modification times, as they were before the run
    // read it, once it is in place; by default it has the time it was written.
    bool bKeepDates = false;
    // Folders among the files stand for the pictures in them and their subfolders, whose copies
    // go to the same subfolders of the output folder (made as needed).
    bool bRecursive = false;
};

// How a copy in place was made.
enum class CopyKind { Lossless, Reencoded };

enum class CleanStatus { Cleaned, NoMetadata, Refused };

// What became of one file.
struct CleanResult {
    std::string source;
    CleanStatus status = CleanStatus::Refused;
    std::string output; // the copy in place; empty when none was written or it was taken back
    std::string reason; // why it was refused
    std::optional<bool> hadMetadata; // nothing when the file could not be decoded
    // Rows of the tag list the copy no longer carries: the decoder reports the EXIF rows (main
    // EXIF and EXIF models) and, for every other model, only the presence mark.
    int nExifRowsRemoved = 0;
    std::optional<bool> verified;     // nothing without --verify or when nothing was written
    std::optional<CopyKind> copyKind; // nothing when no copy was written
    // The kinds of metadata the copy left out, as the walk of the source's segments or chunks
    // names them (MetadataKindNames); nothing when no copy was written or the walk refused the
    // source (a --reencode copy of a file only the decoder reads).
    std::optional<std::vector<std::string>> removed;
    // With --keep-dates, for a copy in place: whether it got its source's times, and why not.
    std::optional<bool> datesKept;
    std::string datesProblem;
};

// One file. By default a lossless copy: the decoder's copy of the file without its metadata
// segments or chunks (ImageDecoder::CopyWithoutMetadata: the compressed data untouched, or
// turned upright by a lossless transform, or re-encoded when no lossless turn fits), written as
// it came. With bReencode a decoded copy: load it through the decoder (upright, with
// its presence mark and tag rows), strip a copy and save it (SaveCleanImage). Either way nothing
// is written for a file without metadata, and the copy is named MakeClearFileName(saveFolder,
// path), or the next free numbered name where that would replace a listed source or a copy of
// this run (`names`, which learns of the copy), or one that came after the run started: the copy
// then takes the next free name, and only an earlier run's copy is replaced. With bVerify the copy
// is read back before it takes its name: a decoded copy must decode without a tag, a lossless or
// re-encoded one must pass CopyProblem. One that fails is removed and the file refused, and
// whatever had that name stays as it was.
CleanResult CleanFile(const std::string& path, const std::string& saveFolder, CopyNameLedger& names,
                      ImageDecoder& decoder, bool bVerify, bool bReencode = false);

// "cleaned (lossless): SRC -> OUT (removed: EXIF, GPS)", "cleaned and verified (reencoded): SRC
// -> OUT (removed: XMP)" (no list when the kinds are not known or none was named; then
// " (dates not kept: REASON)" when --keep-dates could not give the copy its source's times),
// "no metadata: SRC" or "refused: SRC: REASON".
std::string CleanResultLine(const CleanResult& result);
// {"source", "result", "copy" ("lossless" or "reencoded"), "output", "had_metadata",
// "tags_removed": {"exif": n}, "removed": ["EXIF", ...], "verified", "dates_kept", "reason"};
// values that do not apply are null.
Json::Value CleanResultJson(const CleanResult& result);

class InterruptWatch;

// Cleans every file in order, one result line (or JSON line) each. 0 when every file was cleaned
// or had no metadata, 1 when any was refused or, with bKeepDates, any copy did not get its
// source's times, 2 when the output folder is unusable or, with
// bRecursive, the folders hold more than kMaxFolderPictures pictures. First removes
// the temporary files a killed run left in the output folder (TemporaryOutputFile::
// RemoveAbandoned). After a signal that `interrupt` caught, no further file is started, the
// temporary files of the run are removed, "interrupted by SIG... after N of M files" goes to
// stderr, and the result is 128 + the signal.
int RunClean(const CleanOptions& options, ImageDecoder& decoder, CliOutput& output,
             const InterruptWatch* interrupt = nullptr);

} // namespace Ombrelic::Cli

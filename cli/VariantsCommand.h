#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/json.h>

#include "adjust/AdjustAutoRun.h"
#include "cli/CliOutput.h"
#include "model/ImageDecoder.h"

namespace Ombrelic::Cli
{

// `ombrelic-cli variants [-n 1..5] [--flip] [--rotate] [--seed N] [-o DIR] [--manifest FILE]
// FILE...`
struct VariantsOptions {
    std::vector<std::string> files;
    int nCopies = 3; // the page's count combo starts at "3장"
    bool bFlip = false;
    bool bRotate = false;
    std::optional<std::uint32_t> seed; // nothing: the time, as the page does
    std::string outputFolder;          // empty: the variant page's save folder
    std::string manifest;              // empty: no manifest
    // Folders among the files stand for the pictures in them and their subfolders, whose copies
    // go to the same subfolders of the dated folder (made as needed).
    bool bRecursive = false;
};

// One manifest line: {"source", "copy", "output", "seed", "flip", "rotate", "angle", "crop",
// "gamma", "brightness", "contrast"}. "output" is null for a copy that was not written, "angle"
// null when the copy was not rotated (nothing was drawn for it).
Json::Value ManifestLine(const std::string& source, std::uint32_t seed,
                         const AdjustBatchCopy& made);

// The variant page's batch over the files that the decoder takes, in their order: the same
// chain, the same draws in the same order and the same names (<title>_Adjust_Auto<k><ext> in
// the dated folder), without the waits. First prints "seed: N"; then one line per copy, and with
// --manifest one JSON line per copy in that file, which appears whole once the run is over.
// 0 when every file was taken and every copy written, 1 otherwise, 2 for an unusable output
// folder or manifest, or, with bRecursive, folders that hold more than kMaxFolderPictures. The
// temporary files a killed run left in the dated folder and the manifest's folder are removed first
// (TemporaryOutputFile::RemoveAbandoned). After a signal that `interrupt` caught, no further file
// is read and no further copy made; the manifest of the copies written is put in place,
// "interrupted by SIG..." goes to stderr, and the result is 128 + the signal.
class InterruptWatch;
int RunVariants(const VariantsOptions& options, ImageDecoder& decoder, CliOutput& output,
                const InterruptWatch* interrupt = nullptr);

} // namespace Ombrelic::Cli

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
// [--labels yolo|coco:FILE] [--min-visible SHARE] [--name TEMPLATE] [--rotate-fill mirror|crop]
// [--shard K/N] FILE...`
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
    // Boxes that follow the copies: "yolo" or "coco:FILE"; empty: none.
    std::string labels;
    double dMinVisible = 0.3; // a box with less of its area left in a copy is dropped
    std::string nameTemplate; // empty: the batch's names (kBatchNameTemplate)
    RotateFill fill = RotateFill::Mirror;
    std::string shard; // "K/N"; empty: the whole run
};

// One manifest line: {"source", "copy", "output", "seed", "flip", "rotate", "angle", "crop",
// "gamma", "brightness", "contrast"}. "output" is null for a copy that was not written, "angle"
// null when the copy was not rotated (nothing was drawn for it). With labels, the caller adds
// "label", "kept" and "dropped".
Json::Value ManifestLine(const std::string& source, std::uint32_t seed,
                         const AdjustBatchCopy& made);

// The variant page's batch over the files that the decoder takes, in their order: the same
// chain, the same draws in the same order and the same names (<title>_Adjust_Auto<k><ext> in
// the dated folder), without the waits. First prints "seed: N"; then one line per copy, and with
// --manifest one JSON line per copy in that file, which appears whole once the run is over.
// 0 when every file was taken and every copy written, 1 otherwise, 2 for an unusable output
// folder or manifest, or, with bRecursive, folders that hold more than kMaxFolderPictures.
//
// With labels every copy gets the picture's boxes moved by its chain (MoveBoxes): a YOLO text
// beside it (<copy title>.txt; a copy's name counts as taken when its label's is), or, for
// COCO, one document of all copies in the dated folder, <document title>_Adjust.json
// (_Adjust_<K>of<N>.json for a shard). A picture without a label gets copies without one and a
// line "no label: ..."; a label that cannot be read is refused on a line of its own and its
// picture's copies are made without one (status 1). A name template that gives two copies of
// the run the same name is refused before any work (status 2).
//
// With a shard, the files are taken in their sorted order (byte order of the paths) and only
// those at places K, K + N, ... are read and copied, with the values a whole run over the sorted
// list draws for them: the N shards together write the files of that run, each with the manifest
// lines of its own copies. A shard needs a fixed seed; the run's time (dated folder, {date},
// time stamps) is SOURCE_DATE_EPOCH when set, else, in a shard, the seed read as a time. The
// temporary files a killed run left in the dated folder and the manifest's folder are removed first
// (TemporaryOutputFile::RemoveAbandoned). After a signal that `interrupt` caught, no further file
// is read and no further copy made; the manifest of the copies written is put in place,
// "interrupted by SIG..." goes to stderr, and the result is 128 + the signal.
class InterruptWatch;
int RunVariants(const VariantsOptions& options, ImageDecoder& decoder, CliOutput& output,
                const InterruptWatch* interrupt = nullptr);

} // namespace Ombrelic::Cli

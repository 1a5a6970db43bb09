#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <json/json.h>

#include "adjust/AdjustAutoRun.h"
#include "adjust/BoxLabels.h"

namespace Ombrelic::Cli
{

// The boxes of the pictures of a `variants` run and the labels written for its copies.

enum class LabelFormat { None, Yolo, Coco };

// --labels: "yolo", or "coco:" and the COCO document's path.
struct LabelOption {
    LabelFormat format = LabelFormat::None;
    std::string cocoFile;
};
std::optional<LabelOption> ParseLabelOption(const std::string& text, std::string* problem);

// --shard K/N: this run makes the copies of the pictures whose place in the sorted list is K
// modulo N.
struct Shard {
    int k = 0;
    int n = 1;
};
constexpr int kMaxShards = 1000000;
std::optional<Shard> ParseShard(const std::string& text, std::string* problem);

// Where a picture's YOLO label is looked for, in this order: <title>.txt beside it, and, for a
// picture in a folder named "images", <title>.txt in the sibling folder "labels".
std::vector<std::string> YoloLabelPlaces(const std::string& picture);

// The label of one picture: none found, its boxes, or refused with the reason.
struct SourceLabel {
    enum class State { None, Found, Refused };
    State state = State::None;
    std::string path; // the label file read or refused
    std::string problem;
    std::vector<YoloBox> yolo; // YOLO: shares of the picture's size
    std::vector<CocoBox> coco; // COCO: pixels
    int cocoWidth = 0;         // the size the COCO document gives the picture; 0: none
    int cocoHeight = 0;
};
SourceLabel ReadYoloLabelOf(const std::string& picture);

// A whole file of at most kMaxLabelFileBytes, or the reason it cannot be read.
std::optional<std::string> ReadLabelFile(const std::string& path, std::string* problem);

// The picture of the COCO set that a source is: the one whose file_name, taken from the
// document's folder, is the same file; else the only one whose file_name ends in the source's
// file name. Null when none is.
const CocoPicture* FindCocoPicture(const CocoSet& set, const std::string& documentFolder,
                                   const std::string& source);

// The boxes of a label in pixels of its width x height picture.
std::vector<PictureBox> BoxesOf(const SourceLabel& label, int width, int height);

// The chain that made the copy, as far as it moves boxes.
BoxChain ChainOf(const AdjustBatchCopy& made, RotateFill fill);

// The manifest's account of a copy's boxes: "kept" [{class, box [left, top, right, bottom] in
// the copy}] and "dropped" [{class, box in the picture, visible}].
void AddBoxesToManifest(Json::Value& line, const MovedBoxes& moved);

} // namespace Ombrelic::Cli

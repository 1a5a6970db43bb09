#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <json/json.h>

#include "adjust/BoxTransform.h"

namespace Ombrelic
{

// The label files of a picture set, read and written. They come from outside: every reader takes
// any bytes and either gives boxes or says why not.

// The largest label file read (a YOLO text or a COCO document).
constexpr std::size_t kMaxLabelFileBytes = 64u << 20;

// A YOLO box: class, then centre, width and height as shares of the picture's size.
struct YoloBox {
    std::int64_t nClass = 0;
    double cx = 0.0;
    double cy = 0.0;
    double w = 0.0;
    double h = 0.0;
    bool operator==(const YoloBox&) const = default;
};

// The boxes of a YOLO label text, or the reason it is refused (problem, with the line number).
// One box per line, "class cx cy w h" separated by spaces or tabs, the class a whole number
// from 0, the others finite decimal numbers, width and height not negative; empty lines are
// passed over, a line ending may be "\r\n". Any other line refuses the text.
std::optional<std::vector<YoloBox>> ReadYoloLabels(std::string_view text, std::string* problem);

// One line per box, "class cx cy w h", the numbers with six decimals (the format's usual).
std::string WriteYoloLabels(const std::vector<YoloBox>& boxes);

// A YOLO box in pixels of a width x height picture, and back.
PictureBox BoxInPicture(const YoloBox& box, int width, int height);
YoloBox YoloOfBox(const PictureBox& box, int width, int height);

// A COCO box: category, then left, top, width and height in pixels.
struct CocoBox {
    std::int64_t nId = 0; // of the annotation
    std::int64_t nCategory = 0;
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
    bool operator==(const CocoBox&) const = default;
};

// One picture of a COCO document with its boxes.
struct CocoPicture {
    std::int64_t nId = 0;
    std::string fileName;
    int width = 0; // 0 when the document does not say
    int height = 0;
    std::vector<CocoBox> boxes;
    bool operator==(const CocoPicture&) const = default;
};

// The parts of a COCO document that boxes need: its pictures with their boxes, in the document's
// order, and its categories as they are.
struct CocoSet {
    std::vector<CocoPicture> pictures;
    Json::Value categories = Json::Value(Json::arrayValue);
    bool operator==(const CocoSet&) const = default;
};

// A COCO document: an object whose "images" is an array of objects, each with a whole-number
// "id" (no two alike), a non-empty "file_name" and optionally whole-number "width" and
// "height"; whose "annotations", when there, is an array of objects, each with an "image_id" of
// one of the images, a whole-number "category_id", a "bbox" of four finite numbers (width and
// height not negative) and optionally a whole-number "id" (else its place, from 1); and whose
// "categories", when there, is an array. Anything else in it is passed over (segmentations too:
// they are not moved). The reason otherwise.
std::optional<CocoSet> ReadCocoLabels(std::string_view text, std::string* problem);

// The document of the set: "images" (id, file_name, width, height), "annotations" (id,
// image_id, category_id, bbox, area, iscrowd 0) and "categories", indented.
std::string WriteCocoLabels(const CocoSet& set);

PictureBox BoxInPicture(const CocoBox& box);
CocoBox CocoOfBox(const PictureBox& box, std::int64_t nId);

} // namespace Ombrelic

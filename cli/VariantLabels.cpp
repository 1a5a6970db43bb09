/*
 * Reads the label options of a run, finds and loads the boxes that belong to each source picture,
 * and turns moved boxes into manifest entries. The parsers and readers return an empty optional on
 * failure and pass the reason through a problem string. A YOLO label is found by its place on
 * disk, a COCO entry by matching file names within a set already parsed. Both end in a
 * SourceLabel, from which BoxesOf makes pixel boxes, so that later steps need not know the format.
 */
#include "cli/VariantLabels.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "imageio/CFileNameParts.h"
#include "model/ImageList.h"

namespace Ombrelic::Cli
{

namespace
{

// A null problem is allowed and means that the caller does not want the reason.
bool Refuse(std::string* problem, std::string text)
{
    if (problem != nullptr)
        *problem = std::move(text);
    return false;
}

// The whole text must be one number that is not negative: "7x" stops before the end, "" has no
// digits and "99999999999" overflows int, so each gives nothing.
std::optional<int> WholeNumber(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end || value < 0)
        return std::nullopt;
    return value;
}

// Compares the files themselves, not their spelling, so links and relative paths match. A file
// that cannot be examined counts as different instead of throwing.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

Json::Value Corners(const PictureBox& box)
{
    Json::Value corners(Json::arrayValue);
    for (const double value : {box.left, box.top, box.right, box.bottom})
        corners.append(value);
    return corners;
}

} // namespace

std::optional<LabelOption> ParseLabelOption(const std::string& text, std::string* problem)
{
    if (text == "yolo")
        return LabelOption{LabelFormat::Yolo, {}};
    // The prefix has five characters, so a bare "coco:" without a path falls through to the
    // refusal.
    if (text.rfind("coco:", 0) == 0 && text.size() > 5)
        return LabelOption{LabelFormat::Coco, text.substr(5)};
    Refuse(problem, "--labels takes yolo or coco:FILE, not " + text);
    return std::nullopt;
}

std::optional<Shard> ParseShard(const std::string& text, std::string* problem)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        Refuse(problem, "--shard takes K/N, not " + text);
        return std::nullopt;
    }
    // An unset shell variable turns "$INDEX/4" into "/4", so this case gets a message of its own
    // before the numbers are parsed.
    if (slash == 0) {
        Refuse(problem, "--shard " + text +
                            " has no number before the '/' (is the variable of the job's index "
                            "set?)");
        return std::nullopt;
    }
    const std::optional<int> k = WholeNumber(std::string_view(text).substr(0, slash));
    const std::optional<int> n = WholeNumber(std::string_view(text).substr(slash + 1));
    if (!k || !n || *n < 1 || *n > kMaxShards) {
        Refuse(problem, "--shard takes K/N with whole numbers, N from 1 to " +
                            std::to_string(kMaxShards) + ", not " + text);
        return std::nullopt;
    }
    // For N = 4 the shards are 0/4 to 3/4, and 4/4 is refused, because K is compared with a
    // remainder modulo N.
    if (*k >= *n) {
        Refuse(problem, "--shard " + text + ": K runs from 0 to N - 1");
        return std::nullopt;
    }
    return Shard{*k, *n};
}

std::vector<std::string> YoloLabelPlaces(const std::string& picture)
{
    const CFileNameParts parts(picture);
    std::vector<std::string> places = {parts.Folder() + parts.Title() + ".txt"};
    const std::filesystem::path folder = std::filesystem::path(picture).parent_path();
    // For "set/images/cat.jpg" the places are "set/images/cat.txt" and then "set/labels/cat.txt".
    if (folder.filename() == "images")
        places.push_back((folder.parent_path() / "labels" / (parts.Title() + ".txt")).string());
    return places;
}

std::optional<std::string> ReadLabelFile(const std::string& path, std::string* problem)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        Refuse(problem, error.message());
        return std::nullopt;
    }
    if (size > kMaxLabelFileBytes) {
        Refuse(problem, "larger than " + std::to_string(kMaxLabelFileBytes >> 20) + " MiB");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Refuse(problem, std::strerror(errno));
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    // The last block is usually short: read() then fails, but gcount() still tells how many bytes
    // came. A file of 70000 bytes gives 65536, then 4464, and the next read ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        // The limit is checked again because the file may grow after its size was taken.
        if (text.size() > kMaxLabelFileBytes) {
            Refuse(problem, "larger than " + std::to_string(kMaxLabelFileBytes >> 20) + " MiB");
            return std::nullopt;
        }
    }
    if (file.bad()) {
        Refuse(problem, "cannot be read");
        return std::nullopt;
    }
    return text;
}

SourceLabel ReadYoloLabelOf(const std::string& picture)
{
    SourceLabel label;
    for (const std::string& place : YoloLabelPlaces(picture)) {
        std::error_code error;
        if (!std::filesystem::exists(place, error))
            continue;
        label.path = place;
        std::optional<std::string> text = ReadLabelFile(place, &label.problem);
        std::optional<std::vector<YoloBox>> boxes;
        if (text)
            boxes = ReadYoloLabels(*text, &label.problem);
        label.state = boxes ? SourceLabel::State::Found : SourceLabel::State::Refused;
        if (boxes)
            label.yolo = std::move(*boxes);
        // The first file that exists settles the matter: a refused label beside the picture is not
        // replaced by one from "labels".
        break;
    }
    return label;
}

const CocoPicture* FindCocoPicture(const CocoSet& set, const std::string& documentFolder,
                                   const std::string& source)
{
    // An exact file match anywhere in the set goes before a match by name, so this pass must
    // finish before the next begins.
    for (const CocoPicture& picture : set.pictures)
        if (SameFile((std::filesystem::path(documentFolder) / picture.fileName).string(), source))
            return &picture;
    const std::string name = FileNameOfPath(source);
    const CocoPicture* found = nullptr;
    for (const CocoPicture& picture : set.pictures) {
        if (FileNameOfPath(picture.fileName) != name)
            continue;
        if (found != nullptr)
            return nullptr; // two of that name: neither is taken for it
        found = &picture;
    }
    return found;
}

std::vector<PictureBox> BoxesOf(const SourceLabel& label, int width, int height)
{
    std::vector<PictureBox> boxes;
    for (const YoloBox& box : label.yolo)
        boxes.push_back(BoxInPicture(box, width, height));
    // COCO boxes are pixels already, so width and height matter to the YOLO shares only.
    for (const CocoBox& box : label.coco)
        boxes.push_back(BoxInPicture(box));
    return boxes;
}

BoxChain ChainOf(const AdjustBatchCopy& made, RotateFill fill)
{
    return {made.nWidth,      made.nHeight, made.switches.bFlip, made.switches.bRotate,
            made.draw.dAngle, fill,         made.draw.nCrop};
}

void AddBoxesToManifest(Json::Value& line, const MovedBoxes& moved)
{
    Json::Value& kept = line["kept"] = Json::Value(Json::arrayValue);
    for (const MovedBox& box : moved.kept) {
        Json::Value one(Json::objectValue);
        one["class"] = Json::Int64(box.moved.nClass);
        one["box"] = Corners(box.moved);
        kept.append(one);
    }
    Json::Value& dropped = line["dropped"] = Json::Value(Json::arrayValue);
    // A dropped box is told by its source corners, in the picture's pixels, while a kept one is
    // told by its corners in the copy.
    for (const MovedBox& box : moved.dropped) {
        Json::Value one(Json::objectValue);
        one["class"] = Json::Int64(box.source.nClass);
        one["box"] = Corners(box.source);
        one["visible"] = box.dVisible;
        dropped.append(one);
    }
}

} // namespace Ombrelic::Cli

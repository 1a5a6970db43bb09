/*
 * Converts box labels between text and memory in two formats, YOLO lines and COCO JSON, with
 * PictureBox, which holds corners in pixels, as the common ground between them. Both readers
 * refuse the whole text at the first fault and describe it through an optional problem string, so
 * a caller gets a complete set or none. YOLO boxes hold fractions of the picture, so converting
 * them needs its width and height; COCO boxes are already in pixels.
 */
#include "BoxLabels.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

namespace Ombrelic
{

namespace
{

// The carriage return counts as a blank so that lines ending in CR LF split like those ending in
// LF.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be used up: "3" passes, while "3x", "3.0" and "+3" fail. A number too large
// for the type fails through the error code.
template <typename Number> bool ParseWhole(std::string_view word, Number& value)
{
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && last == end;
}

// std::from_chars accepts "inf" and "nan" as numbers, so the finite check is needed on top. It
// also ignores the locale: the decimal sign is a point everywhere.
bool ParseFinite(std::string_view word, double& value)
{
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && last == end && std::isfinite(value);
}

void AppendFixed(std::string& out, double value)
{
    // Room for the longest case: the largest double has 309 digits before the point, and with a
    // sign, the point and six decimals that makes 317 characters.
    std::array<char, 400> buffer{};
    const auto [last, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                             std::chars_format::fixed, 6);
    if (error == std::errc())
        out.append(buffer.data(), last);
    else
        out += "0.000000"; // beyond any finite double's digits; not reached
}

// The result is false in every case, so a checking function can report and fail in one return
// statement. A null problem just drops the text.
bool Refuse(std::string* problem, std::string text)
{
    if (problem != nullptr)
        *problem = std::move(text);
    return false;
}

// A whole-number member, when there (`bNeeded`: it must be).
bool WholeMember(const Json::Value& object, const char* name, bool bNeeded, std::int64_t& value,
                 const std::string& where, std::string* problem)
{
    // A missing optional member counts as success and leaves value untouched, so whatever the
    // caller put there beforehand acts as the default.
    if (!object.isMember(name))
        return !bNeeded || Refuse(problem, where + " has no \"" + name + "\"");
    const Json::Value& member = object[name];
    // JsonCpp's isInt64 goes by the value, not the spelling: 3.0 passes, while 3.5 and "3" in
    // quotes do not.
    if (!member.isInt64())
        return Refuse(problem, where + ": \"" + name + "\" is not a whole number");
    value = member.asInt64();
    return true;
}

// Fills set.pictures in file order. Messages count images from 1, while the array index starts at
// 0.
bool ReadImages(const Json::Value& images, CocoSet& set, std::string* problem)
{
    if (!images.isArray())
        return Refuse(problem, "\"images\" is not an array");
    std::set<std::int64_t> ids;
    for (Json::ArrayIndex i = 0; i < images.size(); ++i) {
        const Json::Value& image = images[i];
        const std::string where = "image " + std::to_string(i + 1);
        if (!image.isObject())
            return Refuse(problem, where + " is not an object");
        CocoPicture picture;
        if (!WholeMember(image, "id", true, picture.nId, where, problem))
            return false;
        // Annotations find their picture by id alone, so a second image with the same id would
        // make the match ambiguous.
        if (!ids.insert(picture.nId).second)
            return Refuse(problem, where + ": the id " + std::to_string(picture.nId) +
                                       " is taken by an earlier image");
        // On a const value a missing member reads as null, which is no string, so absent, wrongly
        // typed and empty names all end here.
        if (!image["file_name"].isString() || image["file_name"].asString().empty())
            return Refuse(problem, where + " has no \"file_name\"");
        picture.fileName = image["file_name"].asString();
        // Both sizes are optional; a missing one is stored as 0.
        for (const auto& [name, size] :
             {std::pair{"width", &picture.width}, std::pair{"height", &picture.height}}) {
            std::int64_t value = 0;
            if (!WholeMember(image, name, false, value, where, problem))
                return false;
            // The range is checked while the number still has 64 bits, since the cast to int below
            // could change a larger one.
            if (value < 0 || value > std::numeric_limits<int>::max())
                return Refuse(problem, where + ": \"" + name + "\" is out of range");
            *size = static_cast<int>(value);
        }
        set.pictures.push_back(std::move(picture));
    }
    return true;
}

// Needs set.pictures complete, because each box is put into the picture that its image_id names.
bool ReadAnnotations(const Json::Value& annotations, CocoSet& set, std::string* problem)
{
    if (!annotations.isArray())
        return Refuse(problem, "\"annotations\" is not an array");
    // Sorted pairs allow a binary search per annotation while the pictures themselves keep their
    // order. Ids 7 and 3 in the file give (3, 1) and (7, 0).
    std::vector<std::pair<std::int64_t, std::size_t>> order; // image id -> place
    for (std::size_t i = 0; i < set.pictures.size(); ++i)
        order.emplace_back(set.pictures[i].nId, i);
    std::sort(order.begin(), order.end());
    for (Json::ArrayIndex i = 0; i < annotations.size(); ++i) {
        const Json::Value& annotation = annotations[i];
        const std::string where = "annotation " + std::to_string(i + 1);
        if (!annotation.isObject())
            return Refuse(problem, where + " is not an object");
        CocoBox box;
        // The position counted from 1 stands in as the id unless the annotation brings its own.
        box.nId = static_cast<std::int64_t>(i) + 1;
        std::int64_t nImage = 0;
        if (!WholeMember(annotation, "id", false, box.nId, where, problem) ||
            !WholeMember(annotation, "image_id", true, nImage, where, problem) ||
            !WholeMember(annotation, "category_id", true, box.nCategory, where, problem))
            return false;
        // Place 0 makes this the smallest possible pair for the id, so the search stops at the
        // image if there is one. With (3, 1) and (7, 0), id 7 finds place 0; id 5 also stops at
        // (7, 0), and the comparison below refuses it.
        const auto found =
            std::lower_bound(order.begin(), order.end(), std::pair{nImage, std::size_t{0}});
        if (found == order.end() || found->first != nImage)
            return Refuse(problem, where + ": no image has the id " + std::to_string(nImage));
        const Json::Value& bbox = annotation["bbox"];
        if (!bbox.isArray() || bbox.size() != 4)
            return Refuse(problem, where + ": \"bbox\" is not four numbers");
        std::array<double, 4> values{};
        for (Json::ArrayIndex j = 0; j < 4; ++j) {
            if (!bbox[j].isNumeric() || !std::isfinite(bbox[j].asDouble()))
                return Refuse(problem, where + ": \"bbox\" is not four numbers");
            values[j] = bbox[j].asDouble();
        }
        // Zero width or height is accepted; only negative sizes are refused.
        if (values[2] < 0 || values[3] < 0)
            return Refuse(problem, where + ": the box has a negative size");
        box.x = values[0];
        box.y = values[1];
        box.w = values[2];
        box.h = values[3];
        set.pictures[found->second].boxes.push_back(box);
    }
    return true;
}

} // namespace

// An empty text gives an empty list, not nullopt, so a picture without boxes differs from a faulty
// file.
std::optional<std::vector<YoloBox>> ReadYoloLabels(std::string_view text, std::string* problem)
{
    if (text.size() > kMaxLabelFileBytes) {
        Refuse(problem, "larger than " + std::to_string(kMaxLabelFileBytes >> 20) + " MiB");
        return std::nullopt;
    }
    std::vector<YoloBox> boxes;
    std::size_t nLine = 0;
    while (!text.empty()) {
        // Blank lines are counted before they are skipped, so the number in a message matches the
        // line in the file.
        ++nLine;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack its newline: then the rest of the text is taken and the loop
        // ends. Otherwise one more character goes, the newline itself.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty())
            continue;
        const std::string where = "line " + std::to_string(nLine);
        YoloBox box;
        if (words.size() != 5) {
            Refuse(problem, where + ": not \"class cx cy w h\" (" + std::to_string(words.size()) +
                                " fields)");
            return std::nullopt;
        }
        if (!ParseWhole(words[0], box.nClass) || box.nClass < 0) {
            Refuse(problem, where + ": the class is not a whole number from 0");
            return std::nullopt;
        }
        if (!ParseFinite(words[1], box.cx) || !ParseFinite(words[2], box.cy) ||
            !ParseFinite(words[3], box.w) || !ParseFinite(words[4], box.h)) {
            Refuse(problem, where + ": a coordinate is not a finite decimal number");
            return std::nullopt;
        }
        if (box.w < 0 || box.h < 0) {
            Refuse(problem, where + ": the box has a negative size");
            return std::nullopt;
        }
        boxes.push_back(box);
    }
    return boxes;
}

std::string WriteYoloLabels(const std::vector<YoloBox>& boxes)
{
    std::string text;
    for (const YoloBox& box : boxes) {
        text += std::to_string(box.nClass);
        for (const double value : {box.cx, box.cy, box.w, box.h}) {
            text += ' ';
            AppendFixed(text, value);
        }
        text += '\n';
    }
    return text;
}

PictureBox BoxInPicture(const YoloBox& box, int width, int height)
{
    const double w = width;
    const double h = height;
    return {box.nClass, (box.cx - box.w / 2) * w, (box.cy - box.h / 2) * h,
            (box.cx + box.w / 2) * w, (box.cy + box.h / 2) * h};
}

// The way back from corners to fractions. Width and height must be above 0 because everything is
// divided by them; a COCO picture read without sizes has 0 for both.
YoloBox YoloOfBox(const PictureBox& box, int width, int height)
{
    const double w = width;
    const double h = height;
    return {box.nClass, (box.left + box.right) / 2 / w, (box.top + box.bottom) / 2 / h,
            box.Width() / w, box.Height() / h};
}

std::optional<CocoSet> ReadCocoLabels(std::string_view text, std::string* problem)
{
    if (text.size() > kMaxLabelFileBytes) {
        Refuse(problem, "larger than " + std::to_string(kMaxLabelFileBytes >> 20) + " MiB");
        return std::nullopt;
    }
    Json::CharReaderBuilder builder;
    // Strict mode refuses comments, repeated keys and text after the document. It sets a depth
    // limit of its own, so the limit of 64 has to be set after it.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    bool bParsed = false;
    try {
        bParsed = reader->parse(text.data(), text.data() + text.size(), &document, &errors);
    } catch (const std::exception&) {
        // The reader throws past its depth limit.
        errors = "nested more than 64 deep";
    }
    if (!bParsed) {
        // Only the first line of the parser's report is passed on, to keep the problem to one
        // line.
        Refuse(problem, "not JSON: " + errors.substr(0, errors.find('\n')));
        return std::nullopt;
    }
    CocoSet set;
    if (!document.isObject()) {
        Refuse(problem, "not a JSON object");
        return std::nullopt;
    }
    if (!document.isMember("images")) {
        Refuse(problem, "no \"images\"");
        return std::nullopt;
    }
    // Images come first, wherever they stand in the file, since annotations are matched against
    // them. Annotations and categories may be missing, images may not.
    if (!ReadImages(document["images"], set, problem))
        return std::nullopt;
    if (document.isMember("annotations") && !ReadAnnotations(document["annotations"], set, problem))
        return std::nullopt;
    if (document.isMember("categories")) {
        if (!document["categories"].isArray()) {
            Refuse(problem, "\"categories\" is not an array");
            return std::nullopt;
        }
        // Categories are kept as raw JSON, checked only for being an array, so their members
        // survive a read and a write unchanged.
        set.categories = document["categories"];
    }
    return set;
}

// Annotations come out grouped by picture, so their order can differ from the file they were read
// from.
std::string WriteCocoLabels(const CocoSet& set)
{
    Json::Value document(Json::objectValue);
    // JsonCpp keeps object members in a map, so this reference stays valid when further members
    // are added to the document.
    Json::Value& images = document["images"] = Json::Value(Json::arrayValue);
    Json::Value& annotations = document["annotations"] = Json::Value(Json::arrayValue);
    for (const CocoPicture& picture : set.pictures) {
        Json::Value image(Json::objectValue);
        image["id"] = Json::Int64(picture.nId);
        image["file_name"] = picture.fileName;
        image["width"] = picture.width;
        image["height"] = picture.height;
        images.append(image);
        for (const CocoBox& box : picture.boxes) {
            Json::Value annotation(Json::objectValue);
            annotation["id"] = Json::Int64(box.nId);
            annotation["image_id"] = Json::Int64(picture.nId);
            annotation["category_id"] = Json::Int64(box.nCategory);
            Json::Value& bbox = annotation["bbox"] = Json::Value(Json::arrayValue);
            for (const double value : {box.x, box.y, box.w, box.h})
                bbox.append(value);
            // The reader stores no area, so it is computed from the box: 20 by 10 gives 200.
            annotation["area"] = box.w * box.h;
            annotation["iscrowd"] = 0;
            annotations.append(annotation);
        }
    }
    document["categories"] = set.categories;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = " ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, document) + "\n";
}

// COCO gives the top left corner and the size: x 10, y 20, w 30, h 40 ends at right 40, bottom 60.
PictureBox BoxInPicture(const CocoBox& box)
{
    return {box.nCategory, box.x, box.y, box.x + box.w, box.y + box.h};
}

// A PictureBox carries no annotation id, so the caller supplies one.
CocoBox CocoOfBox(const PictureBox& box, std::int64_t nId)
{
    return {nId, box.nClass, box.left, box.top, box.Width(), box.Height()};
}

} // namespace Ombrelic

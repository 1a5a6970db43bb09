#include "imagedown/SearchAnswer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <json/json.h>

#include "imagedown/SearchPaging.h"

namespace Ombrelic
{

namespace
{

std::int32_t ReadInt(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    if (value.isInt())
        return value.asInt();
    if (value.type() != Json::realValue)
        return 0;
    const double number = std::trunc(value.asDouble());
    if (!std::isfinite(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(number);
}

std::string ReadText(const Json::Value& object, const char* name)
{
    const Json::Value& value = object[name];
    return value.isString() ? value.asString() : std::string();
}

SearchHit ReadHit(const Json::Value& hit)
{
    SearchHit result;
    result.record.nId = ReadInt(hit, "id");
    result.record.strLargeImageURL = ReadText(hit, "largeImageURL");
    result.record.nImageWidth = ReadInt(hit, "imageWidth");
    result.record.nImageHeight = ReadInt(hit, "imageHeight");
    result.record.nImageSize = ReadInt(hit, "imageSize");
    result.record.strWebformatURL = ReadText(hit, "webformatURL");
    result.strPreviewURL = ReadText(hit, "previewURL");
    return result;
}

} // namespace

std::optional<SearchAnswer> ParseSearchAnswer(const std::string& text)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Pixabay never repeats a key, and a repeated one is no reason to drop a whole page.
    builder.settings_["rejectDupKeys"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return std::nullopt;
    } catch (const Json::Exception&) {
        // The reader throws instead of reporting for some inputs, such as nesting deeper
        // than its limit.
        return std::nullopt;
    }
    if (!root.isObject())
        return std::nullopt;

    SearchAnswer answer;
    answer.nTotal = ReadInt(root, "total");
    const Json::Value& hits = root["hits"];
    if (!hits.isArray())
        return answer;
    // The service is asked for 60 hits a page; more would only let a broken or hostile answer
    // make the page build tiles without end.
    const Json::ArrayIndex count =
        std::min(hits.size(), static_cast<Json::ArrayIndex>(kHitsPerPage));
    answer.nHitCount = static_cast<std::int32_t>(count);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& hit = hits[i];
        // Reading a member of null gives null, so a null hit reads as one without members.
        if (hit.isObject() || hit.isNull())
            answer.hits.push_back(ReadHit(hit));
    }
    return answer;
}

} // namespace Ombrelic

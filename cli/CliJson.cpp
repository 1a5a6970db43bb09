/*
 * Writes JSON values as single lines through one jsoncpp writer that is built on the first call
 * and kept for later ones.
 */
#include "cli/CliJson.h"

#include <memory>
#include <sstream>

namespace Ombrelic::Cli
{

std::string JsonLine(const Json::Value& value)
{
    static const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        // An empty indentation makes jsoncpp leave out the line breaks too.
        builder["indentation"] = "";
        builder["emitUTF8"] = false; // escaped: invalid bytes cannot break the line
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    std::ostringstream text;
    writer->write(value, &text);
    return text.str();
}

Json::Value TextOrNull(const std::string& text)
{
    return text.empty() ? Json::Value() : Json::Value(text);
}

} // namespace Ombrelic::Cli

#pragma once

#include <string>

#include <json/json.h>

namespace Ombrelic::Cli
{

// A JSON value as one line without spaces, for output that holds one object per line. Text that
// is not valid UTF-8 (a file name is any bytes here) is written with \u escapes and replacement
// characters, so every line stays valid JSON.
std::string JsonLine(const Json::Value& value);

// A text as JSON, or null when it is empty (a path that was not written, for example).
Json::Value TextOrNull(const std::string& text);

} // namespace Ombrelic::Cli

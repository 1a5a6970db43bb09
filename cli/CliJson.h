#pragma once

#include <string>

#include <json/json.h>

namespace Ombrelic::Cli
{

// A JSON value as one line without spaces, for output that holds one object per line, in ASCII:
// every character beyond it as \u escapes. A file name is any bytes here: a byte that is not part
// of well-formed UTF-8 is written as the lone surrogate U+DC80..U+DCFF (as Python's os.fsdecode
// reads it, so os.fsencode gives the name back), and every line stays valid JSON.
std::string JsonLine(const Json::Value& value);

// A text as JSON, or null when it is empty (a path that was not written, for example).
Json::Value TextOrNull(const std::string& text);

} // namespace Ombrelic::Cli

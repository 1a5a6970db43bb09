#pragma once

#include <string_view>

namespace Ombrelic
{

// True when the text is one well-formed XML document: a single root element, nothing but
// comments, processing instructions and white space after it, every entity it uses declared
// (or one of the five predefined), no attribute twice. A strict parser decides; the lenient
// reader that takes values out of a document afterwards would accept an HTML error page.
bool IsWellFormedXml(std::string_view text);

} // namespace Ombrelic

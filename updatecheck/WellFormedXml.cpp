/*
 * Feeds the text to a throwaway Expat parser and keeps only its verdict.
 */
#include "updatecheck/WellFormedXml.h"

#include <limits>
#include <memory>

#include <expat.h>

namespace Ombrelic
{

bool IsWellFormedXml(std::string_view text)
{
    // Keeps the int cast below from overflowing.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser)
        return false;
    // XML_TRUE marks the end of input, so empty or truncated text fails.
    return XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) ==
           XML_STATUS_OK;
}

} // namespace Ombrelic

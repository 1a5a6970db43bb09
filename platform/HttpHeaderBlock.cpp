/*
 * Cuts a text at each CR or LF and keeps the non-empty pieces in order.
 */
#include "platform/HttpHeaderBlock.h"

namespace Ombrelic
{

std::vector<std::string> SplitHeaderBlock(const std::string& block)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start <= block.size()) {
        const auto end = block.find_first_of("\r\n", start);
        const auto stop = end == std::string::npos ? block.size() : end;
        // In "A: 1\r\nB: 2" the CR at 4 ends the first line; the LF at 5 then gives stop == start,
        // so the pair adds no empty line.
        if (stop > start)
            lines.push_back(block.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

} // namespace Ombrelic
